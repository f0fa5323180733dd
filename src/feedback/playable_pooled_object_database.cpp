/*
 * Binds the fields of the effect database and its entries to the reflector under fixed names, so
 * each id, its template and its pool sizes can be reached as reflected data.
 */
#include "feedback/playable_pooled_object_database.h"

#include "platform/reflect/reflector.h"

namespace game {

void PlayablePooledObjectEntry::Reflect(engine::Reflector<PlayablePooledObjectEntry>& r) {
    r.Field("Key", &PlayablePooledObjectEntry::Key);
    r.Field("Value", &PlayablePooledObjectEntry::Value);
    r.Field("StartSize", &PlayablePooledObjectEntry::StartSize);
    r.Field("MaxSize", &PlayablePooledObjectEntry::MaxSize);
}

void PlayablePooledObjectDatabase::Reflect(engine::Reflector<PlayablePooledObjectDatabase>& r) {
    r.Field("_entries", &PlayablePooledObjectDatabase::_entries);
}

}  // namespace game
