/*
 * Opens an SDL window with an OpenGL context, turns SDL events into engine input, and draws each
 * frame as a 3D scene with the UI on top. Opening builds everything in dependency order into one
 * Impl, whose destructor undoes whatever part was reached. Each frame the caller polls, renders
 * and presents; a pixel read-back belongs between the last two. The drawable size in pixels is the
 * shared state: it sets the scene's resolution, the UI's layout and the scaling of mouse and touch
 * positions, which reach the engine with y pointing up.
 */
#include "platform/window/window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <SDL.h>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/runtime/stop_signals.h"
#include "platform/window/gl.h"
#include "platform/window/sdl_audio_device.h"
#include "platform/window/ui_renderer.h"

namespace engine::window {

std::uint64_t NativeWindowId(SDL_Window* window);
void InstallDisplayLostGuard(void (*onLost)());

namespace {

// One handler for the whole process, not per window, because the display guard takes a plain
// function pointer that can carry no state. It may be empty.
std::function<void()> g_displayLost;

[[noreturn]] void DisplayLost() {
    std::fprintf(stderr, "the display went away (the connection to the X server is lost): saving and exiting\n");
    // Once only: a handler that touches the display again must not come back here.
    static bool inside = false;
    if (!inside) {
        inside = true;
        if (g_displayLost) g_displayLost();
    }
    // _Exit does not flush stdio, so output still in the buffers would be lost without these two
    // calls.
    std::fflush(stdout);
    std::fflush(stderr);
    // No exit(): destructors and atexit handlers of the window system would talk to the dead
    // connection again.
    std::_Exit(Window::kDisplayLostExitCode);
}

// Letters, digits and function keys are mapped by their offset in the range, so the KeyCode values
// from A, Alpha0 and F1 must stay consecutive and in SDL's order: SDLK_c is SDLK_a + 2 and becomes
// KeyCode::A + 2. Keys without a counterpart give None, which Poll drops.
KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        default: return KeyCode::None;
    }
}

// A variable that is set but empty counts as absent.
bool HasDisplayVariable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

}  // namespace

