#include "foundation/effect_player.h"

#include "platform/core/object.h"
#include "platform/base/statics.h"

namespace game::Effects {

namespace {
engine::Ref<IEffectPlayer>& Installed() {
    static engine::Ref<IEffectPlayer> player;
    static const bool registered = [] {
        engine::Statics::Register([] { player.Reset(); });
        return true;
    }();
    (void)registered;
    return player;
}
}  // namespace

IEffectPlayer* Player() { return Installed().Get(); }
void Install(IEffectPlayer* player) { Installed().Reset(player); }
void Uninstall(IEffectPlayer* player) {
    if (Installed().RawUnchecked() == player) Installed().Reset();
}

bool Has(const std::string& id) {
    IEffectPlayer* p = Player();
    return p && p->HasEffect(id);
}
void PlayAt(const std::string& id, const glm::vec3& position) {
    if (IEffectPlayer* p = Player()) p->PlayEffectAt(id, position);
}
void PlayTextAt(const std::string& id, const glm::vec3& position, const std::string& text) {
    if (IEffectPlayer* p = Player()) p->PlayEffectTextAt(id, position, text);
}
engine::Component* Take(const std::string& id) {
    IEffectPlayer* p = Player();
    return p ? p->TakeEffect(id) : nullptr;
}

}  // namespace game::Effects
