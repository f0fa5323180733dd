#include "platform/storage/prefs.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>
#include "platform/base/json.h"
#include "platform/base/json_depth.h"
#include "platform/base/json_parse.h"
#include "platform/base/printable.h"
#include "platform/base/log.h"
#include "platform/base/statics.h"
#include "platform/storage/backup_file.h"
#include "platform/storage/files.h"

namespace engine {
namespace {

struct PrefsState {
    bool loaded = false;
    bool dirty = false;
    bool clean = true;    // the file loaded as it was, or there was none
    bool blocked = false;  // an unreadable prefs.json that could not be moved aside
    std::filesystem::path path;
    Json values = Json::object();
};

PrefsState& Loaded() {
    auto& s = ResettableStatic<PrefsState>();
    if (s.loaded) return s;
    s.loaded = true;
    s.path = files::DataPath(Prefs::kFileName);
    Json parsed;
    auto load = files::LoadWithFallback(s.path, [&](std::string_view text, std::string& why) {
        // Writing the store back recurses once per level: the depth is bounded like the save's.
        if (!JsonDepthWithin(text, Prefs::kMaxDepth)) {
            why = fmt::format("is nested deeper than {} levels", Prefs::kMaxDepth);
            return false;
        }
        JsonParseError failure;
        if (!ParseJson(text, parsed, failure)) {
            if (failure.kind == JsonParseError::Kind::NumberOutOfRange)
                why = fmt::format("holds a number beyond the range of a double at {}", Printable(failure.path));
            return false;
        }
        return parsed.is_object();
    });
    // `parsed` holds the last text checked, which is the one that loaded when any did.
    s.values = load.source == files::LoadSource::None ? Json::object() : std::move(parsed);
    s.clean = load.movedAside.empty() && !load.blocked && load.source != files::LoadSource::Backup;
    s.blocked = load.blocked;
    return s;
}

const Json* Find(std::string_view key) {
    auto& values = Loaded().values;
    auto it = values.find(key);
    return it == values.end() ? nullptr : &*it;
}

void Store(std::string_view key, Json value) {
    auto& s = Loaded();
    s.values[std::string(key)] = std::move(value);
    s.dirty = true;
}

}  // namespace

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    const Json* v = Find(key);
    return v && v->is_string() ? v->get<std::string>() : std::string(defaultValue);
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    const Json* v = Find(key);
    if (!v) return defaultValue;
    if (v->is_number_unsigned()) {
        auto u = v->get<std::uint64_t>();
        return u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(u) : defaultValue;
    }
    if (v->is_number_integer()) {
        auto i = v->get<std::int64_t>();
        return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max() ? static_cast<int>(i)
                                                                                           : defaultValue;
    }
    return defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    const Json* v = Find(key);
    if (!v || !v->is_number()) return defaultValue;
    double d = v->get<double>();
    // A hand-edited 1e300 is not a float; out of range reads as absent rather than infinity.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return defaultValue;
    return static_cast<float>(d);
}

void Prefs::SetString(std::string_view key, std::string_view value) { Store(key, std::string(value)); }

void Prefs::SetInt(std::string_view key, int value) { Store(key, value); }

void Prefs::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        Log::Warning(fmt::format("Prefs: refused a non-finite float for key [{}]", key));
        return;
    }
    Store(key, static_cast<double>(value));
}

bool Prefs::HasKey(std::string_view key) { return Find(key) != nullptr; }

bool Prefs::HasString(std::string_view key) {
    const Json* v = Find(key);
    return v && v->is_string();
}

void Prefs::DeleteKey(std::string_view key) {
    auto& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    s.dirty = true;
}

void Prefs::DeleteAll() {
    auto& s = Loaded();
    s.values = Json::object();
    s.dirty = true;
}

FileResult Prefs::Save() {
    auto& s = Loaded();
    if (!s.dirty) return FileResult::Success();
    if (s.blocked) {
        // Logged once by the load; writing now would rotate the unread file away.
        return FileResult::Failure(
            fmt::format("'{}' could not be read or moved aside; it is not written over", s.path.string()));
    }
    auto result = files::CreateDirectory(s.path.parent_path());
    if (result) {
        // Replace, not throw, on invalid UTF-8: a bad byte in one value must not lose the rest.
        result = files::WriteKeepingBackup(s.path, s.values.dump(2, ' ', false, Json::error_handler_t::replace));
    }
    if (!result) {
        Log::Error(fmt::format("Prefs: could not save: {}", result.Error()));
        return result;
    }
    s.dirty = false;
    return result;
}

std::filesystem::path Prefs::FilePath() { return Loaded().path; }

bool Prefs::LoadedCleanly() { return Loaded().clean; }

}  // namespace engine
