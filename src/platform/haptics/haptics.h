#pragma once
// Vibration feedback. The game plays the standard haptic types through the static Haptics calls;
// the backend decides what a device does with them. On desktop there is no vibration motor, so
// the default backend reports unsupported and plays nothing. Main thread only.
//
// Haptics::Play reaches the backend only while haptics are enabled (the player's setting) and
// the backend is supported; SetEnabled is forwarded so a device backend can stop a running
// pattern. engine::Statics::ResetAll() restores the desktop backend and enabled = true.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/base/backend_slot.h"

namespace engine {

enum class HapticType {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
};

std::string_view HapticTypeName(HapticType type);

class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    virtual bool IsSupported() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void Play(HapticType type) = 0;
};

class DesktopHapticsBackend final : public HapticsBackend {
public:
    bool IsSupported() const override { return false; }
    void SetEnabled(bool) override {}
    void Play(HapticType) override {}
};

class RecordingHapticsBackend final : public HapticsBackend {
public:
    bool IsSupported() const override { return supported; }
    void SetEnabled(bool enabled) override { enabledCalls.push_back(enabled); }
    void Play(HapticType type) override { played.push_back(type); }

    bool supported = true;
    std::vector<HapticType> played;
    std::vector<bool> enabledCalls;
};

class Haptics {
public:
    static bool IsSupported();
    static bool IsEnabled();
    static void SetEnabled(bool enabled);
    static void Play(HapticType type);

    // Installs a backend and returns it; the enabled flag is kept.
    template <class T>
    static T& SetBackend(std::unique_ptr<T> backend) {
        return InstallBackend(std::move(backend), &Install);
    }

private:
    static void Install(std::unique_ptr<HapticsBackend> backend);
};

}  // namespace engine
