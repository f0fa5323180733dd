#include "platform/services/analytics_backend.h"

#include <ctime>

#include <fmt/format.h>

#include "platform/base/log.h"
#include "platform/storage/files.h"

namespace engine {

FileAnalyticsBackend::FileAnalyticsBackend(std::string fileName) : _fileName(std::move(fileName)) {}

std::string FileAnalyticsBackend::FormatLine(const AnalyticsEvent& event, std::chrono::system_clock::time_point when) {
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["service"] = event.service;
    line["event"] = event.event;
    if (event.fields.is_object())
        for (auto& [key, value] : event.fields.items()) line[key] = value;

    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    long millis = static_cast<long>(ms % 1000);
    if (millis < 0) {
        millis += 1000;
        seconds -= 1;
    }
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    line["timestamp"] = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900, utc.tm_mon + 1,
                                    utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::size_t FileAnalyticsBackend::CurrentSize(const std::filesystem::path& path) {
    if (_sizeKnown) return _size;
    _sizeKnown = true;
    // Once per run: the size the file had when this run began (a rotated log is at most
    // kMaxFileBytes, so reading it is cheap). What cannot be read counts as empty.
    auto read = files::ReadAllText(path);
    _size = read.Ok() ? read.text.size() : 0;
    return _size;
}

void FileAnalyticsBackend::Send(const AnalyticsEvent& event) {
    auto path = files::DataPath(_fileName);
    auto text = FormatLine(event, std::chrono::system_clock::now());
    text += '\n';
    if (CurrentSize(path) > 0 && CurrentSize(path) + text.size() > kMaxFileBytes) {
        // The full log becomes NAME.1 (replacing the one before it) and a new one begins.
        auto older = path;
        older += ".1";
        if (auto moved = files::Move(path, older); moved || moved.IsNotFound()) _size = 0;
    }
    auto result = files::AppendText(path, text);
    if (result.IsNotFound()) {
        // First event of a fresh install: the data folder may not exist yet.
        if (auto made = files::CreateDirectory(path.parent_path()); made) result = files::AppendText(path, text);
        else result = made;
    }
    if (result) {
        _size += text.size();
        _failureReported = false;
        return;
    }
    // Once until a write works again: a log that cannot be written (a FIFO or a folder in its
    // place, a full disk) would otherwise add an error line for every event.
    if (_failureReported) return;
    _failureReported = true;
    Log::Error(fmt::format("Analytics: could not record [{}] {}: {}; further events are dropped until '{}' can be "
                           "written",
                           event.service, event.event, result.Error(), path.string()));
}

}  // namespace engine
