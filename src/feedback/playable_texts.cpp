/*
 * Each play builds a tween sequence that raises the object and fades its graphics side by side.
 * The longer Play overloads chain down to the plain one, setting colour, then text, then position,
 * so the object is in place before the rise reads its start height. The sequence handle is kept
 * between plays so the next play can kill the old motion. The base counts the object's lifetime
 * separately: nothing here ties _duration to _lifeTime, so both have to be set to match.
 */
#include "feedback/playable_texts.h"

#include "platform/reflect/reflector.h"
#include "platform/tween/tweens.h"
#include "platform/ui/graphic.h"

namespace game {

namespace tween = engine::tween;

namespace {

// A fade of `graphic`'s alpha from `from` (written now) to `to`, owned by the graphic.
tween::TweenHandle Fade(engine::Graphic& graphic, float from, float to, float duration) {
    // A reused graphic may still hold the end alpha of its last fade, so the start value is
    // written here rather than left to the tween's first step.
    graphic.SetAlpha(from);
    engine::Graphic* g = &graphic;
    return tween::DoFloatFromTo(from, to, duration, [g](float a) { g->SetAlpha(a); }).SetTarget(g);
}

// The target height is fixed at the call: from y 2 with movementY 1 the tween ends at 3. Moving
// the object afterwards does not shift that target, so callers set the position first.
tween::TweenHandle Rise(engine::Transform& t, float movementY, float duration, engine::Ease ease) {
    return tween::DoMoveY(t, t.position().y + movementY, duration).SetEase(ease);
}

}  // namespace

void PlayablePooledTextWithImage::Play() {
    _sequence.Kill();
    _sequence = tween::Sequence().Insert(0.0f, Rise(transform(), _movementY, _duration, _ease));
    // A missing text or icon only leaves out its own fade. The parts inserted at 0 start together
    // with the rise.
    if (engine::Text* text = _text.Get()) _sequence.Insert(0.0f, Fade(*text, _startAlpha, _endAlpha, _duration));
    if (engine::Image* icon = _icon.Get()) _sequence.Insert(0.0f, Fade(*icon, _startAlpha, _endAlpha, _duration));
}

void PlayablePooledTextWithImage::Play(const glm::vec3& worldPos) {
    transform().SetPosition(worldPos);
    Play();
}

void PlayablePooledTextWithImage::Play(const glm::vec3& worldPos, const std::string& text) {
    if (engine::Text* label = _text.Get()) label->SetText(text);
    Play(worldPos);
}

void PlayablePooledTextWithImage::Play(const glm::vec3& worldPos, const std::string& text, const engine::Color& color) {
    if (engine::Text* label = _text.Get()) label->SetColor(color);
    Play(worldPos, text);
}

void PlayableTextFadeAway::Spawn() {
    PlayablePooledObject::Spawn();
    // Play fades from whatever alpha the label has. Without this reset, a label left at 0 by its
    // last use would fade from 0 to 0 and never show.
    if (engine::Text* text = _text.Get()) text->SetAlpha(_maxAlpha);
}

void PlayableTextFadeAway::Play() {
    _sequence.Kill();
    _sequence = tween::Sequence().Insert(0.0f, Rise(transform(), _movementY, _duration, _ease));
    if (engine::Text* text = _text.Get()) {
        engine::Text* t = text;
        // The start alpha comes from the label, so playing again without a new Spawn goes on from
        // the current value: at 0.4 it fades from 0.4 to _minAlpha over the full _duration.
        _sequence.Join(tween::DoFloat(*text, [t] { return t->alpha(); }, [t](float a) { t->SetAlpha(a); }, _minAlpha,
                                      _duration));
    }
}

void PlayableTextFadeAway::Play(const glm::vec3& worldPos) {
    transform().SetPosition(worldPos);
    Play();
}

void PlayableTextFadeAway::Play(const glm::vec3& worldPos, const std::string& text) {
    if (engine::Text* label = _text.Get()) label->SetText(text);
    Play(worldPos);
}

void PlayableTextFadeAway::Play(const glm::vec3& worldPos, const std::string& text, const engine::Color& color) {
    if (engine::Text* label = _text.Get()) label->SetColor(color);
    Play(worldPos, text);
}

void PlayablePooledTextWithImage::Reflect(engine::Reflector<PlayablePooledTextWithImage>& r) {
    r.Base<PlayablePooledObject>();
    r.Field("_text", &PlayablePooledTextWithImage::_text);
    r.Field("_icon", &PlayablePooledTextWithImage::_icon);
    r.Field("_movementY", &PlayablePooledTextWithImage::_movementY);
    r.Field("_duration", &PlayablePooledTextWithImage::_duration);
    r.Field("_endAlpha", &PlayablePooledTextWithImage::_endAlpha);
    r.Field("_startAlpha", &PlayablePooledTextWithImage::_startAlpha);
    r.Field("_ease", &PlayablePooledTextWithImage::_ease);
}

void PlayableTextFadeAway::Reflect(engine::Reflector<PlayableTextFadeAway>& r) {
    r.Base<PlayablePooledObject>();
    r.Field("_text", &PlayableTextFadeAway::_text);
    r.Field("_movementY", &PlayableTextFadeAway::_movementY);
    r.Field("_duration", &PlayableTextFadeAway::_duration);
    r.Field("_minAlpha", &PlayableTextFadeAway::_minAlpha);
    r.Field("_maxAlpha", &PlayableTextFadeAway::_maxAlpha);
    r.Field("_ease", &PlayableTextFadeAway::_ease);
}

}  // namespace game
