/*
 * Leads the player through the tutorial steps and keeps the reached step in the save data.
 * TutorialManager loads the saved index in Awake and begins that step in Start; the step then
 * listens to one target at a time and asks the manager to point at it. When its targets are done
 * the step raises OnComplete, which brings control back to HandleStepCompleted to advance the
 * index and, if the step wants it, begin the next. TutorialCompleteListener uses the same index to
 * decide whether the quest system starts switched on.
 */
#include "guidance/tutorial_manager.h"

#include "platform/base/json_assign.h"

#include <limits>

#include "foundation/orvik_logger.h"
#include "persistence/save_manager.h"
#include "platform/reflect/reflector.h"
#include "progression/quest_system.h"

namespace game {

// ---- record

void to_json(engine::Json& j, const TutorialManager::TutorialData& d) {
    engine::AssignMembers(j, "currentIndex", d.currentIndex);
}

void from_json(const engine::Json& j, TutorialManager::TutorialData& d) {
    if (!j.is_object()) throw engine::Json::type_error::create(302, "tutorial record is not an object", &j);
    auto it = j.find("currentIndex");
    // A record without the member, or with null, counts as a new game. d is written only after the
    // checks, so a throw leaves it unchanged.
    if (it == j.end() || it->is_null()) {
        d.currentIndex = 0;
        return;
    }
    if (!it->is_number_integer()) throw engine::Json::type_error::create(302, "\"currentIndex\" is not an integer", &*it);
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    // Compared before narrowing and in the type the number is stored as: 4294967297 would
    // otherwise be cut to 1, and a negative index would slip through.
    const bool inRange = it->is_number_unsigned() ? it->get<std::uint64_t>() <= kMax
                                                  : it->get<std::int64_t>() >= 0 && it->get<std::int64_t>() <= static_cast<std::int64_t>(kMax);
    if (!inRange) throw engine::Json::out_of_range::create(406, "\"currentIndex\" is outside 0 to 2147483647", &*it);
    d.currentIndex = static_cast<int>(it->get<std::int64_t>());
}

// ---- step

void TutorialStep::Begin() {
    _targetIndex = 0;
    ShowCurrentTarget();
    OnBegin.Invoke();
}

void TutorialStep::ReleaseTarget() {
    if (TutorialTargetBase* t = _listenedTarget.Get()) t->Completed.RemoveListener(this, &TutorialStep::HandleTargetCompleted);
    _listenedTarget.Reset();
}

void TutorialStep::ShowCurrentTarget() {
    // Beginning a step again in the middle would otherwise leave the listener on the earlier
    // target.
    ReleaseTarget();
    const int count = static_cast<int>(_targets.size());
    // An empty entry cannot be pointed at or completed: it is reported and passed over, so the
    // tutorial never waits on it.
    while (_targetIndex < count && !_targets[static_cast<std::size_t>(_targetIndex)]) {
        ORVIK_ERROR(this, "TutorialStep [_targets] entry ", _targetIndex, " is empty: skipped");
        ++_targetIndex;
    }
    // Also reached from HandleTargetCompleted when only empty entries are left: with targets A and
    // an empty one, A's completion leads here with index 1, which the loop raises to 2.
    if (_targetIndex >= count) {
        if (count == 0) ORVIK_ERROR(this, "TutorialStep has no [_targets]: it completes at once");
        OnComplete.Invoke();
        return;
    }
    TutorialTargetBase* target = _targets[static_cast<std::size_t>(_targetIndex)].Get();
    target->Completed.AddListener(this, &TutorialStep::HandleTargetCompleted);
    _listenedTarget.Reset(target);
    // Without a manager the step still advances, only nothing points at the target.
    if (TutorialManager* manager = TutorialManager::Instance()) manager->PointToTarget(target);
}

void TutorialStep::HandleTargetCompleted() {
    ReleaseTarget();
    ++_targetIndex;
    if (_targetIndex >= static_cast<int>(_targets.size()))
        OnComplete.Invoke();
    else
        ShowCurrentTarget();
}

void TutorialStep::Complete() {
    // The target being waited for no longer belongs to a running step: completing it later must
    // not move this step on (and take the pointers from whatever runs then).
    ReleaseTarget();
    OnComplete.Invoke();
}

void TutorialStep::OnDestroy() { ReleaseTarget(); }

// ---- manager

void TutorialManager::Awake() {
    // Loading in Awake makes the index ready for TutorialCompleteListener, which reads it in its
    // Start.
    Singleton<TutorialManager>::Awake();
    if (_instance.Get() != this) return;
    // A record that does not convert is reported by the store and read as a new game.
    (void)SaveManager::TryDownload(_saveSystemKey, _tutorialData);
}

void TutorialManager::Start() {
    if (_instance.Get() != this) return;
    Hide();
    // The flag pairs this with OnDestroy, so a duplicate manager, which never gets this far, does
    // not unsubscribe.
    if (!_subscribedToUpload) {
        SaveManager::OnUpload().Subscribe(this, &TutorialManager::Upload);
        _subscribedToUpload = true;
    }
    // A saved index equal to the number of steps means a finished tutorial, and nothing begins.
    if (CurrentIndex() < static_cast<int>(_steps.size())) BeginNextStep();
}

void TutorialManager::OnDestroy() {
    if (_subscribedToUpload) SaveManager::OnUpload().Unsubscribe(this, &TutorialManager::Upload);
    _subscribedToUpload = false;
}

void TutorialManager::Upload() { SaveManager::Upload(_saveSystemKey, _tutorialData); }

void TutorialManager::BeginNextStep() {
    if (_instance.Get() != this) return;
    // Skipping changes the stored index itself: with steps A, empty, B and index 1 it becomes 2.
    while (CurrentIndex() < static_cast<int>(_steps.size()) && !_steps[static_cast<std::size_t>(CurrentIndex())]) {
        ORVIK_ERROR(this, "TutorialManager [_steps] entry ", CurrentIndex(), " is empty: skipped");
        ++_tutorialData.currentIndex;
    }
    if (CurrentIndex() >= static_cast<int>(_steps.size())) return;
    TutorialStep* step = _steps[static_cast<std::size_t>(CurrentIndex())].Get();
    // Beginning the running step again must not count its completion twice.
    step->OnComplete.RemoveListener(this, &TutorialManager::HandleStepCompleted);
    // Must come before Begin, because a step without usable targets raises OnComplete inside that
    // call.
    step->OnComplete.AddListener(this, &TutorialManager::HandleStepCompleted);
    step->Begin();
    OnTutorialStepBegin.Invoke(step);
}

void TutorialManager::HandleStepCompleted() {
    Hide();
    if (CurrentIndex() >= static_cast<int>(_steps.size())) return;
    TutorialStep* step = _steps[static_cast<std::size_t>(CurrentIndex())].Get();
    if (step) step->OnComplete.RemoveListener(this, &TutorialManager::HandleStepCompleted);
    // Raised before the index moves, so listeners still read the finished step from
    // CurrentIndex().
    OnTutorialStepComplete.Invoke(step);
    ++_tutorialData.currentIndex;
    // So that the autosave writes the new index, not only a later save that something else asks for.
    SaveManager::SetDirty();
    // Otherwise the tutorial pauses until BeginNextStep is called, for which Reflect offers it by
    // name.
    if (step && step->BeginNextStepOnComplete()) BeginNextStep();
}

void TutorialManager::PointToTarget(TutorialTargetBase* target) {
    // Clears both pointers first, so going from a UI target to a world one does not leave the old
    // pointer up.
    Hide();
    if (!target) return;
    switch (target->Type()) {
        case TutorialTargetType::UIElement:
            // If the object is not of the class its Type() promises, the cast gives null, the same
            // argument Hide uses.
            if (auto* p = _uiPointer.Get()) p->SetTarget(dynamic_cast<TutorialTargetUIElement*>(target));
            break;
        case TutorialTargetType::Worldspace:
            if (auto* p = _worldspacePointer.Get()) p->SetTarget(dynamic_cast<TutorialTargetWorldspace*>(target));
            break;
    }
}

void TutorialManager::Hide() {
    if (auto* p = _worldspacePointer.Get()) p->SetTarget(nullptr);
    if (auto* p = _uiPointer.Get()) p->SetTarget(nullptr);
}

// ---- hand-over to the quests

void TutorialCompleteListener::Start() {
    const TutorialManager* manager = _tutorialManager.Get();
    QuestSystem* quests = _questSystem.Get();
    if (!manager || !quests) {
        ORVIK_ERROR(this, "TutorialCompleteListener needs [_tutorialManager] and [_questSystem]");
        return;
    }
    // Index 0 means that the first step is still open, so the quests start switched off and
    // BeginQuest turns them on.
    quests->gameObject().SetActive(manager->CurrentIndex() > 0);
}

void TutorialCompleteListener::BeginQuest() {
    QuestSystem* quests = _questSystem.Get();
    if (!quests) return;
    quests->gameObject().SetActive(true);
    quests->BeginCurrentQuest();
}

void TutorialStep::Reflect(engine::Reflector<TutorialStep>& r) {
    r.Field("_targets", &TutorialStep::_targets)
        .Field("_beginNextOnComplete", &TutorialStep::_beginNextOnComplete)
        .Field("OnComplete", &TutorialStep::OnComplete)
        .Field("OnBegin", &TutorialStep::OnBegin)
        .Method("Complete", &TutorialStep::Complete);
}

void TutorialManager::Reflect(engine::Reflector<TutorialManager>& r) {
    // The progress record is not a field here; it goes through SaveManager under _saveSystemKey.
    r.Field("_saveSystemKey", &TutorialManager::_saveSystemKey)
        .Field("_worldspacePointer", &TutorialManager::_worldspacePointer)
        .Field("_uiPointer", &TutorialManager::_uiPointer)
        .Field("_steps", &TutorialManager::_steps)
        .Field("OnTutorialStepBegin", &TutorialManager::OnTutorialStepBegin)
        .Field("OnTutorialStepComplete", &TutorialManager::OnTutorialStepComplete)
        .Method("BeginNextStep", &TutorialManager::BeginNextStep)
        .Method("Hide", &TutorialManager::Hide)
        .Method("CancelStep", &TutorialManager::CancelStep);
}

void TutorialCompleteListener::Reflect(engine::Reflector<TutorialCompleteListener>& r) {
    r.Field("_tutorialManager", &TutorialCompleteListener::_tutorialManager)
        .Field("_questSystem", &TutorialCompleteListener::_questSystem)
        .Method("BeginQuest", &TutorialCompleteListener::BeginQuest);
}

}  // namespace game
