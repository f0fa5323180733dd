// Included ahead of every file of the browser build (cmake/web.cmake): C++20 library parts that
// emscripten's C++ library of this version lacks, each defined only where it is missing.
#pragma once
#include <bit>
#include <type_traits>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

// Floating-point std::from_chars (the library has the integer ones only): the same contract,
// on strtof/strtod in the "C" locale, the only locale of the browser build.
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

#if !defined(__cpp_lib_to_chars)
namespace std {
namespace th_web_detail {
template <class T>
from_chars_result FloatFromChars(const char* first, const char* last, T& value) {
    // No leading space or '+', and no hexadecimal: strto* would take them, from_chars does not.
    const char* digits = first != last && *first == '-' ? first + 1 : first;
    if (first == last || *first == ' ' || *first == '\t' || *first == '\n' || *first == '+' || digits == last)
        return {first, errc::invalid_argument};
    char buffer[128];
    size_t n = static_cast<size_t>(last - first);
    if (n >= sizeof buffer) n = sizeof buffer - 1;
    if (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        n = static_cast<size_t>(digits - first) + 1;  // "0x..." reads as the 0 alone
    memcpy(buffer, first, n);
    buffer[n] = '\0';
    char* end = nullptr;
    errno = 0;
    const T parsed = is_same_v<T, float> ? static_cast<T>(strtof(buffer, &end)) : static_cast<T>(strtod(buffer, &end));
    if (end == buffer) return {first, errc::invalid_argument};
    const char* stop = first + (end - buffer);
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc{}};
}
}  // namespace th_web_detail
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return th_web_detail::FloatFromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return th_web_detail::FloatFromChars(first, last, value);
}
}  // namespace std
#endif
