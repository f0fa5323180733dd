// The command line: values that would run a broken game (time standing still, the player's real
// data folder, a screenshot that is never written) are usage errors with a short reason.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

namespace {

// Runs the option parser on made-up command lines and checks the code it returns, the text it
// writes to stderr and the options it fills in. Parse builds an argv, captures both output streams
// around a single ParseOptions call and hands everything back in one Parsed. In these tests code 2
// is a usage error, 0 is the answer to --help and -1 means the arguments were accepted.
struct Parsed {
    int code;
    std::string err;
    app::Options options;
};

Parsed Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "timberhaven");
    std::vector<char*> argv;
    // The pointers lead into the strings held by args, so the program name has to be inserted
    // before this loop and args must stay unchanged until ParseOptions has returned.
    for (auto& a : args) argv.push_back(a.data());
    Parsed p;
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    p.code = app::ParseOptions(static_cast<int>(argv.size()), argv.data(), p.options);
    (void)::testing::internal::GetCapturedStdout();
    p.err = ::testing::internal::GetCapturedStderr();
    return p;
}

TEST(OptionsTest, ValuesThatCannotRunAreUsageErrorsSayingWhy) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    const Case cases[] = {
        {{"--frames", "-1"}, "whole number of frames"},
        {{"--frames", "0"}, "whole number of frames"},
        {{"--frames", "2.5"}, "whole number of frames"},
        {{"--frames", "99999999999"}, "whole number of frames"},
        {{"--dt", "nan"}, "seconds per frame"},
        {{"--dt", "inf"}, "seconds per frame"},
        {{"--dt", "0"}, "seconds per frame"},
        {{"--dt", "-0.01"}, "seconds per frame"},
        {{"--screenshot", ""}, "a file name"},
        {{"--data-dir", ""}, "a folder"},
        {{"--content", ""}, "a folder"},
        {{"--no-such-flag"}, "no-such-flag"},
    };
    for (const Case& c : cases) {
        // A case may hold a lone flag, as --no-such-flag does, so the size is checked before
        // args[1] is read.
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        const Parsed p = Parse(c.args);
        EXPECT_EQ(p.code, 2);
        EXPECT_NE(p.err.find(c.mentions), std::string::npos) << p.err;
        EXPECT_LT(p.err.size(), 400u) << "short enough to read";
    }
}

TEST(OptionsTest, SoundValuesParse) {
    const Parsed p = Parse({"--frames", "1", "--dt", "0.5", "--data-dir", "d", "--screenshot", "s.png"});
    EXPECT_EQ(p.code, -1) << p.err;
    EXPECT_EQ(p.options.frames, 1);
    EXPECT_TRUE(p.options.framesGiven);
    EXPECT_FLOAT_EQ(p.options.dt, 0.5f);
    EXPECT_EQ(p.options.dataDir, "d");
    EXPECT_EQ(p.options.screenshot, "s.png");
    EXPECT_EQ(Parse({"--help"}).code, 0);
}

}  // namespace
