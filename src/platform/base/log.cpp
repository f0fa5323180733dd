#include "platform/base/log.h"

#include <cstdio>
#include <utility>

namespace engine {
namespace {
struct LogState {
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    LogLevel stderrLevel = LogLevel::Info;
    bool stderrEnabled = true;
};
LogState& State() {
    static LogState state;
    return state;
}
const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::Info(std::string_view m, LogContext c) { Write(LogLevel::Info, m, c); }
void Log::Warning(std::string_view m, LogContext c) { Write(LogLevel::Warning, m, c); }
void Log::Error(std::string_view m, LogContext c) { Write(LogLevel::Error, m, c); }

void Log::Write(LogLevel level, std::string_view message, LogContext context) {
    auto& s = State();
    if (s.stderrEnabled && level >= s.stderrLevel) {
        // Up to the first NUL, as a C string would print.
        const std::string_view text = message.substr(0, message.find('\0'));
        const std::string_view name = context.name().substr(0, context.name().find('\0'));
        if (context.present())
            std::fprintf(stderr, "[%s] %.*s (%.*s)\n", LevelName(level), static_cast<int>(text.size()), text.data(),
                         static_cast<int>(name.size()), name.data());
        else
            std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
    // Without sinks a line costs no allocation.
    if (s.sinks.empty()) return;
    LogLine line{level, std::string(message), std::string(context.name()), context.id()};
    // Copy: a sink may remove itself (or another) while lines are delivered.
    auto sinks = s.sinks;
    for (auto& [id, sink] : sinks) sink(line);
}

void Log::SetStderrLevel(LogLevel level) { State().stderrLevel = level; }
void Log::SetStderrEnabled(bool enabled) { State().stderrEnabled = enabled; }

int Log::AddSink(Sink sink) {
    auto& s = State();
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const auto& p) { return p.first == id; });
}

LogCapture::LogCapture() : _id(Log::AddSink([this](const LogLine& l) { _lines.push_back(l); })) {}
LogCapture::~LogCapture() { Log::RemoveSink(_id); }

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (auto& l : _lines) n += l.level == level;
    return n;
}
bool LogCapture::Contains(std::string_view text) const {
    for (auto& l : _lines)
        if (l.message.find(text) != std::string::npos) return true;
    return false;
}
bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (auto& l : _lines)
        if (l.level == level && l.message.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace engine
