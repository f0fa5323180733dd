#pragma once
// Price: a resource and an amount. It only answers whether the wallet covers it; paying is the
// caller writing the resource's amount.

#include "economy/resource.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

struct Price {
    // Qualified throughout: the accessor below takes the type's name inside the class.
    game::Resource* _resource = nullptr;
    int _amount = 0;

    game::Resource* Resource() const { return _resource; }
    int Amount() const { return _amount; }
    // The amount owned is at least the price. A price without a resource is never affordable
    // (an authoring error, logged).
    bool CanAfford() const;

    static void Reflect(engine::Reflector<Price>& r);
};

}  // namespace game
