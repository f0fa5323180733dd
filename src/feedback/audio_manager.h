#pragma once
// AudioManager: plays the sounds of the clip database by id through two shared sources (flat and
// positioned) and keeps the mixer and the haptics switch in line with the player's settings.
//
// Volume and pitch are source-wide: a play sets them on the shared source for everything still
// sounding there, so the latest play's values win (one-shots overlap, their settings do not).
// Every play fires its entry's pulse through HapticsManager, so the vibration switch covers it.
//
// The switches subscribe when the manager is enabled and apply the current values at once;
// the settings database must have been downloaded by then (its per-key listener lists are made
// by the download and drop anything subscribed before).

#include <optional>
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

#include "feedback/audio_clip_database.h"
#include "feedback/haptics_manager.h"
#include "foundation/singleton.h"
#include "foundation/sound_player.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class AudioManager : public Singleton<AudioManager>, public ISoundPlayer {
public:
    // Mixer levels of the two switches, in decibels.
    static constexpr float kEnabledDecibels = 0.0f;
    static constexpr float kDisabledDecibels = -80.0f;

    class AudioClipPlayer {
    public:
        AudioClipPlayer(const AudioClipEntry& entry, engine::AudioSource* source);
        void Play(std::optional<float> volume, std::optional<float> pitch) const;
        void PlayAtPosition(const glm::vec3& position, std::optional<float> volume, std::optional<float> pitch) const;

    private:
        engine::AudioClip* _clip;
        engine::Ref<engine::AudioSource> _source;
        float _defaultVolume;
        float _defaultPitch;
        HapticsManager::HapticType _hapticType;
    };

    AudioClipDatabase* _database = nullptr;
    engine::Ref<engine::AudioSource> _audioSource2D;
    engine::Ref<engine::AudioSource> _audioSource3D;
    engine::AudioMixer* _audioMixer = nullptr;
    std::string _sfxDatabaseKey;
    std::string _musicDatabaseKey;
    std::string _vibrationDatabaseKey;

    // A given volume or pitch replaces the entry's default for this play.
    static void Play(const std::string& audioId, std::optional<float> volume = std::nullopt,
                     std::optional<float> pitch = std::nullopt);
    // Moves the entry's source to `position` first (a flat entry moves the flat source, which is
    // not heard).
    static void PlayAtPosition(const std::string& audioId, const glm::vec3& position,
                               std::optional<float> volume = std::nullopt, std::optional<float> pitch = std::nullopt);

    static AudioManager* Instance() { return _instance.Get(); }
    // Lower folders play sounds through Sounds::Play; the manager installs itself there.
    void PlaySound(const std::string& audioId) override { Play(audioId); }

    bool SFXEnabled() const { return _sfxEnabled; }
    bool MusicEnabled() const { return _musicEnabled; }
    bool VibrationEnabled() const { return _vibrationEnabled; }
    void SetSFXEnabled(bool enabled);
    void SetMusicEnabled(bool enabled);
    void SetVibrationEnabled(bool enabled);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::Reflector<AudioManager>& r);

private:
    // The player of `audioId`, or nullptr after an error line.
    static const AudioClipPlayer* FindPlayer(const std::string& audioId);
    void SetMixerLevel(const char* parameter, bool enabled);

    bool _sfxEnabled = false;
    bool _musicEnabled = false;
    bool _vibrationEnabled = false;
    std::unordered_map<std::string, AudioClipPlayer> _audioPlayers;
};

}  // namespace game
