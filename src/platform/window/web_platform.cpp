#include "platform/window/web_platform.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/haptics/haptics.h"
#include "platform/services/browser.h"
#include "platform/storage/file_system.h"
#include "platform/storage/files.h"

namespace engine::window {
namespace {

// The POSIX calls on emscripten's in-memory files, plus the copy to IndexedDB after every rename
// (the last step of every save, autosaves included, which leave out the folder sync) and every
// folder sync. Module.thPersist coalesces: one copy runs at a time, and one more after it.
class IndexedDbFileSystem final : public FileSystem {
public:
    FileResult Open(const std::filesystem::path& path, OpenMode mode, std::unique_ptr<WritableFile>& out) override {
        return _posix.Open(path, mode, out);
    }
    FileResult Read(const std::filesystem::path& path, std::string& out) override { return _posix.Read(path, out); }
    FileResult Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        auto r = _posix.Rename(from, to);
        if (r) EM_ASM({ if (Module.thPersist) Module.thPersist(); });
        return r;
    }
    FileResult SyncDirectory(const std::filesystem::path& dir) override {
        auto r = _posix.SyncDirectory(dir);
        if (r) EM_ASM({ if (Module.thPersist) Module.thPersist(); });
        return r;
    }
    FileResult Remove(const std::filesystem::path& path) override { return _posix.Remove(path); }
    FileResult MakeDirectory(const std::filesystem::path& path) override { return _posix.MakeDirectory(path); }
    bool Exists(const std::filesystem::path& path) override { return _posix.Exists(path); }
    FileKind Kind(const std::filesystem::path& path) override { return _posix.Kind(path); }
    FileResult List(const std::filesystem::path& dir, std::vector<std::string>& names) override {
        return _posix.List(dir, names);
    }

private:
    PosixFileSystem _posix;
};

// The phone's vibration motor through navigator.vibrate, where the browser has it.
class WebHapticsBackend final : public HapticsBackend {
public:
    WebHapticsBackend() : _supported(EM_ASM_INT({ return typeof navigator.vibrate == "function" ? 1 : 0; }) != 0) {}
    bool IsSupported() const override { return _supported; }
    void SetEnabled(bool enabled) override {
        if (!enabled && _supported) EM_ASM({ navigator.vibrate(0); });
    }
    void Play(HapticType type) override {
        if (!_supported) return;
        // Milliseconds on, off, on: short taps for light feedback, longer or doubled for the rest.
        switch (type) {
            case HapticType::Selection: EM_ASM({ navigator.vibrate(8); }); break;
            case HapticType::LightImpact:
            case HapticType::SoftImpact: EM_ASM({ navigator.vibrate(12); }); break;
            case HapticType::MediumImpact: EM_ASM({ navigator.vibrate(20); }); break;
            case HapticType::HeavyImpact:
            case HapticType::RigidImpact: EM_ASM({ navigator.vibrate(35); }); break;
            case HapticType::Success: EM_ASM({ navigator.vibrate([ 15, 60, 25 ]); }); break;
            case HapticType::Warning: EM_ASM({ navigator.vibrate([ 30, 80, 30 ]); }); break;
            case HapticType::Failure: EM_ASM({ navigator.vibrate([ 40, 60, 40, 60, 40 ]); }); break;
        }
    }

private:
    bool _supported;
};

// Links open in a new tab.
class WebBrowserBackend final : public BrowserBackend {
public:
    bool Open(const std::string& url) override {
        // With "noopener" open() returns null even when the tab opened: there is nothing to check.
        EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
        return true;
    }
};

}  // namespace

void InstallWebBackends() {
    files::SetFileSystem(std::make_shared<IndexedDbFileSystem>());
    Haptics::SetBackend(std::make_unique<WebHapticsBackend>());
    Browser::SetBackend(std::make_unique<WebBrowserBackend>());
}

}  // namespace engine::window

#endif
