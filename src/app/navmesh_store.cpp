// The navigation meshes the content ships: the game opens its levels from a first start with
// the stored meshes written (--bake-navmesh) or checked against a fresh bake (--validate).

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/options.h"
#include "app/session.h"
#include "platform/base/log.h"
#include "platform/nav/nav_module.h"

namespace app {

namespace fs = std::filesystem;

namespace {

struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "timberhaven-navmesh-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) path = made;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

// Plays a first start until every level it opens on its own has loaded, calling `onBake` after
// each frame in which the navigation module baked (or read) a mesh. False when the content does
// not load.
template <class F>
bool OpenLevels(const fs::path& content, engine::NavModule::BakeCache mode, std::vector<std::string>& errors,
                F&& onBake) {
    TempFolder data;
    if (data.path.empty()) {
        errors.push_back("navigation meshes: no temporary data folder");
        return false;
    }
    SessionConfig config;
    config.contentDir = content;
    config.dataDir = data.path;
    Session session(config);
    engine::NavModule* nav = session.ok() ? session.engine().FindModule<engine::NavModule>() : nullptr;
    if (!nav) {
        errors.push_back("navigation meshes: the content did not load");
        return false;
    }
    nav->SetBakeCache(mode);
    int bakes = nav->bakeCount();
    auto check = [&] {
        if (nav->bakeCount() != bakes) onBake(*nav);
        bakes = nav->bakeCount();
    };
    if (!session.Boot()) {
        errors.push_back("navigation meshes: the start scene did not load");
        return false;
    }
    check();
    engine::Engine& e = session.engine();
    // The start scene opens the first level within its first frames; a few more let a level
    // that opens another do so.
    int quiet = 0;
    for (int frame = 0; frame < 600 && quiet < 30; ++frame) {
        const int scene = e.activeScene().buildIndex();
        session.Step(1.0f / 60.0f);
        check();
        quiet = e.activeScene().buildIndex() == scene && scene > 0 ? quiet + 1 : 0;
        if (e.lastSceneLoadFailed()) {
            errors.push_back("navigation meshes: a scene failed to load");
            return false;
        }
    }
    return true;
}

std::set<fs::path> StoredFiles(const fs::path& dir) {
    std::set<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".navmesh") files.insert(entry.path());
    return files;
}

}  // namespace

std::vector<std::string> ValidateStoredNavMeshes(const fs::path& content) {
    std::vector<std::string> errors;
    std::set<fs::path> used;
    const bool loaded = OpenLevels(content, engine::NavModule::BakeCache::Verify, errors, [&](engine::NavModule& nav) {
        const std::string scene = engine::Engine::Current().activeScene().name();
        if (!nav.lastBakeFromCache())
            errors.push_back("navigation meshes: no stored mesh for the level as it is now (scene \"" + scene +
                             "\"); run timberhaven --bake-navmesh");
        else if (!nav.lastBakeVerified())
            errors.push_back("navigation meshes: the stored mesh of scene \"" + scene +
                             "\" differs from a fresh bake; run timberhaven --bake-navmesh");
        used.insert(nav.lastBakeRead());
    });
    if (!loaded) return errors;
    for (const fs::path& file : StoredFiles(content / kNavMeshFolder))
        if (!used.count(file))
            errors.push_back("navigation meshes: " + file.string() + " belongs to no level; run timberhaven --bake-navmesh");
    return errors;
}

int RunBakeNavMesh(const Options& opts) {
    const fs::path content = opts.contentDir.empty() ? DefaultContentDir() : fs::path(opts.contentDir);
    std::error_code ec;
    for (const fs::path& file : StoredFiles(content / kNavMeshFolder)) fs::remove(file, ec);
    std::vector<std::string> errors;
    int written = 0;
    OpenLevels(content, engine::NavModule::BakeCache::Write, errors, [&](engine::NavModule& nav) {
        if (nav.lastBakeWritten().empty()) {
            errors.push_back("navigation meshes: the bake of scene \"" +
                             engine::Engine::Current().activeScene().name() + "\" was not stored");
            return;
        }
        std::printf("wrote %s\n", nav.lastBakeWritten().string().c_str());
        ++written;
    });
    for (const std::string& err : errors) std::fprintf(stderr, "%s\n", err.c_str());
    if (!errors.empty()) return 1;
    std::printf("%d navigation mesh(es) stored in %s\n", written, (content / kNavMeshFolder).string().c_str());
    return 0;
}

}  // namespace app
