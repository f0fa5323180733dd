#pragma once
// UI_SettingsToggleItem: one on/off switch of the settings panel (music, sound effects,
// vibration), bound to a boolean setting by key. While enabled it shows the setting (picture and
// toggle state), follows changes made elsewhere, and writes the setting when the player flips
// the toggle. Enabling sets the toggle without notifying, so opening the panel writes nothing.

#include <string>

#include "persistence/settings_database.h"
#include "platform/core/component.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/sprite.h"

namespace game {

class UI_SettingsToggleItem : public engine::Component {
public:
    engine::Ref<engine::Toggle> _toggle;
    engine::Ref<engine::Image> _displayImage;
    engine::Sprite* _onSprite = nullptr;
    engine::Sprite* _offSprite = nullptr;
    std::string _settingsKey;

    void OnEnable() override;
    void OnDisable() override;

    void SetCorrectSprite(bool newValue);
    void SetBooleanValue(bool newValue);

    static void Reflect(engine::Reflector<UI_SettingsToggleItem>& r);

private:
    // The database subscribed to; it may be gone by the time this is disabled (a reload destroys
    // the persistent objects first), and then there is nothing to unsubscribe from.
    engine::Ref<SettingsDatabase> _subscribedDatabase;
};

}  // namespace game
