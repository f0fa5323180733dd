/*
 * Keeps a collision world in step with the scene's colliders and turns changes in trigger overlap
 * into component callbacks. A collider gets a body on its first Add, is parked with that body
 * disabled on Remove, and gives it up on Release. Between those, SyncCollider copies over pose,
 * shape, trigger flag, layer and group when they differ from what was last applied. The step parks
 * destroyed colliders, syncs moved ones, then copies all events before delivering them, because
 * callbacks may add, disable or destroy colliders.
 */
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

// Colliders can outlive the module, so each one's link back to it is reset. Parked colliders
// already gave up their change watcher in Remove, and must not give it up twice.
PhysicsModule::~PhysicsModule() {
    for (Collider* c : _colliders) {
        if (!c->_parked) c->transform().RemoveChangeWatcher();
        c->_module = nullptr;
        c->_parked = false;
        c->_body = physics::kNoBody;
        c->_index = -1;
        c->_dyingSlot = -1;
    }
}

// Walks from the collider's object up to the nearest one with a Rigidbody or CharacterController,
// and uses that object's id as the group. A wheel under a car with a Rigidbody thus shares the
// car's group and counts as moving; with no such ancestor it is its own static group. Casting
// through 32 bits keeps a negative id from sign-extending: -1 becomes 0x00000000FFFFFFFF.
std::uint64_t PhysicsModule::GroupOf(const Collider& c, bool& moving) const {
    moving = true;
    for (const GameObject* o = &c.gameObject(); o; o = o->parent())
        if (o->GetComponent<Rigidbody>() || o->GetComponent<CharacterController>())
            return static_cast<std::uint64_t>(static_cast<std::uint32_t>(o->GetInstanceID()));
    moving = false;
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.gameObject().GetInstanceID()));
}

void PhysicsModule::Add(Collider& c) {
    // A collider held by another module is left alone, and one already active here is not
    // registered twice, which would unbalance the watcher and _inWorld.
    if (c._module && c._module != this) return;
    if (c._module == this && !c._parked) return;
    if (c._module == this) {
        // A pooled collider coming back: its body is switched on again with what changed while
        // it was away (pose, fields, layer, group).
        c._parked = false;
        bool moving;
        std::uint64_t group = GroupOf(c, moving);
        _world.SetGroup(c._body, group, moving);
        // A count that differs from the current one makes SyncCollider take its update branch. The
        // parked flag has to be cleared before that call, since parked colliders are skipped
        // there.
        c._seenChange = c.transform().changeCount() - 1;  // force the pose and shape
        c._seenParent = c.transform().parent();
        SyncCollider(c);
        _world.SetEnabled(c._body, true);
    } else {
        physics::BodyDesc d;
        Collider::Applied fields = c.CurrentFields();
        d.shape = c.WorldShape(d.position, d.rotation);
        d.layer = c.gameObject().layer();
        d.isTrigger = fields.isTrigger;
        d.group = GroupOf(c, d.moving);
        d.user = &c;
        // Slot goes in the high 32 bits and generation in the low 32, so slot 3, generation 5
        // gives 0x0000000300000005. LiveColliderOf unpacks this to test for life without
        // dereferencing the user pointer.
        d.userTag = (std::uint64_t(c.Slot()) << 32) | c.Generation();
        c._body = _world.Add(d);
        c._module = this;
        c._parked = false;
        c._index = static_cast<int>(_colliders.size());
        c._seenChange = c.transform().changeCount();
        c._seenParent = c.transform().parent();
        c._appliedLayer = d.layer;
        c._applied = fields;
        _colliders.push_back(&c);
    }
    // Every entry into the world gets a new number, including a return from parking, so
    // StillPaired can tell a re-enabled collider from the one an event was recorded for.
    c._registration = ++_nextRegistration;
    c.transform().AddChangeWatcher();
    ++_inWorld;
    _added.emplace_back(&c);
    // A character controller makes its object (and what is below it) one moving body.
    if (dynamic_cast<CharacterController*>(&c)) Regroup(c.gameObject());
}

void PhysicsModule::Remove(Collider& c) {
    if (c._module != this || c._parked) return;
    _world.SetEnabled(c._body, false);
    c._parked = true;
    c.transform().RemoveChangeWatcher();
    --_inWorld;
}

