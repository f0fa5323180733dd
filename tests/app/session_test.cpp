// The program's own path: the shipped content boots through the start scene into gameplay,
// headless, and the content passes validation.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/options.h"
#include "app/session.h"
#include "platform/core/application.h"

namespace {

namespace fs = std::filesystem;

// Drives the app through whole sessions, headless runs and content validation, using the source
// tree's content or small content folders written on the spot. TempDataDir gives a test an empty
// folder under the system's temporary folder and first deletes what an earlier run left under that
// name, for instance after an ASSERT returned before the cleanup. Two tests that may run at the
// same time therefore need different names. The outcome is read from the engine's state, from the
// returned status and error lists, or from captured output.
fs::path TempDataDir(const char* name) {
    fs::path p = fs::temp_directory_path() / (std::string("th_app_") + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

TEST(SessionTest, ShippedContentBootsIntoGameplayAndKeepsThePersistentParent) {
    app::SessionConfig config;
    config.contentDir = fs::path(TH_SOURCE_DIR) / "content";
    config.dataDir = TempDataDir("boot");
    app::Session session(config);
    ASSERT_TRUE(session.ok());
    ASSERT_TRUE(session.Boot());
    auto& e = session.engine();
    EXPECT_EQ(e.activeScene().buildIndex(), 0);
    // Boot leaves the start scene, index 0, active. The change to scene 1 happens while frames are
    // stepped, so the test allows it five.
    for (int i = 0; i < 5; ++i) session.Step(1.0f / 60.0f);
    EXPECT_FALSE(e.lastSceneLoadFailed());
    EXPECT_EQ(e.activeScene().buildIndex(), 1) << "the start scene opens the gameplay scene";
    bool persistent = false;
    for (auto& r : e.keptAliveScene().roots()) persistent = persistent || r->Name() == "Persistent";
    EXPECT_TRUE(persistent);
    session.Pause();
    fs::remove_all(config.dataDir);
}

TEST(SessionTest, TheStartSceneAppliesTheGameSettingsAsset) {
    app::SessionConfig config;
    config.contentDir = fs::path(TH_SOURCE_DIR) / "content";
    config.dataDir = TempDataDir("settings");
    {
        // The inner block ends the session before its data folder is removed.
        app::Session session(config);
        ASSERT_TRUE(session.ok());
        // The target frame rate is static, so a 60 left by an earlier test could hide a settings
        // asset that was not applied. Setting 25 after the session is built and before Boot means
        // that the 60 expected below has to come from booting.
        engine::Application::SetTargetFrameRate(25);
        ASSERT_TRUE(session.Boot());
        EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
    }
    fs::remove_all(config.dataDir);
}

TEST(SessionTest, HeadlessSummaryReportsTheTargetFrameRate) {
    app::Options opts;
    opts.contentDir = (fs::path(TH_SOURCE_DIR) / "content").string();
    const fs::path data = TempDataDir("summary");
    opts.dataDir = data.string();
    opts.frames = 3;
    ::testing::internal::CaptureStdout();
    const int status = app::RunHeadless(opts);
    std::fflush(stdout);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    // The space and the newline are part of the match: target_fps has to end its line, and a value
    // such as 600 does not pass.
    EXPECT_NE(out.find(" target_fps=60\n"), std::string::npos) << out;
    fs::remove_all(data);
}

// FIFOs where the analytics logs belong: the start goes on (a FIFO is never opened for a
// blocking write), each log says once that it cannot be written, and the game saves.
TEST(SessionTest, FifosInPlaceOfTheAnalyticsLogsDoNotHoldUpTheStart) {
    app::Options opts;
    opts.contentDir = (fs::path(TH_SOURCE_DIR) / "content").string();
    const fs::path data = TempDataDir("analytics_fifos");
    // Nothing reads from these FIFOs, so a blocking open for writing would wait forever and the
    // test would hang instead of failing.
    for (const char* name : {app::kGameAnalyticsFile, app::kPublisherAnalyticsFile})
        ASSERT_EQ(::mkfifo((data / name).c_str(), 0644), 0);
    opts.dataDir = data.string();
    opts.frames = 3;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = app::RunHeadless(opts);
    std::fflush(stdout);
    (void)::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    for (const char* name : {app::kGameAnalyticsFile, app::kPublisherAnalyticsFile}) {
        SCOPED_TRACE(name);
        // The pattern starts at the file name and its closing quote, so the folder in front does
        // not matter and the two logs are counted apart.
        const std::string line = std::string(name) + "': it is not a regular file";
        std::size_t count = 0;
        // Each search resumes one character past the last hit, so a repeated message raises the
        // count. Expecting exactly 1 catches both a missing report and one written again on a
        // later attempt.
        for (auto at = err.find(line); at != std::string::npos; at = err.find(line, at + 1)) ++count;
        EXPECT_EQ(count, 1u) << err;
    }
    EXPECT_TRUE(fs::exists(data / "SaveData"));
    fs::remove_all(data);
}

TEST(SessionTest, ShippedContentValidates) {
    app::Options opts;
    opts.contentDir = (fs::path(TH_SOURCE_DIR) / "content").string();
    EXPECT_EQ(app::RunValidate(opts), 0);
}

TEST(SessionTest, ContentWithoutItsLevelsStoredNavigationMeshFailsValidation) {
    const fs::path root = TempDataDir("content_without_navmesh");
    // The test works on a full copy because it deletes and adds files, which must not touch the
    // source tree.
    fs::copy(fs::path(TH_SOURCE_DIR) / "content", root, fs::copy_options::recursive);
    fs::remove_all(root / app::kNavMeshFolder);
    const auto errors = app::ValidateStoredNavMeshes(root);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("--bake-navmesh"), std::string::npos) << errors[0];
    // A stored mesh no level uses is reported too.
    fs::create_directories(root / app::kNavMeshFolder);
    fs::copy(fs::path(TH_SOURCE_DIR) / "content" / app::kNavMeshFolder, root / app::kNavMeshFolder,
             fs::copy_options::recursive);
    std::ofstream(root / app::kNavMeshFolder / "0000000000000000.navmesh") << "left over";
    // The shipped meshes are back in place, so the missing-mesh error is expected to be gone and
    // the one error left to be about the added file.
    EXPECT_EQ(app::ValidateStoredNavMeshes(root).size(), 1u);
    fs::remove_all(root);
}

TEST(SessionTest, BrokenContentFailsValidationWithANonZeroStatus) {
    fs::path root = TempDataDir("broken_content");
    fs::create_directories(root / "scenes");
    std::ofstream(root / "project.json") << R"({"scenes": [{"name": "Start", "path": "scenes/start"}]})";
    // The JSON is well formed and the project lists the scene; what is broken is the component
    // type, which names no known component.
    std::ofstream(root / "scenes/start.json") << R"({"objects": [{"components": [{"type": "NoSuchThing"}]}]})";
    app::Options opts;
    opts.contentDir = root.string();
    EXPECT_NE(app::RunValidate(opts), 0);
    fs::remove_all(root);
}

TEST(SessionTest, ABrokenModelFileFailsValidationNamingTheFile) {
    fs::path root = TempDataDir("broken_model");
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "models" / "props");
    std::ofstream(root / "project.json") << R"({"scenes": [{"name": "Start", "path": "scenes/start"}]})";
    std::ofstream(root / "scenes/start.json") << R"({"objects": []})";
    // No scene object uses this crate, so the file has to be reported even though nothing refers
    // to it. Its mesh has an empty primitives list, while glTF requires at least one primitive.
    std::ofstream(root / "models/props/crate.gltf") << R"({"asset": {"version": "2.0"}, "meshes": [{"primitives": []}]})";
    app::Options opts;
    opts.contentDir = root.string();
    ::testing::internal::CaptureStderr();
    EXPECT_NE(app::RunValidate(opts), 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // A non-zero status alone could have another cause, so the message must also carry the model's
    // path relative to the content folder.
    EXPECT_NE(err.find("models/props/crate.gltf"), std::string::npos) << err;
    fs::remove_all(root);
}

}  // namespace
