// Kept apart from the engine's headers: the window system's headers define macros (None,
// KeyCode) that clash with engine names.
#include <cstdint>

#include <SDL.h>
#include <SDL_syswm.h>

namespace engine::window {

std::uint64_t NativeWindowId(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return static_cast<std::uint64_t>(info.info.x11.window);
#endif
    return 0;
}

}  // namespace engine::window
