// A scene split into area files: each file keeps its own ids, references into another file name
// its area ("#quarry/gate"), and the split scene is built exactly as the one file it replaces.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content_folder_test.h"
#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/reflect/editor_event.h"
#include "platform/reflect/reflector.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Writes scenes and area files into a temporary folder, builds them through the content module,
// and compares either the resulting object tree or the error texts. Mark and Pointer are small
// reflected components: Pointer holds an object reference, a component reference and an event, and
// Mark is what they point at and call. Objects from two builds cannot be compared by address, so a
// scene is flattened to lines of names first. The error cases share one fixture that supplies
// whichever files a case leaves out.
class Mark : public Component {
public:
    int _value = 0;
    void Add(int v) { _value += v; }
    static void Reflect(Reflector<Mark>& r) { r.Field("_value", &Mark::_value).Method("Add", &Mark::Add); }
};

// Covers the three ways content can name something in another area: "#gate" for an object,
// "#manager:Mark" for a component on it, and an event target with a method and an argument.
class Pointer : public Component {
public:
    Ref<GameObject> _object;
    Ref<Mark> _mark;
    EditorEvent<> _onFire;
    static void Reflect(Reflector<Pointer>& r) {
        r.Field("_object", &Pointer::_object).Field("_mark", &Pointer::_mark).Field("_onFire", &Pointer::_onFire);
    }
};

class AreaFilesTest : public engine::testing::ContentFolderTest {
protected:
    AreaFilesTest() : ContentFolderTest("th_areas_") {}
    // Runs in SetUp after the engine exists and before the content module is added, so the types
    // are known before any file is read.
    void Prepare() override {
        engine->types().Component<Mark>("Mark");
        engine->types().Component<Pointer>("Pointer");
    }
    // Fixes the scene's name, which matters because it is also the name of the scene file's own
    // area: "#level/manager" refers to an object in scenes/level.json. Each call replaces the
    // scene, so pointers into the previous one are no longer valid.
    std::vector<std::string> Build(const std::string& sceneJson) { return ContentFolderTest::Build(sceneJson, "level"); }
    // Names of every object, depth first in scene order, with what its Pointer points at.
    std::vector<std::string> Layout() const {
        std::vector<std::string> out;
        // A lambda cannot name itself, so it is handed itself as the first argument. The written
        // return type is needed because the recursive call comes before one could be deduced.
        auto walk = [&](auto& self, const GameObject& o) -> void {
            std::string line = o.Name();
            if (auto* p = o.GetComponent<Pointer>()) {
                // The tree of the first test gives "Tree -> Gate / Manager". An unset reference
                // gives "none", so a lost reference differs from a wrong one.
                line += " -> " + (p->_object ? p->_object->Name() : std::string("none"));
                line += " / " + (p->_mark ? p->_mark->gameObject().Name() : std::string("none"));
            }
            out.push_back(line);
            for (int i = 0; i < o.transform().childCount(); ++i) self(self, o.transform().GetChild(i)->gameObject());
        };
        for (auto& r : scene->roots()) walk(walk, *r);
        return out;
    }
};

