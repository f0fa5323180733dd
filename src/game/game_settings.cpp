/*
 * Range-checks the tween capacities when the settings asset loads, and later hands the asset's
 * values to the tween library and the application. GameSettingsInitializer reads them in its
 * Awake, while ApplicationSettings only forwards to the engine and stores nothing itself.
 */
#include "game/game_settings.h"

#include <string>

#include "platform/core/application.h"
#include "platform/reflect/load_context.h"
#include "platform/reflect/reflector.h"
#include "platform/tween/tweens.h"

namespace game {

int ApplicationSettings::TargetFrameRate() { return engine::Application::TargetFrameRate(); }

void ApplicationSettings::SetTargetFrameRate(int fps) { engine::Application::SetTargetFrameRate(fps); }

void GameSettings::OnLoaded(engine::LoadContext& ctx) {
    auto check = [&ctx](const char* member, int value) {
        // Both ends are allowed: 0 and 65536 pass, -1 and 65537 are reported.
        if (value >= 0 && value <= kMaxCapacity) return;
        engine::LoadContext::Scope s(ctx, member);
        ctx.Error("capacity " + std::to_string(value) + " is outside 0.." + std::to_string(kMaxCapacity));
    };
    // The name given here is the one Reflect registers, so an error points to the member as
    // content spells it.
    check("TweensCapacity", _tweensCapacity);
    check("SequencesCapacity", _sequencesCapacity);
}

void GameSettingsInitializer::Awake() {
    if (!_settings) return;
    engine::tween::SetCapacity(_settings->TweensCapacity(), _settings->SequencesCapacity());
    ApplicationSettings::SetTargetFrameRate(_settings->TargetFps());
}

void GameSettings::Reflect(engine::Reflector<GameSettings>& r) {
    r.Field("TargetFps", &GameSettings::_targetFps);
    r.Field("TweensCapacity", &GameSettings::_tweensCapacity);
    r.Field("SequencesCapacity", &GameSettings::_sequencesCapacity);
}

void GameSettingsInitializer::Reflect(engine::Reflector<GameSettingsInitializer>& r) {
    r.Field("_settings", &GameSettingsInitializer::_settings);
}

}  // namespace game
