/*
 * Steps the enabled animators each frame, writes the resulting pose to child transforms and then
 * delivers the animation events that were passed. Public calls go through EnsureBound, which on
 * first use binds the player to the controller and resolves the animated paths. The targets, rest
 * values and pose run parallel to the controller's bindings, so one index serves all of them and
 * they are rebuilt together.
 */
#include "platform/anim/animator.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/anim/animation_events.h"
#include "platform/core/game_object.h"
#include "platform/base/statics.h"
#include "platform/core/transform.h"
#include "platform/base/log.h"

namespace engine {

namespace {
// The enabled animators. Each knows its index (Animator::_registryIndex), so registering and
// unregistering are O(1): outside a walk removal moves the last entry into the hole; during a
// walk it leaves a null, and the walk compacts (keeping the order) when it ends.
struct AnimatorRegistry {
    std::vector<Animator*> items;
    // Depth of nested walks, not a flag: only the outermost walk may compact, or an outer one
    // would find its entries shifted.
    int walking = 0;
    bool holes = false;
};
AnimatorRegistry& Registry() { return ResettableStatic<AnimatorRegistry>(); }

const char* ParameterTypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

// Resolves a slash-separated chain of child names. "Arm/Hand" first gives part "Arm" with "Hand"
// left over, then "Hand" with nothing left, which ends the loop. An empty path yields the root
// itself, empty parts are skipped, the first of several children with the same name wins, and a
// missing part gives null.
Transform* FindPath(Transform& root, std::string_view path) {
    Transform* at = &root;
    while (!path.empty() && at) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        Transform* next = nullptr;
        for (int i = 0; i < at->childCount(); ++i) {
            Transform* c = at->GetChild(i);
            if (c->gameObject().Name() == part) {
                next = c;
                break;
            }
        }
        at = next;
    }
    return at;
}
}  // namespace

// Unregisters even if OnDisable did not run before, since the registry holds raw pointers; after
// an OnDisable this does nothing.
Animator::~Animator() { Unregister(); }

void Animator::OnEnable() {
    // A second entry for the same animator would survive Unregister, which knows only one index.
    if (_registered) return;
    AnimatorRegistry& reg = Registry();
    _registryIndex = static_cast<std::int32_t>(reg.items.size());
    reg.items.push_back(this);
    _registered = true;
}

void Animator::OnDisable() { Unregister(); }

void Animator::Unregister() {
    if (!_registered) return;
    _registered = false;
    AnimatorRegistry& reg = Registry();
    auto i = static_cast<std::size_t>(_registryIndex);
    _registryIndex = -1;
    if (i >= reg.items.size() || reg.items[i] != this) return;  // the registry was reset under us
    if (reg.walking > 0) {
        reg.items[i] = nullptr;
        reg.holes = true;
    } else {
        // With A, B, C in the list, removing A moves C into slot 0 and sets its index to 0.
        // Removing C itself leaves i equal to the new size, so no index needs an update.
        reg.items[i] = reg.items.back();
        reg.items.pop_back();
        if (i < reg.items.size()) reg.items[i]->_registryIndex = static_cast<std::int32_t>(i);
    }
}

void Animator::AdvanceAll(float deltaTime) {
    AnimatorRegistry& reg = Registry();
    ++reg.walking;
    // Index loop over the count at the start: animators enabled by an event handler push_back and
    // join from the next frame.
    const std::size_t count = reg.items.size();
    // The index stays in range because a removal during the walk only nulls its slot and never
    // shortens the list.
    for (std::size_t i = 0; i < count; ++i) {
        Animator* a = reg.items[i];
        if (a && a->isActiveAndEnabled()) a->Advance(deltaTime * a->_speed);
    }
    // Compaction shifts the entries behind each hole, so every index is written anew; a stale one
    // would make Unregister miss its own entry.
    if (--reg.walking == 0 && reg.holes) {
        std::erase(reg.items, nullptr);
        for (std::size_t i = 0; i < reg.items.size(); ++i) reg.items[i]->_registryIndex = static_cast<std::int32_t>(i);
        reg.holes = false;
    }
}

void AnimatorModule::AnimatorUpdate() { Animator::AdvanceAll(Time::deltaTime()); }

void Animator::SetController(AnimatorController* controller) {
    _controller = controller;
    _bound = false;
    // Warnings given for the former controller say nothing about the new one, so each may be
    // logged again.
    _warned.clear();
    EnsureBound();
}

// Gate for everything that touches the player or the controller: false means there is nothing to
// play, and callers must then not dereference _controller. A player that no longer reports itself
// current is bound again even when _bound is set, and the transforms are looked up again with it.
bool Animator::EnsureBound() {
    if (!_bound || !_player.current()) {
        _bound = true;
        _player.Bind(_controller);
        BindTransforms();
    }
    return _player.bound();
}

