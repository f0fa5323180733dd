#pragma once
// HapticsManager: the game's front for the haptics backend. Every pulse the game plays goes
// through Haptic(), sound-bound pulses of the audio manager included, so the vibration switch
// (SetHapticsEnabled, the backend's global switch) silences all of them at once.
//
// Support is asked from the backend once, at the first use of the class after a statics reset,
// and cached: an unsupported device never gets a pulse request, whatever the switch says.

#include <cstdint>

namespace game {

class HapticsManager {
public:
    // Same names and order as the backend's pulse types; None plays nothing.
    enum class HapticType : std::uint8_t {
        Selection = 0,
        Success = 1,
        Warning = 2,
        Failure = 3,
        LightImpact = 4,
        MediumImpact = 5,
        HeavyImpact = 6,
        RigidImpact = 7,
        SoftImpact = 8,
        None = 9,
    };

    static void Haptic(HapticType type);
    static void SelectionHaptic() { Haptic(HapticType::Selection); }
    static void SuccessHaptic() { Haptic(HapticType::Success); }
    static void WarningHaptic() { Haptic(HapticType::Warning); }
    static void FailureHaptic() { Haptic(HapticType::Failure); }
    static void LightImpactHaptic() { Haptic(HapticType::LightImpact); }
    static void MediumImpactHaptic() { Haptic(HapticType::MediumImpact); }
    static void HeavyImpactHaptic() { Haptic(HapticType::HeavyImpact); }
    static void RigidImpactHaptic() { Haptic(HapticType::RigidImpact); }
    static void SoftImpactHaptic() { Haptic(HapticType::SoftImpact); }

    static void SetHapticsEnabled(bool enabled);

    // Whether the backend reported support at the first use.
    static bool HapticsSupported();
};

}  // namespace game
