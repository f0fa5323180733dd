/*
 * Moves resources from wallets into a collector that needs a set amount of each, and shows and
 * remembers the result. While a source is set, Update lets per-entry timers decide when to draw;
 * PResourceSO::GetObject charges the wallet and returns an object carrying the value, which is
 * counted at once and then flies to a receive point. Progress and completion go out as events: the
 * display refreshes on progress, and completion saves and switches the collector off. Counts are
 * stored on the save manager's upload event as well. The unlock saver at the end works separately
 * and stores a single flag.
 */
#include "economy/multi_resource_collector.h"

#include "platform/base/json_assign.h"

#include <cmath>

#include "foundation/effect_player.h"
#include "foundation/orvik_logger.h"
#include "persistence/save_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/reflect/reflector.h"
#include "platform/services/random.h"
#include "platform/tween/tweens.h"

namespace game {

using SaveSystem::SaveManager;
namespace tw = engine::tween;

// Turns part of the wallet into one object carrying that value, placed at the given position.
// Returns null with nothing spent when the wallet is empty, the playable cannot be had or it
// carries no value.
IPooledValueObject* PResourceSO::GetObject(const glm::vec3& position, int maxValue) {
    // Asked for less than one unit, nothing leaves: a value of 0 or below would carry nothing, or
    // pay the wallet back.
    if (Amount() <= 0 || maxValue < 1) return nullptr;
    engine::Component* taken = Effects::Take(PlayableId);
    if (!taken) return nullptr;
    auto* object = dynamic_cast<IPooledValueObject*>(taken);
    if (!object) {
        ORVIK_ERROR(taken, "Playable with id:[", PlayableId, "] does not carry a value!");
        return nullptr;
    }
    // The smaller of wallet and request: 7 in the wallet with a limit of 10 gives an object worth
    // 7. The spend below is therefore covered, and it comes only after there is an object to carry
    // the value.
    const int value = Amount() < maxValue ? Amount() : maxValue;
    object->SetValue(value);
    TrySpend(value);
    object->Transform().SetPosition(position);
    return object;
}

glm::vec3 MultiResourceCollectorSource::GetPosition() const {
    const engine::Transform* t = _givePoint.Get();
    return t ? t->position() : transform().position();
}

// The key is part of the save format: this function and from_json must agree on it, and records
// already stored under the old key would not be read after a change.
void to_json(engine::Json& j, const MultiResourceCollector::ResourceCollectorSaveData& d) {
    engine::AssignMembers(j, "CollectedAmounts", d.CollectedAmounts);
}

void from_json(const engine::Json& j, MultiResourceCollector::ResourceCollectorSaveData& d) {
    d.CollectedAmounts = j.at("CollectedAmounts").get<std::vector<int>>();
}

// Exposes the settings, the events and ResetCollector. Collected amounts, timers and starter
// amounts are run-time state and are left out.
void MultiResourceCollector::Reflect(engine::Reflector<MultiResourceCollector>& r) {
    r.Field("_saveSystemId", &MultiResourceCollector::_saveSystemId);
    r.Field("_receivePoints", &MultiResourceCollector::_receivePoints);
    r.Field("_resourceDropjumpPower", &MultiResourceCollector::_resourceDropjumpPower);
    r.Field("_resourceDropDuration", &MultiResourceCollector::_resourceDropDuration);
    r.Field("_resourceData", &MultiResourceCollector::_resourceData);
    r.Field("_desiredAmountBySecondsCurve", &MultiResourceCollector::_desiredAmountBySecondsCurve);
    r.Field("_disableOnComplete", &MultiResourceCollector::_disableOnComplete);
    r.Field("_disableDelay", &MultiResourceCollector::_disableDelay);
    r.Field("OnCollectBegin", &MultiResourceCollector::OnCollectBegin);
    r.Field("OnCollectEnd", &MultiResourceCollector::OnCollectEnd);
    r.Field("OnCollectComplete", &MultiResourceCollector::OnCollectComplete);
    r.Field("OnCollectProgress", &MultiResourceCollector::OnCollectProgress);
    r.Method("ResetCollector", &MultiResourceCollector::ResetCollector);
}

std::vector<int> MultiResourceCollector::RequiredValues() const {
    std::vector<int> out;
    for (const auto& e : _resourceData) out.push_back(e.Amount);
    return out;
}

// Entries without a resource stay in the list as null, so an index here matches the same index in
// RequiredValues and in the collected amounts. Callers have to check for null.
std::vector<PResourceSO*> MultiResourceCollector::Resources() const {
    std::vector<PResourceSO*> out;
    for (const auto& e : _resourceData) out.push_back(e.Resource);
    return out;
}

// Clearing the timers makes a new source wait through the delays from the start, and setting the
// same source again does so too. Going straight from one source to another raises OnCollectBegin
// without an OnCollectEnd between them.
void MultiResourceCollector::SetResourceSource(MultiResourceCollectorSource* source) {
    ResetTimers();
    _resourceSource.Reset(source);
    if (source)
        OnCollectBegin.Invoke();
    else
        OnCollectEnd.Invoke();
}

// An empty resource list counts as all collected, so a collector without entries switches itself
// off in Awake.
bool MultiResourceCollector::IsAllCollected() const {
    for (int i = 0; i < ResourcesCount(); ++i)
        if (!IsIndexCollected(i)) return false;
    return true;
}

int MultiResourceCollector::GetIndexDesiredAmount(int index) const {
    return index >= 0 && index < ResourcesCount() ? _resourceData[static_cast<std::size_t>(index)].Amount : 0;
}

// The bound is the size of the saved list, not of the resource list, so before Load has filled it
// the answer is 0.
int MultiResourceCollector::GetIndexCollectedAmount(int index) const {
    const auto& amounts = _saveData.CollectedAmounts;
    return index >= 0 && index < static_cast<int>(amounts.size()) ? amounts[static_cast<std::size_t>(index)] : 0;
}

// Reads from the curve how many units one object should carry after this much collecting time. In
// the default rounding mode halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
int MultiResourceCollector::GetDesiredValueByTime() const {
    return static_cast<int>(std::nearbyint(_desiredAmountBySecondsCurve.Evaluate(_collectingTimer)));
}

void MultiResourceCollector::Awake() {
    // Load comes first because the completion check at the end of Awake needs the restored
    // amounts.
    Load();
    const std::size_t n = _resourceData.size();
    _collectDelayTimer.assign(n, 0.0f);
    _collectIntervalTimer.assign(n, 0.0f);
    OnCollectComplete.AddListener(this, &MultiResourceCollector::HandleCollectCompleted);
    _completionListening = true;
    SaveManager::OnUpload().Subscribe(this, &MultiResourceCollector::Save);
    _subscribedUpload = true;
    // A collector that was already full when saved goes inactive here without raising
    // OnCollectComplete again.
    if (IsAllCollected()) DeactivateSelf(0.0f);
}

void MultiResourceCollector::OnDestroy() {
    if (_subscribedUpload) SaveManager::OnUpload().Unsubscribe(this, &MultiResourceCollector::Save);
}

void MultiResourceCollector::Load() {
    // A record with another number of entries than the collector has (the scene changed since
    // it was saved) keeps what matches and counts the rest from 0.
    ResourceCollectorSaveData saved;
    if (SaveManager::TryDownload(_saveSystemId, saved))
        _saveData = std::move(saved);
    else
        _saveData.CollectedAmounts.clear();
    // For three entries a saved list of 3, 4 becomes 3, 4, 0; for one entry it becomes just 3.
    // Afterwards there is a count for each entry, which CollectAtIndex relies on when it indexes
    // the list.
    _saveData.CollectedAmounts.resize(_resourceData.size(), 0);
    // Filled only once, so a later Load cannot replace the starting amounts that ResetCollector
    // goes back to.
    if (_starterAmounts.empty())
        for (const auto& e : _resourceData) _starterAmounts.push_back(e.Amount);
}

void MultiResourceCollector::HandleCollectCompleted() {
    Save();
    DeactivateSelf(0.0f);
}

void MultiResourceCollector::Save() { SaveManager::Upload(_saveSystemId, _saveData); }

// Collecting comes before the timers advance, so time added in this frame can first lead to a draw
// in the next one.
void MultiResourceCollector::Update() {
    Collect();
    UpdateTimers();
}

// An entry's interval timer runs only once its delay is over, and already gains the frame in which
// that happens. With delay 1, interval 0.5 and frames of 0.25, the delay ends in frame 4, the
// interval timer reaches 0.5 in frame 5 and the draw comes in frame 6.
void MultiResourceCollector::UpdateTimers() {
    if (!_resourceSource) return;
    const float dt = engine::Time::deltaTime();
    bool anyDelayOver = false;
    for (int i = 0; i < ResourcesCount(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        _collectDelayTimer[k] += dt;
        if (IsDelayOver(i)) {
            _collectIntervalTimer[k] += dt;
            anyDelayOver = true;
        }
    }
    // Advances at most once per frame however many delays are over, since the curve is read
    // against seconds and not against entries.
    if (anyDelayOver) _collectingTimer += dt;
}

void MultiResourceCollector::Collect() {
    // Leaving early when all is collected also keeps OnCollectComplete from being raised again on
    // later frames.
    if (!_resourceSource || IsAllCollected()) return;
    bool anything = false;
    // The call stands left of the || so that it runs for each entry; the other way round, the
    // first success would skip the rest.
    for (int i = 0; i < ResourcesCount(); ++i) anything = CollectAtIndex(i) || anything;
    if (IsAllCollected()) OnCollectComplete.Invoke();
    // Raised after completion, so listeners also hear of the draw that filled the last entry.
    if (anything) OnCollectProgress.Invoke();
}

// The entry at index supplies only the timing. Once it is due, the loop draws one object for each
// resource that is still short, and the result says whether anything was taken.
bool MultiResourceCollector::CollectAtIndex(int index) {
    const auto k = static_cast<std::size_t>(index);
    const ResourceToAmountMapping& entry = _resourceData[k];
    if (!IsDelayOver(index) || _collectIntervalTimer[k] < entry.CollectInterval) return false;
    // Subtracting instead of zeroing carries the overrun on: 0.55 with an interval of 0.5 leaves
    // 0.05. The interval is used up even if nothing can be drawn below.
    _collectIntervalTimer[k] -= entry.CollectInterval;
    MultiResourceCollectorSource* source = _resourceSource.Get();
    if (!source) return false;
    const glm::vec3 from = source->GetPosition();
    // A curve that dips below one unit per object wishes for nothing this interval.
    const int desired = GetDesiredValueByTime();
    if (desired < 1) return false;
    bool taken = false;
    for (int j = 0; j < ResourcesCount(); ++j) {
        const int remaining = GetIndexRemainingAmount(j);
        PResourceSO* resource = _resourceData[static_cast<std::size_t>(j)].Resource;
        if (remaining <= 0 || !resource) continue;
        // Asking for no more than is missing keeps the count from passing its goal: with 3 missing
        // and 5 desired it asks for 3, and a wallet holding 2 gives 2.
        IPooledValueObject* object = resource->GetObject(from, remaining < desired ? remaining : desired);
        if (!object) continue;
        AnimateReceivedObject(*object);
        // Counted when the object leaves and not when it lands, so a save during the flight
        // already includes it, and the next draw does not ask for the same units again.
        _saveData.CollectedAmounts[static_cast<std::size_t>(j)] += object->Value();
        taken = true;
    }
    return taken;
}

// Picks a random receive point; an empty list or a reference that no longer resolves falls back to
// the collector's own transform, so the result is not null.
engine::Transform* MultiResourceCollector::GetReceiveTransform() {
    if (_receivePoints.empty()) return &transform();
    const int i = engine::Random::Range(0, static_cast<int>(_receivePoints.size()));
    engine::Transform* t = _receivePoints[static_cast<std::size_t>(i)].Get();
    return t ? t : &transform();
}

void MultiResourceCollector::AnimateReceivedObject(IPooledValueObject& resourceObject) {
    engine::Transform& t = resourceObject.Transform();
    // Parenting with the world pose kept lets the object start where it is, while the local jump
    // to zero ends on the receive point even if that point moves.
    t.SetParent(GetReceiveTransform(), true);
    // Separate locals fix the order of the random draws as x, y, z; C++ leaves the order open when
    // such calls are written as function arguments.
    const float x = engine::Random::Range(-360.0f, 360.0f);
    const float y = engine::Random::Range(-360.0f, 360.0f);
    const float z = engine::Random::Range(-360.0f, 360.0f);
    tw::DoRotate(t, glm::vec3(x, y, z), _resourceDropDuration, tw::RotateMode::Fast).SetEase(engine::Ease::Linear);
    tw::DoScale(t, 0.8f, 0.2f).SetEase(engine::Ease::Linear);
    const float power = engine::Random::Range(1.0f, _resourceDropjumpPower);
    IPooledValueObject* object = &resourceObject;
    // The lambda holds a plain interface pointer, which cannot tell whether its object still
    // exists. This reference to the object's transform is what it checks before using that
    // pointer.
    engine::Ref<engine::Transform> target(&t);
    tw::DoLocalJump(t, glm::vec3(0.0f), power, 1, _resourceDropDuration)
        .SetEase(engine::Ease::Linear)
        .OnComplete([object, target] {
            // The jump targets the object's transform, so it only completes while the object lives.
            if (!target) return;
            Effects::PlayAt("cash_drop", target->position());
            object->ReleaseToPool();
        });
}

void MultiResourceCollector::ResetTimers() {
    _collectingTimer = 0.0f;
    for (float& t : _collectDelayTimer) t = 0.0f;
    for (float& t : _collectIntervalTimer) t = 0.0f;
}

// Does no range check: the index must be below ResourcesCount, and Awake must have sized the
// timers. A delay of 0 is over at once.
bool MultiResourceCollector::IsDelayOver(int index) const {
    const auto k = static_cast<std::size_t>(index);
    return _collectDelayTimer[k] >= _resourceData[k].CollectDelay;
}

engine::Routine MultiResourceCollector::DeactivateAfter(float delay) {
    co_await engine::WaitForSeconds(delay);
    gameObject().SetActive(false);
}

// Does nothing while an entry is still short. Only a delay above 1 second starts the routine;
// shorter ones, such as the 0 passed by Awake and HandleCollectCompleted, switch the object off
// immediately.
void MultiResourceCollector::DeactivateSelf(float delay) {
    if (!IsAllCollected()) return;
    if (delay > 1.0f)
        StartRoutine(DeactivateAfter(delay));
    else
        gameObject().SetActive(false);
}

// Puts the starting amounts back, sets the counts to 0 and saves at once, so the old progress does
// not return on the next load.
void MultiResourceCollector::ResetCollector() {
    for (std::size_t i = 0; i < _resourceData.size(); ++i)
        if (i < _starterAmounts.size()) _resourceData[i].Amount = _starterAmounts[i];
    // From here on completion no longer calls HandleCollectCompleted, so filling the collector
    // again does not save and switch it off by that path. The flag keeps a second reset from
    // removing the listener twice.
    if (_completionListening) {
        OnCollectComplete.RemoveListener(this, &MultiResourceCollector::HandleCollectCompleted);
        _completionListening = false;
    }
    _saveData.CollectedAmounts.assign(_resourceData.size(), 0);
    Save();
}

// ---- display

void MultiResourceCollectorUI::Start() {
    MultiResourceCollector* collector = GetComponent<MultiResourceCollector>();
    _collector.Reset(collector);
    MultiResourceCollectorSingleResourceUI* templ = _singleResourceUiTemplate.Get();
    if (!collector || !templ) return;
    engine::Transform* parent = _resourceDisplayParent.Get();
    const std::vector<PResourceSO*> resources = collector->Resources();
    for (std::size_t i = 0; i < resources.size(); ++i) {
        MultiResourceCollectorSingleResourceUI* line = engine::Instantiate(*templ, parent, true);
        if (!line) continue;
        engine::Transform& t = line->transform();
        // Lines are spread along negative z: an offset of 0.5 moves the first three by 0, -0.5 and
        // -1.
        t.SetPosition(t.position() + glm::vec3(0.0f, 0.0f, -1.0f) * (_resourceUiOffset * static_cast<float>(i)));
        if (engine::Image* image = line->Image.Get(); image && resources[i]) image->SetSprite(resources[i]->Icon());
        _resourceUis.emplace_back(line);
    }
    // Shows the starting numbers, since the progress event comes only after the first draw.
    Refresh();
    collector->OnCollectProgress.AddListener(this, &MultiResourceCollectorUI::Refresh);
}

// Writes the amounts still missing, not those collected. Units in flight are already counted, so a
// number drops when the object leaves the source.
void MultiResourceCollectorUI::Refresh() {
    MultiResourceCollector* collector = _collector.Get();
    if (!collector) return;
    for (std::size_t i = 0; i < _resourceUis.size(); ++i)
        if (MultiResourceCollectorSingleResourceUI* line = _resourceUis[i].Get())
            if (engine::Text* text = line->Text.Get())
                text->SetText(std::to_string(collector->GetIndexRemainingAmount(static_cast<int>(i))));
}

// ---- unlock memory

void MultiCollectorUnlockSaver::Awake() {
    bool stored = false;
    // The default wins without looking at the save; otherwise a record must exist and hold true.
    _isUnlocked = _unlockedByDefault || (SaveManager::TryDownload(_unlockId, stored) && stored);
    ApplyUnlocked();
}

// While locked, only this object is switched off and the two lists are left untouched. When
// unlocked, deactivation runs second, so an object named in both lists ends up inactive.
void MultiCollectorUnlockSaver::ApplyUnlocked() {
    gameObject().SetActive(_isUnlocked);
    if (!_isUnlocked) return;
    for (const auto& o : _objectsToActivate)
        if (engine::GameObject* g = o.Get()) g->SetActive(true);
    for (const auto& o : _objectsToDeactivate)
        if (engine::GameObject* g = o.Get()) g->SetActive(false);
}

void MultiCollectorUnlockSaver::Unlock() {
    _isUnlocked = true;
    gameObject().SetActive(true);
    // The flag is uploaded before the lists are switched, so it is already handed to the save
    // manager when objects wake up below.
    SaveManager::Upload(_unlockId, true);
    for (const auto& o : _objectsToActivate)
        if (engine::GameObject* g = o.Get()) g->SetActive(true);
    for (const auto& o : _objectsToDeactivate)
        if (engine::GameObject* g = o.Get()) g->SetActive(false);
}

// The two records are nested in the collector and are registered under its name as a prefix. The
// fields of each type come from its own Reflect below or above.
void RegisterMultiResourceCollectorTypes(engine::TypeRegistry& registry) {
    registry.Asset<PResourceSO>("PResourceSO");
    registry.Interface<IPooledValueObject>("IPooledValueObject");
    registry.Record<MultiResourceCollector::ResourceToAmountMapping>("MultiResourceCollector.ResourceToAmountMapping");
    registry.Record<MultiResourceCollector::ResourceCollectorSaveData>("MultiResourceCollector.ResourceCollectorSaveData");
    registry.Component<MultiResourceCollectorSource>("MultiResourceCollectorSource");
    registry.Component<MultiResourceCollector>("MultiResourceCollector");
    registry.Component<MultiResourceCollectorSingleResourceUI>("MultiResourceCollectorSingleResourceUI");
    registry.Component<MultiResourceCollectorUI>("MultiResourceCollectorUI");
    registry.Component<MultiCollectorUnlockSaver>("MultiCollectorUnlockSaver");
}

void PResourceSO::Reflect(engine::Reflector<PResourceSO>& r) {
    r.Base<Resource>();
    r.Field("PlayableId", &PResourceSO::PlayableId);
}

void MultiResourceCollectorSource::Reflect(engine::Reflector<MultiResourceCollectorSource>& r) {
    r.Field("_givePoint", &MultiResourceCollectorSource::_givePoint);
}

void MultiResourceCollector::ResourceToAmountMapping::Reflect(engine::Reflector<ResourceToAmountMapping>& r) {
    r.Field("Resource", &ResourceToAmountMapping::Resource);
    r.Field("Amount", &ResourceToAmountMapping::Amount);
    r.Field("CollectInterval", &ResourceToAmountMapping::CollectInterval);
    r.Field("CollectDelay", &ResourceToAmountMapping::CollectDelay);
}

void MultiResourceCollector::ResourceCollectorSaveData::Reflect(engine::Reflector<ResourceCollectorSaveData>& r) {
    r.Field("CollectedAmounts", &ResourceCollectorSaveData::CollectedAmounts);
}

void MultiResourceCollectorSingleResourceUI::Reflect(engine::Reflector<MultiResourceCollectorSingleResourceUI>& r) {
    r.Field("Image", &MultiResourceCollectorSingleResourceUI::Image);
    r.Field("Text", &MultiResourceCollectorSingleResourceUI::Text);
}

void MultiResourceCollectorUI::Reflect(engine::Reflector<MultiResourceCollectorUI>& r) {
    r.Field("_resourceDisplayParent", &MultiResourceCollectorUI::_resourceDisplayParent);
    r.Field("_singleResourceUiTemplate", &MultiResourceCollectorUI::_singleResourceUiTemplate);
    r.Field("_resourceUiOffset", &MultiResourceCollectorUI::_resourceUiOffset);
}

void MultiCollectorUnlockSaver::Reflect(engine::Reflector<MultiCollectorUnlockSaver>& r) {
    r.Field("_unlockId", &MultiCollectorUnlockSaver::_unlockId);
    r.Field("_objectsToActivate", &MultiCollectorUnlockSaver::_objectsToActivate);
    r.Field("_objectsToDeactivate", &MultiCollectorUnlockSaver::_objectsToDeactivate);
    r.Field("_unlockedByDefault", &MultiCollectorUnlockSaver::_unlockedByDefault);
    // Registered as a method so that Unlock can be reached by name as well as from code.
    r.Method("Unlock", &MultiCollectorUnlockSaver::Unlock);
}

}  // namespace game
