/*
 * Converts displayed amounts to integers, choosing the low end of the range that a rounded short
 * form covers. FractionDigits gets the precision from a number pattern, and ReadAmount uses it to
 * work out how much rounding may have hidden.
 */
#include "autoplay/amount_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace autoplay {

int FractionDigits(std::string_view pattern) {
    int digits = 0;
    bool fraction = false;
    for (char c : pattern) {
        // Only the section before the first semicolon counts: "0.##;-0.0" gives 2.
        if (c == ';') break;
        if (c == '.') fraction = true;
        else if (fraction && (c == '#' || c == '0')) ++digits;
    }
    return digits;
}

std::optional<int> ReadAmount(std::string_view text, int fractionDigits) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++i;
    long long mantissa = 0;
    int shown = 0;  // fraction digits written
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            // Checked before each multiplication, which keeps the mantissa far below the long long
            // limit however many digits follow.
            if (mantissa > 1'000'000'000'000LL) return std::nullopt;
            mantissa = mantissa * 10 + (c - '0');
            digits = true;
            if (point) ++shown;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return std::nullopt;
    double unit = 1.0;
    if (i < text.size()) {
        switch (text[i]) {
        case 'K': unit = 1e3; break;
        case 'M': unit = 1e6; break;
        case 'B': unit = 1e9; break;
        default: return std::nullopt;
        }
        // The unit letter must end the text, so "1.5Kx" is no amount.
        if (++i != text.size()) return std::nullopt;
    } else if (point) {
        return std::nullopt;  // plain amounts are whole numbers
    }
    double value = static_cast<double>(mantissa) / std::pow(10.0, shown) * unit;
    if (negative) value = -value;
    // A short form is rounded to the pattern's digits: take the least amount that rounds to it.
    // The short form starts at its unit (999 is written "999").
    if (unit > 1.0 && !negative)
        value = std::max(unit, std::ceil(value - unit * 0.5 * std::pow(10.0, -std::max(fractionDigits, shown))));
    // Tested before the cast, since converting an out-of-range double to int is undefined; "3B" is
    // refused here.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace autoplay
