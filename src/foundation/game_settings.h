#pragma once
// Application settings applied once at start: the tween library's capacities and the target
// frame rate.

#include "platform/core/asset.h"
#include "platform/core/engine.h"
#include "platform/reflect/reflector.h"

namespace game {

class GameSettings : public engine::Asset {
public:
    int TargetFps() const { return _targetFps; }
    int TweensCapacity() const { return _tweensCapacity; }
    int SequencesCapacity() const { return _sequencesCapacity; }

    int _targetFps = 60;
    int _tweensCapacity = 512;
    int _sequencesCapacity = 128;

    // Content names the members as the properties are named.
    static void Reflect(engine::Reflector<GameSettings>& r) {
        r.Field("TargetFps", &GameSettings::_targetFps);
        r.Field("TweensCapacity", &GameSettings::_tweensCapacity);
        r.Field("SequencesCapacity", &GameSettings::_sequencesCapacity);
    }
};

// The frame rate the application asks for. The engine layer has no such setting, so it is kept
// here for whatever paces the frames (the program's runners) to read. Reset with the engine;
// -1 = the platform's default.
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

    static void Reflect(engine::Reflector<GameSettingsInitializer>& r) {
        r.Field("_settings", &GameSettingsInitializer::_settings);
    }
};

}  // namespace game
