// The log: a line names its context object (any engine object, or none), every sink sees every
// line even while sinks come and go during delivery, and rich-text tags reach a terminal as
// colours and anything else as plain text.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/base/log.h"
#include "platform/core/object.h"

namespace engine {
namespace {

// Sends lines through the static Log and reads them back from LogCapture, from captured stderr or
// from a pseudo-terminal, while the tag rendering is called directly with a table of texts. The
// stderr switch, the sinks, descriptor 2 and the environment are shared by the whole process, so a
// test that changes one of them puts it back before it ends. Tree is a minimal Object that serves
// as a line's context.
struct Tree : Object {
    Tree() : Object("Tree") {}
};

TEST(LogTest, LineCarriesTheContextObjectsNameAndId) {
    Log::SetStderrEnabled(false);
    LogCapture capture;
    Tree tree;
    // A typed pointer, so the call takes the same form as one with a real object; the line must
    // then come out like one with no context at all.
    const Tree* none = nullptr;
    Log::Warning("with object", &tree);
    Log::Error("with null pointer", none);
    Log::Info("without");
    // Switched back on before the assertions, because a failing ASSERT leaves the test at once and
    // would keep stderr off for later tests.
    Log::SetStderrEnabled(true);

    ASSERT_EQ(capture.Lines().size(), 3u);
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(capture.Lines()[0].context, "Tree");
    EXPECT_EQ(capture.Lines()[0].contextId, tree.GetInstanceID());
    // Id 0 stands for "no context" in the lines below, so a real object must never report it.
    EXPECT_NE(tree.GetInstanceID(), 0);
    for (int i : {1, 2}) {
        EXPECT_EQ(capture.Lines()[static_cast<std::size_t>(i)].context, "") << i;
        EXPECT_EQ(capture.Lines()[static_cast<std::size_t>(i)].contextId, 0) << i;
    }
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "without"));
}

TEST(LogTest, SinkRemovingItselfDuringALineLeavesTheOthersServed) {
    Log::SetStderrEnabled(false);
    LogCapture before;
    int selfRemoving = 0;
    // Declared ahead of the lambda and captured by reference: AddSink returns the id only after
    // the lambda exists, and the lambda reads it when a line arrives.
    int id = 0;
    id = Log::AddSink([&](const LogLine&) {
        ++selfRemoving;
        Log::RemoveSink(id);
    });
    // One capture is made on each side of the self-removing sink, so a delivery loop that skips a
    // neighbour when the list shrinks loses a line in one of them.
    LogCapture after;
    Log::Info("one");
    Log::Info("two");
    Log::SetStderrEnabled(true);

    EXPECT_EQ(selfRemoving, 1);
    EXPECT_EQ(before.Lines().size(), 2u);
    EXPECT_EQ(after.Lines().size(), 2u);
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct RichTextCase {
    const char* name;
    const char* text;
    const char* plain;
    const char* terminal;
};

class RichText : public ::testing::TestWithParam<RichTextCase> {};

TEST_P(RichText, RendersOrStripsTheTags) {
    const RichTextCase& c = GetParam();
    EXPECT_EQ(RenderRichText(c.text, RichTextOutput::Plain), c.plain);
    EXPECT_EQ(RenderRichText(c.text, RichTextOutput::Terminal), c.terminal);
}

// Colours are read as hex pairs: #4650F0 gives 70, 80, 240. Closing an inner colour writes the
// outer one again, and only the outermost close returns to the default with code 39. Nested bold
// is switched on and off once, at the outer pair. Tags left open are ended by a single reset, code
// 0. A bad hex value writes no colour, yet its closing tag still writes 39.
INSTANTIATE_TEST_SUITE_P(
    Tags, RichText,
    ::testing::Values(
        RichTextCase{"AnalyticsTag", "<b><color=#4650F0>[Orvik Game Analytics]</color></b>: Gameplay Started",
                     "[Orvik Game Analytics]: Gameplay Started",
                     "\x1b[1m\x1b[38;2;70;80;240m[Orvik Game Analytics]\x1b[39m\x1b[22m: Gameplay Started"},
        RichTextCase{"AlphaIgnored", "<color=#FFCFFDFF>x</color>", "x", "\x1b[38;2;255;207;253mx\x1b[39m"},
        RichTextCase{"NamedColour", "<color=red>x</color>", "x", "\x1b[31mx\x1b[39m"},
        RichTextCase{"NestedColoursGoBack", "<color=red>a<color=#000000>b</color>c</color>", "abc",
                     "\x1b[31ma\x1b[38;2;0;0;0mb\x1b[31mc\x1b[39m"},
        RichTextCase{"NestedBoldEndsOnce", "<b>a<b>b</b>c</b>", "abc", "\x1b[1mabc\x1b[22m"},
        RichTextCase{"LeftOpenIsReset", "<i><color=#FF0000>warm", "warm", "\x1b[3m\x1b[38;2;255;0;0mwarm\x1b[0m"},
        RichTextCase{"BadHexStripsWithoutColour", "<color=#GG0000>x</color>", "x", "x\x1b[39m"},
        RichTextCase{"OtherAnglesStay", "a < b, <none>, <color=> and x>y", "a < b, <none>, <color=> and x>y",
                     "a < b, <none>, <color=> and x>y"},
        RichTextCase{"UnclosedAngle", "<b", "<b", "<b"},
        RichTextCase{"Empty", "", "", ""}),
    [](const ::testing::TestParamInfo<RichTextCase>& info) { return std::string(info.param.name); });

TEST(LogTest, StderrThatIsNoTerminalGetsPlainTextAndSinksTheTextAsWritten) {
    LogCapture capture;
    ::testing::internal::CaptureStderr();
    // Captured stderr is not a terminal, so the tags are stripped there, while the sink keeps them
    // and can render them its own way.
    Log::Info("<b><color=#4650F0>[Tag]</color></b>: hello");
    const std::string shown = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(shown, "[info] [Tag]: hello\n");
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].message, "<b><color=#4650F0>[Tag]</color></b>: hello");
}