// The window's state, filled step by step by Open. It can be destroyed half built, so each handle
// stays null and each flag false until its step has succeeded.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool videoInit = false;
    // Whether vsync is really on, not whether it was asked for.
    bool vsync = false;
    bool offscreen = false;
    std::unique_ptr<SceneRenderer> scene;
    std::unique_ptr<UiRenderer> ui;
    RenderStats stats;
    // Size in pixels, which on a high-DPI display can be larger than windowSize, the unit of SDL's
    // mouse coordinates. windowSize is kept at 1 or more because FromWindow divides by it.
    glm::ivec2 drawable{0};
    glm::ivec2 windowSize{1};
    // The value as requested; zero or less means automatic. EffectiveRenderScale turns it into the
    // factor in use.
    float renderScale = 0.0f;
    // The scene's own target when it is drawn below full resolution.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    glm::ivec2 sceneSize{0};

    // Makes the scene target `size` pixels; false when the driver refuses it.
    bool EnsureSceneTarget(glm::ivec2 size) {
        // The target is kept from frame to frame and rebuilt only when the size changes.
        if (sceneFbo && sceneSize == size) return true;
        DropSceneTarget();
        glGenFramebuffers(1, &sceneFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glGenTextures(1, &sceneColor);
        glBindTexture(GL_TEXTURE_2D, sceneColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
        glGenRenderbuffers(1, &sceneDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // The window's framebuffer is bound again on success and failure alike, so a caller that
        // wants the target must bind it itself.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            // Clears the names as well, so the next call tries again instead of taking the refused
            // target for a usable one.
            DropSceneTarget();
            return false;
        }
        sceneSize = size;
        return true;
    }
    // Needs the context to be current. Zeroing the names and the size makes a second call do
    // nothing and forces the next EnsureSceneTarget to build anew.
    void DropSceneTarget() {
        if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
        if (sceneColor) glDeleteTextures(1, &sceneColor);
        if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
        sceneFbo = sceneColor = sceneDepth = 0;
        sceneSize = glm::ivec2(0);
    }
    // SDL finger ids are 64-bit and arbitrary; the engine wants small ones.
    std::array<SDL_FingerID, Input::kMaxTouches> fingers{};
    // The index of a slot is the touch id the engine sees. An id left in `fingers` means nothing
    // unless its flag here is set.
    std::array<bool, Input::kMaxTouches> fingerUsed{};

    void UpdateSize() {
        SDL_GL_GetDrawableSize(window, &drawable.x, &drawable.y);
        SDL_GetWindowSize(window, &windowSize.x, &windowSize.y);
        if (windowSize.x < 1) windowSize.x = 1;
        if (windowSize.y < 1) windowSize.y = 1;
        // A drawable with a zero side is not passed on, so Screen keeps the last size that had an
        // area.
        if (drawable.x > 0 && drawable.y > 0) Screen::SetSize(drawable.x, drawable.y);
    }
    // Converts window coordinates with a top-left origin to drawable pixels with a bottom-left
    // one. With an 800x600 window and a 1600x1200 drawable, (100, 50) becomes (200, 1200 - 100) =
    // (200, 1100).
    glm::vec2 FromWindow(int x, int y) const {
        glm::vec2 s(static_cast<float>(drawable.x) / static_cast<float>(windowSize.x),
                    static_cast<float>(drawable.y) / static_cast<float>(windowSize.y));
        return {static_cast<float>(x) * s.x, static_cast<float>(drawable.y) - static_cast<float>(y) * s.y};
    }
    // Returns the slot already held by this finger, else a free one if `allocate` is set, else -1.
    // A finger that finds all slots taken gets -1 on its press, and its later moves and release
    // are ignored too, since they never allocate.
    int FingerSlot(SDL_FingerID id, bool allocate) {
        for (int i = 0; i < Input::kMaxTouches; ++i)
            if (fingerUsed[static_cast<std::size_t>(i)] && fingers[static_cast<std::size_t>(i)] == id) return i;
        if (!allocate) return -1;
        for (int i = 0; i < Input::kMaxTouches; ++i)
            if (!fingerUsed[static_cast<std::size_t>(i)]) {
                fingerUsed[static_cast<std::size_t>(i)] = true;
                fingers[static_cast<std::size_t>(i)] = id;
                return i;
            }
        return -1;
    }
    // The order matters: the scene target and both renderers are released while the context is
    // current, then the context goes, then its window, then the video subsystem. Leaving the
    // renderers to the members' own destruction would run them after the context is gone.
    ~Impl() {
        if (gl) {
            SDL_GL_MakeCurrent(window, gl);
            DropSceneTarget();
            ui.reset();
            scene.reset();
            SDL_GL_DeleteContext(gl);
        }
        if (window) SDL_DestroyWindow(window);
        if (videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

Window::Window() : _impl(std::make_unique<Impl>()) {}
Window::~Window() = default;

// On failure returns null with the reason in `error`; destroying `w` then releases what was
// already opened.
std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    std::unique_ptr<Window> w(new Window());
    Impl& s = *w->_impl;
    // The stop signals are ours (StopSignals), not SDL's: a close then says which signal it was,
    // and SIGHUP is caught as well.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    StopSignals::Install();
    // With no display to find, go straight to drawing offscreen: SDL would otherwise probe the
    // window systems first, and Wayland's client library reports its missing runtime folder on
    // stderr as an error. A driver the user names (SDL_VIDEODRIVER) still wins over this hint.
    if (options.allowOffscreen && !HasDisplayVariable()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // SDL reads both hints while the video subsystem starts, so they must be set before this call.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display (") + SDL_GetError() + ")";
        return nullptr;
    }
    s.videoInit = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    // These two drivers show nothing on a screen. They can also be chosen through SDL_VIDEODRIVER,
    // so the name is checked whatever the hint above did.
    s.offscreen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (s.offscreen && !options.allowOffscreen) {
        error = std::string("no display (only SDL's \"") + driver + "\" video driver is available)";
        return nullptr;
    }
#ifdef __EMSCRIPTEN__
    // OpenGL ES 3.0: WebGL2 on the page's canvas.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    const char* const kContextName = "WebGL2";
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    const char* const kContextName = "OpenGL 3.3 core";
#endif
    // SDL applies the GL attributes when it creates the window and the context, so all of them are
    // set before either.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
    s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                options.width, options.height, flags);
    if (!s.window) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return nullptr;
    }
    s.gl = SDL_GL_CreateContext(s.window);
    if (!s.gl) {
        error = std::string("no ") + kContextName + " context (" + SDL_GetError() + ")";
        return nullptr;
    }
#ifdef __EMSCRIPTEN__
    // The browser paces frames itself (requestAnimationFrame, the display's rate).
    s.vsync = true;
#else
    // epoxy reports major * 10 + minor, so 3.3 is 33 and a driver at 31 is printed as "3.1". The
    // query needs a current context, which SDL_GL_CreateContext has just provided.
    if (epoxy_gl_version() < 33) {
        error = "no OpenGL 3.3 core context (the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10) + ")";
        return nullptr;
    }
    // SDL_GL_SetSwapInterval returns 0 on success, so a refusal by the driver leaves vsync false
    // and the interval is then set to 0 explicitly.
    s.vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    s.renderScale = options.renderScale;
    if (!s.vsync) SDL_GL_SetSwapInterval(0);
#endif
    // Both renderers need the context made above.
    s.scene = std::make_unique<SceneRenderer>(options.contentRoot);
    if (!s.scene->ok()) {
        error = "the 3D renderer cannot start: " + s.scene->error();
        return nullptr;
    }
    s.ui = std::make_unique<UiRenderer>(options.contentRoot);
    if (!s.ui->ok()) {
        error = "the UI renderer cannot start: " + s.ui->error();
        return nullptr;
    }
    // Gives the sizes real values before the first Poll, which scales pointer positions with them.
    s.UpdateSize();
    SDL_StartTextInput();
    // Installed last and for the X11 driver only, so an attempt to open that failed leaves no
    // guard behind.
    if (driver && std::strcmp(driver, "x11") == 0) InstallDisplayLostGuard(&DisplayLost);
    return w;
}

