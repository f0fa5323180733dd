/*
 * Runs one file write at a time away from the caller and hands back its result. Start fills the
 * job fields, then either wakes the worker or leaves the write for the next Busy call. The job
 * fields and the result carry no lock of their own: the _busy flag decides which thread may touch
 * them, while the mutex guards the wake-up flags.
 */
#include "platform/storage/background_writer.h"

#include <cassert>
#include <system_error>

namespace engine::files {

BackgroundWriter::BackgroundWriter(WriteFunction write, WriterMode mode) : _write(write), _mode(mode) {}

BackgroundWriter::~BackgroundWriter() {
    Wait();
    if (_worker.joinable()) {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_one();
        _worker.join();
    }
}

void BackgroundWriter::WriteNow() {
    // A null file system becomes an ordinary failed result, so _textOnDisk stays false.
    _result = _fs ? _write(*_fs, _path, _text, _durable) : FileResult::Failure("no file system to write to");
    _textOnDisk = _result.Ok();
}

void BackgroundWriter::Start(std::shared_ptr<FileSystem> fs, const std::filesystem::path& path, std::string& text,
                             bool durable) {
    assert(!_busy.load(std::memory_order_acquire) && "BackgroundWriter::Start while a write is in flight");
    _fs = std::move(fs);
    _path = path;  // assigned into the old path's buffer: the same file every time
    _text.swap(text);
    _durable = durable;
    _textOnDisk = false;
    ++_started;
    if (_mode == WriterMode::Inline) {
        _inlinePending = true;
        _busy.store(true, std::memory_order_release);
        return;
    }
    if (!_worker.joinable()) {
        try {
            // The worker may run before _jobReady is set; it then just sleeps on its predicate.
            _worker = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            // No thread to be had: this write runs here, now, rather than not at all.
            WriteNow();
            // _busy was never set here, so the result is readable at once, and the next Start
            // tries again to create a thread.
            return;
        }
    }
    {
        std::lock_guard lock(_mutex);
        _busy.store(true, std::memory_order_release);
        _jobReady = true;
    }
    _wake.notify_one();
}

bool BackgroundWriter::Busy() {
    if (_inlinePending) {
        _inlinePending = false;
        WriteNow();
        _busy.store(false, std::memory_order_release);
        return false;
    }
    return _busy.load(std::memory_order_acquire);
}

void BackgroundWriter::Wait() {
    if (!Busy()) return;
    std::unique_lock lock(_mutex);
    _done.wait(lock, [this] { return !_busy.load(std::memory_order_acquire); });
}

void BackgroundWriter::Run() {
    std::unique_lock lock(_mutex);
    while (true) {
        _wake.wait(lock, [this] { return _jobReady || _stop; });
        // The job is tested before _stop, so a job posted ahead of the stop still gets written.
        if (_jobReady) {
            _jobReady = false;
            lock.unlock();
            WriteNow();
            lock.lock();
            // Cleared under the mutex, so Wait cannot test the flag, miss the notify and then
            // sleep forever.
            _busy.store(false, std::memory_order_release);
            _done.notify_all();
            continue;
        }
        if (_stop) return;
    }
}

}  // namespace engine::files
