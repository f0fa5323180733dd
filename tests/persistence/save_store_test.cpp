// The save store: version check, record operations, the dirty flag and the save cycles.

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "persistence/save_file.h"
#include "save_store_fixture.h"

namespace game::testing {
namespace {

using engine::Json;
using engine::LogLevel;
using SaveSystem::Internal::InternalSaveHandler;

// The two friend functions are found by argument-dependent lookup, which lets the store convert a
// Point with no registration. Reading goes through at(), which throws when a member is missing or
// the value is not an object, so a record of the wrong shape cannot turn into a half-filled Point.
struct Point {
    int x = 0;
    bool on = false;
    friend void to_json(Json& j, const Point& p) { j = Json{{"x", p.x}, {"on", p.on}}; }
    friend void from_json(const Json& j, Point& p) {
        p.x = j.at("x").get<int>();
        p.on = j.at("on").get<bool>();
    }
};

// Uses its own World per case instead of the fixture, because the files and the stored code must
// be in place before the handler loads and makes its version check.
TEST(SaveStoreVersionTest, VersionCodeDecidesWhetherTheOldSaveIsKept) {
    struct Case {
        const char* what;
        std::optional<std::string> stored;
        std::string configured;
        bool kept;
    };
    // The comparison is exact text. Stored "0" against configured "1" drops the save, so score
    // reads as 0; stored "V1" against "v1" does the same, while a missing code leaves score at 7.
    const Case cases[] = {
        {"no stored code: not a version change", std::nullopt, "1", true},
        {"same code", "1", "1", true},
        {"changed code", "0", "1", false},
        {"same letters, other case", "V1", "v1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::testing::World w;  // a fresh engine per case
        auto d = std::make_shared<engine::FaultFileSystem>();
        engine::files::SetFileSystem(d);
        engine::files::SetDataDirOverride("/data");
        // The save and its backup hold different scores, so a kept save that was wrongly read from
        // the backup would show up as 6 instead of 7.
        d->SetFile(kSavePath, R"({"score": 7})");
        d->SetFile(std::string(kSavePath) + ".bak", R"({"score": 6})");
        // With nullopt the key is never written, which keeps "no code stored" apart from "an empty
        // code stored".
        if (c.stored) {
            engine::Prefs::SetString(InternalSaveHandler::DB_VERSION_CODE_KEY, *c.stored);
            (void)engine::Prefs::Save();
        }
        ASSERT_TRUE(w.Load(R"({"objects": [{"components": [{"type": "InternalSaveHandler", "_dbVersionCode": ")" +
                           c.configured + R"("}]}]})"));
        EXPECT_EQ(InternalSaveHandler::Download<int>("score"), c.kept ? 7 : 0);
        EXPECT_EQ(d->Content(kSavePath).has_value(), c.kept);
        // The backup of an older layout must not come back either.
        EXPECT_EQ(d->Content(std::string(kSavePath) + ".bak").has_value(), c.kept);
        // The configured code has to be stored in each case, also when none was there before, or a
        // later run would have nothing to compare with.
        EXPECT_EQ(engine::Prefs::GetString(InternalSaveHandler::DB_VERSION_CODE_KEY), c.configured);
        // On disk, not only in memory: the next run must not delete the save again.
        auto prefs = d->Content("/data/prefs.json");
        // In the first case the test itself never saves the prefs, so the file can exist only
        // because the version check wrote it.
        ASSERT_TRUE(prefs);
        // The quotes are part of the search, so the code must appear as a whole JSON string and
        // not as a piece of a longer value.
        EXPECT_NE(prefs->find("\"" + c.configured + "\""), std::string::npos);
    }
}

TEST_F(SaveStoreTest, AbsentKeysDownloadAsDefaults) {
    Boot();
    EXPECT_EQ(SaveManager::Download<int>("a"), 0);
    EXPECT_FALSE(SaveManager::Download<bool>("a"));
    const Point p = SaveManager::Download<Point>("a");
    EXPECT_EQ(p.x, 0);
    EXPECT_FALSE(SaveManager::Download<std::optional<Point>>("a"));
    // Starts with values other than the defaults to show that a failed TryDownload still
    // overwrites its output: x goes from 5 to 0 instead of keeping what the caller had.
    Point out{5, true};
    EXPECT_FALSE(SaveManager::TryDownload("a", out));
    EXPECT_EQ(out.x, 0);
}

