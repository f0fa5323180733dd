/*
 * Turns a progress value into an eased factor and converts eases to and from their content names.
 * EvaluateEase divides time and period by the duration and goes through the header's inline fast
 * path, which hands what it does not cover to EvaluateEaseUnitGeneral. That function settles both
 * ends first, then picks a formula per ease, with helpers for the power, bounce, elastic and flash
 * shapes. No state is kept between calls. The numeric order of the enum matters: names are indexed
 * by it, and comparisons with Ease::Flash separate the flash family from the rest.
 */
#include "platform/math/ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Entry i names the enumerator with value i, so this list and the enum must change together and
// keep the same order.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Unset",
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InElastic", "OutElastic", "InOutElastic",
    "InBack", "OutBack", "InOutBack",
    "InBounce", "OutBounce", "InOutBounce",
    "Flash", "InFlash", "OutFlash", "InOutFlash",
};

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;

float Pow(float x, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) r *= x;
    return r;
}
float InPow(float x, int n) { return Pow(x, n); }
float OutPow(float x, int n) { return 1.0f - Pow(1.0f - x, n); }
// The factor 2^(n-1) makes the halves meet: for n = 2 at x = 0.5 the left gives 2 * 0.25 = 0.5 and
// the right 1 - 1 * 0.5 = 0.5.
float InOutPow(float x, int n) {
    return x < 0.5f ? Pow(2.0f, n - 1) * Pow(x, n) : 1.0f - Pow(2.0f - 2.0f * x, n) * 0.5f;
}

// Four parabolas of equal steepness, each shifted to its own low point. Because n = d * d, the
// first reaches 1 at x = 1/d; the later ones dip to 0.75, 0.9375 and 0.984375 and climb back to 1.
float OutBounce(float x) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (x < 1.0f / d) return n * x * x;
    if (x < 2.0f / d) {
        x -= 1.5f / d;
        return n * x * x + 0.75f;
    }
    if (x < 2.5f / d) {
        x -= 2.25f / d;
        return n * x * x + 0.9375f;
    }
    x -= 2.625f / d;
    return n * x * x + 0.984375f;
}

// Amplitude below 1 would not reach the end value on the first swing; the phase shift s makes
// the curve pass through 0 (In) or 1 (Out) at the ends for any amplitude >= 1.
struct ElasticShape {
    float amplitude;
    float period;  // normalised to a unit duration
    float shift;
};
ElasticShape Elastic(float amplitude, float periodFraction, float defaultPeriod) {
    float p = periodFraction > 0.0f ? periodFraction : defaultPeriod;
    float a = amplitude;
    float s;
    if (a < 1.0f) {
        a = 1.0f;
        s = p / 4.0f;
    } else {
        // Amplitude 2 gives asin(0.5) = pi/6 and so s = p/12; amplitude 1 gives p/4, which joins
        // up with the branch above.
        s = p / kTwoPi * std::asin(1.0f / a);
    }
    return {a, p, s};
}

float FlashShape(Ease ease, float u) {
    switch (ease) {
        case Ease::InFlash: return u * u;
        case Ease::OutFlash: return 1.0f - (1.0f - u) * (1.0f - u);
        case Ease::InOutFlash: return InOutPow(u, 2);
        default: return u;
    }
}

// Splits x into n equal segments that alternately rise and fall, then pulls the swing towards the
// end value. With Flash, n = 2, period 1 and x = 0.75: segment 1, u = 0.5, v = 0.5, end = 0,
// damping 0.25, result 0.125.
float EvaluateFlash(Ease ease, float x, float flashes, float period) {
    int n = std::max(1, static_cast<int>(std::lround(flashes)));
    float scaled = x * static_cast<float>(n);
    // At x = 1 scaled equals n; the min stays in the last segment, with u = 1.
    int segment = std::min(static_cast<int>(scaled), n - 1);
    float u = scaled - static_cast<float>(segment);
    float shape = FlashShape(ease, u);
    float v = (segment % 2 == 0) ? shape : 1.0f - shape;
    float end = (n % 2 == 1) ? 1.0f : 0.0f;
    float damping = 1.0f - std::clamp(period, 0.0f, 1.0f) * x;
    return end + (v - end) * damping;
}

}  // namespace

