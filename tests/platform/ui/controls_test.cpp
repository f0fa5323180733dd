// Toggles, input fields, the joystick, stacked layouts and canvas scaling.

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/joystick.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/selectable.h"
#include "ui_fixture.h"

namespace engine::testing_ui {
namespace {

class ControlsTest : public UiFixture {};

TEST_F(ControlsTest, ToggleNotifiesOnlyRealChanges) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* o = MakeElement(canvas, "Toggle", {0, 0}, {100, 100});
    o->AddComponent<Image>();
    Toggle* t = o->AddComponent<Toggle>();
    Image* check = MakeFull(o, "Check")->AddComponent<Image>();
    // The graphic serves as the check mark: its enabled state follows isOn, also when the value is
    // set without notifying.
    t->SetGraphic(check);
    std::vector<bool> seen;
    t->onValueChanged.AddListener([&](bool v) { seen.push_back(v); });

    t->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(t->isOn());
    EXPECT_FALSE(check->enabled());
    EXPECT_TRUE(seen.empty());
    t->SetIsOn(false);  // unchanged: nothing
    EXPECT_TRUE(seen.empty());

    // The point lies inside the 100 by 100 toggle, so the tap flips it to true; the direct click
    // that follows flips it back, which gives the two entries in seen.
    MouseTap({50, 50});
    EXPECT_TRUE(t->isOn());
    EXPECT_TRUE(check->enabled());
    EXPECT_TRUE(ui::Click(*t));
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));

    // A tap on a toggle that is not interactable changes nothing, so the count stays at two.
    t->SetInteractable(false);
    MouseTap({50, 50});
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ControlsTest, InputFieldTakesTypedTextWhileFocused) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* o = MakeElement(canvas, "Field", {0, 0}, {300, 80});
    o->AddComponent<Image>();
    InputField* f = o->AddComponent<InputField>();
    f->SetContentType(InputContentType::DecimalNumber);
    f->SetTextWithoutNotify("1");
    std::vector<std::string> changes, ends;
    f->onValueChanged.AddListener([&](std::string s) { changes.push_back(s); });
    f->onEndEdit.AddListener([&](std::string s) { ends.push_back(s); });

    // Text typed before the field has focus is dropped, not kept for later: no extra 5 appears in
    // the values checked below.
    Input::InjectText("5");
    Frame();
    EXPECT_EQ(f->text(), "1");  // not focused yet

    MouseTap({10, 10});
    EXPECT_TRUE(f->isFocused());
    // Starting from "1", the point and the 5 are taken, x is refused, the second point is refused
    // and the 2 is taken, giving "1.52". The whole batch raises one change, not one per character.
    Input::InjectText(".5x.2");  // decimal field: letters and a second point are dropped
    Frame();
    EXPECT_EQ(f->text(), "1.52");
    Input::InjectKey(KeyCode::Backspace, true);
    Frame();
    Input::InjectKey(KeyCode::Backspace, false);
    EXPECT_EQ(f->text(), "1.5");
    // Return ends editing and reports the final text through onEndEdit. The text itself is the
    // same, so no further change is raised.
    Input::InjectKey(KeyCode::Return, true);
    Frame();
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(changes, (std::vector<std::string>{"1.52", "1.5"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"1.5"}));

    MouseTap({10, 10});
    // Nothing was typed since the field got its focus back, yet losing it still raises onEndEdit,
    // hence the second entry.
    MouseTap({900, 900});  // pressing elsewhere ends editing
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(ends.size(), 2u);
}

