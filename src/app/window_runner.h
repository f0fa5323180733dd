#pragma once
// The game in a window: a Session drawn by the window backend, with the sound card as the audio
// module's device. The program's RunWindow drives it frame by frame; the window tests drive the
// same object so they exercise exactly what a player gets.
//
// Pausing: losing the focus raises OnApplicationPause(true) (which saves), getting it back
// raises OnApplicationPause(false); closing the window raises OnApplicationPause(true) unless
// the game is already paused and has not stepped since, so a close after a focus loss does not
// save twice. A player's game stands still while it is paused, as a phone's does in the
// background: frames are drawn but not stepped (SetFreezeWhilePaused). Scripted runs keep going,
// and what they play while paused is saved at the close.
//
// A stop signal (SIGINT, SIGTERM, SIGHUP) closes the window like a click on its close button;
// closedBy() names it. If the display goes away the runner saves (Finish) from inside the window
// system's call and the process ends there (Window::kDisplayLostExitCode).

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "app/options.h"
#include "app/session.h"

#ifdef TIMBERHAVEN_HAS_WINDOW
#include "platform/window/window.h"

namespace app {

class WindowRunner {
public:
    // Makes the session and opens the window (and, when it can, the sound card). nullptr when
    // the window cannot open or the content does not load; `why` says which.
    // `allowOffscreen`: without a display, draw through SDL's offscreen driver (screenshots).
    static std::unique_ptr<WindowRunner> Open(const Options& opts, glm::ivec2 size, bool vsync, std::string& why,
                                              bool allowOffscreen = false);
    ~WindowRunner();

    Session& session() { return *_session; }
    engine::window::Window& window() { return *_window; }
    bool hasSound() const { return _hasSound; }

    // Boots the start scene; false (with the reason printed) when it fails.
    bool Boot();
    // One frame: window events, the engine step of `dt` seconds, drawing. Before presenting it
    // calls `beforePresent` (when set), which may read the pixels. False once the window was
    // closed or a scene failed to load; nothing further is stepped then.
    bool Frame(float dt);
    template <class F>
    bool Frame(float dt, F&& beforePresent) {
        if (!StepAndDraw(dt)) return false;
        beforePresent();
        _window->Present();
        return true;
    }
    void SetFreezeWhilePaused(bool freeze) { _freezeWhilePaused = freeze; }
    // The program went to the background (true) or came back, as a focus loss and a focus gain
    // do: OnApplicationPause(true), which saves, at most once until it comes back. For events
    // that arrive outside a frame (a browser tab hidden stops its frames before they arrive).
    void SetInBackground(bool background);
    // Paused by a focus loss (and not stepping, when freezing).
    bool paused() const { return _paused; }
    bool frozen() const { return _paused && _freezeWhilePaused; }
    // The end of the run: OnApplicationPause(true) unless already paused with nothing stepped
    // since. Runs once.
    void Finish();
    bool failed() const { return _failed; }
    // The stop signal that closed the window, or 0.
    int closedBy() const { return _closedBy; }

private:
    WindowRunner() = default;
    bool StepAndDraw(float dt);

    std::unique_ptr<Session> _session;
    std::unique_ptr<engine::window::Window> _window;
    bool _hasSound = false;
    bool _paused = false;
    bool _steppedWhilePaused = false;  // frames played since the pause's save
    bool _freezeWhilePaused = false;
    bool _finished = false;
    bool _failed = false;
    bool _closed = false;
    int _closedBy = 0;
};

// Parses "WxH" (each side 64..8192); false when malformed.
bool ParseSize(const std::string& text, glm::ivec2& out);

}  // namespace app
#endif