// The same level as one file and as a scene with two area files: the same objects in the same
// order, references resolved to the same objects, forward and backward across files, and ids
// that two areas share kept apart.
TEST_F(AreaFilesTest, ASplitSceneBuildsAsTheOneFileItReplaces) {
    const std::string oneFile = R"({"objects": [
      {"id": "manager", "name": "Manager", "components": [{"type": "Mark"}]},
      {"id": "beach", "name": "Beach", "children": [
        {"id": "tree", "name": "Tree", "components": [{"type": "Pointer", "_object": "#gate", "_mark": "#manager:Mark",
          "_onFire": [{"target": "#gate_mark:Mark", "method": "Add", "argument": 2}]}]}]},
      {"id": "quarry", "name": "Quarry", "children": [
        {"id": "gate", "name": "Gate", "components": [{"type": "Pointer", "_object": "#tree", "_mark": "#gate_mark:Mark"}]},
        {"id": "gate_mark", "name": "GateMark", "components": [{"type": "Mark"}]}]},
      {"id": "hud", "name": "Hud", "components": [{"type": "Pointer", "_object": "#hud", "_mark": "#manager:Mark"}]}
    ]})";
    ASSERT_TRUE(Build(oneFile).empty()) << Build(oneFile).front();
    // Kept as text, since the next Build destroys the scene it describes.
    const auto expected = Layout();

    Write("scenes/level/beach.json", R"({"objects": [
      {"id": "beach", "name": "Beach", "children": [
        {"id": "tree", "name": "Tree", "components": [{"type": "Pointer", "_object": "#quarry/gate",
          "_mark": "#level/manager:Mark", "_onFire": [{"target": "#quarry/gate_mark:Mark", "method": "Add", "argument": 2}]}]}]}]})");
    // Adds a second object with id "tree", which the single file could not tell apart from the
    // beach's. It is the one planned difference between the two layouts.
    Write("scenes/level/quarry.json", R"({"objects": [
      {"id": "quarry", "name": "Quarry", "children": [
        {"id": "gate", "name": "Gate", "components": [{"type": "Pointer", "_object": "#beach/tree", "_mark": "#gate_mark:Mark"}]},
        {"id": "gate_mark", "name": "GateMark", "components": [{"type": "Mark"}]},
        {"id": "tree", "name": "QuarryTree"}]}]})");
    // Each include stands where the object it replaces stood, so the roots stay in the order
    // Manager, Beach, Quarry, Hud.
    const auto errors = Build(R"({"objects": [
      {"id": "manager", "name": "Manager", "components": [{"type": "Mark"}]},
      {"include": "scenes/level/beach"},
      {"include": "scenes/level/quarry"},
      {"id": "hud", "name": "Hud", "components": [{"type": "Pointer", "_object": "#hud", "_mark": "#manager:Mark"}]}
    ]})");
    ASSERT_TRUE(errors.empty()) << errors.front();
    auto split = Layout();
    ASSERT_EQ(split.size(), expected.size() + 1);
    // Depth first the split scene reads Manager, Beach, Tree, Quarry, Gate, GateMark, QuarryTree,
    // Hud, which puts the extra object at index 6. Once it is erased, the seven remaining lines
    // must match exactly.
    EXPECT_EQ(split[6], "QuarryTree") << "the quarry's own \"tree\" is not the beach's";
    split.erase(split.begin() + 6);
    EXPECT_EQ(split, expected);

    // Root 1 is Beach and its first child is Tree; root 2 is Quarry and its second child is
    // GateMark. The event calls Add with 2 on a value that starts at 0.
    auto* tree = scene->roots()[1]->transform().GetChild(0)->gameObject().GetComponent<Pointer>();
    tree->_onFire.Invoke();
    EXPECT_EQ(scene->roots()[2]->transform().GetChild(1)->gameObject().GetComponent<Mark>()->_value, 2)
        << "an event calls into another area";
}

// Validation builds the scenes the project lists and what they include; an area file left out of
// its scene would be neither loaded nor checked, so it is named.
TEST_F(AreaFilesTest, ValidationNamesAnAreaFileNoSceneIncludes) {
    Write("project.json", R"({"scenes": [{"name": "level", "path": "scenes/level"}]})");
    Write("scenes/level.json", R"({"objects": [{"include": "scenes/level/beach"}]})");
    Write("scenes/level/beach.json", R"({"objects": [{"id": "tree", "components": [{"type": "Mark"}]}]})");
    // The listed scene and the area file it includes are both accounted for, so this clean result
    // is the baseline for the next step.
    EXPECT_TRUE(ValidateContent(*engine, root).empty());

    // The content itself is valid, so the single error can only be about the file not being
    // included anywhere.
    Write("scenes/level/cliffs.json", R"({"objects": [{"id": "rock"}]})");
    const auto errors = ValidateContent(*engine, root);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "scenes/level/cliffs.json: neither a scene of project.json nor an area file a scene includes");
}

// A null beach means that file is not written, and a null scene means the default scene with all
// three areas is used. The expected text need only appear somewhere in the joined errors.
struct AreaError {
    const char* name;
    const char* beach;  // scenes/level/beach.json
    const char* scene;  // scenes/level.json
    const char* expected;
};

// Adds the parameter through WithParamInterface because the base fixture already derives from
// Test, which TestWithParam would bring in a second time.
class AreaErrors : public AreaFilesTest, public ::testing::WithParamInterface<AreaError> {};

TEST_P(AreaErrors, NameTheFileAndPath) {
    // Both areas have an id "shared", which lets a case ask for an id found in two areas; "gate"
    // is found in quarry alone.
    Write("scenes/level/quarry.json", R"({"objects": [{"id": "gate"}, {"id": "shared"}]})");
    Write("scenes/level/east.json", R"({"objects": [{"id": "shared"}]})");
    if (GetParam().beach) Write("scenes/level/beach.json", GetParam().beach);
    const std::string sceneJson = GetParam().scene ? GetParam().scene : R"({"objects": [{"id": "manager"},
        {"include": "scenes/level/beach"}, {"include": "scenes/level/quarry"}, {"include": "scenes/level/east"}]})";
    const auto errors = Build(sceneJson);
    ASSERT_FALSE(errors.empty());
    // Joined with newlines so that one expected text can span two errors in a row, as the missing
    // area file does: first the include that asked for it, then the file itself.
    std::string all;
    for (const auto& e : errors) all += e + "\n";
    EXPECT_NE(all.find(GetParam().expected), std::string::npos) << all;
    // Holds for every case, even where only one reference is wrong: a failed build leaves no roots
    // in the scene.
    EXPECT_TRUE(scene->roots().empty()) << "nothing half-loaded is used";
}

