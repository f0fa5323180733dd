/*
 * Enters the HUD's component types in the registry it is given, each under a string equal to its
 * class name. The displays, settings and camera types come first, then the upgrade and quest
 * types, then the debug overlay.
 */
#include "hud/register_types.h"

#include "hud/camera_looker.h"
#include "hud/debug_menu.h"
#include "hud/debug_reload_handler.h"
#include "hud/debug_views.h"
#include "hud/privacy_policy_url_opener.h"
#include "hud/ui_popup_menu.h"
#include "hud/ui_quest_display.h"
#include "hud/ui_resource_display.h"
#include "hud/ui_settings_toggle_item.h"
#include "hud/ui_xp_display.h"
#include "hud/upgrade_menu.h"
#include "platform/reflect/reflector.h"

namespace game {

// A new component needs its header included above and a line here. The names are plain strings, so
// renaming a class does not change the name it is registered under.
void RegisterHudTypes(engine::TypeRegistry& registry) {
    registry.Component<UI_XPDisplay>("UI_XPDisplay");
    registry.Component<UI_ResourceDisplay>("UI_ResourceDisplay");
    registry.Component<UI_PopupMenu>("UI_PopupMenu");
    registry.Component<UI_SettingsToggleItem>("UI_SettingsToggleItem");
    registry.Component<PrivacyPolicyUrlOpener>("PrivacyPolicyUrlOpener");
    registry.Component<CameraLooker>("CameraLooker");

    registry.Component<UI_StatUpgradeItem>("UI_StatUpgradeItem");
    registry.Component<UI_StatUpgradeMenu>("UI_StatUpgradeMenu");
    registry.Component<UI_QuestCompletionParticles>("UI_QuestCompletionParticles");
    registry.Component<UI_QuestDisplay>("UI_QuestDisplay");
    registry.Component<UI_QuestHintDisplay>("UI_QuestHintDisplay");

    // The debug types are registered unconditionally, like the rest; no build switch guards them
    // here.
    registry.Component<Debug_ReloadHandler>("Debug_ReloadHandler");
    registry.Component<Debug_UI_Menu>("Debug_UI_Menu");
    registry.Component<Debug_UI_ResourceView>("Debug_UI_ResourceView");
    registry.Component<Debug_UI_FPSView>("Debug_UI_FPSView");
    registry.Component<Debug_UI_ToggleSpriteSetter>("Debug_UI_ToggleSpriteSetter");
}

}  // namespace game
