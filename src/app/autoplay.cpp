#include "app/autoplay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <typeinfo>

#include <glm/geometric.hpp>

#include "buildings/production_building.h"
#include "economy/money.h"
#include "buildings/passive_income.h"
#include "economy/multi_resource_collector.h"
#include "economy/resource.h"
#include "economy/valued_collector.h"
#include "guidance/attention_camera.h"
#include "guidance/tutorial_manager.h"
#include "guidance/tutorial_pointers.h"
#include "harvesting/choppable.h"
#include "harvesting/resource_dropper.h"
#include "hud/upgrade_menu.h"
#include "platform/base/screen.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/math/rotation.h"
#include "platform/physics/collider.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_module.h"
#include "progression/quest_base.h"
#include "progression/quest_system.h"
#include "progression/stat_upgrade_events_channel.h"
#include "progression/upgradable_object.h"
#include "progression/unlockable_manager.h"
#include "progression/xp_manager.h"
#include "triggers/progress_trigger.h"
#include "triggers/resource_collectors.h"

namespace app {

namespace {

constexpr int kFinger = 7;
// How far the finger is dragged from where it pressed, in screen pixels: past the stick's range,
// so the player runs at full speed.
constexpr float kDragPixels = 400.0f;
constexpr float kReach = 1.6f;
// How long the bot looks at what the tutorial's UI arrow shows before pressing it.
constexpr float kReadSeconds = 1.5f;

struct Seen {
    struct Collector {
        glm::vec3 position;
        game::IValueCollector* collector;
        const game::Resource* resource;
    };
    struct Rock {
        glm::vec3 position;
        const game::Resource* resource;
    };
    std::vector<Collector> collectors;
    std::vector<Rock> choppables;
    std::vector<engine::Button*> claimButtons;
    engine::GameObject* player = nullptr;

    // The quarry: the works' zone, the money piles with bills on them, the money collectors, the
    // upgrade pad and, while it is open, the upgrade menu's rows.
    struct Quarry {
        struct Works {
            glm::vec3 zone;
            const game::Resource* takes;
            bool full;  // holds all it can: it takes nothing until the car is back
        };
        struct Pile {
            glm::vec3 position;
            int bills;
        };
        struct Row {
            engine::Button* buy;
            int cost;  // -1: no price shown (the last step is reached)
        };
        std::vector<Works> works;
        std::vector<Pile> piles;
        std::vector<Collector> moneyCollectors;
        std::optional<glm::vec3> pad;
        bool pointerShown = false;
        bool menuOpen = false;
        engine::Button* menuClose = nullptr;
        std::vector<Row> rows;
        const game::Resource* money = nullptr;

