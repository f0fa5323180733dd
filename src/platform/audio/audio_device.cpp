/*
 * Counts reported plays, storing their records only up to kMaxRecords.
 */
#include "platform/audio/audio_device.h"

namespace engine {

void NullAudioDevice::OnPlay(const PlayRecord& play) {
    ++_playCount;
    if (_plays.size() < kMaxRecords) _plays.push_back(play);
}

}  // namespace engine
