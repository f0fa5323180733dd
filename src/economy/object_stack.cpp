/*
 * Registers by name the per-axis flags and random ranges that RandomizedObjectStack reads to
 * jitter its slots.
 */
#include "economy/object_stack.h"

#include "platform/reflect/reflector.h"

namespace game {

void Vector3Bool::Reflect(engine::Reflector<Vector3Bool>& r) {
    r.Field("x", &Vector3Bool::x);
    r.Field("y", &Vector3Bool::y);
    r.Field("z", &Vector3Bool::z);
}

void RandomVectorOptions::Reflect(engine::Reflector<RandomVectorOptions>& r) {
    r.Field("min", &RandomVectorOptions::min);
    r.Field("max", &RandomVectorOptions::max);
    r.Field("randomize", &RandomVectorOptions::randomize);
    r.Field("repeat", &RandomVectorOptions::repeat);
    // RandomVector seeds with this offset when a repeat flag is set, otherwise from the tick
    // count.
    r.Field("seedOffset", &RandomVectorOptions::seedOffset);
}

}  // namespace game
