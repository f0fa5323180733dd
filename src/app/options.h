#pragma once
// What the command line asked for.

#include <cstdint>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    bool autoplay = false;
    bool validate = false;
    bool hasWindowQuery = false;
    int frames = 600;
    float dt = 1.0f / 60.0f;
    std::uint32_t seed = 1;
    std::string dataDir;
    std::string contentDir;
};

// Parses argv. Returns an exit code >= 0 when the program should stop (help, bad flags).
int ParseOptions(int argc, char** argv, Options& out);

// Runs the game without a window for opts.frames frames, printing what happens; returns the
// process exit status.
int RunHeadless(const Options& opts);
// Checks every scene, template and asset; prints each error; 0 when the content is clean.
int RunValidate(const Options& opts);
// Opens the window when the window backend is built; otherwise reports and returns non-zero.
int RunWindow(const Options& opts);
bool WindowAvailable();

}  // namespace app
