#pragma once
// Reading amounts as the screen writes them: plain digits on signs and prices ("120", "-3"), the
// HUD's short form on wallet counters ("1.5K", "12.38K", "2M"). A short form is read as the
// least amount that shows so: with two fraction digits "1.5K" is anything from 1495 on, so the
// bot never believes it holds more than it does.

#include <optional>
#include <string_view>

namespace autoplay {

// The fraction digits a counter's number pattern can show ("#.##": 2, "0": 0).
int FractionDigits(std::string_view pattern);

// The least amount `text` can stand for when written with `fractionDigits` digits after the
// point at most; nothing when it is not an amount (empty, stray characters, out of int range).
std::optional<int> ReadAmount(std::string_view text, int fractionDigits);

}  // namespace autoplay
