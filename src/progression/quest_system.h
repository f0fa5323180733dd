#pragma once
// QuestSystem: runs the quest sequence, one quest at a time.
//
//   waiting (activation delay) -> running quest i -> claimed -> waiting (delay after a claim)
//   -> running quest i + 1 -> ... -> finished once i reaches the number of quests
//
// Before its first frame the system reads its index ("questSystemSaveData"), subscribes its save
// to the store's upload and begins the current quest after _questsActivationDelay seconds.
// BeginCurrentQuest() may also be called directly (the end of the tutorial does, right after
// activating this object): the index is read on the first begin if the first frame has not come
// yet, so an early begin starts the saved quest, not quest 0. A begin while a quest runs is
// absorbed: the running quest is not subscribed, loaded or activated again.
//
// A claim (the quest raising OnClaimed): OnQuestClaim, the quest's record
// ("currentQuestSaveData") deleted, the index advanced, the index saved when the quest says
// so, and the next quest begun _delayAfterQuestCompleted seconds later. The quest's own reward
// runs after all of this (QuestBase::Claim).
//
// Saved records: "questSystemSaveData" {"CurrentQuestIndex": n} and, while a quest runs,
// "currentQuestSaveData" (the quest's record). A damaged index is reported and read as 0.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/singleton.h"
#include "platform/core/event.h"
#include "platform/core/routine.h"
#include "platform/reflect/reflector_fwd.h"
#include "progression/quest_base.h"

namespace game {

class QuestSystem : public Singleton<QuestSystem>, public IQuestSaveHandler {
public:
    struct QuestSystemSaveData {
        int CurrentQuestIndex = 0;
    };

    std::string _saveSystemKey = "questSystemSaveData";
    std::string _currentQuestSaveSystemKey = "currentQuestSaveData";
    float _questsActivationDelay = 1.0f;
    float _delayAfterQuestCompleted = 1.0f;
    std::vector<std::unique_ptr<QuestBase>> _quests;

    // Static events, raised by the registered system.
    static engine::Event<QuestBase&>& OnQuestBegin();
    static engine::Event<QuestBase&>& OnQuestClaim();

    static QuestSystem* Instance() { return _instance.Get(); }
    // The registered system's index (0 without one).
    static int QuestIndex();
    const std::vector<std::unique_ptr<QuestBase>>& Quests() const { return _quests; }
    // The running quest, or nullptr while waiting or finished.
    QuestBase* CurrentQuest() const { return _currentQuest; }

    void BeginCurrentQuest();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(engine::Reflector<QuestSystem>& r);

protected:
    bool TryLoadJson(engine::Json& out) override;
    void SaveJson(engine::Json data) override;
    void ReportUnreadableData(const char* what) override;

private:
    int CurrentQuestIndex() const { return _questSaveData.CurrentQuestIndex; }
    void LoadIndex();
    void HandleQuestClaimed();
    void Save();
    engine::Routine BeginAfter(float seconds);

    QuestBase* _currentQuest = nullptr;
    QuestSystemSaveData _questSaveData;
    bool _indexLoaded = false;
    bool _subscribedToUpload = false;
};

void to_json(engine::Json& j, const QuestSystem::QuestSystemSaveData& d);
// A CurrentQuestIndex that is not an integer from 0 to the int maximum does not convert.
void from_json(const engine::Json& j, QuestSystem::QuestSystemSaveData& d);

}  // namespace game
