// The shipped quarry, headless: once the gate is open the works turn iron into bills on their
// pile (their courier walking after the car, their workers clocking in, their ore carts
// tipping), walking over the pile puts them in the money wallet, and a pile left lying survives
// a restart; the upgrade pad opens the upgrade menu, whose buy button raises the stat, pays, is
// heard by analytics and survives a restart.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hud/upgrade_menu.h"
#include "integration/shipped_game.h"
#include "app/session.h"
#include "buildings/production_building.h"
#include "buildings/works_workers.h"
#include "economy/money.h"
#include "economy/resource.h"
#include "foundation/stat_asset.h"
#include "guidance/tutorial_manager.h"
#include "guidance/tutorial_pointers.h"
#include "platform/base/log.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/services/analytics.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "progression/quest_system.h"
#include "progression/unlockable_manager.h"

namespace {

// Runs the shipped content in a session stepped by hand at 60 frames a second, with the player
// placed at world positions so that its zones do the rest. Each test plays a first run, pauses it
// so the save is written, and calls Start again on the same data folder, which stands for a
// restart. Objects are looked up by name in the current session, so pointers from one run are not
// carried into the next. Most runs also capture the log from before Start and expect no error in
// it.
class QuarryContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, hence a mutable string; the folder
        // name is only taken over once the call has succeeded.
        std::string pattern = (std::filesystem::temp_directory_path() / "th-quarry-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dataDir = pattern;
    }
    void TearDown() override {
        // The session is destroyed before its data folder is deleted, and the error code keeps a
        // failed deletion from throwing out of the teardown.
        session.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }
    // Serves as first start and as restart: the old session is gone before the new one is built,
    // and dataDir stays the same, so the new one finds whatever the old one saved. The recording
    // backend is installed before Boot so that events sent while booting are recorded too. The
    // service owns it; analytics is only a borrowed pointer, set anew by each Start.
    void Start() {
        session.reset();
        app::SessionConfig c;
        c.contentDir = std::filesystem::path(TH_SOURCE_DIR) / "content";
        c.dataDir = dataDir;
        session = std::make_unique<app::Session>(c);
        analytics = &engine::GameAnalyticsService::SetBackend(std::make_unique<engine::RecordingAnalyticsBackend>());
        ASSERT_TRUE(session->Boot());
        Frames(3);
    }
    // The quarry opened the way the player opens it; the registry is the only shortcut.
    void OpenQuarry() {
        auto* unlocks = game::UnlockableManager::Instance();
        ASSERT_NE(unlocks, nullptr);
        unlocks->UnlockObject("bridge_01");
        unlocks->UnlockObject("quarry_gate");
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) session->Step(1.0f / 60.0f);
    }
    // Turns seconds into a frame budget, so 3.0f allows 180 steps. The condition is tested before
    // each step, and one that already holds steps nothing. It is evaluated once more for the
    // result, so it must be free of side effects.
    template <class Pred>
    bool FramesUntil(float seconds, Pred&& done) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !done(); ++i) Frames(1);
        return done();
    }
    engine::GameObject* Find(const std::string& name) const { return shipped::FindByName(session->engine(), name); }
    // Puts the player down at a world position; its zones report the move at the next step.
    void PlayerTo(const glm::vec3& p) { Find("Player")->transform().SetPosition(p); }
    // Loads through the current session's assets, so after a restart it has to be called again
    // instead of reusing an earlier pointer.
    game::Resource* Res(const std::string& id) {
        return session->content().assets().Load<game::Resource>("assets/resources/" + id);
    }
    // Gives nullptr unless there is exactly one pile below the works, so a second pile in the
    // scene fails the tests instead of one being picked at random.
    game::MoneyStack* Pile() {
        engine::GameObject* works = Find("IronWorks");
        if (!works) return nullptr;
        std::vector<game::MoneyStack*> piles;
        works->GetComponentsInChildren(piles, true);
        return piles.size() == 1 ? piles.front() : nullptr;
    }
    // The collider's center is local to the works, so it is transformed into world space before
    // the player is put there. The works and their box collider must exist; neither is checked.
    glm::vec3 WorksZone() {
        engine::GameObject* works = Find("IronWorks");
        return works->transform().TransformPoint(works->GetComponent<engine::BoxCollider>()->center());
    }

    std::filesystem::path dataDir;
    std::unique_ptr<app::Session> session;
    engine::RecordingAnalyticsBackend* analytics = nullptr;
};

