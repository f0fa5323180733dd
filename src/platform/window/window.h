#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context (in the browser build: the
// page's canvas with WebGL2, the same code on OpenGL ES 3.0), the 3D renderer and the UI renderer, the translation of the window system's input into engine::Input, and the sound card.
// This header shows nothing of SDL, OpenGL or ImGui; the program's window runner drives it:
//
//     Poll() -> Engine::Step() -> Render() -> [ReadPixels()] -> Present()
//
// Input: keys, the mouse and touches are injected into engine::Input (bottom-left origin, in
// drawable pixels); mouse events SDL synthesises from touches are dropped, since touches come on
// their own. Typed text feeds Input::InjectText. Losing focus releases everything held.
// Resizing updates engine::Screen, so screen-space canvases lay out again that frame.
// SIGINT, SIGTERM and SIGHUP arrive as a close that names the signal (StopSignals), so Ctrl-C,
// a shutdown or a closed terminal still saves.
// The X server going away (killed, crashed, the session ended) cannot be survived: the window
// calls the display-lost handler (which saves), says so on stderr, and ends the process with
// kDisplayLostExitCode.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/audio/audio_device.h"
#include "platform/window/image_file.h"
#include "platform/window/scene_renderer.h"
#include "platform/window/ui_renderer.h"

namespace engine::window {

struct WindowOptions {
    int width = 540;
    int height = 960;
    std::string title = "Timberhaven";
    bool resizable = true;
    // Ask the driver to sync swaps with the display (ignored when it cannot).
    bool vsync = true;
    // Where models and sprites are read from.
    std::filesystem::path contentRoot;
    // Accept SDL's offscreen video driver (rendering without any display, through EGL) when no
    // display is there: fine for screenshots and measurements, useless to a player.
    bool allowOffscreen = false;
    // The 3D scene is drawn at this fraction of the window's pixels and scaled up to fill it; the
    // HUD is always drawn at full resolution. 0 picks it from the window's size (kAutoScenePixels).
    float renderScale = 0.0f;
};

// With renderScale 0 the scene is drawn at full resolution up to this many pixels, and scaled
// down to it on larger windows (a 1080x1920 phone draws its scene at 0.71 of each side).
inline constexpr float kAutoScenePixels = 1.0e6f;
// The scale renderScale 0 picks for a drawable of `size` pixels; other values are clamped to
// [0.25, 1].
float EffectiveRenderScale(float renderScale, glm::ivec2 size);

struct PollResult {
    bool quit = false;         // the window was closed (or the system asked the program to end)
    bool focusLost = false;    // the window lost the keyboard focus this poll
    bool focusGained = false;  // and got it back
    int signal = 0;            // with quit: the stop signal that asked for it (SIGTERM, ...), 0 for a close
};

class Window {
public:
    // Opens the window. nullptr when there is no display, no OpenGL 3.3 core context or the
    // renderers cannot start; `error` then says which.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles pending window-system events, injecting input for the next engine frame.
    PollResult Poll();
    // Draws the current state of the engine's scenes (3D, then every canvas) into the back buffer.
    void Render(float deltaTime);
    // The back buffer as drawn by the last Render (rows top to bottom).
    bool ReadPixels(Picture& out) const;
    void Present();

    glm::ivec2 drawableSize() const;
    void SetRenderScale(float renderScale);
    // The scale the next Render uses (renderScale 0 resolved for the current size).
    float renderScale() const;
    // What the last Render drew.
    const RenderStats& stats() const;
    // The HUD's texts as the last Render fitted them.
    const std::vector<DrawnText>& drawnTexts() const;
    bool vsyncActive() const;
    // Drawing without a display (SDL's offscreen driver).
    bool offscreen() const;
    // The window system's id of the window (the X11 window), 0 when unknown: lets test tools aim
    // input at it.
    std::uint64_t nativeId() const;

    // The sound card as the audio module's device; nullptr (and `error`) when none opens.
    static std::unique_ptr<AudioDevice> OpenAudio(std::string& error);

    static constexpr int kDisplayLostExitCode = 3;
    // What runs when the display goes away, from inside the window system's call that found out
    // (Poll, Render or Present): it must save without touching the window, and returns to an
    // exit. One handler for the process; an empty one clears it.
    static void SetDisplayLostHandler(std::function<void()> handler);

private:
    Window();
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine::window
