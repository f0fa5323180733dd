/*
 * Enters the harvesting enum, asset, interface, record and component classes in the type registry
 * under string names. A single call does it all from top to bottom, ending with the droppers,
 * which two macro lists generate so that a further resource kind needs no line here.
 */
#include "harvesting/register_types.h"

#include "harvesting/choppable.h"
#include "harvesting/choppable_behaviour.h"
#include "harvesting/choppable_events.h"
#include "harvesting/choppable_targeter.h"
#include "harvesting/choppable_type.h"
#include "harvesting/resource_dropper.h"
#include "harvesting/tools.h"
#include "harvesting/tree_model_changer.h"
#include "platform/reflect/reflector.h"

namespace game {

void RegisterHarvestingTypes(engine::TypeRegistry& registry) {
    // The names are paired with the enumerators by hand, so a tool added to ToolType has to be
    // added to this list too.
    registry.Enum<ChoppableType::ToolType>("ChoppableType.ToolType", {{"Axe", ChoppableType::ToolType::Axe},
                                                                      {"Pickaxe", ChoppableType::ToolType::Pickaxe},
                                                                      {"Pump", ChoppableType::ToolType::Pump}});
    registry.Asset<ChoppableType>("ChoppableType");
    registry.Interface<IChoppable>("IChoppable");
    registry.Component<ModelEssentials>("ModelEssentials");
    registry.Record<ChoppableModels>("ChoppableModels");
    registry.Component<Choppable>("Choppable");
    registry.Component<TreeChoppable>("TreeChoppable");
    registry.Component<ChoppableBehaviour>("ChoppableBehaviour");
    registry.Component<TreeModelChanger>("TreeModelChanger");

    registry.Component<ChoppableTargeter>("ChoppableTargeter");
    registry.Component<ToolBase>("ToolBase");
    registry.Component<Axe>("Axe");
    registry.Component<Pickaxe>("Pickaxe");
    registry.Component<Pump>("Pump");
    registry.Component<HitAnimationEvent>("HitAnimationEvent");

    // A dropper per piece family, by its generic name, then the concrete ones.
#define GAME_REGISTER_DROPPER_BASE(Kind, Piece) registry.Component<ResourceDropper<Piece>>("ResourceDropper<" #Piece ">");
    // The # operator turns the macro arguments into the registered names: for a pair (Wood,
    // WoodPiece) this list would give "ResourceDropper<WoodPiece>" and the next one "WoodDropper".
    GAME_RESOURCE_KINDS(GAME_REGISTER_DROPPER_BASE)
#undef GAME_REGISTER_DROPPER_BASE
#define GAME_REGISTER_DROPPER(Kind, Piece) registry.Component<Kind##Dropper>(#Kind "Dropper");
    GAME_DROPPED_RESOURCE_KINDS(GAME_REGISTER_DROPPER)
#undef GAME_REGISTER_DROPPER
}

}  // namespace game
