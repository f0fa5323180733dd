#pragma once
// Where the analytics services' calls end up. On this platform there is no vendor SDK: the
// default backend appends one JSON object per call to "analytics.jsonl" in the data folder,
//   {"service":"game_analytics","event":"design","eventId":"fps:60","timestamp":"2026-...Z"}
// (the service, the event, the call's fields in call order, then a UTC timestamp), so a play
// session can be inspected afterwards. A log that would pass kMaxFileBytes is renamed to
// NAME.1 (replacing the previous NAME.1) and a new one is begun: at most twice that on disk. Tests use the recording backend, or the failing one to
// prove that callers guard against a throwing SDK.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// One field of an event: a key and a string, whole number, real number or flag.
struct AnalyticsField {
    enum class Kind { String, Int, Float, Bool };
    std::string key;
    Kind kind = Kind::String;
    std::string text;  // Kind::String
    long long integer = 0;  // Kind::Int
    double real = 0.0;  // Kind::Float
    bool flag = false;  // Kind::Bool
};

// The fields of an event in the order they were set. Clear() keeps every string's capacity, so
// an event that is filled again and again stops allocating once it has seen its longest values.
class AnalyticsFields {
public:
    void Clear() { _count = 0; }
    // Setting a key again replaces its value in place (its position stays).
    void Set(std::string_view key, std::string_view text);
    void Set(std::string_view key, const char* text) { Set(key, std::string_view(text)); }
    void Set(std::string_view key, int value);
    void Set(std::string_view key, float value);
    void Set(std::string_view key, bool value);

    std::size_t size() const { return _count; }
    bool empty() const { return _count == 0; }
    const AnalyticsField* begin() const { return _items.data(); }
    const AnalyticsField* end() const { return _items.data() + _count; }
    const AnalyticsField* Find(std::string_view key) const;

    // The fields as a JSON object (allocates: for recording and inspection).
    nlohmann::ordered_json ToJson() const;

private:
    AnalyticsField& Slot(std::string_view key);
    std::vector<AnalyticsField> _items;  // [0, _count) are live; the rest keep their buffers
    std::size_t _count = 0;
};

struct AnalyticsEvent {
    std::string service;  // "game_analytics" or "publisher"
    std::string event;    // e.g. "design", "tutorial_step_started"
    AnalyticsFields fields;
};

// An event as a recording backend keeps it.
struct RecordedAnalyticsEvent {
    std::string service;
    std::string event;
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
};

class AnalyticsBackend {
public:
    virtual ~AnalyticsBackend() = default;
    // May throw, as vendor SDKs do; the engine's own backends below do not (except Failing).
    virtual void Send(const AnalyticsEvent& event) = 0;
};

class FileAnalyticsBackend final : public AnalyticsBackend {
public:
    static constexpr const char* kDefaultFileName = "analytics.jsonl";
    // About 70 hours of play at the rate the game sends events.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

    explicit FileAnalyticsBackend(std::string fileName = kDefaultFileName);
    // Appends one line; an I/O failure is logged, never thrown.
    void Send(const AnalyticsEvent& event) override;

    // The line without its newline. Invalid UTF-8 in a field is replaced, not thrown.
    static std::string FormatLine(const AnalyticsEvent& event, std::chrono::system_clock::time_point when);
    // The same line appended to `out` (reusing its capacity).
    static void AppendLine(std::string& out, const AnalyticsEvent& event, std::chrono::system_clock::time_point when);

private:
    std::size_t CurrentSize(const std::filesystem::path& path);

    std::string _fileName;
    bool _sizeKnown = false;
    std::size_t _size = 0;  // bytes in the log now, as far as this run knows
    bool _failureReported = false;
    // Reused per event: the line, and the file's path for the data location it was resolved in.
    std::string _line;
    std::filesystem::path _path;
    std::uint64_t _pathLocation = 0;
};

class RecordingAnalyticsBackend final : public AnalyticsBackend {
public:
    void Send(const AnalyticsEvent& event) override {
        events.push_back({event.service, event.event, event.fields.ToJson()});
    }
    std::vector<RecordedAnalyticsEvent> events;
};

class FailingAnalyticsBackend final : public AnalyticsBackend {
public:
    explicit FailingAnalyticsBackend(std::string message = "analytics backend failure")
        : _message(std::move(message)) {}
    void Send(const AnalyticsEvent&) override {
        ++attempts;
        throw std::runtime_error(_message);
    }
    int attempts = 0;

private:
    std::string _message;
};

}  // namespace engine
