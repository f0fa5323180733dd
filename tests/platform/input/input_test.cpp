/*
 * Injects key, mouse, touch and text events into the static Input state and reads back what a
 * frame would see. BeginFrame opens a frame by retiring the edges and ageing the touch phases of
 * the previous one, so events injected after it belong to the new frame. The state is
 * process-wide, as is the Screen size, which is why the fixture resets all statics before and
 * after a test.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include "platform/base/statics.h"

namespace engine {
namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Statics::ResetAll(); }
    void TearDown() override { Statics::ResetAll(); }
};

TEST(KeyCodeNames, RoundTripAndAliases) {
    // Code 0 is left out; each value from 1 to kKeyCodeCount - 1 needs a name that maps back to
    // that same code.
    for (std::size_t i = 1; i < kKeyCodeCount; ++i) {
        auto code = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(code)), code) << KeyCodeName(code);
    }
    struct Case {
        const char* name;
        std::optional<KeyCode> code;
    };
    // Lookup ignores case and accepts aliases such as Enter for Return and Shift for LeftShift. An
    // unknown or empty name yields nullopt, not a default key.
    const Case cases[] = {
        {"space", KeyCode::Space}, {"SPACE", KeyCode::Space}, {"Enter", KeyCode::Return},
        {"7", KeyCode::Alpha7},    {"w", KeyCode::W},         {"Shift", KeyCode::LeftShift},
        {"up", KeyCode::UpArrow},  {"f12", KeyCode::F12},     {"Spacebar", std::nullopt},
        {"", std::nullopt},        {"F13", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyCodeFromName(c.name), c.code) << c.name;
    EXPECT_EQ(KeyCodeName(static_cast<KeyCode>(250)), "None");
}

TEST_F(InputTest, KeyEdgesLastOneFrame) {
    Input::BeginFrame();
    Input::InjectKey(KeyCode::Space, true);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    Input::InjectKey(KeyCode::Space, true);  // key repeat is not a second press

    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    Input::InjectKey(KeyCode::Space, false);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));

    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, PressAndReleaseBetweenFramesShowsBothEdges) {
    Input::BeginFrame();
    Input::InjectMouseButton(0, true);
    // Both edges stay latched until the next BeginFrame, so a click shorter than a frame is still
    // noticed although the button already reads as up.
    Input::InjectMouseButton(0, false);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // Mouse buttons are also visible as key codes, with button 0 as Mouse0.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Mouse0));
    EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST_F(InputTest, TouchPhasesAge) {
    Input::BeginFrame();
    Input::InjectTouch(4, {10, 10}, TouchPhase::Began);
    Input::InjectTouch(9, {50, 50}, TouchPhase::Began);
    Input::InjectTouch(4, {12, 10}, TouchPhase::Moved);  // still its first frame
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // The position follows the move at once even though the phase is still Began.
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(12, 10));

    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::InjectTouch(4, {20, 10}, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is taken from the position the last frame ended with: 20 - 12 = 8 in x.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(8, 0));
    Input::InjectTouch(9, {50, 50}, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);

    Input::BeginFrame();
    // The canceled touch stayed readable for the rest of its frame and is dropped here, so finger
    // 4 remains at index 0.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0, 0));
    Input::InjectTouch(77, {1, 1}, TouchPhase::Moved);  // unknown finger
    EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(InputTest, QuickTapKeepsBeganForOneFrame) {
    Input::BeginFrame();
    Input::InjectTouch(1, {5, 5}, TouchPhase::Began);
    // The end must not overwrite a Began nobody has seen yet. It is held back: this frame shows
    // Began, the next shows Ended at (6, 5), and the third has no touch.
    Input::InjectTouch(1, {6, 5}, TouchPhase::Ended);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(6, 5));

    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ExtraFingersAreDropped) {
    Input::BeginFrame();
    for (int f = 0; f < Input::kMaxTouches + 3; ++f) Input::InjectTouch(f, {0, 0}, TouchPhase::Began);
    EXPECT_EQ(Input::touchCount(), Input::kMaxTouches);
}

TEST_F(InputTest, ReleaseAllRaisesUpEdgesAndCancelsTouches) {
    Input::BeginFrame();
    Input::InjectKey(KeyCode::W, true);
    Input::InjectTouch(2, {0, 0}, TouchPhase::Began);
    // A second frame retires the down edge and the Began phase, so ReleaseAll acts on a held key
    // and an aged touch.
    Input::BeginFrame();
    Input::ReleaseAll();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

TEST_F(InputTest, StaticsResetClearsEverything) {
    Input::InjectKey(KeyCode::A, true);
    Input::InjectTouch(1, {0, 0}, TouchPhase::Began);
    Input::InjectText("x");
    Screen::SetSize(640, 480);
    Statics::ResetAll();
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::inputString().empty());
    // The screen size goes back to its default of 1080 x 1920 along with the input state.
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
}

}  // namespace
}  // namespace engine
