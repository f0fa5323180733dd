// Content a modder or a broken disk hands the loader: template cycles, numbers that do not fit
// their fields, folders and FIFOs where files belong, missing scenes, NUL bytes in names. Each
// is one clear error naming the file and the JSON path; nothing hangs or overflows the stack.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content_folder_test.h"
#include "platform/core/engine.h"
#include "platform/content/content.h"
#include "platform/reflect/reflector.h"
#include "platform/base/log.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

class Gauge : public Asset {
public:
    int _count = 0;
    static void Reflect(Reflector<Gauge>& r) { r.Field("_count", &Gauge::_count); }
};

// An asset that points at another and counts.
class Link : public Asset {
public:
    Link* _other = nullptr;
    int _count = 0;
    static void Reflect(Reflector<Link>& r) { r.Field("_other", &Link::_other).Field("_count", &Link::_count); }
};

class Numbers : public Component {
public:
    int _int = 0;
    unsigned _unsigned = 0;
    float _float = 0;
    glm::vec3 _vector{0};
    LayerMask _mask;
    AnimationCurve _curve;
    Ref<GameObject> _template;
    Gauge* _gauge = nullptr;
    static void Reflect(Reflector<Numbers>& r) {
        r.Field("_int", &Numbers::_int)
            .Field("_unsigned", &Numbers::_unsigned)
            .Field("_float", &Numbers::_float)
            .Field("_vector", &Numbers::_vector)
            .Field("_mask", &Numbers::_mask)
            .Field("_curve", &Numbers::_curve)
            .Field("_template", &Numbers::_template)
            .Field("_gauge", &Numbers::_gauge);
    }
};

class HostileContentTest : public engine::testing::ContentFolderTest {
protected:
    HostileContentTest() : ContentFolderTest("th_hostile_content_") {}
    void Prepare() override {
        engine->types().Asset<Gauge>("Gauge");
        engine->types().Component<Numbers>("Numbers");
    }
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string out;
        for (auto& l : lines) out += l + "\n";
        return out;
    }
};

// A template that includes itself, two that include each other, and one that refers to itself
// through a field: an error naming the chain, where the reader used to recurse until the stack
// ran out.
TEST_F(HostileContentTest, TemplateCyclesAreErrorsNamingTheChain) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        std::string chain;
    };
    const Case cases[] = {
        {"itself", {{"prefabs/a.json", R"({"children": [{"prefab": "prefabs/a"}]})"}},
         "template include cycle: prefabs/a.json -> prefabs/a.json"},
        {"each other",
         {{"prefabs/a.json", R"({"children": [{"prefab": "prefabs/b"}]})"},
          {"prefabs/b.json", R"({"children": [{"prefab": "prefabs/a"}]})"}},
         "template include cycle: prefabs/a.json -> prefabs/b.json -> prefabs/a.json"},
        {"through a field",
         {{"prefabs/a.json", R"({"components": [{"type": "Numbers", "_template": "prefabs/a"}]})"}},
         "template include cycle: prefabs/a.json -> prefabs/a.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        for (auto& [path, text] : c.files) Write(path, text);
        auto errors = Build(R"({"objects": [{"prefab": "prefabs/a"}]})");
        EXPECT_NE(Joined(errors).find(c.chain), std::string::npos) << Joined(errors);
        EXPECT_TRUE(scene->roots().empty());
    }
}

