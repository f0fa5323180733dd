#pragma once
// Stopping the game from outside: SIGINT (Ctrl-C), SIGTERM (a shutdown, `kill`) and SIGHUP (the
// terminal or session went away) would end the process where it stands and lose what was not
// saved yet. Once Install() has run, each of them is only noted; the main loop takes it with
// Take() at the top of a frame, saves (the app goes to the background) and ends the run.
//
// A second signal that arrives while the first is still untaken ends the process the default
// way, so a game stuck before its next frame can still be stopped.

namespace engine::StopSignals {

// Installs the handlers (idempotent). Call on the main thread before the first frame.
void Install();
// The signal caught and not yet taken (SIGINT, SIGTERM or SIGHUP), or 0; taking it clears it.
int Take();
// "SIGINT", "SIGTERM", "SIGHUP", or "a signal".
const char* Name(int signal);

}  // namespace engine::StopSignals
