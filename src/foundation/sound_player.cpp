#include "foundation/sound_player.h"

#include "platform/base/statics.h"
#include "platform/core/object.h"

namespace game::Sounds {

namespace {
engine::Ref<ISoundPlayer>& Installed() {
    static engine::Ref<ISoundPlayer> player;
    static const bool registered = [] {
        engine::Statics::Register([] { player.Reset(); });
        return true;
    }();
    (void)registered;
    return player;
}
}  // namespace

ISoundPlayer* Player() { return Installed().Get(); }
void Install(ISoundPlayer* player) { Installed().Reset(player); }
void Uninstall(ISoundPlayer* player) {
    if (Installed().RawUnchecked() == player) Installed().Reset();
}
void Play(const std::string& audioId) {
    if (ISoundPlayer* p = Player()) p->PlaySound(audioId);
}

}  // namespace game::Sounds
