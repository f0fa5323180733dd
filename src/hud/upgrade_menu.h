#pragma once
// The stat upgrade menu: one item per entry of an upgrade group, in list order, each showing the
// entry's icon, label and reached step, the step line ("{0} > {1}" by default, "MAX" at the last
// step), the next price and a button that buys it. The button follows affordability on its own;
// a purchase refreshes the whole item. Rows stack downwards from the template's place, one
// template height apart.
//
// The price shows whether the wallet covers it: the cost text takes _affordableColor or
// _unaffordableColor as affordability changes. A purchase that went through punches the item's
// scale and plays _purchaseSoundId; a tap that bought nothing (not affordable, at the last step)
// gives neither.

#include <string>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/transform.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "progression/stat_upgrade_group.h"

namespace game {

class UI_StatUpgradeItem : public engine::Component {
public:
    using UpgradeAgent = FloatStatUpgradeSystem::StatUpgradeData::UpgradeAgent;

    engine::Ref<engine::Image> _iconImage;
    engine::Ref<engine::Text> _upgradeLabelText;
    engine::Ref<engine::Text> _upgradeNameText;
    engine::Ref<engine::Text> _upgradeInfoText;
    std::string _upgradeInfoTextFormat = "{0} > {1}";
    std::string _maxUpgradeInfoText = "MAX";
    engine::Ref<engine::Image> _resourceIconImage;
    engine::Ref<engine::Text> _resourceCostText;
    engine::Ref<engine::Button> _upgradeButton;
    engine::Color _affordableColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color _unaffordableColor{1.0f, 0.45f, 0.4f, 1.0f};
    std::string _purchaseSoundId;
    float _purchasePunch = 0.12f;
    float _purchasePunchDuration = 0.3f;

    // Binds the item to an entry's agent (the group's asset outlives every item) and shows it.
    void Initialize(UpgradeAgent& upgradeAgent);
    void Upgrade();
    void OnDestroy() override;

    UpgradeAgent* Agent() const { return _upgradeAgent; }
    engine::Text* ResourceCostText() const { return _resourceCostText.Get(); }
    engine::Button* UpgradeButton() const { return _upgradeButton.Get(); }

    static void Reflect(engine::Reflector<UI_StatUpgradeItem>& r);

private:
    void Unbind();
    void UpdateDisplay();
    void UpdateButton(bool canAfford);
    void ShowAffordability(bool canAfford);

    UpgradeAgent* _upgradeAgent = nullptr;
    bool _purchased = false;  // set by the agent's upgrade event during Upgrade()
    bool _infoFormatReported = false;
};

class UI_StatUpgradeMenu : public engine::Component {
public:
    FloatStatUpgradeSystem* _upgradeSystem = nullptr;
    engine::Ref<UI_StatUpgradeItem> _item;
    engine::Ref<engine::Transform> _itemsParent;

    void Start() override;

    static void Reflect(engine::Reflector<UI_StatUpgradeMenu>& r);
};

}  // namespace game
