// The HUD in a real window at phone and desktop shapes, from 9:21 portrait to a wide landscape
// strip: read from what the renderer drew, no two visible widgets overlap, every widget is on
// the screen, and every text fits its rect. With every counter shown (the worst case), with the
// menu fanned out, and with each panel open. Each size leaves its frames as PNGs.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/window_runner.h"
#include "economy/resource.h"
#include "guidance/tutorial_pointers.h"
#include "hud/ui_popup_menu.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/joystick.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/window/image_file.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFrames = TH_WINDOW_FRAMES_DIR;

struct Box {
    glm::vec2 min{1e9f}, max{-1e9f};
    bool empty() const { return max.x <= min.x || max.y <= min.y; }
    void Add(glm::vec2 a, glm::vec2 b) {
        min = glm::min(min, a);
        max = glm::max(max, b);
    }
    bool Overlaps(const Box& o) const {
        // Touching edges (and a pixel of rounding) is not overlapping.
        return std::min(max.x, o.max.x) - std::max(min.x, o.min.x) > 1.0f &&
               std::min(max.y, o.max.y) - std::max(min.y, o.min.y) > 1.0f;
    }
    std::string Describe() const { return fmt::format("[{:.0f},{:.0f} .. {:.0f},{:.0f}]", min.x, min.y, max.x, max.y); }
};

class HudLayout : public ::testing::TestWithParam<glm::ivec2> {
protected:
    void SetUp() override {
        fs::create_directories(kFrames);
        size = GetParam();
        dataDir = fs::path(::testing::TempDir()) / fmt::format("th_hud_{}_{}x{}", ::getpid(), size.x, size.y);
        fs::remove_all(dataDir);
        app::Options opts;
        opts.contentDir = std::string(TH_SOURCE_DIR) + "/content";
        opts.dataDir = dataDir.string();
        std::string why;
        runner = app::WindowRunner::Open(opts, size, false, why);
        ASSERT_NE(runner, nullptr) << why;
        ASSERT_TRUE(runner->Boot());
        for (int i = 0; i < 600 && engine().activeScene().buildIndex() != 1; ++i) ASSERT_TRUE(Frame());
        ASSERT_EQ(engine().activeScene().buildIndex(), 1);
        ASSERT_EQ(runner->window().drawableSize(), size) << "the window opened at another size";
        // Every counter shown, with amounts as wide as a late game has them.
        for (const char* r : {"wood", "iron", "crystal", "oil", "coins", "money"}) {
            auto* res = runner->session().content().assets().Load<game::Resource>(std::string("assets/resources/") + r);
            ASSERT_NE(res, nullptr) << r;
            res->SetAmount(1234567);
        }
        // The quest panel as it shows the longest task of the quest line (a new game opens it
        // only after the tutorial).
        engine::Transform& quest = Obj("QuestPanel").transform();
        quest.Find("Root")->gameObject().SetActive(true);
        quest.Find("Root/Task")->gameObject().GetComponent<engine::Text>()->SetText("Feed 40 wood to an oil pump");
        quest.Find("Root/Bar/Progress")->gameObject().GetComponent<engine::Text>()->SetText("40/40");
        for (int i = 0; i < 60; ++i) ASSERT_TRUE(Frame());
    }
    void TearDown() override {
        runner.reset();
        fs::remove_all(dataDir);
    }
    engine::Engine& engine() { return runner->session().engine(); }
    bool Frame() { return runner->Frame(1.0f / 60.0f); }
    void Capture(const std::string& name) {
        engine::window::Picture p;
        ASSERT_TRUE(runner->Frame(1.0f / 60.0f, [&] { ASSERT_TRUE(runner->window().ReadPixels(p)); }));
        std::string error;
        EXPECT_TRUE(engine::window::WritePng(kFrames / fmt::format("hud_{}x{}_{}.png", size.x, size.y, name), p, error))
            << error;
    }
    engine::GameObject& Obj(const std::string& name) {
        engine::GameObject* found = nullptr;
        std::function<void(engine::GameObject&)> visit = [&](engine::GameObject& o) {
            if (found) return;
            if (o.Name() == name) found = &o;
            for (auto& c : o.children()) visit(*c);
        };
        engine().ForEachRoot(visit);
        if (!found) throw std::runtime_error("no object " + name);
        return *found;
    }

    // The widget a drawn element belongs to: the canvas's child it is under, or, for a child
    // that stacks its children, the stacked child. Pointers (meant to sit on what they point
    // at) and the joystick's area (drawn only under a finger) are no widgets.
    const engine::GameObject* WidgetOf(const engine::GameObject& o) const {
        const engine::GameObject* w = &o;
        while (w->parent() && !w->parent()->GetComponent<engine::Canvas>()) {
            const engine::GameObject* up = w->parent();
            if (up->GetComponent<engine::LayoutGroup>() && up->parent() && up->parent()->GetComponent<engine::Canvas>())
                break;
            w = up;
        }
        if (!w->parent()) return nullptr;
        if (w->GetComponent<game::TutorialPointerUIElement>() || w->GetComponent<engine::Joystick>()) return nullptr;
        // A popup menu's buttons are part of the menu: folded, they wait under its button.
        for (const auto& sibling : w->parent()->children())
            if (const auto* menu = sibling->GetComponent<game::UI_PopupMenu>())
                if (const engine::RectTransform* items = menu->_itemsParent.Get(); items && &items->gameObject() == w)
                    return sibling.get();
        return w;
    }

