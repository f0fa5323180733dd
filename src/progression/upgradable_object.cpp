/*
 * Registers the staged-object types and the pointer toggle with the reflector; the stage logic
 * itself is in the header's template.
 */
#include "progression/upgradable_object.h"

#include "platform/reflect/reflector.h"

namespace game {

void UpgradableObjectIndexData::Reflect(engine::Reflector<UpgradableObjectIndexData>& r) {
    r.Field("CollectorObject", &UpgradableObjectIndexData::CollectorObject);
    r.Field("ObjectsToActivate", &UpgradableObjectIndexData::ObjectsToActivate);
}

// Adds nothing of its own: the id, stage list and Upgrade come from the template's Reflect.
void BasicUpgradableObject::Reflect(engine::Reflector<BasicUpgradableObject>& r) {
    r.Base<UpgradableObject<UpgradableObjectIndexData>>();
}

void StatUpgradePointer::Reflect(engine::Reflector<StatUpgradePointer>& r) {
    r.Field("_pointer", &StatUpgradePointer::_pointer);
    r.Method("PointToUpgrade", &StatUpgradePointer::PointToUpgrade);
}

}  // namespace game