void PhysicsModule::Release(Collider& c) {
    if (c._module != this) return;
    // Does nothing if the collider is already parked, so the watcher and _inWorld are dropped just
    // once.
    Remove(c);
    if (c._dyingSlot >= 0) {
        // The entry is nulled rather than erased, because erasing would shift the slots stored in
        // the other dying colliders.
        _dying[static_cast<std::size_t>(c._dyingSlot)] = nullptr;
        c._dyingSlot = -1;
    }
    _world.Remove(c._body);
    int i = c._index;
    assert(i >= 0 && i < static_cast<int>(_colliders.size()) && _colliders[i] == &c);
    // Swap with the last entry for constant-time removal: freeing index 1 of 4 moves the collider
    // at 3 to 1 and updates its index. If this collider is itself last, it is assigned to itself,
    // so its own _index must be reset after the pop.
    _colliders[i] = _colliders.back();
    _colliders[i]->_index = i;
    _colliders.pop_back();
    c._module = nullptr;
    c._parked = false;
    c._body = physics::kNoBody;
    c._index = -1;
}

void PhysicsModule::Regroup(GameObject& root) {
    for (auto& comp : root.components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->_module == this && !c->_parked) {
            bool moving;
            std::uint64_t group = GroupOf(*c, moving);
            _world.SetGroup(c->_body, group, moving);
        }
    for (auto& child : root.children()) Regroup(*child);
}

// A query during loading still works: it reaches SyncAdded, which places the waiting bodies early.
void PhysicsModule::OnSceneActivating(Scene&) { _world.DeferPlacement(); }

void PhysicsModule::OnSceneLoaded(Scene&) {
    _world.EndDeferral();
    SyncAdded();
}

void PhysicsModule::OnDestroyRequested(Component& comp) {
    auto* c = dynamic_cast<Collider*>(&comp);
    // A parked collider is already out of the world, and a slot of 0 or more means it is already
    // listed.
    if (!c || c->_module != this || c->_parked || c->_dyingSlot >= 0) return;
    c->_dyingSlot = static_cast<std::int32_t>(_dying.size());
    _dying.push_back(c);
}

Collider* PhysicsModule::ColliderOf(physics::BodyId id) const { return static_cast<Collider*>(_world.User(id)); }

Collider* PhysicsModule::LiveColliderOf(physics::BodyId id) const {
    std::uint64_t key = _world.UserTag(id);
    if (!detail::ObjectTable::IsAlive(static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key))) return nullptr;
    return static_cast<Collider*>(_world.User(id));
}

void PhysicsModule::SyncCollider(Collider& c) {
    if (c._module != this || c._parked) return;
    if (_world.HasUnplaced()) _world.PlaceDeferred();  // the caller is about to query or move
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
        // The group depends on ancestors, so it is recomputed only when the direct parent differs;
        // Regroup handles bodies added or removed higher up.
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
    if (_world.HasUnplaced()) _world.PlaceDeferred();
    for (const Ref<Collider>& r : _added)
        if (Collider* c = r.Get()) SyncCollider(*c);
}

void PhysicsModule::SyncMoved() {
    if (!Engine::HasCurrent()) return;
    Engine& e = Engine::Current();
    // Moves, layer changes and shape edits (the collider setters report them) all list the
    // object's transform. Every listed transform has at least one collider in this world (it is
    // watched only while it has); syncing reads its world pose, which the change list requires.
    for (Transform* t : e.ChangedTransforms()) {
        if (!t) continue;
        for (auto& comp : t->gameObject().components())
            if (auto* c = dynamic_cast<Collider*>(comp.get())) SyncCollider(*c);
        (void)t->localToWorldMatrix();
    }
    e.ClearChangedTransforms();
}

void PhysicsModule::ParkDestroyed() {
    for (Collider* c : _dying) {
        if (!c) continue;
        // Cleared because the list is emptied below; a stale slot would make a later Release null
        // an unrelated entry.
        c->_dyingSlot = -1;
        Remove(*c);
    }
    _dying.clear();
}

bool PhysicsModule::StillPaired(const PendingEvent& e) const {
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    // If a collider registered as 7 is disabled and re-enabled by a callback, it becomes 8 and the
    // rest of the event is dropped.
    return a && b && a->inWorld() && b->inWorld() && a->_module == this && b->_module == this &&
           a->_registration == e.regA && b->_registration == e.regB;
}

void PhysicsModule::Deliver(Collider& self, Collider& other, const PendingEvent& e) {
    const auto& components = self.gameObject().components();
    // Components added by a callback get the next event, not this one.
    const std::size_t n = components.size();
    // Indexing survives a callback that grows the vector and moves its storage; the second bound
    // covers one that shrinks it.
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
    if (_world.HasUnplaced()) _world.PlaceDeferred();
    // Destroyed this frame: they leave the world now rather than at the end of the frame.
    ParkDestroyed();
    SyncMoved();
    // Cleared before callbacks run, so colliders they add stay listed for later queries to sync.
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
        // The first delivery may have destroyed or disabled either collider, so the pair is
        // checked again before the references are used.
        if (!StillPaired(e)) continue;
        Deliver(*e.b.Get(), *e.a.Get(), e);
    }
}

}  // namespace engine
