#include "platform/runtime/stop_signals.h"

#include <signal.h>

#include <atomic>
#include <initializer_list>

namespace engine::StopSignals {

namespace {

// Lock-free, so the handler may touch it (async-signal-safe).
std::atomic<int> g_pending{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnStopSignal(int sig) {
    int none = 0;
    if (g_pending.compare_exchange_strong(none, sig)) return;
    // Asked twice before the game got round to it: stop the default way.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    raise(sig);
}

}  // namespace

void Install() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
}

int Take() { return g_pending.exchange(0); }

const char* Name(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

}  // namespace engine::StopSignals