        // Keeps the lists' room, so looking allocates nothing once the lists have grown.
        void Clear() {
            works.clear();
            piles.clear();
            moneyCollectors.clear();
            rows.clear();
            pad.reset();
            pointerShown = menuOpen = false;
            menuClose = nullptr;
            money = nullptr;
        }
    } quarry;
    // Where the tutorial's world arrow or ground path leads, and where its UI arrow points on
    // screen.
    bool tutorialWorld = false;
    glm::vec3 tutorialWorldAt{0.0f};
    bool tutorialUi = false;
    glm::vec2 tutorialUiAt{0.0f};
    // The east side: pump refill pads, coins lying about, the house's stage pads, the pumps and
    // the house itself (for the event lines).
    struct Refill {
        glm::vec3 position;
        game::MultiResourceCollector* collector;
    };
    std::vector<Refill> refills;
    std::vector<glm::vec3> coins;
    std::vector<Collector> housePads;
    std::vector<game::PassiveIncome_Oil*> pumps;
    std::vector<game::BasicUpgradableObject*> houses;
    // Every tree and rock standing or felled: a felled one grows back around whoever stands in it.
    std::vector<glm::vec3> choppableSpots;
};

// dynamic_cast<T*>, answered from memory for a component type already found not to be a T: the
// bot looks at every component of the scene each tick, and nearly all are none of what it seeks.
// One fixed table per T, keyed by the component's dynamic type; nothing is allocated.
template <class T>
T* As(engine::Component& c) {
    struct Slot {
        const std::type_info* type;
        bool is;
    };
    static std::array<Slot, 512> table{};
    const std::type_info* type = &typeid(c);
    std::size_t h = (reinterpret_cast<std::uintptr_t>(type) >> 4) % table.size();
    for (std::size_t probe = 0; probe < table.size(); ++probe, h = (h + 1) % table.size()) {
        Slot& slot = table[h];
        if (slot.type == type) return slot.is ? dynamic_cast<T*>(&c) : nullptr;
        if (!slot.type) {
            T* cast = dynamic_cast<T*>(&c);
            slot = {type, cast != nullptr};
            return cast;
        }
    }
    return dynamic_cast<T*>(&c);
}

template <class Piece>
void SeeDropper(engine::Component& c, Seen& seen) {
    auto* d = As<game::ResourceDropper<Piece>>(c);
    if (!d || !d->_resource) return;
    auto* ch = dynamic_cast<game::Choppable*>(d->_choppable.Get());
    if (!ch || !ch->isActiveAndEnabled() || ch->IsLocked() || !(ch->CurrentHealth() > 0.0f)) return;
    seen.choppables.push_back({ch->transform().position(), d->_resource});
}

template <class Piece>
void SeeCollector(engine::Component& c, Seen& seen) {
    auto* k = As<game::ResourceCollectorBase<Piece>>(c);
    if (!k || !k->isActiveAndEnabled() || !k->_resource || k->IsCollected()) return;
    seen.collectors.push_back({k->transform().position(), k, k->_resource});
}

int ParseAmount(const std::string& text) {
    int v = 0;
    bool any = false;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return -1;
        if (v > 100000000) return -1;
        v = v * 10 + (ch - '0');
        any = true;
    }
    return any ? v : -1;
}

// What a player sees of the quarry on one component.
void SeeQuarry(engine::GameObject& o, engine::Component& c, Seen& seen) {
    Seen::Quarry& q = seen.quarry;
    if (auto* w = As<game::NewMainBuilding_Gold>(c); w && w->isActiveAndEnabled()) {
        if (auto* zone = o.GetComponent<engine::BoxCollider>())
            q.works.push_back({o.transform().TransformPoint(zone->center()), w->_source, w->IsFull()});
        return;
    }
    if (auto* pile = As<game::CollectableMoneyStack>(c); pile && pile->isActiveAndEnabled()) {
        if (auto* stack = pile->_stack.Get(); stack && stack->ObjectCount() > 0)
            q.piles.push_back({o.transform().position(), stack->ObjectCount()});
        return;
    }
    if (auto* k = As<game::MoneyCollector>(c); k && k->isActiveAndEnabled() && k->_resource && !k->IsCollected()) {
        q.moneyCollectors.push_back({o.transform().position(), k, k->_resource});
        q.money = k->_resource;
        return;
    }
    if (auto* pad = As<game::ProgressTrigger>(c); pad && pad->isActiveAndEnabled() && o.Name() == "UpgradePad") {
        q.pad = o.transform().position();
        return;
    }
    if (auto* p = As<game::StatUpgradePointer>(c)) {
        if (engine::GameObject* arrow = p->_pointer.Get(); arrow && arrow->activeInHierarchy()) q.pointerShown = true;
        return;
    }
    if (auto* menu = As<game::UI_StatUpgradeMenu>(c); menu && menu->isActiveAndEnabled()) {
        q.menuOpen = true;
        for (auto& child : o.children())
            if (child->Name() == "Close") q.menuClose = child->GetComponent<engine::Button>();
        return;
    }
    if (auto* row = As<game::UI_StatUpgradeItem>(c); row && row->isActiveAndEnabled()) {
        engine::Text* cost = row->_resourceCostText.Get();
        const bool priced = cost && cost->gameObject().activeInHierarchy();
        q.rows.push_back({row->_upgradeButton.Get(), priced ? ParseAmount(cost->text()) : -1});
    }
}

void SeeTutorialPointer(engine::Component& c, Seen& seen) {
    if (auto* arrow = As<game::TutorialPointerBase<game::TutorialTargetWorldspace>>(c); arrow && arrow->HasTarget()) {
        seen.tutorialWorld = true;
        seen.tutorialWorldAt = arrow->Target()->Position();
    } else if (auto* ui = As<game::TutorialPointerUIElement>(c); ui && ui->HasTarget() && ui->Target()->IsShown()) {
        // Only a target on show: one in a closed menu waits for the menu, and pressing its spot
        // meanwhile would press whatever the HUD has there.
        seen.tutorialUi = true;
        seen.tutorialUiAt = glm::vec2(ui->Target()->Position());
    }
}

void SeeEast(engine::Component& c, Seen& seen) {
    if (auto* k = As<game::MultiResourceCollector>(c)) {
        if (k->isActiveAndEnabled() && !k->IsAllCollected()) seen.refills.push_back({k->transform().position(), k});
    } else if (auto* coin = As<game::CoinObject>(c)) {
        // A coin lying about is one whose pickup zone is on.
        auto* zone = coin->GetComponent<engine::Collider>();
        if (zone && zone->enabled()) seen.coins.push_back(coin->transform().position());
    } else if (auto* pad = As<game::CoinCollector>(c)) {
        if (pad->isActiveAndEnabled() && pad->_resource && !pad->IsCollected())
            seen.housePads.push_back({pad->transform().position(), pad, pad->_resource});
    } else if (auto* pump = As<game::PassiveIncome_Oil>(c)) {
        seen.pumps.push_back(pump);
    } else if (auto* house = As<game::BasicUpgradableObject>(c)) {
        seen.houses.push_back(house);
    } else if (auto* ch = As<game::Choppable>(c)) {
        if (ch->isActiveAndEnabled()) seen.choppableSpots.push_back(ch->transform().position());
    }
}

void Look(engine::GameObject& o, Seen& seen) {
    if (!o.activeInHierarchy()) return;
    if (o.CompareTag("Player") && !seen.player) seen.player = &o;
    for (auto& up : o.components()) {
        engine::Component& c = *up;
        SeeDropper<game::WoodObject>(c, seen);
        SeeDropper<game::GoldObject>(c, seen);
        SeeDropper<game::EmeraldObject>(c, seen);
        SeeDropper<game::DiamondObject>(c, seen);
        SeeCollector<game::WoodObject>(c, seen);
        SeeCollector<game::GoldObject>(c, seen);
        SeeCollector<game::EmeraldObject>(c, seen);
        SeeCollector<game::DiamondObject>(c, seen);
        SeeQuarry(o, c, seen);
        SeeTutorialPointer(c, seen);
        SeeEast(c, seen);
        if (o.Name() == "ClaimButton")
            if (auto* b = As<engine::Button>(c); b && b->IsInteractable()) seen.claimButtons.push_back(b);
    }
    for (auto& ch : o.children()) Look(*ch, seen);
}

float FlatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

struct Autoplay::Impl {
    Seen seen;
    bool pressed = false;
    glm::vec2 origin{0.0f};
    // Where the bot is headed, and whether it is there to deliver (not to chop).
    bool delivering = false;
    engine::Connection questBegin, questClaim, unlocked;
    game::UnlockableManager* unlockSource = nullptr;
    game::XPManager* xpSource = nullptr;
    engine::Connection levelChange;
    int lastLevel = -1;
    engine::Connection upgradeBought;

