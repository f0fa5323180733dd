#pragma once
// NoExceptionHelper: runs an action and turns anything it throws into one error line, so that a
// failing analytics service never reaches gameplay code:
//   "Exception inside NoExceptionHelper: TAG: [<methodTag>] | MESSAGE: [<what()>]"
// An exception that is no std::exception is reported with the message "unknown exception".

#include <exception>
#include <string_view>

namespace game::OrvikGames::Analytics {

class NoExceptionHelper {
public:
    template <class F>
    static void ExecuteAction(F&& action, std::string_view methodTag) noexcept {
        try {
            action();
        } catch (const std::exception& e) {
            LogException(methodTag, e.what());
        } catch (...) {
            LogException(methodTag, "unknown exception");
        }
    }

private:
    // Never throws: a failure to write the line is dropped with it.
    static void LogException(std::string_view methodTag, const char* message) noexcept;
};

}  // namespace game::OrvikGames::Analytics
