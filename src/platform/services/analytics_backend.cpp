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

void FileAnalyticsBackend::Send(const AnalyticsEvent& event) {
    auto path = files::DataPath(_fileName);
    auto text = FormatLine(event, std::chrono::system_clock::now());
    text += '\n';
    auto result = files::AppendText(path, text);
    if (result.IsNotFound()) {
        // First event of a fresh install: the data folder may not exist yet.
        if (auto made = files::CreateDirectory(path.parent_path()); made) result = files::AppendText(path, text);
        else result = made;
    }
    if (!result) Log::Error(fmt::format("Analytics: could not record [{}] {}: {}", event.service, event.event, result.Error()));
}

}  // namespace engine
