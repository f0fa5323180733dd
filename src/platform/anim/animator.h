#pragma once
// Animator: plays an AnimatorController on its GameObject. Parameters are set by name or by the
// id StringToHash(name) returns; an unknown name, or a call of the wrong type, logs one warning
// per animator and name and does nothing (reads return the type's zero).
//
// The AnimatorModule advances every active and enabled animator in frame step 8 by
// Time.deltaTime * speed(): transitions, clip time, then the transform curves are written, then
// the animation events that were passed are delivered (AnimationEventRegistry::Dispatch on this
// object; an event nobody handles logs one warning per animator and name). Parameter values and
// states are kept while the animator is disabled.
//
// The controller is bound lazily on first use (so parameters may be set from any Awake, in any
// order); SetController() rebinds: every parameter and layer goes back to its default.

#include <string_view>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/anim/animator_player.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"

namespace engine {

class Animator : public Component {
public:
    Animator() = default;
    ~Animator() override;

    static int StringToHash(std::string_view name) { return NameHash(name); }

    AnimatorController* controller() const { return _controller; }
    void SetController(AnimatorController* controller);

    float speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }

    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value, name); }
    void SetFloat(int id, float value) { SetFloat(id, value, {}); }
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value, name); }
    void SetInteger(int id, int value) { SetInteger(id, value, {}); }
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value, name); }
    void SetBool(int id, bool value) { SetBool(id, value, {}); }
    void SetTrigger(std::string_view name) { SetTriggerValue(StringToHash(name), true, name); }
    void SetTrigger(int id) { SetTriggerValue(id, true, {}); }
    void ResetTrigger(std::string_view name) { SetTriggerValue(StringToHash(name), false, name); }
    void ResetTrigger(int id) { SetTriggerValue(id, false, {}); }
    float GetFloat(std::string_view name) { return GetFloat(StringToHash(name), name); }
    float GetFloat(int id) { return GetFloat(id, {}); }
    int GetInteger(std::string_view name) { return GetInteger(StringToHash(name), name); }
    int GetInteger(int id) { return GetInteger(id, {}); }
    // Also reads a trigger: true while it is set and not yet consumed.
    bool GetBool(std::string_view name) { return GetBool(StringToHash(name), name); }
    bool GetBool(int id) { return GetBool(id, {}); }
    bool HasParameter(int id);

    int layerCount();
    // Layer indices outside the controller log a warning; layer 0 always has weight 1.
    float GetLayerWeight(int layer);
    void SetLayerWeight(int layer, float weight);
    int GetLayerIndex(std::string_view layerName);

    bool IsInState(int layer, std::string_view stateName);
    // "" when the layer has no state (or does not exist).
    std::string_view CurrentStateName(int layer);
    // Unwrapped normalized time of the layer's current state (AnimatorPlayer::normalizedTime).
    float GetNormalizedTime(int layer);
    // Enters the state at once on `layer`, or on the first layer that has it when layer is -1.
    // An unknown state logs a warning and changes nothing.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.0f);

    // One step of `dt` seconds of animator time (the module passes deltaTime * speed()).
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<Animator>& r);

    // Advances every enabled animator (in enabling order) by deltaTime * its speed. Animators
    // enabled during the walk start next frame; those disabled during it are skipped.
    static void AdvanceAll(float deltaTime);

private:
    bool EnsureBound();
    int Parameter(int id, std::string_view name, AnimatorParameterType type, bool triggerAsBool = false);
    bool CheckLayer(int layer);
    void WarnOnce(int key, std::string_view message);
    void SetFloat(int id, float value, std::string_view name);
    void SetInteger(int id, int value, std::string_view name);
    void SetBool(int id, bool value, std::string_view name);
    void SetTriggerValue(int id, bool value, std::string_view name);
    float GetFloat(int id, std::string_view name);
    int GetInteger(int id, std::string_view name);
    bool GetBool(int id, std::string_view name);
    void BindTransforms();
    void ApplyPose();
    void Unregister();

    AnimatorController* _controller = nullptr;
    float _speed = 1.0f;

    AnimatorPlayer _player;
    bool _bound = false;
    bool _dispatching = false;
    bool _registered = false;
    std::int32_t _registryIndex = -1;
    std::vector<AnimatorPlayer::FiredEvent> _fired;
    std::vector<Ref<Transform>> _targets;  // per controller binding, null when the path is missing
    std::vector<AnimatorPlayer::PoseValue> _rest;
    std::vector<AnimatorPlayer::PoseValue> _pose;
    std::vector<int> _warned;
};

// Advances the animators in frame step 8. Add it once per engine: engine.AddModule<AnimatorModule>().
class AnimatorModule final : public EngineModule {
public:
    void AnimatorUpdate() override;
};

}  // namespace engine
