#pragma once
// Format strings authored in content ("{0}/{1}", "FPS: {0}"), formatted with the arguments their
// user passes. Their fields are registered with Reflector::FormatField, so --validate reports a
// format that would not format; a run shows such a format as it stands, reported once per flag.

#include <string>
#include <string_view>

#include <fmt/format.h>

#include "foundation/orvik_logger.h"
#include "platform/core/object.h"

namespace game {

// The report names the owner: "Quest [q3] format [{0}/{5}] does not format: ..."; `reported` is
// the owner's flag, set once the fault has been logged.
template <class... A>
std::string FormatContentText(const engine::Object* context, std::string_view owner, std::string_view ownerName,
                              const std::string& format, bool& reported, const A&... args) {
    try {
        return fmt::format(fmt::runtime(format), args...);
    } catch (const fmt::format_error& e) {
        if (!reported) ORVIK_ERROR(context, owner, " [", ownerName, "] format [", format, "] does not format: ", e.what());
        reported = true;
        return format;
    }
}

}  // namespace game
