#pragma once
// The JSON value's name without the JSON library: enough for headers that only pass it by
// reference or declare functions that take or return it. Code that reads or builds values
// includes platform/base/json.h.

#include <nlohmann/json_fwd.hpp>

namespace engine {

using Json = nlohmann::ordered_json;

}  // namespace engine
