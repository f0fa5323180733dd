/*
 * Makes the HUD and debug overlay components known to the type registry, pairing each class with a
 * text name, here equal to the class name.
 */
#include "hud/register_types.h"

#include "hud/debug_menu.h"
#include "hud/debug_reload_handler.h"
#include "hud/debug_views.h"
#include "hud/ui_popup_menu.h"
#include "hud/ui_resource_display.h"
#include "hud/ui_settings_toggle_item.h"
#include "hud/ui_xp_display.h"
#include "platform/reflect/reflector.h"

namespace game {

// The names are plain string literals, so renaming a class does not change them. A new component
// needs its header included above and a line here.
void RegisterHudTypes(engine::TypeRegistry& registry) {
    registry.Component<UI_XPDisplay>("UI_XPDisplay");
    registry.Component<UI_ResourceDisplay>("UI_ResourceDisplay");
    registry.Component<UI_PopupMenu>("UI_PopupMenu");
    registry.Component<UI_SettingsToggleItem>("UI_SettingsToggleItem");

    registry.Component<Debug_ReloadHandler>("Debug_ReloadHandler");
    registry.Component<Debug_UI_Menu>("Debug_UI_Menu");
    registry.Component<Debug_UI_ResourceView>("Debug_UI_ResourceView");
    registry.Component<Debug_UI_FPSView>("Debug_UI_FPSView");
    registry.Component<Debug_UI_ToggleSpriteSetter>("Debug_UI_ToggleSpriteSetter");
}

}  // namespace game
