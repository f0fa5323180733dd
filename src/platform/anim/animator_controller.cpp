/*
 * Turns the name-based animator data into an index-based form and samples its keyframe curves.
 * Baking hashes the parameters first, then walks each layer, resolving default states,
 * transitions, speed parameters and curve bindings against those hashes and the layer's own state
 * list. A transition that fails to resolve is logged and left out, while the rest stays playable.
 * Curve sampling needs no baking: it finds the key segment around a time and blends its two ends.
 */
#include "platform/anim/animator_controller.h"

#include "platform/reflect/load_context.h"

#include <algorithm>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/math/rotation.h"
#include "platform/base/log.h"

namespace engine {

// Bytes are taken as unsigned char so that non-ASCII characters are not sign-extended before the
// xor. The unsigned product wraps by definition, and the final cast may give a negative int, so
// the sign of a hash means nothing. An empty name returns the starting value.
int NameHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

namespace {
// Index of the key at or before `time` and the blend factor towards the next one.
std::size_t Segment(const std::vector<Vector3Key>& keys, float time, float& u) {
    // The keys must not be empty. Outside the key range `u` stays 0 and the first or last index is
    // returned, so callers must check that a next key exists before blending.
    u = 0.0f;
    if (time <= keys.front().time) return 0;
    if (time >= keys.back().time) return keys.size() - 1;
    // Finds the first key strictly later than `time`; the two early returns guarantee that it has
    // a predecessor. With keys at 0, 1 and 3 and a time of 2, b is 2, the span is 2, u is 0.5 and
    // the result is 1.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Vector3Key& k) { return t < k.time; });
    std::size_t b = static_cast<std::size_t>(it - keys.begin());
    float span = keys[b].time - keys[b - 1].time;
    u = span > 0.0f ? (time - keys[b - 1].time) / span : 1.0f;
    return b - 1;
}
}  // namespace

glm::vec3 TransformCurve::SampleVector(float time) const {
    // A curve without keys yields the neutral value: scale 1, since 0 would collapse the object,
    // and position 0.
    if (keys.empty()) return glm::vec3(property == AnimatedProperty::LocalScale ? 1.0f : 0.0f);
    float u;
    std::size_t i = Segment(keys, time, u);
    if (i + 1 >= keys.size()) return keys[i].value;
    return glm::mix(keys[i].value, keys[i + 1].value, u);
}

glm::quat TransformCurve::SampleRotation(float time) const {
    if (keys.empty()) return glm::quat(1, 0, 0, 0);
    float u;
    std::size_t i = Segment(keys, time, u);
    // Keys are blended as rotations so that 350 -> 10 turns 20 degrees, not 340.
    if (i + 1 >= keys.size()) return math::FromEuler(keys[i].value);
    return math::Slerp(math::FromEuler(keys[i].value), math::FromEuler(keys[i + 1].value), u);
}

// Returns the first match. Bake() also calls this while the hash list is still being filled, which
// is how it detects a repeated name.
int AnimatorController::FindParameter(int hash) const {
    for (std::size_t i = 0; i < _parameterHashes.size(); ++i)
        if (_parameterHashes[i] == hash) return static_cast<int>(i);
    return kNone;
}

// Searches one layer only, so equal state names in different layers do not clash. Within a layer
// the first of two equal names wins.
int AnimatorController::FindState(int layer, std::string_view stateName) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return kNone;
    const auto& states = layers[layer].states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return kNone;
}

namespace {
bool ConditionFits(AnimatorConditionMode mode, AnimatorParameterType type) {
    switch (mode) {
        case AnimatorConditionMode::If:
        case AnimatorConditionMode::IfNot:
            return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        case AnimatorConditionMode::Greater:
        case AnimatorConditionMode::Less:
            return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
        case AnimatorConditionMode::Equals:
        case AnimatorConditionMode::NotEqual:
            return type == AnimatorParameterType::Int;
    }
    return false;
}
}  // namespace

bool AnimatorController::BakeTransition(const AnimatorTransition& t, int layer, const std::string& where,
                                        BakedTransition& out) {
    // Keeps a pointer into the authored vectors, so resizing those invalidates the baked form
    // until the next Bake().
    out.source = &t;
    out.destination = FindState(layer, t.destination);
    out.hasExitTime = t.hasExitTime;
    out.exitTime = t.exitTime;
    out.canTransitionToSelf = t.canTransitionToSelf;
    out.conditions.clear();
    if (out.destination == kNone) {
        Log::Error(fmt::format("AnimatorController '{}': {} goes to unknown state '{}'", Label(), where, t.destination),
                   this);
        return false;
    }
    // Passes() accepts an empty condition list, so such a transition would fire on every update.
    if (t.conditions.empty() && !t.hasExitTime) {
        Log::Error(fmt::format("AnimatorController '{}': {} has neither conditions nor an exit time", Label(), where),
                   this);
        return false;
    }
    for (const AnimatorCondition& c : t.conditions) {
        int p = FindParameter(NameHash(c.parameter));
        if (p == kNone) {
            Log::Error(fmt::format("AnimatorController '{}': {} tests unknown parameter '{}'", Label(), where, c.parameter),
                       this);
            // One bad condition rejects the whole transition; dropping just the condition would
            // let it fire more easily than authored. The caller discards the partly filled `out`.
            return false;
        }
        if (!ConditionFits(c.mode, parameters[p].type)) {
            Log::Error(fmt::format("AnimatorController '{}': {} uses a condition that does not fit parameter '{}'",
                                   Label(), where, c.parameter),
                       this);
            return false;
        }
        out.conditions.push_back({c.mode, p, c.threshold});
    }
    return true;
}