// Empties SDL's event queue into Input and returns what concerns the application itself: quitting
// and focus. A stop signal also sets `quit`, with its number in `signal`.
PollResult Window::Poll() {
    Impl& s = *_impl;
    PollResult r;
    if (int sig = StopSignals::Take()) {
        r.quit = true;
        r.signal = sig;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                r.quit = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: r.quit = true; break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // The releases of keys held now may go to another window, and the keys
                        // would stay down. The finger slots are cleared along with them, so a
                        // finger still on the screen is ignored until it is pressed again.
                        Input::ReleaseAll();
                        s.fingerUsed.fill(false);
                        r.focusLost = true;
                        // The last change wins: focus lost and regained within one call is
                        // reported as gained only.
                        r.focusGained = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        r.focusGained = true;
                        r.focusLost = false;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED: s.UpdateSize(); break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat is dropped, so a held key gives one press and one release.
                if (e.key.repeat) break;
                if (KeyCode k = MapKey(e.key.keysym.sym); k != KeyCode::None) Input::InjectKey(k, e.type == SDL_KEYDOWN);
                break;
            case SDL_TEXTINPUT:
                // strnlen keeps the read inside SDL's fixed-size array even if no terminator is
                // found.
                Input::InjectText(std::string_view(e.text.text, strnlen(e.text.text, sizeof e.text.text)));
                break;
            case SDL_MOUSEMOTION:
                // SDL also makes mouse events out of touches. They are skipped here and below
                // because the finger events already report them.
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                Input::InjectMousePosition(s.FromWindow(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                             : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
                // The position goes first, so that the click lands where it happened even without
                // a motion event before it. Buttons other than these three still move the pointer.
                Input::InjectMousePosition(s.FromWindow(e.button.x, e.button.y));
                if (button >= 0) Input::InjectMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int slot = s.FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (slot < 0) break;
                // Finger coordinates run from 0 to 1 with y down. On a 1000x2000 drawable, (0.25,
                // 0.1) becomes (250, 1800).
                glm::vec2 p(e.tfinger.x * static_cast<float>(s.drawable.x),
                            (1.0f - e.tfinger.y) * static_cast<float>(s.drawable.y));
                TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                   : e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
                Input::InjectTouch(slot, p, phase);
                // Freed only after Ended has been reported under this slot. Without it the slots
                // would run out after kMaxTouches presses.
                if (e.type == SDL_FINGERUP) s.fingerUsed[static_cast<std::size_t>(slot)] = false;
                break;
            }
            default:
                break;
        }
    }
    return r;
}

