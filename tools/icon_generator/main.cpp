// icon_generator: paints every icon recipe (content/icons/NAME.json) into the sprite the HUD
// shows (content/sprites/NAME.png) and writes its sprite asset (content/assets/sprites/NAME.json)
// when there is none. With --check it writes nothing and fails when a checked-in picture differs
// from its recipe, or a recipe has no picture.
//
//   icon_generator [--check] --root CONTENT_DIR

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "icon_raster.h"

namespace fs = std::filesystem;

namespace {

// Compares decoded pixels rather than file bytes, so a PNG packed differently still matches. A
// missing or unreadable picture counts as different.
bool SameAsFile(const fs::path& png, const tools::IconPicture& pic) {
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, so the layout matches
    // pic.rgba; n gets the file's own channel count.
    stbi_uc* data = stbi_load(png.string().c_str(), &w, &h, &n, 4);
    if (!data) return false;
    // The size tests must come first: std::equal is given no end for `data` and reads
    // pic.rgba.size() bytes from it.
    const bool same = w == pic.size && h == pic.size &&
                      std::equal(pic.rgba.begin(), pic.rgba.end(), data);
    stbi_image_free(data);
    return same;
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    fs::path root;
    // A "--root" with no value after it falls through to the usage message. Exit code 2 means a
    // bad command line, 1 a failed run.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--check") check = true;
        else if (a == "--root" && i + 1 < argc) root = argv[++i];
        else {
            std::cerr << "usage: icon_generator [--check] --root CONTENT_DIR\n";
            return 2;
        }
    }
    if (root.empty()) {
        std::cerr << "icon_generator: --root is required\n";
        return 2;
    }
    std::vector<fs::path> recipes;
    std::error_code ec;
    // With an error code, a directory that cannot be opened gives an empty loop instead of an
    // exception, and `ec` is looked at afterwards.
    for (const auto& e : fs::directory_iterator(root / "icons", ec))
        if (e.is_regular_file() && e.path().extension() == ".json") recipes.push_back(e.path());
    if (ec) {
        std::cerr << "icon_generator: cannot read " << (root / "icons") << ": " << ec.message() << "\n";
        return 1;
    }
    // Directory order is unspecified, so sorting keeps the order of messages stable.
    std::sort(recipes.begin(), recipes.end());
    int failures = 0;
    for (const fs::path& recipePath : recipes) {
        const std::string name = recipePath.stem().string();
        std::ifstream in(recipePath);
        // The false turns exceptions off: bad text yields a discarded value, and so does a file
        // that could not be opened, as it reads as empty.
        nlohmann::json recipe = nlohmann::json::parse(in, nullptr, false);
        tools::IconPicture pic;
        std::string error;
        if (recipe.is_discarded())
            error = "not valid JSON";
        else if (!tools::RasterizeIcon(recipe, pic, error) && error.empty())
            error = "cannot be painted";
        if (!error.empty()) {
            std::cerr << recipePath.string() << ": " << error << "\n";
            ++failures;
            continue;
        }
        const fs::path png = root / "sprites" / (name + ".png");
        const fs::path asset = root / "assets" / "sprites" / (name + ".json");
        // Both files are looked at, so one icon can add two failures.
        if (check) {
            if (!SameAsFile(png, pic)) {
                std::cerr << png.string() << " is not what " << recipePath.string()
                          << " paints: rebuild the target generate_icons\n";
                ++failures;
            }
            if (!fs::exists(asset)) {
                std::cerr << asset.string() << " is missing\n";
                ++failures;
            }
            continue;
        }
        fs::create_directories(png.parent_path());
        // The last argument is the length of a row in bytes; rows are packed with no padding.
        if (!stbi_write_png(png.string().c_str(), pic.size, pic.size, 4, pic.rgba.data(), pic.size * 4)) {
            std::cerr << "cannot write " << png.string() << "\n";
            ++failures;
            continue;
        }
        // An asset that already exists is left alone, so edits made to it survive repainting.
        if (!fs::exists(asset)) {
            fs::create_directories(asset.parent_path());
            std::ofstream(asset) << "{ \"type\": \"Sprite\", \"file\": \"sprites/" << name << ".png\" }\n";
        }
        std::cout << "painted " << name << "\n";
    }
    return failures == 0 ? 0 : 1;
}