TEST_F(QuarryContentTest, TheWorksPayIronAsBillsThatThePilePutsInTheWalletOrKeepsOverARestart) {
    {
        // Declared before Start, so errors logged while booting count as well.
        engine::LogCapture log;
        Start();
        ASSERT_FALSE(Find("IronWorks")->activeInHierarchy()) << "the works wait for the quarry gate";
        OpenQuarry();
        ASSERT_TRUE(Find("IronWorks")->activeInHierarchy());
        game::MoneyStack* pile = Pile();
        ASSERT_NE(pile, nullptr);
        game::Resource* iron = Res("iron");
        game::Resource* money = Res("money");
        ASSERT_EQ(money->Amount(), 0);

        engine::Transform& courier = Find("Courier")->transform();
        // A copy of the position, taken before any iron is delivered; the distance checked later
        // is measured from here while the courier's transform moves on.
        const glm::vec3 courierAtStart = courier.position();
        // Three units are enough for a single car load, which pays one row of five bills.
        iron->SetAmount(3);
        PlayerTo(WorksZone());
        ASSERT_TRUE(FramesUntil(10.0f, [&] { return pile->ObjectCount() == 5; })) << "one car load pays a row of bills";
        EXPECT_TRUE(FramesUntil(4.0f, [&] { return glm::distance(courier.position(), courierAtStart) > 2.0f; }))
            << "the courier walks after the car on the yard's navigation mesh";
        auto* shift = Find("Shift")->GetComponent<game::WorksWorkerQueue>();
        ASSERT_NE(shift, nullptr);
        EXPECT_TRUE(FramesUntil(40.0f, [&] { return shift->ServedCount() >= 4; }))
            << "the workers clock in in turn and line up again; served " << shift->ServedCount();
        auto* carts = Find("OreCarts")->GetComponent<game::OreCartQueue>();
        ASSERT_NE(carts, nullptr);
        EXPECT_TRUE(FramesUntil(40.0f, [&] { return carts->ServedCount() >= 3; }))
            << "the ore carts tip in turn and come back up; served " << carts->ServedCount();
        // The player has stood in the works' zone through all the waits above, so the iron has
        // been used up while the bills have stayed out of the wallet.
        EXPECT_EQ(iron->Amount(), 0);
        EXPECT_EQ(money->Amount(), 0) << "bills are money only once picked up";
        Frames(60);

        // Walked away from the works, the game stops with the bills on the pile.
        PlayerTo(WorksZone() + glm::vec3(0, 0, 6));
        Frames(30);
        // Pausing writes the save that the second run reads; the half second before it lets the
        // works notice that the player has left.
        session->Pause();
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    }
    engine::LogCapture log;
    Start();
    game::MoneyStack* pile = Pile();
    ASSERT_NE(pile, nullptr);
    EXPECT_TRUE(Find("IronWorks")->activeInHierarchy());
    ASSERT_EQ(pile->ObjectCount(), 5) << "the pile is rebuilt from the save";
    auto* works = Find("IronWorks")->GetComponent<game::NewMainBuilding_Gold>();
    ASSERT_NE(works, nullptr);

    // The second run never feeds the works, so the money can only come from the five restored
    // bills.
    PlayerTo(pile->transform().position());
    ASSERT_TRUE(FramesUntil(3.0f, [&] { return Res("money")->Amount() > 0; })) << "the pick-up zone hands the pile over";
    // One load's worth of bills times the value of a bill: the restored pile pays the same as one
    // that was never saved.
    EXPECT_EQ(Res("money")->Amount(), works->_moneyObjectAmount * works->_moneyValue);
    EXPECT_EQ(pile->ObjectCount(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// Fed faster than its car converts, the works stop at their bound with the rest in the wallet;
// a restart with units waiting and bills owed loses none of the iron it took.
TEST_F(QuarryContentTest, TheWorksTakeNoMoreThanTheyHoldAndKeepWhatTheyTookOverARestart) {
    constexpr int kFed = 24;
    // A lookup instead of a stored pointer, because the second Start replaces the works along with
    // the session.
    auto works = [&] { return Find("IronWorks")->GetComponent<game::NewMainBuilding_Gold>(); };
    {
        engine::LogCapture log;
        Start();
        OpenQuarry();
        Res("iron")->SetAmount(kFed);
        PlayerTo(WorksZone());
        // The wallet is checked right after the works report being full: some of the 24 units must
        // still be there, or the bound was never put to the test.
        ASSERT_TRUE(FramesUntil(20.0f, [&] { return works()->IsFull(); }));
        EXPECT_GT(Res("iron")->Amount(), 0) << "what the works cannot hold stays in the wallet";
        Frames(20);
        // Makes sure the save is taken at the awkward moment, with iron that has left the wallet
        // but has not yet been turned into bills.
        ASSERT_GT(works()->PaidFor().inMachines, 0) << "units wait for the car";
        session->Pause();
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    }
    engine::LogCapture log;
    Start();
    game::MoneyStack* pile = Pile();
    ASSERT_NE(pile, nullptr);
    // The works take iron from a player in their zone, so the units left in the wallet are
    // delivered after the restart.
    PlayerTo(WorksZone());
    // The sums below only add up once nothing is in transit: the wallet is empty, no dropped units
    // are left, no bills are owed and the works are able to work again.
    ASSERT_TRUE(FramesUntil(120.0f, [&] {
        return Res("iron")->Amount() == 0 && works()->DroppedCount() == 0 && works()->PaidFor().unpaidBills == 0 &&
               works()->CanWork();
    }));
    const int loads = pile->ObjectCount() / works()->_moneyObjectAmount;
    // Guards the integer division above, which would hide a load that was paid only in part.
    EXPECT_EQ(pile->ObjectCount() % works()->_moneyObjectAmount, 0);
    // Bills are converted back into iron. With 3 units and 5 bills a load, for example, 40 bills
    // are 8 loads, and 8 * 3 plus 0 in the car gives the 24 fed in. A unit lost or paid twice over
    // the restart would break the sum.
    EXPECT_EQ(loads * works()->_amountToGo + works()->CarCounter(), kFed) << "every unit taken was paid for or is in the car";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(QuarryContentTest, TheUpgradePadOpensTheMenuWhoseBuyButtonRaisesTheStatForGood) {
    const std::string stat = "assets/stats/pickaxe_damage";
    // Kept outside the block so that the value seen after the purchase can be compared with the
    // one loaded by the second run.
    float bought = 0.0f;
    {
        engine::LogCapture log;
        Start();
        OpenQuarry();
        EXPECT_FALSE(Find("UpgradeStandBuilt")->activeInHierarchy()) << "the pad waits for its stand";
        game::UnlockableManager::Instance()->UnlockObject("upgrade_stand");
        Frames(2);
        ASSERT_TRUE(Find("UpgradePad")->activeInHierarchy());
        engine::GameObject* menu = Find("UpgradeMenu");
        ASSERT_NE(menu, nullptr);
        ASSERT_FALSE(menu->activeSelf());

        PlayerTo(Find("UpgradePad")->transform().position());
        ASSERT_TRUE(FramesUntil(3.0f, [&] { return menu->activeSelf(); })) << "the pad fills and opens the menu";
        Frames(2);
        std::vector<game::UI_StatUpgradeItem*> rows;
        menu->GetComponentsInChildren(rows, false);
        ASSERT_EQ(rows.size(), 4u) << "axe, pickaxe, swing speed, environment";
        game::UI_StatUpgradeItem* row = nullptr;
        // The row is found by its label text, so the order of rows in the menu does not matter.
        // The label reference is tested before its text is read.
        for (auto* r : rows)
            if (r->_upgradeLabelText.Get() && r->_upgradeLabelText->text() == "Pickaxe") row = r;
        ASSERT_NE(row, nullptr);
        engine::Button* buy = row->_upgradeButton.Get();
        ASSERT_NE(buy, nullptr);
        EXPECT_FALSE(buy->IsInteractable()) << "an empty wallet buys nothing";
        EXPECT_FALSE(engine::ui::Click(buy));

        // The price is read from the label the player sees, so the test follows the content's
        // prices; stoi throws if the text does not start with a number.
        const int price = std::stoi(row->_resourceCostText->text());
        game::Resource* money = Res("money");
        // Seven more than the price: at a price of 20 the wallet holds 27, and exactly 7 left over
        // shows that the displayed price was charged, once.
        money->SetAmount(price + 7);
        // No frame is stepped between setting the amount and this check, so the button has to
        // react to the wallet's change at once.
        EXPECT_TRUE(buy->IsInteractable());
        ASSERT_TRUE(engine::ui::Click(buy));
        EXPECT_EQ(money->Amount(), 7);
        bought = session->content().assets().Load<game::FloatStatAsset>(stat)->Value();
        EXPECT_GT(bought, 10.0f);
        EXPECT_FALSE(buy->IsInteractable()) << "the next step costs more than is left";
        bool heard = false;
        // The stat's name is searched for in the event's fields dumped as text, so the check does
        // not depend on which field carries it.
        for (const auto& e : analytics->events)
            if (e.event == "progression" && e.fields.dump().find("pickaxe_damage") != std::string::npos) heard = true;
        EXPECT_TRUE(heard) << "analytics hears the purchase";

        // Stepping off the pad closes the menu.
        PlayerTo(Find("UpgradePad")->transform().position() + glm::vec3(4, 0, 0));
        ASSERT_TRUE(FramesUntil(1.0f, [&] { return !menu->activeSelf(); }));
        Frames(30);
        session->Pause();
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    }
    engine::LogCapture log;
    Start();
    // Compared exactly, so the stat must come through saving and loading without any rounding.
    EXPECT_EQ(session->content().assets().Load<game::FloatStatAsset>(stat)->Value(), bought);
    EXPECT_EQ(Res("money")->Amount(), 7);
    EXPECT_TRUE(Find("UpgradeStandBuilt")->activeInHierarchy());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// A player who has done the first tutorial steps and reached the upgrade quest: the tutorial's
// last step waits for the upgrade menu, then points at the pickaxe's buy button; buying there
// finishes the step and the quest, and a tap anywhere else finishes neither.
TEST_F(QuarryContentTest, TheUpgradeStepAndQuestWaitForAPurchaseInTheMenu) {
    {
        // This first run only produces a complete save file, which is then edited to place the
        // player late in the tutorial and the quest line.
        Start();
        OpenQuarry();
        game::UnlockableManager::Instance()->UnlockObject("upgrade_stand");
        Frames(2);
        session->Pause();
        // The session is closed before the file is touched, so it cannot write over the edited
        // save.
        session.reset();
        std::ifstream in(dataDir / "SaveData");
        auto saved = nlohmann::ordered_json::parse(in);
        saved["tutorialData"] = {{"currentIndex", 3}};
        // The index counts from zero, so 6 selects the seventh quest, the one with the id q7
        // awaited below.
        saved["questSystemSaveData"] = {{"CurrentQuestIndex", 6}};
        // The stored state of the current quest belongs to the quest before the edit, so it is
        // dropped; erasing a key that is absent does nothing.
        saved.erase("currentQuestSaveData");
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before Start reads it.
        std::ofstream(dataDir / "SaveData") << saved.dump(2);
    }
    engine::LogCapture log;
    Start();
    game::TutorialManager* tutorial = game::TutorialManager::Instance();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_EQ(tutorial->CurrentIndex(), 3);
    // The quest may appear only some frames after booting, so each pointer on the way to its id is
    // tested on every try.
    ASSERT_TRUE(FramesUntil(3.0f, [] {
        auto* q = game::QuestSystem::Instance();
        return q && q->CurrentQuest() && q->CurrentQuest()->QuestId() == "q7";
    }));
    game::QuestBase* quest = game::QuestSystem::Instance()->CurrentQuest();
    engine::Transform* arrowGraphic = Find("TutorialUiArrow")->transform().Find("Arrow");
    ASSERT_NE(arrowGraphic, nullptr);
    engine::GameObject* arrow = &arrowGraphic->gameObject();
    EXPECT_FALSE(arrow->activeInHierarchy()) << "no arrow while the menu is closed";

    engine::Input::InjectMousePosition({200, 200});
    // Press and release each get a frame of their own, so the game sees a complete tap.
    engine::Input::InjectMouseButton(0, true);
    Frames(1);
    engine::Input::InjectMouseButton(0, false);
    Frames(1);
    EXPECT_FALSE(quest->IsCompleted()) << "a tap is not a purchase";

    engine::GameObject* menu = Find("UpgradeMenu");
    PlayerTo(Find("UpgradePad")->transform().position());
    ASSERT_TRUE(FramesUntil(3.0f, [&] { return menu->activeSelf(); }));
    Frames(2);
    std::vector<game::UI_StatUpgradeItem*> rows;
    menu->GetComponentsInChildren(rows, false);
    game::UI_StatUpgradeItem* pickaxe = nullptr;
    for (auto* r : rows)
        if (r->_upgradeLabelText.Get() && r->_upgradeLabelText->text() == "Pickaxe") pickaxe = r;
    ASSERT_NE(pickaxe, nullptr);
    engine::Button* buy = pickaxe->_upgradeButton.Get();
    engine::GameObject& highlight = pickaxe->transform().Find("BuyButton/Highlight")->gameObject();
    EXPECT_TRUE(highlight.activeInHierarchy()) << "the row's button is marked";
    EXPECT_TRUE(arrow->activeInHierarchy());
    auto* pointer = Find("TutorialUiArrow")->GetComponent<game::TutorialPointerUIElement>();
    ASSERT_NE(pointer->Target(), nullptr);
    // Compares addresses: the arrow must aim at this very button's transform, not at another
    // row's.
    EXPECT_EQ(pointer->Target()->_target.Get(), &buy->transform()) << "the tutorial's arrow points at the buy button";

    // Exactly the price, so the purchase is just affordable.
    Res("money")->SetAmount(std::stoi(pickaxe->_resourceCostText->text()));
    ASSERT_TRUE(engine::ui::Click(buy));
    // Tutorial, highlight, arrow and quest are all checked without stepping a frame, so they must
    // be updated within the click itself.
    EXPECT_EQ(tutorial->CurrentIndex(), 4) << "the last tutorial step is done";
    EXPECT_FALSE(highlight.activeInHierarchy());
    EXPECT_FALSE(arrow->activeInHierarchy());
    EXPECT_TRUE(quest->IsCompleted()) << "the upgrade quest is done";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
