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
#include "platform/reflect/reflector_fwd.h"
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

    static void Reflect(engine::Reflector<PlayablePooledTextWithImage>& r);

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

    static void Reflect(engine::Reflector<PlayableTextFadeAway>& r);

private:
    engine::tween::SequenceHandle _sequence;
};

}  // namespace game
