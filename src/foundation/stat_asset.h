#pragma once
// StatAsset<T>: a shared value asset with an id, the kind of value stat upgrades raise (tool
// damage, swing speed, the environment level). Gameplay reads it like any value asset, through
// value references; the id names it in saved data.
//
// It lives with the value assets rather than with the upgrades, because gameplay at every level
// (tools among them) holds stats without knowing how they are bought.

#include <string>

#include "foundation/value_asset.h"
#include "platform/reflect/reflector_fwd.h"

namespace game::StatSystem {

template <class T>
class StatAsset : public ValueAsset<T> {
public:
    std::string _id;

    const std::string& Id() const { return _id; }

    static void Reflect(engine::Reflector<StatAsset>& r) {
        r.template Base<ValueAsset<T>>();
        r.Field("_id", &StatAsset::_id);
    }
};

}  // namespace game::StatSystem

namespace game {

class FloatStatAsset : public StatSystem::StatAsset<float> {
public:
    static void Reflect(engine::Reflector<FloatStatAsset>& r);
};

}  // namespace game
