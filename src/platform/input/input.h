#pragma once
// engine::Input: the state of keys, mouse and touches for the current frame.
//
// Coordinates are screen pixels with the origin at the bottom-left corner and +y up (the window
// backend flips its top-left device coordinates when it injects).
//
// Frame protocol: events injected between two engine frames are seen by the next frame. The UI
// module calls BeginFrame() at the end of every engine frame (its Render hook), which clears the
// down/up edges and ages touches (Began/Moved become Stationary, Ended/Canceled ones are
// removed), so every edge is visible for exactly one frame. Runners and engine tests therefore
// only inject; code that uses Input without an engine calls BeginFrame itself between "frames".
// Calling it a second time between two frames is a second frame boundary (a tap's Ended phase
// would be lost), so only one owner may call it.
//
// A touch that begins and ends between two frames keeps phase Began for its first frame and
// reports Ended in the next one: a quick tap is never lost to a reader that looks for Began.
// A key pressed and released between two frames reports both GetKeyDown and GetKeyUp in that
// frame, and GetKey false.
//
// All state is reset by engine::Statics (each new engine and each test starts with nothing held).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/base/screen.h"  // input positions are screen pixels
#include "platform/input/key_code.h"

namespace engine {

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static constexpr int kMaxTouches = 10;
    static constexpr int kMouseButtons = 3;

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    static glm::vec2 mousePosition();
    // button 0 = left, 1 = right, 2 = middle; other values read false.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static int touchCount();
    // Touches in the order they began. Asserts 0 <= index < touchCount().
    static const Touch& GetTouch(int index);

    // UTF-8 text typed this frame (the window backend's text input events).
    static const std::string& inputString();

    static void BeginFrame();

    // ---- injection: the window backend and tests ----
    // Mouse0..Mouse2 are accepted here too and behave as InjectMouseButton.
    static void InjectKey(KeyCode key, bool pressed);
    static void InjectMousePosition(glm::vec2 position);
    static void InjectMouseButton(int button, bool pressed);
    // Began adds a finger (a repeated Began for a finger that is down moves it; beyond
    // kMaxTouches fingers the extra ones are dropped). Moved/Stationary update the position.
    // Ended/Canceled lift it. Events for unknown fingers are ignored.
    static void InjectTouch(int fingerId, glm::vec2 position, TouchPhase phase);
    static void InjectText(std::string_view utf8);
    // Releases every held key, button and touch (focus loss): raises the up edges, cancels touches.
    static void ReleaseAll();
};

}  // namespace engine
