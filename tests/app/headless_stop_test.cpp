// A headless run stopped by Ctrl-C or SIGTERM ends the way its last frame would: it saves, prints
// its summary and wallet, and the save holds the wallet it printed.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "app/options.h"
#include "platform/base/json.h"

namespace {

namespace fs = std::filesystem;

// Reads the last "wallet:" line of the output into amounts by name: "wallet: Wood=12 Stone=3"
// gives Wood 12 and Stone 3. Items without '=' are skipped, and output without such a line gives
// an empty map.
std::map<std::string, int> PrintedWallet(const std::string& out) {
    std::map<std::string, int> wallet;
    const auto at = out.rfind("wallet:");
    if (at == std::string::npos) return wallet;
    // The 7 is the length of "wallet:". If no newline follows, the count becomes very large and
    // substr stops at the end of the text.
    std::istringstream line(out.substr(at + 7, out.find('\n', at) - at - 7));
    std::string item;
    while (line >> item) {
        const auto eq = item.find('=');
        if (eq != std::string::npos) wallet[item.substr(0, eq)] = std::atoi(item.c_str() + eq + 1);
    }
    return wallet;
}

TEST(HeadlessStopTest, ASignalEndsTheRunWithASaveOfWhatItPrinted) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
        std::string pattern = (fs::temp_directory_path() / "th-headless-stop-XXXXXX").string();
        // mkdtemp writes the final name over the X's, so it needs a modifiable string.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        const fs::path dir = pattern;

        app::Options opts;
        opts.headless = true;
        opts.autoplay = true;
        opts.frames = 100'000'000;  // until stopped
        opts.dataDir = dir.string();
        opts.contentDir = (fs::path(TH_SOURCE_DIR) / "content").string();

        // Sent once the game has autosaved and played on a little: mid-game, autosaves under way.
        std::atomic<bool> done{false};
        // RunHeadless blocks this thread, so the signal has to come from another one. It polls
        // about once a millisecond, up to 60000 times, for the first save, then sends the signal
        // even if none appeared, so the run cannot go on for all its frames.
        std::thread sender([&] {
            for (int i = 0; i < 60000 && !done && !fs::exists(dir / "SaveData"); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // Skipped when the run has already ended, as an unhandled signal would end the whole
            // test program.
            if (!done) ::kill(::getpid(), signal);
        });
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int code = app::RunHeadless(opts);
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::string out = ::testing::internal::GetCapturedStdout();
        // Releases the sender if the run ended by itself. The join comes before the first ASSERT
        // below, because returning with the thread still joinable would terminate the program.
        done = true;
        sender.join();

        EXPECT_EQ(code, 0) << "a stop that saved is a clean exit";
        EXPECT_NE(err.find(signal == SIGINT ? "SIGINT received: saving and stopping" : "SIGTERM received: saving and stopping"),
                  std::string::npos)
            << err.substr(err.size() > 2000 ? err.size() - 2000 : 0);
        const auto printed = PrintedWallet(out);
        ASSERT_FALSE(printed.empty());
        std::ifstream in(dir / "SaveData");
        // Parsing without exceptions turns a half-written or missing save into a value that is not
        // an object, which the next line reports as a failure.
        const engine::Json save = engine::Json::parse(in, nullptr, false);
        ASSERT_TRUE(save.is_object());
        const engine::Json& saved = save["gameData"]["resourceData"]["resources"];
        ASSERT_TRUE(saved.is_object());
        // Goes from the save to the output: each saved resource must have been printed, with the
        // same amount.
        for (auto it = saved.begin(); it != saved.end(); ++it) {
            ASSERT_TRUE(printed.count(it.key())) << it.key();
            EXPECT_EQ(it.value().get<int>(), printed.at(it.key())) << it.key();
        }
        std::error_code ignored;
        // The error code keeps a failed cleanup from throwing; the next signal gets a fresh
        // directory either way.
        fs::remove_all(dir, ignored);
    }
}

}  // namespace
