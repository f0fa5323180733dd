#pragma once
// Reading JSON numbers into C++ arithmetic types without silent changes. A number that does not
// fit the type (2147483648 for an int, 4.7 for an int, 1e308 for a float) is refused, never
// wrapped, truncated or converted with undefined behaviour.

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace engine {

// True and `out` set when `j` is a number that `T` holds exactly (integers: an integer value in
// range, written with or without a fraction part of zero; floating point: finite and within
// range, rounded to the nearest value). False and `out` untouched otherwise.
template <class T, class BasicJson>
bool JsonNumberFits(const BasicJson& j, T& out) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    if constexpr (std::is_integral_v<T>) {
        if (j.is_number_unsigned()) {
            const auto u = j.template get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
            out = static_cast<T>(u);
            return true;
        }
        if (j.is_number_integer()) {
            const auto i = j.template get<std::int64_t>();
            if constexpr (std::is_unsigned_v<T>) {
                if (i < 0 || static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                    return false;
            } else {
                if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                    i > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                    return false;
            }
            out = static_cast<T>(i);
            return true;
        }
        if (j.is_number_float()) {
            const double d = j.template get<double>();
            // 2^digits is one past the largest value, and an exact double, so the comparisons are
            // exact (double(INT64_MAX) would round up to 2^63, which does not fit).
            constexpr double upper = static_cast<double>(T(1) << (std::numeric_limits<T>::digits - 1)) * 2.0;
            constexpr double lower = std::is_signed_v<T> ? -upper : 0.0;
            if (!(d >= lower && d < upper) || std::trunc(d) != d) return false;
            out = static_cast<T>(d);
            return true;
        }
        return false;
    } else {
        if (!j.is_number()) return false;
        const double d = j.template get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) return false;
        out = static_cast<T>(d);
        return true;
    }
}

}  // namespace engine
