// The tween manager's per-target index: every tween or sequence with a target is linked into the
// list of that target's liveness slot, so Kill(target) and IsTweening(target) visit only the
// target's own tweens instead of every running one.

#include <algorithm>

#include "platform/tween/tween_manager.h"

namespace engine::tween {

using detail::TweenCore;

namespace {
bool Alive(const TweenCore& c, std::uint32_t generation) { return c.generation == generation && c.Has(TweenCore::kAlive); }
}  // namespace

TweenCore& TweenManager::CoreOf(std::uint32_t ref) {
    std::uint32_t i = ref & ~detail::HandleId::kSequenceBit;
    if (ref & detail::HandleId::kSequenceBit) return _sequences[i];
    return _tweeners[i];
}

TweenManager::TargetLink& TweenManager::LinkOf(std::uint32_t ref) {
    std::uint32_t i = ref & ~detail::HandleId::kSequenceBit;
    auto& links = (ref & detail::HandleId::kSequenceBit) ? _sequenceLinks : _tweenerLinks;
    if (i >= links.size()) links.resize(std::max<std::size_t>(i + 1, links.size() * 2));
    return links[i];
}

void TweenManager::LinkTarget(TweenCore& core, std::uint32_t targetSlot) {
    const std::uint32_t ref = RefOf(core);
    if (targetSlot >= _targetLists.size())
        _targetLists.resize(std::max<std::size_t>(targetSlot + 1, _targetLists.size() * 2));
    TargetList& list = _targetLists[targetSlot];
    TargetLink& link = LinkOf(ref);
    link.targetSlot = targetSlot;
    link.prev = list.tail;
    link.next = detail::kNone;
    if (list.tail != detail::kNone)
        LinkOf(list.tail).next = ref;
    else
        list.head = ref;
    list.tail = ref;
}

void TweenManager::UnlinkTarget(TweenCore& core) {
    const std::uint32_t ref = RefOf(core);
    TargetLink& link = LinkOf(ref);
    if (link.targetSlot == detail::kNone) return;
    TargetList& list = _targetLists[link.targetSlot];
    if (link.prev != detail::kNone)
        LinkOf(link.prev).next = link.next;
    else
        list.head = link.next;
    if (link.next != detail::kNone)
        LinkOf(link.next).prev = link.prev;
    else
        list.tail = link.prev;
    link = TargetLink{};
}

int TweenManager::Kill(const Object* target, bool complete) {
    if (!target || target->Slot() >= _targetLists.size()) return 0;
    Scope scope(*this);
    // A snapshot of the target's list: kill callbacks may create, retarget or kill tweens, and
    // what they add is not killed by this call. Nested kills use their own buffer.
    std::vector<ActiveEntry> local;
    std::vector<ActiveEntry>& found = _killScratch.empty() ? _killScratch : local;
    for (std::uint32_t r = _targetLists[target->Slot()].head; r != detail::kNone; r = LinkOf(r).next) {
        TweenCore& c = CoreOf(r);
        found.push_back({&c, c.generation});
    }
    int count = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        ActiveEntry e = found[i];
        TweenCore& c = *e.core;
        if (!Alive(c, e.generation) || c.Has(TweenCore::kNested) || !c.Has(TweenCore::kHasTarget)) continue;
        if (c.targetSlot != target->Slot() || c.targetGeneration != target->Generation()) continue;
        KillCore(c, complete, TargetsAlive(c));
        ++count;
    }
    found.clear();
    return count;
}

bool TweenManager::IsTweening(const Object* target, bool alsoCheckIfPlaying) const {
    if (!target || target->Slot() >= _targetLists.size()) return false;
    auto& self = const_cast<TweenManager&>(*this);  // the list walk does not change anything
    for (std::uint32_t r = _targetLists[target->Slot()].head; r != detail::kNone; r = self.LinkOf(r).next) {
        const TweenCore& c = self.CoreOf(r);
        if (!c.Has(TweenCore::kAlive) || c.Has(TweenCore::kNested) || !c.Has(TweenCore::kHasTarget)) continue;
        if (c.targetSlot != target->Slot() || c.targetGeneration != target->Generation()) continue;
        if (alsoCheckIfPlaying && (!c.Has(TweenCore::kPlaying) || c.Has(TweenCore::kComplete))) continue;
        if (!TargetsAlive(c)) continue;
        return true;
    }
    return false;
}

}  // namespace engine::tween
