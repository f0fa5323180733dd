// The real island under the autoplay bot, headless: the bot's view reads the island as a player
// does, a new game reaches its first unlock in time, a run paused midway resumes where it
// stopped, and two runs with one seed play the same game.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/session.h"
#include "autoplay/sight.h"
#include "autoplay_view/view.h"
#include "economy/resource.h"
#include "guidance/tutorial_manager.h"
#include "persistence/save_manager.h"
#include "progression/quest_system.h"
#include "progression/unlockable_manager.h"

namespace {

namespace fs = std::filesystem;

// The fixture boots a session on the shipped content with a data directory of its own, lets the
// bot play it in fixed frames, and ends play with a pause so the save is on disk. Tests then look
// at the bot's event list, at a snapshot of the live game state, or at the raw bytes of the save
// file. Whatever passes from one session to another goes through the data directory: sharing it
// continues a game, a fresh one starts a new game.
constexpr float kDt = 1.0f / 60.0f;

struct Snapshot {
    std::map<std::string, int> wallet;
    std::map<std::string, bool> unlocked;
    int questIndex = -1;
    int tutorialIndex = -1;
    bool operator==(const Snapshot&) const = default;
};

class AutoplayTest : public ::testing::Test {
protected:
    // mkdtemp overwrites the XXXXXX in place, so it needs a writable string, and the pattern holds
    // the real path only after the call. The path is remembered for TearDown to delete.
    fs::path NewDataDir() {
        std::string pattern = (fs::temp_directory_path() / "th-autoplay-XXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        dirs.push_back(pattern);
        return pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        for (auto& d : dirs) fs::remove_all(d, ignored);
    }
    // The seed is the same for every session built here, so runs differ only in the data directory
    // they are given.
    static app::SessionConfig Config(const fs::path& dataDir) {
        app::SessionConfig c;
        c.contentDir = fs::path(TH_SOURCE_DIR) / "content";
        c.dataDir = dataDir;
        c.seed = 7;
        return c;
    }
    static Snapshot Take(app::Session& s) {
        Snapshot snap;
        // The asset table mixes types, and the cast picks out the resources. An absent resource
        // has no entry rather than a zero, so comparing two wallets also compares which resources
        // are present.
        for (auto& [path, asset] : s.content().assets().assets())
            if (auto* r = dynamic_cast<const game::Resource*>(asset.get())) snap.wallet[r->Id()] = r->Amount();
        if (auto* u = game::UnlockableManager::Instance())
            for (const char* id : {"bridge_01", "quarry_gate"}) snap.unlocked[id] = u->IsObjectUnlocked(id);
        snap.questIndex = game::QuestSystem::QuestIndex();
        if (auto* t = game::TutorialManager::Instance()) snap.tutorialIndex = t->CurrentIndex();
        return snap;
    }
    // A file that can't be opened reads as an empty string, which is why the caller checks for
    // emptiness before comparing two saves.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Plays for the given game seconds (or until stop() holds), then pauses (the save).
    template <class Stop>
    static void Play(app::Session& s, app::Autoplay& bot, float seconds, Stop stop) {
        // The limit is about 60 frames per second of play, so 22 s is roughly 1320 frames. The bot
        // acts before the step, so its input counts in that same frame, and stop() is asked before
        // each frame.
        for (int f = 0; f < static_cast<int>(seconds / kDt) && !stop(); ++f) {
            bot.Tick();
            s.Step(kDt);
        }
        s.Pause();
    }

    std::vector<fs::path> dirs;
};

TEST_F(AutoplayTest, NewGameFollowsTheTutorialIntoTheQuestsAndReachesTheFirstUnlockWithinNinetySeconds) {
    app::Session s(Config(NewDataDir()));
    ASSERT_TRUE(s.ok());
    ASSERT_TRUE(s.Boot());
    app::Autoplay bot(s.engine(), nullptr);
    Play(s, bot, 90.0f, [&] { return bot.unlocks() > 0; });
    ASSERT_GT(bot.unlocks(), 0) << "no unlock in 90 s of play";
    EXPECT_LE(bot.firstUnlockTime(), 90.0f);

    // The three tutorial steps run in order, and only then does the quest line begin: q1 from the
    // last step's own completion, in the frame the manager reports it.
    std::vector<std::string> guided;
    // Cuts the bracketed prefix off each line, so "[...] tutorial step 0 begun" becomes "tutorial
    // step 0 begun". The rfind calls at position 0 are prefix tests.
    for (const std::string& line : bot.events()) {
        const std::string text = line.substr(line.find("] ") + 2);
        if (text.rfind("tutorial step", 0) == 0 || text.rfind("quest begun", 0) == 0) guided.push_back(text);
    }
    const std::vector<std::string> expected = {
        "tutorial step 0 begun", "tutorial step 0 completed", "tutorial step 1 begun", "tutorial step 1 completed",
        "tutorial step 2 begun", "quest begun \"q1\" index 0", "tutorial step 2 completed"};
    // The comparison below takes the first seven entries by iterator, so there must be at least
    // that many. Later quest events may follow freely.
    ASSERT_GE(guided.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(guided.begin(), guided.begin() + static_cast<long>(expected.size())), expected);
}

// The wallet as the HUD's counters show it (a hidden counter reads 0, a short form the least it
// can stand for), the gates with what their signs ask, and the beach's trees.
TEST_F(AutoplayTest, TheViewReadsTheWalletFromTheHudAndThePadsFromTheirSigns) {
    app::Session s(Config(NewDataDir()));
    ASSERT_TRUE(s.Boot());
    for (int f = 0; f < 10; ++f) s.Step(kDt);
    auto wallet = [&](const std::string& id) -> game::Resource* {
        for (auto& [path, asset] : s.content().assets().assets())
            if (auto* r = dynamic_cast<game::Resource*>(asset.get()); r && r->Id() == id) return r;
        return nullptr;
    };
    game::Resource* money = wallet("money");
    game::Resource* wood = wallet("wood");
    game::Resource* iron = wallet("iron");
    ASSERT_TRUE(money && wood && iron);
    money->SetAmount(15004);
    wood->SetAmount(7);
    iron->SetAmount(0);
    s.Step(kDt);

    std::vector<autoplay::Happening> heard;
    autoplay::View view(s.engine(), [&](const autoplay::Happening& h) { heard.push_back(h); });
    autoplay::Sight sight;
    view.Look(sight);
    EXPECT_EQ(sight.Has(autoplay::Kind::Money), 14995) << "\"15K\" with two fraction digits";
    EXPECT_EQ(sight.Has(autoplay::Kind::Wood), 7);
    EXPECT_EQ(sight.Has(autoplay::Kind::Iron), 0);
    ASSERT_TRUE(sight.hasPlayer);

    // The beach's gate, asking what its sign says, and trees to chop for it.
    const autoplay::Sight::Pad* gate = nullptr;
    for (const auto& p : sight.pads)
        if (p.kind == autoplay::Kind::Wood) gate = &p;
    ASSERT_NE(gate, nullptr);
    EXPECT_GT(gate->asked, 0);
    int trees = 0;
    for (const auto& c : sight.choppables) trees += c.kind == autoplay::Kind::Wood && c.choppable;
    EXPECT_GT(trees, 0);

    // Frames read only what was found; nothing walks the scene again.
    for (int f = 0; f < 30; ++f) {
        view.Look(sight);
        s.Step(kDt);
    }
    EXPECT_EQ(view.Walks(), 1);
}

TEST_F(AutoplayTest, PausedRunResumesWithTheSameWalletUnlocksQuestAndTutorialStep) {
    fs::path dir = NewDataDir();
    Snapshot before;
    {
        app::Session s(Config(dir));
        ASSERT_TRUE(s.Boot());
        app::Autoplay bot(s.engine(), nullptr);
        // Past the first unlock, with wood in hand and a quest under way.
        Play(s, bot, 22.0f, [] { return false; });
        ASSERT_GT(bot.unlocks(), 0);
        // Taken after Play has paused the session, so the snapshot matches the moment of the save.
        before = Take(s);
    }
    app::Session again(Config(dir));
    ASSERT_TRUE(again.Boot());
    // No bot is attached to this session, so these ten frames run the restored game without
    // playing it further.
    for (int f = 0; f < 10; ++f) again.Step(kDt);
    Snapshot after = Take(again);
    EXPECT_EQ(after.wallet, before.wallet);
    EXPECT_EQ(after.unlocked, before.unlocked);
    EXPECT_EQ(after.questIndex, before.questIndex);
    EXPECT_EQ(after.tutorialIndex, before.tutorialIndex);
    // Rules out a match of two untouched values: the index must have moved past both -1 (no
    // manager) and the first step.
    EXPECT_GT(before.tutorialIndex, 0);
}

// The end of a run that lands while an autosave is writing (the headless end, a window's close
// or focus loss: all raise the pause) still saves what changed after that write began.
TEST_F(AutoplayTest, APauseDuringAnAutosaveWriteKeepsWhatChangedSinceTheWriteBegan) {
    fs::path dir = NewDataDir();
    Snapshot before;
    {
        app::Session s(Config(dir));
        ASSERT_TRUE(s.Boot());
        app::Autoplay bot(s.engine(), nullptr);
        for (int f = 0; f < 600; ++f) {  // into the game, with saves behind it
            bot.Tick();
            s.Step(kDt);
        }
        // Play on until an autosave hands its text to the writer, then change the wallet in the
        // same frame, after the write began.
        auto* manager = game::SaveManager::Instance();
        ASSERT_NE(manager, nullptr);
        for (int f = 0; f < 300 && !manager->IsAsyncSaving(); ++f) {
            bot.Tick();
            s.Step(kDt);
        }
        ASSERT_TRUE(manager->IsAsyncSaving());
        for (auto& [path, asset] : s.content().assets().assets())
            if (auto* r = dynamic_cast<game::Resource*>(asset.get())) r->SetAmount(r->Amount() + 7);
        s.Pause();
        before = Take(s);
    }
    app::Session again(Config(dir));
    ASSERT_TRUE(again.Boot());
    for (int f = 0; f < 10; ++f) again.Step(kDt);
    EXPECT_EQ(Take(again).wallet, before.wallet);
}

TEST_F(AutoplayTest, SameSeedPlaysTheSameEventsAndLeavesTheSameSave) {
    std::vector<std::string> events[2];
    // Separate directories keep the second run from loading the first run's save.
    fs::path dir[2] = {NewDataDir(), NewDataDir()};
    for (int run = 0; run < 2; ++run) {
        app::Session s(Config(dir[run]));
        ASSERT_TRUE(s.Boot());
        app::Autoplay bot(s.engine(), nullptr);
        Play(s, bot, 40.0f, [] { return false; });
        events[run] = bot.events();
    }
    // Two empty lists would also be equal, so the run must have produced events.
    EXPECT_FALSE(events[0].empty());
    EXPECT_EQ(events[0], events[1]);
    std::string save0 = Read(dir[0] / "SaveData");
    EXPECT_FALSE(save0.empty());
    EXPECT_EQ(save0, Read(dir[1] / "SaveData"));
}

}  // namespace
