/*
 * Pairs the UI enums, the sprite asset and the UI components with text names in the registry it is
 * given. Enums go in first, as hand-written lists of name and value; the classes follow, through
 * Asset, Component or Interface. The function keeps no state of its own, so its whole effect is on
 * the registry. The names are string literals, so renaming a C++ type or enumerator leaves the
 * registered name unchanged.
 */
#include "platform/ui/register_types.h"

#include "platform/reflect/reflector.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/joystick.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen_shape_scale.h"
#include "platform/ui/selectable.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_particle_effect.h"

namespace engine {

void RegisterUiTypes(TypeRegistry& registry) {
    // The pairs are typed out in each of these lists, so a new enumerator has no name here until
    // its own pair is added.
    registry.Enum<CanvasRenderMode>("CanvasRenderMode", {{"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay},
                                                         {"WorldSpace", CanvasRenderMode::WorldSpace}});
    registry.Enum<ImageType>("ImageType", {{"Simple", ImageType::Simple},
                                           {"Sliced", ImageType::Sliced},
                                           {"Tiled", ImageType::Tiled},
                                           {"Filled", ImageType::Filled}});
    registry.Enum<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal},
                                             {"Vertical", FillMethod::Vertical},
                                             {"Radial90", FillMethod::Radial90},
                                             {"Radial180", FillMethod::Radial180},
                                             {"Radial360", FillMethod::Radial360}});
    registry.Enum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                             {"UpperCenter", TextAnchor::UpperCenter},
                                             {"UpperRight", TextAnchor::UpperRight},
                                             {"MiddleLeft", TextAnchor::MiddleLeft},
                                             {"MiddleCenter", TextAnchor::MiddleCenter},
                                             {"MiddleRight", TextAnchor::MiddleRight},
                                             {"LowerLeft", TextAnchor::LowerLeft},
                                             {"LowerCenter", TextAnchor::LowerCenter},
                                             {"LowerRight", TextAnchor::LowerRight}});
    registry.Enum<InputContentType>("InputContentType", {{"Standard", InputContentType::Standard},
                                                         {"IntegerNumber", InputContentType::IntegerNumber},
                                                         {"DecimalNumber", InputContentType::DecimalNumber}});
    registry.Enum<JoystickMode>("JoystickMode", {{"Floating", JoystickMode::Floating}, {"Fixed", JoystickMode::Fixed}});
    // This is the type of the axis field that LayoutGroup::Reflect lists.
    registry.Enum<LayoutAxis>("LayoutAxis", {{"Vertical", LayoutAxis::Vertical}, {"Horizontal", LayoutAxis::Horizontal}});

    // Sprite derives from Asset rather than Component. Authored sprites carry this string as their
    // "type", so changing it would leave existing data naming a type that is no longer registered.
    registry.Asset<Sprite>("Sprite");
    registry.Component<Canvas>("Canvas");
    registry.Component<RectTransform>("RectTransform");
    registry.Component<LayoutGroup>("LayoutGroup");
    registry.Component<Graphic>("Graphic");
    registry.Component<Image>("Image");
    registry.Component<Text>("Text");
    // PointerHandler is the base of Selectable and Joystick, and unlike them it declares no
    // Reflect of its own; it goes in as an interface, ahead of both.
    registry.Interface<PointerHandler>("PointerHandler");
    registry.Component<Selectable>("Selectable");
    registry.Component<Button>("Button");
    registry.Component<Toggle>("Toggle");
    registry.Component<InputField>("InputField");
    registry.Component<Joystick>("Joystick");
    // UIParticleStopBehavior has no entry among the enums: it is only an argument of Stop, and no
    // field of the effect holds it.
    registry.Component<UIParticleEffect>("UIParticleEffect");
    registry.Component<ScreenShapeScale>("ScreenShapeScale");
}

}  // namespace engine
