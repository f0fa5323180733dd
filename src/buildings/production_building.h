#pragma once
// Production buildings.
//
// NewMainBuilding<T>: a processing plant with a delivery car. While the player stands in its
// zone (after _delay) it takes one unit of _source every _receiveInterval: the unit jumps from
// the player onto a drop point, changes its model, moves into a random machine and then into the
// car. A full car (_amountToGo units) leaves: the payment row of _moneyObjectAmount bills of
// _moneyValue goes onto the money stack one every _moneyDropInterval, the car drives to
// _carDestination after _carGoDelay + the payment time, waits _carReturnDelay (counted from its
// departure), drives back, and work resumes. Units reaching a machine while the car is away stay
// listed and drop into the car once it is back and _convertDelay has passed without a receipt,
// one per _dropInterval. _carSpeed is the duration of each trip.
//
// MainBuilding: drops coins while any of its oil pumps has oil, faster the more pumps are active
// (1 + _speedMultiplier per active pump). Work accumulates while the pumps are dry, so the first
// drop after a refill may come at once. MainBuilding_ResourceDropper tosses one coin per drop.
//
// A unit leaves the wallet only when it moves into its machine, _modelChangeDelay after its
// launch; receipts count the units launched but not yet paid for, so a delay longer than the
// receipt interval never takes more units than the wallet holds.
//
// Capacity: the machines hold three car loads beside the load in the car. The building takes
// nothing while the units it holds (launched, in a machine or in the car's current load) come to
// kLoadsHeld x _amountToGo; the rest stays in the wallet until the car is back and has room. The
// player feeds faster than the car converts, so without a bound the units (live objects) and the
// iron they cost would pile up without end. Three waiting loads keep the car busy while the
// player is off mining (with one, the car stood idle and the island took minutes longer).
//
// Saving: with a _saveKey, every save cycle stores what the player has paid for and not yet been
// paid: the units the wallet gave up that wait in the machines, the units of the car's current
// load (before it is full) and the bills of a car load not yet handed out. A restart puts the
// units back into the machines and pays the bills, so a save never keeps the lower wallet
// without what it bought. A save without the record (an older one) starts the building empty.
//
// Units and bills are held by checked handles: one returned to its pool or destroyed by someone
// else on the way is dropped from the books, never touched again.

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "buildings/passive_income.h"
#include "economy/animated_pooled_object.h"
#include "economy/money.h"
#include "economy/resource.h"
#include "economy/resource_object.h"
#include "foundation/effect_player.h"
#include "foundation/global_object_pool.h"
#include "foundation/orvik_logger.h"
#include "foundation/sound_player.h"
#include "persistence/save_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/services/random.h"
#include "platform/tween/tweens.h"

namespace game {

// What a processing plant holds that the player has paid for (see the header comment).
struct NewMainBuildingSaveData {
    int inMachines = 0;
    int carLoad = 0;
    int unpaidBills = 0;
};
void to_json(engine::Json& j, const NewMainBuildingSaveData& d);
void from_json(const engine::Json& j, NewMainBuildingSaveData& d);

struct NewMainMachine_ReceivePoints {
    engine::Ref<engine::Transform> ReceivePoint;
    engine::Ref<engine::Transform> ConverterPoint;

    static void Reflect(engine::Reflector<NewMainMachine_ReceivePoints>& r);
};

template <class TResourceObject>
class NewMainBuilding : public engine::Component {
public:
    static constexpr int kLoadsHeld = 4;

