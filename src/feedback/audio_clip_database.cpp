/*
 * Lists the fields of a clip entry and of the database to the engine's reflector, each under a
 * string equal to its member's name; the two types register separately.
 */
#include "feedback/audio_clip_database.h"

#include "platform/reflect/reflector.h"

namespace game {

void AudioClipEntry::Reflect(engine::Reflector<AudioClipEntry>& r) {
    r.Field("Key", &AudioClipEntry::Key);
    r.Field("Clip", &AudioClipEntry::Clip);
    r.Field("DefaultVolume", &AudioClipEntry::DefaultVolume);
    r.Field("DefaultPitch", &AudioClipEntry::DefaultPitch);
    r.Field("IsSpatial", &AudioClipEntry::IsSpatial);
    r.Field("HapticType", &AudioClipEntry::HapticType);
}

void AudioClipDatabase::Reflect(engine::Reflector<AudioClipDatabase>& r) {
    r.Field("_entries", &AudioClipDatabase::_entries);
}

}  // namespace game
