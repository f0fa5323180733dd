#pragma once
// Tutorial pointers: each holds at most one tutorial target. SetTarget deactivates the target
// held before, activates the new one and shows the pointer's graphic exactly while it holds one.
//
//   TutorialPointerUIElement    an arrow over a UI element, bobbing down and up; it sits at the
//                               element's position plus its PointerPositionOffset, its up axis
//                               toward the element. Under a canvas the arrow is placed on screen
//                               (its RectTransform pivot on the element's pivot, the offset in
//                               canvas units) and the graphic bobs by its anchored position,
//                               since a UI element's Transform takes no part in the layout.
//                               While the element is not active in the hierarchy (a closed
//                               menu's button) the arrow hides and keeps its target
//   TutorialPointerWorldspace   an arrow in the world: far from the target it floats a little way
//                               from the character toward the target; within CloseDistance it
//                               settles above the target (CloseDistanceOffset), facing down.
//                               Position and facing are smoothed per frame by _lerpSpeed.
//   TutorialPointerPath         a ground path from the character toward the target; its local z
//                               scale is the distance and the material vector "_Scale" is
//                               (1, distance x _scaleMultiplier, 0, 0), so the texture repeats
//                               along it
//
// The bob loops are built before the pointer's first frame and paused while it holds nothing.

#include <glm/glm.hpp>

#include "guidance/tutorial_targets.h"
#include "platform/core/game_object.h"
#include "platform/math/ease.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween_handle.h"

namespace game {

template <class T>
class TutorialPointerBase : public engine::Component {
public:
    virtual void SetTarget(T* target) {
        if (T* held = _target.Get()) held->Deactivate();
        _target.Reset(target);
        if (target) target->Activate();
        _hasTarget = target != nullptr;
    }
    T* Target() const { return _target.Get(); }
    bool HasTarget() const { return _hasTarget && _target; }

    // The same from content: a level may show a step's target with a second pointer (a ground
    // path beside the manager's arrow) by binding these to the step's OnBegin and OnComplete.
    // The target is then activated by both; the button and trigger targets listen once however
    // often they are activated, so only they should be shared this way.
    void PointAt(engine::Ref<T> target) { SetTarget(target.Get()); }
    void ClearTarget() { SetTarget(nullptr); }

    static void Reflect(engine::Reflector<TutorialPointerBase>& r) {
        r.Method("SetTarget", &TutorialPointerBase::PointAt).Method("ClearTarget", &TutorialPointerBase::ClearTarget);
    }

protected:
    engine::Ref<T> _target;
    bool _hasTarget = false;
};

template <class T>
class AnimatedTutorialPointerBase : public TutorialPointerBase<T> {
public:
    engine::Ref<engine::Transform> _animatedPointerTransform;
    float _arrowMoveDistance = 1.0f;
    float _arrowMoveDuration = 1.0f;
    float _arrowAnimationOvershoot = 1.0f;
    engine::Ease _arrowAnimationEase = engine::Ease::InOutSine;

    void SetTarget(T* target) override {
        TutorialPointerBase<T>::SetTarget(target);
        if (!target) {
            _tween.Pause();
        } else {
            _tween.Restart();
            _tween.Play();
        }
    }
    bool IsBobbing() const { return _tween.IsPlaying(); }

    void Start() override {
        _tween = CreateTween();
        if (!this->_hasTarget) _tween.Pause();
    }
    void OnDestroy() override { _tween.Kill(); }

    static void Reflect(engine::Reflector<AnimatedTutorialPointerBase>& r) {
        r.template Base<TutorialPointerBase<T>>()
            .Field("_animatedPointerTransform", &AnimatedTutorialPointerBase::_animatedPointerTransform)
            .Field("_arrowMoveDistance", &AnimatedTutorialPointerBase::_arrowMoveDistance)
            .Field("_arrowMoveDuration", &AnimatedTutorialPointerBase::_arrowMoveDuration)
            .Field("_arrowAnimationOvershoot", &AnimatedTutorialPointerBase::_arrowAnimationOvershoot)
            .Field("_arrowAnimationEase", &AnimatedTutorialPointerBase::_arrowAnimationEase);
    }

protected:
    // The endless bob of the graphic (empty without a graphic).
    virtual engine::tween::TweenHandle CreateTween() = 0;
    void ShowGraphic(bool show) {
        if (engine::Transform* g = _animatedPointerTransform.Get()) g->gameObject().SetActive(show);
    }

    engine::tween::TweenHandle _tween;
};

class TutorialPointerUIElement : public AnimatedTutorialPointerBase<TutorialTargetUIElement> {
public:
    void SetTarget(TutorialTargetUIElement* target) override;

    void Awake() override { ShowGraphic(HasTarget()); }
    void Update() override;

    static void Reflect(engine::Reflector<TutorialPointerUIElement>& r);

protected:
    engine::tween::TweenHandle CreateTween() override;

private:
    // Where the arrow is: its pivot on screen under a canvas, else its world position.
    glm::vec3 CurrentPosition();
    void PlaceAt(const TutorialTargetUIElement& target);
};

class TutorialPointerWorldspace : public AnimatedTutorialPointerBase<TutorialTargetWorldspace> {
public:
    engine::Ref<engine::Transform> _followTransform;
    float _distanceFromSourceFar = 3.0f;
    glm::vec3 _groundOffsetFar{0.0f, 2.0f, 0.0f};
    float _lerpSpeed = 0.5f;

    void SetTarget(TutorialTargetWorldspace* target) override;
    virtual void HandlePerspective(float distance);
    bool IsClose() const { return _isClose; }

    void Awake() override { ShowGraphic(HasTarget()); }
    void LateUpdate() override;

    static void Reflect(engine::Reflector<TutorialPointerWorldspace>& r);

protected:
    engine::tween::TweenHandle CreateTween() override;

private:
    bool _isClose = false;
};

class TutorialPointerPath : public TutorialPointerBase<TutorialTargetWorldspace> {
public:
    engine::Ref<engine::Transform> _followTransform;
    engine::Ref<engine::Transform> _pathTransform;
    engine::Ref<engine::Transform> _meshTransform;
    float _scaleAdjustMultiplier = 1.0f;
    float _distanceFromSource = 1.0f;
    float _groundOffsetY = 0.0001f;
    engine::Ref<engine::MeshRenderer> _pathRenderer;

    // Id of the material vector "_Scale".
    static int MaterialSpeedParamId();

    void SetTarget(TutorialTargetWorldspace* target) override;
    float ScaleMultiplier() const { return _scaleMultiplier; }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    static void Reflect(engine::Reflector<TutorialPointerPath>& r);

private:
    void ShowPath(bool show);

    float _scaleMultiplier = 1.0f;
};

}  // namespace game
