/*
 * Sets up a world in which a quest sequence can run and be observed from outside. The QuestWorld
 * fixture creates the assets that quests refer to by path, and BootQuests() then loads the save
 * store, the registry and the quest system from JSON. Begins and claims are collected in one list
 * of events, while requests for the camera and pointer go to a second list in the recording
 * component. The free functions at the end build the JSON records that go into BootQuests(). To
 * change a save between runs, call RestartWorld(), set the file and boot again, in that order.
 */
#pragma once
// A progression world with quest content: wood and coins, an unlock registry with a few ids, and
// a stand-in for the attention camera and pointer that records what quests ask of them.

#include <string>
#include <vector>

#include "economy/resource.h"
#include "platform/core/component.h"
#include "progression/attention_target_data.h"
#include "progression/quest_system.h"
#include "progression/unlockable_database.h"
#include "progression_world.h"

namespace game::testing {

// Stands in for both services at once, so camera and pointer requests land in one list and their
// order can be checked.
class RecordingAttention : public engine::Component, public IAttentionCamera, public IAttentionPointer {
public:
    bool IsShowingTarget() const override { return showing; }
    // The callback is dropped and never run, so nothing that waits for the camera to finish will
    // continue. A missing target is recorded as "-".
    void EnqueueTarget(const AttentionCameraSettings& target, std::function<void()>) override {
        calls.push_back("camera " + std::string(target.TargetTransform ? target.TargetTransform->gameObject().Name() : "-"));
    }
    void PointAt(const AttentionPointerSettings& s) override {
        calls.push_back("point " + std::string(s.TargetTransform ? s.TargetTransform->gameObject().Name() : "-"));
    }
    void ClearPointer() override { calls.push_back("clear"); }

    bool showing = false;
    std::vector<std::string> calls;
};

class QuestWorld : public ProgressionWorld {
protected:
    // The base constructor has already created the engine, which the assets need.
    QuestWorld() { MakeAssets(); }

    // Assets belong to the current world, so this has to run again after each restart; it then
    // points wood and coins at the new ones.
    void MakeAssets() {
        wood = AddAsset<Resource>("test/wood");
        wood->_id = "wood";
        coins = AddAsset<Resource>("test/coins");
        coins->_id = "coins";
        auto* db = AddAsset<UnlockableDatabase>("test/unlockables");
        for (const char* id : {"house", "boat"}) db->_unlockables.push_back({id, false, {}});
    }
    void RestartWorld() {
        Restart();
        MakeAssets();
        events.clear();
    }

    // The save store, the registry, a target object "dock", a recording attention helper, then
    // a quest system with `quests` (a JSON array's members) and `extra` objects.
    void BootQuests(const std::string& quests, const std::string& system = R"("_questsActivationDelay": 1, "_delayAfterQuestCompleted": 0.5)",
                    const std::string& extra = "") {
        // The services are registered before the scene loads, so a quest finds them however early
        // it begins.
        attention = world->Create("Attention")->AddComponent<RecordingAttention>();
        AttentionServices::SetCamera(attention);
        AttentionServices::SetPointer(attention);
        // The text in `system` replaces both default delays together: a caller that names one of
        // them leaves the other at the component's own value.
        Boot(R"({"id": "unlocks", "components": [{"type": "UnlockableManager", "_unlockableDatabase": "test/unlockables"}]},
                {"id": "dock", "name": "Dock"},
                {"id": "quests", "components": [{"type": "QuestSystem", )" +
             system + R"(, "_quests": [)" + quests + "]}]}" + (extra.empty() ? "" : ", " + extra));
        ASSERT_NE(QuestSystem::Instance(), nullptr);
        // Subscribed after the load, so a begin raised during Boot() itself would not be recorded.
        QuestSystem::OnQuestBegin().Subscribe([this](QuestBase& q) { events.push_back("begin " + q.QuestId()); });
        QuestSystem::OnQuestClaim().Subscribe([this](QuestBase& q) { events.push_back("claim " + q.QuestId()); });
    }

    QuestSystem& System() { return *QuestSystem::Instance(); }
    // Null before the first begin, between a claim and the next begin, and after the last quest.
    QuestBase* Current() { return System().CurrentQuest(); }
    void StepSeconds(float s) { world->StepSeconds(s); }

    Resource* wood = nullptr;
    Resource* coins = nullptr;
    RecordingAttention* attention = nullptr;
    std::vector<std::string> events;
};

// Quest records for fixtures.
inline std::string CollectWood(const char* id, int target, const char* extra = "") {
    // `extra` is pasted before the closing brace, so it must start with a comma. The target
    // "#dock" relies on the object that BootQuests() creates.
    return std::string(R"({"$type": "Quest_CollectOrConsumeResource", "_questId": ")") + id +
           R"(", "_questText": "Collect wood", "_resource": "test/wood", "_maxCount": )" + std::to_string(target) +
           R"(, "_attentionTargetData": {"CameraSettings": {"TargetTransform": "#dock"}, "PointerSettings": {"TargetTransform": "#dock"}})" +
           extra + "}";
}
inline std::string PressSpace(const char* id, int target, const char* extra = "") {
    return std::string(R"({"$type": "QuestClickButton", "_questId": ")") + id + R"(", "keyCode": "Space", "_maxCount": )" +
           std::to_string(target) + extra + "}";
}
inline std::string Unlock(const char* id, const char* unlockId) {
    // Camera attention is turned off here, so this record asks for the pointer alone.
    return std::string(R"({"$type": "Quest_UnlockObject", "_questId": ")") + id + R"(", "_unlockableId": ")" + unlockId +
           R"(", "_attentionTargetData": {"HasCameraAttention": false, "PointerSettings": {"TargetTransform": "#dock"}}})";
}

}  // namespace game::testing