    engine::Ref<engine::Transform> _car;
    engine::Ref<engine::Transform> _drill;
    engine::Ref<MoneyStack> _moneyStack;
    Resource* _source = nullptr;
    std::vector<engine::Ref<engine::GameObject>> _resourcesToUnlock;
    int _amountToGo = 0;
    int _moneyObjectAmount = 0;
    int _moneyValue = 0;
    float _modelChangeDelay = 0.0f;
    float _moneyDropInterval = 0.0f;
    float _receiveInterval = 0.0f;
    float _jumpPower = 0.0f;
    float _dropInterval = 0.0f;
    float _delay = 0.0f;
    float _convertDelay = 0.0f;
    engine::Ref<engine::Animator> _anim;
    std::string _particleId;
    std::vector<NewMainMachine_ReceivePoints> _machinePoints;
    std::vector<engine::Ref<engine::Transform>> _dropPoints;
    engine::Ref<engine::Transform> _carDropPoint;
    float _moveDuration = 0.0f;
    float _jumpDuration = 0.0f;
    float _carGoDelay = 0.0f;
    float _carReturnDelay = 0.0f;
    float _carSpeed = 0.0f;
    glm::vec3 _carDestination{0.0f};
    std::string _saveKey;  // empty: nothing is saved

    // Bound in the editor to the zone's enter and exit events.
    void PlayerEntered(engine::GameObject* player) {
        if (player) _player.Reset(&player->transform());
    }
    void PlayerExited() {
        _player.Reset();
        _delayTimer = 0.0f;
    }

    void Start() override {
        for (const auto& ref : _resourcesToUnlock)
            if (engine::GameObject* go = ref.Get()) go->SetActive(true);
        if (engine::Transform* car = _car.Get()) _carDefaultPosition = car->localPosition();
        _canWork = true;
        if (!_saveKey.empty()) {
            SaveManager::OnUpload().Subscribe(this, &NewMainBuilding::Save);
            _subscribed = true;
            Load();
        }
    }

    void OnDestroy() override {
        if (_subscribed) SaveManager::OnUpload().Unsubscribe(this, &NewMainBuilding::Save);
        _subscribed = false;
    }

    void Update() override {
        const float dt = engine::Time::deltaTime();
        _convertDelayTimer += dt;
        if (_convertDelayTimer >= _convertDelay && !_droppedResources.empty()) {
            _dropTimer += dt;
            if (_dropTimer >= _dropInterval) {
                DropIntoCar(_droppedResources.front());
                _dropTimer = 0.0f;
            }
        }
        if (AvailableAmount() <= 0 || !_player.Get() || IsFull()) return;
        _delayTimer += dt;
        _timer += dt;
        if (_delayTimer >= _delay && _timer >= _receiveInterval) {
            Receive();
            _timer = 0.0f;
        }
    }

    int Counter() const { return _counter; }
    // The wallet it takes its units from.
    Resource* TakenResource() const { return _source; }
    int CarCounter() const { return _carCounter; }
    bool CanWork() const { return _canWork; }
    int DroppedCount() const { return static_cast<int>(_droppedResources.size()); }
    // Units launched, in a machine or in the car's load; at Capacity() nothing more is taken.
    int HeldCount() const { return DroppedCount() + _carCounter; }
    int Capacity() const { return kLoadsHeld * std::max(_amountToGo, 1); }
    bool IsFull() const { return HeldCount() >= Capacity(); }
    // What a save cycle stores.
    NewMainBuildingSaveData PaidFor() const {
        NewMainBuildingSaveData d;
        d.inMachines = DroppedCount() - _unpaidReceipts;
        d.carLoad = _canWork ? _carCounter : 0;
        d.unpaidBills = _unpaidBills;
        return d;
    }

