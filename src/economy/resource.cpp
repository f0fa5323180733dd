#include "economy/resource.h"

#include "platform/reflect/reflector.h"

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

void Resource::Reflect(engine::Reflector<Resource>& r) {
    r.Field("_icon", &Resource::_icon);
    r.Field("_id", &Resource::_id);
    r.Field("_displayName", &Resource::_displayName);
    r.Field("_startingAmount", &Resource::_startingAmount);
}

}  // namespace game
