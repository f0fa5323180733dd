#pragma once
// StatUpgrade: one priced step of a stat, the value it sets and what it costs. Buying it sets
// the stat, then pays; loading a reached step sets the stat without paying.

#include <string>

#include "economy/price.h"
#include "foundation/stat_asset.h"
#include "platform/reflect/reflector_fwd.h"

namespace game::StatSystem {

template <class TStatValue, class TStatAsset>
class StatUpgrade {
public:
    std::string _upgradeName;
    TStatValue _upgradeValue{};
    game::Price _price;

    virtual ~StatUpgrade() = default;

    const std::string& UpgradeName() const { return _upgradeName; }
    const TStatValue& UpgradeValue() const { return _upgradeValue; }
    const game::Price& Price() const { return _price; }

    // The stat takes this step's value (raising its change only when it differs), then the
    // price's amount leaves the wallet (the group checked that it is affordable).
    virtual void UpgradeStat(TStatAsset* stat) const {
        if (stat) stat->SetValue(_upgradeValue);
        if (game::Resource* resource = _price.Resource()) resource->TrySpend(_price.Amount());
    }
    virtual void InitializeStatValue(TStatAsset* stat) const {
        if (stat) stat->SetValue(_upgradeValue);
    }

    static void Reflect(engine::Reflector<StatUpgrade>& r) {
        r.Field("_upgradeName", &StatUpgrade::_upgradeName);
        r.Field("_upgradeValue", &StatUpgrade::_upgradeValue);
        r.Field("_price", &StatUpgrade::_price);
    }
};

}  // namespace game::StatSystem

namespace game {

class FloatStatUpgrade : public StatSystem::StatUpgrade<float, FloatStatAsset> {
public:
    static void Reflect(engine::Reflector<FloatStatUpgrade>& r);
};

}  // namespace game
