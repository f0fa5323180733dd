#pragma once
// A set of physics layers as a bit mask (bit n = layer n).

#include <cstdint>

namespace engine {

struct LayerMask {
    std::uint32_t value = 0;
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && ((value >> layer) & 1u); }
    static constexpr LayerMask Everything() { return {0xffffffffu}; }
    friend constexpr bool operator==(const LayerMask&, const LayerMask&) = default;
};

}  // namespace engine
