// The shipped game under the bot, stopped from outside again and again on one data folder:
// killed (SIGKILL) at random moments, or stopped by a signal it can handle. After every restart
// the save loads with no error, no file is lost or set aside, and what the game resumes from is
// the last save cycle before the kill or the one before it (a write in flight is all a kill can
// cost). A signal loses nothing at all.
//
// TH_KILL_ITERATIONS sets the number of kills (30 by default; scripts/soak runs 200), and
// TH_KILL_SEED the seed of their moments.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Upload {
    int frame = 0;
    Json progress;
};

struct GameRun {
    int status = -1;
    bool killed = false;
    Json resumed;
    std::vector<Upload> uploads;
    int lastTick = 0;
    std::string err;
};

std::string Slurp(const fs::path& f) {
    std::ifstream in(f);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the driver on `data` for `frames`; `stop` (when set) is sent `after` the run's first save
// cycle (booting takes a while, the sanitizer build's most of all: the moment is in the play).
GameRun Drive(const fs::path& data, long frames, int stop = 0, std::chrono::microseconds after = {}) {
    GameRun run;
    int out[2];
    if (::pipe(out) != 0) return run;
    const fs::path errFile = data.parent_path() / (data.filename().string() + ".err");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> args{TH_SOAK_DRIVER, data.string(), std::to_string(frames)};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return run;
    }
    std::thread stopper;
    std::string text;
    char buffer[1 << 16];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        if (stop && !stopper.joinable() && text.find("\nup ") != std::string::npos)
            stopper = std::thread([pid, stop, after] {
                std::this_thread::sleep_for(after);
                ::kill(pid, stop);
            });
    }
    ::close(out[0]);
    ::waitpid(pid, &run.status, 0);
    if (stopper.joinable()) stopper.join();
    run.killed = WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL;
    run.err = Slurp(errFile);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("resumed ", 0) == 0) {
            run.resumed = Json::parse(line.substr(8), nullptr, false);
        } else if (line.rfind("up ", 0) == 0) {
            const std::size_t space = line.find(' ', 3);
            if (space == std::string::npos) continue;
            Json p = Json::parse(line.substr(space + 1), nullptr, false);
            if (!p.is_discarded()) run.uploads.push_back({std::atoi(line.c_str() + 3), std::move(p)});
        } else if (line.rfind("t ", 0) == 0) {
            run.lastTick = std::atoi(line.c_str() + 2);
        }
    }
    return run;
}

bool ExitedCleanly(const GameRun& r) { return WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0; }

// Quest, tutorial and unlocks only go forward.
bool NotBehind(const Json& later, const Json& earlier) {
    if (later["quest"].get<int>() < earlier["quest"].get<int>()) return false;
    if (later["tutorial"].get<int>() < earlier["tutorial"].get<int>()) return false;
    std::set<std::string> ids(later["unlocked"].begin(), later["unlocked"].end());
    for (const auto& id : earlier["unlocked"])
        if (!ids.count(id.get<std::string>())) return false;
    return true;
}

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

class KillLoop : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "th-soak-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        data = root / "data";
        fs::create_directories(data);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    // No error line, no sanitizer report; no file set aside as unreadable; a bounded folder.
    void CheckRun(const GameRun& run, const std::string& where) {
        SCOPED_TRACE(where);
        EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
        ASSERT_FALSE(run.resumed.is_discarded() || run.resumed.is_null()) << "the driver did not start: " << run.err;
        int files = 0;
        for (const auto& e : fs::directory_iterator(data)) {
            ++files;
            EXPECT_EQ(e.path().filename().string().find(".corrupt"), std::string::npos)
                << "a kill alone made " << e.path().filename();
        }
        EXPECT_LE(files, 12) << "the data folder keeps growing";
        // The files a started game leaves are all there, and the logs hold whole lines only.
        for (const char* name : {"prefs.json", "game_analytics.jsonl", "publisher_analytics.jsonl"})
            EXPECT_TRUE(fs::exists(data / name)) << name << " is gone";
        // (A kill between a write's two renames leaves the new text as SaveData.tmp, which the
        // next start takes.)
        if (run.uploads.size() >= 2) {
            EXPECT_TRUE(fs::exists(data / "SaveData") || fs::exists(data / "SaveData.tmp")) << "a save completed, yet none is left";
        }
        for (const char* log : {"game_analytics.jsonl", "publisher_analytics.jsonl"}) {
            std::istringstream lines(Slurp(data / log));
            int n = 0;
            for (std::string line; std::getline(lines, line); ++n)
                EXPECT_FALSE(Json::parse(line, nullptr, false).is_discarded()) << log << " line " << n + 1 << ": " << line;
        }
    }

    fs::path root, data;
};

