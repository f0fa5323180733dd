/*
 * Plays a baked controller: Bind() sets up parameter values and layers, Advance() moves them
 * through time, and EvaluatePose() turns the resulting clip times into blended values without
 * changing any state. Within Advance() each layer first tries its transitions and then moves its
 * clock, so a newly entered state receives the whole step. Parameter values are shared by all
 * layers, so a trigger consumed by one layer is already unset for the layers after it.
 */
#include "platform/anim/animator_player.h"

#include <algorithm>
#include <cmath>

#include "platform/math/rotation.h"

namespace engine {

using Baked = AnimatorController;

void AnimatorPlayer::Bind(AnimatorController* controller) {
    _controller = controller;
    _values.clear();
    _layers.clear();
    if (!controller) return;
    if (!controller->baked()) controller->Bake();
    // Read after the possible bake above; an earlier count would make current() report a stale
    // binding at once.
    _bakeCount = controller->bakeCount();

    _values.resize(controller->parameters.size());
    for (std::size_t i = 0; i < _values.size(); ++i) {
        const AnimatorParameter& p = controller->parameters[i];
        _values[i].f = p.defaultFloat;
        _values[i].i = p.defaultInt;
        // A trigger ignores an authored defaultBool and starts unset.
        _values[i].b = p.type == AnimatorParameterType::Bool && p.defaultBool;
    }
    _layers.resize(controller->layers.size());
    for (std::size_t i = 0; i < _layers.size(); ++i) {
        _layers[i].weight = i == 0 ? 1.0f : std::clamp(controller->layers[i].defaultWeight, 0.0f, 1.0f);
        Enter(_layers[i], controller->bakedLayers()[i].defaultState);
    }
}

AnimatorParameterType AnimatorPlayer::parameterType(int index) const { return _controller->parameters[index].type; }

float AnimatorPlayer::GetLayerWeight(int layer) const { return layer == 0 ? 1.0f : _layers[layer].weight; }

void AnimatorPlayer::SetLayerWeight(int layer, float weight) {
    if (layer == 0) return;
    _layers[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

// Restarts the clock but leaves the weight alone. Nothing is reported here: atLoopStart marks the
// events at time 0 as due in the next step that moves the clock.
void AnimatorPlayer::Enter(Layer& layer, int state) {
    layer.state = state;
    layer.time = 0.0f;
    layer.normalized = 0.0f;
    layer.atLoopStart = true;
}

void AnimatorPlayer::Play(int layerIndex, int state, float normalizedTime) {
    Layer& layer = _layers[layerIndex];
    Enter(layer, state);
    if (state == Baked::kNone) return;
    float n = std::clamp(normalizedTime, 0.0f, 1.0f);
    // A start at 0 keeps atLoopStart from Enter(), so opening events still fire. Starting a 2
    // second clip at 0.25 puts the time at 0.5 and skips the events up to and including that time.
    if (n <= 0.0f) return;
    const AnimatorState& s = *_controller->bakedLayers()[layerIndex].states[state].source;
    layer.normalized = n;
    layer.time = n * std::max(s.length, 0.0f);
    layer.atLoopStart = false;
}

// All conditions must hold. This only tests; triggers are cleared in Take(), so a transition that
// fails halfway leaves them set.
bool AnimatorPlayer::Passes(const Baked::BakedTransition& t, const Layer& layer) const {
    if (t.hasExitTime && layer.normalized < t.exitTime) return false;
    for (const Baked::BakedCondition& c : t.conditions) {
        const Value& v = _values[c.parameter];
        const bool isInt = _controller->parameters[c.parameter].type == AnimatorParameterType::Int;
        const float number = isInt ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v.b; break;
            case AnimatorConditionMode::IfNot: ok = !v.b; break;
            case AnimatorConditionMode::Greater: ok = number > c.threshold; break;
            case AnimatorConditionMode::Less: ok = number < c.threshold; break;
            // Compared in double: a float threshold beyond int range must not be cast to int.
            case AnimatorConditionMode::Equals: ok = static_cast<double>(v.i) == std::trunc(double{c.threshold}); break;
            // A threshold of 2.7 truncates to 2, so an int value of 2 counts as equal and 3 as not
            // equal.
            case AnimatorConditionMode::NotEqual: ok = static_cast<double>(v.i) != std::trunc(double{c.threshold}); break;
        }
        if (!ok) return false;
    }
    return true;
}

// Only If conditions clear their trigger; an IfNot condition passed because the trigger was
// already unset.
void AnimatorPlayer::Take(const Baked::BakedTransition& t, Layer& layer) {
    for (const Baked::BakedCondition& c : t.conditions)
        if (c.mode == AnimatorConditionMode::If &&
            _controller->parameters[c.parameter].type == AnimatorParameterType::Trigger)
            _values[c.parameter].b = false;
    Enter(layer, t.destination);
}

void AnimatorPlayer::EvaluateTransitions(int layerIndex) {
    Layer& layer = _layers[layerIndex];
    const Baked::BakedLayer& bl = _controller->bakedLayers()[layerIndex];
    for (const auto& t : bl.anyState) {
        if (t.destination == layer.state && !t.canTransitionToSelf) continue;
        if (Passes(t, layer)) {
            Take(t, layer);
            return;
        }
    }
    // Tested after the any-state transitions, so those can still bring a layer out of kNone, while
    // the lookup below needs a real state index.
    if (layer.state == Baked::kNone) return;
    for (const auto& t : bl.states[layer.state].transitions) {
        if (Passes(t, layer)) {
            Take(t, layer);
            return;
        }
    }
}

void AnimatorPlayer::AdvanceLayer(int layerIndex, float dt, std::vector<FiredEvent>* fired) {
    Layer& layer = _layers[layerIndex];
    if (layer.state == Baked::kNone) return;
    const Baked::BakedState& bs = _controller->bakedLayers()[layerIndex].states[layer.state];
    const AnimatorState& s = *bs.source;
    float rate = s.speed * (bs.speedParameter == Baked::kNone ? 1.0f : _values[bs.speedParameter].f);
    float remaining = dt * rate;
    // At a zero or negative rate the layer is left untouched, so events due at time 0 wait for the
    // first step that moves forward.
    if (!(remaining > 0.0f)) return;  // also rejects NaN

    const float length = std::max(s.length, 0.0f);
    // Reports events with clamped time in (from, to], plus those at 0 when a loop is starting.
    auto report = [&](float from, float to) {
        if (!fired) return;
        for (const AnimationEvent& e : s.events) {
            // An event authored beyond the clip end fires at the end, and one with a negative time
            // fires at the start.
            float t = std::clamp(e.time, 0.0f, length);
            // The interval excludes `from`, so an event exactly where one step stops is not
            // reported again by the next.
            bool due = (t > from && t <= to) || (layer.atLoopStart && t <= 0.0f);
            if (due) fired->push_back({layerIndex, &e});
        }
    };

    if (length <= 0.0f) {
        // A static pose: its events (all at 0) fire once on entry.
        report(0.0f, 0.0f);
        layer.atLoopStart = false;
        // Lets exit times up to 1 pass at the next evaluation, although a static pose has no
        // duration.
        layer.normalized = 1.0f;
        return;
    }

    // Added once for the whole step, wraps included. With length 2, time 1.5 and 3 seconds to go,
    // it rises from 0.75 to 2.25; the loop below reports (1.5, 2], (0, 2] and (0, 0.5] and stops
    // at time 0.5.
    layer.normalized += remaining / length;
    int loops = 0;
    while (remaining > 0.0f) {
        float end = layer.time + remaining;
        if (end < length) {
            report(layer.time, end);
            layer.atLoopStart = false;
            layer.time = end;
            return;
        }
        report(layer.time, length);
        layer.atLoopStart = false;
        remaining -= length - layer.time;
        if (!s.loop) {
            layer.time = length;
            // Exit times of 1 must see the end even when the summed steps fall a hair short.
            layer.normalized = std::max(layer.normalized, 1.0f);
            return;
        }
        // If the step ends exactly on the wrap, the loop exits here with atLoopStart set, and
        // events at 0 fire in the next step.
        layer.time = 0.0f;
        layer.atLoopStart = true;
        // The remainder is now shorter than one loop, so the next pass ends the step at the right
        // phase.
        if (++loops >= kMaxLoopsPerStep) remaining = std::fmod(remaining, length);
    }
}

void AnimatorPlayer::Advance(float dt, std::vector<FiredEvent>& fired) {
    if (!_controller) return;
    for (int i = 0; i < layerCount(); ++i) {
        EvaluateTransitions(i);
        // A silent layer still clears atLoopStart, so events passed at weight 0 are lost, not
        // postponed. `fired` is appended to and not emptied here.
        AdvanceLayer(i, dt, GetLayerWeight(i) > 0.0f ? &fired : nullptr);
    }
}

// `out` must hold at least as many values as `rest`, and both must cover every binding index.
// Without a controller the result is the rest pose.
void AnimatorPlayer::EvaluatePose(std::span<const PoseValue> rest, std::span<PoseValue> out) const {
    std::copy(rest.begin(), rest.end(), out.begin());
    if (!_controller) return;
    const auto& bindings = _controller->bindings();
    for (int li = 0; li < layerCount(); ++li) {
        const Layer& layer = _layers[li];
        float w = GetLayerWeight(li);
        if (layer.state == Baked::kNone || w <= 0.0f) continue;
        const Baked::BakedState& bs = _controller->bakedLayers()[li].states[layer.state];
        const AnimatorState& s = *bs.source;
        for (std::size_t ci = 0; ci < s.curves.size(); ++ci) {
            const TransformCurve& curve = s.curves[ci];
            // Holds the result of the layers below, or the rest value if none touched it. Over a
            // value of 10, a curve value of 2 at weight 0.25 gives 8. Bindings that the current
            // state does not animate keep what they had.
            PoseValue& v = out[bs.curveBindings[ci]];
            if (bindings[bs.curveBindings[ci]].property == AnimatedProperty::LocalRotation)
                v.rotation = math::Slerp(v.rotation, curve.SampleRotation(layer.time), w);
            else
                v.vector = glm::mix(v.vector, curve.SampleVector(layer.time), w);
        }
    }
}

}  // namespace engine