TEST_F(ControlsTest, JoystickDragStaysInsideTheUnitCircle) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* area = MakeElement(canvas, "Stick", {0, 0}, {1080, 800});
    // A fully transparent image still catches the press, so the area can be touched without being
    // seen.
    area->AddComponent<Image>()->SetColor(Color::Clear());
    Joystick* j = area->AddComponent<Joystick>();
    // A drag of 100 canvas units is full deflection; longer ones are cut to length 1 with their
    // direction kept.
    j->SetHandleRange(100);

    struct Case {
        glm::vec2 offset;  // from the press point, screen pixels
        glm::vec2 expected;
    };
    // An offset of (300, 400) is 500 long and becomes (0.6, 0.8). An offset of (-70, 70) is about
    // 99 long, just inside the range, so it is divided by 100 and not cut.
    const Case cases[] = {
        {{50, 0}, {0.5f, 0}},      {{0, -100}, {0, -1}},        {{300, 0}, {1, 0}},
        {{300, 400}, {0.6f, 0.8f}}, {{-70, 70}, {-0.7f, 0.7f}}, {{0, 0}, {0, 0}},
    };
    const glm::vec2 press{500, 400};
    MouseDown(press);
    EXPECT_TRUE(j->IsDragging());
    for (const Case& c : cases) {
        MouseMove(press + c.offset);
        glm::vec2 d = j->Direction();
        // The small allowance covers float rounding when a long drag is brought back to length 1.
        EXPECT_LE(glm::length(d), 1.0f + 1e-6f);
        EXPECT_NEAR(d.x, c.expected.x, 1e-5) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(d.y, c.expected.y, 1e-5) << c.offset.x << "," << c.offset.y;
    }
    MouseMove(press + glm::vec2(40, 0));
    MouseUp(press + glm::vec2(40, 0));
    EXPECT_FALSE(j->IsDragging());
    EXPECT_EQ(j->Direction(), glm::vec2(0));

    // A fixed stick measures from the centre of its rect; the range is in canvas units.
    Screen::SetSize(540, 960);
    j->SetMode(JoystickMode::Fixed);
    // Read after the resize, because the rect is in screen pixels and moves with the screen size.
    const glm::vec2 centre = area->GetComponent<RectTransform>()->GetScreenRect().center();
    // This screen is half the reference size in both directions, so the canvas scale is 0.5 and 25
    // pixels are 50 canvas units, half of the range.
    MouseDown(centre + glm::vec2(0, 25));
    EXPECT_NEAR(j->Direction().y, 0.5f, 1e-5);
    // The button is still down here. After reactivation the old drag must not come back, and the
    // late release has to be harmless.
    area->SetActive(false);  // deactivation drops the drag
    EXPECT_EQ(j->Direction(), glm::vec2(0));
    area->SetActive(true);
    MouseUp(centre);
    EXPECT_FALSE(j->IsDragging());
}

TEST_F(ControlsTest, JoystickKeysAndDeadZone) {
    GameObject* o = engine.CreateGameObject("Stick");
    Joystick* j = o->AddComponent<Joystick>();
    struct Case {
        std::vector<KeyCode> keys;
        glm::vec2 expected;
    };
    // A diagonal of two keys is (1, 1) scaled to length 1, so each part is the square root of one
    // half and diagonals are no faster than straight moves.
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {{KeyCode::W}, {0, 1}},
        {{KeyCode::DownArrow}, {0, -1}},
        {{KeyCode::A, KeyCode::W}, {-h, h}},
        {{KeyCode::RightArrow, KeyCode::S}, {h, -h}},
        {{KeyCode::A, KeyCode::D}, {0, 0}},
        {{KeyCode::D, KeyCode::RightArrow}, {1, 0}},  // both bindings of one direction count once
        {{}, {0, 0}},
    };
    for (const Case& c : cases) {
        // No frame is run between the key and the reading, so Direction has to look at the current
        // key state. The keys are released after each case so they do not add to the next.
        for (KeyCode k : c.keys) Input::InjectKey(k, true);
        glm::vec2 d = j->Direction();
        EXPECT_NEAR(d.x, c.expected.x, 1e-6);
        EXPECT_NEAR(d.y, c.expected.y, 1e-6);
        EXPECT_LE(glm::length(d), 1.0f + 1e-6f);
        for (KeyCode k : c.keys) Input::InjectKey(k, false);
    }
    // W stays down from here to the end of the test, so each zero below comes from the setting
    // just changed and not from a missing key.
    Input::InjectKey(KeyCode::W, true);
    j->SetUseKeyboard(false);
    EXPECT_EQ(j->Direction(), glm::vec2(0));
    j->SetUseKeyboard(true);
    j->SetEnabled(false);
    EXPECT_EQ(j->Direction(), glm::vec2(0));
    j->SetEnabled(true);

    // Dead zone on drags: below it reads zero, at it the raw deflection counts.
    EXPECT_EQ(Joystick::DeflectionFor({30, 40}, 100), glm::vec2(0.3f, 0.4f));
    // With a range of zero there is nothing to divide by, and the result is zero instead of
    // infinity or NaN.
    EXPECT_EQ(Joystick::DeflectionFor({5, 5}, 0), glm::vec2(0));
    // Deflection is at most 1 long, so a dead zone of 1.5 swallows even the key that is still
    // held.
    j->SetDeadZone(1.5f);
    EXPECT_EQ(j->Direction(), glm::vec2(0));
}