// Draws the scene, enlarged from its own smaller target if the scale asks for it, then the UI at
// full resolution. The result stays in the back buffer until Present.
void Window::Render(float deltaTime) {
    Impl& s = *_impl;
    SDL_GL_MakeCurrent(s.window, s.gl);
    s.UpdateSize();
    s.stats = RenderStats{};
    const float time = Engine::HasCurrent() ? Engine::Current().time().time : 0.0f;
    const float scale = EffectiveRenderScale(s.renderScale, s.drawable);
    // At 1920x1080 a scale of 0.5 gives 960x540. The lower bound of 1 keeps rounding from
    // producing an empty target.
    const glm::ivec2 sceneSize = glm::max(glm::ivec2(glm::round(glm::vec2(s.drawable) * scale)), glm::ivec2(1));
    // If the driver refuses the target, the scene is drawn straight to the window at full
    // resolution instead.
    if (sceneSize != s.drawable && s.EnsureSceneTarget(sceneSize)) {
        glBindFramebuffer(GL_FRAMEBUFFER, s.sceneFbo);
        s.scene->Render(sceneSize, time, s.stats);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Only colour is copied; linear filtering smooths the enlargement.
        glBlitFramebuffer(0, 0, sceneSize.x, sceneSize.y, 0, 0, s.drawable.x, s.drawable.y, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The blit ignores the viewport; this is for the UI, which covers the whole drawable.
        glViewport(0, 0, s.drawable.x, s.drawable.y);
    } else {
        s.scene->Render(s.drawable, time, s.stats);
    }
    CameraProjection view;
    const bool haveView = s.scene->lastView(view);
    view.pixelSize = glm::vec2(s.drawable);  // the HUD places things in window pixels
    s.ui->Render(s.drawable, deltaTime, haveView ? &view : nullptr, s.stats);
}

// A positive setting is used as given, held between 0.25 and 1. Otherwise the scale brings the
// scene down to about kAutoScenePixels; the square root is there because it applies to both axes.
// Four times that many pixels gives 0.5, and sixteen times or more gives the floor of 0.25.
float EffectiveRenderScale(float renderScale, glm::ivec2 size) {
    if (renderScale > 0.0f) return std::clamp(renderScale, 0.25f, 1.0f);
    const float pixels = static_cast<float>(size.x) * static_cast<float>(size.y);
    // Also catches an empty drawable, which would otherwise divide by zero below.
    if (!(pixels > kAutoScenePixels)) return 1.0f;
    return std::clamp(std::sqrt(kAutoScenePixels / pixels), 0.25f, 1.0f);
}

// Takes effect at the next Render. The getter returns the factor in use, not the stored value:
// after setting 2 it gives 1.
void Window::SetRenderScale(float renderScale) { _impl->renderScale = renderScale; }
float Window::renderScale() const { return EffectiveRenderScale(_impl->renderScale, _impl->drawable); }

// Call it after Render and before Present, since the back buffer's contents are undefined after a
// swap. Returns false for an empty drawable or a GL error.
bool Window::ReadPixels(Picture& out) const {
    const glm::ivec2 size = _impl->drawable;
    if (size.x <= 0 || size.y <= 0) return false;
    out.width = size.x;
    out.height = size.y;
    out.rgba.resize(static_cast<std::size_t>(size.x) * size.y * 4);
    // Discards errors left by earlier calls, so the check at the end speaks for this read alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    glReadBuffer(GL_BACK);
    // Rows must be packed without padding, because the buffer has exactly width * 4 bytes for
    // each.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    // GL's rows run bottom to top.
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from the outside in. With a height of 5, rows 0 and 4 and rows 1 and 3 change
    // places, and row 2 stays.
    for (int y = 0; y < size.y / 2; ++y) {
        std::uint8_t* a = &out.rgba[static_cast<std::size_t>(y) * row];
        std::uint8_t* b = &out.rgba[static_cast<std::size_t>(size.y - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    // Every fourth byte is alpha. It is forced to opaque, as blending can leave other values there
    // that the window does not show.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return glGetError() == GL_NO_ERROR;
}

void Window::Present() { SDL_GL_SwapWindow(_impl->window); }

glm::ivec2 Window::drawableSize() const { return _impl->drawable; }
const RenderStats& Window::stats() const { return _impl->stats; }
const std::vector<DrawnText>& Window::drawnTexts() const { return _impl->ui->drawnTexts(); }
bool Window::vsyncActive() const { return _impl->vsync; }
bool Window::offscreen() const { return _impl->offscreen; }
std::uint64_t Window::nativeId() const { return NativeWindowId(_impl->window); }

std::unique_ptr<AudioDevice> Window::OpenAudio(std::string& error) { return SdlAudioDevice::Open(error); }

// Replaces the handler for the whole process; an empty function removes it. It stays set after the
// window is destroyed, so what it captures must live as long.
void Window::SetDisplayLostHandler(std::function<void()> handler) { g_displayLost = std::move(handler); }

}  // namespace engine::window
