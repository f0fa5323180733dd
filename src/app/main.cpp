/*
 * Turns the parsed command line into one run mode and returns its result as the exit status; the
 * tests run in order and the first match wins, so --validate given with --bake-navmesh validates
 * and bakes nothing.
 */
#include <cstdio>

#include "app/describe.h"
#include "app/options.h"

int main(int argc, char** argv) {
    app::Options opts;
    if (int code = app::ParseOptions(argc, argv, opts); code >= 0) return code;
#ifdef __EMSCRIPTEN__
    return app::RunWeb(opts);
#endif
    if (opts.hasWindowQuery) return app::WindowAvailable() ? 0 : 1;
    if (opts.describeGiven) return app::RunDescribe(opts);
    if (opts.validate) return app::RunValidate(opts);
    if (opts.bakeNavMesh) return app::RunBakeNavMesh(opts);
    if (opts.headless && (!opts.screenshot.empty() || opts.report || !opts.lookAt.empty())) {
        std::fprintf(stderr, "--screenshot, --report and --look-at need the window; drop --headless\n");
        return 2;
    }
    if (opts.headless) return app::RunHeadless(opts);
    return app::RunWindow(opts);
}