// Adds one entry per binding even when the child is missing, or the indices would no longer match
// the controller's bindings. The rest values are what the transforms hold at this moment, so a
// rebind in the middle of an animation takes the pose it finds as the new rest.
void Animator::BindTransforms() {
    _targets.clear();
    _rest.clear();
    _pose.clear();
    if (!_controller) return;
    for (const AnimatorController::Binding& b : _controller->bindings()) {
        Transform* t = FindPath(transform(), b.path);
        if (!t)
            Log::Warning(fmt::format("Animator on '{}': controller '{}' animates missing child '{}'",
                                     gameObject().Name(), _controller->Name(), b.path),
                         this);
        // Only the member that fits the binding's property is filled: rotation for LocalRotation,
        // vector for the other two.
        AnimatorPlayer::PoseValue rest;
        if (t) {
            switch (b.property) {
                case AnimatedProperty::LocalPosition: rest.vector = t->localPosition(); break;
                case AnimatedProperty::LocalRotation: rest.rotation = t->localRotation(); break;
                case AnimatedProperty::LocalScale: rest.vector = t->localScale(); break;
            }
        }
        _targets.emplace_back(t);
        _rest.push_back(rest);
    }
    _pose = _rest;
}

void Animator::ApplyPose() {
    // Also covers a null controller, which leaves no targets; _controller is dereferenced below.
    if (_targets.empty()) return;
    _player.EvaluatePose(_rest, _pose);
    const auto& bindings = _controller->bindings();
    for (std::size_t i = 0; i < _targets.size(); ++i) {
        Transform* t = _targets[i].Get();
        // The child was missing at binding time or has been destroyed since.
        if (!t) continue;
        // Write only on change: every write bumps the transform's change count, which the
        // physics mirror treats as a move.
        switch (bindings[i].property) {
            case AnimatedProperty::LocalPosition:
                if (t->localPosition() != _pose[i].vector) t->SetLocalPosition(_pose[i].vector);
                break;
            case AnimatedProperty::LocalRotation:
                if (t->localRotation() != _pose[i].rotation) t->SetLocalRotation(_pose[i].rotation);
                break;
            case AnimatedProperty::LocalScale:
                if (t->localScale() != _pose[i].vector) t->SetLocalScale(_pose[i].vector);
                break;
        }
    }
}

void Animator::Advance(float dt) {
    if (!EnsureBound()) return;
    _fired.clear();
    _player.Advance(dt, _fired);
    // The pose is written before the events go out, so handlers see the transforms of this step.
    ApplyPose();
    if (_fired.empty() || _dispatching) return;
    _dispatching = true;
    for (const AnimatorPlayer::FiredEvent& f : _fired) {
        // A handler may disable or destroy the animator's object: the rest of this frame's
        // events belong to an animation that is no longer playing.
        if (!IsAlive() || !isActiveAndEnabled()) break;
        const std::string& fn = f.event->function;
        if (anim::AnimationEventRegistry::Dispatch(gameObject(), fn) == 0)
            WarnOnce(NameHash(fn) ^ 0x5bd1e995,
                     fmt::format("Animator on '{}': animation event '{}' has no receiver", gameObject().Name(), fn));
    }
    _dispatching = false;
}

// All kinds of warnings share one key list, so callers mix a different constant into the hash for
// each kind. A missing parameter "Hit" therefore doesn't silence the warning about an unhandled
// event "Hit".
void Animator::WarnOnce(int key, std::string_view message) {
    if (std::find(_warned.begin(), _warned.end(), key) != _warned.end()) return;
    _warned.push_back(key);
    Log::Warning(message, this);
}

// Common check of the parameter accessors: turns an id into the player's parameter index, or logs
// once and returns kNone, on which setters do nothing and getters return zero or false. The name
// serves only the message.
int Animator::Parameter(int id, std::string_view name, AnimatorParameterType type, bool triggerAsBool) {
    if (!EnsureBound()) {
        WarnOnce(0, "Animator has no controller");
        return AnimatorController::kNone;
    }
    int p = _controller->FindParameter(id);
    // Calls made with a bare id have no name to show, so id 42 appears as "#42".
    auto label = [&] { return name.empty() ? fmt::format("#{}", id) : std::string(name); };
    if (p == AnimatorController::kNone) {
        WarnOnce(id, fmt::format("Animator on '{}': parameter '{}' does not exist", gameObject().Name(), label()));
        return p;
    }
    AnimatorParameterType actual = _player.parameterType(p);
    // With triggerAsBool a trigger passes as a bool. Only GetBool asks for it, so SetBool on a
    // trigger is refused with a warning.
    bool fits = actual == type || (triggerAsBool && actual == AnimatorParameterType::Trigger);
    if (!fits) {
        // The key holds the id but not the requested type: SetFloat and then SetInteger on the
        // same bool parameter log one warning, not two.
        WarnOnce(id ^ 0x2545f491, fmt::format("Animator on '{}': parameter '{}' is a {}, not a {}", gameObject().Name(),
                                              label(), ParameterTypeName(actual), ParameterTypeName(type)));
        return AnimatorController::kNone;
    }
    return p;
}

