#pragma once
// The browser build's backends of the engine's device services (browser build only):
//   - files: POSIX calls on emscripten's in-memory file system, whose data folder the page
//     (web/pre.js) mounts on IndexedDB; every folder sync, the point where a write is complete
//     (files.h, backup_file.h), asks the page to copy the folder back (Module.thPersist, which
//     runs one copy at a time and queues one more when asked meanwhile);
//   - haptics: navigator.vibrate, where the browser has it;
//   - links: a new tab.
// The engine's construction resets all three to the desktop's: install them after it.

namespace engine::window {

void InstallWebBackends();

}  // namespace engine::window