    static void Reflect(engine::Reflector<NewMainBuilding>& r) {
        r.Field("_car", &NewMainBuilding::_car);
        r.Field("_drill", &NewMainBuilding::_drill);
        r.Field("_moneyStack", &NewMainBuilding::_moneyStack);
        r.Field("_source", &NewMainBuilding::_source);
        r.Field("_resourcesToUnlock", &NewMainBuilding::_resourcesToUnlock);
        r.Field("_amountToGo", &NewMainBuilding::_amountToGo);
        r.Field("_moneyObjectAmount", &NewMainBuilding::_moneyObjectAmount);
        r.Field("_moneyValue", &NewMainBuilding::_moneyValue);
        r.Field("_modelChangeDelay", &NewMainBuilding::_modelChangeDelay);
        r.Field("_moneyDropInterval", &NewMainBuilding::_moneyDropInterval);
        r.Field("_receiveInterval", &NewMainBuilding::_receiveInterval);
        r.Field("_jumpPower", &NewMainBuilding::_jumpPower);
        r.Field("_dropInterval", &NewMainBuilding::_dropInterval);
        r.Field("_delay", &NewMainBuilding::_delay);
        r.Field("_convertDelay", &NewMainBuilding::_convertDelay);
        r.Field("_anim", &NewMainBuilding::_anim);
        r.Field("_particleId", &NewMainBuilding::_particleId);
        r.Field("_machinePoints", &NewMainBuilding::_machinePoints);
        r.Field("_dropPoints", &NewMainBuilding::_dropPoints);
        r.Field("_carDropPoint", &NewMainBuilding::_carDropPoint);
        r.Field("_moveDuration", &NewMainBuilding::_moveDuration);
        r.Field("_jumpDuration", &NewMainBuilding::_jumpDuration);
        r.Field("_carGoDelay", &NewMainBuilding::_carGoDelay);
        r.Field("_carReturnDelay", &NewMainBuilding::_carReturnDelay);
        r.Field("_carSpeed", &NewMainBuilding::_carSpeed);
        r.Field("_carDestination", &NewMainBuilding::_carDestination);
        r.Field("_saveKey", &NewMainBuilding::_saveKey);
        r.Method("PlayerEntered", &NewMainBuilding::PlayerEntered);
        r.Method("PlayerExited", &NewMainBuilding::PlayerExited);
    }

private:
    using Unit = engine::Ref<TResourceObject>;

    void SetWorking(bool working) {
        if (engine::Animator* a = _anim.Get()) a->SetBool("working", working);
    }

    // What the wallet holds beyond the units already launched.
    int AvailableAmount() const { return _source ? _source->Amount() - _unpaidReceipts : 0; }

    void Receive() {
        if (AvailableAmount() > 0) StartRoutine(ReceiveRoutine());
    }

