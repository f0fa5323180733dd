#include "app/autoplay.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <typeinfo>

#include <glm/geometric.hpp>

#include "economy/resource.h"
#include "economy/resource_dropper.h"
#include "economy/valued_collector.h"
#include "harvesting/choppable.h"
#include "platform/base/screen.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/math/rotation.h"
#include "platform/ui/selectable.h"
#include "progression/quest_base.h"
#include "progression/quest_system.h"
#include "progression/unlockable_manager.h"
#include "progression/xp_manager.h"
#include "triggers/resource_collectors.h"

namespace app {

namespace {

constexpr int kFinger = 7;
// How far the finger is dragged from where it pressed, in screen pixels: past the stick's range,
// so the player runs at full speed.
constexpr float kDragPixels = 400.0f;
constexpr float kReach = 1.6f;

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
};

Autoplay::Autoplay(engine::Engine& engine, std::FILE* out) : _engine(engine), _out(out), _impl(std::make_unique<Impl>()) {
    _impl->questBegin = game::QuestSystem::OnQuestBegin().Subscribe([this](game::QuestBase& q) {
        Event("quest begun \"" + q.QuestId() + "\" index " + std::to_string(game::QuestSystem::QuestIndex()));
    });
    _impl->questClaim = game::QuestSystem::OnQuestClaim().Subscribe([this](game::QuestBase& q) {
        Event("quest claimed \"" + q.QuestId() + "\" index " + std::to_string(game::QuestSystem::QuestIndex()));
    });
}

Autoplay::~Autoplay() {
    game::QuestSystem::OnQuestBegin().Unsubscribe(_impl->questBegin);
    game::QuestSystem::OnQuestClaim().Unsubscribe(_impl->questClaim);
    if (_impl->unlockSource && game::UnlockableManager::Instance() == _impl->unlockSource)
        _impl->unlockSource->ObjectUnlocked.Unsubscribe(_impl->unlocked);
    if (_impl->xpSource && game::XPManager::Instance() == _impl->xpSource)
        _impl->xpSource->OnLevelChange.Unsubscribe(_impl->levelChange);
    if (_impl->pressed) engine::Input::InjectTouch(kFinger, _impl->origin, engine::TouchPhase::Ended);
}

void Autoplay::Event(const std::string& text) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%8.2fs] ", static_cast<double>(_engine.time().time));
    _events.push_back(stamp + text);
    if (_out) std::fprintf(_out, "%s\n", _events.back().c_str());
}

void Autoplay::Tick() {
    Impl& m = *_impl;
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
    _engine.ForEachRoot([&](engine::GameObject& r) { Look(r, seen); });

    for (engine::Button* b : seen.claimButtons) engine::ui::Click(*b);

    // Where to go: the nearest collector still asking for something; deliver when the wallet
    // holds what its sign asks (or, once there, while anything is left), else chop what drops it.
    bool move = false;
    glm::vec3 target{0.0f};
    if (seen.player) {
        const glm::vec3 me = seen.player->transform().position();
        const Seen::Collector* goal = nullptr;
        float best = std::numeric_limits<float>::max();
        for (auto& c : seen.collectors) {
            float d = FlatDistance(me, c.position);
            if (d < best) best = d, goal = &c;
        }
        if (goal) {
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
        }
        if (move) {
            glm::vec3 w = target - me;
            w.y = 0.0f;
            float yaw = 0.0f;
            if (engine::Camera* cam = engine::Camera::main()) yaw = engine::math::ToEuler(cam->transform().rotation()).y;
            // The stick turns by the camera's yaw; turn the wanted direction back.
            glm::vec3 local = engine::math::AngleAxis(-yaw, glm::vec3(0.0f, 1.0f, 0.0f)) * w;
            glm::vec2 dir(local.x, local.z);
            if (glm::length(dir) > 1e-4f) dir = glm::normalize(dir);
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

}  // namespace app
