// Every component type the game registers is placed somewhere in the shipped level, except the
// few that cannot or need not be placed (listed below with the reason).
//
// "In the level" means: on an object of a scene in the build list (content/project.json), or of
// any content file those scenes reach through references, followed to any depth: an object's
// "prefab", the area files a scene includes ("scenes/gameplay/quarry"), template references
// ("prefabs/coin:CoinObject"), and asset references ("assets/feedback/effects"), whose own
// references are followed in turn (the effects database names the effect templates the pools
// copy at run time). Each file is read once, so the walk
// ends however the files refer to each other. A component counts wherever it sits: inactive
// objects and disabled components are still placed by the designer. Whether the files load at all
// is what --validate checks; this walk only asks what they contain.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/register_types.h"
#include "platform/base/json.h"
#include "platform/core/type_registry.h"
#include "platform/runtime/runtime.h"

namespace {

namespace fs = std::filesystem;

// Registered component types the level does not place, and why. Abstract and generic bases
// need no entry: they are placed through their concrete kinds (see Placed below).
const std::map<std::string, std::string>& NotPlaced() {
    static const std::map<std::string, std::string> list = {
        {"ResourceDropper<CoinObject>",
         "coins have no dropper (nothing is chopped for coins: buildings drop them); the generic dropper "
         "family is registered for every piece kind"},
        {"TreeModelChanger",
         "it shows a tree's locked model while a barrier overlaps the tree and its normal one once the barrier "
         "leaves; a barrier that is switched off (as the environment level does) reports no exit, so a tree "
         "under the east side's wall would stay locked after the wall is gone"},
    };
    return list;
}

engine::Json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return engine::Json::parse(in, nullptr, /*allow_exceptions=*/false);
}

// A string that names another content file: "prefabs/…" or "assets/…", optionally followed by
// ":Type" (a component of the template, or the asset's type), or an area file a scene includes.
bool IsFileReference(const std::string& s) {
    return s.rfind("prefabs/", 0) == 0 || s.rfind("assets/", 0) == 0 || s.rfind("scenes/", 0) == 0;
}

struct LevelWalk {
    fs::path root;
    std::set<std::string> visited;      // content paths without extension
    std::deque<std::string> queue;
    std::map<std::string, std::string> placedIn;  // component type -> first file naming it

    void Enqueue(std::string ref) {
        if (auto colon = ref.find(':'); colon != std::string::npos) ref.resize(colon);
        if (visited.insert(ref).second) queue.push_back(ref);
    }
    void Visit(const engine::Json& j, const std::string& file) {
        if (j.is_object()) {
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (it.key() == "components" && it.value().is_array()) {
                    for (const auto& c : it.value())
                        if (c.is_object() && c.contains("type") && c["type"].is_string())
                            placedIn.emplace(c["type"].get<std::string>(), file);
                }
                Visit(it.value(), file);
            }
        } else if (j.is_array()) {
            for (const auto& e : j) Visit(e, file);
        } else if (j.is_string()) {
            const auto& s = j.get_ref<const std::string&>();
            if (IsFileReference(s)) Enqueue(s);
        }
    }
    // Walks from the scenes of the build list; returns the files that were named but are missing.
    std::vector<std::string> Run(const std::vector<std::string>& scenes) {
        for (const auto& s : scenes) Enqueue(s);
        std::vector<std::string> missing;
        while (!queue.empty()) {
            std::string path = queue.front();
            queue.pop_front();
            fs::path file = root / (path + ".json");
            if (!fs::is_regular_file(file)) {
                missing.push_back(path);
                continue;
            }
            engine::Json j = ReadJson(file);
            if (j.is_discarded()) {
                missing.push_back(path + " (does not parse)");
                continue;
            }
            Visit(j, path);
        }
        return missing;
    }
};

std::string Join(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += "\n  " + s;
    return out;
}

class LevelCoverage : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterPlatformTypes(engineTypes);
        game::RegisterGameTypes(allTypes);
        for (const auto& t : allTypes.all())
            if (t->kind == engine::TypeKind::Component && !engineTypes.Find(t->name)) gameComponents[t->name] = t.get();

        walk.root = fs::path(TH_SOURCE_DIR) / "content";
        engine::Json project = ReadJson(walk.root / "project.json");
        ASSERT_FALSE(project.is_discarded());
        std::vector<std::string> scenes;
        for (const auto& s : project["scenes"]) scenes.push_back(s["path"].get<std::string>());
        ASSERT_GE(scenes.size(), 2u) << "the start scene and the gameplay scene";
        unreadable = walk.Run(scenes);
    }

    engine::TypeRegistry engineTypes;
    engine::TypeRegistry allTypes;
    std::map<std::string, const engine::TypeInfo*> gameComponents;
    LevelWalk walk;
    std::vector<std::string> unreadable;

    // A type is placed when a component of it, or of a type derived from it, is on an object of
    // the level: a generic or abstract base ("ResourceObject<WoodObject>", "ToolBase") is there
    // through its concrete kinds. Derivation is asked of the C++ types themselves (a cast on a
    // fresh, unattached instance of each concrete type), so it does not depend on every base
    // being declared for reflection.
    bool Placed(const std::string& name) {
        return walk.placedIn.count(name) || IsBaseOfAny(name, Keys(walk.placedIn));
    }

private:
    static std::set<std::string> Keys(const std::map<std::string, std::string>& m) {
        std::set<std::string> out;
        for (const auto& [k, v] : m) out.insert(k);
        return out;
    }
    bool IsBaseOfAny(const std::string& base, const std::set<std::string>& derived) {
        auto b = gameComponents.find(base);
        if (b == gameComponents.end() || !b->second->fromObject) return false;
        for (const auto& name : derived) {
            engine::Component* c = Sample(name);
            if (c && b->second->fromObject(c)) return true;
        }
        return false;
    }
    engine::Component* Sample(const std::string& name) {
        auto it = samples.find(name);
        if (it == samples.end()) {
            const engine::TypeInfo* t = allTypes.Find(name);
            std::unique_ptr<engine::Component> c;
            if (t && t->kind == engine::TypeKind::Component && t->createComponent) c = t->createComponent();
            it = samples.emplace(name, std::move(c)).first;
        }
        return it->second.get();
    }
    std::map<std::string, std::unique_ptr<engine::Component>> samples;
};

TEST_F(LevelCoverage, EveryGameComponentTypeIsPlaced) {
    EXPECT_TRUE(unreadable.empty()) << "referenced content files that cannot be read:" << Join(unreadable);
    ASSERT_GT(gameComponents.size(), 100u) << "the game's registration ran";
    // The walk reached the pooled effect templates and the player, not only the two scenes.
    EXPECT_TRUE(walk.visited.count("prefabs/player"));
    EXPECT_TRUE(walk.visited.count("assets/feedback/effects"));

    std::vector<std::string> missing;
    for (const auto& [name, info] : gameComponents)
        if (!Placed(name) && !NotPlaced().count(name)) missing.push_back(name);
    EXPECT_TRUE(missing.empty()) << missing.size() << " game component types appear nowhere in the level:"
                                 << Join(missing);
}

TEST_F(LevelCoverage, TheExceptionListsStayTrue) {
    std::vector<std::string> stale;
    for (const auto& [name, why] : NotPlaced()) {
        if (!gameComponents.count(name))
            stale.push_back(name + ": not a registered game component type");
        else if (Placed(name))
            stale.push_back(name + ": listed as not placed (" + why + ") but the level places it");
    }
    EXPECT_TRUE(stale.empty()) << Join(stale);
}

}  // namespace