    engine::Routine ReceiveRoutine() {
        SetWorking(true);
        GlobalObjectPool<TResourceObject>* pool = GlobalObjectPool<TResourceObject>::GetPool();
        TResourceObject* taken = pool ? pool->GetObject() : nullptr;
        engine::Transform* player = _player.Get();
        if (!taken || !player || _machinePoints.empty() || _dropPoints.empty()) co_return;
        const NewMainMachine_ReceivePoints machine =
            _machinePoints[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(_machinePoints.size())))];
        engine::Transform* dropPoint =
            _dropPoints[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(_dropPoints.size())))].Get();
        Unit unit(taken);
        _droppedResources.push_back(unit);
        ++_unpaidReceipts;

        engine::Transform& t = taken->transform();
        t.SetLocalScale(glm::vec3(1.0f));
        t.SetPosition(player->position());
        t.SetParent(dropPoint, true);
        engine::Ref<NewMainBuilding> self(this);
        engine::Ref<engine::Transform> converter = machine.ConverterPoint;
        std::string particleId = _particleId;
        engine::tween::DoLocalJump(t, glm::vec3(0.0f), _jumpPower, 1, _jumpDuration).OnComplete([unit, converter, particleId] {
            TResourceObject* u = unit.Get();
            if (!u) return;
            Effects::PlayAt(particleId, u->transform().position() + glm::vec3(0.5f));
            Sounds::Play("pop");
            u->ChangeModel(true);
            if (engine::Transform* c = converter.Get()) u->transform().SetPosition(c->position());
        });
        const float half = _jumpDuration * 0.5f;
        glm::vec3 spin{engine::Random::Range(-360.0f, 360.0f), engine::Random::Range(-360.0f, 360.0f),
                       engine::Random::Range(-360.0f, 360.0f)};
        engine::tween::DoRotate(t, spin, half).OnComplete([unit, half] {
            if (TResourceObject* u = unit.Get()) engine::tween::DoRotate(u->transform(), glm::vec3(0.0f), half);
        });

        co_await engine::WaitForSeconds(_modelChangeDelay);

        --_unpaidReceipts;
        TResourceObject* u = unit.Get();
        if (!u) {
            Forget(unit);
            co_return;
        }
        u->transform().SetParent(machine.ReceivePoint.Get(), true);
        engine::tween::DoLocalMove(u->transform(), glm::vec3(0.0f), _moveDuration)
            .SetEase(engine::Ease::Linear)
            .OnComplete([self, unit] {
                NewMainBuilding* b = self.Get();
                if (!b) return;
                b->_counter += 1;
                b->DropIntoCar(unit);
            });
        _convertDelayTimer = 0.0f;
        // The unit was counted against the wallet at launch; one spent elsewhere meanwhile leaves
        // the wallet at zero rather than below it.
        if (_source) _source->Add(-1);
        MarkChanged();
    }

    void MarkChanged() {
        if (_subscribed) SaveManager::SetDirty();
    }

    void Save() { SaveManager::Upload(_saveKey, PaidFor()); }

    // Puts back what the last save held: the units into the machines (waiting for the car as
    // after a receipt), the car's partial load, the bills still owed. Values out of range are
    // brought into it with a warning: a damaged save never puts more in than the building holds.
    void Load() {
        NewMainBuildingSaveData d;
        if (!SaveManager::TryDownload(_saveKey, d)) return;
        const int loads = std::max(_amountToGo, 1);
        NewMainBuildingSaveData kept;
        kept.carLoad = std::clamp(d.carLoad, 0, loads - 1);
        kept.inMachines = std::clamp(d.inMachines, 0, Capacity() - kept.carLoad);
        kept.unpaidBills = std::clamp(d.unpaidBills, 0, std::max(_moneyObjectAmount, 0));
        if (kept.carLoad != d.carLoad || kept.inMachines != d.inMachines || kept.unpaidBills != d.unpaidBills)
            OrvikLogger::Warning("NewMainBuilding [", _saveKey, "]: saved load out of range, kept ", kept.inMachines,
                                 " in the machines, ", kept.carLoad, " in the car, ", kept.unpaidBills, " bills");
        _carCounter = kept.carLoad;
        GlobalObjectPool<TResourceObject>* pool = GlobalObjectPool<TResourceObject>::GetPool();
        for (int i = 0; i < kept.inMachines; ++i) {
            // A unit the pool cannot give still counts: its place in the list holds it.
            TResourceObject* u = pool ? pool->GetObject() : nullptr;
            if (u && !_machinePoints.empty()) {
                const auto& machine = _machinePoints[static_cast<std::size_t>(i) % _machinePoints.size()];
                u->transform().SetLocalScale(glm::vec3(1.0f));
                u->transform().SetParent(machine.ReceivePoint.Get(), false);
                u->transform().SetLocalPosition(glm::vec3(0.0f));
                u->ChangeModel(true);
            }
            _droppedResources.push_back(Unit(u));
            _counter += 1;
        }
        if (kept.unpaidBills > 0) {
            _unpaidBills += kept.unpaidBills;
            StartRoutine(PaymentRoutine(kept.unpaidBills));
        }
    }

    void Forget(const Unit& unit) {
        for (auto it = _droppedResources.begin(); it != _droppedResources.end(); ++it)
            if (it->RawUnchecked() == unit.RawUnchecked()) {
                _droppedResources.erase(it);
                return;
            }
    }

    void DropIntoCar(Unit unit) {
        if (_counter <= 0 || !_canWork) return;
        Forget(unit);
        TResourceObject* u = unit.Get();
        // A unit that went away on its own still counts for the load it was part of.
        if (u) {
            u->transform().SetParent(_carDropPoint.Get(), true);
            engine::tween::DoLocalJump(u->transform(), glm::vec3(0.0f), 2.2f, 1, _jumpDuration).OnComplete([unit] {
                if (TResourceObject* p = unit.Get()) p->ReturnToPool();
            });
        }
        _counter -= 1;
        _carCounter += 1;
        MarkChanged();
        if (_carCounter == _amountToGo) {
            SetWorking(false);
            _canWork = false;
            // Owed from this moment, whenever the routine hands the first bill out.
            _unpaidBills += std::max(_moneyObjectAmount, 0);
            StartRoutine(CarRoutine());
        }
    }

    engine::Routine CarRoutine() {
        StartRoutine(PaymentRoutine(_moneyObjectAmount));
        co_await engine::WaitForSeconds(_carGoDelay + _moneyDropInterval * static_cast<float>(_moneyObjectAmount));
        if (engine::Transform* car = _car.Get()) engine::tween::DoLocalMove(*car, _carDestination, _carSpeed);
        co_await engine::WaitForSeconds(_carReturnDelay);
        engine::Ref<NewMainBuilding> self(this);
        auto back = [self] {
            if (NewMainBuilding* b = self.Get()) {
                b->_carCounter = 0;
                b->_convertDelayTimer = 0.0f;
                b->_canWork = true;
            }
        };
        if (engine::Transform* car = _car.Get())
            engine::tween::DoLocalMove(*car, _carDefaultPosition, _carSpeed).OnComplete(back);
        else
            back();
    }

    engine::Routine PaymentRoutine(int bills) {
        engine::WaitForSeconds interval(_moneyDropInterval);
        for (int i = 0; i < bills; ++i) {
            GlobalObjectPool<MoneyObject>* pool = GlobalObjectPool<MoneyObject>::GetPool();
            MoneyObject* money = pool ? pool->GetObject() : nullptr;
            engine::Transform* car = _car.Get();
            glm::vec3 at = (car ? car->position() : transform().position()) + glm::vec3(0.0f, 1.0f, 0.0f);
            if (money) {
                money->SetPositionAndValue(at, _moneyValue);
                if (MoneyStack* stack = _moneyStack.Get())
                    stack->ReceiveObject(money);
                else
                    money->ReturnToPool();
            }
            _unpaidBills -= 1;
            MarkChanged();
            co_await interval;
        }
    }

    std::deque<Unit> _droppedResources;
    engine::Ref<engine::Transform> _player;
    glm::vec3 _carDefaultPosition{0.0f};
    int _counter = 0;
    int _carCounter = 0;
    int _unpaidReceipts = 0;
    int _unpaidBills = 0;  // bills of started payments not yet handed out
    bool _subscribed = false;
    float _timer = 0.0f;
    float _dropTimer = 0.0f;
    float _delayTimer = 0.0f;
    float _convertDelayTimer = 0.0f;
    bool _canWork = false;
};

