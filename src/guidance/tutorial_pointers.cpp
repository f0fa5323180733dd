/*
 * Moves and turns the tutorial pointers each frame from where their target is at that moment.
 * SetTarget swaps the target through the base class, which for the two arrows also restarts or
 * pauses the bob, and then shows or hides what is drawn. The per-frame methods read the target
 * back and leave early without one. The world arrow eases toward its place, while the UI arrow and
 * the path are set there outright.
 */
#include "guidance/tutorial_pointers.h"

#include "platform/math/rotation.h"
#include "platform/reflect/reflector.h"
#include "platform/render/material.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace game {

namespace {
constexpr float kTinyDistance = 0.00001f;
}  // namespace

// ---- UI arrow

namespace {

// The RectTransform an object is laid out by, when it sits under a canvas.
engine::RectTransform* LaidOut(engine::Transform* t) {
    // Null comes back for a missing transform, for one without a RectTransform and for one with no
    // root canvas; callers then work with the plain Transform instead.
    auto* rt = t ? t->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    return rt && rt->rootCanvas() ? rt : nullptr;
}

}  // namespace

// The end value is absolute and computed from where the graphic rests when this runs, so the
// graphic must be at its resting place by then. Resting at y 40 with a move distance of 10, it
// runs from 40 to 30 and back, endlessly: -1 loops never finish, and Yoyo plays every second loop
// backwards instead of jumping to the start.
engine::tween::TweenHandle TutorialPointerUIElement::CreateTween() {
    engine::Transform* g = _animatedPointerTransform.Get();
    if (!g) return {};
    engine::tween::TweenHandle bob;
    if (engine::RectTransform* rt = LaidOut(g)) {
        // The tween is owned by the graphic's RectTransform, so it dies with it.
        bob = engine::tween::DoFloat(
            *rt, [rt] { return rt->anchoredPosition().y; },
            [rt](float y) { rt->SetAnchoredPosition({rt->anchoredPosition().x, y}); },
            rt->anchoredPosition().y - _arrowMoveDistance, _arrowMoveDuration);
    } else {
        bob = engine::tween::DoLocalMoveY(*g, g->localPosition().y - _arrowMoveDistance, _arrowMoveDuration);
    }
    return bob.SetEase(_arrowAnimationEase, _arrowAnimationOvershoot).SetLoops(-1, engine::tween::LoopType::Yoyo);
}

// Reads the pivot under a canvas, as the target's Position() does, so that Update can subtract the
// two.
glm::vec3 TutorialPointerUIElement::CurrentPosition() {
    if (engine::RectTransform* rt = LaidOut(&transform())) return glm::vec3(rt->pivotScreenPosition(), 0.0f);
    return transform().position();
}

void TutorialPointerUIElement::PlaceAt(const TutorialTargetUIElement& target) {
    const glm::vec3 p = target.Position();
    engine::RectTransform* rt = LaidOut(&transform());
    if (rt && target.IsOnScreen()) {
        const engine::Canvas* canvas = rt->rootCanvas();
        const float k = canvas ? canvas->scaleFactor() : 1.0f;
        // The offset is scaled from canvas units to pixels before it is added: pivot (300, 200),
        // offset (0, 50) and scale factor 2 give (300, 300). Its z is dropped here.
        rt->SetPivotScreenPosition(glm::vec2(p) + glm::vec2(target.PointerPositionOffset) * k);
    } else {
        transform().SetPosition(p + target.PointerPositionOffset);
    }
}

// The base call comes first because it activates the target, and the handlers that run then may
// change whether the element is shown. Placing the arrow here, without waiting for Update, keeps
// it from appearing at the previous target's place; its rotation follows in Update.
void TutorialPointerUIElement::SetTarget(TutorialTargetUIElement* target) {
    AnimatedTutorialPointerBase::SetTarget(target);
    ShowGraphic(target != nullptr && target->IsShown());
    if (target) PlaceAt(*target);
}

