#include <cstdio>

#include "app/options.h"

int main(int argc, char** argv) {
    app::Options opts;
    if (int code = app::ParseOptions(argc, argv, opts); code >= 0) return code;
    if (opts.hasWindowQuery) return app::WindowAvailable() ? 0 : 1;
    if (opts.validate) return app::RunValidate(opts);
    if (opts.headless) return app::RunHeadless(opts);
    if (app::WindowAvailable()) return app::RunWindow(opts);
    std::fprintf(stderr, "this build has no window backend; running headless\n");
    return app::RunHeadless(opts);
}
