#pragma once
// OrvikLogger: the game's log. A message is built by concatenating its pieces (strings, numbers,
// anything with operator<<), e.g. OrvikLogger::Error("Unlockable with id:[", id, "] was not found!").
// The context, when given first as an engine::Object pointer, is passed to the platform log.
//
// Every call vanishes without the build switch LOGGING_ENABLED: game code calls the ORVIK_*
// macros, which expand to nothing then, so neither the call nor the building of its text is
// compiled. (The switch is per build, so a macro keeps every translation unit consistent where
// an inline function reading the switch would not.)

#include <charconv>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/core/object.h"
#include "platform/base/log.h"

namespace game {

class OrvikLogger {
public:
    static constexpr const char* DIRECTIVE = "LOGGING_ENABLED";

    template <class... P>
    static void Message(P&&... pieces) {
        Write(engine::LogLevel::Info, std::forward<P>(pieces)...);
    }
    template <class... P>
    static void Warning(P&&... pieces) {
        Write(engine::LogLevel::Warning, std::forward<P>(pieces)...);
    }
    template <class... P>
    static void Error(P&&... pieces) {
        Write(engine::LogLevel::Error, std::forward<P>(pieces)...);
    }

private:
    // The line under construction. Reused, so once it has grown a line allocates nothing; a log
    // call made while a piece is being printed builds its own.
    struct LineBuffer {
        std::string text;
        bool busy = false;
    };
    static LineBuffer& Buffer() {
        thread_local LineBuffer buffer;
        return buffer;
    }

    // Appends a piece as operator<< would print it; false once the stream would have failed
    // (a null C string), after which nothing more is printed.
    template <class P>
    static bool Append(std::string& out, const P& piece) {
        using T = std::remove_cvref_t<P>;
        if constexpr (std::is_same_v<T, char>) {
            out += piece;
        } else if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>) {
            out += std::string_view(piece);
        } else if constexpr (std::is_pointer_v<std::decay_t<T>> &&
                             std::is_same_v<std::remove_cv_t<std::remove_pointer_t<std::decay_t<T>>>, char>) {
            if (piece == nullptr) return false;
            out += std::string_view(piece);
        } else if constexpr (std::is_convertible_v<const P&, std::string_view>) {
            out += std::string_view(piece);
        } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, signed char> &&
                             !std::is_same_v<T, unsigned char> && !std::is_same_v<T, wchar_t> &&
                             !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
                             !std::is_same_v<T, char32_t>) {
            char digits[24];
            const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, piece);
            out.append(digits, end);
        } else {
            std::ostringstream s;
            s << piece;
            if (!s) return false;
            out += s.str();
        }
        return true;
    }

    template <class... P>
    static void Build(std::string& out, P&&... pieces) {
        out.clear();
        bool ok = true;
        ((ok = ok && Append(out, pieces)), ...);
    }

    template <class... P>
    static void WriteLine(engine::LogLevel level, engine::LogContext context, P&&... pieces) {
        LineBuffer& buffer = Buffer();
        if (buffer.busy) {
            std::string own;
            Build(own, pieces...);
            engine::Log::Write(level, own, context);
            return;
        }
        buffer.busy = true;
        struct Release {
            bool& busy;
            ~Release() { busy = false; }
        } release{buffer.busy};
        Build(buffer.text, pieces...);
        engine::Log::Write(level, buffer.text, context);
    }

    template <class First, class... P>
    static void Write(engine::LogLevel level, First&& first, P&&... rest) {
        using F = std::remove_cvref_t<First>;
        if constexpr (std::is_pointer_v<F> && std::is_base_of_v<engine::Object, std::remove_pointer_t<F>>) {
            // A leading object pointer is the context.
            WriteLine(level, first, rest...);
        } else {
            WriteLine(level, nullptr, first, rest...);
        }
    }
};

}  // namespace game

#ifdef LOGGING_ENABLED
#define ORVIK_MESSAGE(...) ::game::OrvikLogger::Message(__VA_ARGS__)
#define ORVIK_WARNING(...) ::game::OrvikLogger::Warning(__VA_ARGS__)
#define ORVIK_ERROR(...) ::game::OrvikLogger::Error(__VA_ARGS__)
#else
// Unevaluated: nothing is built or called, but names used only in log calls still count as
// used, so a build without the switch compiles cleanly.
#define ORVIK_MESSAGE(...) ((void)sizeof((::game::OrvikLogger::Message(__VA_ARGS__), 0)))
#define ORVIK_WARNING(...) ((void)sizeof((::game::OrvikLogger::Warning(__VA_ARGS__), 0)))
#define ORVIK_ERROR(...) ((void)sizeof((::game::OrvikLogger::Error(__VA_ARGS__), 0)))
#endif
