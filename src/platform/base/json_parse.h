#pragma once
// Parsing JSON text from files the player or a modder can change (content, the save, the
// preferences) into the engine's ordered JSON value.
//
// The library's own parser inserts each member of an object with a search of the members before
// it, so an object of N members took N^2/2 comparisons: a file of 100 000 keys took seconds, one
// of a million minutes. This builder appends members and settles duplicate names once per object
// (hashing only objects large enough to need it), which keeps the whole parse linear. Duplicate
// names end as the library leaves them: at the first one's place, with the last one's value.
//
// A number past the range of a double (1e400) is an error naming its place in the document,
// never an exception.

#include <string>
#include <string_view>

#include "platform/base/json.h"

namespace engine {

struct JsonParseError {
    enum class Kind { None, Syntax, NumberOutOfRange };
    Kind kind = Kind::None;
    // JSON pointer of the value being read when the text failed ("/objects/0/_count"; "" at the root).
    std::string path;
    // What went wrong, for an error line (the library's message for syntax errors).
    std::string message;
};

// True and `out` set to the document; false with `error` filled (and `out` untouched) when the
// text is not one complete JSON value. No depth limit: check JsonDepthWithin first where the
// document is later walked recursively.
bool ParseJson(std::string_view text, Json& out, JsonParseError& error);

}  // namespace engine