bool AnimatorController::Bake() {
    bool ok = true;
    _parameterHashes.clear();
    for (const AnimatorParameter& p : parameters) {
        int h = NameHash(p.name);
        if (FindParameter(h) != kNone) {
            Log::Error(fmt::format("AnimatorController '{}': parameter '{}' is declared twice (or its hash collides)",
                                   Label(), p.name),
                       this);
            ok = false;
        }
        // Pushed even for a duplicate, so that hash index i keeps matching parameters[i].
        _parameterHashes.push_back(h);
    }

    _bindings.clear();
    // Gives each distinct path and property pair one index across all layers and states. Two
    // states that both rotate "arm" share an index, while a position curve on "arm" gets another.
    auto bindingOf = [this](const TransformCurve& c) {
        for (std::size_t i = 0; i < _bindings.size(); ++i)
            if (_bindings[i].path == c.path && _bindings[i].property == c.property) return static_cast<int>(i);
        _bindings.push_back({c.path, c.property});
        return static_cast<int>(_bindings.size() - 1);
    };

    // Sized before the loop so that the `bl` reference stays valid, and filled with empty layers
    // so that nothing from an earlier bake remains.
    _bakedLayers.assign(layers.size(), {});
    for (std::size_t li = 0; li < layers.size(); ++li) {
        const AnimatorLayer& layer = layers[li];
        BakedLayer& bl = _bakedLayers[li];
        const int layerIndex = static_cast<int>(li);
        // The first state is the fallback, and it also stays in place when the named default state
        // is unknown.
        bl.defaultState = layer.states.empty() ? kNone : 0;
        if (!layer.defaultState.empty()) {
            int s = FindState(layerIndex, layer.defaultState);
            if (s == kNone) {
                Log::Error(fmt::format("AnimatorController '{}': layer '{}' has unknown default state '{}'", Label(),
                                       layer.name, layer.defaultState),
                           this);
                ok = false;
            } else {
                bl.defaultState = s;
            }
        }
        for (std::size_t ti = 0; ti < layer.anyStateTransitions.size(); ++ti) {
            BakedTransition bt;
            if (BakeTransition(layer.anyStateTransitions[ti], layerIndex,
                               fmt::format("layer '{}' any-state transition {}", layer.name, ti), bt))
                bl.anyState.push_back(std::move(bt));
            else
                ok = false;
        }
        bl.states.resize(layer.states.size());
        for (std::size_t si = 0; si < layer.states.size(); ++si) {
            const AnimatorState& state = layer.states[si];
            BakedState& bs = bl.states[si];
            bs.source = &state;
            bs.speedParameter = kNone;
            if (!state.speedParameter.empty()) {
                int p = FindParameter(NameHash(state.speedParameter));
                // The kNone test must come first, because -1 cannot index `parameters`. On failure
                // the state plays at its plain speed.
                if (p == kNone || parameters[p].type != AnimatorParameterType::Float) {
                    Log::Error(fmt::format("AnimatorController '{}': state '{}' speed parameter '{}' is not a float "
                                           "parameter",
                                           Label(), state.name, state.speedParameter),
                               this);
                    ok = false;
                } else {
                    bs.speedParameter = p;
                }
            }
            for (std::size_t ti = 0; ti < state.transitions.size(); ++ti) {
                BakedTransition bt;
                if (BakeTransition(state.transitions[ti], layerIndex,
                                   fmt::format("state '{}' transition {}", state.name, ti), bt))
                    bs.transitions.push_back(std::move(bt));
                else
                    ok = false;
            }
            // Appended in curve order, so curveBindings[i] belongs to curves[i]; EvaluatePose()
            // relies on this pairing.
            for (const TransformCurve& c : state.curves) bs.curveBindings.push_back(bindingOf(c));
        }
    }
    // Set even when errors were found, so Bind() does not bake and log the same faults again.
    _baked = true;
    ++_bakeCount;
    return ok;
}

void AnimatorController::OnLoaded(LoadContext& ctx) {
    if (!Bake()) ctx.Error("animator controller has bad references (each is logged above)");
}

}  // namespace engine
