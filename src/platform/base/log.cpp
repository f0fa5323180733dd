/*
 * Writes log lines to stderr and hands them to registered sinks. Info, Warning and Error all end
 * in Log::Write, which filters by level for stderr alone, renders the rich-text tags for what
 * stderr currently is, and then gives the sinks the unrendered message. The stderr settings and
 * the sink list live in one process-wide LogState reached through State(). LogCapture is a sink
 * tied to an object's lifetime: it registers on construction, collects lines, and unregisters on
 * destruction.
 */
#include "platform/base/log.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include <unistd.h>

namespace engine {
namespace {
struct LogState {
    std::vector<std::pair<int, Log::Sink>> sinks;
    // Counts up and is not wound back on removal, so a stale id does not match a later sink.
    int nextId = 1;
    LogLevel stderrLevel = LogLevel::Info;
    bool stderrEnabled = true;
};
LogState& State() {
    // Built on first use, so code running during static initialisation can already log.
    static LogState state;
    return state;
}
const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    // Reached when the value is none of the enumerators, for example after a cast from an int.
    return "?";
}
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The escape that selects a colour value of a <color=...> tag: "#RRGGBB" or "#RRGGBBAA" (alpha
// ignored) as a 24-bit colour, a few names as the terminal's own. Empty for anything else: the
// tag is still a colour tag, it just leaves the colour as it is.
std::string ColourEscape(std::string_view value) {
    // The length counts the '#': 7 for six digits, 9 with alpha. The alpha digits are not looked
    // at, even to check that they are hex.
    if (!value.empty() && value[0] == '#' && (value.size() == 7 || value.size() == 9)) {
        std::array<int, 3> rgb{};
        for (std::size_t i = 0; i < 3; ++i) {
            // For "#4650F0" the pairs are 46, 50 and F0, giving 70, 80 and 240 and the escape
            // 38;2;70;80;240.
            int hi = HexDigit(value[1 + 2 * i]), lo = HexDigit(value[2 + 2 * i]);
            if (hi < 0 || lo < 0) return {};
            rgb[i] = hi * 16 + lo;
        }
        return "\x1b[38;2;" + std::to_string(rgb[0]) + ";" + std::to_string(rgb[1]) + ";" + std::to_string(rgb[2]) + "m";
    }
    static constexpr std::array<std::pair<const char*, const char*>, 10> kNames{{
        {"black", "30"}, {"red", "31"}, {"green", "32"}, {"yellow", "33"}, {"blue", "34"},
        {"magenta", "35"}, {"cyan", "36"}, {"white", "37"}, {"grey", "90"}, {"orange", "38;5;208"},
    }};
    // Names match exactly, so "Red" is not found and gives the empty escape.
    for (auto& [name, code] : kNames)
        if (value == name) return std::string("\x1b[") + code + "m";
    return {};
}

}  // namespace

std::string RenderRichText(std::string_view text, RichTextOutput output) {
    const bool terminal = output == RichTextOutput::Terminal;
    std::string out;
    out.reserve(text.size() + 16);
    int bold = 0, italic = 0;
    // Colours nest: closing one goes back to the one around it.
    std::vector<std::string> colours;
    bool styled = false;
    std::size_t i = 0;
    while (i < text.size()) {
        // A '<' with no '>' after it is ordinary text, as is any other character.
        const std::size_t close = text[i] == '<' ? text.find('>', i) : std::string_view::npos;
        if (close == std::string_view::npos) {
            out += text[i++];
            continue;
        }
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        // Unset means the tag is not ours and stays as text; set but empty means it is removed
        // without changing the style.
        std::optional<std::string> escape;  // set when `tag` is one of ours
        if (tag == "b") {
            // Depth is counted so that nested tags switch the style once: in <b><b>x</b>y</b>, y
            // is still bold and the second </b> ends it.
            escape = ++bold == 1 ? "\x1b[1m" : "";
        } else if (tag == "/b") {
            // The bold > 0 test keeps a stray closer from taking the depth below zero; the tag is
            // still removed.
            escape = bold > 0 && --bold == 0 ? "\x1b[22m" : "";
        } else if (tag == "i") {
            escape = ++italic == 1 ? "\x1b[3m" : "";
        } else if (tag == "/i") {
            escape = italic > 0 && --italic == 0 ? "\x1b[23m" : "";
        } else if (tag.starts_with("color=") && tag.size() > 6) {
            // An unknown colour is pushed as an empty string too, so that its </color> pops its
            // own entry and not the one around it.
            colours.push_back(ColourEscape(tag.substr(6)));
            escape = colours.back();
        } else if (tag == "/color") {
            if (!colours.empty()) colours.pop_back();
            // Falls back to the terminal's default colour unless an enclosing tag set one. Empty
            // entries are skipped: in <color=red><color=foo>x</color>y, closing foo selects red
            // again.
            escape = "\x1b[39m";
            for (auto it = colours.rbegin(); it != colours.rend(); ++it)
                if (!it->empty()) {
                    *escape = *it;
                    break;
                }
        }
        if (!escape) {
            // Emits the '<' alone and goes on right behind it, so a real tag further in is still
            // found: in "a < <b>x" the <b> takes effect.
            out += text[i++];
            continue;
        }
        // Plain output never sets `styled`, so it gets no reset at the end either.
        if (terminal && !escape->empty()) {
            out += *escape;
            styled = true;
        }
        i = close + 1;
    }
    if (styled && (bold > 0 || italic > 0 || !colours.empty())) out += "\x1b[0m";
    return out;
}

RichTextOutput StderrRichTextOutput() {
    if (!isatty(fileno(stderr))) return RichTextOutput::Plain;
    const char* noColour = std::getenv("NO_COLOR");
    // An empty NO_COLOR counts as not set.
    if (noColour && *noColour) return RichTextOutput::Plain;
    const char* term = std::getenv("TERM");
    if (!term || !*term || std::strcmp(term, "dumb") == 0) return RichTextOutput::Plain;
    return RichTextOutput::Terminal;
}

void Log::Info(std::string_view m, LogContext c) { Write(LogLevel::Info, m, c); }
void Log::Warning(std::string_view m, LogContext c) { Write(LogLevel::Warning, m, c); }
void Log::Error(std::string_view m, LogContext c) { Write(LogLevel::Error, m, c); }

void Log::Write(LogLevel level, std::string_view message, LogContext context) {
    auto& s = State();
    // Relies on the enumerators rising in severity from Info to Error. Muting and the level affect
    // stderr alone; the sinks below still get the line.
    if (s.stderrEnabled && level >= s.stderrLevel) {
        // Up to the first NUL, as a C string would print.
        const std::string_view text = message.substr(0, message.find('\0'));
        // The name is a view that need not end in NUL, hence the explicit length when it is
        // printed.
        const std::string_view name = context.name().substr(0, context.name().find('\0'));
        const std::string shown = RenderRichText(text, StderrRichTextOutput());
        if (context.present())
            std::fprintf(stderr, "[%s] %s (%.*s)\n", LevelName(level), shown.c_str(), static_cast<int>(name.size()),
                         name.data());
        else
            std::fprintf(stderr, "[%s] %s\n", LevelName(level), shown.c_str());
    }
    // Without sinks a line costs no allocation.
    if (s.sinks.empty()) return;
    // Owns its strings, since the message and the context are views that may end with this call; a
    // sink can therefore copy the line and keep it. The message is whole here, including anything
    // after a NUL.
    LogLine line{level, std::string(message), std::string(context.name()), context.id()};
    // Copy: a sink may remove itself (or another) while lines are delivered.
    auto sinks = s.sinks;
    // Runs over the copy, so a sink removed during delivery may still get this line, and one added
    // gets the next.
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
    // An unknown id, or one already removed, changes nothing.
    std::erase_if(sinks, [id](const auto& p) { return p.first == id; });
}

// The sink holds `this`, which is why the class cannot be copied. `_lines` is declared before
// `_id`, so the vector exists before the sink is registered.
LogCapture::LogCapture() : _id(Log::AddSink([this](const LogLine& l) { _lines.push_back(l); })) {}
LogCapture::~LogCapture() { Log::RemoveSink(_id); }

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise; the level must be equal, not merely at
    // least as severe.
    for (auto& l : _lines) n += l.level == level;
    return n;
}
// Searches the message as it was written, tags included and case-sensitive, not the context name.
// An empty text matches as soon as one line is recorded.
bool LogCapture::Contains(std::string_view text) const {
    for (auto& l : _lines)
        if (l.message.find(text) != std::string::npos) return true;
    return false;
}
// Level and text must match on the same line; an error and a separate line with the text do not
// count together.
bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (auto& l : _lines)
        if (l.level == level && l.message.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace engine
