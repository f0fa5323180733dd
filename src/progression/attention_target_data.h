#pragma once
// Attention data authored with each quest, and what quests need of the two attention helpers:
// the camera that flies the view to a target for a while, and the pointer (arrow and ground
// path) that marks a target until it is cleared.
//
// The helpers themselves are scene components of the guidance layer, which sits above the
// quests; they register here (AttentionServices) when they are created, and quests reach them
// only through these interfaces. With no helper registered a quest simply draws no attention.

#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

struct AttentionCameraSettings {
    // What the camera shows; empty keeps the camera where it is for AttentionTime seconds.
    engine::Ref<engine::Transform> TargetTransform;
    // Camera position relative to the target.
    glm::vec3 FollowOffset{0.0f, 10.0f, -10.0f};
    // Aim point relative to the target.
    glm::vec3 TrackedObjectOffset{0.0f, 0.0f, 0.0f};
    float AttentionTime = 2.0f;

    static void Reflect(engine::Reflector<AttentionCameraSettings>& r);
};

struct AttentionPointerSettings {
    enum class PointerFlags : std::int32_t { Arrow = 1, Path = 2, Both = 3 };

    engine::Ref<engine::Transform> TargetTransform;
    glm::vec3 PointerOffset{0.0f, 2.0f, 0.0f};
    PointerFlags Pointer = PointerFlags::Both;
    // Keep the arrow on a moving target.
    bool Follow = true;

    bool DrawArrow() const { return (static_cast<std::int32_t>(Pointer) & static_cast<std::int32_t>(PointerFlags::Arrow)) != 0; }
    bool DrawPath() const { return (static_cast<std::int32_t>(Pointer) & static_cast<std::int32_t>(PointerFlags::Path)) != 0; }

    static void Reflect(engine::Reflector<AttentionPointerSettings>& r);
};

struct AttentionTargetData {
    bool HasCameraAttention = true;
    AttentionCameraSettings CameraSettings;
    bool HasPointerAttention = true;
    AttentionPointerSettings PointerSettings;

    static void Reflect(engine::Reflector<AttentionTargetData>& r);
};

// The camera side. The settings are copied into the queue, so the caller's record may go away.
class IAttentionCamera {
public:
    virtual ~IAttentionCamera() = default;
    // A target is being shown right now.
    virtual bool IsShowingTarget() const = 0;
    // Queues a target; onCameraFocus (may be empty) runs when the camera turns to it.
    virtual void EnqueueTarget(const AttentionCameraSettings& target, std::function<void()> onCameraFocus) = 0;
};

// The marker side.
class IAttentionPointer {
public:
    virtual ~IAttentionPointer() = default;
    virtual void PointAt(const AttentionPointerSettings& settings) = 0;
    virtual void ClearPointer() = 0;
};

// The registered helpers. Both are engine objects, held weakly: a destroyed helper reads as
// absent. Reset between engines.
class AttentionServices {
public:
    static IAttentionCamera* Camera() { return CameraRef().Get(); }
    static IAttentionPointer* Pointer() { return PointerRef().Get(); }
    static void SetCamera(IAttentionCamera* camera);
    static void SetPointer(IAttentionPointer* pointer);

private:
    static engine::Ref<IAttentionCamera>& CameraRef();
    static engine::Ref<IAttentionPointer>& PointerRef();
};

}  // namespace game
