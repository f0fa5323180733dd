#pragma once
// Sounds by id as the lower folders see them: the audio manager installs itself here when it is
// created, so gameplay code that only needs "play this sound" does not depend on the audio layer.
// Quiet when nothing is installed (most tests).

#include <string>

namespace game {

class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;
    virtual void PlaySound(const std::string& audioId) = 0;
};

namespace Sounds {
// The installed player (an engine object; reads null once it is destroyed).
ISoundPlayer* Player();
void Install(ISoundPlayer* player);
void Uninstall(ISoundPlayer* player);
void Play(const std::string& audioId);
}  // namespace Sounds

}  // namespace game
