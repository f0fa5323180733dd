/*
 * Runs the game in a window by tying a session, a window and an audio device together. Open builds
 * the session first, because the window needs the content root the session found. Each frame polls
 * events, turns focus changes into pause events, then steps the session and renders it. The pause
 * flags are shared by the frame path, SetInBackground and Finish, which uses them to decide
 * whether one last pause is due.
 */
#include "app/window_runner.h"

#ifdef TIMBERHAVEN_HAS_WINDOW

#include <cstdio>

#include "platform/audio/audio_module.h"

namespace app {

bool ParseSize(const std::string& text, glm::ivec2& out) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    // The fourth conversion catches trailing text: "800x600" yields 3 and passes, "800x600a"
    // yields 4 and "800x" yields 2, so both are refused.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) return false;
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
    out = {w, h};
    return true;
}

std::unique_ptr<WindowRunner> WindowRunner::Open(const Options& opts, glm::ivec2 size, bool vsync, std::string& why,
                                                 bool allowOffscreen) {
    std::unique_ptr<WindowRunner> r(new WindowRunner());
    SessionConfig config;
    config.contentDir = opts.contentDir;
    config.dataDir = opts.dataDir;
    config.seed = opts.seed;
    config.gameClock = false;
    config.writesEndWithinAFrame = false;
    r->_session = std::make_unique<Session>(config);
    if (!r->_session->ok()) {
        why = "the content did not load";
        return nullptr;
    }
    engine::window::WindowOptions wo;
    wo.width = size.x;
    wo.height = size.y;
    wo.vsync = vsync;
    wo.allowOffscreen = allowOffscreen;
    wo.renderScale = opts.renderScale;
    wo.contentRoot = r->_session->content().root();
    r->_window = engine::window::Window::Open(wo, why);
    if (!r->_window) return nullptr;
    // The handler holds a raw pointer, which stays valid when the unique_ptr is handed to the
    // caller; the destructor clears it.
    engine::window::Window::SetDisplayLostHandler([runner = r.get()] { runner->Finish(); });
    std::string audioWhy;
    if (auto device = engine::window::Window::OpenAudio(audioWhy)) {
        if (auto* audio = r->_session->engine().FindModule<engine::AudioModule>()) {
            audio->SetDevice(std::move(device));
            r->_hasSound = true;
        }
    } else {
        std::fprintf(stderr, "no audio device: %s; playing without sound\n", audioWhy.c_str());
    }
    return r;
}

WindowRunner::~WindowRunner() {
    // Cleared first, so a display loss during teardown cannot call Finish on a half-destroyed
    // runner.
    if (_window) engine::window::Window::SetDisplayLostHandler({});
    // The window (and its GL context) goes before the engine whose objects it drew.
    _window.reset();
    _session.reset();
}

bool WindowRunner::Boot() {
    if (_session->Boot()) return true;
    std::fprintf(stderr, "the start scene failed to load\n");
    _failed = true;
    return false;
}

bool WindowRunner::StepAndDraw(float dt) {
    if (_closed || _failed) return false;
    engine::window::PollResult events = _window->Poll();
    auto& e = _session->engine();
    // Loss is handled before gain, so a poll reporting both leaves the game in the foreground.
    if (events.focusLost) SetInBackground(true);
    if (events.focusGained) SetInBackground(false);
    if (events.quit) {
        _closed = true;
        _closedBy = events.signal;
        return false;
    }
    // A frozen frame is still rendered, with zero elapsed time, and returns true so that Frame
    // presents it and the run goes on.
    if (frozen()) {
        _window->Render(0.0f);
        return true;
    }
    _session->Step(dt);
    if (_paused) _steppedWhilePaused = true;
    if (e.lastSceneLoadFailed()) {
        std::fprintf(stderr, "frame %d: a scene failed to load\n", e.time().frameCount);
        _failed = true;
        return false;
    }
    _window->Render(dt);
    return true;
}

void WindowRunner::SetInBackground(bool background) {
    // Repeated reports of the same state raise nothing, and neither does a focus change after
    // Finish.
    if (_finished || background == _paused) return;
    _session->engine().RaiseApplicationPause(background);
    _paused = background;
    if (background) _steppedWhilePaused = false;
}

bool WindowRunner::Frame(float dt) {
    return Frame(dt, [] {});
}

void WindowRunner::Finish() {
    if (_finished) return;
    // Set before pausing, so a nested call from the display-lost handler returns at once.
    _finished = true;
    if (!_paused || _steppedWhilePaused) _session->Pause();
    _paused = true;
}

}  // namespace app

#endif
