// A long play under the bot, headless: resident memory and live objects level off, the data
// folder stays small, no error line. TH_SOAK_MINUTES sets the game minutes (10 by default;
// scripts/soak plays 120). Memory is judged only where the allocator is the game's own: a
// sanitizer build keeps freed memory in quarantine on purpose.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = false;
#else
constexpr bool kOwnAllocator = true;
#endif

struct Minute {
    int minute = 0;
    long rssKb = 0;
    int objects = 0;
    long dataBytes = 0;
    int dataFiles = 0;
};

std::string Slurp(const fs::path& f) {
    std::ifstream in(f);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Soak, MemoryObjectsAndTheDataFolderLevelOffWithNoErrorLine) {
    const char* env = std::getenv("TH_SOAK_MINUTES");
    const int minutes = env && *env ? std::atoi(env) : 10;
    ASSERT_GT(minutes, 0);
    std::string pattern = (fs::temp_directory_path() / "th-soak-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern, data = root / "data";
    fs::create_directories(data);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, (root / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, (root / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> args{TH_SOAK_DRIVER, data.string(), std::to_string(minutes * 3600)};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const std::string err = Slurp(root / "err");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << err;
    EXPECT_EQ(err.find("[error]"), std::string::npos) << err;
    EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
    EXPECT_EQ(err.find("runtime error"), std::string::npos) << err;

    std::vector<Minute> samples;
    std::istringstream lines(Slurp(root / "out"));
    for (std::string line; std::getline(lines, line);) {
        Minute m;
        if (std::sscanf(line.c_str(), "minute %d rss_kb %ld objects %d data_bytes %ld data_files %d", &m.minute, &m.rssKb,
                        &m.objects, &m.dataBytes, &m.dataFiles) == 5)
            samples.push_back(m);
    }
    ASSERT_EQ(static_cast<int>(samples.size()), minutes) << "one sample a game minute";

    // After the first five minutes (the island opening up, pools filling) nothing keeps growing.
    const Minute& settled = samples[std::min<std::size_t>(4, samples.size() - 1)];
    long mostRss = 0;
    int mostObjects = 0;
    for (std::size_t i = 4; i < samples.size(); ++i) {
        mostRss = std::max(mostRss, samples[i].rssKb);
        mostObjects = std::max(mostObjects, samples[i].objects);
    }
    std::printf("soak: %d game minutes; resident kB at minute 1 %ld, minute 5 %ld, end %ld, most after minute 5 %ld; "
                "objects at minute 5 %d, end %d, most %d; data folder %ld bytes in %d files at the end\n",
                minutes, samples.front().rssKb, settled.rssKb, samples.back().rssKb, mostRss, settled.objects,
                samples.back().objects, mostObjects, samples.back().dataBytes, samples.back().dataFiles);
    if (kOwnAllocator && minutes > 5) {
        EXPECT_LT(static_cast<double>(mostRss), 1.05 * static_cast<double>(settled.rssKb)) << "resident memory grows";
    }
    // The island holds a few hundred objects; pieces, bills and effects come from bounded pools.
    EXPECT_LT(mostObjects, 2 * std::max(settled.objects, 1)) << "live objects grow";
    // The save, its backup, the preferences and the two analytics logs (capped); a temporary file
    // while a write is under way.
    for (const auto& e : fs::directory_iterator(data)) {
        EXPECT_LT(e.file_size(), 4u << 20) << e.path().filename();
    }
    EXPECT_LE(samples.back().dataFiles, 10);
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

}  // namespace
