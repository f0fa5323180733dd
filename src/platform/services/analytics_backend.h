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
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct AnalyticsEvent {
    std::string service;                                    // "game_analytics" or "publisher"
    std::string event;                                      // e.g. "design", "tutorial_step_started"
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

private:
    std::size_t CurrentSize(const std::filesystem::path& path);

    std::string _fileName;
    bool _sizeKnown = false;
    std::size_t _size = 0;  // bytes in the log now, as far as this run knows
    bool _failureReported = false;
};

class RecordingAnalyticsBackend final : public AnalyticsBackend {
public:
    void Send(const AnalyticsEvent& event) override { events.push_back(event); }
    std::vector<AnalyticsEvent> events;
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
