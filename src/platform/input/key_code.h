#pragma once
// Keys and mouse buttons as one code space, so content can bind either by name ("Space",
// "Mouse0") and Input can keep held/down/up state in flat bit sets.

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class KeyCode : std::uint8_t {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Space, Return, Escape, Tab, Backspace,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Mouse0, Mouse1, Mouse2,
    Count
};

inline constexpr std::size_t kKeyCodeCount = static_cast<std::size_t>(KeyCode::Count);

// Canonical name of a code ("A", "Alpha1", "Space", "Mouse0"); "None" for None and out of range.
std::string_view KeyCodeName(KeyCode code);

// Parses a key name, case-insensitively. Besides the canonical names it accepts the common
// aliases content authors type: "0".."9" for the digit row, "Up"/"Down"/"Left"/"Right",
// "Enter" for Return, "Esc", "Shift"/"Ctrl"/"Control"/"Alt" for the left-hand modifiers.
// Unknown names give nullopt (the caller reports them with its file and path).
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

}  // namespace engine
