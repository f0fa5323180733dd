/*
 * Shows and hides the two world markers for a quest target. AttentionPointer receives the settings
 * and passes the target on to the arrow, the path or both, according to the flags; each marker
 * keeps its own reference to the target. The arrow moves in Update if asked to follow and leaves
 * the bobbing to a tween, while the path is laid out anew in every LateUpdate as long as its
 * source, destination and path object exist.
 */
#include "guidance/attention_pointer.h"

#include "platform/math/rotation.h"
#include "platform/reflect/reflector.h"
#include "platform/render/material.h"
#include "platform/tween/tweens.h"

namespace game {

// ---- arrow

void WorldSpaceAttentionPointer::Awake() { ShowGraphic(static_cast<bool>(_targetTransform)); }

void WorldSpaceAttentionPointer::ShowGraphic(bool show) {
    if (engine::Transform* g = _animatedPointerTransform.Get()) g->gameObject().SetActive(show);
}

void WorldSpaceAttentionPointer::SetTarget(engine::Transform* targetTransform, const glm::vec3& offset, bool follow) {
    _followTarget = follow;
    _targetTransform.Reset(targetTransform);
    ShowGraphic(targetTransform != nullptr);
    engine::Transform* graphic = _animatedPointerTransform.Get();
    // The old bob has no end of its own, so it is stopped before the graphic is placed; left
    // running it would keep moving the graphic away from the new offset.
    _bob.Kill();
    if (graphic) engine::tween::Kill(graphic);
    if (!targetTransform) return;
    // Also done without follow: the arrow then stays where the target was at this call.
    transform().SetPosition(targetTransform->position());
    if (!graphic) return;
    // The bob runs from this position to _animationOffset and back, so the order matters. Offset
    // (0, 3, 0) with the default (0, 1, 0) swings between heights 3 and 1, 0.5 seconds each way.
    graphic->SetLocalPosition(offset);
    _bob = engine::tween::DoLocalMove(*graphic, _animationOffset, _animationDuration)
               .SetEase(_animationEase)
               .SetLoops(-1, engine::tween::LoopType::Yoyo);
}

void WorldSpaceAttentionPointer::ClearTarget() {
    _targetTransform.Reset();
    ShowGraphic(false);
    _bob.Kill();
    if (engine::Transform* g = _animatedPointerTransform.Get()) engine::tween::Kill(g);
}

void WorldSpaceAttentionPointer::Update() {
    if (!_followTarget) return;
    if (engine::Transform* t = _targetTransform.Get()) transform().SetPosition(t->position());
}

// ---- path

int WorldSpaceAttentionPath::MaterialScalePropId() {
    static const int id = engine::Material::PropertyToID("_ScrollingScale");
    return id;
}

void WorldSpaceAttentionPath::Awake() { ShowPath(HasTarget()); }

// The mesh scale is read once, so later changes to it do not affect the repeat. With x 0.5, z 2
// and adjust factor 1 the multiplier is 0.5 * 0.25 = 0.125, and a path of length 8 then sets the
// material value to 1.
void WorldSpaceAttentionPath::Start() {
    const engine::Transform* mesh = _meshTransform.Get();
    const glm::vec3 s = mesh ? mesh->localScale() : glm::vec3(1.0f);
    // A flat mesh (z scale 0) would make the repeat infinite: keep the plain factor then.
    _scaleMultiplier = s.z != 0.0f ? _scaleAdjustMultiplier * s.x * (s.x / s.z) : _scaleAdjustMultiplier;
}

void WorldSpaceAttentionPath::ShowPath(bool show) {
    if (engine::Transform* p = _pathTransform.Get()) p->gameObject().SetActive(show);
}

void WorldSpaceAttentionPath::SetTarget(engine::Transform* targetTransform) {
    _destinationTransform.Reset(targetTransform);
    ShowPath(targetTransform != nullptr);
}

void WorldSpaceAttentionPath::LateUpdate() {
    const engine::Transform* destination = _destinationTransform.Get();
    const engine::Transform* source = _sourceTransform.Get();
    engine::Transform* path = _pathTransform.Get();
    if (!destination || !source || !path) return;
    glm::vec3 src = source->position();
    glm::vec3 dst = destination->position();
    // Both ends get the same height, so the path lies flat and the length is the horizontal
    // distance: from (0, 1, 0) to (3, 5, 4) it is 5.
    src.y = _groundOffsetY;
    dst.y = _groundOffsetY;
    const float length = glm::distance(src, dst);
    const glm::vec3 scale = path->localScale();
    path->SetLocalScale({scale.x, scale.y, length});
    // When the ends coincide there is no direction to look along, so the last rotation stays.
    path->SetPositionAndRotation(src, length > 1e-5f ? engine::math::LookRotation(dst - src) : path->rotation());
    if (engine::MeshRenderer* r = _pathRenderer.Get())
        if (engine::Material* m = r->material()) m->SetFloat(MaterialScalePropId(), length * _scaleMultiplier);
}

// ---- the pair

void AttentionPointer::Awake() {
    Singleton<AttentionPointer>::Awake();
    if (_instance.Get() != this) return;
    AttentionServices::SetPointer(this);
}

void AttentionPointer::SetTarget(const AttentionPointerSettings& attentionTargetData) {
    if (AttentionPointer* p = Instance()) p->PointAt(attentionTargetData);
}

void AttentionPointer::ClearTarget() {
    if (AttentionPointer* p = Instance()) p->ClearPointer();
}

void AttentionPointer::PointAt(const AttentionPointerSettings& settings) {
    // A null transform is passed on as well; SetTarget of the arrow and of the path then hides the
    // marker.
    engine::Transform* target = settings.TargetTransform.Get();
    if (settings.DrawArrow())
        if (WorldSpaceAttentionPointerBase* arrow = _attentionArrow.Get()) arrow->SetTarget(target, settings.PointerOffset, settings.Follow);
    if (settings.DrawPath())
        if (WorldSpaceAttentionPath* path = _attentionPath.Get()) path->SetTarget(target);
}

void AttentionPointer::ClearPointer() {
    // Both are cleared whatever the flags said, which also removes a marker left from earlier
    // settings.
    if (WorldSpaceAttentionPointerBase* arrow = _attentionArrow.Get()) arrow->ClearTarget();
    if (WorldSpaceAttentionPath* path = _attentionPath.Get()) path->ClearTarget();
}

void WorldSpaceAttentionPointer::Reflect(engine::Reflector<WorldSpaceAttentionPointer>& r) {
    r.Base<WorldSpaceAttentionPointerBase>()
        .Field("_animatedPointerTransform", &WorldSpaceAttentionPointer::_animatedPointerTransform)
        .Field("_animationOffset", &WorldSpaceAttentionPointer::_animationOffset)
        .Field("_animationDuration", &WorldSpaceAttentionPointer::_animationDuration)
        .Field("_animationEase", &WorldSpaceAttentionPointer::_animationEase);
}

void WorldSpaceAttentionPath::Reflect(engine::Reflector<WorldSpaceAttentionPath>& r) {
    // The destination and _scaleMultiplier are left out: SetTarget and Start supply them at run
    // time.
    r.Field("_sourceTransform", &WorldSpaceAttentionPath::_sourceTransform)
        .Field("_pathTransform", &WorldSpaceAttentionPath::_pathTransform)
        .Field("_meshTransform", &WorldSpaceAttentionPath::_meshTransform)
        .Field("_pathRenderer", &WorldSpaceAttentionPath::_pathRenderer)
        .Field("_scaleAdjustMultiplier", &WorldSpaceAttentionPath::_scaleAdjustMultiplier)
        .Field("_groundOffsetY", &WorldSpaceAttentionPath::_groundOffsetY);
}

void AttentionPointer::Reflect(engine::Reflector<AttentionPointer>& r) {
    r.Field("_attentionArrow", &AttentionPointer::_attentionArrow).Field("_attentionPath", &AttentionPointer::_attentionPath);
}

}  // namespace game
