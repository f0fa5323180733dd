/*
 * Free functions forward to the installed player and look it up again on each call, so no pointer
 * is kept here between calls. Without a player, plays do nothing, Has gives false and Take gives
 * null.
 */
#include "foundation/effect_player.h"

#include "foundation/installed_service.h"

namespace game::Effects {

IEffectPlayer* Player() { return InstalledService<IEffectPlayer>().Get(); }
void Install(IEffectPlayer* player) { InstalledService<IEffectPlayer>().Reset(player); }
void Uninstall(IEffectPlayer* player) { UninstallService(player); }

bool Has(const std::string& id) {
    IEffectPlayer* p = Player();
    // The null test must stay on the left, since it stops the call through a missing player.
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
