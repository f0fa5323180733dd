/*
 * Plays a staggered rise on a set of transforms, tweening towards a pose stored once in _rest and
 * not towards the current one. The event subscription lives from OnEnable to OnDisable and calls
 * the same Rise that is exposed to content.
 */
#include "feedback/build_rise.h"

#include "foundation/sound_player.h"
#include "platform/reflect/reflector.h"
#include "platform/tween/tweens.h"

namespace game {

void BuildRise::Reflect(engine::Reflector<BuildRise>& r) {
    r.Field("_parts", &BuildRise::_parts);
    r.Field("_depth", &BuildRise::_depth);
    r.Field("_startScale", &BuildRise::_startScale);
    r.Field("_duration", &BuildRise::_duration);
    r.Field("_stagger", &BuildRise::_stagger);
    r.Field("_ease", &BuildRise::_ease);
    r.Field("_soundId", &BuildRise::_soundId);
    r.Field("_upgradable", &BuildRise::_upgradable);
    r.Method("Rise", &BuildRise::Rise);
}

void BuildRise::OnEnable() {
    BasicUpgradableObject* u = _upgradable.Get();
    if (!u || _upgraded) return;
    _subscribedTo.Reset(u);
    _upgraded = u->Upgraded.Subscribe(this, [this] { Rise(); });
}

void BuildRise::OnDisable() {
    // Unsubscribes from the object remembered at subscription, since _upgradable is a public field
    // and may point elsewhere by now.
    if (BasicUpgradableObject* u = _subscribedTo.Get(); u && _upgraded) u->Upgraded.Unsubscribe(_upgraded);
    _upgraded = {};
    _subscribedTo.Reset();
}

void BuildRise::CaptureRest() {
    // An empty _parts leaves _captured unset, so parts filled in before a later Rise are still
    // taken.
    if (_captured || _parts.empty()) return;
    _captured = true;
    _rest.reserve(_parts.size());
    for (const auto& p : _parts)
        if (engine::Transform* t = p.Get()) _rest.push_back({engine::Ref<engine::Transform>(t), t->localPosition(), t->localScale()});
}

void BuildRise::Rise() {
    CaptureRest();
    float delay = 0.0f;
    for (const Rest& r : _rest) {
        engine::Transform* t = r.part.Get();
        if (!t) continue;
        // Tweens from an earlier Rise have to go first, or they would keep moving the part away
        // from the start pose set next.
        engine::tween::Kill(t);
        // With the default values, a part authored at height 2 starts at 0.5 and at 0.3 of its
        // scale; the third live part waits 0.24 s and its tween ends at 0.94 s.
        t->SetLocalPosition(r.position - glm::vec3(0.0f, _depth, 0.0f));
        t->SetLocalScale(r.scale * _startScale);
        engine::tween::DoLocalMove(*t, r.position, _duration).SetEase(_ease).SetDelay(delay);
        engine::tween::DoScale(*t, r.scale, _duration).SetEase(_ease).SetDelay(delay);
        delay += _stagger;
    }
    if (!_soundId.empty()) Sounds::Play(_soundId);
}

}  // namespace game
