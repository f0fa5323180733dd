#include "economy/register_types.h"

#include <string>

#include "economy/animated_pooled_object.h"
#include "economy/money.h"
#include "economy/multi_resource_collector.h"
#include "economy/object_stack.h"
#include "economy/pickup_stack.h"
#include "economy/price.h"
#include "economy/resource.h"
#include "economy/resource_icon.h"
#include "economy/resource_object.h"
#include "economy/resource_system.h"
#include "economy/valued_collector.h"
#include "foundation/object_pools.h"
#include "platform/reflect/reflector.h"

namespace game {

namespace {

// The generic bases of one piece family, by their generic names ("ResourceObject<WoodObject>"),
// then the concrete object and source classes.
template <class Object, class Source>
void RegisterPieceFamily(engine::TypeRegistry& registry, const std::string& object, const std::string& source) {
    const std::string of = "<" + object + ">";
    registry.Component<PooledObject<Object>>("PooledObject" + of);
    registry.Component<AnimatedPooledObject<Object>>("AnimatedPooledObject" + of);
    registry.Component<ResourceObject<Object>>("ResourceObject" + of);
    registry.Component<Object>(object);
    registry.Interface<IObjectSource<Object>>("IObjectSource" + of);
    registry.Interface<IValuedObjectSource<Object>>("IValuedObjectSource" + of);
    registry.Interface<IObjectReceiver<Object>>("IObjectReceiver" + of);
    registry.Interface<IDelayedObjectReceiver<Object>>("IDelayedObjectReceiver" + of);
    registry.Component<ResourceSourceBase<Object>>("ResourceSourceBase" + of);
    registry.Component<Source>(source);
    registry.Component<AnimatedPooledObjectAbsorber<Object>>("AnimatedPooledObjectAbsorber" + of);
    registry.Component<ValuedPooledObjectCollector<Object>>("ValuedPooledObjectCollector" + of);
}

void RegisterMoney(engine::TypeRegistry& registry) {
    const std::string of = "<MoneyObject>";
    registry.Component<PooledObject<MoneyObject>>("PooledObject" + of);
    registry.Component<AnimatedPooledObject<MoneyObject>>("AnimatedPooledObject" + of);
    registry.Component<TrailedAnimatedPooledObject<MoneyObject>>("TrailedAnimatedPooledObject" + of);
    registry.Component<MoneyObject>("MoneyObject");
    registry.Interface<IObjectSource<MoneyObject>>("IObjectSource" + of);
    registry.Interface<IValuedObjectSource<MoneyObject>>("IValuedObjectSource" + of);
    registry.Interface<IObjectReceiver<MoneyObject>>("IObjectReceiver" + of);
    registry.Interface<IDelayedObjectReceiver<MoneyObject>>("IDelayedObjectReceiver" + of);
    registry.Component<ResourceSourceBase<MoneyObject>>("ResourceSourceBase" + of);
    registry.Component<MoneySource>("MoneySource");
    registry.Component<AnimatedPooledObjectAbsorber<MoneyObject>>("AnimatedPooledObjectAbsorber" + of);
    registry.Component<ValuedPooledObjectCollector<MoneyObject>>("ValuedPooledObjectCollector" + of);

    registry.Component<ObjectStackBase<MoneyObject>>("ObjectStackBase" + of);
    registry.Component<AnimatedObjectStack<MoneyObject>>("AnimatedObjectStack" + of);
    registry.Component<SingleColumnStack<MoneyObject>>("SingleColumnStack" + of);
    registry.Component<MultiColumnStack<MoneyObject>>("MultiColumnStack" + of);
    registry.Component<ShiftedSingleColumnStack<MoneyObject>>("ShiftedSingleColumnStack" + of);
    registry.Component<ShiftedMultiColumnObjectStack<MoneyObject>>("ShiftedMultiColumnObjectStack" + of);
    registry.Component<RandomizedObjectStack<MoneyObject>>("RandomizedObjectStack" + of);
    registry.Component<PooledObjectStackInitializer<MoneyObject>>("PooledObjectStackInitializer" + of);
    registry.Component<MoneySingleColumnStack>("MoneySingleColumnStack");
    registry.Component<MoneyStack>("MoneyStack");
    registry.Component<ShiftedMoneyStack>("ShiftedMoneyStack");
    registry.Component<RandomizedMoneyStack>("RandomizedMoneyStack");
    registry.Component<MoneyObjectStackInitializer>("MoneyObjectStackInitializer");

    registry.Component<PooledObjectPicker<MoneyObject>>("PooledObjectPicker" + of);
    registry.Component<MoneyObjectPicker>("MoneyObjectPicker");
    registry.Component<PickupablePooledObjectStack<MoneyObject>>("PickupablePooledObjectStack" + of);
    registry.Component<CollectableMoneyStack>("CollectableMoneyStack");
    registry.Component<MoneyStackSaveHandler>("MoneyStackSaveHandler");
    registry.Component<MoneyStackGimmerAnimator>("MoneyStackGimmerAnimator");
}

}  // namespace

void RegisterEconomyTypes(engine::TypeRegistry& registry) {
    registry.Asset<Resource>("Resource");
    registry.Asset<ResourceSystem>("ResourceSystem");
    registry.Record<Price>("Price");

    registry.Enum<TravelType>("TravelType", {{"Jump", TravelType::Jump}, {"Move", TravelType::Move},
                                              {"Spawn", TravelType::Spawn}});
    registry.Record<ObjectTravelAnimationSettings>("ObjectTravelAnimationSettings");
    registry.Record<JumpAnimationSettings>("JumpAnimationSettings");
    registry.Record<Vector3Bool>("RandomizedObjectStack.Vector3Bool");
    registry.Record<RandomVectorOptions>("RandomizedObjectStack.RandomVectorOptions");
    registry.Interface<IAnimatedObject>("IAnimatedObject");
    registry.Interface<IObjectStackShiftSource>("IObjectStackShiftSource");
    registry.Interface<IValueCollector>("IValueCollector");
    registry.Interface<IValueHolder<int>>("IValueHolder<int>");

    RegisterPieceFamily<WoodObject, WoodSource>(registry, "WoodObject", "WoodSource");
    RegisterPieceFamily<GoldObject, IronSource>(registry, "GoldObject", "IronSource");
    RegisterPieceFamily<DiamondObject, OilSource>(registry, "DiamondObject", "OilSource");
    RegisterPieceFamily<EmeraldObject, CrystalSource>(registry, "EmeraldObject", "CrystalSource");
    RegisterPieceFamily<CoinObject, CoinSource>(registry, "CoinObject", "CoinSource");
    RegisterMoney(registry);
    // The six global pools, now that their piece classes exist.
    RegisterObjectPoolTypes(registry);

    registry.Component<ResourceHoverer>("ResourceHoverer");
    registry.Component<ResourceCollector>("ResourceCollector");
    registry.Component<PlayerTopCollector>("PlayerTopCollector");
    registry.Component<ResourceCollectorUI>("ResourceCollectorUI");
    registry.Component<ResourceIcon>("ResourceIcon");
    registry.Component<ResourceCollectorSaveHandler>("ResourceCollectorSaveHandler");

    RegisterMultiResourceCollectorTypes(registry);
}

}  // namespace game
