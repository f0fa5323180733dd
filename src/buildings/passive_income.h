#pragma once
// Passive producers.
//
// PassiveIncome_Oil: an oil pump holding a stock counted in work intervals. While it has oil it
// spends one unit per _timerInterval and stores the new stock under _currentTimeId at once, so a
// crash never gives oil back; when dry it shows its refill collector. The timer keeps running
// while dry, so the first interval after a refill may end at once. ResetBuilding (bound in the
// editor to the collector's completion) refills when the collector has everything and asks it to
// start over; the refill is stored with the next spent interval.
//
// A pump with no stored stock starts full when _canWorkOnStart, else empty; a stored stock, even
// 0, wins.
//
// PassiveIncome_Oil_Canvas shows the stock as a plain integer, refreshed after spent intervals.
//
// PassiveIncomeBase: a timed generator that tosses one collectable resource piece from its own
// position every _interval.

#include <string>

#include "economy/animated_pooled_object.h"
#include "economy/multi_resource_collector.h"
#include "economy/resource_object.h"
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/transform.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/ui/graphic.h"

namespace game {

class PassiveIncome_Oil : public engine::Component {
public:
    engine::Ref<MultiResourceCollector> _collector;
    engine::Ref<engine::Animator> _anim;
    std::string _currentTimeId;
    float _timerInterval = 1.0f;
    int _maxDuration = 0;
    bool _canWorkOnStart = false;

    engine::Event<> OnIntervalFinished;

    void Awake() override;
    void Update() override;

    bool CanWork() const { return _currentTime > 0; }
    bool IsUnlocked() const { return gameObject().activeInHierarchy(); }
    int CurrentOilAmount() const { return _currentTime; }
    void ResetBuilding();

    static void Reflect(engine::Reflector<PassiveIncome_Oil>& r);

private:
    float _timer = 0.0f;
    int _currentTime = 0;
};

class PassiveIncome_Oil_Canvas : public engine::Component {
public:
    engine::Ref<PassiveIncome_Oil> _building;
    engine::Ref<engine::Text> _counterText;

    void Start() override;
    void OnDestroy() override;
    void UpdateText();

    static void Reflect(engine::Reflector<PassiveIncome_Oil_Canvas>& r);

private:
    engine::Ref<PassiveIncome_Oil> _subscribed;
};

template <class TResourceObject>
class PassiveIncomeBase : public engine::Component {
public:
    float _interval = 1.0f;
    JumpAnimationSettings _jumpAnimationSettings;

    void Update() override {
        _timer += engine::Time::deltaTime();
        if (_timer >= _interval) {
            GenerateResource();
            _timer = 0.0f;
        }
    }

    static void Reflect(engine::Reflector<PassiveIncomeBase>& r) {
        r.Field("_interval", &PassiveIncomeBase::_interval);
        r.Field("_jumpAnimationSettings", &PassiveIncomeBase::_jumpAnimationSettings);
    }

protected:
    virtual void GenerateResource() {
        TResourceObject* piece = ResourceObject<TResourceObject>::Get(transform().position(), 1, true);
        if (piece) _jumpAnimationSettings.JumpAnimation(transform(), piece->transform());
    }

    float _timer = 0.0f;
};

}  // namespace game
