#pragma once
// OrvikLogger: the game's log. A message is built by concatenating its pieces (strings, numbers,
// anything with operator<<), e.g. OrvikLogger::Error("Unlockable with id:[", id, "] was not found!").
// The context, when given first as an engine::Object pointer, is passed to the platform log.
//
// Every call vanishes without the build switch LOGGING_ENABLED: game code calls the ORVIK_*
// macros, which expand to nothing then, so neither the call nor the building of its text is
// compiled. (The switch is per build, so a macro keeps every translation unit consistent where
// an inline function reading the switch would not.)

#include <sstream>
#include <string>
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
    template <class First, class... P>
    static void Write(engine::LogLevel level, First&& first, P&&... rest) {
        using F = std::remove_cvref_t<First>;
        if constexpr (std::is_pointer_v<F> && std::is_base_of_v<engine::Object, std::remove_pointer_t<F>>) {
            // A leading object pointer is the context.
            std::ostringstream s;
            ((s << rest), ...);
            engine::Log::Write(level, s.str(), first);
        } else {
            std::ostringstream s;
            s << first;
            ((s << rest), ...);
            engine::Log::Write(level, s.str(), nullptr);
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
