/*
 * Generates a Reflect for each concrete dropper, which adds nothing to the fields its
 * ResourceDropper base lists.
 */
#include "harvesting/resource_dropper.h"

#include "platform/reflect/reflector.h"

namespace game {

#define GAME_REFLECT_DROPPER(Kind, Piece) \
    void Kind##Dropper::Reflect(engine::Reflector<Kind##Dropper>& r) { r.Base<ResourceDropper<Piece>>(); }
GAME_DROPPED_RESOURCE_KINDS(GAME_REFLECT_DROPPER)
#undef GAME_REFLECT_DROPPER

}  // namespace game