class NewMainBuilding_Gold final : public NewMainBuilding<GoldObject> {
public:
    static void Reflect(engine::Reflector<NewMainBuilding_Gold>& r);
};
class NewMainBuilding_Diamond final : public NewMainBuilding<DiamondObject> {
public:
    static void Reflect(engine::Reflector<NewMainBuilding_Diamond>& r);
};
class NewMainBuilding_Emerald final : public NewMainBuilding<EmeraldObject> {
public:
    static void Reflect(engine::Reflector<NewMainBuilding_Emerald>& r);
};

class MainBuilding : public engine::Component {
public:
    engine::Ref<engine::Animator> _anim;
    std::vector<engine::Ref<PassiveIncome_Oil>> _oilPumps;
    float _coinDropInterval = 1.0f;
    float _speedMultiplier = 0.0f;

    engine::Event<> OnIntervalFinished;

    void OnEnable() override;
    void Update() override;
    // Any pump still has oil.
    bool CanWork() const;
    float DropTimer() const { return _dropTimer; }

    static void Reflect(engine::Reflector<MainBuilding>& r);

private:
    float _dropTimer = 0.0f;
};

class MainBuilding_ResourceDropper : public engine::Component {
public:
    engine::Ref<MainBuilding> _building;
    JumpAnimationSettings _jumpAnimationSettings;

    void Start() override;
    void OnDestroy() override;
    void DropCoin();

    static void Reflect(engine::Reflector<MainBuilding_ResourceDropper>& r);

private:
    engine::Ref<MainBuilding> _subscribed;
};

}  // namespace game
