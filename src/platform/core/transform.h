#pragma once
// Transform: local position, rotation and scale of a GameObject in its parent's space. World
// matrices are cached and recomputed lazily after a change anywhere above.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"

namespace engine {

class Transform final : public Component {
public:
    Transform() = default;
    ~Transform() override;

    Transform* parent() const;
    // Reparents the object. worldPositionStays keeps the world pose (local values recomputed).
    // nullptr makes it a root of the scene it is in.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    Transform* root();
    bool IsChildOf(const Transform& ancestor) const;
    int GetSiblingIndex() const;
    Transform* Find(const std::string& childName) const;

    const glm::vec3& localPosition() const { return _localPosition; }
    const glm::quat& localRotation() const { return _localRotation; }
    const glm::vec3& localScale() const { return _localScale; }
    glm::vec3 localEulerAngles() const;
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);
    void SetLocalEulerAngles(const glm::vec3& degrees);
    void SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 eulerAngles() const;
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    void SetForward(const glm::vec3& f);
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    void Translate(const glm::vec3& delta, bool worldSpace = false);
    void Rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);

    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
    glm::vec3 TransformVector(const glm::vec3& v) const;
    glm::vec3 InverseTransformVector(const glm::vec3& v) const;

    const glm::mat4& localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;

    // Bumped whenever this transform's world pose may have changed (own or ancestor's change);
    // systems that mirror poses (physics) compare it with the value they saw last.
    std::uint32_t changeCount() const { return _changeCount; }

    // Change reporting for systems that mirror poses (the physics module): while at least one
    // watcher holds this transform, every change of its world pose (own or an ancestor's) or of
    // its object's layer puts it on the engine's changed-transform list (Engine::ChangedTransforms),
    // once until the list is cleared. Unwatched transforms cost nothing extra.
    //
    // Invariant: a watched transform that is dirty is on the list. The consumer must read the
    // world pose of every listed transform it clears (that cleans it); the dirty walk may then
    // stop at dirty nodes, since their watched descendants are listed already.
    void AddChangeWatcher();
    void RemoveChangeWatcher();
    // Puts a watched transform on the list without touching its pose (a layer change).
    void ReportChange();

private:
    friend class GameObject;
    friend class Engine;
    void MarkDirty();
    void UpdateWorld() const;
    [[gnu::noinline]] void UpdateWorldUnder(const Transform& parent) const;

    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    mutable glm::mat4 _world{1.0f};
    mutable glm::quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool _dirty = true;
    std::uint32_t _changeCount = 1;
    std::uint16_t _changeWatchers = 0;
    std::int32_t _changeIndex = -1;  // position on the engine's changed list, -1 when not listed
};

}  // namespace engine
