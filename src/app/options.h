#pragma once
// What the command line asked for.

#include <cstdint>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    bool autoplay = false;
    bool validate = false;
    bool bakeNavMesh = false;
    bool hasWindowQuery = false;
    int frames = 600;
    bool framesGiven = false;  // --frames on the command line (a window then closes after them)
    float dt = 1.0f / 60.0f;
    std::uint32_t seed = 1;
    std::string dataDir;
    std::string contentDir;
    std::string screenshot;  // PNG of the last window frame
    std::string size;        // window size "WxH"
    float renderScale = 0.0f;  // the 3D scene's share of the window's resolution; 0 picks by size
    bool report = false;     // print frame-time figures at the end of a window run
};

// Parses argv. Returns an exit code >= 0 when the program should stop (help, bad flags).
int ParseOptions(int argc, char** argv, Options& out);

// Runs the game without a window for opts.frames frames, printing what happens; returns the
// process exit status.
int RunHeadless(const Options& opts);
// Checks every scene, template and asset; prints each error; 0 when the content is clean.
int RunValidate(const Options& opts);
// Plays in a window: until it is closed, or for opts.frames fixed 1/60 s frames when --frames,
// --screenshot or --report is given. Without a display (or without the window backend) it says
// why and runs headless instead; a screenshot without a window is an error.
int RunWindow(const Options& opts);
bool WindowAvailable();
// Bakes the navigation mesh of every level a first start opens and stores it in the content's
// navmesh/ folder (replacing what was there); 0 when every one was written.
int RunBakeNavMesh(const Options& opts);

}  // namespace app
