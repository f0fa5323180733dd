/*
 * Gives the abstract intensity component a Reflect that registers no fields.
 */
#include "character/shift_intensity_source.h"

#include "platform/reflect/reflector.h"

namespace game {

void ShiftIntensitySource::Reflect(engine::Reflector<ShiftIntensitySource>&) {}

}  // namespace game
