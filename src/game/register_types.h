#pragma once
// Every type the program knows: the engine layer's, then each game folder's. The program and the
// test harness register through here, so both always see the same set.

namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterGameTypes(engine::TypeRegistry& registry);

}  // namespace game
