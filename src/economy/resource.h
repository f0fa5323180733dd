#pragma once
// Resource: one countable kind the player owns (wood, iron, coins, experience...), authored as a
// data asset that also holds the live amount. Assets live for the run, so every holder sees the
// same amount, across scene loads too.
//
// Code that changes the wallet goes through Add and TrySpend, which hold the wallet's one rule:
// an amount lives in [0, INT_MAX], a sum past the top stops there instead of wrapping, and a
// subtraction stops at zero. SetAmount writes a value as given, for code that sets a wallet up
// (tests, benchmarks); the game itself does not call it.
// Code that shows or reacts to amounts subscribes to AmountChanged, after the save store's
// download (InitializeValue, which the download calls, drops every earlier subscriber).

#include <cstdint>
#include <string>

#include "platform/core/asset.h"
#include "platform/core/event.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/ui/sprite.h"

namespace game {

class Resource : public engine::Asset {
public:
    engine::Sprite* _icon = nullptr;
    std::string _id;
    std::string _displayName;
    int _startingAmount = 0;

    // Raised with the new amount after each change, to the subscribers present when it starts.
    engine::Event<int> AmountChanged;

    const std::string& Id() const { return _id; }
    engine::Sprite* Icon() const { return _icon; }
    const std::string& DisplayName() const { return _displayName; }
    int StartingAmount() const { return _startingAmount; }

    int Amount() const { return _amount; }
    // An equal value changes nothing and raises nothing.
    void SetAmount(int value);

    // Adds `delta` (negative takes away), saturating: the result never passes INT_MAX and a
    // negative delta never takes the amount below zero. An amount already below zero (only a
    // hand-edited save holds one) is not lowered further. Raises AmountChanged when it changes.
    void Add(std::int64_t delta);
    // Takes `cost` when the wallet holds at least that much and returns true; otherwise changes
    // nothing and returns false. A cost of zero always succeeds and raises nothing; a negative
    // cost (which would pay the player) is refused.
    bool TrySpend(int cost);

    // Sets the amount and drops every AmountChanged subscriber; raises nothing.
    void InitializeValue(int amount);
    // The same with the starting amount.
    void InitializeValue() { InitializeValue(_startingAmount); }

    static void Reflect(engine::Reflector<Resource>& r);

private:
    int _amount = 0;  // live; not part of the asset's content
};

}  // namespace game
