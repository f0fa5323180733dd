/*
 * Fills a Sight from the running game and passes the game's events on to a sink as Happenings. The
 * work is split in two: an occasional walk of the whole object tree sorts components into lists of
 * Refs, and a per-frame Look reads those lists, leaving out what is gone or hidden. Look first
 * hooks up event sources, then walks if the scene calls for it, then clears and fills the Sight,
 * and last compares pumps and houses with their previous readings. Buttons are numbered afresh in
 * each Look, so a ButtonId belongs to the Sight of that same call. Quest and upgrade events are
 * subscribed on construction, the others once their manager exists.
 */
#include "autoplay_view/view.h"

#include "autoplay/amount_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "buildings/passive_income.h"
#include "buildings/production_building.h"
#include "economy/money.h"
#include "economy/multi_resource_collector.h"
#include "economy/resource.h"
#include "harvesting/resource_dropper.h"
#include "economy/resource_object.h"
#include "economy/valued_collector.h"
#include "foundation/global_object_pool.h"
#include "foundation/resource_kinds.h"
#include "guidance/attention_camera.h"
#include "guidance/tutorial_manager.h"
#include "guidance/tutorial_pointers.h"
#include "harvesting/choppable.h"
#include "hud/ui_resource_display.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/math/rotation.h"
#include "platform/physics/collider.h"
#include "platform/ui/rect_transform.h"
#include "progression/quest_base.h"
#include "progression/quest_system.h"
#include "progression/stat_upgrade_events_channel.h"
#include "hud/ui_quest_display.h"
#include "progression/unlockable_manager.h"
#include "progression/upgradable_object.h"
#include "hud/upgrade_menu.h"
#include "progression/xp_manager.h"
#include "triggers/progress_trigger.h"
#include "triggers/resource_collectors.h"

namespace autoplay {

namespace {

// The content's resource names for the kinds a player tells apart; the one place that knows them.
std::optional<Kind> KindOf(const game::Resource* r) {
    // The order has to match Kind's enumerators, because the index found is cast straight to Kind:
    // "crystal" sits at index 2, which is Kind::Crystal. A new kind needs its name at the same
    // position; a forgotten one would still compile and leave an empty name at the end.
    static constexpr std::array<std::string_view, kKindCount> kNames = {"wood", "iron", "crystal", "oil", "coins", "money"};
    if (!r) return std::nullopt;
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (r->Id() == kNames[i]) return static_cast<Kind>(i);
    // An unknown name is no error: a pad, works or counter with such a resource is left out of its
    // list, and a refill keeps an empty slot for it.
    return std::nullopt;
}

// While no player shows (a scene without one, or between scenes), the scene is walked again after
// this many frames.
constexpr int kMissingPlayerWalkFrames = 30;

}  // namespace

// The state kept between frames. Event callbacks capture this object's address, so it must not
// move while they are connected; View holds it through a unique_ptr.
struct View::Impl {
    engine::Engine& engine;
    Sink sink;

