#pragma once
// VirtualCamera: a camera placement that a CameraBrain can take over. Each frame (step 10, before
// the brains) an enabled virtual camera places its own transform:
//   - with `follow`: position = follow's world position + followOffset (world axes), reached
//     with `damping` (seconds to cover 99% of a gap; 0 is rigid; the first frame after enabling
//     or changing the follow target always snaps);
//   - with `lookAt`: rotation turns +Z towards lookAt's position + trackedObjectOffset (world up);
//   - without them the authored transform is used as it is.
// The brain picks the enabled (and active in hierarchy) virtual camera with the highest
// priority; ties go to the one activated most recently, where enabling it or changing its
// priority counts as activating it.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/transform.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {

class VirtualCamera : public Component {
public:
    VirtualCamera() = default;
    ~VirtualCamera() override;

    int priority() const { return _priority; }
    void SetPriority(int priority);
    Transform* follow() const { return _follow.Get(); }
    void SetFollow(Transform* target);
    Transform* lookAt() const { return _lookAt.Get(); }
    void SetLookAt(Transform* target) { _lookAt.Reset(target); }
    const glm::vec3& followOffset() const { return _followOffset; }
    void SetFollowOffset(const glm::vec3& offset) { _followOffset = offset; }
    const glm::vec3& trackedObjectOffset() const { return _trackedObjectOffset; }
    void SetTrackedObjectOffset(const glm::vec3& offset) { _trackedObjectOffset = offset; }
    float damping() const { return _damping; }
    void SetDamping(float seconds) { _damping = seconds < 0.0f ? 0.0f : seconds; }

    std::uint64_t activationSequence() const { return _activation; }

    // Places the transform for this frame (see above). The camera module calls it.
    void UpdatePose(float deltaTime);

    // The enabled virtual camera that wins (see above), or nullptr.
    static VirtualCamera* Highest();
    static void UpdateAll(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<VirtualCamera>& r);

private:
    void Activate();

    int _priority = 10;
    Ref<Transform> _follow;
    Ref<Transform> _lookAt;
    glm::vec3 _followOffset{0.0f, 10.0f, -10.0f};
    glm::vec3 _trackedObjectOffset{0.0f};
    float _damping = 0.0f;

    std::uint64_t _activation = 0;
    bool _snap = true;
    bool _registered = false;
};

}  // namespace engine
