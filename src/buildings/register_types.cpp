/*
 * Enters the building components and one plain record into the type registry, each under a text
 * name. The queue types come as chains: the actor base, the queue templates for one actor kind,
 * then the concrete queue and actor. Their Reflect functions name some of these entries as bases.
 */
#include "buildings/register_types.h"

#include "buildings/bezier_path_follower.h"
#include "buildings/bezier_path_object.h"
#include "buildings/passive_income.h"
#include "buildings/production_building.h"
#include "buildings/works_workers.h"
#include "platform/reflect/reflector.h"

namespace game {

// The name strings are written by hand and nothing ties them to the C++ types, so renaming a class
// leaves its registered name as it was.
void RegisterBuildingsTypes(engine::TypeRegistry& registry) {
    registry.Component<BezierPathObject>("BezierPathObject");
    registry.Component<BezierPathFollower>("BezierPathFollower");

    registry.Component<PassiveIncome_Oil>("PassiveIncome_Oil");
    registry.Component<PassiveIncome_Oil_Canvas>("PassiveIncome_Oil_Canvas");

    // Registered as a record, unlike its neighbours, which are components.
    registry.Record<NewMainMachine_ReceivePoints>("NewMainMachine_ReceivePoints");
    // Each instantiation of a template is a separate type, so a further resource kind needs a line
    // of its own here, besides one for its concrete building.
    registry.Component<NewMainBuilding<GoldObject>>("NewMainBuilding<GoldObject>");
    registry.Component<NewMainBuilding<DiamondObject>>("NewMainBuilding<DiamondObject>");
    registry.Component<NewMainBuilding<EmeraldObject>>("NewMainBuilding<EmeraldObject>");
    registry.Component<NewMainBuilding_Gold>("NewMainBuilding_Gold");
    registry.Component<NewMainBuilding_Diamond>("NewMainBuilding_Diamond");
    registry.Component<NewMainBuilding_Emerald>("NewMainBuilding_Emerald");
    registry.Component<MainBuilding>("MainBuilding");
    registry.Component<MainBuilding_ResourceDropper>("MainBuilding_ResourceDropper");

    // The queue framework over the two actor kinds the game places: the works' shift and the
    // ore carts.
    registry.Component<QueueActorNavmeshBase>("QueueActorNavmeshBase");
    registry.Component<ActorQueue<WorksWorker>>("ActorQueue<WorksWorker>");
    // WorksWorkerQueue::Reflect names this type as its base and passes over the
    // ActorQueueNavmeshBase it derives from in C++, which has no entry here. OreCartQueue does the
    // same with ActorQueueBase<OreCart>.
    registry.Component<ActorQueueBase<WorksWorker>>("ActorQueueBase<WorksWorker>");
    registry.Component<WorksWorkerQueue>("WorksWorkerQueue");
    registry.Component<WorksWorker>("WorksWorker");
    registry.Component<QueueActorPathBase>("QueueActorPathBase");
    registry.Component<ActorQueue<OreCart>>("ActorQueue<OreCart>");
    registry.Component<ActorQueueBase<OreCart>>("ActorQueueBase<OreCart>");
    registry.Component<OreCartQueue>("OreCartQueue");
    registry.Component<OreCart>("OreCart");
}

}  // namespace game
