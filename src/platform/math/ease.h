#pragma once
// Easing functions: map elapsed time within a duration to an interpolation factor. Every ease
// returns exactly 0 at t = 0 and exactly 1 at t = duration, except the flash family, whose end
// value depends on the number of flashes (odd: 1, even: 0).
//
// The names are content data (an `Ease` field is written by name in JSON), so the table in
// ease.cpp is the contract: renaming an entry breaks authored content.

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class Ease : std::uint8_t {
    Unset,  // "whatever the tween system uses by default"; evaluates as OutQuad
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    Flash, InFlash, OutFlash, InOutFlash,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutFlash) + 1;
inline constexpr float kDefaultOvershoot = 1.70158f;

// Exact, case-sensitive names ("OutQuad"); nullopt for anything else.
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

// Factor at `time` of `duration` (time is clamped to [0, duration]; a zero duration gives the end).
//   Back:    overshootOrAmplitude is the overshoot (1.70158 gives the classic 10%).
//   Elastic: overshootOrAmplitude is the amplitude (values below 1 act as 1), period the
//            oscillation period in the same unit as duration (0 picks 0.3 * duration).
//   Flash:   overshootOrAmplitude is the number of flashes (rounded, at least 1): the factor
//            swings 0 -> 1 -> 0 ... once per flash. period in [0, 1] damps them: 0 keeps every
//            flash full, 1 makes them die down linearly into the end value.
float EvaluateEase(Ease ease, float time, float duration = 1.0f, float overshootOrAmplitude = kDefaultOvershoot,
                   float period = 0.0f);

// The same on a unit duration: x in [0, 1] (clamped); for elastic eases the period is given as a
// fraction of the duration (flashes take their damping unchanged).
// The tween update calls this with a precomputed 1 / duration.
float EvaluateEaseUnitGeneral(Ease ease, float x, float overshootOrAmplitude, float periodFraction);
inline float EvaluateEaseUnit(Ease ease, float x, float overshootOrAmplitude = kDefaultOvershoot,
                              float periodFraction = 0.0f) {
    // The default ease and the linear one are evaluated inline: every running tween calls this
    // once per frame. Same expressions as the general path, so both give identical values.
    if (x > 0.0f && x < 1.0f) {
        if (ease == Ease::OutQuad || ease == Ease::Unset) return 1.0f - (1.0f - x) * (1.0f - x);
        if (ease == Ease::Linear) return x;
    }
    return EvaluateEaseUnitGeneral(ease, x, overshootOrAmplitude, periodFraction);
}

}  // namespace engine
