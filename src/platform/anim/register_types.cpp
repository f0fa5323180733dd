/*
 * Describes the animation data to the reflection system by pairing string names with struct
 * members and enum values. Each Reflect() lists the fields of one type, and RegisterAnimTypes()
 * enters the types in the registry by kind: enums, plain records, one asset and one component.
 * Values are neither checked nor resolved here; for controllers that is the work of Bake().
 */
#include "platform/anim/register_types.h"

#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/reflect/reflector.h"

namespace engine {

// All three defaults are listed whatever the type is. Bind() copies the float and int ones
// unconditionally but uses defaultBool just for Bool parameters.
void AnimatorParameter::Reflect(Reflector<AnimatorParameter>& r) {
    r.Field("name", &AnimatorParameter::name);
    r.Field("type", &AnimatorParameter::type);
    r.Field("defaultFloat", &AnimatorParameter::defaultFloat);
    r.Field("defaultInt", &AnimatorParameter::defaultInt);
    r.Field("defaultBool", &AnimatorParameter::defaultBool);
}

// The parameter is kept as a name, which BakeTransition() turns into an index. The If and IfNot
// modes ignore the threshold.
void AnimatorCondition::Reflect(Reflector<AnimatorCondition>& r) {
    r.Field("mode", &AnimatorCondition::mode);
    r.Field("parameter", &AnimatorCondition::parameter);
    r.Field("threshold", &AnimatorCondition::threshold);
}

// The destination is a state name looked up in the transition's own layer. canTransitionToSelf has
// no effect on a state's own transitions, as only the any-state loop reads it.
void AnimatorTransition::Reflect(Reflector<AnimatorTransition>& r) {
    r.Field("destination", &AnimatorTransition::destination);
    r.Field("conditions", &AnimatorTransition::conditions);
    r.Field("hasExitTime", &AnimatorTransition::hasExitTime);
    r.Field("exitTime", &AnimatorTransition::exitTime);
    r.Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
}

// The time is stored as authored; clamping to the clip length happens during playback.
void AnimationEvent::Reflect(Reflector<AnimationEvent>& r) {
    r.Field("time", &AnimationEvent::time);
    r.Field("function", &AnimationEvent::function);
}

void Vector3Key::Reflect(Reflector<Vector3Key>& r) {
    r.Field("time", &Vector3Key::time);
    r.Field("value", &Vector3Key::value);
}

// Path and property together identify the binding that a curve drives. The keys must already be in
// ascending time, because sampling does a binary search and nothing here sorts them.
void TransformCurve::Reflect(Reflector<TransformCurve>& r) {
    r.Field("path", &TransformCurve::path);
    r.Field("property", &TransformCurve::property);
    r.Field("keys", &TransformCurve::keys);
}

// The order of `transitions` carries meaning, since the first one that passes is taken.
void AnimatorState::Reflect(Reflector<AnimatorState>& r) {
    r.Field("name", &AnimatorState::name);
    r.Field("length", &AnimatorState::length);
    r.Field("loop", &AnimatorState::loop);
    r.Field("speed", &AnimatorState::speed);
    r.Field("speedParameter", &AnimatorState::speedParameter);
    r.Field("events", &AnimatorState::events);
    r.Field("curves", &AnimatorState::curves);
    r.Field("transitions", &AnimatorState::transitions);
}

// The order of `states` matters when defaultState is empty, because the first state is then
// entered.
void AnimatorLayer::Reflect(Reflector<AnimatorLayer>& r) {
    r.Field("name", &AnimatorLayer::name);
    r.Field("defaultWeight", &AnimatorLayer::defaultWeight);
    r.Field("defaultState", &AnimatorLayer::defaultState);
    r.Field("states", &AnimatorLayer::states);
    r.Field("anyStateTransitions", &AnimatorLayer::anyStateTransitions);
}

// Lists authored data only. The baked layers, bindings and hashes are derived from it and rebuilt
// by Bake().
void AnimatorController::Reflect(Reflector<AnimatorController>& r) {
    r.Field("parameters", &AnimatorController::parameters);
    r.Field("layers", &AnimatorController::layers);
}

// The registered names omit the leading underscore of the members.
void Animator::Reflect(Reflector<Animator>& r) {
    r.Field("controller", &Animator::_controller);
    r.Field("speed", &Animator::_speed);
}

void RegisterAnimTypes(TypeRegistry& registry) {
    // The name and value pairs are written out by hand, so a new enumerator needs its own pair
    // here to be known by name.
    registry.Enum<AnimatorParameterType>("AnimatorParameterType", {{"Float", AnimatorParameterType::Float},
                                                                   {"Int", AnimatorParameterType::Int},
                                                                   {"Bool", AnimatorParameterType::Bool},
                                                                   {"Trigger", AnimatorParameterType::Trigger}});
    registry.Enum<AnimatorConditionMode>("AnimatorConditionMode", {{"If", AnimatorConditionMode::If},
                                                                   {"IfNot", AnimatorConditionMode::IfNot},
                                                                   {"Greater", AnimatorConditionMode::Greater},
                                                                   {"Less", AnimatorConditionMode::Less},
                                                                   {"Equals", AnimatorConditionMode::Equals},
                                                                   {"NotEqual", AnimatorConditionMode::NotEqual}});
    registry.Enum<AnimatedProperty>("AnimatedProperty", {{"LocalPosition", AnimatedProperty::LocalPosition},
                                                         {"LocalRotation", AnimatedProperty::LocalRotation},
                                                         {"LocalScale", AnimatedProperty::LocalScale}});
    // Records are listed before the records that contain them, such as conditions before
    // transitions and states before layers.
    registry.Record<AnimatorParameter>("AnimatorParameter");
    registry.Record<AnimatorCondition>("AnimatorCondition");
    registry.Record<AnimatorTransition>("AnimatorTransition");
    registry.Record<AnimationEvent>("AnimationEvent");
    registry.Record<Vector3Key>("Vector3Key");
    registry.Record<TransformCurve>("TransformCurve");
    registry.Record<AnimatorState>("AnimatorState");
    registry.Record<AnimatorLayer>("AnimatorLayer");
    registry.Asset<AnimatorController>("AnimatorController");
    registry.Component<Animator>("Animator");
}

}  // namespace engine
