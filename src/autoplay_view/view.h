#pragma once
// View: the bot's eyes, the only part of the bot that reads the game. Look() fills a Sight with
// what is on screen, through the game's public queries: the trees and rocks on show, the delivery
// pads and the amounts their signs ask, the wallet as the HUD counters show it, the quest panel's
// claim button, the tutorial's arrows, the upgrade pad and menu, the east side's refill pads and
// coins. It also passes on what the game announces (unlocks, quests, levels, tutorial steps,
// upgrades, pumps refilled, house stages) as Happenings.
//
// Finding things: the whole scene is walked once when a scene opens (and when the player went
// missing, as after a reload), and what the bot looks at is kept as weak handles; every frame
// reads only those. Pieces the game makes later are caught where they come from: a coin copy
// when the coin pool has made one more, the upgrade menu's rows when the menu first shows them.

#include <functional>
#include <memory>
#include <span>

#include "autoplay/sight.h"
#include "platform/core/engine.h"
#include "platform/ui/selectable.h"

namespace autoplay {

class View {
public:
    using Sink = std::function<void(const Happening&)>;

    View(engine::Engine& engine, Sink sink);
    ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // What is on screen now. Call once a frame, before the engine steps.
    void Look(Sight& sight);
    // The buttons the last Sight names by ButtonId.
    std::span<const engine::Ref<engine::Button>> Buttons() const;
    // How many times the whole scene was walked so far.
    int Walks() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace autoplay
