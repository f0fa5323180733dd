// A small game for the kill test: the save store and the game database on a real data folder,
// the wallet changing every frame, an autosave every 0.05 s of game time.
//
//   th_kill_driver DATA_DIR FRAMES [KILL_AT]
//
// With KILL_AT > 0 the file layer kills the process (SIGKILL, nothing flushed or unwound) just
// before its KILL_AT-th file operation, on whichever thread makes it. Lines on stdout, each one
// write(2) so a kill never tears one:
//   loaded N      the wood amount the save gave at start
//   saved N OPS   a save holding N has completed; OPS file operations so far
// After FRAMES frames it pauses (which saves) and exits 0.

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "persistence/game_database.h"
#include "persistence/save_manager.h"
#include "platform/storage/file_system.h"
#include "platform/storage/files.h"
#include "support/world.h"

namespace {

std::atomic<long> g_ops{0};
long g_killAt = 0;

void Count() {
    const long n = g_ops.fetch_add(1) + 1;
    if (g_killAt > 0 && n >= g_killAt) ::kill(::getpid(), SIGKILL);
}

void Say(const std::string& line) {
    const std::string text = line + "\n";
    (void)!::write(1, text.data(), text.size());
}

class KillingFile final : public engine::WritableFile {
public:
    explicit KillingFile(std::unique_ptr<engine::WritableFile> inner) : _inner(std::move(inner)) {}
    engine::FileResult Write(std::string_view data) override { return Count(), _inner->Write(data); }
    engine::FileResult Sync() override { return Count(), _inner->Sync(); }
    engine::FileResult Close() override { return Count(), _inner->Close(); }

private:
    std::unique_ptr<engine::WritableFile> _inner;
};

class KillingFileSystem final : public engine::FileSystem {
public:
    engine::FileResult Open(const std::filesystem::path& p, engine::OpenMode m,
                            std::unique_ptr<engine::WritableFile>& out) override {
        Count();
        std::unique_ptr<engine::WritableFile> inner;
        auto r = _posix.Open(p, m, inner);
        if (r) out = std::make_unique<KillingFile>(std::move(inner));
        return r;
    }
    engine::FileResult Read(const std::filesystem::path& p, std::string& out) override { return Count(), _posix.Read(p, out); }
    engine::FileResult Rename(const std::filesystem::path& a, const std::filesystem::path& b) override {
        return Count(), _posix.Rename(a, b);
    }
    engine::FileResult SyncDirectory(const std::filesystem::path& d) override { return Count(), _posix.SyncDirectory(d); }
    engine::FileResult Remove(const std::filesystem::path& p) override { return Count(), _posix.Remove(p); }
    engine::FileResult MakeDirectory(const std::filesystem::path& p) override { return Count(), _posix.MakeDirectory(p); }
    // Queries change nothing on disk: a kill before one is no different from one before the
    // next change, so they are not counted.
    bool Exists(const std::filesystem::path& p) override { return _posix.Exists(p); }
    engine::FileKind Kind(const std::filesystem::path& p) override { return _posix.Kind(p); }
    engine::FileResult List(const std::filesystem::path& d, std::vector<std::string>& names) override {
        return _posix.List(d, names);
    }

private:
    engine::PosixFileSystem _posix;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR FRAMES [KILL_AT]\n", argv[0]);
        return 2;
    }
    const std::string dataDir = argv[1];
    const long frames = std::strtol(argv[2], nullptr, 10);
    g_killAt = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 0;

    engine::testing::World world;
    engine::Log::SetStderrEnabled(false);
    engine::files::SetFileSystem(std::make_shared<KillingFileSystem>());
    engine::files::SetDataDirOverride(dataDir);
    if (!world.Load(R"({"objects": [
        {"components": [{"type": "InternalSaveHandler", "_dbVersionCode": "1"}]},
        {"components": [{"type": "SaveManager", "_autoSave": true, "_saveIntervalSeconds": 0.05}]},
        {"components": [{"type": "GameDatabase"}]}]})"))
        return 3;
    world.Step();  // Start: the download
    auto& wallet = game::GameDatabase::GameData().ResourceData().Resources();
    Say(fmt::format("loaded {}", wallet.contains("wood") ? wallet["wood"] : 0));

    auto* manager = game::SaveManager::Instance();
    int uploading = 0;
    auto watch = manager->_onUpload.Subscribe(manager, [&] { uploading = game::GameDatabase::GameData().ResourceData().Resources()["wood"]; });
    bool wasSaving = false;
    int errors = world.log().Count(engine::LogLevel::Error);
    for (long f = 0; f < frames; ++f) {
        // Real time passes too, so a kill at a random moment can land inside a write.
        if (f % 8 == 0) ::usleep(200);
        game::GameDatabase::GameData().ResourceData().Resources()["wood"] += 1;
        game::SaveManager::SetDirty();
        world.Step();
        const bool saving = manager->IsAsyncSaving();
        if (wasSaving && !saving) {
            const int now = world.log().Count(engine::LogLevel::Error);
            if (now == errors) Say(fmt::format("saved {} {}", uploading, g_ops.load()));
            errors = now;
        }
        wasSaving = saving;
    }
    manager->_onUpload.Unsubscribe(watch);
    // A pause during the background write would skip its save: let the write land first.
    while (manager->IsAsyncSaving()) {
        ::usleep(1000);
        world.Step();
    }
    if (wasSaving && world.log().Count(engine::LogLevel::Error) == errors)
        Say(fmt::format("saved {} {}", uploading, g_ops.load()));
    const int before = world.log().Count(engine::LogLevel::Error);
    world.engine().RaiseApplicationPause(true);
    if (world.log().Count(engine::LogLevel::Error) == before)
        Say(fmt::format("saved {} {}", game::GameDatabase::GameData().ResourceData().Resources()["wood"], g_ops.load()));
    return world.log().Count(engine::LogLevel::Error) == 0 ? 0 : 4;
}
