// A headless run of the real content records each analytics service's calls in its own file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/session.h"

namespace {

// Runs a session for ten frames on a fresh data folder, then reads back the two analytics files,
// which hold one JSON object per line. Lines gives an empty vector when a file cannot be opened,
// so the size checks must come before any indexing.
std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<nlohmann::json> out;
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(AnalyticsFilesTest, EachServiceWritesItsOwnFileFromTheFirstFrames) {
    std::string pattern = (std::filesystem::temp_directory_path() / "th-analytics-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dataDir = pattern;
    {
        app::SessionConfig c;
        c.contentDir = std::filesystem::path(TH_SOURCE_DIR) / "content";
        c.dataDir = dataDir;
        // The session lives only inside this block, so its destructor has run before the files are
        // read.
        app::Session session(c);
        ASSERT_TRUE(session.Boot());
        for (int i = 0; i < 10; ++i) session.Step(1.0f / 60.0f);
    }
    const auto game = Lines(dataDir / app::kGameAnalyticsFile);
    const auto publisher = Lines(dataDir / app::kPublisherAnalyticsFile);
    ASSERT_GE(game.size(), 2u);
    EXPECT_EQ(game[0]["event"], "initialize");
    EXPECT_EQ(game[1]["eventId"], "GameplayStarted");
    for (const auto& line : game) EXPECT_EQ(line["service"], "game_analytics");
    // Exactly one line: nothing but the start of gameplay may reach the publisher's file, in the
    // ten frames or at shutdown.
    ASSERT_EQ(publisher.size(), 1u);
    EXPECT_EQ(publisher[0]["event"], "gameplay_started");
    EXPECT_FALSE(std::filesystem::exists(dataDir / "analytics.jsonl"));
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
}

}  // namespace
