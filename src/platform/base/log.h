#pragma once
// The platform log: information, warning and error lines, each with an optional context object.
// Lines go to stderr (unless muted) and to every capture sink, which tests install to read them.
// A message may carry the development console's rich-text tags (<b>, <color=#4650F0>); sinks get
// the text as written, stderr gets it rendered: terminal colours on a terminal, plain otherwise.
// The log sits below the object model: a context is whatever has a Name() and an instance id,
// read where the line is written.

#include <concepts>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// What a line is about: built from a pointer to an engine object (or nullptr for none). Holds a
// view of the object's name, so it lives only for the call that writes the line.
class LogContext {
public:
    LogContext() = default;
    LogContext(std::nullptr_t) {}
    template <class T>
        requires requires(const T& o) {
            { o.Name() } -> std::convertible_to<std::string_view>;
            { o.GetInstanceID() } -> std::convertible_to<int>;
        }
    LogContext(const T* object) {
        if (!object) return;
        _present = true;
        _name = object->Name();
        _id = object->GetInstanceID();
    }

    bool present() const { return _present; }
    std::string_view name() const { return _name; }
    int id() const { return _id; }

private:
    bool _present = false;
    std::string_view _name;
    int _id = 0;
};

enum class RichTextOutput { Plain, Terminal };

// The rich-text tags <b>, <i> and <color=#RRGGBB> (also #RRGGBBAA or a plain colour name) with
// their closing tags, as terminal escape sequences or removed. Text that is not one of these tags
// ("a < b", "<none>") stays as written; a line whose tags are left open ends with every
// attribute reset, so nothing bleeds into the next line.
std::string RenderRichText(std::string_view text, RichTextOutput output);

// Terminal when stderr is a terminal, TERM is not "dumb" and NO_COLOR is unset; asked per line,
// since stderr may be redirected while the program runs.
RichTextOutput StderrRichTextOutput();

struct LogLine {
    LogLevel level;
    std::string message;
    std::string context;  // name of the context object, empty when none
    int contextId = 0;    // instance id of the context object, 0 when none
};

class Log {
public:
    static void Info(std::string_view message, LogContext context = {});
    static void Warning(std::string_view message, LogContext context = {});
    static void Error(std::string_view message, LogContext context = {});
    static void Write(LogLevel level, std::string_view message, LogContext context = {});

    // Lines below this level are not written to stderr (sinks still see everything).
    static void SetStderrLevel(LogLevel level);
    static void SetStderrEnabled(bool enabled);

    using Sink = std::function<void(const LogLine&)>;
    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// Records every line while alive; the test helper for "logs one error".
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return _lines; }
    int Count(LogLevel level) const;
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    void Clear() { _lines.clear(); }

private:
    std::vector<LogLine> _lines;
    int _id;
};

}  // namespace engine
