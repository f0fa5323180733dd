// The long-lived writer: one worker for every write (or none, inline), buffers swapped rather
// than copied, and nothing abandoned half way when it goes.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/background_writer.h"
#include "platform/storage/fault_file_system.h"
#include "platform/storage/files.h"

namespace engine::files {
namespace {

// What each write saw, and a gate that can hold the next one.
struct Recorder {
    // Guards the other fields while a write may be running. The tests read texts and threads
    // without it once Wait has returned.
    std::mutex mutex;
    std::condition_variable cv;
    bool held = false;
    std::vector<std::string> texts;
    std::set<std::thread::id> threads;
};
// RecordingWrite is a free function with no room for captures, so it reaches the test's recorder
// through this pointer. It must be set before the first write and stay valid until the last one
// has ended.
Recorder* g_recorder = nullptr;

FileResult RecordingWrite(FileSystem& fs, const std::filesystem::path& path, std::string_view text, bool) {
    {
        std::unique_lock lock(g_recorder->mutex);
        // Waiting gives up the mutex, so another thread can clear the flag, and the predicate
        // covers a spurious wake-up. An inline write must not be held: the thread that would open
        // the gate is the one waiting at it.
        g_recorder->cv.wait(lock, [] { return !g_recorder->held; });
        g_recorder->texts.emplace_back(text);
        g_recorder->threads.insert(std::this_thread::get_id());
    }
    // The recorder's lock has ended by now, so a test can take it while the disk write is still
    // going on.
    return WriteAtomically(fs, path, text);
}

class BackgroundWriterTest : public ::testing::TestWithParam<WriterMode> {
protected:
    BackgroundWriterTest() { g_recorder = &recorder; }
    ~BackgroundWriterTest() override { g_recorder = nullptr; }
    void Hold(bool held) {
        {
            std::lock_guard lock(recorder.mutex);
            recorder.held = held;
        }
        recorder.cv.notify_all();
    }

    Recorder recorder;
    std::shared_ptr<FaultFileSystem> disk = std::make_shared<FaultFileSystem>();
};

TEST_P(BackgroundWriterTest, WritesInTurnOnOneThreadAndSwapsTheBuffers) {
    BackgroundWriter writer(&RecordingWrite, GetParam());
    ASSERT_TRUE(disk->MakeDirectory("/d").Ok());
    for (int i = 0; i < 5; ++i) {
        std::string text = "text " + std::to_string(i);
        // Six characters could sit inside the string object itself; the larger capacity gives the
        // text a buffer worth exchanging.
        text.reserve(64);
        writer.Start(disk, "/d/file", text);
        EXPECT_EQ(writer.Text(), "text " + std::to_string(i));
        // At i = 1 the writer holds "text 1" and the caller's string comes back as "text 0". The
        // first round has no earlier write, so nothing is checked there.
        if (i > 0) {
            EXPECT_EQ(text, "text " + std::to_string(i - 1)) << "the previous buffer comes back";
        }
        writer.Wait();
        EXPECT_FALSE(writer.Busy());
        EXPECT_TRUE(writer.LastResult().Ok());
        EXPECT_TRUE(writer.TextIsOnDisk());
        EXPECT_EQ(*disk->Content("/d/file"), "text " + std::to_string(i));
    }
    EXPECT_EQ(writer.Started(), 5u);
    EXPECT_EQ(recorder.texts.size(), 5u);
    // An assertion rather than an expectation, because the lines below dereference begin(), which
    // an empty set does not allow.
    ASSERT_EQ(recorder.threads.size(), 1u) << "one writer for every write";
    if (GetParam() == WriterMode::Inline)
        EXPECT_EQ(*recorder.threads.begin(), std::this_thread::get_id());
    else
        EXPECT_NE(*recorder.threads.begin(), std::this_thread::get_id());
}

TEST_P(BackgroundWriterTest, AFailedWriteIsNotOnDiskAndForgettingDropsTheText) {
    BackgroundWriter writer(&RecordingWrite, GetParam());
    std::string text = "x";
    // The folder has not been created, so the atomic write has nowhere to put its file and reports
    // an error.
    writer.Start(disk, "/missing-folder/file", text);
    writer.Wait();
    EXPECT_FALSE(writer.LastResult().Ok());
    EXPECT_FALSE(writer.TextIsOnDisk());

    ASSERT_TRUE(disk->MakeDirectory("/d").Ok());
    text = "y";
    writer.Start(disk, "/d/file", text);
    writer.Wait();
    // The text must count as on disk first, otherwise the false after ForgetText would prove
    // nothing.
    ASSERT_TRUE(writer.TextIsOnDisk());
    writer.ForgetText();
    EXPECT_FALSE(writer.TextIsOnDisk());
    EXPECT_TRUE(writer.Text().empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, BackgroundWriterTest, ::testing::Values(WriterMode::Thread, WriterMode::Inline),
                         [](const auto& info) { return info.param == WriterMode::Thread ? "Thread" : "Inline"; });

TEST(BackgroundWriterThreadTest, IsBusyWhileTheWriteRunsAndItsEndFinishesTheWriteInFlight) {
    Recorder recorder;
    g_recorder = &recorder;
    auto disk = std::make_shared<FaultFileSystem>();
    ASSERT_TRUE(disk->MakeDirectory("/d").Ok());
    std::thread release;
    {
        BackgroundWriter writer(&RecordingWrite, WriterMode::Thread);
        {
            std::lock_guard lock(recorder.mutex);
            recorder.held = true;
        }
        std::string text = "last words";
        writer.Start(disk, "/d/file", text);
        // Gives the worker time to reach the gate. The checks below do not depend on it getting
        // there, since the write cannot finish while held is true.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(writer.Busy());
        EXPECT_FALSE(disk->Content("/d/file"));
        // The gate is opened from a second thread because this one is about to block in the
        // writer's destructor.
        release = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            {
                std::lock_guard lock(recorder.mutex);
                recorder.held = false;
            }
            recorder.cv.notify_all();
        });
    }  // the destructor waits for the write
    // The thread refers to the local recorder, so it has to end before the recorder does.
    release.join();
    EXPECT_EQ(*disk->Content("/d/file"), "last words");
    g_recorder = nullptr;
}

}  // namespace
}  // namespace engine::files
