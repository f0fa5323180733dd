/*
 * Keeps the two log calls out of the ValueReference template, so its header does not need the
 * logger.
 */
#include "foundation/value_reference.h"

#include "foundation/orvik_logger.h"

namespace game::detail {

void WarnAssetReferenceWrite() { ORVIK_WARNING("You are trying to modify asset reference value!"); }

void ErrorNoSubscriptionAsset() {
    ORVIK_ERROR("Value reference in asset mode has no [_assetReference] to subscribe to!");
}

}  // namespace game::detail
