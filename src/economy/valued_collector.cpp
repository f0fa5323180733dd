/*
 * Shows a collector's progress on its sign and keeps that progress in the save. Both components
 * find the collector on their own object and work through IValueCollector, so the type of piece
 * does not matter to them. The sign reads the collector's values again on each change event. The
 * save handler restores the collector in Load, then writes its record when SaveManager asks for an
 * upload and when completion is announced.
 */
#include "economy/valued_collector.h"

#include "platform/base/json_assign.h"

#include "persistence/save_manager.h"
#include "platform/reflect/reflector.h"
#include "platform/render/material.h"
#include "platform/tween/tweens.h"

namespace game {

using SaveSystem::SaveManager;
namespace tw = engine::tween;

// ---- sign

void ResourceCollectorUI::Reflect(engine::Reflector<ResourceCollectorUI>& r) {
    r.Field("_fillRenderer", &ResourceCollectorUI::_fillRenderer);
    r.Field("_remainingAmountText", &ResourceCollectorUI::_remainingAmountText);
    r.Field("_collectingScaledObject", &ResourceCollectorUI::_collectingScaledObject);
    r.Field("_fillDuration", &ResourceCollectorUI::_fillDuration);
    r.Field("_scale", &ResourceCollectorUI::_scale);
    r.Field("_scaleUpDuration", &ResourceCollectorUI::_scaleUpDuration);
    r.Field("_scaleUpTime", &ResourceCollectorUI::_scaleUpTime);
    r.Field("_scaleDownDuration", &ResourceCollectorUI::_scaleDownDuration);
    r.Field("_scaleDownEase", &ResourceCollectorUI::_scaleDownEase);
    r.Field("_disappearDuration", &ResourceCollectorUI::_disappearDuration);
    r.Field("_disappearEase", &ResourceCollectorUI::_disappearEase);
}

void ResourceCollectorUI::Awake() {
    _materialFillPropertyHash = engine::Material::PropertyToID("_Fill");
    _collector.Reset(GetComponent<IValueCollector>());
}

void ResourceCollectorUI::Start() {
    IValueCollector* c = _collector.Get();
    if (!c) return;
    c->OnCollectAmountChanged.Subscribe(this, &ResourceCollectorUI::HandleAmountChanged);
    c->OnCollectStarted.Subscribe(this, &ResourceCollectorUI::HandleCollectStarted);
    c->OnCollectEnded.Subscribe(this, &ResourceCollectorUI::HandleCollectEnded);
    c->OnCollectCompleted.Subscribe(this, &ResourceCollectorUI::HandleCollectCompleted);
    _subscribed = true;
    // Initialize raises no amount change, so these direct calls draw the first state, with the bar
    // set at once instead of animated.
    UpdateText();
    UpdateFill(false);
}

void ResourceCollectorUI::OnDestroy() {
    IValueCollector* c = _collector.Get();
    // _subscribed is false if Start did not run or found no collector, and then there is nothing
    // to remove.
    if (!c || !_subscribed) return;
    c->OnCollectAmountChanged.Unsubscribe(this, &ResourceCollectorUI::HandleAmountChanged);
    c->OnCollectStarted.Unsubscribe(this, &ResourceCollectorUI::HandleCollectStarted);
    c->OnCollectEnded.Unsubscribe(this, &ResourceCollectorUI::HandleCollectEnded);
    c->OnCollectCompleted.Unsubscribe(this, &ResourceCollectorUI::HandleCollectCompleted);
}

void ResourceCollectorUI::UpdateText() {
    IValueCollector* c = _collector.Get();
    engine::Text* text = _remainingAmountText.Get();
    // Counts landed value alone: with a need of 100, 30 landed and 20 in flight, the sign shows
    // 70.
    if (c && text) text->SetText(std::to_string(c->NeededValue() - c->CurrentValue()));
}

void ResourceCollectorUI::UpdateFill(bool animate) {
    IValueCollector* c = _collector.Get();
    engine::MeshRenderer* renderer = _fillRenderer.Get();
    if (!c || !renderer) return;
    engine::Material* material = renderer->material();
    if (!material) return;
    // A need of 0 reads as full rather than dividing by zero.
    const int needed = c->NeededValue();
    // The casts keep the fraction: 30 of 100 gives 0.3, where integer division would give 0.
    const float fill = needed != 0 ? static_cast<float>(c->CurrentValue()) / static_cast<float>(needed) : 1.0f;
    const int id = _materialFillPropertyHash;
    // Stops a running animation first, or it would go on writing the old target over the new fill.
    _fillTween.Kill();
    if (!animate || _fillDuration <= 0.0f) {
        material->SetFloat(id, fill);
        return;
    }
    // Starts from the fill the material shows now, so a change in the middle of an animation
    // continues without a jump.
    _fillTween = tw::DoFloat(*renderer, [material, id] { return material->GetFloat(id); },
                             [material, id](float v) { material->SetFloat(id, v); }, fill, _fillDuration);
}

// The argument is ignored because it is not clamped: SetCurrentValue(115) with a need of 100
// raises 115, while CurrentValue gives 100.
void ResourceCollectorUI::HandleAmountChanged(int) {
    UpdateText();
    UpdateFill(true);
}

void ResourceCollectorUI::ScaleTo(float scale, float duration, engine::Ease ease) {
    if (engine::Transform* t = _collectingScaledObject.Get()) tw::DoScale(*t, scale, duration).SetEase(ease);
}

// _scaleUpTime is the ease here; the length comes from _scaleUpDuration.
void ResourceCollectorUI::HandleCollectStarted() { ScaleTo(_scale, _scaleUpDuration, _scaleUpTime); }

void ResourceCollectorUI::HandleCollectEnded() {
    IValueCollector* c = _collector.Get();
    // Completion also ends collecting, with the value already at the need. Without this check the
    // sign would scale back to 1 against the shrink to 0.
    if (c && !c->IsCollected()) ScaleTo(1.0f, _scaleDownDuration, _scaleDownEase);
}

void ResourceCollectorUI::HandleCollectCompleted() { ScaleTo(0.0f, _disappearDuration, _disappearEase); }

// ---- saving

void to_json(engine::Json& j, const ResourceCollectorSaveHandler::ResourceCollectData& d) {
    engine::AssignMembers(j, "collectedAmount", d.collectedAmount, "collectEventInvoked", d.collectEventInvoked);
}

void from_json(const engine::Json& j, ResourceCollectorSaveHandler::ResourceCollectData& d) {
    // Both keys are required: at() fails on a missing one instead of keeping a default.
    d.collectedAmount = j.at("collectedAmount").get<int>();
    d.collectEventInvoked = j.at("collectEventInvoked").get<bool>();
}

IValueCollector* ResourceCollectorSaveHandler::Collector() {
    // Looked up on first use, so Load and UploadData work whichever comes first.
    if (!_collector) _collector.Reset(GetComponent<IValueCollector>());
    return _collector.Get();
}

void ResourceCollectorSaveHandler::Start() {
    SaveManager::OnUpload().Subscribe(this, &ResourceCollectorSaveHandler::UploadData);
    _subscribedUpload = true;
}

void ResourceCollectorSaveHandler::OnDestroy() {
    // The two subscriptions are made at different times, in Start and in Load, so each has its own
    // flag.
    if (_subscribedUpload) SaveManager::OnUpload().Unsubscribe(this, &ResourceCollectorSaveHandler::UploadData);
    if (IValueCollector* c = _subscribedCollector ? _collector.Get() : nullptr)
        c->OnCollectCompleted.Unsubscribe(this, &ResourceCollectorSaveHandler::SaveEventInvoked);
}

void ResourceCollectorSaveHandler::UploadData() {
    IValueCollector* c = Collector();
    if (!c) return;
    // 30 landed and 20 in flight are saved as 50, and a later load restores all 50 as landed.
    _collectData.collectedAmount = c->CurrentValueIncludingPending();
    SaveManager::Upload(_databaseKey, _collectData);
}

void ResourceCollectorSaveHandler::SaveEventInvoked() {
    // Set before the upload so that the record written now carries it; later uploads change just
    // the amount and keep the flag.
    _collectData.collectEventInvoked = true;
    UploadData();
}

void ResourceCollectorSaveHandler::Load() {
    IValueCollector* c = Collector();
    if (!c) return;
    if (!_subscribedCollector) {
        // Must come before Initialize, which may announce completion itself. With a need of 100, a
        // save made at 80 landed and 20 in flight holds 100 and false; Initialize then raises the
        // event, and SaveEventInvoked records it. The flag keeps a repeated Load from subscribing
        // twice.
        c->OnCollectCompleted.Subscribe(this, &ResourceCollectorSaveHandler::SaveEventInvoked);
        _subscribedCollector = true;
    }
    // A missing key (or a record that does not read) gives 0 and false.
    SaveManager::TryDownload(_databaseKey, _collectData);
    c->Initialize(_collectData.collectedAmount, _collectData.collectEventInvoked);
}

void ResourceCollectorSaveHandler::Reflect(engine::Reflector<ResourceCollectorSaveHandler>& r) {
    // The key names this collector's record in the save, so each handler needs its own.
    r.Field("_databaseKey", &ResourceCollectorSaveHandler::_databaseKey);
}

}  // namespace game
