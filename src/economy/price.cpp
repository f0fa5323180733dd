/*
 * Compares a price with the resource's live amount and lists the price's two fields for
 * reflection.
 */
#include "economy/price.h"

#include "foundation/orvik_logger.h"
#include "platform/reflect/reflector.h"

namespace game {

bool Price::CanAfford() const {
    if (!_resource) {
        ORVIK_ERROR("Price has no resource");
        return false;
    }
    // Equality is enough: 50 owned covers 50.
    return _resource->Amount() >= _amount;
}

void Price::Reflect(engine::Reflector<Price>& r) {
    r.Field("_resource", &Price::_resource);
    r.Field("_amount", &Price::_amount);
}

}  // namespace game