    // The quarry errands.
    bool feeding = false;        // standing in the works' zone until the iron is gone
    bool paying = false;         // standing in a money collector until it is complete
    int cheapestUpgrade = 0;     // the lowest price the menu showed last time (0: not seen yet)
    bool mouseDown = false;      // a tap on an upgrade button is being held for a frame
    int menuCooldown = 0;        // frames to wait before the next tap in the menu
    const game::Resource* money = nullptr;

    // The quarry, once its works are open: mine iron, feed it to the works, pick the bills up,
    // pay for what money collectors ask, and buy upgrades on the upgrade pad. Returns whether to
    // walk, and sets where.
    bool QuarryErrand(const Seen& seen, glm::vec3 me, glm::vec3& target);
    bool StepOff(glm::vec3 me, glm::vec3& target);
    bool ReleaseTap();
    bool QuarryMenu(const Seen::Quarry& q);
    // A tap or the menu in progress, which the quarry errand must see through.
    bool QuarryMenuBusy(const Seen& seen) const { return mouseDown || menuCooldown > 0 || seen.quarry.menuOpen; }
    std::optional<glm::vec3> stepOffFrom;
    int pileFrames = 0;
    bool padSpent = false;
    // A handle, not a pointer: a manager made after a reload may sit where the old one was.
    engine::Ref<game::TutorialManager> tutorialSource;
    engine::Connection tutorialBegin, tutorialComplete;
    // Where the tutorial's UI arrow has pointed since when.
    glm::vec2 tutorialUiAt{0.0f};
    float tutorialUiSince = 0.0f;
    // The east side: delivering to a refill or house pad; the pumps' stock and the house stage
    // last seen, for the event lines; the spot where the player last made headway.
    bool eastDelivering = false;
    std::vector<std::pair<const game::PassiveIncome_Oil*, int>> pumpStock;
    std::vector<std::pair<const game::BasicUpgradableObject*, int>> houseStage;
    glm::vec3 lastSpot{0.0f};
    int stillFrames = 0;
    int sidestepFrames = 0;
};

// A tap on an upgrade is pressed in one frame and let go in the next, whatever the bot does then.
// True in the frame it lets go.
bool Autoplay::Impl::ReleaseTap() {
    if (!mouseDown) return false;
    engine::Input::InjectMouseButton(0, false);
    mouseDown = false;
    menuCooldown = 12;
    return true;
}

bool Autoplay::Impl::StepOff(glm::vec3 me, glm::vec3& target) {
    if (!stepOffFrom) return false;
    if (FlatDistance(me, *stepOffFrom) > 2.5f) {
        stepOffFrom.reset();
        return false;
    }
    target = *stepOffFrom + glm::vec3(3.5f, 0.0f, 0.0f);
    return true;
}

// Taps the cheapest upgrade the wallet can pay for, one tap at a time; with nothing left to
// buy, remembers the cheapest price on show and closes the menu. True while the menu is open.
bool Autoplay::Impl::QuarryMenu(const Seen::Quarry& q) {
    if (!q.menuOpen) return false;
    if (q.rows.empty() || menuCooldown > 0) return true;  // the rows appear a frame after the menu
    const Seen::Quarry::Row* pick = nullptr;
    int cheapest = std::numeric_limits<int>::max();
    for (const auto& r : q.rows) {
        if (r.cost < 0) continue;
        cheapest = std::min(cheapest, r.cost);
        if (r.buy && r.buy->IsInteractable() && (!pick || r.cost < pick->cost)) pick = &r;
    }
    if (pick) {
        if (auto* rect = pick->buy->gameObject().GetComponent<engine::RectTransform>()) {
            engine::Input::InjectMousePosition(rect->GetScreenRect().center());
            engine::Input::InjectMouseButton(0, true);
            mouseDown = true;
        }
        return true;
    }
    cheapestUpgrade = cheapest;
    padSpent = true;
    if (q.menuClose) engine::ui::Click(*q.menuClose);
    menuCooldown = 6;
    return true;
}

bool Autoplay::Impl::QuarryErrand(const Seen& seen, glm::vec3 me, glm::vec3& target) {
    const Seen::Quarry& q = seen.quarry;
    // The money wallet is what the money collectors ask for (the upgrade stand comes first).
    if (q.money) money = q.money;
    if (menuCooldown > 0) --menuCooldown;
    if (QuarryMenu(q)) return false;
    if (q.works.empty()) return false;
    if (StepOff(me, target)) return true;

    const Seen::Quarry::Works& works = q.works.front();
    const int iron = works.takes ? works.takes->Amount() : 0;
    const int cash = money ? money->Amount() : 0;
    auto walkTo = [&](glm::vec3 p, float near) {
        target = p;
        return FlatDistance(me, p) > near;
    };

    // A full works takes nothing until its car is back: mine meanwhile rather than wait.
    if (feeding && iron > 0 && !works.full) return walkTo(works.zone, 0.5f);
    feeding = false;

    // A money collector, when the wallet holds what its sign asks.
    const Seen::Collector* shop = nullptr;
    for (const auto& c : q.moneyCollectors)
        if (!shop || FlatDistance(me, c.position) < FlatDistance(me, shop->position)) shop = &c;
    if (shop) {
        const int wanted = shop->collector->RemainingValueIncludingPending();
        if (cash >= wanted || (paying && cash > 0)) {
            paying = true;
            return walkTo(shop->position, 0.5f);
        }
    }
    paying = false;

    // The upgrade pad: on the first money (its pointer shows), then whenever the cheapest price
    // seen last time is in the wallet.
    if (q.pad) {
        if (padSpent && FlatDistance(me, *q.pad) > 2.0f) padSpent = false;
        const bool wanted = cheapestUpgrade == 0 ? (cash > 0 && q.pointerShown) : cash >= cheapestUpgrade;
        if (wanted) {
            if (!padSpent) return walkTo(*q.pad, 0.4f);
            stepOffFrom = *q.pad;  // the pad fills again only after stepping off it
            return StepOff(me, target);
        }
    }

    // A pile worth the walk.
    const Seen::Quarry::Pile* pile = nullptr;
    for (const auto& p : q.piles)
        if (p.bills >= 5 && (!pile || p.bills > pile->bills)) pile = &p;
    if (pile) {
        if (FlatDistance(me, pile->position) < 0.8f && ++pileFrames > 90) {
            // Standing on it: what landed since the hand-over waits for the next visit.
            pileFrames = 0;
            stepOffFrom = pile->position;
            return StepOff(me, target);
        }
        return walkTo(pile->position, 0.3f);
    }
    pileFrames = 0;

    // Mine, and feed the works once the hands are full (or nothing is left to mine).
    const Seen::Rock* rock = nullptr;
    float near = std::numeric_limits<float>::max();
    for (const auto& r : seen.choppables) {
        if (r.resource != works.takes) continue;
        float d = FlatDistance(me, r.position);
        if (d < near) near = d, rock = &r;
    }
    if ((iron >= 9 || (iron > 0 && !rock)) && !(works.full && rock)) {
        feeding = true;
        return walkTo(works.zone, 0.5f);
    }
    if (rock) return walkTo(rock->position, kReach);
    return false;
}

Autoplay::Autoplay(engine::Engine& engine, std::FILE* out) : _engine(engine), _out(out), _impl(std::make_unique<Impl>()) {
    _impl->questBegin = game::QuestSystem::OnQuestBegin().Subscribe([this](game::QuestBase& q) {
        Event("quest begun \"" + q.QuestId() + "\" index " + std::to_string(game::QuestSystem::QuestIndex()));
    });
    _impl->questClaim = game::QuestSystem::OnQuestClaim().Subscribe([this](game::QuestBase& q) {
        Event("quest claimed \"" + q.QuestId() + "\" index " + std::to_string(game::QuestSystem::QuestIndex()));
    });
    _impl->upgradeBought = game::StatUpgradeEventsChannel::UpgradeEvent().Subscribe(
        [this](const std::string&, const std::string& id, int index) {
            Event("upgrade bought " + id + " level " + std::to_string(index + 1));
        });
}

Autoplay::~Autoplay() {
    game::QuestSystem::OnQuestBegin().Unsubscribe(_impl->questBegin);
    game::QuestSystem::OnQuestClaim().Unsubscribe(_impl->questClaim);
    game::StatUpgradeEventsChannel::UpgradeEvent().Unsubscribe(_impl->upgradeBought);
    if (_impl->mouseDown) engine::Input::InjectMouseButton(0, false);
    if (_impl->unlockSource && game::UnlockableManager::Instance() == _impl->unlockSource)
        _impl->unlockSource->ObjectUnlocked.Unsubscribe(_impl->unlocked);
    if (_impl->xpSource && game::XPManager::Instance() == _impl->xpSource)
        _impl->xpSource->OnLevelChange.Unsubscribe(_impl->levelChange);
    if (game::TutorialManager* t = _impl->tutorialSource.Get()) {
        t->OnTutorialStepBegin.RemoveListener(_impl->tutorialBegin);
        t->OnTutorialStepComplete.RemoveListener(_impl->tutorialComplete);
    }
    if (_impl->pressed) engine::Input::InjectTouch(kFinger, _impl->origin, engine::TouchPhase::Ended);
}

void Autoplay::Event(const std::string& text) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%8.2fs] ", static_cast<double>(_engine.time().time));
    _events.push_back(stamp + text);
    if (_out) std::fprintf(_out, "%s\n", _events.back().c_str());
}

