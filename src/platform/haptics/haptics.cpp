/*
 * Routes the static haptics calls to one replaceable backend and keeps the enabled flag beside it.
 * Both live in a single resettable state, so a reset restores them together.
 */
#include "platform/haptics/haptics.h"

#include "platform/base/statics.h"

namespace engine {
namespace {

struct HapticsState {
    BackendSlot<HapticsBackend, DesktopHapticsBackend> backend;
    bool enabled = true;
};

HapticsState& State() { return ResettableStatic<HapticsState>(); }

HapticsBackend& Backend() { return State().backend.Get(); }

}  // namespace

std::string_view HapticTypeName(HapticType type) {
    switch (type) {
        case HapticType::Selection: return "Selection";
        case HapticType::Success: return "Success";
        case HapticType::Warning: return "Warning";
        case HapticType::Failure: return "Failure";
        case HapticType::LightImpact: return "LightImpact";
        case HapticType::MediumImpact: return "MediumImpact";
        case HapticType::HeavyImpact: return "HeavyImpact";
        case HapticType::RigidImpact: return "RigidImpact";
        case HapticType::SoftImpact: return "SoftImpact";
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // when a new type lacks a name.
    return "Unknown";
}

bool Haptics::IsSupported() { return Backend().IsSupported(); }

bool Haptics::IsEnabled() { return State().enabled; }

void Haptics::SetEnabled(bool enabled) {
    State().enabled = enabled;
    // Forwarded without asking IsSupported, so even an unsupported backend hears of the change.
    Backend().SetEnabled(enabled);
}

void Haptics::Play(HapticType type) {
    // The flag is tested first, so a disabled call never touches the backend.
    if (!State().enabled) return;
    auto& backend = Backend();
    if (backend.IsSupported()) backend.Play(type);
}

void Haptics::Install(std::unique_ptr<HapticsBackend> backend) {
    // Must precede the SetEnabled call, which would otherwise reach the old backend.
    State().backend.Set(std::move(backend));
    // A backend installed after the player switched haptics off must start off too.
    Backend().SetEnabled(State().enabled);
}

}  // namespace engine
