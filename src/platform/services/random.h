#pragma once
// The one shared random generator (xorshift128, 32-bit words). Everything that draws random
// numbers goes through it, so a seed reproduces a whole run. Main thread only.
//
// Seeding: InitState(seed) runs splitmix64 from the seed's 32-bit pattern and takes its first two
// 64-bit outputs as the four state words (low then high half of each). Nearby seeds therefore give
// unrelated sequences, and the all-zero state (from which xorshift never leaves) cannot occur.
// engine::Statics::ResetAll() restores the state of InitState(0), so runs and tests that never
// seed are still reproducible; the program seeds from SeedFromEntropy() when it wants variety.

#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Random {
public:
    struct State {
        std::uint32_t x, y, z, w;
        friend bool operator==(const State&, const State&) = default;
    };

    static void InitState(int seed);
    static void SeedFromEntropy();
    static State GetState();
    // A saved state continues the sequence exactly where it was taken. An all-zero state is
    // replaced by the one of InitState(0).
    static void SetState(State state);

    // The next raw 32-bit output.
    static std::uint32_t NextUInt();
    // Uniform in [0, 1], both ends included (23 bits of resolution).
    static float value();
    // Uniform between the two, both included; min > max is allowed and draws from [max, min].
    static float Range(float min, float max);
    // Uniform in [min, max); returns min when max <= min. Any int range works, including the
    // full one.
    static int Range(int min, int max);
    // Uniform over the disc of radius 1 (length <= 1 exactly, by rejection).
    static glm::vec2 insideUnitCircle();
    // Uniform direction, length 1 within float rounding.
    static glm::vec3 onUnitSphere();
};

}  // namespace engine
