// The shipped game run headless under the autoplay bot (the program's own headless run), with a
// few lines on stdout for the kill and soak tests to read. Each line is one write(2), so a kill
// never tears one.
//
//   th_soak_driver DATA_DIR FRAMES [SEED]
//
//   resumed P      at start: what the loaded save holds (P below), before any frame has run
//   up F P         a save cycle collected P at frame F (the autosave writes it next)
//   t F            every 60 frames
//   minute M rss_kb R objects O data_bytes B data_files N
//                  every 3600 frames: resident memory, live objects, the data folder
//
// P is one JSON line of the progress the tests follow, as the save document holds it:
// {"wallet": {...}, "unlocked": [ids], "quest": n, "tutorial": n}.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/options.h"
#include "app/session.h"
#include "persistence/internal_save_handler.h"
#include "persistence/save_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace {

namespace fs = std::filesystem;
using game::SaveSystem::Internal::InternalSaveHandler;

void Say(const std::string& line) {
    const std::string text = line + "\n";
    (void)!::write(1, text.data(), text.size());
}

nlohmann::json Record(const char* key) {
    return InternalSaveHandler::HasKey(key) ? nlohmann::json(InternalSaveHandler::Download<engine::Json>(key))
                                            : nlohmann::json();
}

std::string Progress() {
    nlohmann::json p = nlohmann::json::object();
    const nlohmann::json game = Record("gameData");
    const nlohmann::json* wallet = nullptr;
    if (game.is_object() && game.contains("resourceData") && game["resourceData"].is_object() &&
        game["resourceData"].contains("resources"))
        wallet = &game["resourceData"]["resources"];
    p["wallet"] = wallet ? *wallet : nlohmann::json::object();
    p["unlocked"] = nlohmann::json::array();
    const nlohmann::json unlocks = Record("unlockableData");
    if (unlocks.is_object())
        for (auto& [id, u] : unlocks.items())
            if (u.is_object() && u.value("Unlocked", false)) p["unlocked"].push_back(id);
    const nlohmann::json quest = Record("questSystemSaveData");
    p["quest"] = quest.is_object() ? quest.value("CurrentQuestIndex", 0) : 0;
    const nlohmann::json tutorial = Record("tutorialData");
    p["tutorial"] = tutorial.is_object() ? tutorial.value("currentIndex", 0) : 0;
    return p.dump();
}

long ResidentKb() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

int CountObjects(const engine::GameObject& o) {
    int n = 1;
    for (auto& c : o.children()) n += CountObjects(*c);
    return n;
}

class Watcher final : public app::HeadlessObserver {
public:
    explicit Watcher(fs::path dataDir) : _dataDir(std::move(dataDir)) {}

    void Booted(app::Session&) override {
        Say("resumed " + Progress());
        Subscribe();
    }

    void FrameDone(app::Session& session) override {
        engine::Engine& e = session.engine();
        const int frame = e.time().frameCount;
        // Once a scene's objects have started, be the last to hear a save cycle, so the records
        // read are the ones just stored.
        const int scene = e.activeScene().buildIndex();
        if (scene != _scene) {
            _scene = scene;
            _resubscribeAt = frame + 1;
        } else if (frame == _resubscribeAt) {
            Subscribe();
        }
        if (frame % 60 == 0) Say(fmt::format("t {}", frame));
        if (frame % 3600 == 0) {
            int objects = 0;
            e.ForEachRoot([&](engine::GameObject& r) { objects += CountObjects(r); });
            std::uintmax_t bytes = 0;
            int files = 0;
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(_dataDir, ec)) {
                ++files;
                if (entry.is_regular_file(ec)) bytes += entry.file_size(ec);
            }
            Say(fmt::format("minute {} rss_kb {} objects {} data_bytes {} data_files {}", frame / 3600, ResidentKb(),
                            objects, bytes, files));
        }
    }

private:
    void Subscribe() {
        game::SaveManager* manager = game::SaveManager::Instance();
        if (!manager) return;
        if (_manager.Get() == manager) manager->_onUpload.Unsubscribe(_connection);
        _manager.Reset(manager);
        _connection = manager->_onUpload.Subscribe(manager, [] {
            Say(fmt::format("up {} {}", engine::Engine::Current().time().frameCount, Progress()));
        });
    }

    fs::path _dataDir;
    engine::Ref<game::SaveManager> _manager;
    engine::Connection _connection;
    int _scene = -1;
    int _resubscribeAt = -1;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR FRAMES [SEED]\n", argv[0]);
        return 2;
    }
    app::Options opts;
    opts.headless = true;
    opts.autoplay = true;
    opts.dataDir = argv[1];
    opts.frames = static_cast<int>(std::strtol(argv[2], nullptr, 10));
    opts.seed = argc > 3 ? static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 1u;
    opts.contentDir = (fs::path(TH_SOURCE_DIR) / "content").string();
    Watcher watcher(opts.dataDir);
    return app::RunHeadless(opts, &watcher);
}
