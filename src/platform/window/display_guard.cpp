// Kept apart from the engine's headers: Xlib's macros (None, KeyCode, Status) clash with engine
// names.
#ifdef __EMSCRIPTEN__

namespace engine::window {
// A page has no X server to lose: nothing to guard.
void InstallDisplayLostGuard(void (*)()) {}
}  // namespace engine::window

#else

#include <X11/Xlib.h>

namespace engine::window {

namespace {

void (*g_onLost)() = nullptr;

// Xlib calls this when the connection to the X server breaks (the server quit, was killed, or
// the network went); the process must not return into Xlib afterwards.
int OnIoError(Display*) {
    if (g_onLost) g_onLost();
    return 0;  // not reached: g_onLost ends the process
}

}  // namespace

// Replaces Xlib's handler, which ends the process at once (exit(1)) and so loses what the game
// has not saved. SDL loads the same libX11, so the handler is the process's one.
void InstallDisplayLostGuard(void (*onLost)()) {
    g_onLost = onLost;
    XSetIOErrorHandler(&OnIoError);
}

}  // namespace engine::window

#endif
