/*
 * Checks which URLs are handed to a browser backend and how the real backend turns them into a
 * process. The fixture installs a recording backend, so the filtering tests only inspect what
 * would have been opened. Later tests swap in the spawning backend, first with an opener that does
 * not exist and then with a shell script that reports its arguments. Browser holds one current
 * backend in static state, which is why it is reset around each test.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/base/statics.h"
#include "platform/services/browser.h"
#include "platform/base/log.h"

namespace engine {
namespace {

// Browser takes ownership of the backend and the fixture keeps only a raw pointer to it. Treat
// recorder as dangling once a test calls SetBackend again.
class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        Statics::ResetAll();
        recorder = &Browser::SetBackend(std::make_unique<RecordingBrowserBackend>());
    }
    void TearDown() override { Statics::ResetAll(); }
    RecordingBrowserBackend* recorder = nullptr;
};

struct UrlCase {
    const char* url;
    bool allowed;
};

TEST_F(BrowserTest, OnlyHttpAndHttpsWithAHostReachTheBackend) {
    const UrlCase cases[] = {
        {"https://play.example.com/store/apps/details?id=com.timberhaven", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/Path", true},
        {"hTtP://example.com", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"JavaScript:alert('https://x')", false},
        {"data:text/html,<script>1</script>", false},
        {"ftp://example.com", false},
        {"example.com", false},
        {"http:/example.com", false},
        {"https://", false},
        {"http:///etc/passwd", false},
        {" https://example.com", false},
        {"https://example.com ", false},
        {"\thttps://example.com", false},
        {"https://example.com\n--help", false},
        {"https://exa\rmple.com", false},
        {"https://example.com\x7f", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "[" << c.url << "]");
        // The recorder lives for the whole table, so without this clear an accepted URL would
        // still be counted in the cases after it.
        recorder->opened.clear();
        LogCapture log;
        EXPECT_EQ(Browser::OpenUrl(c.url), c.allowed);
        EXPECT_EQ(recorder->opened.size(), c.allowed ? 1u : 0u);
        EXPECT_EQ(log.Count(LogLevel::Error), c.allowed ? 0 : 1);
    }
}

TEST_F(BrowserTest, SpacesAndQuotesStayInsideTheOneArgument) {
    const std::string url = R"(https://example.com/a b?q="x y"&r='z';$(rm -rf ~))";
    ASSERT_TRUE(Browser::OpenUrl(url));
    ASSERT_EQ(recorder->opened.size(), 1u);
    EXPECT_EQ(recorder->opened[0], url);

    SpawnBrowserBackend real;
    // The opener's own words come first and the URL is appended as a single element, so no shell
    // gets to split it at the spaces or expand the $(...) part.
    EXPECT_EQ(real.ArgvFor(url), (std::vector<std::string>{"xdg-open", url}));
}

TEST_F(BrowserTest, ABackendThatCannotStartReportsFalse) {
    recorder->succeed = false;
    EXPECT_FALSE(Browser::OpenUrl("https://example.com"));
    // Replaces the recorder. From here the failure comes from starting a real process, not from
    // the succeed flag.
    auto& missing = Browser::SetBackend(std::make_unique<SpawnBrowserBackend>(
        std::vector<std::string>{"timberhaven-no-such-opener"}));
    (void)missing;
    LogCapture log;
    EXPECT_FALSE(Browser::OpenUrl("https://example.com"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "timberhaven-no-such-opener"));
}

// Yields an empty string when the file cannot be opened, so a missing file shows up as a failed
// comparison.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The real spawner, with a stand-in opener that writes its last argument to a file: the child
// must receive the URL byte for byte as one argv element.
TEST_F(BrowserTest, RealSpawnDeliversTheUrlAsOneArgvElement) {
    std::string dir = (std::filesystem::temp_directory_path() / "th-browser-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    const auto out = std::filesystem::path(dir) / "argv";
    const std::string url = R"(https://example.com/a b?q="x y"&r='z';`id`)";
    // With sh -c, the word after the script becomes $0 and the next one $1. Here $0 is the output
    // path and $1 the appended URL, so $# is 1 unless the URL was split. Writing to a .tmp name
    // and renaming it means the polling loop below can never see a half-written file.
    const std::vector<std::string> opener = {"sh", "-c", R"(printf '%s|%s' "$#" "$1" > "$0.tmp" && mv "$0.tmp" "$0")",
                                             out.string()};

    std::string error;
    pid_t pid = SpawnBrowserBackend::Spawn(SpawnBrowserBackend(opener).ArgvFor(url), error);
    ASSERT_GT(pid, 0) << error;
    int status = 0;
    // Waiting here both reaps the child and guarantees that the output is complete before it is
    // read.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadFile(out), "1|" + url);

    // Through the backend the game uses, which does not wait: the file shows up on its own.
    std::filesystem::remove(out);
    Browser::SetBackend(std::make_unique<SpawnBrowserBackend>(opener));
    ASSERT_TRUE(Browser::OpenUrl(url));
    // Polls for at most 500 x 10 ms, about five seconds. On a timeout the comparison below fails
    // instead of the test hanging.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReadFile(out), "1|" + url);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
