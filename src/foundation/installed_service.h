#pragma once
// One installed provider of a service interface (the effect player, the sound player): whoever
// provides it installs itself when created, lower folders reach it through here. Held as a
// checked reference, so it reads null once its provider is destroyed, and cleared with the
// statics so every test and every new engine starts with none.

#include "platform/base/statics.h"
#include "platform/core/object.h"

namespace game {

template <class T>
engine::Ref<T>& InstalledService() {
    static engine::Ref<T> service;
    static const bool registered = [] {
        engine::Statics::Register([] { service.Reset(); });
        return true;
    }();
    (void)registered;
    return service;
}

// Clears the installed provider only if it is still `provider` (a newer one stays).
template <class T>
void UninstallService(T* provider) {
    if (InstalledService<T>().RawUnchecked() == provider) InstalledService<T>().Reset();
}

}  // namespace game
