/*
 * Tells pointers where a target is and connects the target to whatever completes it. Activate and
 * Deactivate set the active flag and then call a virtual hook; the button and trigger kinds use
 * that hook to start and stop listening, and remember which object they listen to. The position of
 * a UI element is in screen pixels under a canvas and in world units otherwise, and IsOnScreen
 * tells which.
 */
#include "guidance/tutorial_targets.h"

#include "platform/core/game_object.h"
#include "platform/reflect/reflector.h"
#include "platform/ui/rect_transform.h"

namespace game {

// A target set in the editor is kept; the position methods also fall back to this transform, so
// they work even while the reference is empty.
void TutorialTargetBase::Awake() {
    if (!_target) _target.Reset(&transform());
}

glm::vec3 TutorialTargetBase::Position() const {
    const engine::Transform* t = _target.Get();
    return t ? t->position() : transform().position();
}

// The flag changes before the hook runs, so handlers called from it already see the new
// IsActive().
void TutorialTargetBase::Activate() {
    _isActive = true;
    OnActivate();
}

void TutorialTargetBase::Deactivate() {
    _isActive = false;
    OnDeactivate();
}

// ---- UI element

namespace {
const engine::RectTransform* LaidOut(const engine::Transform& t) {
    const auto* rt = t.gameObject().GetComponent<engine::RectTransform>();
    return rt && rt->rootCanvas() ? rt : nullptr;
}
}  // namespace

// True means laid out under a canvas, not that the element lies within the screen or is visible.
// It must pick its transform the same way as Position(), whose unit it describes.
bool TutorialTargetUIElement::IsOnScreen() const {
    const engine::Transform* t = _target.Get();
    return LaidOut(t ? *t : transform()) != nullptr;
}

bool TutorialTargetUIElement::IsShown() const {
    const engine::Transform* t = _target.Get();
    return (t ? *t : transform()).gameObject().activeInHierarchy();
}

glm::vec3 TutorialTargetUIElement::Position() const {
    const engine::Transform* t = _target.Get();
    if (const engine::RectTransform* rt = LaidOut(t ? *t : transform())) return glm::vec3(rt->pivotScreenPosition(), 0.0f);
    return TutorialTargetBase::Position();
}

// ---- button

void TutorialTargetButtonClick::OnActivate() {
    // Raised before the checks below, so it fires even with no button or when already listening.
    OnStart.Invoke();
    engine::Button* button = _button.Get();
    // Activating twice without a deactivation in between still listens once.
    if (!button || _listenedButton.Get() == button) return;
    button->onClick.AddListener(this, &TutorialTargetButtonClick::HandleClick);
    _listenedButton.Reset(button);
}

void TutorialTargetButtonClick::OnDeactivate() {
    // Uses the remembered button, not _button, so the listener comes off the right one even if
    // _button was reassigned. A second call does nothing.
    if (engine::Button* button = _listenedButton.Get()) button->onClick.RemoveListener(this, &TutorialTargetButtonClick::HandleClick);
    _listenedButton.Reset();
}

// Without this, a button that outlives the target would keep a listener to a destroyed object.
void TutorialTargetButtonClick::OnDestroy() { OnDeactivate(); }

// ---- trigger

void TutorialTargetEnterTrigger::OnActivate() {
    SimpleTrigger* trigger = _trigger.Get();
    // The remembered trigger prevents a second subscription, which would complete the target twice
    // on one entry.
    if (!trigger || _listenedTrigger.Get() == trigger) return;
    trigger->OnEnter.Subscribe(this, &TutorialTargetEnterTrigger::HandleEnter);
    _listenedTrigger.Reset(trigger);
}

void TutorialTargetEnterTrigger::OnDeactivate() {
    if (SimpleTrigger* trigger = _listenedTrigger.Get()) trigger->OnEnter.Unsubscribe(this, &TutorialTargetEnterTrigger::HandleEnter);
    _listenedTrigger.Reset();
}

void TutorialTargetEnterTrigger::OnDestroy() { OnDeactivate(); }

// Complete is registered as a method so that editor events can call it, which is how targets
// without a button or trigger get done.
void TutorialTargetBase::Reflect(engine::Reflector<TutorialTargetBase>& r) {
    r.Field("_target", &TutorialTargetBase::_target)
        .Field("Completed", &TutorialTargetBase::Completed)
        .Field("Activated", &TutorialTargetBase::Activated)
        .Field("Deactivated", &TutorialTargetBase::Deactivated)
        .Method("Complete", &TutorialTargetBase::Complete);
}

void TutorialTargetUIElement::Reflect(engine::Reflector<TutorialTargetUIElement>& r) {
    r.Base<TutorialTargetBase>().Field("PointerPositionOffset", &TutorialTargetUIElement::PointerPositionOffset);
}

// _listenedButton is left out: it is runtime state, set on activation.
void TutorialTargetButtonClick::Reflect(engine::Reflector<TutorialTargetButtonClick>& r) {
    r.Base<TutorialTargetUIElement>()
        .Field("_button", &TutorialTargetButtonClick::_button)
        .Field("OnStart", &TutorialTargetButtonClick::OnStart);
}

void TutorialTargetWorldspace::Reflect(engine::Reflector<TutorialTargetWorldspace>& r) {
    r.Base<TutorialTargetBase>()
        .Field("CloseDistance", &TutorialTargetWorldspace::CloseDistance)
        .Field("CloseDistanceOffset", &TutorialTargetWorldspace::CloseDistanceOffset);
}

void TutorialTargetEnterTrigger::Reflect(engine::Reflector<TutorialTargetEnterTrigger>& r) {
    r.Base<TutorialTargetWorldspace>().Field("_trigger", &TutorialTargetEnterTrigger::_trigger);
}

}  // namespace game
