#pragma once

namespace engine {
class TypeRegistry;
// AudioClip, AudioMixer (and its group record), AudioSource, AudioListener.
void RegisterAudioTypes(TypeRegistry& registry);
}  // namespace engine