TEST(CanvasScale, MatchesWidthOrHeightInLogSpace) {
    struct Case {
        glm::vec2 screen;
        float match;
        float expected;
    };
    // At 2160 by 1920 the width ratio is 2 and the height ratio 1. Blending their logarithms half
    // and half gives the square root of 2, where a plain average would give 1.5. A screen with a
    // zero side falls back to 1.
    const Case cases[] = {
        {{1080, 1920}, 0.5f, 1.0f},   {{540, 960}, 0.0f, 0.5f},     {{2160, 1920}, 0.0f, 2.0f},
        {{2160, 1920}, 1.0f, 1.0f},   {{2160, 1920}, 0.5f, std::sqrt(2.0f)}, {{1920, 1080}, 1.0f, 0.5625f},
        {{0, 100}, 0.5f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CanvasScaleFactor(c.screen, Canvas::kReferenceResolution, c.match), c.expected, 1e-5)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

TEST(CanvasScale, MatchingTheShortSideHoldsInBothOrientations) {
    struct Case {
        glm::vec2 screen;
        float expected;
    };
    // The shorter screen side is divided by the shorter reference side, 1080, whichever way the
    // screen is turned: 360 / 1080 is a third, and 1600 by 500 uses the 500.
    const Case cases[] = {
        {{1080, 1920}, 1.0f}, {{360, 780}, 1.0f / 3.0f}, {{960, 540}, 0.5f}, {{1600, 500}, 500.0f / 1080.0f},
        {{0, 100}, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CanvasShortSideScaleFactor(c.screen, Canvas::kReferenceResolution), c.expected, 1e-5)
            << c.screen.x << "x" << c.screen.y;
}

// Children anchored at the top-left corner, pivot there too, as the HUD's stacks are.
GameObject* StackChild(Engine& engine, GameObject* parent, const char* name, glm::vec2 size, glm::vec2 position) {
    GameObject* o = engine.CreateGameObject(name, &parent->transform());
    o->AddComponent<RectTransform>()->SetLayout({{0, 1}, {0, 1}, {0, 1}, position, size});
    return o;
}

TEST_F(ControlsTest, ALayoutGroupStacksTheShownChildrenWithNoGapForHiddenOnes) {
    struct Case {
        LayoutAxis axis;
        glm::vec2 secondAt;  // anchored position of the second child while the first is hidden
        glm::vec2 thirdAt;   // and of the third while all are shown
    };
    // Down is negative y, so the vertical third child sits at -165: padding 5, then 90 and 50 for
    // the children before it, with a spacing of 10 after each. The horizontal one is at 325 in the
    // same way. Across the stacking axis a child keeps its own value, 7 or -3.
    for (const Case c : {Case{LayoutAxis::Vertical, {7, -5}, {7, -(5 + 90 + 10 + 50 + 10)}},
                         Case{LayoutAxis::Horizontal, {5, -3}, {5 + 200 + 10 + 100 + 10, -3}}}) {
        SCOPED_TRACE(c.axis == LayoutAxis::Vertical ? "vertical" : "horizontal");
        GameObject* canvas = MakeCanvas("Canvas");
        GameObject* stack = MakeFull(canvas, "Stack");
        GameObject* a = StackChild(engine, stack, "A", {200, 90}, {7, -3});
        GameObject* b = StackChild(engine, stack, "B", {100, 50}, {7, -3});
        // It stands between B and C, so if it were counted, C would end up one spacing further
        // along than expected.
        engine.CreateGameObject("NoRect", &stack->transform());  // skipped
        GameObject* d = StackChild(engine, stack, "C", {200, 90}, {7, -3});
        // Set up as content is: the fields before the group first lays out.
        stack->SetActive(false);
        auto* group = stack->AddComponent<LayoutGroup>();
        group->axis = c.axis;
        group->spacing = 10;
        group->padding = 5;
        stack->SetActive(true);
        Frame();
        EXPECT_EQ(d->GetComponent<RectTransform>()->anchoredPosition(), c.thirdAt);
        // Hiding the first moves the rest up (left) by its size and spacing in the same frame.
        a->SetActive(false);
        Frame();
        EXPECT_EQ(b->GetComponent<RectTransform>()->anchoredPosition(), c.secondAt);
        a->SetActive(true);
        Frame();
        EXPECT_EQ(d->GetComponent<RectTransform>()->anchoredPosition(), c.thirdAt);
        // Removes this stack, with a frame to carry it out, before the next axis builds its own.
        engine.Destroy(canvas);
        Frame();
    }
}

}  // namespace
}  // namespace engine::testing_ui
