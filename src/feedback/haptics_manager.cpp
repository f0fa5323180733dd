#include "feedback/haptics_manager.h"

#include "platform/base/statics.h"
#include "platform/haptics/haptics.h"

namespace game {
namespace {

// The backend's pulse type for every type but None; the enumerations share their order.
engine::HapticType ToBackend(HapticsManager::HapticType type) {
    static_assert(static_cast<int>(HapticsManager::HapticType::SoftImpact) ==
                  static_cast<int>(engine::HapticType::SoftImpact));
    return static_cast<engine::HapticType>(static_cast<int>(type));
}

struct SupportCache {
    bool asked = false;
    bool supported = false;
};

}  // namespace

bool HapticsManager::HapticsSupported() {
    // Cached per run: a backend installed after the first use is not asked again until the next
    // statics reset (every engine and every test starts with one).
    auto& cache = engine::ResettableStatic<SupportCache>();
    if (!cache.asked) {
        cache.asked = true;
        cache.supported = engine::Haptics::IsSupported();
    }
    return cache.supported;
}

void HapticsManager::Haptic(HapticType type) {
    if (!HapticsSupported() || type == HapticType::None) return;
    // The backend drops pulses while the player's switch is off; no plain-vibration fallback and
    // no gamepad rumble exist on that path.
    engine::Haptics::Play(ToBackend(type));
}

void HapticsManager::SetHapticsEnabled(bool enabled) { engine::Haptics::SetEnabled(enabled); }

}  // namespace game
