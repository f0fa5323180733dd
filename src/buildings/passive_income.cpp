/*
 * Counts a stock down by one per interval and signals each spent unit, which the canvas uses to
 * refresh its number. Awake restores or chooses the stock, Update spends and stores it, and
 * ResetBuilding refills it once the collector is complete. The canvas also reads the stock in
 * Start, before any interval has ended.
 */
#include "buildings/passive_income.h"

#include "persistence/save_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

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
        const bool show = _currentTime <= 0;
        if (c->gameObject().activeSelf() != show) c->gameObject().SetActive(show);
    }
    _timer += engine::Time::deltaTime();
    if (_currentTime > 0 && _timer >= _timerInterval) {
        _currentTime -= 1;
        SaveManager::Upload(_currentTimeId, _currentTime);
        // Raised after the stock is lowered, so subscribers read the new amount.
        OnIntervalFinished.Raise();
        // Drops any surplus: with an interval of 1, a timer at 1.3 spends one unit and restarts
        // from 0.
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
        // Remembers the pump actually subscribed to, so OnDestroy unsubscribes from that one even
        // if _building has changed since.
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

}  // namespace game