TEST_F(SaveStoreTest, StoredRecordsRoundTripAndConvertAtStoreTime) {
    Boot();
    Point p{3, true};
    SaveManager::Upload("p", p);
    p.x = 99;  // later changes are not seen until stored again
    // An optional target works like a plain one: it is filled when the record exists, and the
    // stored copy still has x at 3 although p.x is 99 by now.
    std::optional<Point> back;
    EXPECT_TRUE(SaveManager::TryDownload("p", back));
    EXPECT_EQ(back->x, 3);
    EXPECT_TRUE(back->on);

    SaveManager::Upload("s", "text");
    EXPECT_EQ(SaveManager::Download<std::string>("s"), "text");

    InternalSaveHandler::Upload("n", Json());  // a JSON null under a key
    // Begins engaged so that the reset is visible. A null record counts as absent: TryDownload
    // returns false and empties the optional.
    std::optional<Point> none{Point{}};
    EXPECT_FALSE(SaveManager::TryDownload("n", none));
    EXPECT_FALSE(none);
}

TEST_F(SaveStoreTest, ValueOfTheWrongShapeReadsAsDefaultWithOneError) {
    Boot();
    SaveManager::Upload("p", std::string("text"));
    // Drops whatever Boot and the upload logged, so the count below covers the download alone.
    world.log().Clear();
    EXPECT_EQ(SaveManager::Download<Point>("p").x, 0);
    EXPECT_EQ(world.log().Count(LogLevel::Error), 1);
    EXPECT_EQ(InternalSaveHandler::Root()["p"], "text");  // the document is left as it was
}

TEST_F(SaveStoreTest, NullUploadLogsTheKeyLeavesTheRecordAndStillMarksDirty) {
    Boot();
    SaveManager::Upload("k", 1);
    // Upload has just set the flag; clearing it here means that the final IsDirty check can be
    // satisfied only by the null upload.
    Manager().SetDirty(false);
    world.log().Clear();
    // The pointer is typed, so the call goes through the overload that stores what a pointer
    // refers to, and only its value is null.
    const Point* nothing = nullptr;
    SaveManager::Upload("k", nothing);
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "You are trying to save null object for database key k"));
    EXPECT_EQ(world.log().Count(LogLevel::Error), 1);
    EXPECT_EQ(SaveManager::Download<int>("k"), 1);
    EXPECT_TRUE(Manager().IsDirty());
}

TEST_F(SaveStoreTest, MembersKeepFirstStoreOrderAndDeleteDoesNotMarkDirty) {
    Boot();
    SaveManager::Upload("a", 1);
    SaveManager::Upload("b", 2);
    SaveManager::Upload("c", 3);
    SaveManager::Upload("a", 10);  // keeps its place
    SaveManager::Delete("b");
    SaveManager::Upload("b", 20);  // back at the end
    SaveManager::ForceSave();
    EXPECT_FALSE(Manager().IsDirty());
    // Compares the raw text because the order of members is the point: a stays first after its
    // update, while b was removed and stored again and so follows c.
    EXPECT_EQ(*disk->Content(kSavePath), "{\n  \"a\": 10,\n  \"c\": 3,\n  \"b\": 20\n}");

    SaveManager::Delete("c");
    EXPECT_FALSE(Manager().IsDirty());
    // The delete left the flag clear, yet ForceSave writes regardless of it, and this is how the
    // removal of c reaches the disk here.
    SaveManager::ForceSave();
    EXPECT_EQ(FileDocument(), Json::parse(R"({"a": 10, "b": 20})"));
}

