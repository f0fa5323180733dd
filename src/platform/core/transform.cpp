/*
 * Keeps local position, rotation and scale, and derives the world matrix and rotation from them on
 * demand. Setters write local values and call MarkDirty, which flags the subtree; the next world
 * read goes through UpdateWorld, which rebuilds the parents first and then this transform. World
 * setters convert into the parent's space and end in the local setters. The hierarchy itself is
 * stored in the game objects, so parent and child queries go through them, and SetParent moves the
 * owning pointer between lists. Transforms with watchers are also listed with the engine when they
 * change.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/math/rotation.h"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

int Transform::childCount() const { return static_cast<int>(gameObject().children().size()); }

Transform* Transform::GetChild(int index) const {
    auto& ch = gameObject().children();
    if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
    return &ch[static_cast<std::size_t>(index)]->transform();
}

Transform* Transform::root() {
    Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return t;
}

// The walk starts at this transform, so it counts as a child of itself. SetParent relies on that
// to refuse a transform as its own parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    // Kept by the owner's list on every insert and removal.
    return std::max(gameObject()._ownerIndex, 0);
}

Transform* Transform::Find(const std::string& childName) const {
    // Supports "a/b/c" paths, like the editor's hierarchy paths.
    const Transform* t = this;
    std::size_t start = 0;
    // Each round matches one part against direct children, and the first match wins. For "a/b" the
    // first round takes "a" and sets start to 2; the second finds no slash, takes "b" and returns.
    // An empty name or a trailing slash still gets a round, with an empty part.
    while (start <= childName.size()) {
        std::size_t slash = childName.find('/', start);
        std::string part = childName.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        Transform* next = nullptr;
        for (auto& c : t->gameObject().children())
            if (c->Name() == part) {
                next = &c->transform();
                break;
            }
        if (!next) return nullptr;
        t = next;
        if (slash == std::string::npos) return const_cast<Transform*>(t);
        start = slash + 1;
    }
    return nullptr;
}

Transform::~Transform() {
    // An index of 0 or more means the engine has this transform listed, so it must leave the list
    // before it is gone.
    if (_changeIndex >= 0 && Engine::HasCurrent()) Engine::Current().UnlistChanged(*this);
}

void Transform::AddChangeWatcher() {
    // Changes made while nobody watched were not listed, so the first watcher of a dirty transform
    // triggers the report late.
    if (_changeWatchers++ == 0 && _dirty) ReportChange();
}

void Transform::RemoveChangeWatcher() {
    // Extra removals are ignored, which keeps the count from going below zero.
    if (_changeWatchers == 0) return;
    if (--_changeWatchers == 0 && _changeIndex >= 0 && Engine::HasCurrent()) Engine::Current().UnlistChanged(*this);
}

void Transform::ReportChange() {
    if (_changeWatchers > 0 && _changeIndex < 0 && Engine::HasCurrent()) Engine::Current().ListChanged(*this);
}

// The count and report come before the early return, so a repeated change to a dirty transform is
// still noticed. The invariant holds because UpdateWorld cleans the ancestors before it cleans a
// transform.
void Transform::MarkDirty() {
    ++_changeCount;
    if (_changeWatchers > 0 && _changeIndex < 0) ReportChange();
    if (_dirty) return;  // invariant: a dirty transform has only dirty descendants
    _dirty = true;
    for (auto& c : gameObject().children()) c->transform().MarkDirty();
}

namespace {
// Applies scale first, then rotation, then translation: with scale 2, no rotation and position (5,
// 0, 0), the point (1, 0, 0) lands at (7, 0, 0).
inline glm::mat4 LocalMatrix(const glm::vec3& p, const glm::quat& q, const glm::vec3& s) {
    return glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(q) * glm::scale(glm::mat4(1.0f), s);
}
}  // namespace

void Transform::UpdateWorld() const {
    if (!_dirty) return;
    // A root builds its matrix straight into the cache. A child's rebuild (which recurses up
    // its parents) is a call of its own: inlined here, its register spills cost a root's
    // rebuild a quarter of its time.
    if (Transform* p = parent()) {
        UpdateWorldUnder(*p);
    } else {
        _world = LocalMatrix(_localPosition, _localRotation, _localScale);
        _worldRotation = _localRotation;
    }
    _dirty = false;
}

// Both parent calls refresh the parent if needed. Rotation is chained as quaternions, because the
// matrix has scale mixed in, and normalized so rounding errors do not build up with depth.
void Transform::UpdateWorldUnder(const Transform& parent) const {
    _world = parent.localToWorldMatrix() * LocalMatrix(_localPosition, _localRotation, _localScale);
    _worldRotation = glm::normalize(parent.rotation() * _localRotation);
}

const glm::mat4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return _world;
}
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

void Transform::SetLocalPosition(const glm::vec3& p) {
    _localPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    // Keeps the stored quaternion at unit length, which the conversion to a matrix expects.
    _localRotation = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    _localScale = s;
    MarkDirty();
}
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(math::FromEuler(d)); }
void Transform::SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    _localPosition = p;
    _localRotation = glm::normalize(q);
    MarkDirty();
}
glm::vec3 Transform::localEulerAngles() const { return math::ToEuler(_localRotation); }

// The fourth column of the matrix holds the translation.
glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }
glm::quat Transform::rotation() const {
    UpdateWorld();
    return _worldRotation;
}
glm::vec3 Transform::eulerAngles() const { return math::ToEuler(rotation()); }
// Multiplies scales axis by axis up the chain and ignores rotation: a child scaled 3 under a
// parent scaled 2 gives 6. Under rotated parents with uneven scale this is an approximation.
glm::vec3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? p->lossyScale() * _localScale : _localScale;
}

void Transform::SetPosition(const glm::vec3& p) {
    Transform* par = parent();
    SetLocalPosition(par ? glm::vec3(par->worldToLocalMatrix() * glm::vec4(p, 1.0f)) : p);
}
void Transform::SetRotation(const glm::quat& q) {
    Transform* par = parent();
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(par ? glm::inverse(par->rotation()) * q : q);
}
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(math::FromEuler(d)); }
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
void Transform::SetForward(const glm::vec3& f) { SetRotation(math::LookRotation(f)); }
void Transform::LookAt(const glm::vec3& p, const glm::vec3& worldUp) {
    glm::vec3 d = p - position();
    // A target closer than about 1e-6 gives no usable direction, so the rotation is left as it is.
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(math::LookRotation(d, worldUp));
}
void Transform::Translate(const glm::vec3& delta, bool worldSpace) {
    // A local delta is rotated but not scaled, so its length is in world units either way.
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}
void Transform::Rotate(const glm::vec3& e, bool worldSpace) {
    glm::quat r = math::FromEuler(e);
    // Multiplying on the left turns about the world axes, on the right about the transform's own
    // axes.
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(_localRotation * r);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const { return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1)); }
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }
// With w = 0 the translation drops out but scale stays. For a root at (5, 0, 0) with scale 2 and
// no rotation, (1, 0, 0) becomes 7 on x as a point, 2 as a vector and 1 as a direction.
glm::vec3 Transform::TransformVector(const glm::vec3& v) const { return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0)); }
glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(v, 0));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& self = gameObject();
    if (newParent == parent()) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would create a cycle
    // The world pose, activity and scene are read before the detach, because they depend on the
    // old parent.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    bool wasActive = self.activeInHierarchy();
    Scene* homeScene = self.scene();

    std::unique_ptr<GameObject> owned;
    if (GameObject* oldParent = self.parent()) {
        owned = oldParent->DetachChild(self);
    } else if (Scene* s = self.scene()) {
        owned = s->DetachRoot(&self);
    }
    if (!owned) return;  // a template root held elsewhere cannot be reparented this way

    Scene* targetScene = nullptr;
    if (newParent) {
        self._parent = &newParent->gameObject();
        self._scene = nullptr;
        // The size before the push is the index the object is about to get.
        self._ownerIndex = static_cast<std::int32_t>(newParent->gameObject()._children.size());
        newParent->gameObject()._children.push_back(std::move(owned));
    } else {
        // A detached object stays in the scene of its former root.
        self._parent = nullptr;
        targetScene = homeScene ? homeScene : (Engine::HasCurrent() ? &Engine::Current().activeScene() : nullptr);
        if (!targetScene) return;
        targetScene->AddRoot(std::move(owned));
    }

    // Without this flag the local values stay, so the object moves along with its new parent.
    if (worldPositionStays) {
        Transform* p = parent();
        if (p) {
            _localPosition = p->InverseTransformPoint(wp);
            _localRotation = glm::normalize(glm::inverse(p->rotation()) * wr);
            glm::vec3 ps = p->lossyScale();
            // Divides out the new parent's scale: world scale 6 under a parent of 2 gives local 3.
            // An axis where the parent's scale is 0 gets 0 instead of a division by zero.
            _localScale = glm::vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            _localPosition = wp;
            _localRotation = wr;
            _localScale = ws;
        }
    }
    _dirty = false;  // force MarkDirty to propagate
    MarkDirty();

    // Activity may change with the new parent.
    bool nowActive = self._activeSelf && (!self._parent ? self._inWorld : self._parent->_activeInHierarchy);
    // Compares activity before and after, so the engine is told only when it really flipped, and
    // only for objects in the world. By now the links and pose are already the new ones.
    if (self._inWorld && Engine::HasCurrent()) {
        if (nowActive && !wasActive)
            Engine::Current().OnObjectActivated(self);
        else if (!nowActive && wasActive)
            Engine::Current().OnObjectDeactivated(self);
    }
}

}  // namespace engine
