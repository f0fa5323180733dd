#pragma once
// Small pieces of the debug overlay: the frame-rate counter and a toggle's on/off picture.

#include <string>

#include "platform/core/component.h"
#include "platform/reflect/reflector.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/sprite.h"

namespace game {

// Frames drawn per second of real time (the time scale does not change it), shown every _fpsUpdateInterval seconds: the frames counted
// divided by the time they took, truncated, in _fpsTextFormat ("FPS: {0}").
class Debug_UI_FPSView : public engine::Component {
public:
    float _fpsUpdateInterval = 0.5f;
    std::string _fpsTextFormat = "FPS: {0}";
    int _frameCount = 0;
    float _deltaTimeSum = 0.0f;

    // Finds the text label on its own object.
    void Awake() override;
    void Update() override;

    static void Reflect(engine::Reflector<Debug_UI_FPSView>& r) {
        r.Field("_fpsUpdateInterval", &Debug_UI_FPSView::_fpsUpdateInterval);
        r.FormatField<int>("_fpsTextFormat", &Debug_UI_FPSView::_fpsTextFormat);
    }

private:
    engine::Ref<engine::Text> _fpsText;
    bool _formatErrorLogged = false;
};

// Shows _onSprite while the toggle on its own object is on, _offSprite while it is off.
class Debug_UI_ToggleSpriteSetter : public engine::Component {
public:
    engine::Ref<engine::Image> _image;
    engine::Sprite* _onSprite = nullptr;
    engine::Sprite* _offSprite = nullptr;

    void Start() override;

    static void Reflect(engine::Reflector<Debug_UI_ToggleSpriteSetter>& r) {
        r.Field("_image", &Debug_UI_ToggleSpriteSetter::_image);
        r.Field("_onSprite", &Debug_UI_ToggleSpriteSetter::_onSprite);
        r.Field("_offSprite", &Debug_UI_ToggleSpriteSetter::_offSprite);
    }

private:
    void SetSprite(bool isOn);
};

}  // namespace game
