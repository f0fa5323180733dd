#pragma once
// AttentionPointer: marks a quest's target in the world with a bobbing arrow and a ground path
// from the character to the target, until the quest clears it. Settings whose flags leave out a
// marker leave that marker as it was.
//
// WorldSpaceAttentionPointer: the arrow. Pointing moves this object to the target, places the
// graphic at the pointer offset and bobs it toward _animationOffset forever (yo-yo); with
// follow on it keeps to a moving target. With the defaults it bobs between 2 and 1 units above.
//
// WorldSpaceAttentionPath: the path. While it has a destination (and only then) the path object
// is shown; each frame it runs along the ground (at _groundOffsetY) from the source to the
// destination, its local z scale is the distance and the material float "_ScrollingScale" is the
// distance times _scaleMultiplier, so the texture repeats along it.

#include "foundation/singleton.h"
#include "platform/core/game_object.h"
#include "platform/math/ease.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween_handle.h"
#include "progression/attention_target_data.h"

namespace game {

class WorldSpaceAttentionPointerBase : public engine::Component {
public:
    virtual void SetTarget(engine::Transform* targetTransform, const glm::vec3& offset, bool follow) = 0;
    virtual void ClearTarget() = 0;
};

class WorldSpaceAttentionPointer : public WorldSpaceAttentionPointerBase {
public:
    engine::Ref<engine::Transform> _animatedPointerTransform;
    glm::vec3 _animationOffset{0.0f, 1.0f, 0.0f};
    float _animationDuration = 0.5f;
    engine::Ease _animationEase = engine::Ease::InOutSine;

    void SetTarget(engine::Transform* targetTransform, const glm::vec3& offset, bool follow) override;
    void ClearTarget() override;
    engine::Transform* Target() const { return _targetTransform.Get(); }

    void Awake() override;
    void Update() override;

    static void Reflect(engine::Reflector<WorldSpaceAttentionPointer>& r);

private:
    void ShowGraphic(bool show);

    engine::Ref<engine::Transform> _targetTransform;
    bool _followTarget = false;
    engine::tween::TweenHandle _bob;
};

class WorldSpaceAttentionPath : public engine::Component {
public:
    engine::Ref<engine::Transform> _sourceTransform;
    engine::Ref<engine::Transform> _pathTransform;
    engine::Ref<engine::Transform> _meshTransform;
    engine::Ref<engine::MeshRenderer> _pathRenderer;
    float _scaleAdjustMultiplier = 1.0f;
    float _groundOffsetY = 0.01f;

    // Id of the material float "_ScrollingScale".
    static int MaterialScalePropId();

    void SetTarget(engine::Transform* targetTransform);
    void ClearTarget() { SetTarget(nullptr); }
    bool HasTarget() const { return static_cast<bool>(_destinationTransform); }
    float ScaleMultiplier() const { return _scaleMultiplier; }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    static void Reflect(engine::Reflector<WorldSpaceAttentionPath>& r);

private:
    void ShowPath(bool show);

    float _scaleMultiplier = 1.0f;
    engine::Ref<engine::Transform> _destinationTransform;
};

class AttentionPointer : public Singleton<AttentionPointer>, public IAttentionPointer {
public:
    engine::Ref<WorldSpaceAttentionPointerBase> _attentionArrow;
    engine::Ref<WorldSpaceAttentionPath> _attentionPath;

    static AttentionPointer* Instance() { return _instance.Get(); }
    static void SetTarget(const AttentionPointerSettings& attentionTargetData);
    static void ClearTarget();

    // IAttentionPointer, for quests.
    void PointAt(const AttentionPointerSettings& settings) override;
    void ClearPointer() override;

    void Awake() override;

    static void Reflect(engine::Reflector<AttentionPointer>& r);
};

}  // namespace game
