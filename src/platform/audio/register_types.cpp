/*
 * Maps the field names used in audio content to class members and registers the types under their
 * content names.
 */
#include "platform/audio/register_types.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/reflect/reflector.h"

namespace engine {

// Only the file name is content; OnLoaded fills in the samples.
void AudioClip::Reflect(Reflector<AudioClip>& r) { r.Field("file", &AudioClip::_file); }

void AudioMixer::Group::Reflect(Reflector<AudioMixer::Group>& r) {
    r.Field("name", &Group::name);
    r.Field("parent", &Group::parent);
    r.Field("volumeParameter", &Group::volumeParameter);
    r.Field("volume", &Group::volume);
}

void AudioMixer::Reflect(Reflector<AudioMixer>& r) {
    // _parentIndex is left out because OnLoaded derives it from the groups.
    r.Field("groups", &AudioMixer::_groups);
}

void RegisterAudioTypes(TypeRegistry& registry) {
    registry.Record<AudioMixer::Group>("AudioMixerGroup");
    registry.Asset<AudioClip>("AudioClip");
    registry.Asset<AudioMixer>("AudioMixer");
    registry.Component<AudioSource>("AudioSource");
    registry.Component<AudioListener>("AudioListener");
}

}  // namespace engine