    // ---- what is looked at, found by a walk of the scene
    struct Chopped {
        engine::Ref<game::Choppable> choppable;
        std::optional<Kind> kind;  // from the dropper whose pieces it drops
    };
    // The first two Refs hold the same object under two types: the component gives activity and
    // position, the collector the amounts.
    struct Pad {
        engine::Ref<engine::Component> component;
        engine::Ref<game::IValueCollector> collector;
        // Null when the pad has no sign; Look then falls back on the collector's remaining value.
        engine::Ref<engine::Text> sign;
        Kind kind;
    };
    struct Works {
        engine::Ref<game::NewMainBuilding_Gold> works;
        // Null when the building has no box collider; Look then leaves the works out.
        engine::Ref<engine::BoxCollider> zone;
        Kind takes;
    };
    struct Refill {
        engine::Ref<game::MultiResourceCollector> collector;
        // Slot i belongs to resource i of the collector and is empty if its name is unknown. The
        // size equals that of Sight::Refill::lines, so the lines can't overflow.
        std::array<std::optional<Kind>, 4> kinds{};
    };
    struct Coin {
        engine::Ref<game::CoinObject> coin;
        engine::Ref<engine::Collider> zone;
    };
    struct Counter {
        engine::Ref<game::UI_ResourceDisplay> display;
        Kind kind;
        int fractionDigits;
    };
    template <class T>
    struct Watched {
        engine::Ref<T> object;
        std::optional<int> last;  // the stock or stage last seen, once seen
    };
    std::vector<engine::Ref<engine::GameObject>> players;
    std::vector<Chopped> choppables;
    std::vector<Pad> pads;
    std::vector<Works> works;
    std::vector<engine::Ref<game::CollectableMoneyStack>> piles;
    std::vector<engine::Ref<game::ProgressTrigger>> menuPads;
    std::vector<engine::Ref<game::StatUpgradePointer>> arrows;
    engine::Ref<game::UI_StatUpgradeMenu> menu;
    engine::Ref<engine::Button> menuClose;
    std::vector<engine::Ref<game::UI_StatUpgradeItem>> rows;
    std::vector<engine::Ref<game::TutorialPointerBase<game::TutorialTargetWorldspace>>> worldArrows;
    std::vector<engine::Ref<game::TutorialPointerUIElement>> uiArrows;
    std::vector<Refill> refills;
    std::vector<Coin> coins;
    std::vector<Watched<game::PassiveIncome_Oil>> pumps;
    std::vector<Watched<game::BasicUpgradableObject>> houses;
    std::vector<engine::Ref<game::UI_QuestDisplay>> questPanels;
    std::vector<Counter> counters;
    std::vector<engine::Ref<engine::Button>> buttons;  // this frame's ButtonIds

    // ---- when to walk again
    int walks = 0;
    int sceneIndex = -1;
    int framesSinceWalk = 0;
    // The pool's copy count at the last check. It starts at -1, which no count equals, so the
    // first pool seen leads to a scan.
    int coinCopies = -1;

    // ---- what the game announces
    engine::Connection questBegin, questClaim, upgradeBought, unlocked, levelChange, tutorialBegin, tutorialComplete;
    // Each manager subscribed to is remembered, so Listen connects once per instance and the
    // destructor can disconnect from it if it still exists.
    engine::Ref<game::UnlockableManager> unlockSource;
    engine::Ref<game::XPManager> xpSource;
    engine::Ref<game::TutorialManager> tutorialSource;
    int lastLevel = -1;

    Impl(engine::Engine& e, Sink s) : engine(e), sink(std::move(s)) {}

