#pragma once
// Stacks of pooled objects, kept as children of the stack's transform and laid out in a fixed
// pattern: one column, or a grid filled layer by layer. Objects arrive one at a time with a
// travel animation to the slot the layout gives the next object, and leave from the top, by
// index, or all at once. Variants bend the layout each frame by a sway amount or jitter it with
// seeded random offsets.
//
// The stack lists an object from the moment it receives it, so the next slot, the count and a
// save include objects still flying in. The objects belong to their pools; whoever takes them
// from the stack returns them. The list holds checked handles: an object destroyed while stacked
// (its scene went away) reads null and is skipped.

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "economy/object_flow.h"
#include "foundation/effect_player.h"
#include "foundation/global_object_pool.h"
#include "foundation/shared_animation_asset.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/services/clock.h"
#include "platform/services/random.h"

namespace game {

template <class TObject>
class ObjectStackBase : public engine::Component, public IObjectSource<TObject>, public IObjectReceiver<TObject> {
public:
    using ObjectList = std::vector<engine::Ref<TObject>>;

    // Raised by GetEveryObject with the list it returns.
    engine::Event<const std::vector<TObject*>&> OnGiveObjects;

    // Every object, bottom first, and the stack emptied; OnGiveObjects is raised with the list
    // (also when it is empty). OnGiveObject is not raised per object.
    virtual std::vector<TObject*> GetEveryObject() {
        std::vector<TObject*> given;
        given.reserve(_objectList.size());
        for (const engine::Ref<TObject>& o : _objectList)
            if (TObject* p = o.Get()) given.push_back(p);
        _objectList.clear();
        RaiseGiveObjectsEvent(given);
        return given;
    }
    TObject* GetObject() override = 0;
    bool HasObject() override { return !_objectList.empty(); }

    // Places the objects instantly from slot 0 and appends them; no events, no animation. Meant
    // for an empty stack (restoring and pre-filling).
    virtual void InitializeWithObjects(const std::vector<TObject*>& startingObjects) {
        int index = 0;
        for (TObject* o : startingObjects) {
            if (!o) continue;
            InitializeObjectPositionAndRotation(*o, index++);
            _objectList.emplace_back(o);
        }
    }
    virtual void RaiseGiveObjectsEvent(const std::vector<TObject*>& givenObjects) { OnGiveObjects.Raise(givenObjects); }
    virtual void RaiseGiveObjectEvent(TObject* givenObject) { this->OnGiveObject.Raise(givenObject); }

    void ReceiveObject(TObject* newObject) override {
        if (newObject) _objectList.emplace_back(newObject);
    }

    virtual glm::vec3 GetNextObjectPosition() { return GetObjectPosition(ObjectCount()); }
    virtual glm::vec3 GetNextObjectRotation() { return GetObjectRotation(ObjectCount()); }
    virtual glm::vec3 GetObjectPosition(int index) = 0;
    virtual glm::vec3 GetObjectRotation(int index) = 0;

    virtual void InitializeObjectPositionAndRotation(TObject& pooledObject, int index) {
        engine::Transform& t = pooledObject.Transform();
        t.SetParent(&transform(), true);
        t.SetLocalPosition(GetObjectPosition(index));
        t.SetLocalEulerAngles(GetObjectRotation(index));
    }

