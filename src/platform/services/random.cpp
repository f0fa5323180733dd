#include "platform/services/random.h"

#include <cmath>
#include <random>

#include <glm/geometric.hpp>

#include "platform/base/statics.h"

namespace engine {
namespace {

std::uint64_t SplitMix64(std::uint64_t& s) {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Random::State StateFromSeed(int seed) {
    std::uint64_t s = static_cast<std::uint32_t>(seed);
    std::uint64_t a = SplitMix64(s), b = SplitMix64(s);
    Random::State state{static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32),
                        static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(b >> 32)};
    if (state == Random::State{0, 0, 0, 0}) state.w = 1;
    return state;
}

struct RandomState {
    Random::State state = StateFromSeed(0);
};

Random::State& S() { return ResettableStatic<RandomState>().state; }

}  // namespace

void Random::InitState(int seed) { S() = StateFromSeed(seed); }

void Random::SeedFromEntropy() {
    std::random_device device;
    InitState(static_cast<int>(device()));
}

Random::State Random::GetState() { return S(); }

void Random::SetState(State state) { S() = state == State{0, 0, 0, 0} ? StateFromSeed(0) : state; }

std::uint32_t Random::NextUInt() {
    auto& s = S();
    std::uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ (t ^ (t >> 8));
    return s.w;
}

float Random::value() {
    // Division, not a multiply by the reciprocal: the top value must come out as exactly 1.
    constexpr std::uint32_t kMask = 0x7FFFFF;
    return static_cast<float>(NextUInt() & kMask) / static_cast<float>(kMask);
}

float Random::Range(float min, float max) {
    // std::lerp is exact at both ends and monotonic, so the result never leaves [min, max].
    return std::lerp(min, max, value());
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - static_cast<std::int64_t>(min));
    // Multiply-shift maps 32 random bits onto the span without the low-bit bias of a modulo.
    auto offset = static_cast<std::int64_t>((static_cast<std::uint64_t>(NextUInt()) * span) >> 32);
    return static_cast<int>(static_cast<std::int64_t>(min) + offset);
}

glm::vec2 Random::insideUnitCircle() {
    for (;;) {
        glm::vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec3 Random::onUnitSphere() {
    for (;;) {
        glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        float lengthSquared = glm::dot(p, p);
        // Near the centre the direction is all rounding noise.
        if (lengthSquared <= 1.0f && lengthSquared > 1e-6f) return p / std::sqrt(lengthSquared);
    }
}

}  // namespace engine
