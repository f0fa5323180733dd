/*
 * Runs down an oil stock on a timer and shows what is left as text. Awake() restores or picks the
 * stock, Update() spends it and raises OnIntervalFinished, which makes the canvas read the new
 * value, and ResetBuilding() fills it up again. The canvas pulls the number from the pump, so the
 * stock must change before the event is raised.
 */
#include "buildings/passive_income.h"

#include "persistence/save_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/reflect/reflector.h"

namespace game {

void PassiveIncome_Oil::Awake() {
    int saved = 0;
    if (SaveManager::TryDownload(_currentTimeId, saved))
        _currentTime = saved;
    else
        _currentTime = _canWorkOnStart ? _maxDuration : 0;
}

void PassiveIncome_Oil::Update() {
    if (engine::Animator* anim = _anim.Get()) anim->SetBool("working", _currentTime > 0);
    if (MultiResourceCollector* c = _collector.Get()) {
        // Read before this frame's spending: when the stock goes from 1 to 0 below, the collector
        // appears on the next Update().
        const bool show = _currentTime <= 0;
        if (c->gameObject().activeSelf() != show) c->gameObject().SetActive(show);
    }
    _timer += engine::Time::deltaTime();
    if (_currentTime > 0 && _timer >= _timerInterval) {
        _currentTime -= 1;
        SaveManager::Upload(_currentTimeId, _currentTime);
        OnIntervalFinished.Raise();
        // Time beyond the interval is dropped, so one frame spends at most one unit: with an
        // interval of 1, a timer at 2.5 costs 1 unit and restarts at 0.
        _timer = 0.0f;
    }
}

void PassiveIncome_Oil::ResetBuilding() {
    MultiResourceCollector* c = _collector.Get();
    if (!c || !c->IsAllCollected()) return;
    _currentTime = _maxDuration;
    c->ResetCollector();
}

void PassiveIncome_Oil_Canvas::Start() {
    UpdateText();
    if (PassiveIncome_Oil* b = _building.Get()) {
        b->OnIntervalFinished.Subscribe(this, &PassiveIncome_Oil_Canvas::UpdateText);
        // Remembers the pump actually subscribed to, so OnDestroy() unsubscribes from that one
        // even if _building has changed since.
        _subscribed.Reset(b);
    }
}

void PassiveIncome_Oil_Canvas::OnDestroy() {
    if (PassiveIncome_Oil* b = _subscribed.Get())
        b->OnIntervalFinished.Unsubscribe(this, &PassiveIncome_Oil_Canvas::UpdateText);
    _subscribed.Reset();
}

void PassiveIncome_Oil_Canvas::UpdateText() {
    PassiveIncome_Oil* b = _building.Get();
    engine::Text* text = _counterText.Get();
    if (b && text) text->SetText(std::to_string(b->CurrentOilAmount()));
}

void PassiveIncome_Oil::Reflect(engine::Reflector<PassiveIncome_Oil>& r) {
    r.Field("_collector", &PassiveIncome_Oil::_collector);
    r.Field("_anim", &PassiveIncome_Oil::_anim);
    r.Field("_currentTimeId", &PassiveIncome_Oil::_currentTimeId);
    r.Field("_timerInterval", &PassiveIncome_Oil::_timerInterval);
    r.Field("_maxDuration", &PassiveIncome_Oil::_maxDuration);
    r.Field("_canWorkOnStart", &PassiveIncome_Oil::_canWorkOnStart);
    r.Method("ResetBuilding", &PassiveIncome_Oil::ResetBuilding);
}

void PassiveIncome_Oil_Canvas::Reflect(engine::Reflector<PassiveIncome_Oil_Canvas>& r) {
    r.Field("_building", &PassiveIncome_Oil_Canvas::_building);
    r.Field("_counterText", &PassiveIncome_Oil_Canvas::_counterText);
}

}  // namespace game
