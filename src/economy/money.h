#pragma once
// Money: bills (pooled MoneyObjects with a value and a trail while flying) that production
// piles up on money stacks. The player's picker adds the sum of a picked pile to the money
// wallet; the stack's contents survive a restart through MoneyStackSaveHandler.

#include <string>
#include <vector>

#include "economy/animated_pooled_object.h"
#include "economy/object_stack.h"
#include "economy/pickup_stack.h"
#include "economy/resource.h"
#include "economy/resource_object.h"
#include "platform/math/ease.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/render/material.h"

namespace game {

class MoneyObject final : public TrailedAnimatedPooledObject<MoneyObject>, public IValueHolder<int> {
public:
    int _value = 0;

    int Value() const override { return _value; }
    void SetValue(int value) override { _value = value; }
    void SetPositionAndValue(const glm::vec3& position, int value) {
        transform().SetPosition(position);
        SetValue(value);
    }

    void Despawn() override;

    static void Reflect(engine::Reflector<MoneyObject>& r);
};

class MoneySource final : public ResourceSourceBase<MoneyObject> {
public:
    static void Reflect(engine::Reflector<MoneySource>& r);
};

class MoneySingleColumnStack final : public SingleColumnStack<MoneyObject> {
public:
    static void Reflect(engine::Reflector<MoneySingleColumnStack>& r);
};
class MoneyStack final : public MultiColumnStack<MoneyObject> {
public:
    static void Reflect(engine::Reflector<MoneyStack>& r);
};
class ShiftedMoneyStack final : public ShiftedMultiColumnObjectStack<MoneyObject> {
public:
    static void Reflect(engine::Reflector<ShiftedMoneyStack>& r);
};
class RandomizedMoneyStack final : public RandomizedObjectStack<MoneyObject> {
public:
    static void Reflect(engine::Reflector<RandomizedMoneyStack>& r);
};
class MoneyObjectStackInitializer final : public PooledObjectStackInitializer<MoneyObject> {
public:
    static void Reflect(engine::Reflector<MoneyObjectStackInitializer>& r);
};

class CollectableMoneyStack final : public PickupablePooledObjectStack<MoneyObject> {
public:
    static void Reflect(engine::Reflector<CollectableMoneyStack>& r);
};

class MoneyObjectPicker : public PooledObjectPicker<MoneyObject> {
public:
    Resource* _moneyResource = nullptr;
    std::string _moneyPickupPlayableId;

    // The sum of the bills into the money wallet, one cash effect with "+sum", then the bills go
    // back to their pool. An empty list does nothing at all.
    void Pickup(const std::vector<MoneyObject*>& objects) override;

    static void Reflect(engine::Reflector<MoneyObjectPicker>& r);
};

// Saves the values of the bills on the stack of its object (bottom first) and rebuilds the
// stack from them before its first frame.
class MoneyStackSaveHandler : public engine::Component {
public:
    // A saved pile of more bills than this loads as this many, with all of its money.
    static constexpr std::size_t kMaxSavedBills = 1000;

    std::string _saveKey;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Save();
    void Load();

    static void Reflect(engine::Reflector<MoneyStackSaveHandler>& r);

private:
    engine::Ref<ObjectStackBase<MoneyObject>> _moneyStack;
    bool _subscribed = false;
    std::vector<int> _savedValues;  // the record as last stored
};

// The glimmer that sweeps over every bill sharing the material.
class MoneyStackGimmerAnimator : public engine::Component {
public:
    engine::Material* _material = nullptr;
    float _duration = 1.0f;
    float _interval = 5.0f;
    engine::Ease _ease = engine::Ease::Linear;

    void Start() override;

    static void Reflect(engine::Reflector<MoneyStackGimmerAnimator>& r);

private:
    int _gimmerPropertyId = engine::Material::PropertyToID("_Glimmer_Position");
    engine::tween::SequenceHandle _sequence;
};

}  // namespace game
