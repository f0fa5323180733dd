#pragma once
// Application settings applied once at start: the tween library's capacities and the target
// frame rate.

#include "platform/core/asset.h"
#include "platform/core/engine.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class GameSettings : public engine::Asset {
public:
    // Pools are allocated up front, so a capacity beyond this is refused as a content error
    // rather than attempted (a stray digit would otherwise take the memory of the device).
    static constexpr int kMaxCapacity = 1 << 16;

    int TargetFps() const { return _targetFps; }
    int TweensCapacity() const { return _tweensCapacity; }
    int SequencesCapacity() const { return _sequencesCapacity; }

    int _targetFps = 60;
    int _tweensCapacity = 512;
    int _sequencesCapacity = 128;

    using engine::Asset::OnLoaded;
    // Capacities outside [0, kMaxCapacity] are errors naming the file and member.
    void OnLoaded(engine::LoadContext& ctx) override;

    // Content names the members as the properties are named.
    static void Reflect(engine::Reflector<GameSettings>& r);
};

// The frame rate the application asks for: the engine's engine::Application setting, which the
// window backend paces its frames by and headless runs report. Reset with the engine; a value of
// 0 or below asks for the default.
class ApplicationSettings {
public:
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
};

// On creation: sets the tween capacities, then the target frame rate, from _settings. Nothing
// changes them later. Without settings nothing is applied.
class GameSettingsInitializer : public engine::Component {
public:
    GameSettings* _settings = nullptr;

    void Awake() override;

    static void Reflect(engine::Reflector<GameSettingsInitializer>& r);
};

}  // namespace game