// Numbers that do not fit the field are bad data, in scenes and in the project, never a
// silently different value (and 1e308 into a float is undefined behaviour).
TEST_F(HostileContentTest, NumbersThatDoNotFitTheirFieldAreErrors) {
    struct Case {
        const char* member;
        const char* value;
    };
    const Case cases[] = {
        {"_int", "2147483648"},  {"_int", "-2147483649"}, {"_int", "9223372036854775808"},
        {"_int", "1e308"},       {"_int", "4.7"},         {"_unsigned", "-1"},
        {"_float", "1e308"},     {"_float", "-1e39"},     {"_vector", "[0, 1e308, 0]"},
        {"_mask", "4294967296"}, {"_curve", R"({"keys": [{"time": 0, "value": 1e308}]})"},
        // past the range of a double: the parser itself refuses them, at their place
        {"_float", "1e400"},     {"_int", "-1e400"},      {"_vector", "[0, 1e400, 0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " = " + c.value);
        auto errors = Build(std::string(R"({"objects": [{"components": [{"type": "Numbers", ")") + c.member +
                            "\": " + c.value + "}]}]}");
        ASSERT_EQ(errors.size(), 1u) << Joined(errors);
        EXPECT_NE(errors[0].find(std::string("scenes/test.json: /objects/0/components/0/") + c.member), std::string::npos)
            << errors[0];
    }
    auto fine = Build(R"({"objects": [{"layer": 31, "components": [{"type": "Numbers", "_int": -2147483648,
        "_unsigned": 4294967295, "_float": 3.4e38, "_mask": -1}]}]})");
    EXPECT_TRUE(fine.empty()) << Joined(fine);
    EXPECT_FALSE(Build(R"({"objects": [{"layer": 4294967296}]})").empty()) << "a layer past 31 even when it wraps to 0";

    Write("project.json", R"({"scenes": [{"name": "s", "path": "scenes/test"}], "gravity": [0, -1e308, 0],
                              "fixedDeltaTime": 1e300})");
    ProjectSettings settings;
    std::vector<std::string> errors;
    EXPECT_FALSE(LoadProject(root, settings, errors));
    EXPECT_EQ(errors.size(), 2u) << Joined(errors);

    Write("project.json", R"({"scenes": [{"name": "s", "path": "scenes/test"}], "fixedDeltaTime": 1e400})");
    errors.clear();
    EXPECT_FALSE(LoadProject(root, settings, errors));
    ASSERT_EQ(errors.size(), 1u) << Joined(errors);
    EXPECT_EQ(errors[0], "project.json: /fixedDeltaTime: number 1e400 is beyond the range of a double");
}

// Navigation sizes a bake cannot use (a cell size of 0 divides by zero, 1e-4 asks for billions
// of cells) fail the project, naming the member; sound ones load.
TEST_F(HostileContentTest, NavigationSizesABakeCannotUseAreErrors) {
    struct Case {
        const char* navigation;
        const char* error;  // "" when the project loads
    };
    const Case cases[] = {
        {R"({"cellSize": 0})", "project.json: /navigation/cellSize: expected a number from 0.05 to 2, got 0"},
        {R"({"cellSize": 1e-4})", "project.json: /navigation/cellSize: expected a number from 0.05 to 2, got 0.0001"},
        {R"({"cellSize": -0.2})", "/navigation/cellSize"},
        {R"({"agentRadius": -0.5})", "project.json: /navigation/agentRadius: expected a number from 0 to 10, got -0.5"},
        {R"({"agentHeight": 0})", "/navigation/agentHeight"},
        {R"({"cellSize": 2, "agentHeight": 0.5})", "/navigation/agentHeight: expected at least half the cell size"},
        {R"({"maxSlope": 91})", "/navigation/maxSlope"},
        {R"({"stepHeight": "high"})", "project.json: /navigation/stepHeight: expected number"},
        {R"({"stepheight": 0.4})", "project.json: /navigation/stepheight: unknown member of Navigation"},
        {R"({"agentRadius": 0, "agentHeight": 2, "cellSize": 0.05, "maxSlope": 90, "stepHeight": 0})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.navigation);
        Write("project.json", std::string(R"({"scenes": [{"name": "s", "path": "scenes/test"}], "navigation": )") +
                                  c.navigation + "}");
        Write("scenes/test.json", R"({"objects": []})");
        ProjectSettings settings;
        std::vector<std::string> errors;
        EXPECT_EQ(LoadProject(root, settings, errors), std::string(c.error).empty());
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(errors.empty()) << Joined(errors);
            EXPECT_EQ(settings.navCellSize, 0.05f);
            continue;
        }
        ASSERT_EQ(errors.size(), 1u) << Joined(errors);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
}

// A folder or a FIFO where an asset file belongs is named for what it is, and the FIFO is never
// opened for a blocking read; a scene that is missing names the project entry that lists it.
TEST_F(HostileContentTest, FoldersFifosAndMissingScenesAreNamedNotMisread) {
    fs::create_directories(root / "assets/gauges/folder.json");
    ASSERT_EQ(::mkfifo((root / "assets/gauges/fifo.json").c_str(), 0644), 0);
    auto errors = Build(R"({"objects": [{"components": [{"type": "Numbers", "_gauge": "assets/gauges/folder"}]},
                                        {"components": [{"type": "Numbers", "_gauge": "assets/gauges/fifo"}]}]})");
    const std::string all = Joined(errors);
    EXPECT_NE(all.find("assets/gauges/folder.json: is a folder, not a file"), std::string::npos) << all;
    EXPECT_NE(all.find("assets/gauges/fifo.json: is not a regular file"), std::string::npos) << all;
    EXPECT_EQ(all.find("malformed"), std::string::npos) << all;

    fs::create_directories(root / "scenes/dir.json");
    errors = Build(R"({"objects": []})");
    scene = std::make_unique<Scene>("dir", 0);
    content->BuildSceneFile("scenes/dir", *scene);
    EXPECT_NE(Joined(content->lastErrors()).find("scenes/dir.json: is a folder, not a file"), std::string::npos);

    engine->project().scenes = {{"start", "scenes/start"}, {"gameplay", "scenes/gone"}};
    Write("scenes/start.json", R"({"objects": []})");
    Scene staged("gameplay", 1);
    EXPECT_FALSE(content->BuildScene(1, staged));
    ASSERT_EQ(content->lastErrors().size(), 1u);
    EXPECT_EQ(content->lastErrors()[0], "project.json: /scenes/1/path: scene file \"scenes/gone.json\" does not exist");
}

