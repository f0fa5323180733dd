#pragma once
// Opens web pages in the system browser. Only http:// and https:// links are opened (scheme in
// any letter case, with a host): anything else (file:, javascript:, empty text, leading or
// trailing whitespace, control characters anywhere) is refused with one error line, because the
// opener would happily run or read local things.
//
// The default backend starts `xdg-open` with the URL as one argument, through posix_spawnp (no
// shell, so spaces and quotes in the URL stay part of it), and does not wait for the browser.
// Tests install the recording backend. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "platform/base/backend_slot.h"

namespace engine {

class BrowserBackend {
public:
    virtual ~BrowserBackend() = default;
    // Receives only URLs that passed the check. False when the opener could not be started.
    virtual bool Open(const std::string& url) = 0;
};

class SpawnBrowserBackend final : public BrowserBackend {
public:
    // The program and its leading arguments; the URL is appended as the last argument.
    explicit SpawnBrowserBackend(std::vector<std::string> command = {"xdg-open"});

    std::vector<std::string> ArgvFor(const std::string& url) const;
    bool Open(const std::string& url) override;

    // Starts argv[0] (looked up in PATH) with exactly these arguments and stdin on /dev/null.
    // Returns the child's pid, or -1 with `error` set. The caller owns reaping the child.
    static pid_t Spawn(const std::vector<std::string>& argv, std::string& error);

private:
    std::vector<std::string> _command;
};

class RecordingBrowserBackend final : public BrowserBackend {
public:
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return succeed;
    }
    std::vector<std::string> opened;
    bool succeed = true;
};

class Browser {
public:
    // True when the URL was handed to the backend and the backend started it.
    static bool OpenUrl(std::string_view url);
    // The check OpenUrl applies; `reason` says why a URL is refused.
    static bool IsAllowedUrl(std::string_view url, std::string* reason = nullptr);

    // Installs a backend and returns it; engine::Statics::ResetAll() restores the spawning one.
    template <class T>
    static T& SetBackend(std::unique_ptr<T> backend) {
        return InstallBackend(std::move(backend), &Install);
    }

private:
    static void Install(std::unique_ptr<BrowserBackend> backend);
};

}  // namespace engine
