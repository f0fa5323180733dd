#pragma once
// The millisecond tick count. The default source is the monotonic clock (never goes back, counts
// from an unspecified start); tests install their own to control time. Main thread only.

#include <cstdint>
#include <functional>

namespace engine {

class Clock {
public:
    using Source = std::function<std::int64_t()>;

    static std::int64_t TickCount();
    // An empty source restores the monotonic one (so does engine::Statics::ResetAll()).
    static void SetSource(Source source);
};

}  // namespace engine
