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
    registry.Component<ResourceDropper<WoodObject>>("ResourceDropper<WoodObject>");
    registry.Component<ResourceDropper<GoldObject>>("ResourceDropper<GoldObject>");
    registry.Component<ResourceDropper<DiamondObject>>("ResourceDropper<DiamondObject>");
    registry.Component<ResourceDropper<EmeraldObject>>("ResourceDropper<EmeraldObject>");
    registry.Component<ResourceDropper<CoinObject>>("ResourceDropper<CoinObject>");
    registry.Component<WoodDropper>("WoodDropper");
    registry.Component<IronDropper>("IronDropper");
    registry.Component<OilDropper>("OilDropper");
    registry.Component<CrystalDropper>("CrystalDropper");
}

}  // namespace game
