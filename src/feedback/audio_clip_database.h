#pragma once
// AudioClipDatabase: every sound the game plays by id, with its default volume and pitch, the
// source it goes through (flat or positioned) and the pulse fired with it.

#include <string>
#include <vector>

#include "feedback/haptics_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/asset.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

struct AudioClipEntry {
    std::string Key;
    engine::AudioClip* Clip = nullptr;
    float DefaultVolume = 1.0f;
    float DefaultPitch = 1.0f;
    bool IsSpatial = false;
    HapticsManager::HapticType HapticType = HapticsManager::HapticType::None;

    static void Reflect(engine::Reflector<AudioClipEntry>& r);
};

class AudioClipDatabase : public engine::Asset {
public:
    std::vector<AudioClipEntry> _entries;

    const std::vector<AudioClipEntry>& Entries() const { return _entries; }

    static void Reflect(engine::Reflector<AudioClipDatabase>& r);
};

}  // namespace game