// The cycle: before-upload, upload, dirty cleared, file written; the download at start raises
// its two events in order, once.
TEST_F(SaveStoreTest, CyclesRaiseTheirEventsInOrder) {
    Boot();
    std::vector<std::string> calls;
    auto* owner = world.Create("owner");
    // Subscribing after Boot is early enough because the download events are raised once frames
    // run, not while the scene loads.
    SaveManager::OnDownload().Subscribe(owner, [&] { calls.push_back("download"); });
    SaveManager::OnAfterDownload().Subscribe(owner, [&] { calls.push_back("after"); });
    SaveManager::OnUpload().Subscribe(owner, [&] {
        // The flag is sampled before this handler's own Upload, which would set it anyway. It must
        // still read "yes" here, since the cycle clears it only after the upload event.
        calls.push_back(std::string("upload, dirty ") + (Manager().IsDirty() ? "yes" : "no"));
        SaveManager::Upload("n", static_cast<int>(calls.size()));
    });
    // Subscribed last but expected first, so the order comes from the cycle and not from the order
    // of subscription.
    SaveManager::OnBeforeUpload().Subscribe(owner, [&] { calls.push_back("before"); });
    world.Step(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"download", "after"}));

    calls.clear();
    Manager().SetDirty(true);
    world.engine().RaiseApplicationPause(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"before", "upload, dirty yes"}));
    EXPECT_FALSE(Manager().IsDirty());
    // "before" and "upload" are both in the list when the handler stores its size, hence 2.
    // Finding it in the file shows that data stored during the event is part of the same write.
    EXPECT_EQ(FileDocument()["n"], 2);

    world.engine().RaiseApplicationPause(false);  // resuming saves nothing
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(SaveStoreTest, PauseWithNothingChangedStillRewritesTheFile) {
    Boot();
    world.Step();
    SaveManager::ForceSave();
    // Opens serve as the count of writes, as one write opens one file, the temp. The contents
    // could not tell a rewrite from no write, since the text is the same.
    const int writes = disk->Calls(engine::FaultFileSystem::Op::Open);
    ASSERT_FALSE(Manager().IsDirty());
    world.engine().RaiseApplicationPause(true);
    EXPECT_EQ(disk->Calls(engine::FaultFileSystem::Op::Open), writes + 1);
}

TEST_F(SaveStoreTest, WithoutAutoSaveOnlyPauseAndForceSaveWrite) {
    Boot();
    SaveManager::Upload("a", 1);
    world.StepSeconds(5.0f);
    EXPECT_FALSE(disk->Content(kSavePath));
    SaveManager::ForceSave();
    EXPECT_EQ(FileDocument()["a"], 1);
}

TEST_F(SaveStoreTest, FailedWriteKeepsTheOldFileAndTheDataDirty) {
    Boot();
    SaveManager::Upload("a", 1);
    SaveManager::ForceSave();
    SaveManager::Upload("a", 2);
    world.log().Clear();
    // The fault hits one sync only: the second ForceSave below succeeds without anything being
    // reset.
    disk->FailOn(engine::FaultFileSystem::Op::Sync);
    SaveManager::ForceSave();
    EXPECT_EQ(world.log().Count(LogLevel::Error), 1);
    EXPECT_TRUE(Manager().IsDirty());
    EXPECT_EQ(FileDocument()["a"], 1);
    SaveManager::ForceSave();  // the next cycle gets it through
    EXPECT_EQ(FileDocument()["a"], 2);
    EXPECT_FALSE(Manager().IsDirty());
}

TEST_F(SaveStoreTest, AutoSaveWritesOnceDirtyAndAtMostOncePerInterval) {
    Boot(R"("_dbVersionCode": "1")", R"("_autoSave": true, "_saveIntervalSeconds": 1.0)");
    int cycles = 0;
    SaveManager::OnUpload().Subscribe(world.Create("owner"), [&] { ++cycles; });
    world.Step();  // Start: download, loop set up
    world.StepSeconds(2.0f);
    EXPECT_EQ(cycles, 0) << "nothing was dirty";

    // More than one second has passed with no save, so the interval does not delay this one. The
    // next save is measured from here: 0.5 s is too early, and 0.5 + 0.6 = 1.1 s is past the limit
    // of 1.0.
    SaveManager::Upload("a", 1);
    world.Step();  // the interval is long past: the save follows within a frame
    EXPECT_EQ(cycles, 1);
    EXPECT_FALSE(Manager().IsDirty());
    FinishBackgroundWrite();
    EXPECT_EQ(FileDocument()["a"], 1);

    SaveManager::Upload("a", 2);
    world.StepSeconds(0.5f);
    EXPECT_EQ(cycles, 1) << "a second save inside the interval";
    world.StepSeconds(0.6f);
    EXPECT_EQ(cycles, 2);
    FinishBackgroundWrite();
    EXPECT_EQ(FileDocument()["a"], 2);
}

