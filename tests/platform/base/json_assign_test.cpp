// Writing into a node that holds an earlier value gives exactly what a fresh conversion gives,
// whatever the earlier value was; and a node of the same shape keeps its storage.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/base/json.h"
#include "platform/base/json_assign.h"

namespace engine {
namespace {

// Compares writing into a JSON node that already holds a value with converting from scratch.
// Record and Map convert through the assign helpers, so a call to AssignJson on a map works down
// into the records and their members. One test starts from nodes of many shapes and compares the
// resulting text; the other checks that a node of equal shape keeps its memory.
struct Record {
    int count = 0;
    std::string name;
    std::vector<int> amounts;
    friend void to_json(Json& j, const Record& r) {
        AssignMembers(j, "count", r.count, "name", r.name, "amounts", r.amounts);
    }
};

using Pairs = std::vector<std::pair<std::string, Record>>;
struct Map {
    Pairs entries;
    friend void to_json(Json& j, const Map& m) { AssignObjectFrom(j, m.entries); }
};

// The records still convert through their own to_json here, but each into a new node, so no
// earlier value can influence the result.
Json Fresh(const Map& m) {
    Json j = Json::object();
    for (const auto& [key, value] : m.entries) j[key] = value;
    return j;
}

TEST(JsonAssignTest, AnyEarlierNodeEndsAsTheFreshConversion) {
    const Map now{{{"b", {2, "bee", {1, 2}}}, {"a", {1, "a long enough name to live on the heap", {}}}}};
    const std::pair<const char*, Json> earlier[] = {
        {"null", Json()},
        {"a number", Json(5)},
        {"a string", Json("text")},
        {"an array", Json::array({1, 2, 3})},
        {"the same shape", Fresh(Map{{{"b", {9, "x", {7, 8}}}, {"a", {0, "", {}}}}})},
        {"members in another order", Fresh(Map{{{"a", {1, "", {}}}, {"b", {2, "", {}}}}})},
        {"a member fewer", Fresh(Map{{{"b", {2, "bee", {1, 2}}}}})},
        {"a member more", Fresh(Map{{{"b", {2, "", {}}}, {"a", {1, "", {}}}, {"c", {3, "", {}}}}})},
        {"a record member renamed", Json::parse(R"({"b": {"count": 1, "title": "", "amounts": []}, "a": {}})")},
        {"longer arrays", Fresh(Map{{{"b", {2, "bee", {1, 2, 3, 4}}}, {"a", {1, "", {5}}}}})},
        {"members of other kinds", Json::parse(R"({"b": {"count": "2", "name": 3, "amounts": {}}, "a": []})")},
    };
    for (const auto& [what, before] : earlier) {
        SCOPED_TRACE(what);
        Json j = before;
        AssignJson(j, now);
        // The text comparison covers member order too: b has to come before a, even where the
        // earlier node had them the other way round.
        EXPECT_EQ(j.dump(), Fresh(now).dump());
    }
}

TEST(JsonAssignTest, ANodeOfTheSameShapeKeepsItsStorage) {
    Map m{{{"wood", {1, "a long enough name to live on the heap", {1, 2, 3}}}}};
    Json j;
    AssignJson(j, m);
    // The addresses are taken between the two assignments. The second one keeps the key and the
    // array length of three, so nothing has to be added or removed.
    const Json* member = &j["wood"];
    const std::string* name = j["wood"]["name"].get_ptr<const std::string*>();
    const Json* amounts = j["wood"]["amounts"].get_ref<const Json::array_t&>().data();

    m.entries[0].second = {7, "another name, just as long as the first", {4, 5, 6}};
    AssignJson(j, m);
    EXPECT_EQ(&j["wood"], member);
    // This compares the address of the string object inside the node, not that of its characters.
    EXPECT_EQ(j["wood"]["name"].get_ptr<const std::string*>(), name) << "the string was assigned in place";
    EXPECT_EQ(j["wood"]["amounts"].get_ref<const Json::array_t&>().data(), amounts);
    EXPECT_EQ(j.dump(), Fresh(m).dump());
}

}  // namespace
}  // namespace engine
