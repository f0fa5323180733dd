#include "platform/physics/physics_module.h"

#include <cassert>

#include "platform/physics/character_controller.h"
#include "platform/physics/rigidbody.h"

namespace engine {

PhysicsModule::PhysicsModule() {
    _pending.reserve(64);
    _added.reserve(64);
    if (Engine::HasCurrent()) _world.SetCollisionMatrix(Engine::Current().project().collisionMatrix);
}

PhysicsModule::~PhysicsModule() {
    for (Collider* c : _colliders) {
        c->_module = nullptr;
        c->_body = physics::kNoBody;
        c->_index = -1;
    }
}

std::uint64_t PhysicsModule::GroupOf(const Collider& c, bool& moving) const {
    moving = true;
    for (const GameObject* o = &c.gameObject(); o; o = o->parent())
        if (o->GetComponent<Rigidbody>() || o->GetComponent<CharacterController>())
            return static_cast<std::uint64_t>(static_cast<std::uint32_t>(o->GetInstanceID()));
    moving = false;
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.gameObject().GetInstanceID()));
}

void PhysicsModule::Add(Collider& c) {
    if (c._module) return;
    physics::BodyDesc d;
    Collider::Applied fields = c.CurrentFields();
    d.shape = c.WorldShape(d.position, d.rotation);
    d.layer = c.gameObject().layer();
    d.isTrigger = fields.isTrigger;
    d.group = GroupOf(c, d.moving);
    d.user = &c;
    d.userTag = (std::uint64_t(c.Slot()) << 32) | c.Generation();
    c._body = _world.Add(d);
    c._module = this;
    c._index = static_cast<int>(_colliders.size());
    c._seenChange = c.transform().changeCount();
    c._seenParent = c.transform().parent();
    c._appliedLayer = d.layer;
    c._applied = fields;
    c._registration = ++_nextRegistration;
    _colliders.push_back(&c);
    _added.emplace_back(&c);
}

void PhysicsModule::Remove(Collider& c) {
    if (c._module != this) return;
    _world.Remove(c._body);
    int i = c._index;
    assert(i >= 0 && i < static_cast<int>(_colliders.size()) && _colliders[i] == &c);
    _colliders[i] = _colliders.back();
    _colliders[i]->_index = i;
    _colliders.pop_back();
    c._module = nullptr;
    c._body = physics::kNoBody;
    c._index = -1;
}

Collider* PhysicsModule::ColliderOf(physics::BodyId id) const { return static_cast<Collider*>(_world.User(id)); }

Collider* PhysicsModule::LiveColliderOf(physics::BodyId id) const {
    std::uint64_t key = _world.UserTag(id);
    if (!detail::ObjectTable::IsAlive(static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key))) return nullptr;
    return static_cast<Collider*>(_world.User(id));
}

void PhysicsModule::SyncCollider(Collider& c) {
    if (c._module != this) return;
    const Transform& t = c.transform();
    Collider::Applied fields = c.CurrentFields();
    if (t.changeCount() != c._seenChange || !(fields == c._applied)) {
        glm::vec3 p;
        glm::quat q;
        physics::ShapeDesc shape = c.WorldShape(p, q);
        _world.SetShape(c._body, shape);
        _world.SetPose(c._body, p, q);
        _world.SetTrigger(c._body, fields.isTrigger);
        c._seenChange = t.changeCount();
        c._applied = fields;
        if (t.parent() != c._seenParent) {
            c._seenParent = t.parent();
            bool moving;
            std::uint64_t group = GroupOf(c, moving);
            _world.SetGroup(c._body, group, moving);
        }
    }
    int layer = c.gameObject().layer();
    if (layer != c._appliedLayer) {
        _world.SetLayer(c._body, layer);
        c._appliedLayer = layer;
    }
}

void PhysicsModule::SyncAdded() {
    for (const Ref<Collider>& r : _added)
        if (Collider* c = r.Get()) SyncCollider(*c);
}

bool PhysicsModule::StillPaired(const PendingEvent& e) const {
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    return a && b && a->_module == this && b->_module == this && a->_registration == e.regA &&
           b->_registration == e.regB;
}

void PhysicsModule::Deliver(Collider& self, Collider& other, const PendingEvent& e) {
    const auto& components = self.gameObject().components();
    // Components added by a callback get the next event, not this one.
    const std::size_t n = components.size();
    for (std::size_t i = 0; i < n && i < components.size(); ++i) {
        if (!StillPaired(e)) return;
        Component* comp = components[i].get();
        if (!comp->IsAlive() || !comp->isActiveAndEnabled()) continue;
        if (e.enter)
            comp->OnTriggerEnter(other);
        else
            comp->OnTriggerExit(other);
    }
}

void PhysicsModule::PhysicsStep(float) {
    if (Engine::HasCurrent()) _world.SetCollisionMatrix(Engine::Current().project().collisionMatrix);
    for (std::size_t i = 0; i < _colliders.size();) {
        Collider* c = _colliders[i];
        // Destroyed this frame: it leaves the world now rather than at the end of the frame.
        if (!c->IsAlive()) {
            Remove(*c);
            continue;
        }
        SyncCollider(*c);
        ++i;
    }
    _added.clear();
    _pending.clear();
    for (const physics::TriggerEvent& e : _world.UpdateTriggers()) {
        Collider* a = ColliderOf(e.a);
        Collider* b = ColliderOf(e.b);
        _pending.push_back({Ref<Collider>(a), Ref<Collider>(b), a->_registration, b->_registration, e.enter});
    }
    for (const PendingEvent& e : _pending) {
        if (!StillPaired(e)) continue;
        Deliver(*e.a.Get(), *e.b.Get(), e);
        if (!StillPaired(e)) continue;
        Deliver(*e.b.Get(), *e.a.Get(), e);
    }
}

}  // namespace engine
