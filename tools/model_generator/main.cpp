// model_generator: writes the glTF models under content/models from the recipes in tools/models.
//
//   model_generator --out content/models tools/models/palette.json tools/models/trees.json ...
//   model_generator --check --out content/models tools/models/*.json
//
// The first file may hold only a "palette"; its colours are shared by every recipe file after
// it (a file's own palette adds to them and wins). --check writes nothing and fails when a
// checked-in model differs from what its recipe gives. A model whose recipe is removed is no
// longer checked, so a file exported from a modelling tool can take its place.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model_generator/model_generator.h"

namespace {

bool ReadFile(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

int Usage() {
    std::cerr << "usage: model_generator [--check] --out DIR RECIPES.json...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::filesystem::path outDir;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--check") check = true;
        else if (arg == "--out" && i + 1 < argc) outDir = argv[++i];
        else if (!arg.empty() && arg[0] == '-') return Usage();
        else files.emplace_back(arg);
    }
    if (files.empty() || outDir.empty()) return Usage();

    nlohmann::json shared = nlohmann::json::object();
    int failures = 0, written = 0, models = 0;
    for (const auto& file : files) {
        std::string text;
        if (!ReadFile(file, text)) {
            std::cerr << file.string() << ": cannot read\n";
            ++failures;
            continue;
        }
        nlohmann::json recipes;
        try {
            recipes = nlohmann::json::parse(text);
        } catch (const nlohmann::json::exception& e) {
            std::cerr << file.string() << ": " << e.what() << "\n";
            ++failures;
            continue;
        }
        nlohmann::json palette = shared;
        if (recipes.contains("palette") && recipes["palette"].is_object()) palette.update(recipes["palette"]);
        if (!recipes.contains("models")) {
            shared = palette;
            continue;
        }
        recipes["palette"] = palette;
        std::vector<tools::GeneratedModel> out;
        std::string error;
        if (!tools::GenerateModels(recipes, out, error)) {
            std::cerr << file.string() << ": " << error << "\n";
            ++failures;
            continue;
        }
        for (const auto& m : out) {
            ++models;
            const auto path = outDir / (m.name + ".gltf");
            std::string existing;
            const bool same = ReadFile(path, existing) && existing == m.text;
            if (same) continue;
            if (check) {
                std::cerr << path.string() << ": differs from its recipe in " << file.string() << "\n";
                ++failures;
                continue;
            }
            std::error_code ec;
            std::filesystem::create_directories(path.parent_path(), ec);
            std::ofstream o(path, std::ios::binary | std::ios::trunc);
            o << m.text;
            if (!o.flush()) {
                std::cerr << path.string() << ": cannot write\n";
                ++failures;
                continue;
            }
            ++written;
        }
    }
    if (failures) return 1;
    std::cout << models << " models" << (check ? " match their recipes" : ", " + std::to_string(written) + " written") << "\n";
    return 0;
}
