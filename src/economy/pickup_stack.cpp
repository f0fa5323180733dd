/*
 * Binds the two aim points of PlayerTopCollector to the names the reflector lists them under.
 */
#include "economy/pickup_stack.h"

#include "platform/reflect/reflector.h"

namespace game {

void PlayerTopCollector::Reflect(engine::Reflector<PlayerTopCollector>& r) {
    r.Field("_playerTop", &PlayerTopCollector::_playerTop);
    r.Field("_backpack", &PlayerTopCollector::_backpack);
}

}  // namespace game
