/*
 * Translates between KeyCode values and their names. One table, indexed by the enum value, serves
 * both directions, and a second table of aliases is used only for parsing. Thus several spellings
 * may lead to one code, but KeyCodeName gives back just the canonical one.
 */
#include "platform/input/key_code.h"

#include <array>
#include <cctype>

namespace engine {
namespace {

// The order must follow the enum exactly, since the position is the code.
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "Space", "Return", "Escape", "Tab", "Backspace",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Mouse0", "Mouse1", "Mouse2",
};
// A missing entry leaves the last element empty and fails here. A swap further up is not noticed,
// so keep the order by hand.
static_assert(kNames.back() == "Mouse2", "key name table out of step with KeyCode");

struct Alias {
    std::string_view name;
    KeyCode code;
};
constexpr Alias kAliases[] = {
    {"0", KeyCode::Alpha0}, {"1", KeyCode::Alpha1}, {"2", KeyCode::Alpha2}, {"3", KeyCode::Alpha3},
    {"4", KeyCode::Alpha4}, {"5", KeyCode::Alpha5}, {"6", KeyCode::Alpha6}, {"7", KeyCode::Alpha7},
    {"8", KeyCode::Alpha8}, {"9", KeyCode::Alpha9},
    {"Up", KeyCode::UpArrow}, {"Down", KeyCode::DownArrow}, {"Left", KeyCode::LeftArrow},
    {"Right", KeyCode::RightArrow}, {"Enter", KeyCode::Return}, {"Esc", KeyCode::Escape},
    {"Shift", KeyCode::LeftShift}, {"Ctrl", KeyCode::LeftControl}, {"Control", KeyCode::LeftControl},
    {"Alt", KeyCode::LeftAlt},
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The unsigned char casts matter: std::tolower is undefined for negative values other than
    // EOF, which non-ASCII bytes can be.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string_view KeyCodeName(KeyCode code) {
    auto i = static_cast<std::size_t>(code);
    return i < kNames.size() ? kNames[i] : kNames[0];
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    // "space" matches "Space" here and its index becomes the code. "none" also matches and gives
    // KeyCode::None, not nullopt.
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (EqualsIgnoreCase(kNames[i], name)) return static_cast<KeyCode>(i);
    // Tried after the canonical names; "ctrl" ends up as LeftControl.
    for (const Alias& a : kAliases)
        if (EqualsIgnoreCase(a.name, name)) return a.code;
    return std::nullopt;
}

}  // namespace engine
