#include "analytics/no_exception_helper.h"

#include "foundation/orvik_logger.h"

namespace game::OrvikGames::Analytics {

void NoExceptionHelper::LogException(std::string_view methodTag, const char* message) noexcept {
    try {
        ORVIK_ERROR("Exception inside NoExceptionHelper: TAG: [", methodTag, "] | MESSAGE: [", message, "]");
    } catch (...) {
        // Out of memory while logging: nothing sensible is left to do.
    }
    (void)methodTag;
    (void)message;
}

}  // namespace game::OrvikGames::Analytics
