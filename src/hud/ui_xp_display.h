#pragma once
// UI_XPDisplay: the experience bar. It shows the level number (index + 1), the XP gathered into
// the current level out of the XP the level spans ("{0}/{1}", or "Max Level" at the last level)
// and a fill bar, punching the labels and tweening the fill on every change.
//
// Subscriptions to the XP manager while enabled, in this order: OnXpChange relays to
// _xpChangeEvent, OnLevelChange relays to _levelChangeEvent, OnXpChange refreshes the progress,
// OnLevelChange refreshes the level label; so the editor-bound relays run before the display
// updates. The two label punches are built once, before the first frame, and restarted on each
// change.

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "economy/resource.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/reflect/editor_event.h"
#include "platform/reflect/reflector.h"
#include "platform/tween/tween_handle.h"
#include "platform/ui/graphic.h"
#include "progression/xp_manager.h"

namespace game {

class UI_XPDisplay : public engine::Component {
public:
    float _fillIncreaseDuration = 0.1f;
    float _fillDecreaseDuration = 0.25f;
    float _levelTextScaleDuration = 0.25f;
    glm::vec3 _levelTextScale{0.1f};
    float _progressTextScaleDuration = 0.25f;
    glm::vec3 _progressTextScale{0.1f};
    Resource* _xpResource = nullptr;
    engine::Ref<engine::Text> _progressText;
    engine::Ref<engine::Text> _levelText;
    engine::Ref<engine::Image> _progressFill;
    std::string _xpDisplayFormatString = "{0}/{1}";
    float _maxLevelProgress = 1.0f;
    std::string _maxLevelText = "Max Level";
    engine::EditorEvent<> _xpChangeEvent;
    engine::EditorEvent<> _levelChangeEvent;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    static void Reflect(engine::Reflector<UI_XPDisplay>& r) {
        r.Field("_fillIncreaseDuration", &UI_XPDisplay::_fillIncreaseDuration);
        r.Field("_fillDecreaseDuration", &UI_XPDisplay::_fillDecreaseDuration);
        r.Field("_levelTextScaleDuration", &UI_XPDisplay::_levelTextScaleDuration);
        r.Field("_levelTextScale", &UI_XPDisplay::_levelTextScale);
        r.Field("_progressTextScaleDuration", &UI_XPDisplay::_progressTextScaleDuration);
        r.Field("_progressTextScale", &UI_XPDisplay::_progressTextScale);
        r.Field("_xpResource", &UI_XPDisplay::_xpResource);
        r.Field("_progressText", &UI_XPDisplay::_progressText);
        r.Field("_levelText", &UI_XPDisplay::_levelText);
        r.Field("_progressFill", &UI_XPDisplay::_progressFill);
        r.FormatField<std::int64_t, std::int64_t>("_xpDisplayFormatString", &UI_XPDisplay::_xpDisplayFormatString);
        r.Field("_maxLevelProgress", &UI_XPDisplay::_maxLevelProgress);
        r.Field("_maxLevelText", &UI_XPDisplay::_maxLevelText);
        r.Field("_xpChangeEvent", &UI_XPDisplay::_xpChangeEvent);
        r.Field("_levelChangeEvent", &UI_XPDisplay::_levelChangeEvent);
    }

protected:
    // "1" for index 0.
    virtual std::string XpLevelIndexToLevelText(int index);
    virtual void UpdateLevelText(const std::string& text, bool initial);
    virtual void UpdateProgressText(const std::string& text, bool initial);
    virtual void UpdateProgressFill(float fillAmount, bool initial);

    void UpdateProgressDisplay(bool isInitialUpdate);
    void UpdateLevelText(bool initial);
    void HandleXpChanged() { _xpChangeEvent.Invoke(); }
    void HandleLevelChanged() { _levelChangeEvent.Invoke(); }

private:
    void RefreshProgress() { UpdateProgressDisplay(false); }
    void RefreshLevel() { UpdateLevelText(false); }

    engine::tween::TweenHandle _levelTextScaleTween;
    engine::tween::TweenHandle _progressTextScaleTween;
    engine::tween::TweenHandle _fillTween;
    // The manager subscribed to: gone first when the scene unloads, then nothing is removed.
    engine::Ref<XPManager> _subscribedManager;
    bool _formatErrorLogged = false;
};

}  // namespace game
