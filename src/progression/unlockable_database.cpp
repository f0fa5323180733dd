/*
 * Lists the fields reflection sees at each level of the unlock data: database, entry and
 * dependency group.
 */
#include "progression/unlockable_database.h"

#include "platform/reflect/reflector.h"

namespace game {

void UnlockableDatabase::UnlockableDataObjectIdsArray::Reflect(engine::Reflector<UnlockableDataObjectIdsArray>& r) {
    r.Field("UnlockableIds", &UnlockableDataObjectIdsArray::UnlockableIds);
}

void UnlockableDatabase::UnlockableDataObject::Reflect(engine::Reflector<UnlockableDataObject>& r) {
    r.Field("Id", &UnlockableDataObject::Id);
    r.Field("UnlockedByDefault", &UnlockableDataObject::UnlockedByDefault);
    // Groups are alternatives, ids within one are all required: {{a, b}, {c}} is met by a and b
    // together, or by c alone.
    r.Field("Dependencies", &UnlockableDataObject::Dependencies);
}

void UnlockableDatabase::Reflect(engine::Reflector<UnlockableDatabase>& r) {
    r.Field("_unlockables", &UnlockableDatabase::_unlockables);
}

}  // namespace game