    // What each visible widget covers on screen (top-left origin, like the drawn texts).
    std::map<const engine::GameObject*, Box> Widgets() {
        std::map<const engine::GameObject*, Box> out;
        std::vector<engine::UIDrawItem> items;
        std::vector<engine::Canvas*> canvases;
        engine::BuildDrawList(items, canvases);
        const float h = static_cast<float>(size.y);
        for (const engine::UIDrawItem& it : items) {
            if (it.canvas->renderMode() != engine::CanvasRenderMode::ScreenSpaceOverlay) continue;
            const engine::Graphic* g = it.image ? static_cast<const engine::Graphic*>(it.image)
                                       : it.text  ? static_cast<const engine::Graphic*>(it.text)
                                                  : nullptr;
            if (!g || g->color().a <= 0.0f) continue;
            if (it.text && it.text->text().empty()) continue;
            const engine::GameObject* w = WidgetOf(g->gameObject());
            if (!w) continue;
            out[w].Add({it.rect.min.x, h - it.rect.max.y}, {it.rect.max.x, h - it.rect.min.y});
        }
        return out;
    }

    void ExpectEveryTextFits(const std::string& state) {
        for (const engine::window::DrawnText& t : runner->window().drawnTexts()) {
            EXPECT_TRUE(t.fits) << state << ": \"" << t.text->text() << "\" (" << t.text->gameObject().Name()
                                << ") is cut at " << t.pixels << " px in its rect";
            EXPECT_GE(t.ink.min.x, -1.0f) << state << ": \"" << t.text->text() << "\" runs off the left";
            EXPECT_GE(t.ink.min.y, -1.0f) << state << ": \"" << t.text->text() << "\" runs off the top";
            EXPECT_LE(t.ink.max.x, size.x + 1.0f) << state << ": \"" << t.text->text() << "\" runs off the right";
            EXPECT_LE(t.ink.max.y, size.y + 1.0f) << state << ": \"" << t.text->text() << "\" runs off the bottom";
        }
    }

    // No two widgets overlap (pairs `allowed` may: a panel over what it was opened from) and
    // all are on the screen.
    void ExpectNoOverlaps(const std::string& state,
                          const std::vector<std::pair<std::string, std::string>>& allowed = {}) {
        const auto widgets = Widgets();
        auto isAllowed = [&](const std::string& a, const std::string& b) {
            for (const auto& [x, y] : allowed)
                if ((x == a && y == b) || (x == b && y == a) || (x == "*" && (y == a || y == b))) return true;
            return false;
        };
        for (auto i = widgets.begin(); i != widgets.end(); ++i) {
            const Box& b = i->second;
            EXPECT_TRUE(b.min.x >= -1 && b.min.y >= -1 && b.max.x <= size.x + 1 && b.max.y <= size.y + 1)
                << state << ": " << i->first->Name() << " " << b.Describe() << " leaves the screen";
            for (auto j = std::next(i); j != widgets.end(); ++j) {
                if (isAllowed(i->first->Name(), j->first->Name())) continue;
                EXPECT_FALSE(b.Overlaps(j->second))
                    << state << ": " << i->first->Name() << " " << b.Describe() << " overlaps " << j->first->Name() << " "
                    << j->second.Describe();
            }
        }
    }
    Box WidgetBox(const std::string& name) {
        for (const auto& [w, b] : Widgets())
            if (w->Name() == name) return b;
        ADD_FAILURE() << name << " is not drawn";
        return {};
    }

    glm::ivec2 size{0};
    fs::path dataDir;
    std::unique_ptr<app::WindowRunner> runner;
};

TEST_P(HudLayout, NothingOverlapsAndEveryTextFits) {
    Capture("hud");
    ExpectNoOverlaps("the HUD");
    ExpectEveryTextFits("the HUD");
    for (const char* counter : {"WoodCounter", "IronCounter", "CrystalCounter", "OilCounter", "CoinsCounter", "MoneyCounter"})
        EXPECT_FALSE(WidgetBox(counter).empty()) << counter;
    EXPECT_FALSE(WidgetBox("QuestPanel").empty());

    // The menu fanned out: its buttons cover neither the quest panel nor anything else.
    const Box folded = WidgetBox("MenuButton");
    auto* menu = Obj("MenuButton").GetComponent<game::UI_PopupMenu>();
    ASSERT_NE(menu, nullptr);
    menu->ToggleState();
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(Frame());
    ASSERT_TRUE(menu->IsExpanded());
    Capture("menu");
    EXPECT_GT(WidgetBox("MenuButton").max.y, folded.max.y + 50.0f) << "the menu's buttons did not fan out";
    ExpectNoOverlaps("the menu open");
    ExpectEveryTextFits("the menu open");
    menu->ToggleState();
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(Frame());

    // Each panel open: it fits the screen with all its texts; the upgrade menu leaves the wallet
    // (the money counter) in sight.
    for (const char* panel : {"UpgradeMenu", "SettingsPanel", "TutorialHint", "DebugPanel"}) {
        SCOPED_TRACE(panel);
        engine::GameObject& p = Obj(panel);
        p.SetActive(true);
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(Frame());
        Capture(panel);
        ExpectEveryTextFits(panel);
        ExpectNoOverlaps(panel, {{"*", panel}});
        if (std::string(panel) == "UpgradeMenu") {
            EXPECT_FALSE(WidgetBox("UpgradeMenu").Overlaps(WidgetBox("MoneyCounter"))) << "the menu hides the wallet";
        }
        p.SetActive(false);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame());
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudLayout,
                         ::testing::Values(glm::ivec2(360, 780), glm::ivec2(540, 960), glm::ivec2(1080, 1920),
                                           glm::ivec2(960, 540), glm::ivec2(1600, 500)),
                         [](const ::testing::TestParamInfo<glm::ivec2>& i) {
                             return fmt::format("{}x{}", i.param.x, i.param.y);
                         });

}  // namespace
