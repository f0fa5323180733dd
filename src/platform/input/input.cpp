/*
 * Turns injected key, mouse, touch and text events into state that can be polled for a frame. The
 * Inject calls write into one shared InputState, the getters read it, and BeginFrame drops what
 * belonged to the finished frame. Held keys and the mouse position survive that boundary; edges
 * and text do not. Touches move through their phases partly on injection and partly in BeginFrame.
 */
#include "platform/input/input.h"

#include <bitset>
#include <cassert>

#include "platform/base/statics.h"

namespace engine {
namespace {

struct TouchSlot {
    Touch touch;
    bool endPending = false;     // lifted in the frame it began; reported Ended next frame
    // Means something only while endPending is set; it remembers whether the lift was Ended or
    // Canceled.
    TouchPhase pendingPhase = TouchPhase::Ended;
};

struct InputState {
    std::bitset<kKeyCodeCount> held;
    std::bitset<kKeyCodeCount> down;
    std::bitset<kKeyCodeCount> up;
    glm::vec2 mouse{0.0f};
    // Only the first touchCount slots are live, packed without gaps in the order the touches
    // began.
    std::array<TouchSlot, Input::kMaxTouches> touches{};
    int touchCount = 0;
    std::string text;
};

InputState& State() { return ResettableStatic<InputState>(); }

std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key); }
bool Valid(KeyCode key) { return key != KeyCode::None && Index(key) < kKeyCodeCount; }

// Relies on Mouse0 to Mouse2 being consecutive enumerators; callers check the button range first.
KeyCode MouseKey(int button) { return static_cast<KeyCode>(Index(KeyCode::Mouse0) + static_cast<std::size_t>(button)); }

int FindFinger(const InputState& s, int fingerId) {
    for (int i = 0; i < s.touchCount; ++i)
        if (s.touches[i].touch.fingerId == fingerId) return i;
    return -1;
}

void RemoveTouch(InputState& s, int index) {
    // Shifting instead of swapping in the last slot keeps the touches in begin order.
    for (int i = index; i + 1 < s.touchCount; ++i) s.touches[i] = s.touches[i + 1];
    --s.touchCount;
}

}  // namespace

bool Input::GetKey(KeyCode key) { return Valid(key) && State().held.test(Index(key)); }
bool Input::GetKeyDown(KeyCode key) { return Valid(key) && State().down.test(Index(key)); }
bool Input::GetKeyUp(KeyCode key) { return Valid(key) && State().up.test(Index(key)); }
bool Input::anyKey() { return State().held.any(); }
bool Input::anyKeyDown() { return State().down.any(); }

glm::vec2 Input::mousePosition() { return State().mouse; }

bool Input::GetMouseButton(int button) {
    return button >= 0 && button < kMouseButtons && GetKey(MouseKey(button));
}
bool Input::GetMouseButtonDown(int button) {
    return button >= 0 && button < kMouseButtons && GetKeyDown(MouseKey(button));
}
bool Input::GetMouseButtonUp(int button) {
    return button >= 0 && button < kMouseButtons && GetKeyUp(MouseKey(button));
}

int Input::touchCount() { return State().touchCount; }

// The reference points into the live table. BeginFrame may shift another finger into that slot, so
// copy the Touch to keep it across frames.
const Touch& Input::GetTouch(int index) {
    assert(index >= 0 && index < State().touchCount && "Input::GetTouch index out of range");
    static const Touch kNone{};
    if (index < 0 || index >= State().touchCount) return kNone;  // release builds: no read past the table
    return State().touches[static_cast<std::size_t>(index)].touch;
}

const std::string& Input::inputString() { return State().text; }

void Input::BeginFrame() {
    InputState& s = State();
    s.down.reset();
    s.up.reset();
    s.text.clear();
    for (int i = 0; i < s.touchCount;) {
        TouchSlot& slot = s.touches[i];
        Touch& t = slot.touch;
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            RemoveTouch(s, i);
            // i stays as it is, because the next touch has just moved into this slot.
            continue;
        }
        t.deltaPosition = glm::vec2(0.0f);
        // A quick tap shows Began in its first frame, becomes Ended here, and is removed by the
        // following BeginFrame.
        if (slot.endPending) {
            t.phase = slot.pendingPhase;
            slot.endPending = false;
        } else {
            t.phase = TouchPhase::Stationary;
        }
        ++i;
    }
}

void Input::InjectKey(KeyCode key, bool pressed) {
    if (!Valid(key)) return;
    InputState& s = State();
    std::size_t i = Index(key);
    if (pressed) {
        // Only a change from released to pressed raises the edge, so repeated press events for a
        // held key do not fire GetKeyDown again.
        if (!s.held.test(i)) s.down.set(i);
        s.held.set(i);
    } else {
        if (s.held.test(i)) s.up.set(i);
        s.held.reset(i);
    }
}

void Input::InjectMousePosition(glm::vec2 position) { State().mouse = position; }

void Input::InjectMouseButton(int button, bool pressed) {
    if (button < 0 || button >= kMouseButtons) return;
    InjectKey(MouseKey(button), pressed);
}

void Input::InjectTouch(int fingerId, glm::vec2 position, TouchPhase phase) {
    InputState& s = State();
    int i = FindFinger(s, fingerId);
    if (i < 0) {
        if (phase != TouchPhase::Began || s.touchCount >= kMaxTouches) return;
        TouchSlot& slot = s.touches[static_cast<std::size_t>(s.touchCount++)];
        // A slot used earlier still holds its old touch data, so it is cleared before reuse.
        slot = TouchSlot{};
        slot.touch.fingerId = fingerId;
        slot.touch.position = position;
        slot.touch.phase = TouchPhase::Began;
        return;
    }
    TouchSlot& slot = s.touches[static_cast<std::size_t>(i)];
    Touch& t = slot.touch;
    // Once a lift is recorded, further events for this finger are ignored until BeginFrame has
    // removed the touch.
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled || slot.endPending) return;
    // Adds up over several events in a frame: x going from 10 to 13 to 18 gives 3 + 5 = 8.
    // BeginFrame sets it back to zero.
    t.deltaPosition += position - t.position;
    t.position = position;
    switch (phase) {
        case TouchPhase::Began:
        case TouchPhase::Moved:
            // A touch that began this frame stays Began even if it moves, so readers still see its
            // start.
            if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
            break;
        case TouchPhase::Stationary:
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            // Overwriting Began here would hide the start of the touch, so the lift waits for the
            // next BeginFrame.
            if (t.phase == TouchPhase::Began) {
                slot.endPending = true;
                slot.pendingPhase = phase;
            } else {
                t.phase = phase;
            }
            break;
    }
}

void Input::InjectText(std::string_view utf8) { State().text.append(utf8); }

void Input::ReleaseAll() {
    InputState& s = State();
    // Must run before held is cleared; the OR keeps up edges already raised this frame.
    s.up |= s.held;
    s.held.reset();
    // InjectTouch changes phases but removes no slot, so the indexes hold during the loop. Passing
    // the current position adds no movement, and a touch that has just begun still gets its
    // delayed Canceled.
    for (int i = 0; i < s.touchCount; ++i)
        InjectTouch(s.touches[static_cast<std::size_t>(i)].touch.fingerId, s.touches[static_cast<std::size_t>(i)].touch.position,
                    TouchPhase::Canceled);
}

}  // namespace engine