std::optional<Ease> EaseFromName(std::string_view name) {
    for (int i = 0; i < kEaseCount; ++i)
        if (kNames[static_cast<std::size_t>(i)] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

std::string_view EaseName(Ease ease) {
    auto i = static_cast<std::size_t>(ease);
    return i < kNames.size() ? kNames[i] : std::string_view("Unset");
}

float EvaluateEase(Ease ease, float time, float duration, float overshoot, float period) {
    // A zero duration must not reach the divisions below. Passing x = 1 yields the end value,
    // which for flashes still depends on their count.
    if (duration <= 0.0f) return EvaluateEaseUnit(ease, 1.0f, overshoot, 0.0f);
    // The flash "period" is a damping factor, not a time.
    return EvaluateEaseUnit(ease, time / duration, overshoot, ease >= Ease::Flash ? period : period / duration);
}

float EvaluateEaseUnitGeneral(Ease ease, float x, float overshoot, float periodFraction) {
    // The ends are answered before the formulas because some of them miss: OutExpo at 1 would give
    // 1 - 2^-10. Flashes go on with x capped at 1, since their end may be 0.
    if (x >= 1.0f) {
        if (ease < Ease::Flash) return 1.0f;
        x = 1.0f;
    }
    if (x <= 0.0f) return 0.0f;

    switch (ease) {
        case Ease::Linear: return x;
        case Ease::InSine: return 1.0f - std::cos(x * kPi * 0.5f);
        case Ease::OutSine: return std::sin(x * kPi * 0.5f);
        case Ease::InOutSine: return 0.5f * (1.0f - std::cos(kPi * x));
        case Ease::InQuad: return InPow(x, 2);
        // Unset and OutQuad must stay the same expression as the header's inline shortcut.
        case Ease::Unset:
        case Ease::OutQuad: return OutPow(x, 2);
        case Ease::InOutQuad: return InOutPow(x, 2);
        case Ease::InCubic: return InPow(x, 3);
        case Ease::OutCubic: return OutPow(x, 3);
        case Ease::InOutCubic: return InOutPow(x, 3);
        case Ease::InQuart: return InPow(x, 4);
        case Ease::OutQuart: return OutPow(x, 4);
        case Ease::InOutQuart: return InOutPow(x, 4);
        case Ease::InQuint: return InPow(x, 5);
        case Ease::OutQuint: return OutPow(x, 5);
        case Ease::InOutQuint: return InOutPow(x, 5);
        case Ease::InExpo: return std::exp2(10.0f * x - 10.0f);
        case Ease::OutExpo: return 1.0f - std::exp2(-10.0f * x);
        case Ease::InOutExpo:
            return x < 0.5f ? 0.5f * std::exp2(20.0f * x - 10.0f) : 1.0f - 0.5f * std::exp2(10.0f - 20.0f * x);
        // The max keeps rounding from handing sqrt a negative number.
        case Ease::InCirc: return 1.0f - std::sqrt(std::max(0.0f, 1.0f - x * x));
        case Ease::OutCirc: return std::sqrt(std::max(0.0f, 1.0f - (x - 1.0f) * (x - 1.0f)));
        case Ease::InOutCirc: {
            float y = 2.0f * x;
            if (y < 1.0f) return 0.5f * (1.0f - std::sqrt(std::max(0.0f, 1.0f - y * y)));
            y = 2.0f - y;
            return 0.5f * (1.0f + std::sqrt(std::max(0.0f, 1.0f - y * y)));
        }
        // At x = 1, y is 0 and the sine is -1/amplitude, so the product comes to exactly the end
        // value 1 in theory; the shift exists for this.
        case Ease::InElastic: {
            ElasticShape e = Elastic(overshoot, periodFraction, 0.3f);
            float y = x - 1.0f;
            return -(e.amplitude * std::exp2(10.0f * y) * std::sin((y - e.shift) * kTwoPi / e.period));
        }
        case Ease::OutElastic: {
            ElasticShape e = Elastic(overshoot, periodFraction, 0.3f);
            return e.amplitude * std::exp2(-10.0f * x) * std::sin((x - e.shift) * kTwoPi / e.period) + 1.0f;
        }
        case Ease::InOutElastic: {
            ElasticShape e = Elastic(overshoot, periodFraction, 0.45f);
            // y runs from -1 to 1. At y = 0 the wave is -1/amplitude, so both halves meet at 0.5.
            float y = 2.0f * x - 1.0f;
            float wave = std::sin((y - e.shift) * kTwoPi / e.period);
            if (y < 0.0f) return -0.5f * e.amplitude * std::exp2(10.0f * y) * wave;
            return 0.5f * e.amplitude * std::exp2(-10.0f * y) * wave + 1.0f;
        }
        // Negative while x < overshoot / (overshoot + 1), about 0.63 for the default: this is the
        // pull back before the start.
        case Ease::InBack: return x * x * ((overshoot + 1.0f) * x - overshoot);
        case Ease::OutBack: {
            float y = x - 1.0f;
            return y * y * ((overshoot + 1.0f) * y + overshoot) + 1.0f;
        }
        case Ease::InOutBack: {
            // The larger overshoot makes up for each half being scaled by 0.5. The halves meet at
            // 0.5 whatever s is.
            float s = overshoot * 1.525f;
            float y = 2.0f * x;
            if (y < 1.0f) return 0.5f * (y * y * ((s + 1.0f) * y - s));
            y -= 2.0f;
            return 0.5f * (y * y * ((s + 1.0f) * y + s) + 2.0f);
        }
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - x);
        case Ease::OutBounce: return OutBounce(x);
        case Ease::InOutBounce:
            return x < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * x)) : 0.5f * (1.0f + OutBounce(2.0f * x - 1.0f));
        case Ease::Flash:
        case Ease::InFlash:
        case Ease::OutFlash:
        case Ease::InOutFlash: return EvaluateFlash(ease, x, overshoot, periodFraction);
    }
    // Reached only by a value that is no enumerator, which then acts as linear.
    return x;
}

}  // namespace engine