    // The name is passed as a view, not a copy, so a sink that keeps a Happening must copy the
    // name.
    void Announce(Happening::What what, std::string_view name, int number) { sink(Happening{what, name, number}); }
    void Listen();
    void Walk();
    void WalkObject(engine::GameObject& o, std::vector<std::pair<engine::Ref<game::Choppable>, Kind>>& drops);
    void SeeComponent(engine::Component& c, std::vector<std::pair<engine::Ref<game::Choppable>, Kind>>& drops);
    // The result says whether the component is a dropper of this piece, not whether anything was
    // noted: a dropper with an unknown resource still gives true, and SeeComponent stops there.
    // The kind goes into drops rather than onto the Chopped entry, since the walk may not have
    // reached that choppable yet.
    template <class Piece>
    static bool SeeDropper(engine::Component& c, std::vector<std::pair<engine::Ref<game::Choppable>, Kind>>& drops) {
        auto* d = dynamic_cast<game::ResourceDropper<Piece>*>(&c);
        if (!d) return false;
        if (auto kind = KindOf(d->DroppedResource()))
            if (auto* ch = dynamic_cast<game::Choppable*>(d->ChoppableSource())) drops.emplace_back(ch, *kind);
        return true;
    }
    // As with SeeDropper, true means the type matched, even if an unknown resource kept the pad
    // out of the list.
    template <class Piece>
    bool SeeCollector(engine::Component& c) {
        auto* k = dynamic_cast<game::ResourceCollectorBase<Piece>*>(&c);
        if (!k) return false;
        if (auto kind = KindOf(k->CollectedResource())) {
            auto* sign = k->gameObject().template GetComponent<game::ResourceCollectorUI>();
            pads.push_back({engine::Ref<engine::Component>(k), engine::Ref<game::IValueCollector>(k),
                            engine::Ref<engine::Text>(sign ? sign->RemainingAmountText() : nullptr), *kind});
        }
        return true;
    }
    // Goes depth first and appends to rows without looking for duplicates, so the list must be
    // empty when the search starts.
    void FindRows(engine::GameObject& o) {
        if (auto* row = o.GetComponent<game::UI_StatUpgradeItem>()) rows.emplace_back(row);
        for (auto& child : o.children()) FindRows(*child);
    }
    void CatchNewCoins();
    void Look(Sight& s);
    // The id is the button's position in this frame's table: the first one named gets 0, the next
    // 1. Callers pass only buttons they have tested for null.
    ButtonId Name(engine::Button* b) {
        buttons.emplace_back(b);
        return static_cast<ButtonId>(buttons.size() - 1);
    }
};

// Puts a component into the list of the first type that matches, so the order of the tests counts
// for a class that would match several. Components that match nothing are ignored.
void View::Impl::SeeComponent(engine::Component& c, std::vector<std::pair<engine::Ref<game::Choppable>, Kind>>& drops) {
    // Every kind of the game's one list, so a new kind is seen without a change here.
    bool seen = false;
    // The short circuit skips the remaining casts once one kind has matched.
    game::ForEachDroppedResourceKind([&]<class Piece>(std::string_view) { seen = seen || SeeDropper<Piece>(c, drops); });
    if (seen) return;
    game::ForEachResourceKind([&]<class Piece>(std::string_view) { seen = seen || SeeCollector<Piece>(c); });
    if (seen || SeeCollector<game::MoneyObject>(c)) return;
    if (auto* ch = dynamic_cast<game::Choppable*>(&c)) {
        // The kind stays empty here; Walk fills it in from drops once the whole tree has been
        // seen.
        choppables.push_back({engine::Ref<game::Choppable>(ch), std::nullopt});
    } else if (auto* w = dynamic_cast<game::NewMainBuilding_Gold*>(&c)) {
        if (auto kind = KindOf(w->TakenResource()))
            works.push_back({engine::Ref<game::NewMainBuilding_Gold>(w),
                             engine::Ref<engine::BoxCollider>(w->gameObject().GetComponent<engine::BoxCollider>()), *kind});
    } else if (auto* pile = dynamic_cast<game::CollectableMoneyStack*>(&c)) {
        piles.emplace_back(pile);
    } else if (auto* pad = dynamic_cast<game::ProgressTrigger*>(&c)) {
        menuPads.emplace_back(pad);
    } else if (auto* arrow = dynamic_cast<game::StatUpgradePointer*>(&c)) {
        arrows.emplace_back(arrow);
    } else if (auto* m = dynamic_cast<game::UI_StatUpgradeMenu*>(&c)) {
        // Its own button (not a row's) closes it.
        menu.Reset(m);
        // The menu met last wins. The close button of an earlier one is dropped first, so that a
        // menu without its own button doesn't inherit it.
        menuClose.Reset();
        // Only direct children are looked at, and the first with a Button is taken; buttons deeper
        // down, such as those inside rows, don't count.
        for (auto& child : m->gameObject().children())
            if (auto* b = child->GetComponent<engine::Button>()) {
                menuClose.Reset(b);
                break;
            }
    } else if (auto* wa = dynamic_cast<game::TutorialPointerBase<game::TutorialTargetWorldspace>*>(&c)) {
        worldArrows.emplace_back(wa);
    } else if (auto* ua = dynamic_cast<game::TutorialPointerUIElement*>(&c)) {
        uiArrows.emplace_back(ua);
    } else if (auto* r = dynamic_cast<game::MultiResourceCollector*>(&c)) {
        // Kinds are resolved once per walk, for the first four resources at most. An unknown one
        // keeps its slot empty so that the later indices still fit the collector's.
        Refill refill{engine::Ref<game::MultiResourceCollector>(r), {}};
        for (int i = 0; i < std::min(r->ResourcesCount(), static_cast<int>(refill.kinds.size())); ++i)
            refill.kinds[static_cast<std::size_t>(i)] = KindOf(r->ResourceAt(i));
        refills.push_back(refill);
    } else if (auto* coin = dynamic_cast<game::CoinObject*>(&c)) {
        coins.push_back({engine::Ref<game::CoinObject>(coin),
                         engine::Ref<engine::Collider>(coin->GetComponent<engine::Collider>())});
    } else if (auto* pump = dynamic_cast<game::PassiveIncome_Oil*>(&c)) {
        pumps.push_back({engine::Ref<game::PassiveIncome_Oil>(pump), std::nullopt});
    } else if (auto* house = dynamic_cast<game::BasicUpgradableObject*>(&c)) {
        houses.push_back({engine::Ref<game::BasicUpgradableObject>(house), std::nullopt});
    } else if (auto* panel = dynamic_cast<game::UI_QuestDisplay*>(&c)) {
        questPanels.emplace_back(panel);
    } else if (auto* counter = dynamic_cast<game::UI_ResourceDisplay*>(&c)) {
        // The number format is read here once, so a change to it is noticed only at the next walk.
        if (auto kind = KindOf(counter->DisplayedResource()))
            counters.push_back({engine::Ref<game::UI_ResourceDisplay>(counter), *kind, FractionDigits(counter->NumberFormat())});
    }
}

// An object's own components come before its children's, so a dropper on a parent is met before a
// choppable below it. That is why drops are collected first and matched later.
void View::Impl::WalkObject(engine::GameObject& o, std::vector<std::pair<engine::Ref<game::Choppable>, Kind>>& drops) {
    // Several objects may carry the tag; Look takes the first one that is active.
    if (o.CompareTag("Player")) players.emplace_back(&o);
    for (auto& c : o.components()) SeeComponent(*c, drops);
    for (auto& child : o.children()) WalkObject(*child, drops);
}

// Every object, shown or not: what is hidden now (a locked area, a closed menu) shows later.
void View::Impl::Walk() {
    ++walks;
    framesSinceWalk = 0;
    sceneIndex = engine.activeScene().buildIndex();
    // The pumps' and houses' last readings carry over, so no event line repeats or goes missing.
    auto oldPumps = std::move(pumps);
    auto oldHouses = std::move(houses);
    players.clear();
    choppables.clear();
    pads.clear();
    works.clear();
    piles.clear();
    menuPads.clear();
    arrows.clear();
    menu.Reset();
    menuClose.Reset();
    rows.clear();
    worldArrows.clear();
    uiArrows.clear();
    refills.clear();
    coins.clear();
    // A moved-from vector is only promised to be valid, not empty, so these two need clearing like
    // the rest.
    pumps.clear();
    houses.clear();
    questPanels.clear();
    counters.clear();
    std::vector<std::pair<engine::Ref<game::Choppable>, Kind>> drops;
    engine.ForEachRoot([&](engine::GameObject& r) { WalkObject(r, drops); });
    // Joins droppers to choppables now that both lists are complete. If several droppers name the
    // same choppable, the last one decides; a choppable without any keeps no kind and is never
    // reported as choppable.
    for (const auto& [choppable, kind] : drops)
        for (Chopped& c : choppables)
            if (c.choppable == choppable) c.kind = kind;
    // Matches by object, not by position, since the order may differ after a walk. A pump read at
    // 3 before the walk and at 5 after it still gets its event, while an object new to the list
    // starts without a reading and announces nothing at first.
    auto carry = [](auto& now, const auto& before) {
        for (auto& w : now)
            for (const auto& b : before)
                if (b.object == w.object) w.last = b.last;
    };
    carry(pumps, oldPumps);
    carry(houses, oldHouses);
    // The walk has just listed the coins in the scene, so the count is noted to keep CatchNewCoins
    // idle until it changes.
    if (auto* pool = game::GlobalObjectPool<game::CoinObject>::GetPool(); pool && pool->store())
        coinCopies = pool->store()->CountAll();
}

// The coin pool makes a copy only when none is free; a new one is a root of the scene.
void View::Impl::CatchNewCoins() {
    auto* pool = game::GlobalObjectPool<game::CoinObject>::GetPool();
    // This runs in nearly every frame, so the count is compared first and the roots are visited
    // only when it has changed.
    if (!pool || !pool->store() || pool->store()->CountAll() == coinCopies) return;
    coinCopies = pool->store()->CountAll();
    engine.ForEachRoot([&](engine::GameObject& r) {
        auto* coin = r.GetComponent<game::CoinObject>();
        if (!coin) return;
        // Keeps a coin from being listed twice, which would report it twice in the Sight. The
        // return leaves only the lambda, and the pass goes on with the next root.
        for (const Coin& known : coins)
            if (known.coin == coin) return;
        coins.push_back({engine::Ref<game::CoinObject>(coin), engine::Ref<engine::Collider>(coin->GetComponent<engine::Collider>())});
    });
}

// The registries the game raises its events on, as they come and go with scenes.
void View::Impl::Listen() {
    // Listen runs in every Look; comparing with the remembered instance keeps a callback from
    // being added again each frame.
    if (auto* u = game::UnlockableManager::Instance(); u && u != unlockSource.Get()) {
        unlockSource.Reset(u);
        unlocked = u->ObjectUnlocked.Subscribe([this](const std::string& id) { Announce(Happening::What::Unlocked, id, 0); });
    }
    if (auto* x = game::XPManager::Instance(); x && x != xpSource.Get()) {
        xpSource.Reset(x);
        // The level at the time of subscribing is only noted, not announced. After that, a move
        // from index 0 to 1 goes out as level 2, and an event that leaves the index unchanged is
        // dropped.
        lastLevel = x->CurrentLevelIndex();
        levelChange = x->OnLevelChange.Subscribe([this]() {
            auto* xp = game::XPManager::Instance();
            if (!xp || xp->CurrentLevelIndex() == lastLevel) return;
            lastLevel = xp->CurrentLevelIndex();
            Announce(Happening::What::Level, {}, lastLevel + 1);
        });
    }
    game::TutorialManager* t = game::TutorialManager::Instance();
    // This return ends Listen in the usual frame, so the tutorial has to stay last: a source added
    // below it would seldom be reached.
    if (!t || t == tutorialSource.Get()) return;
    // A tutorial whose index is already past its last step announces no beginning.
    tutorialSource.Reset(t);
    // Its first step began before its first frame, before the bot could listen.
    if (t->CurrentIndex() < static_cast<int>(t->Steps().size())) Announce(Happening::What::TutorialBegun, {}, t->CurrentIndex());
    // Both are raised while CurrentIndex still names the step.
    tutorialBegin = t->OnTutorialStepBegin.AddListener([this](game::TutorialStep*) {
        if (auto* tm = game::TutorialManager::Instance()) Announce(Happening::What::TutorialBegun, {}, tm->CurrentIndex());
    });
    tutorialComplete = t->OnTutorialStepComplete.AddListener([this](game::TutorialStep*) {
        if (auto* tm = game::TutorialManager::Instance()) Announce(Happening::What::TutorialCompleted, {}, tm->CurrentIndex());
    });
}

// The walk comes before the reads, so a new scene's objects are in the Sight of the same frame. An
// object can vanish between walks, so each loop fetches its pointer anew and tests it before use.
void View::Impl::Look(Sight& s) {
    Listen();
    ++framesSinceWalk;
    // Alive means the object exists, shown means it is also active. A player who is merely hidden
    // causes no immediate walk, only the one after 30 frames. If a walk finds no player, the list
    // is empty and the same wait applies, which prevents a full walk in every frame.
    bool playerAlive = false, playerShown = false;
    for (const auto& p : players)
        if (const engine::GameObject* o = p.Get()) {
            playerAlive = true;
            if (o->activeInHierarchy()) playerShown = true;
        }
    // A new scene, or the player's objects gone with a reload: walk it now; no player yet: now
    // and then.
    if (walks == 0 || engine.activeScene().buildIndex() != sceneIndex || (!players.empty() && !playerAlive) ||
        (!playerShown && framesSinceWalk >= kMissingPlayerWalkFrames))
        Walk();
    else
        CatchNewCoins();

    s.Clear();
    buttons.clear();
    s.time = engine.time().time;
    for (const auto& p : players)
        if (engine::GameObject* o = p.Get(); o && o->activeInHierarchy()) {
            s.hasPlayer = true;
            s.player = o->transform().position();
            break;
        }
    // Sight::Clear() doesn't reset the yaw, so without a main camera the last value stays.
    if (engine::Camera* cam = engine::Camera::main()) s.cameraYaw = engine::math::ToEuler(cam->transform().rotation()).y;
    s.attention = game::AttentionCamera::HasAttention();

    // Clear() has set the wallet to 0, so a hidden counter or an unreadable text leaves 0. If two
    // counters show the same kind, the later readable one wins.
    for (const Counter& c : counters) {
        const game::UI_ResourceDisplay* d = c.display.Get();
        if (!d || !d->gameObject().activeInHierarchy()) continue;
        if (const engine::Text* t = d->AmountText())
            if (auto amount = ReadAmount(t->text(), c.fractionDigits)) s.wallet[static_cast<std::size_t>(c.kind)] = *amount;
    }

    for (const Chopped& c : choppables) {
        const game::Choppable* ch = c.choppable.Get();
        if (!ch || !ch->isActiveAndEnabled()) continue;
        // A choppable without a known kind counts as not standing, whatever its health.
        const bool standing = c.kind && !ch->IsLocked() && ch->CurrentHealth() > 0.0f;
        // Felled, locked and unknown ones are listed too, for their positions. Wood merely fills
        // the field for an unknown kind; the false flag beside it keeps it from passing as wood to
        // chop.
        s.choppables.push_back({ch->transform().position(), c.kind.value_or(Kind::Wood), standing});
    }

    for (const Pad& p : pads) {
        const engine::Component* c = p.component.Get();
        const game::IValueCollector* k = p.collector.Get();
        if (!c || !k || !c->isActiveAndEnabled() || k->IsCollected()) continue;
        // The sign, as it reads; without one, what it would read.
        std::optional<int> asked;
        // A sign whose text can't be read as an amount is treated like a missing one.
        if (const engine::Text* sign = p.sign.Get()) asked = ReadAmount(sign->text(), 0);
        s.pads.push_back({c->transform().position(), p.kind, asked.value_or(k->RemainingValue())});
    }

    for (const Works& w : works) {
        const auto* b = w.works.Get();
        const engine::BoxCollider* zone = w.zone.Get();
        if (!b || !zone || !b->isActiveAndEnabled()) continue;
        // The collider's centre is relative to the building, so it is converted to world space: a
        // centre of (0, 0, 2) on an unturned, unscaled building at (10, 0, 5) gives (10, 0, 7).
        s.works.push_back({b->transform().TransformPoint(zone->center()), w.takes, b->IsFull()});
    }
    for (const auto& ref : piles)
        if (const auto* pile = ref.Get(); pile && pile->isActiveAndEnabled() && pile->ObjectCount() > 0)
            s.piles.push_back({pile->transform().position(), pile->ObjectCount()});
    for (const auto& ref : menuPads)
        if (const auto* pad = ref.Get(); pad && pad->isActiveAndEnabled()) {
            // There is no break, so with several active pads the last one gives the position.
            s.hasMenuPad = true;
            s.menuPad = pad->transform().position();
        }
    for (const auto& ref : arrows)
        if (const auto* arrow = ref.Get())
            if (const engine::GameObject* p = arrow->Pointer(); p && p->activeInHierarchy()) s.menuPadArrow = true;

    if (const auto* m = menu.Get(); m && m->isActiveAndEnabled()) {
        s.menuOpen = true;
        // Without a close button, menuClose stays kNoButton from Clear().
        if (engine::Button* close = menuClose.Get()) s.menuClose = Name(close);
        // Its rows are made when it first shows; found once, then kept.
        if (rows.empty()) FindRows(m->gameObject());
        for (const auto& ref : rows) {
            const game::UI_StatUpgradeItem* row = ref.Get();
            if (!row || !row->isActiveAndEnabled()) continue;
            Sight::Row r;
            const engine::Text* cost = row->ResourceCostText();
            // A hidden or unreadable price leaves -1, the same value as for a row that shows none.
            if (cost && cost->gameObject().activeInHierarchy()) r.cost = ReadAmount(cost->text(), 0).value_or(-1);
            if (const engine::Button* buy = row->UpgradeButton())
                if (auto* rect = buy->gameObject().GetComponent<engine::RectTransform>()) {
                    // A row whose button or rectangle is missing is still listed, but keeps
                    // buyable false and its position at zero.
                    r.buyable = buy->IsInteractable();
                    r.buyAt = rect->GetScreenRect().center();
                }
            s.rows.push_back(r);
        }
    }

    for (const auto& ref : worldArrows)
        if (const auto* a = ref.Get(); a && a->gameObject().activeInHierarchy() && a->HasTarget()) {
            s.tutorialWorld = true;
            // HasTarget() has been checked before Target() is dereferenced. If several arrows
            // show, the last one wins.
            s.tutorialWorldAt = a->Target()->Position();
        }
    for (const auto& ref : uiArrows)
        // Only a target on show: one in a closed menu waits for the menu, and tapping its spot
        // meanwhile would press whatever the HUD has there.
        if (const auto* a = ref.Get(); a && a->gameObject().activeInHierarchy() && a->HasTarget() && a->Target()->IsShown()) {
            s.tutorialUi = true;
            // Only x and y are kept, as the Sight wants a point on the screen.
            s.tutorialUiAt = glm::vec2(a->Target()->Position());
        }

    for (const Refill& r : refills) {
        const game::MultiResourceCollector* k = r.collector.Get();
        if (!k || !k->isActiveAndEnabled() || k->IsAllCollected()) continue;
        Sight::Refill refill;
        refill.position = k->transform().position();
        for (int i = 0; i < std::min(k->ResourcesCount(), static_cast<int>(r.kinds.size())); ++i)
            if (const auto& kind = r.kinds[static_cast<std::size_t>(i)])
                refill.lines[static_cast<std::size_t>(refill.lineCount++)] = {*kind, k->GetIndexRemainingAmount(i)};
        s.refills.push_back(refill);
    }
    // A coin lying about is one whose pickup zone is on.
    for (const Coin& c : coins)
        if (const auto* coin = c.coin.Get(); coin && coin->gameObject().activeInHierarchy())
            if (const engine::Collider* zone = c.zone.Get(); zone && zone->enabled()) s.coins.push_back(coin->transform().position());

    for (const auto& ref : questPanels)
        if (const auto* panel = ref.Get(); panel && panel->gameObject().activeInHierarchy())
            if (engine::Button* claim = panel->ClaimButton(); claim && claim->gameObject().activeInHierarchy() && claim->IsInteractable())
                s.claimButtons.push_back(Name(claim));

    // Event lines for pumps refilled and house stages reached.
    for (auto& w : pumps) {
        const game::PassiveIncome_Oil* pump = w.object.Get();
        if (!pump || !pump->gameObject().activeInHierarchy()) continue;
        const int stock = pump->CurrentOilAmount();
        // Only a rise counts as a refill, and the first reading has nothing to compare with. A
        // stock going 4, 3, 10 gives one event, at 10.
        if (w.last && stock > *w.last) Announce(Happening::What::PumpRefilled, pump->gameObject().Name(), 0);
        // Stored after a fall as well, so that the next rise is measured from the lowest point. A
        // hidden pump is skipped above and keeps its old reading, so a rise meanwhile is announced
        // when it shows again.
        w.last = stock;
    }
    for (auto& w : houses) {
        const game::BasicUpgradableObject* house = w.object.Get();
        if (!house || !house->gameObject().activeInHierarchy()) continue;
        const int stage = house->CurrentUpgradeIndex();
        // Unlike the pumps, a change in either direction is announced. The index counts from 0 and
        // the event from 1, so index 1 goes out as stage 2.
        if (w.last && stage != *w.last) Announce(Happening::What::HouseStage, house->gameObject().Name(), stage + 1);
        w.last = stage;
    }
}

// The callbacks capture the Impl on the heap rather than the View, so they don't depend on where
// the View itself lies.
View::View(engine::Engine& engine, Sink sink) : _impl(std::make_unique<Impl>(engine, std::move(sink))) {
    Impl& m = *_impl;
    m.questBegin = game::QuestSystem::OnQuestBegin().Subscribe([&m](game::QuestBase& q) {
        m.Announce(Happening::What::QuestBegun, q.QuestId(), game::QuestSystem::QuestIndex());
    });
    m.questClaim = game::QuestSystem::OnQuestClaim().Subscribe([&m](game::QuestBase& q) {
        m.Announce(Happening::What::QuestClaimed, q.QuestId(), game::QuestSystem::QuestIndex());
    });
    // The index is raised by one to match Happening's level number: index 0 is announced as level
    // 1.
    m.upgradeBought = game::StatUpgradeEventsChannel::UpgradeEvent().Subscribe(
        [&m](const std::string&, const std::string& id, int index) { m.Announce(Happening::What::UpgradeBought, id, index + 1); });
}

// The callbacks point into the Impl, which is freed after this body, so each must be disconnected
// first or a later event would call into freed memory. The managers are reached through their Refs
// because they may have gone with their scene.
View::~View() {
    Impl& m = *_impl;
    game::QuestSystem::OnQuestBegin().Unsubscribe(m.questBegin);
    game::QuestSystem::OnQuestClaim().Unsubscribe(m.questClaim);
    game::StatUpgradeEventsChannel::UpgradeEvent().Unsubscribe(m.upgradeBought);
    if (auto* u = m.unlockSource.Get()) u->ObjectUnlocked.Unsubscribe(m.unlocked);
    if (auto* x = m.xpSource.Get()) x->OnLevelChange.Unsubscribe(m.levelChange);
    if (auto* t = m.tutorialSource.Get()) {
        t->OnTutorialStepBegin.RemoveListener(m.tutorialBegin);
        t->OnTutorialStepComplete.RemoveListener(m.tutorialComplete);
    }
}

void View::Look(Sight& sight) { _impl->Look(sight); }

// The span looks straight into the table that the next Look empties and refills, so fetch it again
// after each Look and index it only with ids from that Sight.
std::span<const engine::Ref<engine::Button>> View::Buttons() const { return _impl->buttons; }

// Grows by one with each full walk; picking up new pool coins doesn't count.
int View::Walks() const { return _impl->walks; }

}  // namespace autoplay
