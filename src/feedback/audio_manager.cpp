/*
 * Turns a sound id into a one-shot on a shared source plus a haptic pulse. Awake keeps one player
 * per distinct database key; the static play calls find that player through the singleton
 * instance, and it fills in a missing volume or pitch. Separately, OnEnable ties three settings
 * keys to the sound, music and vibration switches, the first two ending at the mixer and the third
 * at HapticsManager.
 */
#include "feedback/audio_manager.h"

#include "foundation/orvik_logger.h"
#include "persistence/settings_database.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/reflect/reflector.h"

namespace game {

// Takes the defaults by value, so later edits to the entry's volume, pitch or pulse do not reach a
// player already built. The clip stays a plain pointer that the player does not own.
AudioManager::AudioClipPlayer::AudioClipPlayer(const AudioClipEntry& entry, engine::AudioSource* source)
    : _clip(entry.Clip),
      _source(source),
      _defaultVolume(entry.DefaultVolume),
      _defaultPitch(entry.DefaultPitch),
      _hapticType(entry.HapticType) {}

void AudioManager::AudioClipPlayer::Play(std::optional<float> volume, std::optional<float> pitch) const {
    // A missing source (unset in the scene, or gone with it) loses the sound but not the pulse:
    // the two are fired together by design, and the pulse does not depend on the source.
    if (engine::AudioSource* source = _source.Get()) {
        // An omitted value falls back to the entry: with defaults 0.8 and 1.0, a call giving only
        // volume 0.5 sets 0.5 and 1.0. Both are written on every play because the source is shared
        // with other sounds.
        source->SetVolume(volume.value_or(_defaultVolume));
        source->SetPitch(pitch.value_or(_defaultPitch));
        source->PlayOneShot(_clip);
    }
    HapticsManager::Haptic(_hapticType);
}

void AudioManager::AudioClipPlayer::PlayAtPosition(const glm::vec3& position, std::optional<float> volume,
                                                   std::optional<float> pitch) const {
    if (engine::AudioSource* source = _source.Get()) source->transform().SetPosition(position);
    Play(volume, pitch);
}

void AudioManager::Awake() {
    Singleton::Awake();
    // An instance that is not the registered one must not take over Sounds or build players.
    if (_instance.Get() != this) return;
    Sounds::Install(this);
    _audioPlayers.clear();
    if (!_database) {
        ORVIK_ERROR(this, "AudioManager has no [_database]: no sound can be played");
        return;
    }
    // try_emplace keeps the first entry of a repeated key. The source is chosen here, once; an
    // entry whose source is unset still gets a player, so its pulse can fire.
    for (const AudioClipEntry& entry : _database->Entries())
        _audioPlayers.try_emplace(entry.Key, entry, entry.IsSpatial ? _audioSource3D.Get() : _audioSource2D.Get());
}

void AudioManager::OnEnable() {
    if (_instance.Get() != this) return;
    SettingsDatabase::AddBooleanChangeListener(_sfxDatabaseKey, this, &AudioManager::SetSFXEnabled);
    SettingsDatabase::AddBooleanChangeListener(_musicDatabaseKey, this, &AudioManager::SetMusicEnabled);
    SettingsDatabase::AddBooleanChangeListener(_vibrationDatabaseKey, this, &AudioManager::SetVibrationEnabled);
    // The flags start false and the listeners report changes, so without these calls the switches
    // would ignore the stored values until a setting changed.
    SetSFXEnabled(SettingsDatabase::GetBool(_sfxDatabaseKey));
    SetMusicEnabled(SettingsDatabase::GetBool(_musicDatabaseKey));
    SetVibrationEnabled(SettingsDatabase::GetBool(_vibrationDatabaseKey));
}

// Removes the same key, object and method triples that OnEnable added, so the two lists must be
// changed together.
void AudioManager::OnDisable() {
    if (_instance.Get() != this) return;
    SettingsDatabase::RemoveBooleanChangeListener(_sfxDatabaseKey, this, &AudioManager::SetSFXEnabled);
    SettingsDatabase::RemoveBooleanChangeListener(_musicDatabaseKey, this, &AudioManager::SetMusicEnabled);
    SettingsDatabase::RemoveBooleanChangeListener(_vibrationDatabaseKey, this, &AudioManager::SetVibrationEnabled);
}

void AudioManager::SetMixerLevel(const char* parameter, bool enabled) {
    if (!_audioMixer) {
        ORVIK_ERROR(this, "AudioManager has no [_audioMixer] for the [", parameter, "] switch");
        return;
    }
    if (!_audioMixer->SetFloat(parameter, enabled ? kEnabledDecibels : kDisabledDecibels))
        ORVIK_ERROR(this, "Audio mixer parameter [", parameter, "] is not exposed!");
}

void AudioManager::SetSFXEnabled(bool enabled) {
    _sfxEnabled = enabled;
    SetMixerLevel("SFX", enabled);
}

void AudioManager::SetMusicEnabled(bool enabled) {
    _musicEnabled = enabled;
    SetMixerLevel("BGM", enabled);
}

void AudioManager::SetVibrationEnabled(bool enabled) {
    _vibrationEnabled = enabled;
    HapticsManager::SetHapticsEnabled(enabled);
}

const AudioManager::AudioClipPlayer* AudioManager::FindPlayer(const std::string& audioId) {
    AudioManager* self = _instance.Get();
    if (!self) {
        ORVIK_ERROR("No AudioManager is loaded to play [", audioId, "]");
        return nullptr;
    }
    auto it = self->_audioPlayers.find(audioId);
    if (it == self->_audioPlayers.end()) {
        ORVIK_ERROR(self, "Audio clip with id:[", audioId, "] was not found!");
        return nullptr;
    }
    // Points into the map, whose elements stay put when it grows; the pointer is good only until
    // the map is cleared in Awake or destroyed with the manager.
    return &it->second;
}

void AudioManager::Play(const std::string& audioId, std::optional<float> volume, std::optional<float> pitch) {
    if (const AudioClipPlayer* player = FindPlayer(audioId)) player->Play(volume, pitch);
}

void AudioManager::PlayAtPosition(const std::string& audioId, const glm::vec3& position, std::optional<float> volume,
                                  std::optional<float> pitch) {
    if (const AudioClipPlayer* player = FindPlayer(audioId)) player->PlayAtPosition(position, volume, pitch);
}

void AudioManager::Reflect(engine::Reflector<AudioManager>& r) {
    r.Field("_database", &AudioManager::_database);
    r.Field("_audioSource2D", &AudioManager::_audioSource2D);
    r.Field("_audioSource3D", &AudioManager::_audioSource3D);
    r.Field("_audioMixer", &AudioManager::_audioMixer);
    r.Field("_sfxDatabaseKey", &AudioManager::_sfxDatabaseKey);
    r.Field("_musicDatabaseKey", &AudioManager::_musicDatabaseKey);
    r.Field("_vibrationDatabaseKey", &AudioManager::_vibrationDatabaseKey);
}

}  // namespace game
