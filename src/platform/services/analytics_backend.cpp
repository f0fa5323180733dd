#include "platform/services/analytics_backend.h"

#include <array>
#include <cmath>
#include <ctime>
#include <iterator>

#include <fmt/format.h>

#include "platform/base/log.h"
#include "platform/storage/files.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// A string as JSON: printable ASCII without quote or backslash is written as is (what the JSON
// library writes for it too); anything else goes through the library, so escapes and the
// replacement of invalid UTF-8 are its own.
void AppendJsonString(std::string& out, std::string_view text) {
    bool plain = true;
    for (unsigned char c : text)
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
            plain = false;
            break;
        }
    if (plain) {
        out += '"';
        out += text;
        out += '"';
        return;
    }
    out += Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A real number as the JSON library writes it (shortest round trip, "null" when not finite).
void AppendJsonReal(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    std::array<char, 64> buffer{};
    char* end = nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), end);
}

void AppendMember(std::string& out, std::string_view key) {
    out += out.back() == '{' ? "" : ",";
    AppendJsonString(out, key);
    out += ':';
}

}  // namespace

AnalyticsField& AnalyticsFields::Slot(std::string_view key) {
    for (std::size_t i = 0; i < _count; ++i)
        if (_items[i].key == key) return _items[i];
    if (_count == _items.size()) _items.emplace_back();
    AnalyticsField& field = _items[_count++];
    field.key.assign(key);
    return field;
}

void AnalyticsFields::Set(std::string_view key, std::string_view text) {
    AnalyticsField& f = Slot(key);
    f.kind = AnalyticsField::Kind::String;
    f.text.assign(text);
}

void AnalyticsFields::Set(std::string_view key, int value) {
    AnalyticsField& f = Slot(key);
    f.kind = AnalyticsField::Kind::Int;
    f.integer = value;
}

void AnalyticsFields::Set(std::string_view key, float value) {
    AnalyticsField& f = Slot(key);
    f.kind = AnalyticsField::Kind::Float;
    f.real = static_cast<double>(value);
}

void AnalyticsFields::Set(std::string_view key, bool value) {
    AnalyticsField& f = Slot(key);
    f.kind = AnalyticsField::Kind::Bool;
    f.flag = value;
}

const AnalyticsField* AnalyticsFields::Find(std::string_view key) const {
    for (const AnalyticsField& f : *this)
        if (f.key == key) return &f;
    return nullptr;
}

nlohmann::ordered_json AnalyticsFields::ToJson() const {
    Json out = Json::object();
    for (const AnalyticsField& f : *this) {
        switch (f.kind) {
            case AnalyticsField::Kind::String: out[f.key] = f.text; break;
            case AnalyticsField::Kind::Int: out[f.key] = f.integer; break;
            case AnalyticsField::Kind::Float: out[f.key] = f.real; break;
            case AnalyticsField::Kind::Bool: out[f.key] = f.flag; break;
        }
    }
    return out;
}

FileAnalyticsBackend::FileAnalyticsBackend(std::string fileName) : _fileName(std::move(fileName)) {}

void FileAnalyticsBackend::AppendLine(std::string& out, const AnalyticsEvent& event,
                                      std::chrono::system_clock::time_point when) {
    out += '{';
    AppendMember(out, "service");
    AppendJsonString(out, event.service);
    AppendMember(out, "event");
    AppendJsonString(out, event.event);
    for (const AnalyticsField& f : event.fields) {
        AppendMember(out, f.key);
        switch (f.kind) {
            case AnalyticsField::Kind::String: AppendJsonString(out, f.text); break;
            case AnalyticsField::Kind::Int: fmt::format_to(std::back_inserter(out), "{}", f.integer); break;
            case AnalyticsField::Kind::Float: AppendJsonReal(out, f.real); break;
            case AnalyticsField::Kind::Bool: out += f.flag ? "true" : "false"; break;
        }
    }

    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    long millis = static_cast<long>(ms % 1000);
    if (millis < 0) {
        millis += 1000;
        seconds -= 1;
    }
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    AppendMember(out, "timestamp");
    fmt::format_to(std::back_inserter(out), "\"{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z\"", utc.tm_year + 1900,
                   utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    out += '}';
}

std::string FileAnalyticsBackend::FormatLine(const AnalyticsEvent& event, std::chrono::system_clock::time_point when) {
    std::string line;
    AppendLine(line, event, when);
    return line;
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
    if (_path.empty() || _pathLocation != files::DataLocationStamp()) {
        _path = files::DataPath(_fileName);
        _pathLocation = files::DataLocationStamp();
        _sizeKnown = false;  // another folder: its log's size is read again
    }
    _line.clear();
    AppendLine(_line, event, std::chrono::system_clock::now());
    _line += '\n';
    if (CurrentSize(_path) > 0 && CurrentSize(_path) + _line.size() > kMaxFileBytes) {
        // The full log becomes NAME.1 (replacing the one before it) and a new one begins.
        auto older = _path;
        older += ".1";
        if (auto moved = files::Move(_path, older); moved || moved.IsNotFound()) _size = 0;
    }
    auto result = files::AppendText(_path, _line);
    if (result.IsNotFound()) {
        // First event of a fresh install: the data folder may not exist yet.
        if (auto made = files::CreateDirectory(_path.parent_path()); made) result = files::AppendText(_path, _line);
        else result = made;
    }
    if (result) {
        _size += _line.size();
        _failureReported = false;
        return;
    }
    // Once until a write works again: a log that cannot be written (a FIFO or a folder in its
    // place, a full disk) would otherwise add an error line for every event.
    if (_failureReported) return;
    _failureReported = true;
    Log::Error(fmt::format("Analytics: could not record [{}] {}: {}; further events are dropped until '{}' can be "
                           "written",
                           event.service, event.event, result.Error(), _path.string()));
}

}  // namespace engine
