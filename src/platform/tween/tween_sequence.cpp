// Sequence building and playback. A sequence's timeline is its items sorted by start time;
// moving from one timeline time to another visits the items in between in time order going
// forwards and in reverse order going backwards, so that consecutive tweens of one property
// leave it where the later (or, backwards, the earlier) one put it. A tween inside reads its
// start values when the timeline first reaches it, not when the sequence starts.

#include <algorithm>
#include <cassert>

#include "platform/tween/tween_manager.h"

namespace engine::tween {

using detail::HandleId;
using detail::Sequence;
using detail::SequenceItem;
using detail::TweenCore;

namespace {
constexpr int kNestedForever = 1 << 30;

bool Alive(const TweenCore& c, std::uint32_t generation) { return c.generation == generation && c.Has(TweenCore::kAlive); }

bool CanEdit(const Sequence& s) {
    bool ok = !s.Has(TweenCore::kLocked);
    assert(ok && "a sequence cannot take items once it has started");
    return ok;
}

void InsertSorted(Sequence& s, SequenceItem&& item) {
    auto at = std::upper_bound(s.items.begin(), s.items.end(), item.start,
                               [](float t, const SequenceItem& i) { return t < i.start; });
    s.items.insert(at, std::move(item));
}
}  // namespace

void TweenManager::SequenceInsert(Sequence& s, float atTime, TweenCore& child, bool join) {
    if (!CanEdit(s)) return;
    bool usable = &child != &s && !child.Has(TweenCore::kNested) && !child.Has(TweenCore::kStarted);
    assert(usable && "a tween can join one sequence, before it has started");
    if (!usable) return;
    // A timeline needs a length: "forever" inside a sequence becomes 2^30 loops, which makes the
    // sequence itself run practically forever (years for a one-second loop).
    if (child.Infinite()) child.loops = kNestedForever;
    child.Set(TweenCore::kNested, true);
    SequenceItem item;
    item.start = join ? s.lastInsert : (atTime < 0.0f ? s.duration : atTime);
    item.length = child.delay + std::max(child.TotalDuration(), 0.0f);
    item.child = child.Id();
    s.lastInsert = item.start;
    s.duration = std::max(s.duration, item.start + item.length);
    InsertSorted(s, std::move(item));
}

void TweenManager::SequenceInsertCallback(Sequence& s, float atTime, TweenCallback&& callback) {
    if (!CanEdit(s) || !callback) return;
    SequenceItem item;
    item.start = atTime < 0.0f ? s.duration : atTime;
    item.callback = std::move(callback);
    s.duration = std::max(s.duration, item.start);
    InsertSorted(s, std::move(item));
}

void TweenManager::SequencePrependInterval(Sequence& s, float seconds) {
    if (!CanEdit(s) || seconds <= 0.0f) return;
    for (SequenceItem& item : s.items) item.start += seconds;
    s.duration += seconds;
    s.lastInsert += seconds;
}

void TweenManager::GotoSequence(Sequence& s, int loop, float position, bool fire) {
    std::uint32_t generation = s.generation;
    bool yoyo = s.loopType == LoopType::Yoyo;
    auto timeAt = [&](float pos) { return s.duration * Factor(s, pos); };
    auto loopEnd = [&](int l) { return timeAt(yoyo && (l & 1) ? 0.0f : s.duration); };

    int from = std::max(s.appliedLoop, 0);
    if (loop <= from) {
        ApplySequence(s, s.lastTime, timeAt(position), fire);
        return;
    }
    ApplySequence(s, s.lastTime, loopEnd(from), fire);
    // Whole loops skipped within one update are not replayed one by one.
    int first = std::max(from + 1, loop - 1);
    for (int l = first; l <= loop && Alive(s, generation); ++l) {
        if (!yoyo) {
            ApplySequence(s, s.lastTime, 0.0f, false);
            s.lastTime = -1.0f;  // callbacks at time 0 run again in the new loop
        }
        if (!Alive(s, generation)) return;
        ApplySequence(s, s.lastTime, l == loop ? timeAt(position) : loopEnd(l), fire);
    }
}

void TweenManager::ApplySequence(Sequence& s, float from, float to, bool fire) {
    std::uint32_t generation = s.generation;
    to = std::clamp(to, 0.0f, s.duration);
    // Items are fixed once the sequence started, so references into the vector stay valid.
    if (to >= from) {
        for (std::size_t i = 0; i < s.items.size(); ++i) {
            SequenceItem& item = s.items[i];
            if (item.start > to) break;
            if (item.child.generation == 0) {
                if (fire && from < item.start) item.callback();
            } else if (from < item.start + item.length || from < 0.0f) {
                GotoChild(item.child, to - item.start, fire);
            }
            if (!Alive(s, generation)) return;
        }
    } else {
        for (std::size_t i = s.items.size(); i-- > 0;) {
            SequenceItem& item = s.items[i];
            if (item.start >= from) continue;
            if (item.child.generation == 0) {
                if (fire && to <= item.start) item.callback();
            } else if (to < item.start + item.length) {
                GotoChild(item.child, to - item.start, fire);
            }
            if (!Alive(s, generation)) return;
        }
    }
    s.lastTime = to;
}

void TweenManager::GotoChild(HandleId id, float localTime, bool fire) {
    TweenCore* child = Find(id);
    if (!child) return;
    float t = localTime - child->delay;
    if (t < 0.0f) {
        if (!child->Has(TweenCore::kStarted)) return;
        t = 0.0f;
    }
    if (!child->Has(TweenCore::kStarted)) {
        Startup(*child);
        if (!Alive(*child, id.generation)) return;
    }
    Goto(*child, t, fire);
}

}  // namespace engine::tween