// An area is named by the last part of its path, so scenes/level/beach and scenes/other/beach
// collide although their folders differ. An id without an area is looked up in its own file only;
// other areas are searched just to word the hint, which gives the full reference for one match and
// a list of areas for several. An include may stand only among the scene's top-level objects: not
// among children, not in an area file, and not beside other members.
INSTANTIATE_TEST_SUITE_P(
    Split, AreaErrors,
    ::testing::Values(
        AreaError{"UnknownArea", R"({"objects": [{"components": [{"type": "Pointer", "_object": "#quary/gate"}]}]})", nullptr,
                  "scenes/level/beach.json: /objects/0/components/0/_object: unknown area \"quary\" in reference "
                  "\"#quary/gate\" (the scene's areas: \"level\", \"beach\", \"quarry\", \"east\")"},
        AreaError{"UnknownIdInArea", R"({"objects": [{"components": [{"type": "Pointer", "_object": "#quarry/gaet"}]}]})", nullptr,
                  "scenes/level/beach.json: /objects/0/components/0/_object: dangling reference \"#quarry/gaet\": no object "
                  "with id \"gaet\" in scenes/level/quarry.json"},
        AreaError{"UnqualifiedIdOfAnotherArea", R"({"objects": [{"components": [{"type": "Pointer", "_object": "#gate"}]}]})", nullptr,
                  "scenes/level/beach.json: /objects/0/components/0/_object: dangling reference \"#gate\": no object with id "
                  "\"gate\" in this file (area \"quarry\" has one: \"#quarry/gate\")"},
        AreaError{"UnqualifiedIdOfTwoAreas", R"({"objects": [{"components": [{"type": "Pointer", "_object": "#shared"}]}]})", nullptr,
                  "dangling reference \"#shared\": no object with id \"shared\" in this file (areas \"quarry\", \"east\" "
                  "have one: name the area)"},
        AreaError{"AmbiguousWithALocalId",
                  R"({"objects": [{"id": "quarry/gate"}, {"components": [{"type": "Pointer", "_object": "#quarry/gate"}]}]})",
                  nullptr,
                  "scenes/level/beach.json: /objects/1/components/0/_object: ambiguous reference \"#quarry/gate\": this file "
                  "has an object with id \"quarry/gate\" and area \"quarry\" one with id \"gate\""},
        AreaError{"EventTargetInAnotherArea",
                  R"({"objects": [{"components": [{"type": "Pointer", "_onFire": [{"target": "#east/nobody", "method": "SetActive", "argument": true}]}]}]})",
                  nullptr, "scenes/level/beach.json: /objects/0/components/0/_onFire/0/target: dangling reference \"#east/nobody\""},
        AreaError{"TwoAreasOfOneName", R"({"objects": []})",
                  R"({"objects": [{"include": "scenes/level/beach"}, {"include": "scenes/other/beach"}]})",
                  "scenes/level.json: /objects/1/include: a second area named \"beach\""},
        AreaError{"MissingAreaFile", nullptr, R"({"objects": [{"include": "scenes/level/cliffs"}]})",
                  "scenes/level.json: /objects/0/include: area file \"scenes/level/cliffs\" failed to load\n"
                  "scenes/level/cliffs.json: cannot open file (it does not exist)"},
        AreaError{"AreaPathLeavingContent", nullptr, R"({"objects": [{"include": "scenes/../../etc/passwd"}]})",
                  "scenes/level.json: /objects/0/include: bad area file path \"scenes/../../etc/passwd\""},
        AreaError{"IncludeWithOtherMembers", R"({"objects": []})",
                  R"({"objects": [{"include": "scenes/level/beach", "name": "Beach"}]})",
                  "scenes/level.json: /objects/0/name: unknown member of an include"},
        AreaError{"IncludeInAnAreaFile", R"({"objects": [{"include": "scenes/level/quarry"}]})", nullptr,
                  "scenes/level/beach.json: /objects/0: an area file includes no other files"},
        AreaError{"IncludeAmongChildren", nullptr, R"({"objects": [{"children": [{"include": "scenes/level/quarry"}]}]})",
                  "scenes/level.json: /objects/0/children/0/include: unknown member of an object"},
        AreaError{"BrokenAreaFile", R"({"objects": [{"components": [{"type": "Mark", "_value": "x"}]}]})", nullptr,
                  "scenes/level/beach.json: /objects/0/components/0/_value: expected integer"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
