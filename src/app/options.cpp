/*
 * Describes the command line to CLI11, which writes parsed values straight into the caller's
 * Options, so an option left out keeps its member initialiser. Small validator factories look at
 * an option's raw text and answer with an error message, or an empty string to accept. Parsing
 * ends in a CLI exception for help as well as for errors, and both become exit codes.
 */
#include "app/options.h"

#include <cmath>
#include <string>

#include <CLI/CLI.hpp>

namespace app {
namespace {

// Usage errors exit with 2, whatever the parser's own code for them.
constexpr int kUsageError = 2;

// Checks with messages a player can act on (the library's own range checks print the largest
// double, 300 digits, as the bound, and let NaN through).
CLI::Validator WholeNumberAtLeastOne() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            try {
                std::size_t used = 0;
                const long long n = std::stoll(text, &used);
                // stoll stops at the first character it cannot use, so `used` must reach the end:
                // "12abc" gives 12 with used 2 of 5 and is refused. The upper bound is the largest
                // value the int in Options::frames can hold.
                if (used == text.size() && n >= 1 && n <= 2147483647) return {};
            } catch (const std::exception&) {
            }
            // Text without digits and numbers too large for long long make stoll throw; they land
            // here with the out-of-range ones.
            return "expected a whole number of frames from 1 to 2147483647, got \"" + text + "\"";
        },
        "FRAMES>=1");
}

CLI::Validator SecondsPerFrame() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            try {
                std::size_t used = 0;
                const double d = std::stod(text, &used);
                // "1/60" stops at the slash with used 1 of 4 and is refused, while "0.02" passes.
                // stod reads "nan" and "inf" without throwing, hence isfinite.
                if (used == text.size() && std::isfinite(d) && d > 0.0 && d <= 1.0) return {};
            } catch (const std::exception&) {
            }
            return "expected seconds per frame, a number above 0 and at most 1, got \"" + text + "\"";
        },
        "0<SECONDS<=1");
}

// The lambda keeps only the pointer, so `what` must outlive the parser; the callers pass string
// literals.
CLI::Validator NotEmpty(const char* what) {
    return CLI::Validator(
        [what](std::string& text) -> std::string {
            return text.empty() ? std::string("expected ") + what + ", got an empty value" : std::string();
        },
        "NOT EMPTY");
}

}  // namespace

int ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Timberhaven: a small island to chop, deliver, build and grow."};
    cli.add_flag("--headless", o.headless, "Run without a window (null renderer and audio)");
    auto* frames = cli.add_option("--frames", o.frames, "Frames to run (headless, or in the window before it closes)")
                       ->check(WholeNumberAtLeastOne());
    cli.add_option("--dt", o.dt, "Seconds per headless frame")->check(SecondsPerFrame());
    cli.add_option("--seed", o.seed, "Seed of the shared random generator");
    cli.add_flag("--autoplay", o.autoplay, "Let the autoplay bot play (headless, or in a window run of --frames)");
    cli.add_option("--data-dir", o.dataDir, "Folder for the save file and preferences")->check(NotEmpty("a folder"));
    cli.add_option("--content", o.contentDir, "Content folder (default: the repository's content/)")
        ->check(NotEmpty("a folder"));
    cli.add_flag("--validate", o.validate, "Check every scene, template and asset, then exit");
    cli.add_flag("--bake-navmesh", o.bakeNavMesh,
                 "Bake the levels' navigation meshes into the content's navmesh/ folder, then exit");
    cli.add_option("--screenshot", o.screenshot, "Run --frames frames in the window and write the last one as a PNG")
        ->check(NotEmpty("a file name for the PNG"));
    cli.add_option("--look-at", o.lookAt, "With --screenshot: frame the named object as the game camera would")
        ->check(NotEmpty("an object name"));
    cli.add_option("--size", o.size, "Window size in pixels, WxH (default 540x960)");
    cli.add_option("--render-scale", o.renderScale,
                   "Draw the 3D scene at this fraction of the window's resolution (0.25 to 1; the HUD stays "
                   "sharp); 0, the default, draws at most a million scene pixels")
        ->check(CLI::Range(0.0f, 1.0f));
    cli.add_flag("--report", o.report, "After a window run, print frame times and draw calls");
    auto* describe = cli.add_option("--describe", o.describe,
                   "Print the authored fields of a component, asset or record type (kind and default), then exit")
        ->type_name("TYPE");
    cli.add_flag("--has-window", o.hasWindowQuery, "Exit 0 when this build can open a window");
    try {
        cli.parse(argc, argv);
        // The value alone cannot show this: --frames 600 equals the default, and only the count
        // tells it was typed.
        o.framesGiven = frames->count() > 0;
        o.describeGiven = describe->count() > 0;
    } catch (const CLI::ParseError& e) {
        const int code = cli.exit(e);  // prints help, or the error and a hint
        // Help arrives as an exception with code 0 and stays a success; other parser codes
        // collapse into 2.
        return code == 0 ? 0 : kUsageError;
    }
    return -1;
}

}  // namespace app
