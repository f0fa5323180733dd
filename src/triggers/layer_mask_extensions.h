#pragma once

#include "platform/core/layer_mask.h"

namespace game::LayerMaskExtensions {

// Layer numbers wrap modulo 32 (a negative number too), as a shift by the layer would; the
// engine's LayerMask::Contains instead rejects anything outside 0..31.
constexpr bool Includes(engine::LayerMask mask, int layer) {
    return ((mask.value >> (static_cast<unsigned>(layer) & 31u)) & 1u) != 0;
}

}  // namespace game::LayerMaskExtensions
