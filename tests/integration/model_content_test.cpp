// The shipped level is drawn with its own models: every mesh a scene or a prefab names is a
// model file that loads, never a bare primitive (those stay for tests), and every model file in
// content/models loads, whether the generator wrote it or a modelling tool exported it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/model_file.h"
#include "platform/render/mesh_renderer.h"

namespace fs = std::filesystem;

namespace {

const fs::path kContent = fs::path(TH_SOURCE_DIR) / "content";

// Every "mesh" of a MeshRenderer in the object tree `j`, with where it was found.
void CollectMeshes(const nlohmann::json& j, const std::string& where, std::vector<std::pair<std::string, std::string>>& out) {
    if (j.is_object()) {
        if (j.value("type", "") == "MeshRenderer")
            out.emplace_back(j.contains("mesh") && j["mesh"].is_string() ? j["mesh"].get<std::string>() : "Cube",
                             where + " (" + j.value("name", std::string("?")) + ")");
        for (const auto& [key, value] : j.items()) CollectMeshes(value, where, out);
    } else if (j.is_array()) {
        for (const auto& v : j) CollectMeshes(v, where, out);
    }
}

}  // namespace

TEST(ModelContent, ScenesAndPrefabsDrawOnlyModelsThatLoad) {
    std::vector<std::pair<std::string, std::string>> meshes;
    for (const char* folder : {"scenes", "prefabs"})
        for (const auto& e : fs::recursive_directory_iterator(kContent / folder)) {
            if (e.path().extension() != ".json") continue;
            std::ifstream in(e.path());
            CollectMeshes(nlohmann::json::parse(in), fs::relative(e.path(), kContent).string(), meshes);
        }
    ASSERT_FALSE(meshes.empty());
    std::set<std::string> checked;
    for (const auto& [mesh, where] : meshes) {
        SCOPED_TRACE(where);
        EXPECT_FALSE(engine::MeshRenderer::ParsePrimitive(mesh)) << "drawn with the primitive " << mesh;
        if (engine::MeshRenderer::ParsePrimitive(mesh) || !checked.insert(mesh).second) continue;
        std::string why;
        auto file = engine::FindModelFile(kContent, mesh, &why);
        ASSERT_TRUE(file) << why;
        engine::ModelData model;
        std::string error;
        EXPECT_TRUE(engine::LoadModelFile(*file, model, error)) << error;
    }
}

TEST(ModelContent, EveryModelFileLoads) {
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(kContent / "models")) {
        if (e.path().extension() != ".gltf" && e.path().extension() != ".glb") continue;
        ++files;
        SCOPED_TRACE(e.path().string());
        engine::ModelData model;
        std::string error;
        ASSERT_TRUE(engine::LoadModelFile(e.path(), model, error)) << error;
        EXPECT_FALSE(model.indices.empty());
        EXPECT_FALSE(model.nodes.empty());
    }
    EXPECT_GT(files, 0);
}
