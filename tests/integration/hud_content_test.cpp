// The shipped HUD on the real content, headless: what a new game shows, and the menu, settings
// (with the privacy link) and analytics wired the way the player reaches them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "integration/shipped_game.h"
#include "app/session.h"
#include "economy/resource.h"
#include "persistence/settings_database.h"
#include "platform/core/transform.h"
#include "platform/services/analytics.h"
#include "platform/services/browser.h"
#include "platform/base/log.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/sprite.h"

namespace {

// Boots a whole game session for each test on a new, empty data folder and reads the HUD back
// through scene objects found by name. Tests act either by setting a resource's amount or by
// clicking a control, step the session by hand where movement or layout needs time, then compare
// texts, positions, sprites and recorded events. The session, the analytics recorder and the log
// capture are shared through the fixture, and the recorder has to be installed before the boot.
class HudContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the name has to be a mutable string and
        // is copied to dataDir only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "th-hud-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dataDir = pattern;
        app::SessionConfig c;
        c.contentDir = std::filesystem::path(TH_SOURCE_DIR) / "content";
        c.dataDir = dataDir;
        session = std::make_unique<app::Session>(c);
        // Installed before Boot so that events sent while the game starts are recorded too; the
        // menu test expects one of them first in the list.
        game = &engine::GameAnalyticsService::SetBackend(std::make_unique<engine::RecordingAnalyticsBackend>());
        ASSERT_TRUE(session->Boot());
        Frames(3);
    }
    void TearDown() override {
        // The session goes before its folder, so files are not deleted under a running game. The
        // error_code overload keeps a failed delete from throwing out of the teardown.
        session.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }
    // Game time moves by n/60 s whatever the real time: Frames(30) is half a second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) session->Step(1.0f / 60.0f);
    }
    engine::GameObject* Find(const std::string& name) const { return shipped::FindByName(session->engine(), name); }
    // The child may be a path such as "LevelBadge/Level". A missing parent or child gives
    // "<missing>", which fails the comparison readably; a child that exists must carry a Text.
    std::string TextOf(const std::string& parent, const std::string& child) const {
        engine::GameObject* p = Find(parent);
        engine::Transform* c = p ? p->transform().Find(child) : nullptr;
        return c ? c->gameObject().GetComponent<engine::Text>()->text() : "<missing>";
    }
    // False means no such object, neither a Button nor a Toggle on it, or a click that was
    // refused, so asserting the result covers all three.
    bool Press(const std::string& name) {
        engine::GameObject* o = Find(name);
        if (!o) return false;
        if (auto* b = o->GetComponent<engine::Button>()) return engine::ui::Click(b);
        if (auto* t = o->GetComponent<engine::Toggle>()) return engine::ui::Click(t);
        return false;
    }
    // The tests rely on this being the same object the HUD watches: an amount set here shows up in
    // the counters.
    game::Resource* Res(const std::string& id) {
        return session->content().assets().Load<game::Resource>("assets/resources/" + id);
    }
    // Keeps the order of sending, which the checks on the first and last event depend on.
    std::vector<std::string> DesignEvents() const {
        std::vector<std::string> out;
        for (const auto& e : game->events)
            if (e.event == "design") out.push_back(e.fields["eventId"].get<std::string>());
        return out;
    }

    std::filesystem::path dataDir;
    std::unique_ptr<app::Session> session;
    // Not owned: the service holds the backend, and this points into it.
    engine::RecordingAnalyticsBackend* game = nullptr;
    // Constructed with the fixture, before SetUp runs, so the error counts take in the boot as
    // well.
    engine::LogCapture log;
};

TEST_F(HudContentTest, ANewGameShowsLevelOneAnEmptyWalletAndOnlyTheWoodCounter) {
    EXPECT_EQ(TextOf("XPBar", "LevelBadge/Level"), "1");
    EXPECT_EQ(TextOf("XPBar", "Progress"), "0/20");
    EXPECT_EQ(TextOf("WoodCounter", "Amount"), "0");
    EXPECT_TRUE(Find("WoodCounter")->activeSelf());
    EXPECT_FALSE(Find("IronCounter")->activeSelf()) << "hideable counters wait for their first piece";

    // No frame is stepped between these changes and the checks below, so the counters have to
    // follow the amount at once.
    Res("iron")->SetAmount(1200);
    Res("experience")->SetAmount(5);
    EXPECT_TRUE(Find("IronCounter")->activeSelf());
    EXPECT_EQ(TextOf("IronCounter", "Amount"), "1.2K");
    EXPECT_EQ(TextOf("XPBar", "Progress"), "5/20");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

    // The counters close up: oil (fourth in the list) shown while crystal is not sits right
    // under iron, and moves down a place once crystal shows up too.
    auto top = [&](const char* counter) { return Find(counter)->GetComponent<engine::RectTransform>()->GetScreenRect().max.y; };
    auto bottom = [&](const char* counter) { return Find(counter)->GetComponent<engine::RectTransform>()->GetScreenRect().min.y; };
    Res("oil")->SetAmount(3);
    Frames(1);
    // Screen y grows upwards, so the space between two counters is the upper one's bottom minus
    // the lower one's top: 900 and 890 give 10, and an overlap gives a negative number.
    const float gap = bottom("IronCounter") - top("OilCounter");
    EXPECT_GE(gap, 0.0f);
    // Wood and iron are neighbours, so their spacing is the yardstick; a slot kept for crystal
    // would add a whole counter's height, far beyond the half unit of tolerance.
    EXPECT_LT(gap, bottom("WoodCounter") - top("IronCounter") + 0.5f) << "no hole where crystal would be";
    Res("crystal")->SetAmount(3);
    Frames(1);
    EXPECT_NEAR(bottom("IronCounter") - top("CrystalCounter"), gap, 0.5f);
    EXPECT_NEAR(bottom("CrystalCounter") - top("OilCounter"), gap, 0.5f);
}

