// No edge of the world shows from the game's camera: at every screen shape, with the player at
// the corners and shores of the walkable island, every pixel of the frame is something drawn
// (ground, sea, a model or the HUD). The sky's fog colour is turned to magenta and the fog off,
// so what is left of the clear colour (or sky below the horizon, which is the same) stands out.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "app/window_runner.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/sky.h"
#include "platform/window/image_file.h"

namespace {

namespace fs = std::filesystem;

class WorldEdge : public ::testing::TestWithParam<glm::ivec2> {};

TEST_P(WorldEdge, NeverShowsFromTheGameCamera) {
    const glm::ivec2 size = GetParam();
    const fs::path frames = TH_WINDOW_FRAMES_DIR;
    fs::create_directories(frames);
    const fs::path data = fs::path(::testing::TempDir()) / fmt::format("th_edge_{}_{}x{}", ::getpid(), size.x, size.y);
    fs::remove_all(data);
    app::Options opts;
    opts.contentDir = std::string(TH_SOURCE_DIR) + "/content";
    opts.dataDir = data.string();
    std::string why;
    auto runner = app::WindowRunner::Open(opts, size, false, why);
    ASSERT_NE(runner, nullptr) << why;
    ASSERT_TRUE(runner->Boot());
    engine::Engine& e = runner->session().engine();
    auto frame = [&](engine::window::Picture* capture = nullptr) {
        return runner->Frame(1.0f / 60.0f, [&] {
            if (capture) {
                ASSERT_TRUE(runner->window().ReadPixels(*capture));
            }
        });
    };
    for (int i = 0; i < 600 && e.activeScene().buildIndex() != 1; ++i) ASSERT_TRUE(frame());
    ASSERT_EQ(e.activeScene().buildIndex(), 1);
    engine::Sky* sky = engine::Sky::main();
    ASSERT_NE(sky, nullptr) << "the gameplay scene has a sky";
    sky->SetFogColor({1.0f, 0.0f, 1.0f, 1.0f});
    sky->SetFogStart(1e6f);
    sky->SetFogEnd(2e6f);
    engine::GameObject* player = e.FindGameObjectWithTag("Player");
    ASSERT_NE(player, nullptr);

    // The walkable ground's corners and the middles of its long shores (the walls stand at
    // x = +-32, z = -32 and z = 20; the character keeps half a metre off them).
    const glm::vec3 spots[] = {{-31, 0.55f, 19}, {31, 0.55f, 19}, {-31, 0.55f, -31}, {31, 0.55f, -31},
                               {0, 0.55f, 19},   {31, 0.55f, -6}, {-31, 0.55f, -6},  {0, 0.55f, -31}};
    int index = 0;
    for (const glm::vec3& at : spots) {
        SCOPED_TRACE(fmt::format("player at {}, {}", at.x, at.z));
        player->transform().SetPosition(at);
        for (int i = 0; i < 150; ++i) ASSERT_TRUE(frame());
        engine::window::Picture p;
        ASSERT_TRUE(frame(&p));
        ASSERT_EQ(p.width, size.x);
        int bare = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const std::uint8_t* px = p.At(x, y);
                if (px[0] > 215 && px[1] < 40 && px[2] > 215) {
                    if (bare++ == 0) firstX = x, firstY = y;
                }
            }
        const fs::path shot = frames / fmt::format("edge_{}x{}_{}.png", size.x, size.y, index++);
        std::string error;
        EXPECT_TRUE(engine::window::WritePng(shot, p, error)) << error;
        EXPECT_EQ(bare, 0) << "the world's edge shows (first at " << firstX << "," << firstY << " from the top left); see "
                           << shot.string();
    }
    runner.reset();
    fs::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(Shapes, WorldEdge,
                         ::testing::Values(glm::ivec2(540, 960), glm::ivec2(1080, 1920), glm::ivec2(960, 540),
                                           glm::ivec2(1600, 500)),
                         [](const ::testing::TestParamInfo<glm::ivec2>& info) {
                             return fmt::format("{}x{}", info.param.x, info.param.y);
                         });

}  // namespace