void TutorialPointerUIElement::Update() {
    const TutorialTargetUIElement* target = Target();
    if (!target) return;
    // An element that is not shown (its menu is closed) gets no arrow until it is.
    ShowGraphic(target->IsShown());
    // For an element at rest this is the scaled offset reversed: with an offset of 100 pixels
    // upward, delta is (0, -100, 0) and the arrow's up axis turns to point down. With no offset
    // the length is zero and the last rotation stays.
    const glm::vec3 delta = target->Position() - CurrentPosition();
    const float d = glm::length(delta);
    PlaceAt(*target);
    // Measured before the move: from the arrow's offset place back to the element.
    if (d > kTinyDistance)
        transform().SetRotation(engine::math::FromToRotation(glm::vec3(0, 1, 0), delta / d));
}

// ---- world arrow

engine::tween::TweenHandle TutorialPointerWorldspace::CreateTween() {
    // Unlike the UI bob, the end point does not depend on the start: the graphic travels to (0, 0,
    // _arrowMoveDistance) in its parent's space, so any resting x or y is drawn to 0 as well.
    // Local z is the axis that LateUpdate turns toward the facing.
    engine::Transform* g = _animatedPointerTransform.Get();
    if (!g) return {};
    return engine::tween::DoLocalMove(*g, glm::vec3(0.0f, 0.0f, _arrowMoveDistance), _arrowMoveDuration)
        .SetEase(_arrowAnimationEase, _arrowAnimationOvershoot)
        .SetLoops(-1, engine::tween::LoopType::Yoyo);
}

// The arrow is not moved here; LateUpdate eases it over from wherever it was.
void TutorialPointerWorldspace::SetTarget(TutorialTargetWorldspace* target) {
    AnimatedTutorialPointerBase::SetTarget(target);
    ShowGraphic(target != nullptr);
}

// Both comparisons are strict, so at exactly CloseDistance the state stays as it was. With a
// CloseDistance of 5, 4.9 makes it close, 5.1 makes it far and 5.0 changes nothing.
void TutorialPointerWorldspace::HandlePerspective(float distance) {
    const TutorialTargetWorldspace* target = Target();
    if (!target) return;
    if (distance < target->CloseDistance && !_isClose)
        _isClose = true;
    else if (distance > target->CloseDistance && _isClose)
        _isClose = false;
}

void TutorialPointerWorldspace::LateUpdate() {
    const TutorialTargetWorldspace* target = Target();
    const engine::Transform* follow = _followTransform.Get();
    if (!target || !follow) return;
    const glm::vec3 a = target->Position();
    const glm::vec3 delta = a - follow->position();
    const float d = glm::length(delta);
    // Runs before _isClose is read, so crossing the limit, or a new target with another
    // CloseDistance, takes effect in the same frame.
    HandlePerspective(d);
    glm::vec3 wantedPosition;
    glm::vec3 facing;
    if (_isClose) {
        wantedPosition = a + target->CloseDistanceOffset;
        facing = glm::vec3(0.0f, -1.0f, 0.0f);
    } else {
        // u has the length _distanceFromSourceFar: with the character at the origin, the target at
        // (10, 0, 0) and the default fields, u is (3, 0, 0) and the wanted position (3, 2, 0). The
        // distance check avoids a division by zero.
        const glm::vec3 u = d > kTinyDistance ? delta / d * _distanceFromSourceFar : glm::vec3(0.0f);
        wantedPosition = follow->position() + u + _groundOffsetFar;
        facing = u;
    }
    engine::Transform& self = transform();
    // _lerpSpeed is the fraction covered per call, not per second: 0.5 goes half of the remaining
    // way each frame, and 1 would arrive at once.
    const glm::vec3 position = engine::math::SlerpVector(self.position(), wantedPosition, _lerpSpeed);
    // A zero facing (the character on the target) keeps the arrow's orientation.
    const glm::quat rotation = glm::length(facing) > kTinyDistance
                                   ? engine::math::Slerp(self.rotation(), engine::math::LookRotation(facing), _lerpSpeed)
                                   : self.rotation();
    self.SetPositionAndRotation(position, rotation);
}

// ---- path

int TutorialPointerPath::MaterialSpeedParamId() {
    // The name is looked up on the first call only, then the id is reused.
    static const int id = engine::Material::PropertyToID("_Scale");
    return id;
}

// A target set before Awake keeps the path visible.
void TutorialPointerPath::Awake() { ShowPath(HasTarget()); }

