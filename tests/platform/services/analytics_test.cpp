/*
 * Checks the analytics services from the calls a game makes down to the JSON lines on disk. Events
 * sent through the two static services reach a backend, by default one that appends to
 * analytics.jsonl in the data folder, and the tests read that file back or install recording and
 * failing backends instead. Other tests use the file backend and the field container directly, for
 * exact formatting, blocked paths and rotation. The services and the data folder override are
 * process-wide state, so the fixture resets them around each test and gives each one its own
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <filesystem>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/base/statics.h"
#include "platform/services/analytics.h"
#include "platform/base/log.h"
#include "platform/storage/fault_file_system.h"
#include "platform/storage/files.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Backends, the current tutorial step and the folder override outlive a test, so the reset
        // comes first and the override is set after it.
        Statics::ResetAll();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the real
        // folder name is known only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "th-analytics-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // A folder that does not exist yet: the first event must create it.
        files::SetDataDirOverride(root / "data");
    }
    void TearDown() override {
        // Reset before deleting, so the shared state is dropped while the folder it worked in
        // still exists.
        Statics::ResetAll();
        std::filesystem::remove_all(root);
    }
    // Reads the default log under root/data, whatever override is active; a test that moves the
    // data folder must read the new place itself.
    std::vector<std::string> Lines() {
        auto text = files::ReadAllText(root / "data" / "analytics.jsonl");
        std::vector<std::string> lines;
        std::istringstream in(text.text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        // getline also returns a last line that lacks its newline, so an unfinished record would
        // go unnoticed without this check. An empty log passes and gives no lines.
        EXPECT_TRUE(text.text.empty() || text.text.back() == '\n');
        return lines;
    }
    std::filesystem::path root;
};

TEST_F(AnalyticsTest, FileBackendWritesOneJsonObjectPerCall) {
    GameAnalyticsService::Initialize("game-key-1", "s3cr3t-value");
    GameAnalyticsService::DesignEvent("setting:music:off");
    GameAnalyticsService::DesignEvent("fps", 59.5f);
    GameAnalyticsService::ProgressionEvent(ProgressionStatus::Start, "object_unlock", "house", "01");
    // The absent third part must leave no p3 key at all, not a null one, while the score still
    // follows p2.
    GameAnalyticsService::ProgressionEvent(ProgressionStatus::Fail, "quest", "6", std::nullopt, 120);
    PublisherAnalyticsFacade::GameplayStarted();
    PublisherAnalyticsFacade::TutorialStepStarted(6);
    // No number is passed here; the expected step 6 comes from the start call just before it.
    PublisherAnalyticsFacade::TutorialStepCompleted();
    // The newline has to be escaped to keep the record on one line, and the lone 0xff byte is not
    // valid UTF-8, so it comes back as the replacement character, the bytes ef bf bd.
    GameAnalyticsService::DesignEvent("multi\nline \"quoted\" \xff bad utf8");

    const Json expected[] = {
        {{"service", "game_analytics"}, {"event", "initialize"}, {"gameKey", "game-key-1"}, {"secretProvided", true}},
        {{"service", "game_analytics"}, {"event", "design"}, {"eventId", "setting:music:off"}},
        {{"service", "game_analytics"}, {"event", "design"}, {"eventId", "fps"}, {"value", 59.5}},
        {{"service", "game_analytics"}, {"event", "progression"}, {"status", "Start"}, {"p1", "object_unlock"},
         {"p2", "house"}, {"p3", "01"}},
        {{"service", "game_analytics"}, {"event", "progression"}, {"status", "Fail"}, {"p1", "quest"}, {"p2", "6"},
         {"score", 120}},
        {{"service", "publisher"}, {"event", "gameplay_started"}},
        {{"service", "publisher"}, {"event", "tutorial_step_started"}, {"step", 6}},
        {{"service", "publisher"}, {"event", "tutorial_step_completed"}, {"step", 6}},
        {{"service", "game_analytics"}, {"event", "design"}, {"eventId", "multi\nline \"quoted\" \xef\xbf\xbd bad utf8"}},
    };
    auto lines = Lines();
    // Fatal on purpose: the loop below indexes expected by line number and would run past its end
    // if there were more lines.
    ASSERT_EQ(lines.size(), std::size(expected));
    const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        // With exceptions turned off, a malformed line yields a discarded value that the next
        // check reports, instead of ending the test with a throw.
        auto parsed = Json::parse(lines[i], nullptr, false);
        ASSERT_FALSE(parsed.is_discarded());
        ASSERT_TRUE(parsed.contains("timestamp"));
        EXPECT_TRUE(std::regex_match(parsed["timestamp"].get<std::string>(), iso));
        EXPECT_EQ(parsed.back(), parsed["timestamp"]) << "timestamp comes last";
        // The time differs on each run, so it is checked for shape only and removed before the
        // comparison.
        parsed.erase("timestamp");
        // ordered_json keeps its members in insertion order and compares them in that order, so
        // this also fixes the order of the fields in the line.
        EXPECT_EQ(parsed, expected[i]);
    }
    // Searches the raw text, so the value would be found under any key; the log may say only that
    // one was provided.
    EXPECT_EQ(files::ReadAllText(root / "data" / "analytics.jsonl").text.find("s3cr3t"), std::string::npos);
}

TEST_F(AnalyticsTest, TimestampIsUtcWithMilliseconds) {
    using namespace std::chrono;
    // 2026-12-23 01:02:03.045 UTC, and a moment before the epoch.
    auto when = system_clock::time_point(milliseconds(1797987723045LL));
    auto line = Json::parse(FileAnalyticsBackend::FormatLine({"s", "e"}, when));
    EXPECT_EQ(line["timestamp"], "2026-12-23T01:02:03.045Z");
    // One millisecond before the epoch must round down to the previous second: -1 ms is second -1
    // plus 999 ms. Truncating toward zero would give second 0 with a negative remainder.
    auto before = Json::parse(FileAnalyticsBackend::FormatLine({"s", "e"}, system_clock::time_point(milliseconds(-1))));
    EXPECT_EQ(before["timestamp"], "1969-12-31T23:59:59.999Z");
}

// Compares the backend's text byte for byte with what nlohmann::json dumps, so escaping, number
// format, replacement of bad bytes and field order must all agree. Non-finite reals, for example,
// are dumped as null.
TEST_F(AnalyticsTest, LineIsWhatTheJsonLibraryWritesForTheSameObject) {
    using namespace std::chrono;
    const auto when = system_clock::time_point(milliseconds(1797987723045LL));
    const std::string reference_timestamp = "2026-12-23T01:02:03.045Z";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, Json>> fields;
    };
    const Case cases[] = {
        {"no fields", {}},
        {"plain strings", {{"eventId", "setting:music:off"}, {"p1", ""}}},
        {"escapes", {{"eventId", "tab\t quote\" back\\ nl\n bell\x07 del\x7f"}}},
        {"utf-8 and invalid bytes", {{"eventId", "caf\xc3\xa9 \xff \xe2\x82 end"}, {"p2", "\xc3"}}},
        {"numbers and flags", {{"step", -7}, {"score", 2147483647}, {"secretProvided", false}, {"ok", true}}},
        {"reals", {{"a", 59.5f}, {"b", 0.1f}, {"c", 1e20f}, {"d", -0.0f}, {"e", 3.0f}, {"f", 1e-7f}}},
        {"non-finite reals", {{"nan", std::numeric_limits<float>::quiet_NaN()},
                              {"inf", -std::numeric_limits<float>::infinity()}}},
        {"odd key", {{"k\"ey\x01", 1}}},
    };
    AnalyticsEvent event;  // one event refilled for every case: nothing of a longer case may remain
    // The second round uses a shorter service name, so leftovers of the longer one in the reused
    // event would show as well.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            event.service = round == 0 ? "game_analytics" : "publisher";
            event.event = "design";
            event.fields.Clear();
            // The reference is filled in the order the line must have: service, event, the fields
            // as set, then the timestamp.
            Json reference = Json::object();
            reference["service"] = event.service;
            reference["event"] = event.event;
            for (const auto& [key, value] : c.fields) {
                // Picks the Set overload by the JSON type. Integers are tested before the final
                // float branch, so -7 is written as -7 and 3.0f as 3.0.
                if (value.is_string()) event.fields.Set(key, value.get<std::string>());
                else if (value.is_boolean()) event.fields.Set(key, value.get<bool>());
                else if (value.is_number_integer()) event.fields.Set(key, value.get<int>());
                else event.fields.Set(key, value.get<float>());
                // The library keeps a float as the double it converts to.
                reference[key] = value.is_number_float() ? Json(static_cast<double>(value.get<float>())) : value;
            }
            reference["timestamp"] = reference_timestamp;
            // The dump arguments ask for compact output, leave non-ASCII text unescaped and
            // replace invalid UTF-8 instead of throwing.
            EXPECT_EQ(FileAnalyticsBackend::FormatLine(event, when),
                      reference.dump(-1, ' ', false, Json::error_handler_t::replace));
        }
}

TEST_F(AnalyticsTest, SettingAFieldAgainReplacesItInPlace) {
    AnalyticsFields fields;
    fields.Set("a", 1);
    fields.Set("b", "two");
    // The new value has another type, yet the key keeps its first position ahead of b.
    fields.Set("a", "one");
    EXPECT_EQ(fields.ToJson().dump(), R"({"a":"one","b":"two"})");
    fields.Clear();
    fields.Set("b", true);
    EXPECT_EQ(fields.ToJson().dump(), R"({"b":true})");
    // Clear must also remove keys from lookup, not just from the output.
    EXPECT_EQ(fields.Find("a"), nullptr);
}

TEST_F(AnalyticsTest, FileBackendFollowsTheDataFolderWhenItChanges) {
    GameAnalyticsService::DesignEvent("first");
    // The folder changes with no reset or new backend between the events, so the path has to be
    // worked out again after the first write.
    files::SetDataDirOverride(root / "other");
    GameAnalyticsService::DesignEvent("second");
    ASSERT_EQ(Lines().size(), 1u);
    auto other = files::ReadAllText(root / "other" / "analytics.jsonl");
    ASSERT_TRUE(other.result);
    EXPECT_NE(other.text.find("second"), std::string::npos);
    EXPECT_EQ(other.text.find("first"), std::string::npos);
}

TEST_F(AnalyticsTest, WriteFailureIsLoggedNotThrown) {
    auto fs = std::make_shared<FaultFileSystem>();
    fs->SetFile("/data/prefs.json", "{}");
    // Only the first open fails; the second event below shows that one failure does not stop later
    // writes.
    fs->FailOn(FaultFileSystem::Op::Open, 1, "read-only file system");
    files::SetFileSystem(fs);
    files::SetDataDirOverride("/data");
    LogCapture log;
    EXPECT_NO_THROW(GameAnalyticsService::DesignEvent("GameplayStarted"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "read-only file system"));
    GameAnalyticsService::DesignEvent("next");
    EXPECT_NE(fs->Content("/data/analytics.jsonl")->find("next"), std::string::npos);
}

// A FIFO or a folder where a log belongs: the call returns at once (a FIFO is never opened for a
// blocking write), one error says so however many events follow, and the other log is written.
TEST_F(AnalyticsTest, AFifoOrFolderInPlaceOfTheLogNeitherHangsNorFloodsTheLog) {
    std::filesystem::create_directories(root / "data");
    for (bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "folder");
        const auto blocked = root / "data" / (fifo ? "blocked_fifo.jsonl" : "blocked_dir.jsonl");
        if (fifo) ASSERT_EQ(::mkfifo(blocked.c_str(), 0644), 0);
        else std::filesystem::create_directory(blocked);
        // Both names are resolved in the data folder. Sending to the two in turn shows that the
        // blocked log does not hold up its neighbour.
        FileAnalyticsBackend backend(blocked.filename().string()), other("other.jsonl");
        LogCapture log;
        for (int i = 0; i < 5; ++i) {
            backend.Send({"game_analytics", "design"});
            other.Send({"game_analytics", "design"});
        }
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, fifo ? "it is not a regular file" : "it is a folder"));
        const std::string written = files::ReadAllText(root / "data" / "other.jsonl").text;
        // Both rounds append to the same other.jsonl, so it holds 5 lines after the first and 10
        // after the second.
        EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), fifo ? 5 : 10);
    }
}

// The log is capped: past kMaxFileBytes it becomes NAME.1 and a new one begins, in this run and
// when a run starts on a full log. Every line stays whole.
TEST_F(AnalyticsTest, LogsRotateAtTheirCap) {
    // Together with the other fields, each line is slightly over 102400 bytes, so a few events are
    // enough to reach the cap.
    const std::string big(100 * 1024, 'x');
    auto event = [&] {
        AnalyticsEvent e{"game_analytics", "design"};
        e.fields.Set("eventId", big);
        return e;
    };
    const auto log = root / "data" / "analytics.jsonl", older = root / "data" / "analytics.jsonl.1";
    {
        // The inner scope ends this backend before the next one starts, as a restart would. Its 25
        // events fill two logs of ten and leave five in the current one.
        FileAnalyticsBackend backend;
        for (int i = 0; i < 25; ++i) backend.Send(event());
    }
    FileAnalyticsBackend restarted;
    // Events 26 to 30 top up the log left with five, then 31 to 33 begin a new one. That works
    // only if the new backend counts what is already in the file.
    for (int i = 0; i < 8; ++i) restarted.Send(event());
    std::size_t lines = 0;
    for (const auto& file : {log, older}) {
        auto text = files::ReadAllText(file);
        ASSERT_TRUE(text.Ok()) << file;
        EXPECT_LE(text.text.size(), FileAnalyticsBackend::kMaxFileBytes) << file;
        std::istringstream in(text.text);
        for (std::string line; std::getline(in, line); ++lines) EXPECT_TRUE(Json::accept(line)) << file;
    }
    // 33 events of about 100 kB: ten to a log, so the newest three and the ten before them are kept.
    EXPECT_EQ(lines, 13u);
    // Three rotations happen, at events 11, 21 and 31, and each replaces the single older log, so
    // no second generation may appear.
    EXPECT_FALSE(std::filesystem::exists(root / "data" / "analytics.jsonl.2"));
}

TEST_F(AnalyticsTest, FacadeCompletesTheStepItLastStarted) {
    // The facade takes ownership of the backend, and the returned reference is used to read what
    // it recorded.
    auto& rec = PublisherAnalyticsFacade::SetBackend(std::make_unique<RecordingAnalyticsBackend>());
    PublisherAnalyticsFacade::TutorialStepCompleted();
    PublisherAnalyticsFacade::TutorialStepStarted(2);
    PublisherAnalyticsFacade::TutorialStepStarted(3);
    PublisherAnalyticsFacade::TutorialStepCompleted();
    PublisherAnalyticsFacade::TutorialStepCompleted();
    PublisherAnalyticsFacade::TutorialStepCompleted(9);
    std::vector<Json> steps;
    for (auto& e : rec.events) steps.push_back(e.fields.value("step", Json()));
    // Null stands for an event without a step. Completing before any start has none; starting 3
    // replaces 2; completing 3 clears it, so the next completion has none; an explicit 9 needs no
    // start.
    EXPECT_EQ(steps, (std::vector<Json>{nullptr, 2, 3, 3, nullptr, 9}));
}

TEST_F(AnalyticsTest, FailingBackendThrowsToTheCallerAndLeavesTheOtherServiceAlone) {
    auto& failing = GameAnalyticsService::SetBackend(std::make_unique<FailingAnalyticsBackend>("sdk exploded"));
    auto& rec = PublisherAnalyticsFacade::SetBackend(std::make_unique<RecordingAnalyticsBackend>());
    // EXPECT_THROW checks only the type, so the inner catch checks the message and rethrows the
    // same exception.
    EXPECT_THROW(
        {
            try {
                GameAnalyticsService::ProgressionEvent(ProgressionStatus::Complete, "quest", "6", "q7");
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "sdk exploded");
                throw;
            }
        },
        std::runtime_error);
    PublisherAnalyticsFacade::GameplayStarted();
    // One call makes one attempt: a failed send is not retried.
    EXPECT_EQ(failing.attempts, 1);
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(rec.events[0].event, "gameplay_started");

    // The reset replaces both installed backends, so failing and rec must not be read after it.
    // The folder override is then set again so the event lands where Lines reads.
    Statics::ResetAll();
    files::SetDataDirOverride(root / "data");
    GameAnalyticsService::DesignEvent("after reset");
    EXPECT_EQ(Lines().size(), 1u) << "reset puts the file backends back";
}

}  // namespace
}  // namespace engine