// stderr on a terminal (a pseudo-terminal here): colours, unless NO_COLOR or a dumb terminal asks
// for plain text.
TEST(LogTest, StderrThatIsATerminalGetsColoursUnlessAskedForPlainText) {
    struct Case {
        const char* term;
        const char* noColour;  // nullptr: unset
        bool coloured;
    };
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // process. grantpt and unlockpt must both succeed before the other end can be opened.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    // Copied, since setenv and unsetenv may invalidate the pointer getenv returned. The flag
    // beside it tells an unset variable from an empty one when restoring.
    const std::string savedTerm = std::getenv("TERM") ? std::getenv("TERM") : "";
    const bool hadTerm = std::getenv("TERM") != nullptr;
    const char* noColour = std::getenv("NO_COLOR");
    const std::string savedNoColour = noColour ? noColour : "";
    std::fflush(stderr);
    const int savedStderr = dup(2);
    // All cases run in one process, so the choice of colour must follow the environment and
    // descriptor 2 as they are at each line; one kept from the first case would fail the second.
    for (const Case& c : {Case{"xterm-256color", nullptr, true}, Case{"xterm-256color", "1", false},
                          Case{"dumb", nullptr, false}}) {
        setenv("TERM", c.term, 1);
        if (c.noColour)
            setenv("NO_COLOR", c.noColour, 1);
        else
            unsetenv("NO_COLOR");
        dup2(terminal, 2);
        Log::Info("<b>bold</b>");
        // Flushed while descriptor 2 still points at the terminal; text left in the buffer would
        // otherwise go to the restored stderr.
        std::fflush(stderr);
        dup2(savedStderr, 2);
        char buffer[256] = {};
        // Leaves the last byte of the zeroed buffer unused, and the string is built from the count
        // read.
        const ssize_t n = read(master, buffer, sizeof buffer - 1);
        ASSERT_GT(n, 0);
        const std::string shown(buffer, static_cast<std::size_t>(n));
        // Searched for rather than compared whole, because a terminal normally turns the newline
        // into a carriage return and newline.
        EXPECT_EQ(shown.find("[info] \x1b[1mbold\x1b[22m") != std::string::npos, c.coloured) << c.term << " " << shown;
        EXPECT_EQ(shown.find("[info] bold") != std::string::npos, !c.coloured) << c.term << " " << shown;
    }
    close(savedStderr);
    if (hadTerm)
        setenv("TERM", savedTerm.c_str(), 1);
    else
        unsetenv("TERM");
    if (noColour)
        setenv("NO_COLOR", savedNoColour.c_str(), 1);
    else
        unsetenv("NO_COLOR");
    close(terminal);
    close(master);
}

}  // namespace
}  // namespace engine