TEST_F(HudContentTest, TheMenuFansOutAndTheSettingsPanelSwitchesMusicOffAndLinksThePrivacyPage) {
    engine::GameObject* settingsButton = Find("SettingsButton");
    // Copied by value, so it still holds the closed position after the button has moved.
    const glm::vec2 collapsed = settingsButton->GetComponent<engine::RectTransform>()->anchoredPosition();
    ASSERT_TRUE(Press("MenuButton"));
    Frames(30);
    EXPECT_NE(settingsButton->GetComponent<engine::RectTransform>()->anchoredPosition(), collapsed);

    ASSERT_TRUE(Press("SettingsButton"));
    EXPECT_TRUE(Find("SettingsPanel")->activeSelf());
    // Each switch draws its state in its slot: on, and off.
    auto* on = session->content().assets().Load<engine::Sprite>("assets/sprites/toggle_on");
    auto* off = session->content().assets().Load<engine::Sprite>("assets/sprites/toggle_off");
    // A slot without a sprite would compare equal to an asset that failed to load, so null is
    // ruled out first.
    ASSERT_NE(off, nullptr);
    for (const char* row : {"SettingMusic", "SettingSound effects", "SettingVibration"}) {
        const engine::Image* slot = Find(row)->transform().Find("Check")->gameObject().GetComponent<engine::Image>();
        EXPECT_EQ(slot->sprite(), on) << row;
        // The right sprite alone proves little: a disabled image or an inactive parent would leave
        // the slot blank.
        EXPECT_TRUE(slot->enabled() && slot->gameObject().activeInHierarchy()) << row;
    }
    ASSERT_TRUE(Press("SettingMusic"));
    EXPECT_FALSE(game::SettingsDatabase::GetBool("music"));
    const engine::Image* music = Find("SettingMusic")->transform().Find("Check")->gameObject().GetComponent<engine::Image>();
    EXPECT_TRUE(music->enabled() && music->gameObject().activeInHierarchy()) << "the off switch is drawn, not an empty slot";
    EXPECT_EQ(music->sprite(), off);
    EXPECT_GT(music->color().a, 0.0f);
    // Swapped in before the press, so the address is recorded instead of opened. Comparing the
    // whole list also catches a second page opened by the same click.
    auto& browser = engine::Browser::SetBackend(std::make_unique<engine::RecordingBrowserBackend>());
    ASSERT_TRUE(Press("PrivacyPolicy"));
    EXPECT_EQ(browser.opened,
              (std::vector<std::string>{"https://play.google.com/store/apps/datasafety?id=games.orvik.timberhaven"}));
    ASSERT_TRUE(Press("Close"));
    EXPECT_FALSE(Find("SettingsPanel")->activeSelf());

    // The privacy link and the close button were pressed after the music switch, so finding the
    // switch's event last also shows that neither sent a design event.
    const auto events = DesignEvents();
    EXPECT_EQ(events.front(), "GameplayStarted");
    EXPECT_EQ(events.back(), "setting:music:off");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(HudContentTest, TheDebugMenuAddsTheTypedAmount) {
    ASSERT_TRUE(Press("MenuButton"));
    Frames(30);
    ASSERT_TRUE(Press("DebugButton"));
    engine::GameObject* rows = Find("Resources");
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->transform().childCount(), 7) << "one row per resource of the wallet";
    // Later lookups start from this row, because child names such as "Amount" can repeat from row
    // to row.
    engine::GameObject& woodRow = rows->transform().GetChild(0)->gameObject();
    EXPECT_EQ(woodRow.transform().Find("Name")->gameObject().GetComponent<engine::Text>()->text(), "Wood");
    Frames(1);
    woodRow.transform().Find("Amount")->gameObject().GetComponent<engine::InputField>()->SetText("250");
    EXPECT_EQ(woodRow.transform().Find("Amount/Text")->gameObject().GetComponent<engine::Text>()->text(), "250");
    // Clicked directly, since Press searches by name alone and could hit another row's button.
    ASSERT_TRUE(engine::ui::Click(woodRow.transform().Find("AddButton")->gameObject().GetComponent<engine::Button>()));
    // The wallet starts at 0, so adding 250 leaves exactly 250.
    EXPECT_EQ(Res("wood")->Amount(), 250);
    EXPECT_EQ(TextOf("WoodCounter", "Amount"), "250");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
