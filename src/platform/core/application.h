#pragma once
// engine::Application: settings of the running application rather than of a scene: who it is
// (content/project.json), and the frame rate it asks for, read by whatever paces the frames: the
// window backend waits out the rest of each frame's period; the headless runner steps its fixed
// delta regardless and reports the value. Reset to the default with every new engine.

#include <string>

namespace engine {

class Application {
public:
    static constexpr int kDefaultTargetFrameRate = 60;

    // Frames per second the application asks for; always at least 1.
    static int TargetFrameRate();
    // A value of 0 or below asks for the default again.
    static void SetTargetFrameRate(int fps);

    // The package identifier and the store host of the running engine's project.
    static const std::string& identifier();
    static const std::string& storeHost();
};

}  // namespace engine
