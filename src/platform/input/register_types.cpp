/*
 * Registers KeyCode with the type registry under its canonical names, taken from KeyCodeName for
 * each value from None up to Count, which is itself left out; parsing aliases are not added.
 */
#include "platform/input/register_types.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/input/key_code.h"
#include "platform/reflect/reflector.h"

namespace engine {

void RegisterInputTypes(TypeRegistry& registry) {
    std::vector<std::pair<std::string, KeyCode>> keys;
    keys.reserve(kKeyCodeCount);
    for (std::size_t i = 0; i < kKeyCodeCount; ++i) {
        const auto code = static_cast<KeyCode>(i);
        keys.emplace_back(std::string(KeyCodeName(code)), code);
    }
    registry.Enum<KeyCode>("KeyCode", std::move(keys));
}

}  // namespace engine