void Animator::SetFloat(int id, float value, std::string_view name) {
    int p = Parameter(id, name, AnimatorParameterType::Float);
    if (p != AnimatorController::kNone) _player.SetFloat(p, value);
}
void Animator::SetInteger(int id, int value, std::string_view name) {
    int p = Parameter(id, name, AnimatorParameterType::Int);
    if (p != AnimatorController::kNone) _player.SetInt(p, value);
}
void Animator::SetBool(int id, bool value, std::string_view name) {
    int p = Parameter(id, name, AnimatorParameterType::Bool);
    if (p != AnimatorController::kNone) _player.SetBool(p, value);
}
// Serves both SetTrigger (true) and ResetTrigger (false); the player takes a trigger's state
// through its bool setter.
void Animator::SetTriggerValue(int id, bool value, std::string_view name) {
    int p = Parameter(id, name, AnimatorParameterType::Trigger);
    if (p != AnimatorController::kNone) _player.SetBool(p, value);
}
float Animator::GetFloat(int id, std::string_view name) {
    int p = Parameter(id, name, AnimatorParameterType::Float);
    return p == AnimatorController::kNone ? 0.0f : _player.GetFloat(p);
}
int Animator::GetInteger(int id, std::string_view name) {
    int p = Parameter(id, name, AnimatorParameterType::Int);
    return p == AnimatorController::kNone ? 0 : _player.GetInt(p);
}
bool Animator::GetBool(int id, std::string_view name) {
    int p = Parameter(id, name, AnimatorParameterType::Bool, true);
    return p != AnimatorController::kNone && _player.GetBool(p);
}
// A plain query: an absent parameter or controller gives false without a warning.
bool Animator::HasParameter(int id) { return EnsureBound() && _controller->FindParameter(id) != AnimatorController::kNone; }

int Animator::layerCount() { return EnsureBound() ? _player.layerCount() : 0; }

// Fails for a missing controller as well as for an index out of range, so even layer 0 is reported
// when nothing is bound. The index is part of the key, so layers 5 and 6 each get their own
// warning.
bool Animator::CheckLayer(int layer) {
    if (EnsureBound() && layer >= 0 && layer < _player.layerCount()) return true;
    WarnOnce(0x6a09e667 ^ layer, fmt::format("Animator on '{}': no layer {}", gameObject().Name(), layer));
    return false;
}

float Animator::GetLayerWeight(int layer) { return CheckLayer(layer) ? _player.GetLayerWeight(layer) : 0.0f; }

void Animator::SetLayerWeight(int layer, float weight) {
    if (CheckLayer(layer)) _player.SetLayerWeight(layer, weight);
}

// Returns -1 without a warning when there is no controller or no such layer; of equal names the
// first wins.
int Animator::GetLayerIndex(std::string_view layerName) {
    if (!EnsureBound()) return -1;
    for (std::size_t i = 0; i < _controller->layers.size(); ++i)
        if (_controller->layers[i].name == layerName) return static_cast<int>(i);
    return -1;
}

// An empty stateName matches a layer that has no state or doesn't exist, because CurrentStateName
// returns an empty view for both.
bool Animator::IsInState(int layer, std::string_view stateName) { return CurrentStateName(layer) == stateName; }

// The view points at the name inside the controller, so copy it if it has to outlive that state's
// data.
std::string_view Animator::CurrentStateName(int layer) {
    if (!EnsureBound() || layer < 0 || layer >= _player.layerCount()) return {};
    int s = _player.currentState(layer);
    return s == AnimatorController::kNone ? std::string_view{} : std::string_view(_controller->layers[layer].states[s].name);
}

float Animator::GetNormalizedTime(int layer) {
    return CheckLayer(layer) ? _player.normalizedTime(layer) : 0.0f;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!EnsureBound()) return;
    // A negative layer searches from 0 upwards: a state found only on layer 2 is tried on 0 and 1
    // first, then played on 2. A layer past the end skips the loop and ends in the warning.
    for (int l = layer < 0 ? 0 : layer; l < _player.layerCount(); ++l) {
        int s = _controller->FindState(l, stateName);
        if (s != AnimatorController::kNone) {
            _player.Play(l, s, normalizedTime);
            return;
        }
        // An explicitly given layer is the only one tried.
        if (layer >= 0) break;
    }
    // Keyed by state name alone, so the same unknown state asked for on two layers is logged once.
    WarnOnce(NameHash(stateName) ^ 0x3c6ef372,
             fmt::format("Animator on '{}': no state '{}' to play", gameObject().Name(), stateName));
}

}  // namespace engine
