#pragma once
// Nesting depth of JSON text, checked before parsing. The parser itself is iterative, but what
// happens next (dumping, converting, reading a scene tree) recurses once per level: a file that
// the player or a modder hands us must not choose how deep that goes.

#include <cstddef>
#include <string_view>

namespace engine {

// True when no array or object in `text` nests deeper than `limit` levels. Brackets inside
// strings are text. One linear pass; stops at the first level past the limit. Malformed text is
// the parser's business: this only bounds the depth of what it could build.
inline bool JsonDepthWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > limit) return false;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;  // a stray closer is malformed text, never credit for more nesting
        }
    }
    return true;
}

}  // namespace engine
