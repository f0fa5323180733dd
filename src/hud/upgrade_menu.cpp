/*
 * Builds a list of upgrade rows and keeps each in step with its upgrade agent. UI_StatUpgradeMenu
 * clones a template for each upgrade in Start and gives the clone its agent through Initialize;
 * from then on the agent's events redraw the row. A tap goes to Upgrade(), which asks the agent to
 * buy and learns the outcome from whether OnUpgrade came back through UpdateDisplay.
 */
#include "hud/upgrade_menu.h"

#include "foundation/content_format.h"
#include "foundation/orvik_logger.h"
#include "foundation/sound_player.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/reflect/reflector.h"
#include "platform/tween/tweens.h"
#include "platform/ui/rect_transform.h"

namespace game {

void UI_StatUpgradeItem::Initialize(UpgradeAgent& upgradeAgent) {
    // A row given another agent, or the same one again, must not keep its old subscriptions, or it
    // would redraw for both or twice.
    Unbind();
    _upgradeAgent = &upgradeAgent;
    _upgradeAgent->OnUpgrade.Subscribe(this, &UI_StatUpgradeItem::UpdateDisplay);
    _upgradeAgent->OnAffordabilityChanged.Subscribe(this, &UI_StatUpgradeItem::UpdateButton);
    UpdateDisplay();
}

void UI_StatUpgradeItem::Unbind() {
    if (!_upgradeAgent) return;
    _upgradeAgent->OnUpgrade.Unsubscribe(this, &UI_StatUpgradeItem::UpdateDisplay);
    _upgradeAgent->OnAffordabilityChanged.Unsubscribe(this, &UI_StatUpgradeItem::UpdateButton);
    // Clearing the pointer makes a second call do nothing, so Initialize and OnDestroy can both
    // call this freely.
    _upgradeAgent = nullptr;
}

void UI_StatUpgradeItem::OnDestroy() { Unbind(); }

void UI_StatUpgradeItem::Upgrade() {
    if (!_upgradeAgent) return;
    // UpdateDisplay sets this flag when OnUpgrade is raised during the agent's Upgrade() call.
    // Clearing it first discards the true left by earlier draws, such as the one in Initialize; if
    // no upgrade happens it stays false and there is no punch or sound.
    _purchased = false;
    _upgradeAgent->Upgrade();
    if (!_purchased) return;
    _purchased = false;
    // The punch restarts from the resting scale, so quick taps never leave the item grown.
    engine::tween::Kill(&transform(), false);
    transform().SetLocalScale(glm::vec3(1.0f));
    // A punch or duration of 0 turns the effect off. SetTarget ties the tween to the same
    // transform the Kill above looks for, so the next purchase can find and stop it.
    if (_purchasePunch > 0.0f && _purchasePunchDuration > 0.0f)
        engine::tween::DoPunchScale(transform(), glm::vec3(_purchasePunch, _purchasePunch, 0.0f), _purchasePunchDuration, 6, 0.5f)
            .SetTarget(&transform());
    if (!_purchaseSoundId.empty()) Sounds::Play(_purchaseSoundId);
}

void UI_StatUpgradeItem::UpdateDisplay() {
    UpgradeAgent* agent = _upgradeAgent;
    if (!agent) return;
    // Set before the max-level return below, so buying the last level gets its punch and sound
    // too.
    _purchased = true;
    if (engine::Image* i = _iconImage.Get()) i->SetSprite(agent->UpgradeIcon());
    if (engine::Text* t = _upgradeLabelText.Get()) t->SetText(agent->UpgradeLabel());
    if (engine::Text* t = _upgradeNameText.Get()) t->SetText(agent->CurrentUpgradeName());
    const bool max = agent->IsMaxLevel();
    if (engine::Button* b = _upgradeButton.Get()) b->SetInteractable(agent->CanAffordUpgrade() && !max);
    if (engine::Image* i = _resourceIconImage.Get()) i->gameObject().SetActive(!max);
    if (engine::Text* t = _resourceCostText.Get()) t->gameObject().SetActive(!max);
    // At the top level the cost is hidden and there is no next name or price to show, so the rest
    // is skipped.
    if (max) {
        if (engine::Text* t = _upgradeInfoText.Get()) t->SetText(_maxUpgradeInfoText);
        return;
    }
    if (engine::Text* t = _upgradeInfoText.Get()) {
        const std::string next = agent->NextUpgradeName().value_or(std::string());
        t->SetText(FormatContentText(this, "UI_StatUpgradeItem", Name(), _upgradeInfoTextFormat, _infoFormatReported,
                                     agent->CurrentUpgradeName(), next));
    }
    if (std::optional<Price> price = agent->NextUpgradePrice()) {
        // A price without a resource clears the sprite, so no icon from an earlier price is left
        // standing.
        if (engine::Image* i = _resourceIconImage.Get()) i->SetSprite(price->Resource() ? price->Resource()->Icon() : nullptr);
        if (engine::Text* t = _resourceCostText.Get()) t->SetText(std::to_string(price->Amount()));
    }
    ShowAffordability(agent->CanAffordUpgrade());
}

// Handles a change in what the player can afford without a full redraw. It leaves _purchased
// alone, so such a change during Upgrade() is not taken for a purchase.
void UI_StatUpgradeItem::UpdateButton(bool canAfford) {
    // Affordability alone is not enough: a row at max level stays disabled however much the player
    // holds.
    if (engine::Button* b = _upgradeButton.Get()) b->SetInteractable(canAfford && !(_upgradeAgent && _upgradeAgent->IsMaxLevel()));
    ShowAffordability(canAfford);
}

void UI_StatUpgradeItem::ShowAffordability(bool canAfford) {
    if (engine::Text* t = _resourceCostText.Get()) t->SetColor(canAfford ? _affordableColor : _unaffordableColor);
}

void UI_StatUpgradeMenu::Start() {
    UI_StatUpgradeItem* templ = _item.Get();
    if (!_upgradeSystem || !templ) {
        OrvikLogger::Error("UI_StatUpgradeMenu needs [_upgradeSystem] and [_item]");
        return;
    }
    // Rows stack downwards from the template's place, one template height apart.
    int placed = 0;
    for (auto& entry : _upgradeSystem->Upgrades()) {
        UI_StatUpgradeItem* item = engine::Instantiate(*templ, _itemsParent.Get(), false);
        if (!item) continue;
        // With a height of 120 the rows are shifted by 0, 120 and 240 downwards. The counter rises
        // only for rows that were really created, so a failed clone leaves no gap.
        if (auto* rect = item->gameObject().GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition(rect->anchoredPosition() -
                                      glm::vec2(0.0f, rect->sizeDelta().y * static_cast<float>(placed)));
        ++placed;
        // Activated explicitly, so the rows show even when the template is kept inactive.
        item->gameObject().SetActive(true);
        item->Initialize(entry.GetUpgradeAgent());
    }
}

void UI_StatUpgradeItem::Reflect(engine::Reflector<UI_StatUpgradeItem>& r) {
    r.Field("_iconImage", &UI_StatUpgradeItem::_iconImage);
    r.Field("_upgradeLabelText", &UI_StatUpgradeItem::_upgradeLabelText);
    r.Field("_upgradeNameText", &UI_StatUpgradeItem::_upgradeNameText);
    r.Field("_upgradeInfoText", &UI_StatUpgradeItem::_upgradeInfoText);
    r.FormatField<std::string, std::string>("_upgradeInfoTextFormat", &UI_StatUpgradeItem::_upgradeInfoTextFormat);
    r.Field("_maxUpgradeInfoText", &UI_StatUpgradeItem::_maxUpgradeInfoText);
    r.Field("_resourceIconImage", &UI_StatUpgradeItem::_resourceIconImage);
    r.Field("_resourceCostText", &UI_StatUpgradeItem::_resourceCostText);
    r.Field("_upgradeButton", &UI_StatUpgradeItem::_upgradeButton);
    r.Field("_affordableColor", &UI_StatUpgradeItem::_affordableColor);
    r.Field("_unaffordableColor", &UI_StatUpgradeItem::_unaffordableColor);
    r.Field("_purchaseSoundId", &UI_StatUpgradeItem::_purchaseSoundId);
    r.Field("_purchasePunch", &UI_StatUpgradeItem::_purchasePunch);
    r.Field("_purchasePunchDuration", &UI_StatUpgradeItem::_purchasePunchDuration);
    r.Method("Upgrade", &UI_StatUpgradeItem::Upgrade);
}

void UI_StatUpgradeMenu::Reflect(engine::Reflector<UI_StatUpgradeMenu>& r) {
    r.Field("_upgradeSystem", &UI_StatUpgradeMenu::_upgradeSystem);
    r.Field("_item", &UI_StatUpgradeMenu::_item);
    r.Field("_itemsParent", &UI_StatUpgradeMenu::_itemsParent);
}

}  // namespace game
