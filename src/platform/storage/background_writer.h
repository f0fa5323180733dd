#pragma once
// One file rewritten again and again off the main thread by one long-lived writer: the autosave's
// way to disk. A thread per write (std::async) cost a thread start per save and a text copy into
// the task; this keeps one worker for the life of the writer and swaps text buffers, so a save in
// steady state allocates nothing on the main thread.
//
// The owner keeps to one write in flight: Start only when Busy() is false (asserted). The
// writer keeps the text of the write in flight, and afterwards of the last write it finished,
// so the owner can tell that a new text is the same as what is on disk without a copy of its own.
//
// Two modes with one interface:
//   Thread  the write runs on the worker (started at the first write, joined by the destructor).
//   Inline  no thread at all (a browser build without threads): the write runs at the next
//           Busy() or Wait(), that is when the frame loop next polls, on the caller's thread.
// WriterMode::Default is Inline where the platform has no threads, else Thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/storage/file_system.h"

namespace engine::files {

enum class WriterMode { Thread, Inline };

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr WriterMode kDefaultWriterMode = WriterMode::Inline;
#else
inline constexpr WriterMode kDefaultWriterMode = WriterMode::Thread;
#endif

class BackgroundWriter {
public:
    // How a text reaches its file: an atomic write, or the backup-keeping one. `durable` false:
    // the write may leave out the syncs that only make a finished write survive a power cut.
    using WriteFunction = FileResult (*)(FileSystem& fs, const std::filesystem::path& path, std::string_view text,
                                         bool durable);

    explicit BackgroundWriter(WriteFunction write, WriterMode mode = kDefaultWriterMode);
    // Finishes the write in flight (nothing is abandoned half way), then stops the worker.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    WriterMode Mode() const { return _mode; }

    // Starts writing `text` to `path` on `fs`. The text is swapped into the writer, and `text`
    // comes back holding the writer's previous buffer (its capacity reused by the next save).
    // Only while not Busy().
    void Start(std::shared_ptr<FileSystem> fs, const std::filesystem::path& path, std::string& text,
               bool durable = true);
    // True while a write is in flight. Inline mode runs a started write here and returns false.
    bool Busy();
    // Returns once no write is in flight.
    void Wait();

    // The number of writes started and finished so far.
    std::uint64_t Started() const { return _started; }
    // Outcome of the last finished write (success before any). Only while not Busy().
    const FileResult& LastResult() const { return _result; }
    // The text of the write in flight, or of the last one started. Only read while a write is in
    // flight; stable until the next Start.
    std::string_view Text() const { return _text; }
    // Forgets what was written: the next comparison with Text() must not trust it (the file was
    // deleted, or a write failed). Only while not Busy().
    void ForgetText() { _text.clear(); _textOnDisk = false; }
    // True when the last finished write succeeded and nothing since said the file changed.
    bool TextIsOnDisk() const { return _textOnDisk; }

private:
    void Run();       // the worker's loop
    void WriteNow();  // the write itself, on whichever thread runs it

    const WriteFunction _write;
    const WriterMode _mode;

    // The job: set by Start on the caller's thread while idle, read by the writer while busy.
    std::shared_ptr<FileSystem> _fs;
    std::filesystem::path _path;
    std::string _text;
    bool _durable = true;
    FileResult _result = FileResult::Success();
    bool _textOnDisk = false;
    std::uint64_t _started = 0;

    // Busy from Start until the write has finished; the release store after the write publishes
    // _result to the caller's acquire load in Busy().
    std::atomic<bool> _busy{false};
    bool _inlinePending = false;

    std::mutex _mutex;
    std::condition_variable _wake;  // the worker: a job or the stop
    std::condition_variable _done;  // Wait(): the job finished
    bool _jobReady = false;
    bool _stop = false;
    std::thread _worker;
};

}  // namespace engine::files
