#pragma once
// AnimatorPlayer: the run-time state of one animator over a baked AnimatorController, with no
// engine dependency: parameter values, per-layer current state, clip time and weight. The
// Animator component owns one and drives it; tests drive it directly.
//
// One Advance(dt) does, per layer in order:
//   1. At most one transition: any-state transitions first, then the current state's, each in
//      authored order; the first that passes switches the state (time 0) and consumes its triggers.
//   2. The clip time moves by dt * state speed * speed parameter (negative rates count as 0).
//      Every event whose time is passed is reported exactly once per loop it is passed in, also
//      when one step spans several loops; an event at time 0 fires on entering the state and at
//      every wrap, an event at the clip length at the end of each loop (once for a clip that does
//      not loop). Layers at weight 0 keep their clock but report no events.
// Events are collected, not called, so a handler that changes parameters or plays another state
// never runs in the middle of a step.

#include <span>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/animator_controller.h"

namespace engine {

class AnimatorPlayer {
public:
    struct FiredEvent {
        int layer;
        const AnimationEvent* event;
    };
    // One animated (path, property) value; `rotation` is used for LocalRotation, `vector` else.
    struct PoseValue {
        glm::vec3 vector{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    // Bakes the controller when needed, resets every parameter to its default and every layer to
    // its default state (time 0) and default weight. nullptr unbinds.
    void Bind(AnimatorController* controller);
    const AnimatorController* controller() const { return _controller; }
    bool bound() const { return _controller != nullptr; }
    // False once the controller was baked again after Bind (the caller must Bind again).
    bool current() const { return !_controller || _controller->bakeCount() == _bakeCount; }

    // ---- parameters, by index into controller()->parameters (no type checks here) ----
    int parameterCount() const { return static_cast<int>(_values.size()); }
    AnimatorParameterType parameterType(int index) const;
    float GetFloat(int index) const { return _values[index].f; }
    int GetInt(int index) const { return _values[index].i; }
    bool GetBool(int index) const { return _values[index].b; }
    void SetFloat(int index, float v) { _values[index].f = v; }
    void SetInt(int index, int v) { _values[index].i = v; }
    void SetBool(int index, bool v) { _values[index].b = v; }

    // ---- layers ----
    int layerCount() const { return static_cast<int>(_layers.size()); }
    // Layer 0 always reads 1 and ignores writes. Weights are clamped to [0, 1].
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    int currentState(int layer) const { return _layers[layer].state; }
    // Seconds into the current loop of the current state.
    float stateTime(int layer) const { return _layers[layer].time; }
    // Unwrapped: 2.5 is half way through the third loop; keeps growing past 1 for a clip that
    // does not loop (as exit times expect).
    float normalizedTime(int layer) const { return _layers[layer].normalized; }
    // Enters `state` at once (no transition), at a normalized time in [0, 1).
    void Play(int layer, int state, float normalizedTime = 0.0f);

    // Runs transitions and moves clip times; appends the events passed to `fired`.
    void Advance(float dt, std::vector<FiredEvent>& fired);

    // Blends the controller's bindings over `rest` (one value per binding, the pose the object
    // had when bound): each layer in order mixes its current state's curves in by its weight.
    void EvaluatePose(std::span<const PoseValue> rest, std::span<PoseValue> out) const;

    // Safety valve for degenerate clips (tiny length, huge step): past this many wraps in one
    // step the remaining whole loops are skipped without their events.
    static constexpr int kMaxLoopsPerStep = 1000;

private:
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct Layer {
        int state = AnimatorController::kNone;
        float time = 0.0f;
        float normalized = 0.0f;
        float weight = 1.0f;
        bool atLoopStart = true;  // events at time 0 still due
    };

    void Enter(Layer& layer, int state);
    bool Passes(const AnimatorController::BakedTransition& t, const Layer& layer) const;
    void Take(const AnimatorController::BakedTransition& t, Layer& layer);
    void EvaluateTransitions(int layerIndex);
    void AdvanceLayer(int layerIndex, float dt, std::vector<FiredEvent>* fired);

    const AnimatorController* _controller = nullptr;
    std::uint32_t _bakeCount = 0;
    std::vector<Value> _values;
    std::vector<Layer> _layers;
};

}  // namespace engine
