/*
 * Connects a toggle and a picture to one stored boolean. A flip goes through SetBooleanValue into
 * SettingsDatabase, and the database's change listener then calls SetCorrectSprite, so the picture
 * follows the stored value rather than the click.
 */
#include "hud/ui_settings_toggle_item.h"

#include "platform/reflect/reflector.h"

namespace game {

void UI_SettingsToggleItem::OnEnable() {
    const bool value = SettingsDatabase::GetBool(_settingsKey);
    SetCorrectSprite(value);
    if (engine::Toggle* toggle = _toggle.Get()) toggle->SetIsOnWithoutNotify(value);
    // Remembers the instance that takes the listener, so OnDisable can tell whether it still
    // exists.
    _subscribedDatabase.Reset(SettingsDatabase::Instance());
    SettingsDatabase::AddBooleanChangeListener(_settingsKey, this, &UI_SettingsToggleItem::SetCorrectSprite);
    if (engine::Toggle* toggle = _toggle.Get())
        toggle->onValueChanged.AddListener(this, &UI_SettingsToggleItem::SetBooleanValue);
}

void UI_SettingsToggleItem::OnDisable() {
    if (_subscribedDatabase)
        SettingsDatabase::RemoveBooleanChangeListener(_settingsKey, this, &UI_SettingsToggleItem::SetCorrectSprite);
    _subscribedDatabase.Reset();
    // Removed even when the database is gone, since this listener belongs to the toggle; left in
    // place, the next OnEnable would add a second one.
    if (engine::Toggle* toggle = _toggle.Get())
        toggle->onValueChanged.RemoveListener(this, &UI_SettingsToggleItem::SetBooleanValue);
}

void UI_SettingsToggleItem::SetCorrectSprite(bool newValue) {
    if (engine::Image* image = _displayImage.Get()) image->SetSprite(newValue ? _onSprite : _offSprite);
}

void UI_SettingsToggleItem::SetBooleanValue(bool newValue) { SettingsDatabase::SetBool(_settingsKey, newValue); }

void UI_SettingsToggleItem::Reflect(engine::Reflector<UI_SettingsToggleItem>& r) {
    r.Field("_toggle", &UI_SettingsToggleItem::_toggle);
    r.Field("_displayImage", &UI_SettingsToggleItem::_displayImage);
    r.Field("_onSprite", &UI_SettingsToggleItem::_onSprite);
    r.Field("_offSprite", &UI_SettingsToggleItem::_offSprite);
    r.Field("_settingsKey", &UI_SettingsToggleItem::_settingsKey);
}

}  // namespace game