void Autoplay::WatchTutorial() {
    Impl& m = *_impl;
    game::TutorialManager* t = game::TutorialManager::Instance();
    if (!t || t == m.tutorialSource.Get()) return;
    m.tutorialSource.Reset(t);
    // Its first step began before its first frame, before the bot could listen.
    if (t->CurrentIndex() < static_cast<int>(t->Steps().size())) Event("tutorial step " + std::to_string(t->CurrentIndex()) + " begun");
    // Both are raised while CurrentIndex still names the step.
    m.tutorialBegin = t->OnTutorialStepBegin.AddListener([this](game::TutorialStep*) {
        if (auto* tm = game::TutorialManager::Instance()) Event("tutorial step " + std::to_string(tm->CurrentIndex()) + " begun");
    });
    m.tutorialComplete = t->OnTutorialStepComplete.AddListener([this](game::TutorialStep*) {
        auto* tm = game::TutorialManager::Instance();
        if (!tm) return;
        ++_tutorialSteps;
        Event("tutorial step " + std::to_string(tm->CurrentIndex()) + " completed");
    });
}

bool Autoplay::FollowTutorial(glm::vec3& target, bool& move) {
    Impl& m = *_impl;
    const Seen& seen = m.seen;
    // A UI arrow: after a moment to read what it points at, press there as a finger would (only
    // buttons answer).
    const float now = _engine.time().time;
    if (!seen.tutorialUi || seen.tutorialUiAt != m.tutorialUiAt) m.tutorialUiSince = now;
    m.tutorialUiAt = seen.tutorialUiAt;
    if (seen.tutorialUi && now - m.tutorialUiSince >= kReadSeconds)
        if (auto* ui = _engine.FindModule<engine::UIModule>())
            if (auto* b = dynamic_cast<engine::Button*>(ui->Raycast(seen.tutorialUiAt))) engine::ui::Click(*b);
    if (!seen.tutorialWorld || !seen.player) return false;
    // Walk where the world arrow leads; near a tree the axe does the rest.
    target = seen.tutorialWorldAt;
    move = FlatDistance(seen.player->transform().position(), target) > kReach;
    return true;
}