// Validation walks every asset folder: links in a ring, a link to itself and a link back up the
// tree are named (or skipped) and the walk goes on; nothing throws out of it.
TEST_F(HostileContentTest, ValidationSurvivesRingsOfLinks) {
    Write("project.json", R"({"scenes": [{"name": "s", "path": "scenes/test"}]})");
    Write("scenes/test.json", R"({"objects": []})");
    Write("assets/gauges/good.json", R"({"type": "Gauge", "_count": 2})");
    Write("assets/gauges/bad.json", R"({"type": "Gauge", "_count": "lots"})");
    fs::create_symlink("b", root / "assets/a");
    fs::create_symlink("a", root / "assets/b");
    fs::create_symlink("self.json", root / "assets/self.json");
    fs::create_directory_symlink("..", root / "assets/gauges/up");
    const std::string all = Joined(ValidateContent(*engine, root));
    EXPECT_NE(all.find("assets/a: cannot be followed: Too many levels of symbolic links"), std::string::npos) << all;
    EXPECT_NE(all.find("assets/b: cannot be followed"), std::string::npos) << all;
    EXPECT_NE(all.find("assets/self.json: cannot be followed"), std::string::npos) << all;
    EXPECT_NE(all.find("assets/gauges/bad.json: /_count: expected integer"), std::string::npos) << "the walk went on\n" << all;
    EXPECT_EQ(all.find("good"), std::string::npos) << all;
    EXPECT_EQ(all.find("up"), std::string::npos) << "a link to a folder is not entered\n" << all;
}

// A NUL byte in a member name must not cut the error line short.
TEST_F(HostileContentTest, ErrorLinesShowControlBytesInsteadOfEndingAtThem) {
    auto errors = Build("{\"objects\": [{\"components\": [{\"type\": \"Numbers\", \"_in\\u0000t\": 1}]}]}");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "scenes/test.json: /objects/0/components/0/_in\\0t: unknown member of Numbers");
    EXPECT_EQ(errors[0].find('\0'), std::string::npos);
}

// In a normal run (not --validate) a broken asset's own file and path are in the errors, not
// only the scene line that refers to it.
TEST_F(HostileContentTest, ABrokenAssetIsNamedByItsOwnFileInANormalRun) {
    Write("assets/gauges/bad.json", R"({"type": "Gauge", "_count": "lots"})");
    LogCapture log;
    auto errors = Build(R"({"objects": [{"components": [{"type": "Numbers", "_gauge": "assets/gauges/bad"}]}]})");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "assets/gauges/bad.json: /_count: expected integer"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "scenes/test.json: /objects/0/components/0/_gauge: asset \"assets/gauges/bad\" failed to load"));
}

