/*
 * Enters the foundation layer's assets, records, enums, components and one interface into the
 * engine's type registry, each under a text name. RegisterFoundationTypes is the single entry
 * point and keeps no state of its own. Two file-local helpers handle the value families, where a
 * template instance and the named class deriving from it are registered as a pair, base first; the
 * remaining types are registered directly.
 */
#include "foundation/register_types.h"

#include <nlohmann/json.hpp>

#include "foundation/event_listener.h"
#include "foundation/event_relays.h"
#include "foundation/fake_transform_child.h"
#include "foundation/game_event.h"
#include "foundation/object_activator.h"
#include "foundation/shared_animation_asset.h"
#include "foundation/stat_asset.h"
#include "foundation/value_asset.h"
#include "foundation/value_reference.h"
#include "platform/reflect/reflector.h"

namespace game {

namespace {

// Registers two types per call: the template instance under a composed name, then the concrete
// class. For name "IntAsset" and valueName "int" the registry receives "ValueAsset<int>" and then
// "IntAsset". T must be the value type Asset derives from, because Asset's Reflect names that same
// ValueAsset<T> as its base.
template <class Asset, class T>
void RegisterValueAsset(engine::TypeRegistry& registry, const std::string& name, const std::string& valueName) {
    registry.Asset<ValueAsset<T>>("ValueAsset<" + valueName + ">");
    registry.Asset<Asset>(name);
}

// The same pairing for references, registered as records rather than assets because a
// ValueReference is embedded in its owner: "BoolReference" with "bool" gives
// "ValueReference<bool>", then "BoolReference".
template <class Reference, class T>
void RegisterValueReference(engine::TypeRegistry& registry, const std::string& name, const std::string& valueName) {
    registry.Record<ValueReference<T>>("ValueReference<" + valueName + ">");
    registry.Record<Reference>(name);
}

}  // namespace

// The names are literals, not derived from the C++ identifiers, so renaming a class leaves its
// registered name as it was until the string here is edited as well.
void RegisterFoundationTypes(engine::TypeRegistry& registry) {

    RegisterValueAsset<BoolAsset, bool>(registry, "BoolAsset", "bool");
    RegisterValueAsset<IntAsset, int>(registry, "IntAsset", "int");
    RegisterValueAsset<FloatAsset, float>(registry, "FloatAsset", "float");
    // The last argument is the value's registry name, which may differ from the C++ type:
    // std::string goes in as "string" and glm::vec2 as "Vector2".
    RegisterValueAsset<StringAsset, std::string>(registry, "StringAsset", "string");
    RegisterValueAsset<Vector2Asset, glm::vec2>(registry, "Vector2Asset", "Vector2");
    RegisterValueAsset<Vector3Asset, glm::vec3>(registry, "Vector3Asset", "Vector3");
    RegisterValueAsset<AnimationCurveAsset, engine::AnimationCurve>(registry, "AnimationCurveAsset", "AnimationCurve");
    RegisterValueReference<BoolReference, bool>(registry, "BoolReference", "bool");
    RegisterValueReference<IntReference, int>(registry, "IntReference", "int");
    RegisterValueReference<FloatReference, float>(registry, "FloatReference", "float");
    RegisterValueReference<StringReference, std::string>(registry, "StringReference", "string");
    RegisterValueReference<Vector2Reference, glm::vec2>(registry, "Vector2Reference", "Vector2");
    RegisterValueReference<Vector3Reference, glm::vec3>(registry, "Vector3Reference", "Vector3");
    RegisterValueReference<AnimationCurveReference, engine::AnimationCurve>(registry, "AnimationCurveReference",
                                                                            "AnimationCurve");
    // Registered by hand because the helper composes only "ValueAsset<...>" names. The chain has
    // three levels, FloatStatAsset over StatAsset<float> over ValueAsset<float>, and the lowest
    // was already registered together with FloatAsset.
    registry.Asset<StatSystem::StatAsset<float>>("StatAsset<float>");
    registry.Asset<FloatStatAsset>("FloatStatAsset");

    registry.Asset<GameEvent>("GameEvent");
    registry.Component<GameEventListener>("GameEventListener");
    // Each name is tied to its enumerator explicitly, so a new subscribe method needs its own
    // entry here.
    registry.Enum<EventSubscribeMethod>("EventSubscribeMethod",
                                        {{"CreateDestroy", EventSubscribeMethod::CreateDestroy},
                                         {"FirstFrameDestroy", EventSubscribeMethod::FirstFrameDestroy},
                                         {"EnableDisable", EventSubscribeMethod::EnableDisable}});
    registry.Interface<IProgressEvents>("IProgressEvents");
    registry.Component<BaseEventListener>("BaseEventListener");
    registry.Component<ProgressEventsListener>("ProgressEventsListener");
    registry.Component<CreatedEventRelay>("CreatedEventRelay");
    registry.Component<FirstFrameEventRelay>("FirstFrameEventRelay");
    registry.Component<EnabledEventRelay>("EnabledEventRelay");
    registry.Component<DisabledEventRelay>("DisabledEventRelay");
    registry.Component<EnabledDisabledEventRelay>("EnabledDisabledEventRelay");
    registry.Component<DestroyedEventRelay>("DestroyedEventRelay");
    registry.Component<PlayableEventRelay>("PlayableEventRelay");

    // Axis flags by name, every combination spelled out (content enums are read by name).
    registry.Enum<Axis>("Axis", {{"None", Axis::None},
                                 {"X", Axis::X},
                                 {"Y", Axis::Y},
                                 {"Z", Axis::Z},
                                 {"XY", Axis::X | Axis::Y},
                                 {"XZ", Axis::X | Axis::Z},
                                 {"YZ", Axis::Y | Axis::Z},
                                 {"XYZ", Axis::X | Axis::Y | Axis::Z}});
    registry.Component<FakeTransformChild>("FakeTransformChild");
    registry.Component<ObjectActivator>("ObjectActivator");
    // An abstract class: its methods are pure virtual, so only a derived asset can be
    // instantiated.
    registry.Asset<SharedAnimationAsset>("SharedAnimationAsset");
}

}  // namespace game
