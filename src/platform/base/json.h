#pragma once
// The JSON value of every file the engine and the game read and write (content, the save, the
// preferences): an ordered object keeps its members in the order they were written.

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::ordered_json;

}  // namespace engine