// Two assets that point at each other: the first loads the second on the way, then fails on a
// later field. The second keeps its pointer, so the failed one must stay in memory (it is no
// longer found by its path).
TEST_F(HostileContentTest, AnAssetThatFailsAfterAnotherPointedAtItStaysInMemory) {
    engine->types().Asset<Link>("Link");
    Write("assets/links/a.json", R"({"type": "Link", "_other": "assets/links/b", "_count": "lots"})");
    Write("assets/links/b.json", R"({"type": "Link", "_other": "assets/links/a", "_count": 2})");
    LogCapture log;
    EXPECT_EQ(content->assets().Load<Link>("assets/links/a"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "assets/links/a.json: /_count: expected integer"));
    Link* b = content->assets().Load<Link>("assets/links/b");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->_other, nullptr);
    EXPECT_EQ(b->_other->path(), "assets/links/a");
    EXPECT_EQ(content->assets().assets().count("assets/links/a"), 0u);
}

// The project file reads like every other content file: a wrong kind of value or an unknown
// member names the file and the member; layer pairs are checked against the file's layers
// wherever the file lists them.
TEST_F(HostileContentTest, ProjectMembersAreCheckedLikeAnyContent) {
    struct Case {
        const char* members;
        const char* error;  // "" when the project loads
    };
    const Case cases[] = {
        {R"("scenes": [{"name": "s", "path": 5}])", "project.json: /scenes/0/path: expected string"},
        {R"("scenes": [{"name": "s"}])", "project.json: /scenes/0: expected {\"name\", \"path\"}"},
        {R"("scenes": [{"name": "s", "path": "../outside"}])", "project.json: /scenes/0/path: "},
        {R"("scenes": [])", "project.json: /scenes: the project lists no scenes"},
        {R"("layers": ["Default", 3])", "project.json: /layers/1: expected string"},
        {R"("tags": ["Fine", 7])", "project.json: /tags/1: expected string"},
        {R"("ignoreCollisions": [["Default", "Nope"]])", "project.json: /ignoreCollisions/0: expected a pair of known layer names"},
        {R"("ignoreCollisions": [["Default"]])", "project.json: /ignoreCollisions/0: expected a pair of known layer names"},
        {R"("gravty": [0, -9.81, 0])", "project.json: /gravty: unknown member of Project"},
        {R"("gravity": [0, -9.81])", "project.json: /gravity: expected array of 3 numbers"},
        {R"("fixedDeltaTime": 0)", "project.json: /fixedDeltaTime: expected positive number"},
        {R"("storeHost": 5)", "project.json: /storeHost: expected string"},
        {R"("ignoreCollisions": [["Ground", "Ground"]], "layers": ["Default", "Ground"], "tags": ["Fine", "Fine"],
            "storeHost": "store.example")", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        const bool listsScenes = std::string(c.members).find("\"scenes\"") != std::string::npos;
        Write("project.json", std::string("{") + (listsScenes ? "" : R"("scenes": [{"path": "scenes/test"}], )") +
                                  c.members + "}");
        ProjectSettings settings;
        std::vector<std::string> errors;
        EXPECT_EQ(LoadProject(root, settings, errors), !*c.error);
        if (*c.error) {
            ASSERT_EQ(errors.size(), 1u) << Joined(errors);
            EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
            continue;
        }
        ASSERT_TRUE(errors.empty()) << Joined(errors);
        ASSERT_EQ(settings.scenes.size(), 1u);
        EXPECT_EQ(settings.scenes[0].name, "scenes/test") << "a scene without a name is named by its path";
        EXPECT_EQ(settings.LayerIndex("Ground"), 1);
        EXPECT_FALSE(settings.LayersCollide(1, 1)) << "the pair names a layer the file lists after it";
        EXPECT_TRUE(settings.LayersCollide(0, 1));
        EXPECT_EQ(std::count(settings.tags.begin(), settings.tags.end(), "Fine"), 1);
        EXPECT_EQ(settings.storeHost, "store.example");
    }
}

// Scene entries of the project whose name is not text are an error, not a thrown exception.
TEST_F(HostileContentTest, ProjectSceneNamesMustBeText) {
    for (const char* name : {"5", "null", "[\"start\"]"}) {
        SCOPED_TRACE(name);
        Write("project.json", std::string(R"({"scenes": [{"name": )") + name + R"(, "path": "scenes/test"}]})");
        ProjectSettings settings;
        std::vector<std::string> errors;
        EXPECT_FALSE(LoadProject(root, settings, errors));
        ASSERT_EQ(errors.size(), 1u) << Joined(errors);
        EXPECT_EQ(errors[0], "project.json: /scenes/0/name: expected string");
    }
}

}  // namespace
