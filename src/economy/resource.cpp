/*
 * Stores the amount before raising AmountChanged, so handlers calling Amount() read the new value.
 */
#include "economy/resource.h"

namespace game {

void Resource::SetAmount(int value) {
    if (value == _amount) return;
    _amount = value;
    AmountChanged.Raise(_amount);
}

void Resource::InitializeValue(int amount) {
    AmountChanged.Clear();
    _amount = amount;
}

}  // namespace game