TEST_F(SaveStoreTest, FailedBackgroundWriteIsRetriedAtTheNextInterval) {
    Boot(R"("_dbVersionCode": "1")", R"("_autoSave": true, "_saveIntervalSeconds": 1.0)");
    world.Step();
    // Lets the first interval run out while nothing is dirty, so the upload below is picked up in
    // the very next frame and meets the fault already set.
    world.StepSeconds(1.1f);
    disk->FailOn(engine::FaultFileSystem::Op::Write);
    SaveManager::Upload("a", 1);
    world.Step();
    FinishBackgroundWrite();
    // The cycle clears the flag when it hands over the text, so a failed write has to set it again
    // once its result is known; otherwise the change would never be retried.
    EXPECT_TRUE(Manager().IsDirty());
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "Autosave failed"));
    EXPECT_FALSE(disk->Content(kSavePath));
    world.StepSeconds(1.1f);
    FinishBackgroundWrite();
    EXPECT_EQ(FileDocument()["a"], 1);
    EXPECT_FALSE(Manager().IsDirty());
}

// A pause or ForceSave while the autosave's write is in flight waits for that write, then writes
// everything: at quit no later autosave would catch up with what changed since the write began.
TEST_F(SaveStoreTest, SynchronousSavesDuringTheBackgroundWriteWaitForItThenWriteAll) {
    Boot(R"("_dbVersionCode": "1")", R"("_autoSave": true, "_saveIntervalSeconds": 1.0)");
    int uploads = 0;
    SaveManager::OnUpload().Subscribe(world.Create("owner"), [&] { ++uploads; });
    world.Step();
    world.StepSeconds(1.1f);

    struct Case {
        const char* name;
        std::function<void()> save;
    };
    const Case cases[] = {
        {"pause", [&] { world.engine().RaiseApplicationPause(true); }},
        {"ForceSave", [] { SaveManager::ForceSave(); }},
    };
    // Counts up through both cases: pause has 1 in flight and stores 2 on top, ForceSave has 3 in
    // flight and stores 4.
    int value = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.StepSeconds(1.1f);
        // The gate must close before the frame that starts the autosave, so its writer stops at
        // its first open and the write stays in flight.
        gate->Hold();
        SaveManager::Upload("a", ++value);
        world.Step();
        // If this fails the gate is still held; the fixture's destructor releases it so that a
        // blocked writer can finish.
        ASSERT_TRUE(Manager().IsAsyncSaving());
        const int before = uploads;
        SaveManager::Upload("a", ++value);  // after the write began
        // The release has to come from another thread, because the save below blocks this one
        // until the write in flight is done, and that write cannot go on while the gate is held.
        std::thread release([&] {
            while (!gate->SomeoneWaiting()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Gives the save below time to start and find the write still in flight before the
            // gate opens.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            gate->Release();
        });
        c.save();
        release.join();
        EXPECT_EQ(uploads, before + 1) << "the save collected the data";
        EXPECT_EQ(FileDocument()["a"], value) << "and wrote it, after the write in flight";
        // The second write turns the first one's file into the backup. In the pause case the save
        // holds 2 and the backup 1, which happens only if both writes ran, in that order.
        EXPECT_EQ(engine::Json::parse(*disk->Content(std::string(kSavePath) + ".bak"))["a"], value - 1)
            << "the autosave's write landed first";
        EXPECT_FALSE(Manager().IsDirty());
        EXPECT_FALSE(Manager().IsAsyncSaving());
        world.StepSeconds(2.0f);  // the autosave carries on; nothing is dirty
        EXPECT_EQ(uploads, before + 1);
    }
    EXPECT_EQ(world.log().Count(LogLevel::Error), 0);
}

// Each autosave writes only what changed on disk: a cycle whose text equals the last write's
// writes nothing; a pause always writes.
TEST_F(SaveStoreTest, AutoSaveSkipsTheWriteWhenTheTextIsUnchanged) {
    Boot(R"("_dbVersionCode": "1")", R"("_autoSave": true, "_saveIntervalSeconds": 1.0)");
    world.Step();
    world.StepSeconds(1.1f);
    SaveManager::Upload("a", 1);
    world.Step();
    FinishBackgroundWrite();
    const int opens = disk->Calls(engine::FaultFileSystem::Op::Open);

    SaveManager::Upload("a", 1);  // dirty, but the same text
    world.StepSeconds(1.1f);
    FinishBackgroundWrite();
    EXPECT_EQ(disk->Calls(engine::FaultFileSystem::Op::Open), opens);
    // A skipped write still ends the cycle as a success: the flag is cleared, or the same text
    // would be compared again at each interval.
    EXPECT_FALSE(Manager().IsDirty());

    SaveManager::Upload("a", 2);
    world.StepSeconds(1.1f);
    FinishBackgroundWrite();
    EXPECT_EQ(disk->Calls(engine::FaultFileSystem::Op::Open), opens + 1);
    EXPECT_EQ(FileDocument()["a"], 2);

    // Deleted under it: the same text is written again once the store knows the file is gone.
    SaveManager::ClearSaveData();
    SaveManager::Upload("a", 2);
    world.StepSeconds(1.1f);
    FinishBackgroundWrite();
    EXPECT_EQ(FileDocument()["a"], 2);

    // A failed write is not what is on disk: the same text goes out again.
    disk->FailOn(engine::FaultFileSystem::Op::Write);
    SaveManager::Upload("a", 3);
    world.StepSeconds(1.1f);
    FinishBackgroundWrite();
    EXPECT_EQ(FileDocument()["a"], 2);
    world.StepSeconds(1.1f);
    FinishBackgroundWrite();
    EXPECT_EQ(FileDocument()["a"], 3);
}

