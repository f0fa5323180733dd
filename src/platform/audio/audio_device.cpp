/*
 * Counts every play and stores its record only while wantsPlayNames() holds.
 */
#include "platform/audio/audio_device.h"

namespace engine {

void NullAudioDevice::OnPlay(const PlayRecord& play) {
    ++_playCount;
    if (wantsPlayNames()) _plays.push_back(play);
}

}  // namespace engine
