// Killing the game at every file operation of a first start, a save and a preferences write,
// and at random moments while it autosaves: after each restart on the same folder the game
// starts, the save parses with its game record, no completed save is lost, and the folder does
// not fill up with leftovers.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct DriverRun {
    int status = -1;            // wait status
    bool killed = false;
    long loaded = -1;
    long lastSaved = -1;        // the amount of the last save it reported complete
    long opsAtFirstSave = -1;
};

// Starts the driver; with killAfter > 0 sends SIGKILL that long after it has loaded its save.
DriverRun Drive(const fs::path& dir, long frames, long killAt, std::chrono::microseconds killAfter = {}) {
    int out[2];
    if (::pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string exe = TH_KILL_DRIVER, d = dir.string(), f = std::to_string(frames), k = std::to_string(killAt);
    std::vector<char*> argv{const_cast<char*>(exe.c_str()), const_cast<char*>(d.c_str()), const_cast<char*>(f.c_str()),
                            const_cast<char*>(k.c_str()), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    DriverRun run;
    if (spawned != 0) {
        ::close(out[0]);
        return run;
    }
    std::thread killer;
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        if (killAfter.count() > 0 && !killer.joinable() && text.find("loaded ") != std::string::npos) {
            killer = std::thread([pid, killAfter] {
                std::this_thread::sleep_for(killAfter);
                ::kill(pid, SIGKILL);
            });
        }
    }
    ::close(out[0]);
    ::waitpid(pid, &run.status, 0);
    if (killer.joinable()) killer.join();
    run.killed = WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL;
    std::istringstream lines(text);
    std::string word;
    while (lines >> word) {
        long value = 0, ops = 0;
        if (word == "loaded") {
            lines >> run.loaded;
        } else if (word == "saved") {
            lines >> value >> ops;
            run.lastSaved = value;
            if (run.opsAtFirstSave < 0) run.opsAtFirstSave = ops;
        }
    }
    return run;
}

bool ExitedCleanly(const DriverRun& r) { return WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0; }

class KillTest : public ::testing::Test {
protected:
    void SetUp() override { dir = Fresh(); }
    void TearDown() override {
        std::error_code ignored;
        for (auto& d : made) fs::remove_all(d, ignored);
    }
    fs::path Fresh() {
        std::string pattern = (fs::temp_directory_path() / "th-kill-XXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        made.push_back(pattern);
        return pattern;
    }
    // The restart after a kill: it must start, load at least what the last completed save held,
    // save, and leave a parsing save with its game record and no clutter.
    void RestartAndCheck(const fs::path& folder, long previousSaved, const std::string& where) {
        SCOPED_TRACE(where);
        DriverRun again = Drive(folder, 4, 0);
        ASSERT_TRUE(ExitedCleanly(again)) << "status " << again.status;
        EXPECT_GE(again.loaded, previousSaved < 0 ? 0 : previousSaved);
        std::ifstream in(folder / "SaveData");
        std::stringstream s;
        s << in.rdbuf();
        auto save = nlohmann::json::parse(s.str(), nullptr, false);
        ASSERT_TRUE(save.is_object()) << s.str();
        ASSERT_TRUE(save.contains("gameData"));
        EXPECT_EQ(save["gameData"]["resourceData"]["resources"]["wood"], again.lastSaved);
        int count = 0;
        for (auto& e : fs::directory_iterator(folder)) {
            ++count;
            const auto name = e.path().filename().string();
            EXPECT_EQ(name.find(".corrupt"), std::string::npos) << "a kill alone made " << name;
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name << " left after a clean start";
        }
        EXPECT_LE(count, 4) << "SaveData, SaveData.bak, prefs.json, prefs.json.bak at most";
    }

    fs::path dir;
    std::vector<fs::path> made;
};

TEST_F(KillTest, NoKillLosesACompletedSave) {
    // How many file operations a first start and its first completed autosave take.
    DriverRun calibration = Drive(dir, 12, 0);
    ASSERT_TRUE(ExitedCleanly(calibration)) << "status " << calibration.status;
    ASSERT_EQ(calibration.loaded, 0);
    ASSERT_GT(calibration.opsAtFirstSave, 0);
    // Past the first save the next one covers the rotation onto an existing file as well.
    const long span = calibration.opsAtFirstSave + 12;

    for (long k = 1; k <= span; ++k) {
        const fs::path folder = Fresh();
        DriverRun first = Drive(folder, 12, k);
        ASSERT_TRUE(first.killed || ExitedCleanly(first)) << "k " << k << ", status " << first.status;
        RestartAndCheck(folder, first.lastSaved, "killed before file operation " + std::to_string(k));
        if (HasFatalFailure()) return;
        fs::remove_all(folder);
    }

    // Random moments while autosaving, all on one folder: each restart keeps what was saved.
    std::mt19937 random(20260101u);
    std::uniform_int_distribution<int> delayMs(0, 60);
    long saved = -1;
    int savesSeen = 0;
    for (int i = 0; i < 30; ++i) {
        DriverRun run = Drive(dir, 1000000, 0, std::chrono::milliseconds(delayMs(random)));
        ASSERT_TRUE(run.killed || ExitedCleanly(run)) << "status " << run.status;
        if (run.loaded >= 0) {
            EXPECT_GE(run.loaded, saved < 0 ? 0 : saved) << "kill " << i;
        }
        if (run.lastSaved > saved) saved = run.lastSaved;
        savesSeen += run.lastSaved >= 0;
    }
    EXPECT_GE(savesSeen, 10) << "the kills should land while the game saves, not before it starts";
    RestartAndCheck(dir, saved, "after the random kills");
}

}  // namespace