void Autoplay::Tick() {
    Impl& m = *_impl;
    WatchTutorial();
    // The registries the game raises its events on, as they come and go with scenes.
    if (auto* u = game::UnlockableManager::Instance(); u && u != m.unlockSource) {
        m.unlockSource = u;
        m.unlocked = u->ObjectUnlocked.Subscribe([this](const std::string& id) {
            ++_unlocks;
            if (_firstUnlock < 0.0f) _firstUnlock = _engine.time().time;
            Event("unlocked \"" + id + "\"");
        });
    }
    if (auto* x = game::XPManager::Instance(); x && x != m.xpSource) {
        m.xpSource = x;
        m.lastLevel = x->CurrentLevelIndex();
        m.levelChange = x->OnLevelChange.Subscribe([this]() {
            auto* xp = game::XPManager::Instance();
            if (!xp || xp->CurrentLevelIndex() == _impl->lastLevel) return;
            _impl->lastLevel = xp->CurrentLevelIndex();
            Event("level " + std::to_string(_impl->lastLevel + 1));
        });
    }

    Seen& seen = m.seen;
    seen.collectors.clear();
    seen.choppables.clear();
    seen.claimButtons.clear();
    seen.player = nullptr;
    seen.refills.clear();
    seen.coins.clear();
    seen.housePads.clear();
    seen.pumps.clear();
    seen.houses.clear();
    seen.choppableSpots.clear();
    seen.quarry.Clear();
    seen.tutorialWorld = seen.tutorialUi = false;
    _engine.ForEachRoot([&](engine::GameObject& r) { Look(r, seen); });

    for (engine::Button* b : seen.claimButtons) engine::ui::Click(*b);

    // Where to go: the nearest collector still asking for something; deliver when the wallet
    // holds what its sign asks (or, once there, while anything is left), else chop what drops it.
    bool move = false;
    glm::vec3 target{0.0f};
    const bool lettingGoOfATap = m.ReleaseTap();
    if (seen.player && !lettingGoOfATap) {
        const glm::vec3 me = seen.player->transform().position();
        const Seen::Collector* goal = nullptr;
        float best = std::numeric_limits<float>::max();
        for (auto& c : seen.collectors) {
            float d = FlatDistance(me, c.position);
            if (d < best) best = d, goal = &c;
        }
        if (FollowTutorial(target, move)) {
            // The tutorial's pointers lead while it runs.
        } else if (goal) {
            const int have = goal->resource->Amount();
            const int wanted = goal->collector->RemainingValueIncludingPending();
            if (have >= wanted || (m.delivering && have > 0)) {
                m.delivering = true;
                target = goal->position;
                move = FlatDistance(me, target) > 0.5f;
            } else {
                m.delivering = false;
                float near = std::numeric_limits<float>::max();
                const Seen::Rock* rock = nullptr;
                for (auto& r : seen.choppables) {
                    if (r.resource != goal->resource) continue;
                    float d = FlatDistance(me, r.position);
                    if (d < near) near = d, rock = &r;
                }
                if (rock) {
                    target = rock->position;
                    move = near > kReach;
                }
            }
        } else if (!m.QuarryMenuBusy(seen) && EastErrand(me, target)) {
            move = FlatDistance(me, target) > 0.3f;
        } else {
            move = m.QuarryErrand(seen, me, target);
        }
        EastEvents();
        // While a fly-over shows a quest's target the stick is off: let go, as a player would,
        // and press again once the view is back (a press held through it is not seen).
        if (game::AttentionCamera::HasAttention()) move = false;
        if (move) {
            glm::vec3 w = target - me;
            w.y = 0.0f;
            w = AroundChoppables(me, target, w);
            float yaw = 0.0f;
            if (engine::Camera* cam = engine::Camera::main()) yaw = engine::math::ToEuler(cam->transform().rotation()).y;
            // The stick turns by the camera's yaw; turn the wanted direction back.
            glm::vec3 local = engine::math::AngleAxis(-yaw, glm::vec3(0.0f, 1.0f, 0.0f)) * w;
            glm::vec2 dir(local.x, local.z);
            if (glm::length(dir) > 1e-4f) dir = glm::normalize(dir);
            dir = Unstick(me, dir);
            if (!m.pressed) {
                m.origin = glm::vec2(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.25f);
                engine::Input::InjectTouch(kFinger, m.origin, engine::TouchPhase::Began);
                m.pressed = true;
            } else {
                engine::Input::InjectTouch(kFinger, m.origin + dir * kDragPixels, engine::TouchPhase::Moved);
            }
        }
    }
    if (!move && m.pressed) {
        engine::Input::InjectTouch(kFinger, m.origin, engine::TouchPhase::Ended);
        m.pressed = false;
    }
}

