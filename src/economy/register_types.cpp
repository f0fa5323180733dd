/*
 * Enters the economy's assets, records, enum, interfaces and components in a type registry under
 * string names. RegisterEconomyTypes is the entry point: it registers the shared types first, then
 * the piece families and the money classes, then the pools and the collectors outside any family.
 * The helpers in the unnamed namespace keep no state of their own; they write to the registry they
 * are given. Names are spelled by hand or built from strings, so renaming a class in C++ does not
 * by itself change the name it is registered under.
 */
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
#include "foundation/resource_kinds.h"
#include "platform/reflect/reflector.h"

namespace game {

namespace {

// The generic bases of one family of valued pieces by their generic names
// ("AnimatedPooledObject<WoodObject>"), with its concrete piece and source classes. PieceBase is
// what the piece class derives from: ResourceObject for the resource kinds, the trailed piece for
// money.
template <class Object, template <class> class PieceBase, class Source>
void RegisterPieceFamily(engine::TypeRegistry& registry, const std::string& object, const std::string& pieceBase,
                         const std::string& source) {
    // The suffix shared by the family's template instances: an object name of "MoneyObject" gives
    // "<MoneyObject>", so the first entry becomes "PooledObject<MoneyObject>". Nothing ties the
    // string to the Object type at compile time; the caller must pass a pair that matches.
    const std::string of = "<" + object + ">";
    registry.Component<PooledObject<Object>>("PooledObject" + of);
    registry.Component<AnimatedPooledObject<Object>>("AnimatedPooledObject" + of);
    // The template and its name arrive as separate arguments and must agree, as with the object
    // and source names.
    registry.Component<PieceBase<Object>>(pieceBase + of);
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

// Every resource kind's family (foundation/resource_kinds.h); their droppers register with the
// choppables (harvesting).
void RegisterResourceKinds(engine::TypeRegistry& registry) {
// Expanded once for each pair in the kinds list. The # operator turns a name into a string and ##
// pastes two names together, so a pair (Wood, WoodObject) registers WoodSource as "WoodSource",
// the literals "Wood" and "Source" being joined. A kind whose source class is not called Kind
// followed by Source does not compile here.
#define GAME_REGISTER_KIND(Kind, Piece) \
    RegisterPieceFamily<Piece, ResourceObject, Kind##Source>(registry, #Piece, "ResourceObject", #Kind "Source");
    // A kind added to the list is registered here with no further edit.
    GAME_RESOURCE_KINDS(GAME_REGISTER_KIND)
#undef GAME_REGISTER_KIND
}

void RegisterMoney(engine::TypeRegistry& registry) {
    // Money goes through the same helper as the resource kinds, with its own piece base, so a
    // change to the helper reaches both.
    RegisterPieceFamily<MoneyObject, TrailedAnimatedPooledObject, MoneySource>(registry, "MoneyObject",
                                                                               "TrailedAnimatedPooledObject", "MoneySource");

    const std::string of = "<MoneyObject>";
    // The family helper leaves out the stack, initializer and picker templates, so they are
    // entered here for MoneyObject alone. Another piece type that is to be stacked needs the same
    // entries under its own suffix.
    registry.Component<ObjectStackBase<MoneyObject>>("ObjectStackBase" + of);
    registry.Component<AnimatedObjectStack<MoneyObject>>("AnimatedObjectStack" + of);
    registry.Component<SingleColumnStack<MoneyObject>>("SingleColumnStack" + of);
    registry.Component<MultiColumnStack<MoneyObject>>("MultiColumnStack" + of);
    registry.Component<ShiftedSingleColumnStack<MoneyObject>>("ShiftedSingleColumnStack" + of);
    registry.Component<ShiftedMultiColumnObjectStack<MoneyObject>>("ShiftedMultiColumnObjectStack" + of);
    registry.Component<RandomizedObjectStack<MoneyObject>>("RandomizedObjectStack" + of);
    registry.Component<PooledObjectStackInitializer<MoneyObject>>("PooledObjectStackInitializer" + of);
    // Classes that are not templates take their plain names, without the suffix.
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

    // Pairs each name with its value by hand; a new TravelType value has no name here until a pair
    // is added.
    registry.Enum<TravelType>("TravelType", {{"Jump", TravelType::Jump}, {"Move", TravelType::Move},
                                              {"Spawn", TravelType::Spawn}});
    registry.Record<ObjectTravelAnimationSettings>("ObjectTravelAnimationSettings");
    registry.Record<JumpAnimationSettings>("JumpAnimationSettings");
    // The dotted prefix belongs to the registered name only; the C++ types are named without it.
    registry.Record<Vector3Bool>("RandomizedObjectStack.Vector3Bool");
    registry.Record<RandomVectorOptions>("RandomizedObjectStack.RandomVectorOptions");
    registry.Interface<IAnimatedObject>("IAnimatedObject");
    registry.Interface<IObjectStackShiftSource>("IObjectStackShiftSource");
    registry.Interface<IValueCollector>("IValueCollector");
    registry.Interface<IValueHolder<int>>("IValueHolder<int>");

    // Both family calls have to stay ahead of RegisterObjectPoolTypes, which relies on the piece
    // classes being registered.
    RegisterResourceKinds(registry);
    RegisterMoney(registry);
    // The six global pools, now that their piece classes exist.
    RegisterObjectPoolTypes(registry);

    registry.Component<ResourceHoverer>("ResourceHoverer");
    registry.Component<ResourceCollector>("ResourceCollector");
    registry.Component<PlayerTopCollector>("PlayerTopCollector");
    registry.Component<ResourceCollectorUI>("ResourceCollectorUI");
    registry.Component<ResourceIcon>("ResourceIcon");
    registry.Component<ResourceCollectorSaveHandler>("ResourceCollectorSaveHandler");

    // The multi-resource collector's types have their own registration function, called here so
    // that one call to RegisterEconomyTypes covers them too.
    RegisterMultiResourceCollectorTypes(registry);
}

}  // namespace game
