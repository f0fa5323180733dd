/*
 * Forwards Play to the player held by the InstalledService slot, looked up afresh on each call, so
 * a sound requested while none is installed is dropped.
 */
#include "foundation/sound_player.h"

#include "foundation/installed_service.h"

namespace game::Sounds {

ISoundPlayer* Player() { return InstalledService<ISoundPlayer>().Get(); }
void Install(ISoundPlayer* player) { InstalledService<ISoundPlayer>().Reset(player); }
void Uninstall(ISoundPlayer* player) { UninstallService(player); }
void Play(const std::string& audioId) {
    if (ISoundPlayer* p = Player()) p->PlaySound(audioId);
}

}  // namespace game::Sounds