bool Autoplay::EastErrand(const glm::vec3& me, glm::vec3& target) {
    Impl& m = *_impl;
    Seen& seen = m.seen;
    auto nearest = [&me](const std::vector<glm::vec3>& spots, float& best) -> const glm::vec3* {
        const glm::vec3* found = nullptr;
        best = std::numeric_limits<float>::max();
        for (const glm::vec3& p : spots)
            if (float d = FlatDistance(me, p); d < best) best = d, found = &p;
        return found;
    };
    auto chop = [&](const game::Resource* resource) {
        const Seen::Rock* rock = nullptr;
        float best = std::numeric_limits<float>::max();
        for (const Seen::Rock& r : seen.choppables)
            if (r.resource == resource)
                if (float d = FlatDistance(me, r.position); d < best) best = d, rock = &r;
        if (!rock) return false;
        target = rock->position;
        // Close enough to swing: stand still there.
        if (best <= kReach) target = me;
        return true;
    };

    // Coins close by first: they are on the way.
    float coinDistance = 0.0f;
    const glm::vec3* coin = nearest(seen.coins, coinDistance);
    if (coin && coinDistance < 6.0f && !m.eastDelivering) {
        target = *coin;
        return true;
    }

    // A house pad: pay when the wallet covers its sign, or a good part of it.
    const Seen::Collector* pad = nullptr;
    for (const Seen::Collector& c : seen.housePads)
        if (!pad || FlatDistance(me, c.position) < FlatDistance(me, pad->position)) pad = &c;
    if (pad) {
        const int have = pad->resource->Amount();
        const int wanted = pad->collector->RemainingValueIncludingPending();
        if (have > 0 && (have >= wanted || have >= 10 || m.eastDelivering)) {
            m.eastDelivering = true;
            target = pad->position;
            return true;
        }
    }

    // A dry pump, while the house still asks for coins: bring what its sign asks for, then stand
    // on its pad while it takes it. The first in the scene, not the nearest: the nearest changes
    // on the way and the errand with it.
    const Seen::Refill* refill = seen.refills.empty() || seen.housePads.empty() ? nullptr : &seen.refills.front();
    if (refill) {
        game::MultiResourceCollector& k = *refill->collector;
        bool covered = true, anyHeld = false;
        const game::Resource* missing = nullptr;
        for (int i = 0; i < k.ResourcesCount(); ++i) {
            const game::PResourceSO* r = k._resourceData[static_cast<std::size_t>(i)].Resource;
            const int remaining = k.GetIndexRemainingAmount(i);
            if (!r || remaining <= 0) continue;
            if (r->Amount() > 0) anyHeld = true;
            if (r->Amount() < remaining) {
                covered = false;
                if (!missing) missing = r;
            }
        }
        if (covered || (m.eastDelivering && anyHeld)) {
            m.eastDelivering = true;
            target = refill->position;
            return true;
        }
        m.eastDelivering = false;
        if (missing && chop(missing)) return true;
    }
    m.eastDelivering = false;

    if (coin) {
        target = *coin;
        return true;
    }
    return false;
}

