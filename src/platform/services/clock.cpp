/*
 * Reads milliseconds from the installed source, or from the steady clock when the slot is empty; a
 * reset of the statics empties that slot again.
 */
#include "platform/services/clock.h"

#include <chrono>

#include "platform/base/statics.h"

namespace engine {
namespace {
struct ClockState {
    Clock::Source source;
};
}  // namespace

std::int64_t Clock::TickCount() {
    auto& source = ResettableStatic<ClockState>().source;
    if (source) return source();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Clock::SetSource(Source source) { ResettableStatic<ClockState>().source = std::move(source); }

}  // namespace engine