    const ObjectList& GetObjectList() const { return _objectList; }
    int ObjectCount() const { return static_cast<int>(_objectList.size()); }

protected:
    ObjectList _objectList;
};

namespace ObjectStackExtensions {
// Index of the first object from the bottom for which the predicate holds, else -1.
template <class TObject, class Pred>
int FindFirstIndex(const ObjectStackBase<TObject>& stack, Pred&& checkMethod) {
    const auto& list = stack.GetObjectList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (TObject* o = list[i].Get(); o && checkMethod(*o)) return static_cast<int>(i);
    return -1;
}
// Index of the first object from the top for which the predicate holds, else -1.
template <class TObject, class Pred>
int FindLastIndex(const ObjectStackBase<TObject>& stack, Pred&& checkMethod) {
    const auto& list = stack.GetObjectList();
    for (std::size_t i = list.size(); i-- > 0;)
        if (TObject* o = list[i].Get(); o && checkMethod(*o)) return static_cast<int>(i);
    return -1;
}
}  // namespace ObjectStackExtensions

template <class TObject>
class AnimatedObjectStack : public ObjectStackBase<TObject>,
                            public ITransformHolder,
                            public IDelayedObjectReceiver<TObject> {
    using Base = ObjectStackBase<TObject>;

public:
    ObjectTravelAnimationSettings _receiveAnimationSettings;
    SharedAnimationAsset* _receivePulseAnimation = nullptr;
    SharedAnimationAsset* _givePulseAnimation = nullptr;
    std::string _receiveEffectPlayableId;
    std::string _giveEffectPlayableId;

    engine::Transform& Transform() override { return this->transform(); }

    // The pulses play on the stack itself: after each arrival, and for each object given.
    void OnEnable() override {
        if (_givePulseAnimation) {
            _givePulseAnimation->RegisterAnimatedObject(*this);
            this->OnGiveObject.Subscribe(this, &AnimatedObjectStack::PlayGivePulseAnimation);
        }
        if (_receivePulseAnimation) {
            _receivePulseAnimation->RegisterAnimatedObject(*this);
            this->OnObjectReceiveComplete.Subscribe(this, &AnimatedObjectStack::PlayReceivePulseAnimation);
        }
    }
    void OnDisable() override {
        if (_givePulseAnimation) {
            _givePulseAnimation->UnregisterAnimatedObject(*this);
            this->OnGiveObject.Unsubscribe(this, &AnimatedObjectStack::PlayGivePulseAnimation);
        }
        if (_receivePulseAnimation) {
            _receivePulseAnimation->UnregisterAnimatedObject(*this);
            this->OnObjectReceiveComplete.Unsubscribe(this, &AnimatedObjectStack::PlayReceivePulseAnimation);
        }
    }
    virtual void PlayReceivePulseAnimation(TObject*) {
        if (_receivePulseAnimation) _receivePulseAnimation->Animate(*this);
    }
    virtual void PlayGivePulseAnimation(TObject*) {
        if (_givePulseAnimation) _givePulseAnimation->Animate(*this);
    }

    void Awake() override {
        _hasReceiveEffect = !_receiveEffectPlayableId.empty() && Effects::Has(_receiveEffectPlayableId);
        _hasGiveEffect = !_giveEffectPlayableId.empty() && Effects::Has(_giveEffectPlayableId);
        if (_hasReceiveEffect) this->OnObjectReceiveComplete.Subscribe(this, &AnimatedObjectStack::PlayReceiveEffectPlayable);
        if (_hasGiveEffect) this->OnGiveObject.Subscribe(this, &AnimatedObjectStack::PlayGiveEffectPlayable);
    }

    // Sends the object to the next slot: the slot is taken before the object is listed, so three
    // objects received in one frame go to three slots although none has landed.
    void ReceiveObject(TObject* newObject) override {
        if (!newObject) return;
        RaiseObjectReceiveBeginEvent(newObject);
        newObject->Reparent(&this->transform());
        engine::tween::SequenceHandle tween = _receiveAnimationSettings.CreateLocalMoveSequence(
            newObject->Transform(), this->GetNextObjectPosition(), this->GetNextObjectRotation());
        // The flight belongs to the object; a stack gone meanwhile only misses the arrival.
        engine::Ref<AnimatedObjectStack> self(this);
        engine::Ref<TObject> object(newObject);
        newObject->BeginAnimation(tween, [self, object] {
            AnimatedObjectStack* stack = self.Get();
            if (TObject* o = object.Get(); o && stack) stack->RaiseObjectReceiveCompleteEvent(o);
        });
        this->_objectList.emplace_back(newObject);
    }

    virtual void PlayReceiveEffectPlayable(TObject* newObject) {
        if (newObject) Effects::PlayAt(_receiveEffectPlayableId, newObject->Transform().position());
    }
    virtual void PlayGiveEffectPlayable(TObject* newObject) {
        if (newObject) Effects::PlayAt(_giveEffectPlayableId, newObject->Transform().position());
    }
    virtual void RaiseObjectReceiveBeginEvent(TObject* newObject) { this->OnObjectReceiveBegin.Raise(newObject); }
    virtual void RaiseObjectReceiveCompleteEvent(TObject* newObject) { this->OnObjectReceiveComplete.Raise(newObject); }

    static void Reflect(engine::Reflector<AnimatedObjectStack>& r) {
        r.Field("_receiveAnimationSettings", &AnimatedObjectStack::_receiveAnimationSettings);
        r.Field("_receivePulseAnimation", &AnimatedObjectStack::_receivePulseAnimation);
        r.Field("_givePulseAnimation", &AnimatedObjectStack::_givePulseAnimation);
        r.Field("_receiveEffectPlayableId", &AnimatedObjectStack::_receiveEffectPlayableId);
        r.Field("_giveEffectPlayableId", &AnimatedObjectStack::_giveEffectPlayableId);
    }

protected:
    bool _hasReceiveEffect = false;
    bool _hasGiveEffect = false;
};

template <class TObject>
class SingleColumnStack : public AnimatedObjectStack<TObject> {
    using Base = AnimatedObjectStack<TObject>;

public:
    glm::vec3 _startingObjectOffset{0.0f};
    glm::vec3 _objectOffset{0.0f, 0.25f, 0.0f};
    bool _animateAdjustment = false;
    ObjectTravelAnimationSettings _adjustAnimationSettings;