void Autoplay::EastEvents() {
    Impl& m = *_impl;
    for (const game::PassiveIncome_Oil* pump : m.seen.pumps) {
        auto it = std::find_if(m.pumpStock.begin(), m.pumpStock.end(), [pump](const auto& e) { return e.first == pump; });
        const int stock = pump->CurrentOilAmount();
        if (it == m.pumpStock.end()) {
            m.pumpStock.emplace_back(pump, stock);
            continue;
        }
        if (stock > it->second) Event("pump refilled \"" + pump->gameObject().Name() + "\"");
        it->second = stock;
    }
    for (const game::BasicUpgradableObject* house : m.seen.houses) {
        auto it = std::find_if(m.houseStage.begin(), m.houseStage.end(), [house](const auto& e) { return e.first == house; });
        const int stage = house->CurrentUpgradeIndex();
        if (it == m.houseStage.end()) {
            m.houseStage.emplace_back(house, stage);
            continue;
        }
        if (stage != it->second) Event("house stage " + std::to_string(stage + 1) + " \"" + house->gameObject().Name() + "\"");
        it->second = stage;
    }
}

glm::vec2 Autoplay::Unstick(const glm::vec3& me, glm::vec2 dir) {
    Impl& m = *_impl;
    if (m.sidestepFrames > 0) {
        --m.sidestepFrames;
        return glm::vec2(-dir.y, dir.x);
    }
    if (FlatDistance(me, m.lastSpot) > 0.3f) {
        m.lastSpot = me;
        m.stillFrames = 0;
    } else if (++m.stillFrames > 45) {
        m.stillFrames = 0;
        m.sidestepFrames = 30;
    }
    return dir;
}

glm::vec3 Autoplay::AroundChoppables(const glm::vec3& me, const glm::vec3& target, glm::vec3 way) const {
    const float length = glm::length(way);
    if (length < 1e-4f) return way;
    const glm::vec3 ahead = way / length;
    glm::vec3 push(0.0f);
    for (const glm::vec3& spot : _impl->seen.choppableSpots) {
        // The one being walked to stays the goal.
        if (FlatDistance(spot, target) < 0.5f) continue;
        glm::vec3 off = me - spot;
        off.y = 0.0f;
        const float d = glm::length(off);
        if (d < 1e-3f || d > 2.4f || glm::dot(-off, ahead) < 0.0f) continue;
        // Sideways, away from the spot, stronger the closer it is.
        glm::vec3 side = off - ahead * glm::dot(off, ahead);
        if (glm::length(side) < 1e-3f) side = glm::vec3(ahead.z, 0.0f, -ahead.x);
        push += glm::normalize(side) * ((2.4f - d) / 2.4f) * 2.0f;
    }
    return ahead + push;
}

}  // namespace app
