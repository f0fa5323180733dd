#pragma once
// AnimatorController: the authored state machine an Animator plays. It is an asset (owned by the
// asset database for the run, shared by every Animator that uses it) and holds data only; the
// per-animator state (parameter values, current states, clip times) lives in AnimatorPlayer.
//
// The authored fields are plain names; Bake() resolves them to indices once (parameters, states,
// transition destinations) and reports bad data. Animators bake lazily on first use, so a
// controller built in code or filled by the content loader needs no explicit call. A controller
// edited after baking must call Bake() again before it is next played (the baked form points
// into the authored vectors); every Animator using it then rebinds (parameters back to their
// defaults) on its next use.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/asset.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;  // bools only; a trigger always starts unset

    static void Reflect(Reflector<AnimatorParameter>& r);
};

// If/IfNot test a bool or a trigger; Greater/Less a float or an int (strictly); Equals/NotEqual
// an int (the threshold is truncated).
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;

    static void Reflect(Reflector<AnimatorCondition>& r);
};

// A transition switches at once (no cross-fade). With hasExitTime it may only fire once the
// state's unwrapped normalized time has reached exitTime (so 0.75 on a looping clip means "after
// the first three quarters", not "at three quarters of every loop"); without it, it fires as soon
// as its conditions hold. Every trigger named by the conditions of the transition that fires is
// consumed; triggers tested by transitions that did not fire stay set.
struct AnimatorTransition {
    std::string destination;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    // Any-state transitions only: may re-enter the state the layer is already in. Off by default,
    // because a bool condition would restart the state every frame.
    bool canTransitionToSelf = false;

    static void Reflect(Reflector<AnimatorTransition>& r);
};

// Calls `function` on the components of the animator's object when the clip time passes `time`
// (seconds of clip time, so a speed parameter moves it proportionally in real time).
struct AnimationEvent {
    float time = 0.0f;
    std::string function;

    static void Reflect(Reflector<AnimationEvent>& r);
};

enum class AnimatedProperty { LocalPosition, LocalRotation, LocalScale };

struct Vector3Key {
    float time = 0.0f;
    glm::vec3 value{0.0f};

    static void Reflect(Reflector<Vector3Key>& r);
};

// Piecewise-linear motion of one transform property. `path` names a descendant of the
// animator's object by child names separated by '/', empty for the object itself. Rotation keys
// are Euler degrees (engine convention), interpolated as quaternions between keys.
struct TransformCurve {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalRotation;
    std::vector<Vector3Key> keys;  // ascending time

    // Position or scale at a clip time (clamped to the key range).
    glm::vec3 SampleVector(float time) const;
    glm::quat SampleRotation(float time) const;
    static void Reflect(Reflector<TransformCurve>& r);
};

struct AnimatorState {
    std::string name;
    float length = 1.0f;  // clip length in seconds; 0 is a static pose
    bool loop = true;
    float speed = 1.0f;
    // Name of a float parameter multiplying `speed` ("chopSpeed"); empty for none.
    std::string speedParameter;
    std::vector<AnimationEvent> events;
    std::vector<TransformCurve> curves;
    std::vector<AnimatorTransition> transitions;

    static void Reflect(Reflector<AnimatorState>& r);
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1.0f;  // layer 0 always plays at weight 1
    std::string defaultState;    // empty: the first state
    std::vector<AnimatorState> states;
    // Checked before the current state's own transitions, in order.
    std::vector<AnimatorTransition> anyStateTransitions;

    static void Reflect(Reflector<AnimatorLayer>& r);
};

// Stable 32-bit name hash shared by animator parameters and material properties (FNV-1a).
int NameHash(std::string_view name);

class AnimatorController : public Asset {
public:
    AnimatorController() = default;
    explicit AnimatorController(std::string name) { SetName(std::move(name)); }
    void OnLoaded() override { Bake(); }
    // Bad references (unknown states or parameters) fail the load and --validate.
    void OnLoaded(LoadContext& ctx) override;

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    static void Reflect(Reflector<AnimatorController>& r);

    // ---- resolved form, valid after Bake() ----
    static constexpr int kNone = -1;
    struct BakedCondition {
        AnimatorConditionMode mode;
        int parameter;
        float threshold;
    };
    struct BakedTransition {
        const AnimatorTransition* source;
        int destination;
        bool hasExitTime;
        float exitTime;
        bool canTransitionToSelf;
        std::vector<BakedCondition> conditions;
    };
    struct BakedState {
        const AnimatorState* source;
        int speedParameter;  // kNone when absent
        std::vector<BakedTransition> transitions;
        std::vector<int> curveBindings;  // per curve: index into bindings()
    };
    struct BakedLayer {
        int defaultState;  // kNone for a layer without states
        std::vector<BakedState> states;
        std::vector<BakedTransition> anyState;
    };
    // One distinct (path, property) pair animated anywhere in the controller.
    struct Binding {
        std::string path;
        AnimatedProperty property;
    };

    // Resolves names; logs every bad reference (unknown parameter or state, a condition that
    // does not fit its parameter's type, a transition that could never or would always fire) and
    // leaves the offending condition's transition out. Returns false when anything was dropped.
    bool Bake();
    bool baked() const { return _baked; }
    // Counts Bake() calls; players compare it to notice a re-bake.
    std::uint32_t bakeCount() const { return _bakeCount; }

    const std::vector<BakedLayer>& bakedLayers() const { return _bakedLayers; }
    const std::vector<Binding>& bindings() const { return _bindings; }
    const std::vector<int>& parameterHashes() const { return _parameterHashes; }
    int FindParameter(int hash) const;
    int FindState(int layer, std::string_view stateName) const;

private:
    // The content path when loaded from a file (messages must name the file), else the name.
    const std::string& Label() const { return path().empty() ? Name() : path(); }
    bool BakeTransition(const AnimatorTransition& t, int layer, const std::string& where, BakedTransition& out);

    bool _baked = false;
    std::uint32_t _bakeCount = 0;
    std::vector<int> _parameterHashes;
    std::vector<BakedLayer> _bakedLayers;
    std::vector<Binding> _bindings;
};

}  // namespace engine