    void Awake() override {
        Base::Awake();
        this->OnObjectReceiveBegin.Subscribe(this, &SingleColumnStack::AddObjectToReceiveWaitlist);
        this->OnObjectReceiveComplete.Subscribe(this, &SingleColumnStack::RemoveObjectFromReceiveWaitlist);
    }

    glm::vec3 GetObjectPosition(int index) override {
        return _startingObjectOffset + _objectOffset * static_cast<float>(index);
    }
    glm::vec3 GetObjectRotation(int) override { return glm::vec3(0.0f); }

    TObject* GetObject() override {
        if (this->_objectList.empty()) return nullptr;
        return GetObject(this->ObjectCount() - 1);
    }

    // Takes the object at `index`; the objects above it move down one slot.
    virtual TObject* GetObject(int index) {
        if (index < 0 || index >= this->ObjectCount()) return nullptr;
        TObject* object = this->_objectList[static_cast<std::size_t>(index)].Get();
        RemoveObjectFromReceiveWaitlist(object);
        this->_objectList.erase(this->_objectList.begin() + index);
        this->RaiseGiveObjectEvent(object);
        AdjustObjectPositions(index);
        return object;
    }

    // An object whose arrival the re-layout interrupts still reports its arrival, once.
    virtual void AdjustObjectPositions(int startIndex) {
        for (int i = startIndex; i < this->ObjectCount(); ++i) {
            TObject* o = this->_objectList[static_cast<std::size_t>(i)].Get();
            if (!o) continue;
            o->CancelAnimation(false);
            const bool waiting = IsOnWaitlist(o);
            if (_animateAdjustment) {
                engine::tween::SequenceHandle tween = _adjustAnimationSettings.CreateLocalMoveSequence(
                    o->Transform(), GetObjectPosition(i), GetObjectRotation(i));
                engine::Ref<SingleColumnStack> self(this);
                engine::Ref<TObject> object(o);
                if (waiting)
                    o->BeginAnimation(tween, [self, object] {
                        SingleColumnStack* stack = self.Get();
                        if (TObject* p = object.Get(); p && stack) stack->RaiseObjectReceiveCompleteEvent(p);
                    });
                else
                    o->BeginAnimation(tween, nullptr);
            } else {
                o->Transform().SetLocalPosition(GetObjectPosition(i));
                o->Transform().SetLocalEulerAngles(GetObjectRotation(i));
                if (waiting) this->RaiseObjectReceiveCompleteEvent(o);
            }
        }
    }

