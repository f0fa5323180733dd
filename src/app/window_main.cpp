#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "app/autoplay.h"
#include "app/options.h"
#include "app/window_runner.h"
#include "platform/core/application.h"
#include "platform/runtime/stop_signals.h"

namespace app {

bool WindowAvailable() {
#ifdef TIMBERHAVEN_HAS_WINDOW
    return true;
#else
    return false;
#endif
}

#ifndef TIMBERHAVEN_HAS_WINDOW

int RunWindow(const Options& opts) {
    if (!opts.screenshot.empty()) {
        std::fprintf(stderr, "this build has no window backend, so it cannot take a screenshot\n");
        return 2;
    }
    std::fprintf(stderr, "this build has no window backend; running headless\n");
    return RunHeadless(opts);
}

#else

namespace {

// The frame rate the game asks for (its settings asset sets it at start, so read it each frame).
int TargetFrameRate() { return engine::Application::TargetFrameRate(); }

void PrintReport(const std::vector<double>& ms, const engine::window::Window& w) {
    if (ms.empty()) {
        std::printf("window report: no frames measured (the first 10 are warm-up; ask for more with --frames)\n");
        return;
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double v : ms) sum += v;
    const std::size_t p99 = std::min(sorted.size() - 1, static_cast<std::size_t>(0.99 * static_cast<double>(sorted.size())));
    const glm::ivec2 size = w.drawableSize();
    std::printf("window report: frames=%zu size=%dx%d mean_frame_ms=%.2f p99_frame_ms=%.2f draw_calls=%d "
                "mesh_instances=%d\n",
                ms.size(), size.x, size.y, sum / static_cast<double>(ms.size()), sorted[p99], w.stats().drawCalls,
                w.stats().meshInstances);
}

}  // namespace

int RunWindow(const Options& opts) {
    glm::ivec2 size{540, 960};
    if (!opts.size.empty() && !ParseSize(opts.size, size)) {
        std::fprintf(stderr, "--size: expected WxH (64 to 8192 each), got \"%s\"\n", opts.size.c_str());
        return 2;
    }
    const bool shot = !opts.screenshot.empty();
    // Measured and scripted runs step a fixed 1/60 s and draw as fast as they can.
    const bool fixedRun = shot || opts.report || opts.framesGiven;
    std::string why;
    // Pictures and timings need no one watching: they may draw without a display.
    auto runner = WindowRunner::Open(opts, size, !fixedRun, why, shot || opts.report);
    if (!runner) {
        if (shot) {
            std::fprintf(stderr, "cannot take a screenshot: %s\n", why.c_str());
            return 2;
        }
        std::fprintf(stderr, "no window: %s; running headless\n", why.c_str());
        runner.reset();  // one engine at a time
        return RunHeadless(opts);
    }
    if (!runner->Boot()) return 2;
    runner->SetFreezeWhilePaused(!fixedRun);

    using Clock = std::chrono::steady_clock;
    const int frames = fixedRun ? opts.frames : -1;
    std::vector<double> frameMs;
    if (opts.report) frameMs.reserve(static_cast<std::size_t>(frames));
    bool wrote = !shot;
    // A scripted run may let the bot play, so a picture can show the game under way.
    std::unique_ptr<Autoplay> bot;
    if (opts.autoplay && fixedRun) bot = std::make_unique<Autoplay>(runner->session().engine(), stdout);
    bool lookedAt = false;
    bool lookAtFailed = false;
    auto last = Clock::now();
    for (int frame = 0; frames < 0 || frame < frames; ++frame) {
        const auto start = Clock::now();
        const float dt = fixedRun ? 1.0f / 60.0f : std::chrono::duration<float>(start - last).count();
        last = start;
        const bool lastFrame = frame + 1 == frames;
        if (bot) bot->Tick();
        if (!opts.lookAt.empty() && !ApplyLookAt(runner->session().engine(), opts.lookAt, lookedAt, why)) {
            std::fprintf(stderr, "--look-at: %s\n", why.c_str());
            lookAtFailed = true;
            break;
        }
        bool more = runner->Frame(dt, [&] {
            if (!lastFrame || !shot) return;
            engine::window::Picture picture;
            std::string error;
            if (!runner->window().ReadPixels(picture) || !engine::window::WritePng(opts.screenshot, picture, error)) {
                std::fprintf(stderr, "screenshot not written: %s\n", error.empty() ? "cannot read the frame" : error.c_str());
                return;
            }
            std::printf("screenshot: %s (%dx%d)\n", opts.screenshot.c_str(), picture.width, picture.height);
            wrote = true;
        });
        if (!more) break;
        const auto end = Clock::now();
        // The first frames build shaders and load models; they are not the steady state.
        if (opts.report && frame >= 10) frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        // With vsync the swap already waits for the display; pace by hand only without it, or
        // when the game asks for fewer frames than a display shows.
        if (runner->frozen()) {
            // In the background: wake a few times a second for the window's events.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            last = Clock::now();
        } else if (!fixedRun && (!runner->window().vsyncActive() || TargetFrameRate() < 60)) {
            const auto period = std::chrono::duration<double>(1.0 / std::max(1, TargetFrameRate()));
            const auto next = start + std::chrono::duration_cast<Clock::duration>(period);
            if (next > Clock::now()) std::this_thread::sleep_until(next);
        }
    }
    if (int sig = runner->closedBy()) std::fprintf(stderr, "%s received: saving and closing\n", engine::StopSignals::Name(sig));
    runner->Finish();
    if (opts.report) PrintReport(frameMs, runner->window());
    if (runner->failed() || lookAtFailed) return 2;
    if (!opts.lookAt.empty() && !lookedAt) {
        std::fprintf(stderr, "--look-at: the gameplay view never came up in %d frames\n", frames);
        return 2;
    }
    return wrote ? 0 : 2;
}

#endif

}  // namespace app