TEST_F(KillLoop, EveryRestartResumesFromOneOfTheLastTwoSaveCycles) {
    const int kills = EnvInt("TH_KILL_ITERATIONS", 30);
    std::mt19937 random(static_cast<unsigned>(EnvInt("TH_KILL_SEED", 20270102)));
    // Headless frames are fast: a few hundred ms of wall time is minutes of play in Release.
    std::uniform_int_distribution<int> delayMs(0, 300);

    GameRun previous;
    int landed = 0, lostCycles = 0, mostLostFrames = 0;
    long lostFramesTotal = 0;
    for (int i = 0; i <= kills; ++i) {
        const bool last = i == kills;
        GameRun run = last ? Drive(data, 600) : Drive(data, 100000000, SIGKILL, std::chrono::milliseconds(delayMs(random)));
        const std::string where = (last ? std::string("the clean run") : "kill " + std::to_string(i));
        ASSERT_TRUE(last ? ExitedCleanly(run) : (run.killed || ExitedCleanly(run))) << where << ": status " << run.status
                                                                                   << "\n" << run.err;
        CheckRun(run, where);
        if (HasFatalFailure()) return;
        if (i > 0) {
            // What the restart loaded against the save cycles the killed run went through: the
            // last one, or the one before it (the killed run's start when it had only one).
            std::vector<Upload> ups{{0, previous.resumed}};
            ups.insert(ups.end(), previous.uploads.begin(), previous.uploads.end());
            bool matched = false;
            for (std::size_t back = 1; back <= 2 && back <= ups.size() && !matched; ++back) {
                const Upload& u = ups[ups.size() - back];
                if (run.resumed != u.progress) continue;
                matched = true;
                lostCycles += back == 2;
                if (back == 1 || ups.size() > 2) {
                    const int lost = std::max(0, previous.lastTick - u.frame);
                    mostLostFrames = std::max(mostLostFrames, lost);
                    lostFramesTotal += lost;
                }
            }
            if (!matched) {
                std::string cycles, files;
                for (std::size_t k = ups.size() > 3 ? ups.size() - 3 : 0; k < ups.size(); ++k)
                    cycles += "\n  frame " + std::to_string(ups[k].frame) + ": " + ups[k].progress.dump();
                for (const auto& e : fs::directory_iterator(data)) files += " " + e.path().filename().string();
                ADD_FAILURE() << where << ": resumed " << run.resumed.dump() << "\nthe killed run's last save cycles"
                              << cycles << "\nfiles:" << files
                              << "\nits stderr: " << run.err;
            }
            landed += !previous.uploads.empty();
        }
        // Loading kept what the save held: the first save cycle after it is not behind it.
        if (!run.uploads.empty()) {
            EXPECT_TRUE(NotBehind(run.uploads.front().progress, run.resumed))
                << where << ": resumed " << run.resumed.dump() << "\nfirst save " << run.uploads.front().progress.dump();
        }
        if (HasFailure()) return;
        previous = std::move(run);
    }
    EXPECT_GE(landed, kills / 2) << "most kills should land while the game plays and saves";
    EXPECT_GE(previous.resumed["quest"].get<int>(), 1) << "the bot made progress across the kills";
    std::printf("kill loop: %d kills, %d landed after a save, %d cost one save cycle (a write in flight); "
                "frames since the save resumed from: max %d, mean %.1f\n",
                kills, landed, lostCycles, mostLostFrames,
                landed ? static_cast<double>(lostFramesTotal) / landed : 0.0);
}

// A signal the game can handle (Ctrl-C, a shutdown, a closed terminal) stops it with a save of
// the very moment: the next start resumes from its last save cycle, the one the stop made.
struct StopCase {
    const char* name;
    int signal;
};

class SignalStop : public KillLoop, public ::testing::WithParamInterface<StopCase> {};

TEST_P(SignalStop, SavesTheLastMomentAndSaysSo) {
    const StopCase& c = GetParam();
    GameRun first = Drive(data, 100000000, c.signal, std::chrono::milliseconds(150));
    ASSERT_TRUE(ExitedCleanly(first)) << "status " << first.status << "\n" << first.err;
    CheckRun(first, "stopped");
    EXPECT_NE(first.err.find(std::string(c.name) + " received: saving and stopping"), std::string::npos) << first.err;
    ASSERT_FALSE(first.uploads.empty());
    EXPECT_GE(first.uploads.back().frame, first.lastTick) << "the stop's own save is the last one";
    GameRun next = Drive(data, 60);
    ASSERT_TRUE(ExitedCleanly(next)) << next.err;
    CheckRun(next, "the next start");
    EXPECT_EQ(next.resumed, first.uploads.back().progress);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalStop,
                         ::testing::Values(StopCase{"SIGTERM", SIGTERM}, StopCase{"SIGINT", SIGINT},
                                           StopCase{"SIGHUP", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