    virtual void RemoveObjectFromReceiveWaitlist(TObject* newObject) {
        for (std::size_t i = 0; i < _objectReceiveWaitlist.size(); ++i)
            if (_objectReceiveWaitlist[i].RawUnchecked() == newObject) {
                _objectReceiveWaitlist.erase(_objectReceiveWaitlist.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
    virtual void AddObjectToReceiveWaitlist(TObject* newObject) {
        if (newObject) _objectReceiveWaitlist.emplace_back(newObject);
    }
    bool IsOnWaitlist(const TObject* o) const {
        for (const engine::Ref<TObject>& w : _objectReceiveWaitlist)
            if (w.Get() == o) return true;
        return false;
    }

    static void Reflect(engine::Reflector<SingleColumnStack>& r) {
        r.template Base<AnimatedObjectStack<TObject>>();
        r.Field("_startingObjectOffset", &SingleColumnStack::_startingObjectOffset);
        r.Field("_objectOffset", &SingleColumnStack::_objectOffset);
        r.Field("_animateAdjustment", &SingleColumnStack::_animateAdjustment);
        r.Field("_adjustAnimationSettings", &SingleColumnStack::_adjustAnimationSettings);
    }

protected:
    std::vector<engine::Ref<TObject>> _objectReceiveWaitlist;
};

// Grid coordinates of a slot.
struct ObjectPoint {
    int X = 0, Y = 0, Z = 0;
};

template <class TObject>
class MultiColumnStack : public AnimatedObjectStack<TObject> {
    using Base = AnimatedObjectStack<TObject>;

public:
    int _xRows = 3;
    int _zRows = 3;
    glm::vec3 _objectSize{0.2f};
    glm::vec3 _objectMargin{0.1f};

    void Awake() override {
        // The layout is cached before anything can ask for a slot.
        _objectAreaCached = CalculateObjectArea();
        _halfObjectAreaCached = CalculateHalfObjectArea();
        _objectPositionOffsetCached = CalculateObjectPositionOffset();
        Base::Awake();
    }

    virtual glm::vec3 CalculateObjectArea() const { return _objectSize + _objectMargin; }
    virtual glm::vec3 CalculateHalfObjectArea() const { return _objectAreaCached * 0.5f; }
    virtual glm::vec3 CalculateObjectPositionOffset() const {
        glm::vec3 h = _halfObjectAreaCached;
        h.y = 0.0f;
        return h - GetHalfStackArea(0);
    }
    virtual glm::vec3 GetObjectAreaConst() const { return _objectAreaCached; }
    virtual glm::vec3 GetHalfObjectAreaConst() const { return _halfObjectAreaCached; }
    virtual glm::vec3 GetObjectPositionOffsetConst() const { return _objectPositionOffsetCached; }
    virtual glm::vec3 GetStackArea(int yRows) const {
        const glm::vec3 a = _objectAreaCached;
        return {a.x * static_cast<float>(_xRows), a.y * static_cast<float>(yRows), a.z * static_cast<float>(_zRows)};
    }
    virtual glm::vec3 GetHalfStackArea(int yRows) const { return GetStackArea(yRows) * 0.5f; }

    // Row counts below 1 are not a supported layout; they are read as 1 rather than dividing by 0.
    int XRows() const { return _xRows < 1 ? 1 : _xRows; }
    int ZRows() const { return _zRows < 1 ? 1 : _zRows; }
    virtual int GetObjectX(int index) const { return index % XRows(); }
    virtual int GetObjectY(int index) const { return index / (XRows() * ZRows()); }
    virtual int GetObjectZ(int index) const { return (index / XRows()) % ZRows(); }
    virtual ObjectPoint GetObjectPoint(int index) const { return {GetObjectX(index), GetObjectY(index), GetObjectZ(index)}; }

    glm::vec3 GetObjectPosition(int index) override { return GridPosition(index); }
    glm::vec3 GetObjectRotation(int) override { return glm::vec3(0.0f); }

    TObject* GetObject() override {
        if (this->_objectList.empty()) return nullptr;
        TObject* object = this->_objectList.back().Get();
        this->_objectList.pop_back();
        this->RaiseGiveObjectEvent(object);
        return object;
    }

    static void Reflect(engine::Reflector<MultiColumnStack>& r) {
        r.template Base<AnimatedObjectStack<TObject>>();
        r.Field("_xRows", &MultiColumnStack::_xRows);
        r.Field("_zRows", &MultiColumnStack::_zRows);
        r.Field("_objectSize", &MultiColumnStack::_objectSize);
        r.Field("_objectMargin", &MultiColumnStack::_objectMargin);
    }

protected:
    glm::vec3 GridPosition(int index) const {
        const ObjectPoint p = GetObjectPoint(index);
        const glm::vec3 a = _objectAreaCached, o = _objectPositionOffsetCached;
        return {a.x * static_cast<float>(p.X) + o.x, a.y * static_cast<float>(p.Y) + o.y,
                a.z * static_cast<float>(p.Z) + o.z};
    }

    glm::vec3 _objectPositionOffsetCached{0.0f};
    glm::vec3 _objectAreaCached{0.0f};
    glm::vec3 _halfObjectAreaCached{0.0f};
};

// The sway: stacked objects that are not flying follow the layout bent along local -z by the
// shift source on the same object (none: no sway).
template <class TStack, class TObject>
class ShiftedStack : public TStack {
public:
    void Awake() override {
        _shifter.Reset(this->template GetComponent<IObjectStackShiftSource>());
        TStack::Awake();
    }
    glm::vec3 GetObjectPosition(int index) override { return TStack::GetObjectPosition(index) + GetShiftDelta(index); }

    virtual glm::vec3 GetShiftDelta(int index) {
        IObjectStackShiftSource* shifter = _shifter.Get();
        if (!shifter) return glm::vec3(0.0f);
        return glm::vec3(0.0f, 0.0f, -1.0f) * shifter->GetShiftAmount(ShiftHeight(index));
    }
    virtual void ShiftObjects() {
        for (int i = 0; i < this->ObjectCount(); ++i) {
            TObject* o = this->_objectList[static_cast<std::size_t>(i)].Get();
            if (o && !o->IsAnimating()) o->Transform().SetLocalPosition(GetObjectPosition(i));
        }
    }
    void Update() override { ShiftObjects(); }

    static void Reflect(engine::Reflector<ShiftedStack>& r) { r.template Base<TStack>(); }

protected:
    virtual float ShiftHeight(int index) const = 0;
    engine::Ref<IObjectStackShiftSource> _shifter;
};

template <class TObject>
class ShiftedSingleColumnStack : public ShiftedStack<SingleColumnStack<TObject>, TObject> {
public:
    static void Reflect(engine::Reflector<ShiftedSingleColumnStack>& r) { r.template Base<SingleColumnStack<TObject>>(); }

protected:
    float ShiftHeight(int index) const override { return static_cast<float>(index); }
};

template <class TObject>
class ShiftedMultiColumnObjectStack : public ShiftedStack<MultiColumnStack<TObject>, TObject> {
public:
    static void Reflect(engine::Reflector<ShiftedMultiColumnObjectStack>& r) {
        r.template Base<MultiColumnStack<TObject>>();
    }

protected:
    float ShiftHeight(int index) const override { return static_cast<float>(this->GetObjectY(index)); }
};

struct Vector3Bool {
    bool x = false, y = false, z = false;
    bool Any() const { return x || y || z; }
    static void Reflect(engine::Reflector<Vector3Bool>& r);
};

struct RandomVectorOptions {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    Vector3Bool randomize;
    Vector3Bool repeat;
    int seedOffset = 0;
    static void Reflect(engine::Reflector<RandomVectorOptions>& r);
};

// A grid whose slots are jittered by offsets drawn from the shared generator, re-seeded per slot
// from the flagged grid coordinates, so a layout with repeat flags is the same every time it is
// computed. Re-seeding touches the one shared generator: draws elsewhere after a layout continue
// from the stack's seed.
template <class TObject>
class RandomizedObjectStack : public MultiColumnStack<TObject> {
public:
    using RandomVectorOptions = game::RandomVectorOptions;
    using Vector3Bool = game::Vector3Bool;

    RandomVectorOptions _positionOptions;
    RandomVectorOptions _rotationOptions;

    glm::vec3 GetObjectPosition(int index) override {
        return RandomVector(_positionOptions, index, MultiColumnStack<TObject>::GetObjectPosition(index));
    }
    glm::vec3 GetObjectRotation(int index) override { return RandomVector(_rotationOptions, index, glm::vec3(0.0f)); }

    int GetSeed(int index, const Vector3Bool& repeat, int offset) const {
        const ObjectPoint p = this->GetObjectPoint(index);
        const int x = this->XRows(), z = this->ZRows();
        return offset + (repeat.x ? x * (p.X + 1) : 0) + (repeat.y ? x * (p.Y + 1) * z : 0) + (repeat.z ? p.Z + 1 : 0);
    }

    static void Reflect(engine::Reflector<RandomizedObjectStack>& r) {
        r.template Base<MultiColumnStack<TObject>>();
        r.Field("_positionOptions", &RandomizedObjectStack::_positionOptions);
        r.Field("_rotationOptions", &RandomizedObjectStack::_rotationOptions);
    }

private:
    glm::vec3 RandomVector(const RandomVectorOptions& o, int index, const glm::vec3& base) const {
        if (!o.randomize.Any()) return base;
        const int seed = o.repeat.Any() ? GetSeed(index, o.repeat, o.seedOffset)
                                        : static_cast<int>(engine::Clock::TickCount());
        engine::Random::InitState(seed);
        glm::vec3 v(0.0f);
        if (o.randomize.x) v.x = engine::Random::Range(o.min.x, o.max.x);
        if (o.randomize.y) v.y = engine::Random::Range(o.min.y, o.max.y);
        if (o.randomize.z) v.z = engine::Random::Range(o.min.z, o.max.z);
        return v + base;
    }
};

// Pre-fills the stack of the same object before its first frame with objects from the pool.
template <class TObject>
class PooledObjectStackInitializer : public engine::Component {
public:
    int _startingAmount = 10;

    void Start() override { InitializeStack(); }

    void InitializeStack() {
        auto* stack = GetComponent<ObjectStackBase<TObject>>();
        GlobalObjectPool<TObject>* pool = GlobalObjectPool<TObject>::GetPool();
        if (!stack || !pool) return;
        std::vector<TObject*> objects;
        objects.reserve(static_cast<std::size_t>(_startingAmount > 0 ? _startingAmount : 0));
        for (int i = 0; i < _startingAmount; ++i)
            if (TObject* o = pool->GetObject()) objects.push_back(o);
        stack->InitializeWithObjects(objects);
    }

    static void Reflect(engine::Reflector<PooledObjectStackInitializer>& r) {
        r.Field("_startingAmount", &PooledObjectStackInitializer::_startingAmount);
    }
};

}  // namespace game