void TutorialPointerPath::Start() {
    const engine::Transform* mesh = _meshTransform.Get();
    // Computed once, so a later change of the mesh scale has no effect. An adjust factor of 1 and
    // a mesh scale of (2, 1, 4) give 1 * 2 * (2 / 4) = 1; without a mesh the result is the adjust
    // factor itself.
    const glm::vec3 s = mesh ? mesh->localScale() : glm::vec3(1.0f);
    // A flat mesh (z scale 0) would make the repeat infinite: keep the plain factor then.
    _scaleMultiplier = s.z != 0.0f ? _scaleAdjustMultiplier * s.x * (s.x / s.z) : _scaleAdjustMultiplier;
}

void TutorialPointerPath::ShowPath(bool show) {
    if (engine::Transform* p = _pathTransform.Get()) p->gameObject().SetActive(show);
}

void TutorialPointerPath::SetTarget(TutorialTargetWorldspace* target) {
    TutorialPointerBase::SetTarget(target);
    ShowPath(target != nullptr);
}

void TutorialPointerPath::LateUpdate() {
    const TutorialTargetWorldspace* target = Target();
    const engine::Transform* follow = _followTransform.Get();
    engine::Transform* path = _pathTransform.Get();
    if (!target || !follow || !path) return;
    const glm::vec3 delta = target->Position() - follow->position();
    const float b = glm::length(delta);
    const glm::vec3 dir = b > kTinyDistance ? delta / b : glm::vec3(0.0f);
    const glm::vec3 scale = path->localScale();
    path->SetLocalScale({scale.x, scale.y, b});
    // Height is left out of the facing only, which keeps the path level when the target is higher
    // or lower; length and position still use the full direction. With the target straight above
    // or below, flat is zero and the old rotation stays.
    const glm::vec3 flat(dir.x * _distanceFromSource, 0.0f, dir.z * _distanceFromSource);
    const glm::vec3 position = follow->position() + dir * _distanceFromSource + glm::vec3(0.0f, _groundOffsetY, 0.0f);
    path->SetPositionAndRotation(position, glm::length(flat) > kTinyDistance ? engine::math::LookRotation(flat) : path->rotation());
    // The repeat grows with the same b that stretches the path, so the texture keeps its density
    // at any distance.
    if (engine::MeshRenderer* r = _pathRenderer.Get())
        if (engine::Material* m = r->material()) m->SetVector(MaterialSpeedParamId(), glm::vec4(1.0f, b * _scaleMultiplier, 0.0f, 0.0f));
}

void TutorialPointerUIElement::Reflect(engine::Reflector<TutorialPointerUIElement>& r) {
    r.Base<AnimatedTutorialPointerBase<TutorialTargetUIElement>>();
}

void TutorialPointerWorldspace::Reflect(engine::Reflector<TutorialPointerWorldspace>& r) {
    r.Base<AnimatedTutorialPointerBase<TutorialTargetWorldspace>>()
        .Field("_followTransform", &TutorialPointerWorldspace::_followTransform)
        .Field("_distanceFromSourceFar", &TutorialPointerWorldspace::_distanceFromSourceFar)
        .Field("_groundOffsetFar", &TutorialPointerWorldspace::_groundOffsetFar)
        .Field("_lerpSpeed", &TutorialPointerWorldspace::_lerpSpeed);
}

// _scaleMultiplier is not registered, because Start derives it from the fields that are.
void TutorialPointerPath::Reflect(engine::Reflector<TutorialPointerPath>& r) {
    r.Base<TutorialPointerBase<TutorialTargetWorldspace>>()
        .Field("_followTransform", &TutorialPointerPath::_followTransform)
        .Field("_pathTransform", &TutorialPointerPath::_pathTransform)
        .Field("_meshTransform", &TutorialPointerPath::_meshTransform)
        .Field("_scaleAdjustMultiplier", &TutorialPointerPath::_scaleAdjustMultiplier)
        .Field("_distanceFromSource", &TutorialPointerPath::_distanceFromSource)
        .Field("_groundOffsetY", &TutorialPointerPath::_groundOffsetY)
        .Field("_pathRenderer", &TutorialPointerPath::_pathRenderer);
}

}  // namespace game
