#pragma once
// The guided tutorial: an ordered list of steps, each an ordered list of targets. The manager
// points at one target at a time (the world pointer for world targets, the UI pointer for UI
// targets) and moves on as targets complete; when a step's last target is done the step
// completes, the manager advances its index and, unless the step says otherwise, begins the next
// step at once. Everything the steps do to the world (menus, unlocks, starting the quest line)
// is wired to the steps' and targets' editor-bound events.
//
// Only the index of the first step not yet done is saved ({"currentIndex": n} under
// _saveSystemKey), so a restart resumes at the start of that step. The record is stored at each
// upload of the save store, and a completed step marks the store dirty so the new index is
// written by the next autosave.
//
// Order of a step completion: the step's OnComplete (authored calls first), then the manager
// hides both pointers, raises OnTutorialStepComplete (CurrentIndex still names the finished
// step), advances the index and begins the next step when the finished one asks for it.

#include <string>
#include <vector>

#include "foundation/singleton.h"
#include "guidance/tutorial_pointers.h"
#include "guidance/tutorial_targets.h"
#include "platform/reflect/editor_event.h"
#include "platform/reflect/reflector_fwd.h"
#include "progression/quest_system.h"

namespace game {

class TutorialStep : public engine::Component {
public:
    std::vector<engine::Ref<TutorialTargetBase>> _targets;
    bool _beginNextOnComplete = true;
    engine::EditorEvent<> OnComplete;
    engine::EditorEvent<> OnBegin;

    bool BeginNextStepOnComplete() const { return _beginNextOnComplete; }
    int TargetIndex() const { return _targetIndex; }

    // From the first target; a step begun again starts over.
    void Begin();
    void ShowCurrentTarget();
    // Completes the step at once, whatever targets remain (they stop counting for it).
    void Complete();

    void OnDestroy() override;

    static void Reflect(engine::Reflector<TutorialStep>& r);

private:
    void HandleTargetCompleted();
    // Stops listening to the target being waited for.
    void ReleaseTarget();

    int _targetIndex = 0;
    engine::Ref<TutorialTargetBase> _listenedTarget;
};

class TutorialManager : public Singleton<TutorialManager> {
public:
    struct TutorialData {
        int currentIndex = 0;
    };

    std::string _saveSystemKey;
    engine::Ref<TutorialPointerBase<TutorialTargetWorldspace>> _worldspacePointer;
    engine::Ref<TutorialPointerBase<TutorialTargetUIElement>> _uiPointer;
    std::vector<engine::Ref<TutorialStep>> _steps;
    engine::EditorEvent<TutorialStep*> OnTutorialStepBegin;
    engine::EditorEvent<TutorialStep*> OnTutorialStepComplete;

    static TutorialManager* Instance() { return _instance.Get(); }

    const std::vector<engine::Ref<TutorialStep>>& Steps() const { return _steps; }
    int CurrentIndex() const { return _tutorialData.currentIndex; }

    // Begins the step at CurrentIndex (nothing once every step is done). Beginning the running
    // step again restarts it from its first target.
    void BeginNextStep();
    void HandleStepCompleted();
    void PointToTarget(TutorialTargetBase* target);
    void Hide();
    // Hides the pointers; the step stays current and the index does not change.
    void CancelStep() { Hide(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::Reflector<TutorialManager>& r);

private:
    void Upload();

    TutorialData _tutorialData;
    engine::Ref<TutorialStep> _runningStep;
    bool _subscribedToUpload = false;
};

void to_json(engine::Json& j, const TutorialManager::TutorialData& d);
// A currentIndex that is not an integer from 0 to the int maximum does not convert.
void from_json(const engine::Json& j, TutorialManager::TutorialData& d);

// Hands the game over from the tutorial to the quest line. Before its first frame it keeps the
// quest system's object inactive until the first tutorial step is done; BeginQuest (bound to an
// editor event, typically the last step's completion) activates it and begins the current quest.
class TutorialCompleteListener : public engine::Component {
public:
    engine::Ref<TutorialManager> _tutorialManager;
    engine::Ref<QuestSystem> _questSystem;

    void BeginQuest();

    void Start() override;

    static void Reflect(engine::Reflector<TutorialCompleteListener>& r);
};

}  // namespace game
