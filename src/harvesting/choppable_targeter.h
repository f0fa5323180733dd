#pragma once
// ChoppableTargeter: on the player character. It keeps the choppables near the character (a
// trigger zone around it calls ChoppableEntered / ChoppableExited), and every frame either raises
// the arms and sets the swing flag of the tool the best choppable needs, or lowers the arms and
// clears both flags. The swing clips' animation events then call the tools' Hit(), which damages
// what GetChoppables() finds in the hit box.
//
// Every frame, not only on changes: a new arms-layer blend from the current weight towards the
// target (replacing the previous frame's), the flag writes and the swing event. The swing speed
// is pushed to the animator before the first frame and on every change of its value.
//
// Best choppable: the farthest live one from the cast point (equal distances keep the earlier
// entry); a dead one counts as absent.

#include <vector>

#include <glm/glm.hpp>

#include "foundation/value_reference.h"
#include "harvesting/choppable.h"
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/layer_mask.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/tween/tween_handle.h"

namespace game {

class ChoppableTargeter : public engine::Component {
public:
    static constexpr int kArmsLayer = 1;
    static constexpr const char* kChopSpeed = "chopSpeed";
    static constexpr const char* kChopAxe = "chopAxe";
    static constexpr const char* kChopPickaxe = "chopPickaxe";

    engine::Ref<engine::Transform> _castPoint;
    engine::LayerMask _choppableLayer{~0u};
    glm::vec3 _size{1.0f, 1.0f, 1.0f};
    engine::Ref<engine::Animator> _anim;
    float _animationTransitionSpeed = 0.25f;
    FloatReference _animationSpeedMultiplier{1.0f};

    engine::Event<> OnSwingAxe;
    engine::Event<> OnSwingPickaxe;
    engine::Event<> OnNotSwing;

    // Adds the Choppable of `choppable` (no check for duplicates); objects without one are
    // ignored. ChoppableExited removes one occurrence.
    void ChoppableEntered(engine::GameObject* choppable);
    void ChoppableExited(engine::GameObject* choppable);

    // The choppables whose own object has a collider in the hit box now, each once, in the
    // order the colliders were found; nullptr when there are none. Valid until the next call.
    const std::vector<Choppable*>* GetChoppables();
    // The farthest live choppable near the character, or nullptr.
    Choppable* GetBestChoppable() const;
    const std::vector<engine::Ref<Choppable>>& NearChoppables() const { return _choppables; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(engine::Reflector<ChoppableTargeter>& r);

private:
    glm::vec3 CastCenter() const;
    void BlendArms(float target);
    void SetChopSpeed(float speed);

    std::vector<engine::Ref<Choppable>> _choppables;
    std::vector<Choppable*> _hits;  // GetChoppables' result, reused
    engine::tween::TweenHandle _armsBlend;
    bool _speedSubscribed = false;
};

}  // namespace game
