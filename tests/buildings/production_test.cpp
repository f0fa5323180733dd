// Oil pumps and the two production buildings: the stock saved interval by interval, the refill,
// the coin building's pace, and the processing plant's car cycle on a fixed frame delta.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildings/passive_income.h"
#include "buildings/production_building.h"
#include "economy/economy_world.h"
#include "economy/money.h"
#include "economy/multi_resource_collector.h"
#include "economy/resource.h"
#include "persistence/save_manager.h"
#include "platform/ui/graphic.h"

namespace game::testing {
namespace {

class PumpTest : public EconomyWorld {
protected:
    // A pump of 10 intervals of 1 s over an empty multi-collector, and its counter canvas.
    void BootPump(bool canWorkOnStart, const std::string& saveFile = "") {
        if (!saveFile.empty()) {
            SetStoredVersion("1");
            disk->SetFile(kSavePath, saveFile);
        }
        Boot(R"("_dbVersionCode": "1")", "", std::string(R"(,
            {"id": "refill", "components": [{"type": "MultiResourceCollector", "_saveSystemId": "refill"}]},
            {"id": "label", "components": [{"type": "Text"}]},
            {"id": "pump", "components": [{"type": "PassiveIncome_Oil", "_collector": "#refill:MultiResourceCollector",
               "_currentTimeId": "pump_1", "_timerInterval": 1, "_maxDuration": 10, "_canWorkOnStart": )") +
                 (canWorkOnStart ? "true" : "false") + R"(},
               {"type": "PassiveIncome_Oil_Canvas", "_building": "#pump:PassiveIncome_Oil", "_counterText": "#label:Text"}]})");
        pump = world.Find("pump")->GetComponent<PassiveIncome_Oil>();
        refill = world.Find("refill");
        label = world.Find("label")->GetComponent<engine::Text>();
    }
    PassiveIncome_Oil* pump = nullptr;
    engine::GameObject* refill = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(PumpTest, StartsFullAndSavesEverySpentIntervalDownToZeroThenShowsItsCollector) {
    BootPump(true);
    std::vector<int> saved;
    pump->OnIntervalFinished.Subscribe([&] { saved.push_back(SaveManager::Download<int>("pump_1")); });
    Step();
    EXPECT_FALSE(refill->activeSelf());
    EXPECT_EQ(label->text(), "10");
    StepSeconds(10.5f);
    EXPECT_EQ(saved, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(label->text(), "0");
    EXPECT_FALSE(pump->CanWork());
    Step();
    EXPECT_TRUE(refill->activeSelf());
    StepSeconds(3.0f);
    EXPECT_EQ(saved.size(), 10u) << "a dry pump spends nothing";
}

TEST_F(PumpTest, AStoredEmptyStockWinsOverStartingFull) {
    BootPump(true, R"({"pump_1": 0})");
    EXPECT_EQ(pump->CurrentOilAmount(), 0);
    Step();
    EXPECT_TRUE(refill->activeSelf());
}

TEST_F(PumpTest, AnEmptyStartShowsTheCollectorSavesNothingAndARefillRuns) {
    BootPump(false);
    Step();
    EXPECT_TRUE(refill->activeSelf());
    StepSeconds(2.0f);
    engine::Json none;
    EXPECT_FALSE(SaveManager::TryDownload("pump_1", none)) << "nothing saved before a refill is spent";

    // The refill collector asks for nothing here, so it counts as complete.
    ASSERT_TRUE(refill->GetComponent<MultiResourceCollector>()->IsAllCollected());
    pump->ResetBuilding();
    EXPECT_EQ(pump->CurrentOilAmount(), 10);
    Step();
    EXPECT_FALSE(refill->activeSelf());
    EXPECT_EQ(SaveManager::Download<int>("pump_1"), 9) << "the timer ran on while dry: the first interval ends at once";
}

class CoinBuildingTest : public EconomyWorld {
protected:
    void BootBuilding(int pumps, int withOil) {
        std::string objects;
        std::string list;
        for (int i = 0; i < pumps; ++i) {
            const std::string id = "pump" + std::to_string(i);
            objects += R"(, {"id": ")" + id + R"(", "components": [{"type": "PassiveIncome_Oil", "_currentTimeId": ")" + id +
                       R"(", "_timerInterval": 1000, "_maxDuration": 5, "_canWorkOnStart": )" +
                       (i < withOil ? "true" : "false") + "}]}";
            list += (i ? ", " : "") + std::string("\"#") + id + ":PassiveIncome_Oil\"";
        }
        objects += R"(, {"id": "building", "components": [{"type": "MainBuilding", "_oilPumps": [)" + list +
                   R"(], "_coinDropInterval": 1, "_speedMultiplier": 0.5}]})";
        Boot(R"("_dbVersionCode": "1")", "", objects);
        building = world.Find("building")->GetComponent<MainBuilding>();
        building->OnIntervalFinished.Subscribe([this] { ++drops; });
    }
    MainBuilding* building = nullptr;
    int drops = 0;
};

TEST_F(CoinBuildingTest, WorksFasterPerActivePumpAndNotAtAllWhenNoPumpHasOil) {
    // Two active pumps at 0.5 each: twice the pace, a drop every half second.
    BootBuilding(2, 1);
    StepSeconds(5.2f);  // ten drops need 300 to 310 frames, the eleventh 330
    EXPECT_EQ(drops, 10);
    EXPECT_TRUE(building->CanWork());

    // Only one pump active (the other switched off): 1.5x.
    world.Find("pump1")->SetActive(false);
    drops = 0;
    StepSeconds(6.3f);  // nine drops need 360 to 369 frames, the tenth 400
    EXPECT_EQ(drops, 9);
}

TEST_F(CoinBuildingTest, DryPumpsStopTheDropsButNotTheWork) {
    BootBuilding(2, 0);
    StepSeconds(3.0f);
    EXPECT_EQ(drops, 0);
    EXPECT_FALSE(building->CanWork());
    EXPECT_GT(building->DropTimer(), 1.0f) << "work piles up while dry";
}

// The processing plant: three iron units make one car load paying five bills of 10.
class ProcessingTest : public EconomyWorld {
protected:
    static constexpr float kFrame = 1.0f / 64.0f;

