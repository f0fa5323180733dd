/*
 * Tests a price against the resource's live amount, so owning exactly 50 covers 50.
 */
#include "economy/price.h"

#include "foundation/orvik_logger.h"

namespace game {

bool Price::CanAfford() const {
    if (!_resource) {
        ORVIK_ERROR("Price has no resource");
        return false;
    }
    return _resource->Amount() >= _amount;
}

}  // namespace game
