#pragma once
// Pick-up piles: a trigger volume next to an animated stack that, when a picker walks in, shrinks
// away and hands every object on the stack to that picker, which returns them to their pools.
// One picker at a time: others entering meanwhile are ignored until it leaves.
//
// What shrinks is the pile's picture (_shrinkTransform, else the stack's own object), never the
// object carrying the trigger volume: a shrinking volume would lose the picker standing in it and
// find it again when it snaps back, handing over every bill that landed meanwhile as if the picker
// had stepped off and on again. A stack on the zone's own object with no picture set hands over
// after the same wait without shrinking anything.
//
// PlayerTopCollector marks the player and names the points flying pickups aim at.

#include <vector>

#include "economy/object_stack.h"
#include "platform/core/game_object.h"
#include "platform/math/ease.h"
#include "platform/physics/collider.h"
#include "platform/reflect/editor_event.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/tween/tweens.h"

namespace game {

class PlayerTopCollector : public engine::Component {
public:
    engine::Ref<engine::Transform> _playerTop;
    engine::Ref<engine::Transform> _backpack;

    engine::Transform* PlayerTop() const { return _playerTop.Get(); }
    engine::Transform* Backpack() const { return _backpack.Get(); }

    static void Reflect(engine::Reflector<PlayerTopCollector>& r);
};

template <class TPooledObject>
class PooledObjectPicker : public engine::Component {
public:
    engine::Event<const std::vector<TPooledObject*>&> OnObjectsPicked;
    engine::EditorEvent<> ObjectsPickedEvent;

    virtual void Pickup(const std::vector<TPooledObject*>& objects) {
        OnObjectsPicked.Raise(objects);
        ObjectsPickedEvent.Invoke();
        PickupInstant(objects);
    }
    // Every object back to its pool, in list order.
    void PickupInstant(const std::vector<TPooledObject*>& objects) {
        for (TPooledObject* o : objects)
            if (engine::IsAlive(o)) o->ReturnToPool();
    }

    static void Reflect(engine::Reflector<PooledObjectPicker>& r) {
        r.Field("ObjectsPickedEvent", &PooledObjectPicker::ObjectsPickedEvent);
    }
};

template <class TPooledObject>
class PickupablePooledObjectStack : public engine::Component {
public:
    engine::Ref<AnimatedObjectStack<TPooledObject>> _stack;

    // How many objects lie on the stack now.
    int ObjectCount() const {
        const auto* s = _stack.Get();
        return s ? s->ObjectCount() : 0;
    }
    // The pile's picture, scaled away during a hand-over; a child of the zone, not the zone.
    engine::Ref<engine::Transform> _shrinkTransform;
    bool _autoPickOnStay = false;
    float _shrinkDuration = 0.5f;
    float _shrinkEaseOvershoot = 2.0f;
    bool _shrinkEaseUseCurve = false;
    engine::AnimationCurve _shrinkEaseCurve;
    engine::Ease _shrinkEase = engine::Ease::OutSine;

    void OnEnable() override {
        if (_autoPickOnStay)
            if (auto* s = _stack.Get())
                s->OnObjectReceiveComplete.Subscribe(this, &PickupablePooledObjectStack::HandleStackObjectReceiveComplete);
    }
    void OnDisable() override {
        if (_autoPickOnStay)
            if (auto* s = _stack.Get())
                s->OnObjectReceiveComplete.Unsubscribe(this, &PickupablePooledObjectStack::HandleStackObjectReceiveComplete);
    }

    void OnTriggerEnter(engine::Collider& other) override {
        if (_picker) return;
        _picker.Reset(other.gameObject().GetComponent<PooledObjectPicker<TPooledObject>>());
        if (_picker) GiveEveryObjectFromStack();
    }
    void OnTriggerExit(engine::Collider& other) override {
        if (_picker && other.gameObject().GetComponent<PooledObjectPicker<TPooledObject>>() == _picker.Get())
            _picker.Reset();
    }

    void HandleStackObjectReceiveComplete(TPooledObject*) {
        if (_picker) GiveEveryObjectFromStack();
    }

    // The pile shrinks away, then the picker recorded now gets everything on it (bottom first),
    // even if it has left meanwhile.
    virtual void GiveEveryObjectFromStack() {
        engine::Ref<PooledObjectPicker<TPooledObject>> picker = _picker;
        engine::Ref<PickupablePooledObjectStack> self(this);
        engine::Transform* picture = ShrinkTransform();
        engine::tween::TweenHandle shrink =
            picture ? engine::tween::DoScale(*picture, 0.0f, _shrinkDuration)
                    : engine::tween::DoFloat(*this, [] { return 0.0f; }, [](float) {}, 1.0f, _shrinkDuration);
        shrink.SetEase(_shrinkEase, _shrinkEaseOvershoot).OnComplete([self, picker] {
            PickupablePooledObjectStack* zone = self.Get();
            if (!zone) return;
            AnimatedObjectStack<TPooledObject>* stack = zone->_stack.Get();
            if (PooledObjectPicker<TPooledObject>* p = picker.Get(); p && stack) p->Pickup(stack->GetEveryObject());
            if (engine::Transform* t = zone->ShrinkTransform()) t->SetLocalScale(glm::vec3(1.0f));
        });
    }

    // What a hand-over scales: _shrinkTransform, else the stack's object unless that is this
    // zone's own; nullptr when there is neither.
    engine::Transform* ShrinkTransform() const {
        if (engine::Transform* t = _shrinkTransform.Get()) return t == &transform() ? nullptr : t;
        if (AnimatedObjectStack<TPooledObject>* s = _stack.Get(); s && &s->transform() != &transform()) return &s->transform();
        return nullptr;
    }

    PooledObjectPicker<TPooledObject>* Picker() const { return _picker.Get(); }

    static void Reflect(engine::Reflector<PickupablePooledObjectStack>& r) {
        r.Field("_stack", &PickupablePooledObjectStack::_stack);
        r.Field("_shrinkTransform", &PickupablePooledObjectStack::_shrinkTransform);
        r.Field("_autoPickOnStay", &PickupablePooledObjectStack::_autoPickOnStay);
        r.Field("_shrinkDuration", &PickupablePooledObjectStack::_shrinkDuration);
        r.Field("_shrinkEaseOvershoot", &PickupablePooledObjectStack::_shrinkEaseOvershoot);
        r.Field("_shrinkEaseUseCurve", &PickupablePooledObjectStack::_shrinkEaseUseCurve);
        r.Field("_shrinkEaseCurve", &PickupablePooledObjectStack::_shrinkEaseCurve);
        r.Field("_shrinkEase", &PickupablePooledObjectStack::_shrinkEase);
    }

private:
    engine::Ref<PooledObjectPicker<TPooledObject>> _picker;
};

}  // namespace game
