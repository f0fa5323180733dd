#pragma once
// ChoppableType: one kind of harvestable object (a tree, a rock, an oil spot): its full health,
// how it regrows and which tool can hit it.

#include <string>

#include "platform/core/asset.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/ui/sprite.h"

namespace game {

class ChoppableType : public engine::Asset {
public:
    enum class ToolType { Axe = 0, Pickaxe = 1, Pump = 2 };

    engine::Sprite* _icon = nullptr;
    std::string _name;
    float _health = 100.0f;
    float _regenAmount = 10.0f;
    float _regenTime = 1.0f;
    float _delayBeforeRegen = 3.0f;
    ToolType _toolNeeded = ToolType::Axe;

    engine::Sprite* Icon() const { return _icon; }
    const std::string& Name() const { return _name; }
    float Health() const { return _health; }
    // Health added by one regrowth step.
    float RegenAmount() const { return _regenAmount; }
    // Seconds between regrowth steps while alive.
    float RegenTime() const { return _regenTime; }
    // Seconds a dead choppable waits before its first regrowth step.
    float DelayBeforeRegen() const { return _delayBeforeRegen; }
    ToolType ToolNeeded() const { return _toolNeeded; }

    static void Reflect(engine::Reflector<ChoppableType>& r);
};

}  // namespace game
