// The engine's JSON reader against the library's own parser: the same document for every text the
// library accepts (member order, repeated names, numbers of every kind), and errors instead of
// exceptions where it throws.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/json_parse.h"

namespace {

using engine::Json;
using engine::JsonParseError;

// Feeds the engine's parser good and bad texts, and compares the good ones with the library's
// result through their dumps. ManyMembers makes the large objects: member i is named "k" plus i,
// but every repeatEvery-th member takes i / 2 instead. With repeatEvery 7, member 6 is written as
// "k3" with value 6, after "k3" has already stood there with 3. A repeatEvery of 0 keeps all names
// distinct.
std::string ManyMembers(int count, int repeatEvery) {
    std::string text = "{";
    for (int i = 0; i < count; ++i) {
        const int name = repeatEvery > 0 && i % repeatEvery == repeatEvery - 1 ? i / 2 : i;
        text += (i ? ", \"k" : "\"k") + std::to_string(name) + "\": " + std::to_string(i);
    }
    return text + "}";
}

TEST(JsonParse, BuildsWhatTheLibraryBuilds) {
    const std::vector<std::string> texts = {
        "{}",
        "[]",
        "null",
        "-0.5e-3",
        R"({"b": 1, "a": [true, false, null, "x", 18446744073709551615, -9223372036854775808, 1.5]})",
        R"({"a": 1, "b": 2, "a": 3})",                               // a repeated name: first place, last value
        R"({"a": {"x": 1}, "a": {"y": 2}, "c": [{"d": 1, "d": 2}]})",  // repeats inside nested values
        R"({"": 1, "~/": 2, "\u00e9\u0000": "\ud83d\ude00"})",
        ManyMembers(1000, 0),
        ManyMembers(1000, 7),  // repeats in an object too large for pairwise checks
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 80));
        Json ours;
        JsonParseError error;
        ASSERT_TRUE(engine::ParseJson(text, ours, error)) << error.message;
        const Json theirs = Json::parse(text);
        // A dump shows member order as well as number kind: 18446744073709551615 fits only an
        // unsigned 64-bit integer, and would print differently had it become a double.
        EXPECT_EQ(ours.dump(), theirs.dump());
        EXPECT_EQ(error.kind, JsonParseError::Kind::None);
    }
}

TEST(JsonParse, BadTextIsAnErrorWithItsPlaceAndLeavesTheOutputAlone) {
    // The path is a JSON Pointer to the place where reading failed, empty for the root. Inside a
    // name "~" is written "~0" and "/" is written "~1", so "c~" within "a/b" gives "/a~1b/c~0". In
    // "[1, 2" two elements are already read, so the place is index 2.
    struct Case {
        const char* text;
        JsonParseError::Kind kind;
        const char* path;
        const char* mentions;
    };
    const Case cases[] = {
        {R"({"objects": [{"a": 1}, {"_float": 1e400}]})", JsonParseError::Kind::NumberOutOfRange,
         "/objects/1/_float", "number 1e400 is beyond the range of a double"},
        {"[0, -1e400]", JsonParseError::Kind::NumberOutOfRange, "/1", "-1e400"},
        {"1e400", JsonParseError::Kind::NumberOutOfRange, "", "1e400"},
        {R"({"a/b": {"c~": 1e999}})", JsonParseError::Kind::NumberOutOfRange, "/a~1b/c~0", "1e999"},
        {R"({"a": })", JsonParseError::Kind::Syntax, "/a", "syntax error"},
        {"", JsonParseError::Kind::Syntax, "", "syntax error"},
        {"{} {}", JsonParseError::Kind::Syntax, "", "syntax error"},
        {"[1, 2", JsonParseError::Kind::Syntax, "/2", "syntax error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Filled beforehand, so that a failed parse that clears or half fills the output shows up
        // in the last check.
        Json out = Json::object({{"kept", true}});
        JsonParseError error;
        EXPECT_FALSE(engine::ParseJson(c.text, out, error));
        EXPECT_EQ(error.kind, c.kind);
        EXPECT_EQ(error.path, c.path);
        EXPECT_NE(error.message.find(c.mentions), std::string::npos) << error.message;
        EXPECT_EQ(out, Json::object({{"kept", true}}));
    }
}

}  // namespace
