/*
 * Gives the feedback tests a world where sound, settings and haptics are built in code and can be
 * read back. The constructor adds the mixer; a test then makes clips, boots the settings and
 * builds an audio manager over its clip entries. Settings must be booted before the manager is
 * made, because the manager is switched on inside its builder. Results are read from the mixer's
 * levels, the headless device's plays and the recording haptics backend.
 */
#pragma once
// Shared pieces of the feedback tests: a settings database filled from defaults without the save
// store, a mixer with the two switchable groups, tiny clips, and a recording haptics backend.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "feedback/audio_clip_database.h"
#include "feedback/audio_manager.h"
#include "persistence/game_database.h"
#include "persistence/settings_database.h"
#include "persistence/settings_default_values_asset.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/audio_source.h"
#include "platform/haptics/haptics.h"
#include "support/world_test.h"

namespace game::testing {

class FeedbackWorld : public WorldTest {
protected:
    using HT = HapticsManager::HapticType;

    FeedbackWorld() {
        auto mixer = std::make_unique<engine::AudioMixer>();
        mixer->AddGroup("Master");
        mixer->AddGroup("SFX", "Master", "SFX");
        mixer->AddGroup("BGM", "Master", "BGM");
        // The local owner hides the member of the same name, hence this->. Ownership moves to the
        // asset store, and the member keeps a plain pointer for the tests.
        this->mixer = AddAsset("assets/mixer", std::move(mixer));
    }

    // 80 mono samples at 8000 Hz make a clip of 10 ms. The name is also the asset path, so clips
    // in one test need different names.
    engine::AudioClip* Clip(const std::string& name) {
        engine::audio::PcmData pcm;
        pcm.sampleRate = 8000;
        pcm.channels = 1;
        pcm.samples.assign(80, 0.25f);
        return AddAsset("sounds/" + name, engine::AudioClip::FromPcm(name, std::move(pcm)));
    }

    // The settings database with the three switches, downloaded as the game database would.
    void BootSettings(bool sfx = true, bool music = true, bool vibration = true) {
        // The base class has a method of the same name, which this one hides, so the call has to
        // be qualified.
        settings = WorldTest::BootSettings({{"sfx", sfx}, {"music", music}, {"vibration", vibration}});
    }

    // An audio manager over `entries`, with its two sources, enabled after the settings exist.
    AudioManager* MakeAudioManager(std::vector<AudioClipEntry> entries) {
        auto* database = AddAsset<AudioClipDatabase>("assets/audio_db");
        database->_entries = std::move(entries);
        engine::GameObject* go = world.Create("audio");
        // Off until every field is set, otherwise the manager would come alive without its
        // database, sources and mixer. The sources are its children, so they are switched on along
        // with it.
        go->SetActive(false);
        source2D = world.Create("source 2D", &go->transform())->AddComponent<engine::AudioSource>();
        source3D = world.Create("source 3D", &go->transform())->AddComponent<engine::AudioSource>();
        source3D->SetSpatialBlend(1.0f);
        auto* manager = go->AddComponent<AudioManager>();
        manager->_database = database;
        manager->_audioSource2D = source2D;
        manager->_audioSource3D = source3D;
        manager->_audioMixer = mixer;
        manager->_sfxDatabaseKey = "sfx";
        manager->_musicDatabaseKey = "music";
        manager->_vibrationDatabaseKey = "vibration";
        go->SetActive(true);
        return manager;
    }

    float Decibels(const char* parameter) const {
        // 1234 is no plausible level, so a value that was never filled in stands out in the
        // failure output.
        float db = 1234.0f;
        EXPECT_TRUE(mixer->GetFloat(parameter, db)) << parameter;
        return db;
    }
    const std::vector<engine::PlayRecord>& Plays() { return engine::AudioModule::Find()->nullDevice()->plays(); }

    // The backend is owned by Haptics; this reference only reads what it recorded. As a member
    // initialiser it is in place before the constructor body and before any test code.
    engine::RecordingHapticsBackend& haptics =
        engine::Haptics::SetBackend(std::make_unique<engine::RecordingHapticsBackend>());
    engine::AudioMixer* mixer = nullptr;
    SettingsDatabase* settings = nullptr;
    engine::AudioSource* source2D = nullptr;
    engine::AudioSource* source3D = nullptr;
};

}  // namespace game::testing
