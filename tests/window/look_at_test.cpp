// --look-at on the program: with the save of an island opened up to the house, one frame per
// area, each framed by the game's follow camera on the named object; an unknown name is refused.
// The frames stay in the build folder (window-frames/area_*.png).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/window/image_file.h"

namespace {

namespace fs = std::filesystem;

// The picture shrunk to a coarse grid of mean colours: enough to tell two views apart.
std::vector<double> Coarse(const engine::window::Picture& p, int cells = 8) {
    std::vector<double> out(static_cast<std::size_t>(cells * cells * 3), 0.0);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const std::uint8_t* px = p.At(x, y);
            // Multiplying before dividing keeps the integer maths from collapsing to zero. In a
            // 360x640 picture, the last pixel (359, 639) gives 359 * 8 / 360 = 7 and 639 * 8 / 640
            // = 7, so its colour goes to slots 189 to 191 of 192.
            const std::size_t cell = static_cast<std::size_t>((y * cells / p.height) * cells + x * cells / p.width) * 3;
            for (int c = 0; c < 3; ++c) out[cell + static_cast<std::size_t>(c)] += px[c];
        }
    // 360 * 640 / 64 = 3600 pixels per cell, which turns the sums into means from 0 to 255. Alpha
    // is left out.
    const double perCell = static_cast<double>(p.width) * p.height / (cells * cells);
    for (double& v : out) v /= perCell;
    return out;
}

// Mean absolute gap per cell and channel, on the 0 to 255 scale. Both grids must have the same
// length, since a's size drives the indexing of b.
double Difference(const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
    return sum / static_cast<double>(a.size());
}

TEST(LookAt, LeavesOneFramePerAreaOfAnOpenIsland) {
    const fs::path frames = TH_WINDOW_FRAMES_DIR;
    fs::create_directories(frames);
    const fs::path data = fs::path(::testing::TempDir()) / "th_window_look_at";
    // A run stopped by an ASSERT skips the cleanup at the end, and copy_file fails when its target
    // already exists.
    fs::remove_all(data);
    fs::create_directories(data);
    for (const char* f : {"SaveData", "prefs.json"})
        fs::copy_file(fs::path(TH_FIXTURES_DIR) / "saves/island_open" / f, data / f);
    const std::string base = std::string("'") + TH_PROGRAM + "' --frames 45 --size 360x640 --data-dir '" + data.string() +
                             "' --content '" + TH_SOURCE_DIR + "/content'";

    struct Area {
        const char* label;
        const char* object;
    };
    const std::vector<Area> areas = {{"beach", "Tree1"},      {"quarry", "Rock2"},         {"works", "IronWorks"},
                                     {"east", "Crystal1"},    {"oil_field", "CoinBuilding"}, {"house", "House"}};
    std::vector<std::vector<double>> seen;
    for (const Area& a : areas) {
        SCOPED_TRACE(a.label);
        const fs::path shot = frames / (std::string("area_") + a.label + ".png");
        // The frames folder outlives the run, so an old picture could otherwise pass for a new
        // one.
        fs::remove(shot);
        const std::string cmd =
            base + " --screenshot '" + shot.string() + "' --look-at '" + a.object + "' > /dev/null 2>&1";
        // Stopping at the first failure keeps seen[i] in step with areas[i] for the comparison
        // below.
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        engine::window::Picture p;
        std::string error;
        ASSERT_TRUE(engine::window::ReadImage(shot, p, error)) << error;
        seen.push_back(Coarse(p));
    }
    // Compares each pair once, 15 for six areas. A camera that ignored the name would give nearly
    // equal frames and a difference close to 0.
    for (std::size_t i = 0; i < seen.size(); ++i)
        for (std::size_t j = i + 1; j < seen.size(); ++j)
            EXPECT_GT(Difference(seen[i], seen[j]), 4.0) << areas[i].label << " and " << areas[j].label << " look alike";

    const fs::path err = data / "err";
    const std::string bad = base + " --screenshot '" + (data / "x.png").string() + "' --look-at NoSuchThing > /dev/null 2> '" +
                            err.string() + "'";
    // A crash also gives a nonzero status, so the message checked below is what shows a deliberate
    // refusal.
    EXPECT_NE(std::system(bad.c_str()), 0);
    std::ifstream in(err);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find("no object named \"NoSuchThing\""), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(data / "x.png"));
    fs::remove_all(data);
}

}  // namespace
