#pragma once
// Error lines quote keys and values from files we did not write. A NUL byte would cut the line
// short wherever it is printed as a C string, and other control bytes garble a terminal; they
// are shown as \0, \n, \x1b and so on instead.

#include <string>
#include <string_view>

namespace engine {

inline std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    static constexpr char kHex[] = "0123456789abcdef";
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7f) {
            out += c;
            continue;
        }
        switch (c) {
            case '\0': out += "\\0"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\x";
                out += kHex[u >> 4];
                out += kHex[u & 0xf];
        }
    }
    return out;
}

}  // namespace engine
