#include "platform/services/browser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include <fmt/format.h>

#include "platform/base/statics.h"
#include "platform/base/log.h"

extern char** environ;

namespace engine {
namespace {

struct BrowserState {
    BackendSlot<BrowserBackend, SpawnBrowserBackend> backend;
};

BrowserBackend& Backend() { return ResettableStatic<BrowserState>().backend.Get(); }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The refused URL goes into the log, so keep a hostile one from flooding it.
std::string Shown(std::string_view url) {
    constexpr std::size_t kMax = 200;
    return url.size() <= kMax ? std::string(url) : std::string(url.substr(0, kMax)) + "...";
}

}  // namespace

bool Browser::IsAllowedUrl(std::string_view url, std::string* reason) {
    auto refuse = [&](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    if (url.empty()) return refuse("empty URL");
    // Read as unsigned so that UTF-8 bytes from 0x80 up do not turn negative and fall under the
    // 0x20 limit.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7F) return refuse("control character in URL");
    if (url.front() == ' ' || url.back() == ' ') return refuse("leading or trailing whitespace");
    // Index of the first character after the scheme, where the host must begin.
    std::size_t rest;
    if (StartsWithNoCase(url, "https://")) rest = 8;
    else if (StartsWithNoCase(url, "http://")) rest = 7;
    else return refuse("only http and https links are opened");
    if (rest == url.size() || url[rest] == '/' || url[rest] == ' ') return refuse("URL has no host");
    return true;
}

bool Browser::OpenUrl(std::string_view url) {
    std::string reason;
    if (!IsAllowedUrl(url, &reason)) {
        Log::Error(fmt::format("Browser: refused to open [{}]: {}", Shown(url), reason));
        return false;
    }
    return Backend().Open(std::string(url));
}

void Browser::Install(std::unique_ptr<BrowserBackend> backend) {
    ResettableStatic<BrowserState>().backend.Set(std::move(backend));
}

SpawnBrowserBackend::SpawnBrowserBackend(std::vector<std::string> command) : _command(std::move(command)) {}

std::vector<std::string> SpawnBrowserBackend::ArgvFor(const std::string& url) const {
    auto argv = _command;
    argv.push_back(url);
    return argv;
}

pid_t SpawnBrowserBackend::Spawn(const std::vector<std::string>& argv, std::string& error) {
    if (argv.empty()) {
        error = "no program to start";
        return -1;
    }
#ifdef __EMSCRIPTEN__
    // A browser page starts no programs (the browser build installs a backend of its own).
    error = fmt::format("could not start '{}': programs cannot be started from a web page", argv[0]);
    return -1;
#endif
    std::vector<char*> raw;
    raw.reserve(argv.size() + 1);
    for (const auto& arg : argv) raw.push_back(const_cast<char*>(arg.c_str()));
    raw.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener must not read the game's terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        error = fmt::format("could not start '{}': {}", argv[0], std::strerror(rc));
        return -1;
    }
    return pid;
}

bool SpawnBrowserBackend::Open(const std::string& url) {
    std::string error;
    pid_t pid = Spawn(ArgvFor(url), error);
    if (pid < 0) {
        Log::Error(fmt::format("Browser: {}", error));
        return false;
    }
    // The opener usually hands over to a running browser and exits at once, but it may also
    // stay until the browser closes; the game must not wait for either. A detached thread
    // reaps it so no zombie is left.
    try {
        // The pid is captured by value because the thread outlives this call.
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        Log::Warning("Browser: could not start a thread to reap the opener; it stays a zombie until exit");
    }
    return true;
}

}  // namespace engine
