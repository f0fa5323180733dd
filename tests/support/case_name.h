#pragma once
// Names for the cases of a parameterised test, made from their values. A case without a name
// is listed by its bytes ("12-byte object <00-00 ...>"), which makes every test runner's line
// as wide as the widest dump. gtest takes letters, digits and '_' only.

#include <cmath>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace testnames {

// Letters and digits as they are, a minus as "minus", anything else as '_'.
inline std::string Word(std::string_view text) {
    std::string out;
    for (char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            out += c;
        else if (c == '-')
            out += "minus";
        else
            out += '_';
    }
    return out.empty() ? "empty" : out;
}

// 1.5 as "1_5", -0 as "minus0", NaN as "NaN".
inline std::string Number(float v) {
    if (std::isnan(v)) return "NaN";
    if (v == 0.0f) return std::signbit(v) ? "minus0" : "0";
    return Word(fmt::format("{}", v));
}

inline std::string Flag(bool v, std::string_view yes, std::string_view no) { return std::string(v ? yes : no); }

}  // namespace testnames
