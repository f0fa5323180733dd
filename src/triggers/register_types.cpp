/*
 * Puts the trigger types into the type registry under fixed names. RegisterTriggersTypes goes
 * through an enum, a record, an interface and then the components, and leaves the resource
 * collectors to RegisterResourceCollectorTypes.
 */
#include "triggers/register_types.h"

#include "platform/reflect/editor_event.h"
#include "platform/reflect/reflector.h"
#include "triggers/interaction_trigger_animation.h"
#include "triggers/layer_trigger.h"
#include "triggers/multi_resource_collector_trigger_detector.h"
#include "triggers/progress_trigger.h"
#include "triggers/resource_collectors.h"
#include "triggers/simple_trigger.h"
#include "triggers/trigger.h"
#include "triggers/trigger_animator.h"

namespace game {

void RegisterTriggersTypes(engine::TypeRegistry& registry) {
    // These are the values SimpleTrigger::Awake switches on to pick its check. That switch has no
    // default, so a new enumerator needs a case there as well as a name here.
    registry.Enum<TriggerType>("TriggerType", {{"GenericInterface", TriggerType::GenericInterface},
                                               {"GenericComponent", TriggerType::GenericComponent},
                                               {"Interface", TriggerType::Interface},
                                               {"Component", TriggerType::Component},
                                               {"Layer", TriggerType::Layer},
                                               {"Tag", TriggerType::Tag}});
    registry.Record<GenericTypeInfo>("GenericTypeInfo");
    registry.Interface<ITrigger<engine::GameObject>>("ITrigger<GameObject>");
    // SimpleTrigger comes before TriggerCounter, whose Reflect names it as base;
    // TriggerEventsInvokerBase likewise precedes the detector.
    registry.Component<SimpleTrigger>("SimpleTrigger");
    registry.Component<TriggerCounter>("TriggerCounter");
    registry.Component<LayerTrigger>("LayerTrigger");
    registry.Component<MultiLayerTriggerHolder>("MultiLayerTriggerHolder");
    registry.Component<ProgressTrigger>("ProgressTrigger");
    registry.Component<TriggerEventsInvokerBase>("TriggerEventsInvokerBase");
    registry.Component<TriggerAnimator>("TriggerAnimator");
    registry.Component<MultiResourceCollectorTriggerDetector>("MultiResourceCollectorTriggerDetector");
    // Adds twelve component types: six ResourceCollectorBase instantiations and the six collectors
    // built on them.
    RegisterResourceCollectorTypes(registry);
    registry.Component<TriggerAnimatorManual>("TriggerAnimatorManual");
    registry.Component<InteractionTriggerAnimation>("InteractionTriggerAnimation");
}

}  // namespace game
