#include "triggers/register_types.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/math/ease.h"
#include "platform/reflect/editor_event.h"
#include "platform/reflect/reflector.h"
#include "triggers/interaction_trigger_animation.h"
#include "triggers/layer_trigger.h"
#include "triggers/progress_trigger.h"
#include "triggers/simple_trigger.h"
#include "triggers/trigger.h"
#include "triggers/trigger_animator.h"

namespace game {

namespace {
// Ease fields are read by name. The engine layer may register the enum itself; until it does,
// the zone animation's fields need it here, built from the engine's own name table.
void EnsureEaseEnum(engine::TypeRegistry& registry) {
    if (registry.FindEnum(typeid(engine::Ease))) return;
    std::vector<std::pair<std::string, engine::Ease>> values;
    for (int i = 0; i < engine::kEaseCount; ++i) {
        const auto ease = static_cast<engine::Ease>(i);
        values.emplace_back(std::string(engine::EaseName(ease)), ease);
    }
    registry.Enum<engine::Ease>("Ease", std::move(values));
}
}  // namespace

void RegisterTriggersTypes(engine::TypeRegistry& registry) {
    EnsureEaseEnum(registry);
    registry.Enum<TriggerType>("TriggerType", {{"GenericInterface", TriggerType::GenericInterface},
                                               {"GenericComponent", TriggerType::GenericComponent},
                                               {"Interface", TriggerType::Interface},
                                               {"Component", TriggerType::Component},
                                               {"Layer", TriggerType::Layer},
                                               {"Tag", TriggerType::Tag}});
    registry.Record<GenericTypeInfo>("GenericTypeInfo");
    registry.Interface<ITrigger<engine::GameObject>>("ITrigger<GameObject>");
    registry.Component<SimpleTrigger>("SimpleTrigger");
    registry.Component<TriggerCounter>("TriggerCounter");
    registry.Component<LayerTrigger>("LayerTrigger");
    registry.Component<MultiLayerTriggerHolder>("MultiLayerTriggerHolder");
    registry.Component<ProgressTrigger>("ProgressTrigger");
    registry.Component<TriggerEventsInvokerBase>("TriggerEventsInvokerBase");
    registry.Component<TriggerAnimator>("TriggerAnimator");
    registry.Component<TriggerAnimatorManual>("TriggerAnimatorManual");
    registry.Component<InteractionTriggerAnimation>("InteractionTriggerAnimation");
}

}  // namespace game
