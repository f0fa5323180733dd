/*
 * Checks the pure geometry of the UI: anchored layout, scaling transforms and picking the element
 * under a point, then the factor that enlarges a world-space sign on wide screens. Most checks are
 * tables of literal inputs and hand-computed results passed to free or static functions, with no
 * engine needed. The last test also runs an engine, because keeping the authored scale across
 * resizes depends on state the component holds between frames.
 */
#include "platform/ui/ui_rect.h"

#include <gtest/gtest.h>

#include "platform/base/screen.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/screen_shape_scale.h"

namespace engine {
namespace {

const UIRect kParent{{0, 0}, {1080, 1920}};

TEST(LayoutRect, AnchorModelCases) {
    struct Case {
        const char* label;
        RectLayout layout;
        UIRect expected;
    };
    // Layout fields run anchor min, anchor max, pivot, position, size. With equal anchors the size
    // is absolute; with spread anchors it is added to the anchored span, so -40 on a 1080 wide
    // parent gives 1040, centred at 20 to 1060.
    const Case cases[] = {
        {"centred fixed size", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}}, {{440, 910}, {640, 1010}}},
        {"centred, moved", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {200, 100}}, {{450, 890}, {650, 990}}},
        {"bottom-left corner, pivot bottom-left",
         {{0, 0}, {0, 0}, {0, 0}, {30, 40}, {100, 50}}, {{30, 40}, {130, 90}}},
        {"top-right corner, pivot top-right",
         {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}}, {{970, 1860}, {1070, 1910}}},
        {"stretched with margins", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100}}, {{20, 50}, {1060, 1870}}},
        {"top bar: stretched horizontally",
         {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150}}, {{0, 1770}, {1080, 1920}}},
    };
    for (const Case& c : cases) {
        UIRect r = LayoutRect(kParent, c.layout);
        EXPECT_EQ(r, c.expected) << c.label << ": got (" << r.min.x << "," << r.min.y << ")-(" << r.max.x << ","
                                 << r.max.y << ")";
    }
    // Nested: the child lays out inside its parent's rect, not the canvas.
    UIRect panel = LayoutRect(kParent, {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 400}});
    // The panel spans 100 to 500, so its top-right corner is 500 and the child starts at 450.
    EXPECT_EQ(LayoutRect(panel, {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}}), (UIRect{{450, 450}, {500, 500}}));
}

TEST(UIAffine, ScaleAboutPivotComposesWithCanvasScale) {
    UIRect r{{100, 100}, {200, 150}};
    UIAffine canvas{glm::vec2(0.5f), glm::vec2(0.0f)};
    UIAffine local = UIAffine::ScaleAbout(PivotPoint(r, {0.5f, 0.5f}), glm::vec2(2.0f));
    // Then applies its argument first. Doubling about the centre (150, 125) gives (50, 75)-(250,
    // 175), and the canvas halves that. Swapping the order would move the pivot relative to the
    // rect and give another result.
    EXPECT_EQ(canvas.Then(local).Apply(r), (UIRect{{25, 37.5f}, {125, 87.5f}}));
    // Mirroring keeps min <= max.
    UIRect m = UIAffine::ScaleAbout({0, 0}, {-1, 1}).Apply(r);
    EXPECT_EQ(m, (UIRect{{-200, 100}, {-100, 150}}));
}

TEST(PickTopmost, TopmostInteractableWins) {
    // Distinct non-null values are enough, since picking only has to return the right pointer.
    auto* a = reinterpret_cast<PointerHandler*>(0x10);  // identities only, never dereferenced
    auto* b = reinterpret_cast<PointerHandler*>(0x20);
    const UIRect all{{0, 0}, {100, 100}};
    const UIRect left{{0, 0}, {50, 100}};
    using ui::HitEntry;
    struct Case {
        const char* label;
        std::vector<HitEntry> entries;  // drawing order: last on top
        glm::vec2 point;
        PointerHandler* expected;
    };
    // The two flags after the handler are raycastTarget and interactable, both true when omitted.
    // An entry with either one false lets the point through, while a raycast target without a
    // handler stops the search.
    const Case cases[] = {
        {"later entry on top", {{all, a}, {all, b}}, {10, 10}, b},
        {"top one does not contain the point", {{all, a}, {left, b}}, {80, 10}, a},
        {"non-interactable on top is skipped", {{all, a}, {all, b, true, false}}, {10, 10}, a},
        {"raycastTarget false is skipped", {{all, a}, {all, nullptr, false}}, {10, 10}, a},
        {"a plain panel blocks", {{all, a}, {all, nullptr}}, {10, 10}, nullptr},
        {"blocker below the hit does not matter", {{all, nullptr}, {all, b}}, {10, 10}, b},
        {"edge counts as inside", {{left, a}}, {50, 100}, a},
        {"outside everything", {{left, a}}, {51, 10}, nullptr},
        {"only non-interactable", {{all, a, true, false}}, {10, 10}, nullptr},
    };
    for (const Case& c : cases) {
        const HitEntry* hit = ui::PickTopmost(c.entries, c.point);
        // A miss and a hit on a handlerless panel both compare as null here.
        EXPECT_EQ(hit ? hit->handler : nullptr, c.expected) << c.label;
    }
}

// A world-space sign grows on screens wider for their height than the portrait reference (the
// fixed vertical view shows the world smaller there), never shrinks, stops at its maximum, and
// follows a resize from the scale it was authored with.
TEST(ScreenShapeScale, GrowsOnWideScreensFromItsAuthoredScale) {
    // The factor is the screen's width over height divided by the reference's 0.5625, held between
    // 1 and the maximum: 720x1000 gives 0.72 / 0.5625 = 1.28. A zero width yields 1.
    struct Case {
        glm::vec2 screen;
        float expected;
    } cases[] = {{{540, 960}, 1.0f},   {{1080, 1920}, 1.0f}, {{360, 780}, 1.0f}, {{1000, 1000}, 1.6f},
                 {{960, 540}, 1.6f},   {{720, 1000}, 1.28f}, {{0, 960}, 1.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(ScreenShapeScale::FactorFor(c.screen, {1080, 1920}, 1.6f), c.expected, 1e-3f)
            << c.screen.x << "x" << c.screen.y;
    // Growth ends at a square screen: the plain aspect ratio would give 3.16 here, yet the result
    // is 1 / 0.5625 = 1.78, below the maximum of 3.
    EXPECT_NEAR(ScreenShapeScale::FactorFor({960, 540}, {1080, 1920}, 3.0f), 1920.0f / 1080.0f, 1e-3f);
    EXPECT_EQ(ScreenShapeScale::FactorFor({960, 540}, {1080, 1920}, 0.5f), 1.0f) << "a maximum below 1 never shrinks";

    Engine engine;
    Screen::SetSize(540, 960);
    GameObject* sign = engine.CreateGameObject("Sign");
    sign->transform().SetLocalScale(glm::vec3(0.01f));
    sign->AddComponent<ScreenShapeScale>();
    engine.Step(1.0f / 60.0f);
    EXPECT_NEAR(sign->transform().localScale().x, 0.01f, 1e-7f);
    // The default maximum of 1.6 applies, so 0.01 becomes 0.016.
    Screen::SetSize(960, 540);
    engine.Step(1.0f / 60.0f);
    EXPECT_NEAR(sign->transform().localScale().y, 0.016f, 1e-6f);
    Screen::SetSize(540, 960);
    engine.Step(1.0f / 60.0f);
    EXPECT_NEAR(sign->transform().localScale().z, 0.01f, 1e-7f) << "back to the authored scale, not compounded";
}

}  // namespace
}  // namespace engine
