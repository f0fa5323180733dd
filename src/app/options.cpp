#include "app/options.h"

#include <CLI/CLI.hpp>

namespace app {

int ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Timberhaven: a small island to chop, deliver, build and grow."};
    cli.add_flag("--headless", o.headless, "Run without a window (null renderer and audio)");
    auto* frames = cli.add_option("--frames", o.frames, "Frames to run (headless, or in the window before it closes)")
                       ->check(CLI::PositiveNumber);
    cli.add_option("--dt", o.dt, "Seconds per headless frame")->check(CLI::PositiveNumber);
    cli.add_option("--seed", o.seed, "Seed of the shared random generator");
    cli.add_flag("--autoplay", o.autoplay, "Let the autoplay bot play (headless, or in a window run of --frames)");
    cli.add_option("--data-dir", o.dataDir, "Folder for the save file and preferences");
    cli.add_option("--content", o.contentDir, "Content folder (default: the repository's content/)");
    cli.add_flag("--validate", o.validate, "Check every scene, template and asset, then exit");
    cli.add_flag("--bake-navmesh", o.bakeNavMesh,
                 "Bake the levels' navigation meshes into the content's navmesh/ folder, then exit");
    cli.add_option("--screenshot", o.screenshot, "Run --frames frames in the window and write the last one as a PNG");
    cli.add_option("--size", o.size, "Window size in pixels, WxH (default 540x960)");
    cli.add_option("--render-scale", o.renderScale,
                   "Draw the 3D scene at this fraction of the window's resolution (0.25 to 1; the HUD stays "
                   "sharp); 0, the default, draws at most a million scene pixels")
        ->check(CLI::Range(0.0f, 1.0f));
    cli.add_flag("--report", o.report, "After a window run, print frame times and draw calls");
    cli.add_flag("--has-window", o.hasWindowQuery, "Exit 0 when this build can open a window");
    try {
        cli.parse(argc, argv);
        o.framesGiven = frames->count() > 0;
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    return -1;
}

}  // namespace app
