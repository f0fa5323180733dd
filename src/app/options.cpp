#include "app/options.h"

#include <CLI/CLI.hpp>

namespace app {

int ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Timberhaven: a small island to chop, deliver, build and grow."};
    cli.add_flag("--headless", o.headless, "Run without a window (null renderer and audio)");
    cli.add_option("--frames", o.frames, "Frames to run headless")->check(CLI::PositiveNumber);
    cli.add_option("--dt", o.dt, "Seconds per headless frame")->check(CLI::PositiveNumber);
    cli.add_option("--seed", o.seed, "Seed of the shared random generator");
    cli.add_flag("--autoplay", o.autoplay, "Let the autoplay bot play (headless)");
    cli.add_option("--data-dir", o.dataDir, "Folder for the save file and preferences");
    cli.add_option("--content", o.contentDir, "Content folder (default: the repository's content/)");
    cli.add_flag("--validate", o.validate, "Check every scene, template and asset, then exit");
    cli.add_flag("--has-window", o.hasWindowQuery, "Exit 0 when this build can open a window");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    return -1;
}

}  // namespace app
