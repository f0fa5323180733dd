#pragma once
// Event invokers: small scene components, placed once in the gameplay scene, that listen to one
// part of the game (or measure something themselves) and report it through AnalyticsChannel.
// Gameplay classes raise their own events and never know about analytics; these translate.
//
// Nothing here is saved: counters and play-time minutes start from 0 whenever the gameplay scene
// is loaded.

#include <string>

#include "persistence/settings_database.h"
#include "progression/unlockable_manager.h"
#include "platform/core/component.h"
#include "platform/reflect/reflector_fwd.h"

namespace game::OrvikGames::Analytics::EventInvokers {

// Reports the start of gameplay once, before its first frame. Loggers whose own Start has not
// run yet do not hear it, so scenes put the loggers first.
class AnalyticsInvoker_ApplicationState : public engine::Component {
public:
    void Start() override;
};

// The average frame rate over a window of game time: frames / seconds, to single precision,
// rounded half to even. The excess over the window is dropped. Scaled time: at time scale 2 the
// window closes after half the real time and the value is halved.
class AnalyticsInvoker_AverageFps : public engine::Component {
public:
    float _logIntervalSeconds = 60.0f;
    int _frames = 0;
    double _timer = 0.0;

    void Update() override;

    static void Reflect(engine::Reflector<AnalyticsInvoker_AverageFps>& r);
};

// Every UnlockObject call of the unlock registry, with the id unchanged (ids unlocked only by the
// cascade are not announced). Listens from before its first frame until destroyed.
class AnalyticsInvoker_ObjectUnlock : public engine::Component {
public:
    void Start() override;
    void OnDestroy() override;

private:
    void HandleObjectUnlocked(const std::string& unlockableId);

    // The registry lives with the persistent objects, which a reload destroys first.
    engine::Ref<UnlockableManager> _subscribedManager;
};

// Reports 1, 2, ... each time another full minute of game time has passed since the scene was
// loaded; the overshoot of each minute is not carried over.
class AnalyticsInvoker_PlayTime : public engine::Component {
public:
    static constexpr float kSecondsPerMinute = 60.0f;

    float _timer = 0.0f;
    int _playTimeMinutes = 0;

    void Update() override;
};

// Every write of a boolean setting, with its key and value, equal value or not. Listens from
// before its first frame until destroyed.
class AnalyticsInvoker_SettingsChanged : public engine::Component {
public:
    void Start() override;
    void OnDestroy() override;

private:
    void HandleBooleanSettingChanged(const std::string& key, bool value);

    // Gone already when a reload destroyed the persistent objects first: nothing to remove then.
    engine::Ref<SettingsDatabase> _subscribedDatabase;
};

// Every stat purchase announced on the upgrade channel, with its group, entry id and new index.
// Listens from its creation until destroyed, so purchases made in the first frame are heard.
class AnalyticsInvoker_UpgradeEvents : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    void HandleUpgrade(const std::string& upgradeGroup, const std::string& upgradeId, int upgradeIndex);
};

}  // namespace game::OrvikGames::Analytics::EventInvokers