    // `saveFile`: the save a previous run left (the plant's record under "works").
    void BootPlant(int ironAmount = 3, const std::string& saveFile = "") {
        iron = AddResource("iron", ironAmount);
        if (!saveFile.empty()) {
            SetStoredVersion("1");
            disk->SetFile(kSavePath, saveFile);
        }
        Boot(R"("_dbVersionCode": "1")", "", R"(,
          {"id": "piece", "active": false, "components": [{"type": "GoldObject"}]},
          {"id": "pieces", "components": [{"type": "IronObjectPool", "_pooledObject": "#piece:GoldObject"}]},
          {"id": "bill", "active": false, "components": [{"type": "MoneyObject"}]},
          {"id": "bills", "components": [{"type": "MoneyObjectPool", "_pooledObject": "#bill:MoneyObject"}]},
          {"id": "pile", "position": [0, 0, -5], "components": [{"type": "MoneyStack"}]},
          {"id": "player", "position": [0, 0, 3]},
          {"id": "drop", "position": [1, 0, 0]},
          {"id": "machineIn", "position": [2, 1, 0]},
          {"id": "machineConv", "position": [2, 2, 0]},
          {"id": "car", "position": [10, 0, 0], "children": [{"id": "carDrop", "position": [0, 1, 0]}]},
          {"id": "plant", "components": [{"type": "NewMainBuilding_Gold", "_car": "#car", "_moneyStack": "#pile:MoneyStack",
             "_source": "assets/resources/iron", "_amountToGo": 3, "_moneyObjectAmount": 5, "_moneyValue": 10,
             "_modelChangeDelay": 0.25, "_moneyDropInterval": 0.2, "_receiveInterval": 0.25, "_jumpPower": 1,
             "_dropInterval": 0.125, "_delay": 0.5, "_convertDelay": 0.25,
             "_machinePoints": [{"ReceivePoint": "#machineIn", "ConverterPoint": "#machineConv"}],
             "_dropPoints": ["#drop"], "_carDropPoint": "#carDrop", "_moveDuration": 0.25, "_jumpDuration": 0.25,
             "_carGoDelay": 0.5, "_carReturnDelay": 2, "_carSpeed": 1, "_carDestination": [10, 0, 20],
             "_saveKey": "works"}]}
        )");
        plant = world.Find("plant")->GetComponent<NewMainBuilding_Gold>();
        pile = world.Find("pile")->GetComponent<MoneyStack>();
        car = &world.Find("car")->transform();
    }
    void Frame(int n = 1) { world.Step(n, kFrame); }
    float Now() { return engine::Time::time(); }
    int PileValue() {
        int total = 0;
        for (const auto& ref : pile->GetObjectList())
            if (MoneyObject* m = ref.Get()) total += m->Value();
        return total;
    }

