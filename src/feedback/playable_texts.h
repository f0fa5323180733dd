#pragma once
// Pooled floating texts: an amount with an icon, and a plain text, each rising and fading over
// its duration. The rise uses the effect's easing; the fades use the tween system's default.
//
// Playing again while the previous rise still runs kills the previous sequence first: two
// sequences writing the same height would otherwise fight, and which one wins depends on the
// tween slots they happened to get.

#include <string>

#include <glm/glm.hpp>

#include "feedback/playable_pooled_object.h"
#include "platform/core/color.h"
#include "platform/math/ease.h"
#include "platform/reflect/reflector.h"
#include "platform/tween/tween_handle.h"
#include "platform/ui/graphic.h"

namespace game {

class PlayablePooledTextWithImage : public PlayablePooledObject {
public:
    engine::Ref<engine::Text> _text;
    engine::Ref<engine::Image> _icon;
    float _movementY = 1.0f;
    float _duration = 1.0f;
    float _endAlpha = 0.0f;
    float _startAlpha = 1.0f;
    engine::Ease _ease = engine::Ease::Linear;

    // Rise by _movementY from the current height while text and icon fade from _startAlpha
    // (applied at once) to _endAlpha.
    void Play() override;
    void Play(const glm::vec3& worldPos);
    void Play(const glm::vec3& worldPos, const std::string& text);
    void Play(const glm::vec3& worldPos, const std::string& text, const engine::Color& color);

    static void Reflect(engine::Reflector<PlayablePooledTextWithImage>& r) {
        r.Base<PlayablePooledObject>();
        r.Field("_text", &PlayablePooledTextWithImage::_text);
        r.Field("_icon", &PlayablePooledTextWithImage::_icon);
        r.Field("_movementY", &PlayablePooledTextWithImage::_movementY);
        r.Field("_duration", &PlayablePooledTextWithImage::_duration);
        r.Field("_endAlpha", &PlayablePooledTextWithImage::_endAlpha);
        r.Field("_startAlpha", &PlayablePooledTextWithImage::_startAlpha);
        r.Field("_ease", &PlayablePooledTextWithImage::_ease);
    }

private:
    engine::tween::SequenceHandle _sequence;
};

class PlayableTextFadeAway : public PlayablePooledObject {
public:
    engine::Ref<engine::Text> _text;
    float _movementY = 1.0f;
    float _duration = 1.0f;
    float _minAlpha = 0.0f;
    float _maxAlpha = 1.0f;
    engine::Ease _ease = engine::Ease::Linear;

    // Shows the label at _maxAlpha.
    void Spawn() override;
    // Rise by _movementY while the label fades from its alpha to _minAlpha.
    void Play() override;
    void Play(const glm::vec3& worldPos);
    void Play(const glm::vec3& worldPos, const std::string& text);
    void Play(const glm::vec3& worldPos, const std::string& text, const engine::Color& color);

    static void Reflect(engine::Reflector<PlayableTextFadeAway>& r) {
        r.Base<PlayablePooledObject>();
        r.Field("_text", &PlayableTextFadeAway::_text);
        r.Field("_movementY", &PlayableTextFadeAway::_movementY);
        r.Field("_duration", &PlayableTextFadeAway::_duration);
        r.Field("_minAlpha", &PlayableTextFadeAway::_minAlpha);
        r.Field("_maxAlpha", &PlayableTextFadeAway::_maxAlpha);
        r.Field("_ease", &PlayableTextFadeAway::_ease);
    }

private:
    engine::tween::SequenceHandle _sequence;
};

}  // namespace game
