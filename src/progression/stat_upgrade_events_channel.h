#pragma once
// StatUpgradeEventsChannel: where every stat purchase is announced (analytics listens). A
// component type only for its static members; the event is reset with engine::Statics.

#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/base/statics.h"

namespace game {

class StatUpgradeEventsChannel : public engine::Component {
public:
    // (upgradeGroup, upgradeId, upgradeIndex)
    using UpgradeEventHandler = engine::Event<const std::string&, const std::string&, int>;

    static UpgradeEventHandler& UpgradeEvent() { return engine::ResettableStatic<UpgradeEventHandler>(); }

    // Raises UpgradeEvent when anyone listens.
    static void InvokeUpgradeEvent(const std::string& upgradeGroup, const std::string& upgradeId, int upgradeIndex) {
        UpgradeEventHandler& e = UpgradeEvent();
        if (e.HasSubscribers()) e.Raise(upgradeGroup, upgradeId, upgradeIndex);
    }
};

}  // namespace game
