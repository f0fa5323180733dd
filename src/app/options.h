#pragma once
// What the command line asked for.

#include <cstdint>
#include <string>

namespace engine {
class Engine;
}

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
    std::string lookAt;      // name (or root/child/... path) of the object the camera frames
    float renderScale = 0.0f;  // the 3D scene's share of the window's resolution; 0 picks by size
    bool report = false;     // print frame-time figures at the end of a window run
    std::string describe;    // a type whose authored fields to print
    bool describeGiven = false;
};

// Parses argv. Returns an exit code >= 0 when the program should stop (help, bad flags).
int ParseOptions(int argc, char** argv, Options& out);

class Session;

// What a driver program (the kill and soak tests) may watch of a headless run: the session once
// booted (the start scene loaded, no frame run yet), and the end of every frame.
class HeadlessObserver {
public:
    virtual ~HeadlessObserver() = default;
    virtual void Booted(Session&) {}
    virtual void FrameDone(Session&) {}
};

// Runs the game without a window for opts.frames frames, printing what happens; returns the
// process exit status.
int RunHeadless(const Options& opts, HeadlessObserver* observer = nullptr);
// Checks every scene, template and asset; prints each error; 0 when the content is clean.
int RunValidate(const Options& opts);
// Plays in a window: until it is closed, or for opts.frames fixed 1/60 s frames when --frames,
// --screenshot or --report is given. Without a display (or without the window backend) it says
// why and runs headless instead; a screenshot without a window is an error.
int RunWindow(const Options& opts);
bool WindowAvailable();

// --look-at: points the game's follow camera at the object called `name` (an object name, first
// found depth first, or a path "Root/Child/..."), as if the player stood there, and keeps the
// gameplay view in charge of the picture. Returns false with `why` when the scene has a follow
// camera but no such object; `applied` is set once it took effect (the gameplay scene may load
// a few frames after the start).
bool ApplyLookAt(engine::Engine& engine, const std::string& name, bool& applied, std::string& why);
// Bakes the navigation mesh of every level a first start opens and stores it in the content's
// navmesh/ folder (replacing what was there); 0 when every one was written.
int RunBakeNavMesh(const Options& opts);
// The browser build's program: starts the game on the page's canvas and returns at once, the
// browser's animation frames driving it from then on (web_main.cpp). Browser build only.
int RunWeb(const Options& opts);

}  // namespace app
