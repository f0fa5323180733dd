/*
 * Plays an Intent into the engine as clicks, mouse presses and a touch drag, and logs each
 * Happening as a stamped line. Apply is meant to run once per frame: a press or a drag lasts
 * across calls, and _mouseDown and _touching remember what is still held. Write keeps the unlock
 * and tutorial counts as it words each line, then passes it to Line, which stores and prints it.
 */
#include "autoplay/driver.h"

#include "platform/base/screen.h"
#include "platform/input/input.h"
#include "platform/ui/ui_module.h"

namespace autoplay {

namespace {

constexpr int kFinger = 7;
// How far the finger is dragged from where it pressed, in screen pixels: past the stick's range,
// so the player runs at full speed.
constexpr float kDragPixels = 400.0f;

// Gives null for an id outside the span, and callers skip the click in that case.
engine::Button* Resolve(std::span<const engine::Ref<engine::Button>> buttons, ButtonId id) {
    if (id < 0 || static_cast<std::size_t>(id) >= buttons.size()) return nullptr;
    return buttons[static_cast<std::size_t>(id)].Get();
}

std::string Quoted(std::string_view s) {
    std::string q;
    q.reserve(s.size() + 2);
    q += '"';
    q += s;
    q += '"';
    return q;
}

}  // namespace

Driver::Driver(engine::Engine& engine, std::FILE* out) : _engine(engine), _out(out) {}

// Lets go of whatever is still held, so the engine's input is not left with a pressed button or a
// finger down.
Driver::~Driver() {
    if (_mouseDown) engine::Input::InjectMouseButton(0, false);
    if (_touching) engine::Input::InjectTouch(kFinger, _origin, engine::TouchPhase::Ended);
}

void Driver::Apply(const Intent& intent, std::span<const engine::Ref<engine::Button>> buttons) {
    for (ButtonId id : intent.clicks)
        if (engine::Button* b = Resolve(buttons, id)) engine::ui::Click(*b);
    // Only a button this driver pressed is released; a stray release request does nothing.
    if (intent.release && _mouseDown) {
        engine::Input::InjectMouseButton(0, false);
        _mouseDown = false;
    }
    // A tap: the topmost element under the finger answers, when it is a button.
    if (intent.tap)
        if (auto* ui = _engine.FindModule<engine::UIModule>())
            if (auto* b = dynamic_cast<engine::Button*>(ui->Raycast(intent.tapAt))) engine::ui::Click(*b);
    if (intent.press) {
        // The position goes in before the button, so the press lands at the new spot.
        engine::Input::InjectMousePosition(intent.pressAt);
        engine::Input::InjectMouseButton(0, true);
        _mouseDown = true;
    }
    if (engine::Button* b = Resolve(buttons, intent.lateClick)) engine::ui::Click(*b);

    if (intent.move) {
        // The first moving frame only puts the finger down and ignores the stick; dragging starts
        // with the next call.
        if (!_touching) {
            _origin = glm::vec2(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.25f);
            engine::Input::InjectTouch(kFinger, _origin, engine::TouchPhase::Began);
            _touching = true;
        } else {
            // Measured from the fixed origin, not from the last position, so drags do not add up.
            // On a 1920x1080 screen the origin is (960, 270), and a stick of (1, 0) puts the
            // finger at (1360, 270).
            engine::Input::InjectTouch(kFinger, _origin + intent.stick * kDragPixels, engine::TouchPhase::Moved);
        }
    } else if (_touching) {
        engine::Input::InjectTouch(kFinger, _origin, engine::TouchPhase::Ended);
        _touching = false;
    }
}

void Driver::Write(const Happening& h) {
    using W = Happening::What;
    const std::string n = std::to_string(h.number);
    switch (h.what) {
    case W::QuestBegun: return Line("quest begun " + Quoted(h.name) + " index " + n);
    case W::QuestClaimed: return Line("quest claimed " + Quoted(h.name) + " index " + n);
    // The upgrade name goes out without quotes, unlike the other names; the log's readers depend
    // on the wording.
    case W::UpgradeBought: return Line("upgrade bought " + std::string(h.name) + " level " + n);
    case W::Unlocked:
        ++_unlocks;
        // A negative time means no unlock yet, so later unlocks leave the first time alone.
        if (_firstUnlock < 0.0f) _firstUnlock = _engine.time().time;
        return Line("unlocked " + Quoted(h.name));
    case W::Level: return Line("level " + n);
    case W::TutorialBegun: return Line("tutorial step " + n + " begun");
    case W::TutorialCompleted:
        ++_tutorialSteps;
        return Line("tutorial step " + n + " completed");
    case W::PumpRefilled: return Line("pump refilled " + Quoted(h.name));
    case W::HouseStage: return Line("house stage " + n + " " + Quoted(h.name));
    }
}

void Driver::Line(const std::string& text) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%8.2fs] ", static_cast<double>(_engine.time().time));
    // Stored even when there is no output stream, so events() holds the full log either way.
    _events.push_back(stamp + text);
    if (_out) std::fprintf(_out, "%s\n", _events.back().c_str());
}

}  // namespace autoplay
