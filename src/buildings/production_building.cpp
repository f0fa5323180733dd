/*
 * Converts the processing plant's save record to and from JSON and runs the coin-dropping
 * building. MainBuilding::Update() gathers time at a rate set by its active pumps and raises
 * OnIntervalFinished; the dropper, subscribed from Start() to OnDestroy(), answers by tossing a
 * coin. The plant's own work lives in the header template, and its three variants add only their
 * reflection here.
 */
#include "buildings/production_building.h"

#include "persistence/save_read.h"
#include "platform/base/json_assign.h"
#include "platform/reflect/reflector.h"

namespace game {

// Assigned into the kept record, so an autosave builds no new JSON nodes.
void to_json(engine::Json& j, const NewMainBuildingSaveData& d) {
    engine::AssignMembers(j, "inMachines", d.inMachines, "carLoad", d.carLoad, "unpaidBills", d.unpaidBills);
}

// The member names must match those to_json() writes, or a stored count would not be found again.
void from_json(const engine::Json& j, NewMainBuildingSaveData& d) {
    SaveSystem::ReadMember(j, "inMachines", d.inMachines);
    SaveSystem::ReadMember(j, "carLoad", d.carLoad);
    SaveSystem::ReadMember(j, "unpaidBills", d.unpaidBills);
}

void MainBuilding::OnEnable() { Effects::PlayAt("build", transform().position() + glm::vec3(0.0f, 1.0f, 0.0f)); }

// Looks at oil alone: a pump whose object is inactive still counts here if it has stock, while the
// speed bonus in Update() counts active pumps even when dry.
bool MainBuilding::CanWork() const {
    for (const auto& ref : _oilPumps)
        if (const PassiveIncome_Oil* p = ref.Get(); p && p->CurrentOilAmount() > 0) return true;
    return false;
}

void MainBuilding::Update() {
    const bool canWork = CanWork();
    if (engine::Animator* a = _anim.Get()) a->SetBool("working", canWork);
    if (_oilPumps.empty()) return;
    int unlocked = 0;
    for (const auto& ref : _oilPumps)
        if (const PassiveIncome_Oil* p = ref.Get(); p && p->IsUnlocked()) ++unlocked;
    // With _speedMultiplier 0.5 and two active pumps the timer runs at 1 + 0.5 x 2 = 2 times
    // normal speed, so a 4 second interval takes 2 seconds.
    _dropTimer += engine::Time::deltaTime() * (1.0f + _speedMultiplier * static_cast<float>(unlocked));
    if (canWork && _dropTimer >= _coinDropInterval) {
        OnIntervalFinished.Raise();
        // Restarts from zero, so time gathered while the pumps were dry yields a single drop, not
        // a burst.
        _dropTimer = 0.0f;
    }
}

void MainBuilding_ResourceDropper::Start() {
    if (MainBuilding* b = _building.Get()) {
        b->OnIntervalFinished.Subscribe(this, &MainBuilding_ResourceDropper::DropCoin);
        _subscribed.Reset(b);
    }
}

void MainBuilding_ResourceDropper::OnDestroy() {
    if (MainBuilding* b = _subscribed.Get()) b->OnIntervalFinished.Unsubscribe(this, &MainBuilding_ResourceDropper::DropCoin);
    _subscribed.Reset();
}

void MainBuilding_ResourceDropper::DropCoin() {
    CoinObject* coin = ResourceObject<CoinObject>::Get(transform().position(), 1, true);
    if (coin) _jumpAnimationSettings.JumpAnimation(transform(), coin->transform());
}

void NewMainMachine_ReceivePoints::Reflect(engine::Reflector<NewMainMachine_ReceivePoints>& r) {
    r.Field("ReceivePoint", &NewMainMachine_ReceivePoints::ReceivePoint);
    r.Field("ConverterPoint", &NewMainMachine_ReceivePoints::ConverterPoint);
}

// The shared template registers the fields and the zone methods; the plant types differ only in
// the unit they handle.
void NewMainBuilding_Gold::Reflect(engine::Reflector<NewMainBuilding_Gold>& r) {
    r.Base<NewMainBuilding<GoldObject>>();
}

void NewMainBuilding_Diamond::Reflect(engine::Reflector<NewMainBuilding_Diamond>& r) {
    r.Base<NewMainBuilding<DiamondObject>>();
}

void NewMainBuilding_Emerald::Reflect(engine::Reflector<NewMainBuilding_Emerald>& r) {
    r.Base<NewMainBuilding<EmeraldObject>>();
}

void MainBuilding::Reflect(engine::Reflector<MainBuilding>& r) {
    r.Field("_anim", &MainBuilding::_anim);
    r.Field("_oilPumps", &MainBuilding::_oilPumps);
    r.Field("_coinDropInterval", &MainBuilding::_coinDropInterval);
    r.Field("_speedMultiplier", &MainBuilding::_speedMultiplier);
}

void MainBuilding_ResourceDropper::Reflect(engine::Reflector<MainBuilding_ResourceDropper>& r) {
    r.Field("_building", &MainBuilding_ResourceDropper::_building);
    r.Field("_jumpAnimationSettings", &MainBuilding_ResourceDropper::_jumpAnimationSettings);
}

}  // namespace game
