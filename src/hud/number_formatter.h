#pragma once
// Short numbers for the HUD: 1500 -> "1.5K", 1234567 -> "1.23M".

#include <string>
#include <string_view>

namespace game {

class NumberFormatter {
public:
    // Below 1000 (negatives included) the integer's plain digits; from 1000, 1000000 and
    // 1000000000 on, the number divided by that power as an exact decimal, written with `format`,
    // followed by "K", "M" or "B".
    static std::string Format(int number, std::string_view format);

    // Writes the exact decimal mantissa / 10^scale with a numeric pattern (invariant culture):
    //   '0' a digit, or 0 where the number has none; '#' a digit where the number has one;
    //   '.' the decimal point, shown only when a fraction digit follows; ',' between integer
    //   placeholders groups thousands, right before the point (or the end of the placeholders)
    //   divides by 1000; '%' multiplies by 100; '...' / "..." quoted text; '\' escapes the next
    //   character; ';' ends the pattern (only the first section is used); anything else is copied.
    // Rounding to the pattern's fraction digits takes halves away from zero, on the decimal
    // digits themselves (no binary floating point anywhere). An empty pattern writes every
    // significant digit.
    static std::string FormatDecimal(long long mantissa, int scale, std::string_view format);
};

}  // namespace game
