/*
 * Keeps the requested frame rate in a resettable static and, when the initializer awakes, fills it
 * from the settings asset.
 */
#include "foundation/game_settings.h"

#include "platform/base/statics.h"
#include "platform/tween/tweens.h"

namespace game {

namespace {
// A type of its own gives the static its own slot; -1 stands until a rate is set.
struct FrameRate {
    int value = -1;
};
}  // namespace

int ApplicationSettings::TargetFrameRate() { return engine::ResettableStatic<FrameRate>().value; }

void ApplicationSettings::SetTargetFrameRate(int fps) { engine::ResettableStatic<FrameRate>().value = fps; }

void GameSettingsInitializer::Awake() {
    if (!_settings) return;
    engine::tween::SetCapacity(_settings->TweensCapacity(), _settings->SequencesCapacity());
    ApplicationSettings::SetTargetFrameRate(_settings->TargetFps());
}

}  // namespace game