    int LiveUnits() { return static_cast<int>(world.engine().FindObjectsOfType<GoldObject>().size()); }
    // What the wallet gave up, counted from what the plant and the pile hold: iron in the
    // machines and the car's load, three per load paid (five bills each, on the pile or owed).
    int Accounted() {
        const NewMainBuildingSaveData d = plant->PaidFor();
        const int bills = pile->ObjectCount() + d.unpaidBills;
        EXPECT_EQ(bills % 5, 0) << "bills come in rows of five";
        return iron->Amount() + d.inMachines + d.carLoad + 3 * (bills / 5);
    }

    Resource* iron = nullptr;
    NewMainBuilding_Gold* plant = nullptr;
    MoneyStack* pile = nullptr;
    engine::Transform* car = nullptr;
};

TEST_F(ProcessingTest, ACarLoadPaysItsRowAndTheCarGoesAndComesBackOnTime) {
    BootPlant();
    Frame();
    plant->PlayerEntered(world.Find("player"));
    const float entered = Now();
    // Wait for the load to complete, recording when each unit left the wallet.
    std::vector<float> receipts;
    int last = iron->Amount();
    while (plant->CanWork() && Now() - entered < 5.0f) {
        Frame();
        if (iron->Amount() != last) {
            receipts.push_back(Now() - entered);
            last = iron->Amount();
        }
    }
    ASSERT_FALSE(plant->CanWork()) << "the third unit's arrival sends the car";
    const float loaded = Now();
    EXPECT_EQ(iron->Amount(), 0);
    ASSERT_EQ(receipts.size(), 3u);
    // The first receipt after the entry delay, then one per interval; each leaves the wallet once
    // the model-change wait is over.
    EXPECT_NEAR(receipts[0], 0.5f + 0.25f, 2 * kFrame);
    EXPECT_NEAR(receipts[1] - receipts[0], 0.25f, 2 * kFrame);
    EXPECT_NEAR(receipts[2] - receipts[1], 0.25f, 2 * kFrame);
    EXPECT_EQ(plant->CarCounter(), 3);

    // Bills at 0, 0.2, 0.4, 0.6 and 0.8 s after the load; the car leaves 0.5 + 1.0 s after it.
    struct Check {
        float at;
        int bills;
    };
    for (const Check& c : {Check{0.1f, 1}, Check{0.3f, 2}, Check{0.5f, 3}, Check{0.7f, 4}, Check{0.9f, 5}, Check{1.4f, 5}}) {
        while (Now() - loaded < c.at) Frame();
        EXPECT_EQ(pile->ObjectCount(), c.bills) << "at " << c.at;
    }
    EXPECT_EQ(car->localPosition(), glm::vec3(10, 0, 0));
    while (Now() - loaded < 1.5f + 3 * kFrame) Frame();
    EXPECT_GT(car->localPosition().z, 0.0f) << "on its way";
    while (Now() - loaded < 2.6f) Frame();
    EXPECT_NEAR(car->localPosition().z, 20.0f, 1e-3f);
    // Away until 2 s after leaving, then a 1 s trip back; work resumes on arrival.
    while (Now() - loaded < 4.45f) Frame();
    EXPECT_FALSE(plant->CanWork());
    while (Now() - loaded < 4.6f) Frame();
    EXPECT_TRUE(plant->CanWork());
    EXPECT_EQ(car->localPosition(), glm::vec3(10, 0, 0));
    EXPECT_EQ(plant->CarCounter(), 0);
    Frame(30);
    EXPECT_EQ(PileValue(), 50);
    EXPECT_EQ(iron->Amount(), 0) << "never more units than the wallet held";
    EXPECT_EQ(plant->DroppedCount(), 0);
}

TEST_F(ProcessingTest, NothingIsTakenFromAnEmptyWalletAndLeavingRestartsTheEntryDelay) {
    BootPlant();
    iron->SetAmount(0);
    Frame();
    plant->PlayerEntered(world.Find("player"));
    world.StepSeconds(2.0f, kFrame);
    EXPECT_EQ(plant->DroppedCount(), 0);

    iron->SetAmount(2);
    world.StepSeconds(0.3f, kFrame);  // not yet: 0.5 s entry delay, counted only while iron is held
    EXPECT_EQ(plant->DroppedCount(), 0);
    plant->PlayerExited();
    plant->PlayerEntered(world.Find("player"));
    world.StepSeconds(0.4f, kFrame);
    EXPECT_EQ(plant->DroppedCount(), 0) << "the delay starts over";
    world.StepSeconds(0.15f, kFrame);
    EXPECT_EQ(plant->DroppedCount(), 1);
}

// The player feeds four units a second, the car takes three every few seconds: the plant stops
// at its bound with the rest left in the wallet, and at every frame the wallet, the plant and the
// pile account for every unit (what a save of that frame keeps).
TEST_F(ProcessingTest, ItTakesNoMoreThanItsBoundAndEveryFrameAccountsForEveryUnit) {
    BootPlant(40);
    Frame();
    plant->PlayerEntered(world.Find("player"));
    const int bound = NewMainBuilding_Gold::kLoadsHeld * 3;
    ASSERT_EQ(plant->Capacity(), bound);
    int mostHeld = 0, mostLive = 0;
    bool stoppedWithIronLeft = false;
    for (int i = 0; i < 64 * 90 && (iron->Amount() > 0 || plant->HeldCount() > 1); ++i) {
        Frame();
        mostHeld = std::max(mostHeld, plant->HeldCount());
        mostLive = std::max(mostLive, LiveUnits());
        stoppedWithIronLeft |= plant->IsFull() && iron->Amount() > 0;
        ASSERT_EQ(Accounted(), 40) << "frame " << i;
    }
    EXPECT_TRUE(stoppedWithIronLeft) << "the car is slower than the player";
    EXPECT_EQ(mostHeld, bound);
    EXPECT_LE(mostLive, bound) << "live units stay bounded";
    Frame(64 * 6);
    EXPECT_EQ(iron->Amount(), 0);
    EXPECT_EQ(PileValue(), 13 * 50) << "thirteen loads";
    EXPECT_EQ(plant->CarCounter(), 1) << "the fortieth unit waits in the car for the next load";
    EXPECT_EQ(plant->DroppedCount(), 0);

    // The record a save stores is what the plant holds.
    SaveManager::ForceSave();
    EXPECT_EQ(FileDocument()["works"], (engine::Json{{"inMachines", 0}, {"carLoad", 1}, {"unpaidBills", 0}}));
}

// A save taken while the car was away with a load half paid and more units waiting: the restart
// pays the owed bills, converts the waiting units and keeps the car's part load.
TEST_F(ProcessingTest, ARestartPaysWhatWasOwedAndConvertsWhatWaited) {
    BootPlant(0, R"({"works": {"inMachines": 5, "carLoad": 2, "unpaidBills": 3}})");
    Frame();
    EXPECT_EQ(plant->PaidFor().inMachines, 5);
    EXPECT_EQ(LiveUnits(), 5) << "the units are back in the machine";
    EXPECT_EQ(pile->ObjectCount(), 1) << "the first owed bill goes out at once";
    world.StepSeconds(15.0f, kFrame);
    // 2 + 5 units: two loads of three, one unit left in the car.
    EXPECT_EQ(PileValue(), 3 * 10 + 2 * 50);
    EXPECT_EQ(plant->CarCounter(), 1);
    EXPECT_EQ(plant->DroppedCount(), 0);
    EXPECT_EQ(LiveUnits(), 0);
    EXPECT_EQ(iron->Amount(), 0) << "nothing came from the wallet";
}

// What a record from an older version, a damaged one or a tampered one gives back: never more
// than the plant holds, never less than nothing, and a line for what was changed.
struct RecordCase {
    const char* save;
    NewMainBuildingSaveData kept;
    bool logged;
};

class ProcessingRecordTest : public ProcessingTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(ProcessingRecordTest, LoadsWithinTheBound) {
    const RecordCase& c = GetParam();
    BootPlant(0, c.save);
    Frame();
    const NewMainBuildingSaveData d = plant->PaidFor();
    EXPECT_EQ(d.inMachines, c.kept.inMachines);
    EXPECT_EQ(d.carLoad, c.kept.carLoad);
    EXPECT_EQ(d.unpaidBills + pile->ObjectCount(), c.kept.unpaidBills);
    EXPECT_LE(LiveUnits(), plant->Capacity());
    const int lines = world.log().Count(engine::LogLevel::Warning) + world.log().Count(engine::LogLevel::Error);
    EXPECT_EQ(lines > 0, c.logged);
}

INSTANTIATE_TEST_SUITE_P(
    Records, ProcessingRecordTest,
    ::testing::Values(
        RecordCase{R"({})", {0, 0, 0}, false},  // saved before the plant kept a record
        RecordCase{R"({"works": {"inMachines": 4, "carLoad": 1, "unpaidBills": 0}})", {4, 1, 0}, false},
        RecordCase{R"({"works": {"inMachines": 1000000, "carLoad": 7, "unpaidBills": 99}})", {10, 2, 5}, true},
        RecordCase{R"({"works": {"inMachines": -4, "carLoad": -1, "unpaidBills": -2}})", {0, 0, 0}, true},
        RecordCase{R"({"works": {"inMachines": "many", "carLoad": 1}})", {0, 1, 0}, true},
        RecordCase{R"({"works": [1, 2, 3]})", {0, 0, 0}, true}));

}  // namespace
}  // namespace game::testing