// A build without threads writes inline, with the same rules.
TEST_F(SaveStoreTest, InlineWriterKeepsTheAutoSaveRules) {
    // The mode is static and is chosen before Boot creates the handler. The gate stays open in
    // this test, as an inline write would wait on it in the only thread that could release it.
    SaveSystem::Internal::InternalSaveHandler::UseWriterMode(engine::files::WriterMode::Inline);
    Boot(R"("_dbVersionCode": "1")", R"("_autoSave": true, "_saveIntervalSeconds": 1.0)");
    world.Step();
    world.StepSeconds(1.1f);
    SaveManager::Upload("a", 1);
    world.Step();
    EXPECT_FALSE(Manager().IsAsyncSaving()) << "written within the frame";
    EXPECT_EQ(FileDocument()["a"], 1);
    SaveManager::Upload("a", 2);
    world.StepSeconds(0.5f);
    EXPECT_EQ(FileDocument()["a"], 1) << "at most once per interval";
    world.StepSeconds(0.6f);
    EXPECT_EQ(FileDocument()["a"], 2);
    SaveManager::Upload("a", 3);
    world.engine().RaiseApplicationPause(true);
    EXPECT_EQ(FileDocument()["a"], 3);
}

TEST_F(SaveStoreTest, ClearSaveDataDeletesTheFilesButNotTheDocument) {
    Boot();
    SaveManager::Upload("a", 1);
    SaveManager::ForceSave();
    // The first save has no earlier file to move aside, so it takes a second one to produce a
    // backup.
    SaveManager::ForceSave();  // now there is a backup too
    ASSERT_TRUE(disk->Content(std::string(kSavePath) + ".bak"));
    SaveManager::ClearSaveData();
    EXPECT_FALSE(disk->Content(kSavePath));
    EXPECT_FALSE(disk->Content(std::string(kSavePath) + ".bak"));
    // The document in memory survives, so a later save would write the record back to disk.
    EXPECT_EQ(SaveManager::Download<int>("a"), 1);
}

TEST_F(SaveStoreTest, StaticEventsAfterTheManagerIsGoneAreIgnored) {
    Boot();
    auto* owner = world.Create("owner");
    auto c = SaveManager::OnUpload().Subscribe(owner, [] {});
    engine::Destroy(world.Find("manager"));
    // Destroy takes effect as the frame runs, so the instance is checked only after a step.
    world.Step();
    EXPECT_EQ(SaveManager::Instance(), nullptr);
    // The connection was made on the manager that is gone, so there is nothing left to remove and
    // the call reports false instead of failing.
    EXPECT_FALSE(SaveManager::OnUpload().Unsubscribe(c));
    SaveManager::SetDirty();  // no instance: nothing to mark
}

TEST_F(SaveStoreTest, ADuplicateStoreRemovesItself) {
    Boot();
    SaveManager::Upload("a", 1);
    ASSERT_TRUE(world.Load(R"({"objects": [{"id": "again", "components": [
        {"type": "InternalSaveHandler", "_dbVersionCode": "1"}, {"type": "SaveManager"}]}]})"));
    world.Step();
    EXPECT_EQ(SaveManager::Instance(), world.Find("manager")->GetComponent<SaveManager>());
    // The record was never written to disk, so a reload by the duplicate would make it read as 0.
    EXPECT_EQ(SaveManager::Download<int>("a"), 1) << "the duplicate must not reload the document";
}

}  // namespace
}  // namespace game::testing
