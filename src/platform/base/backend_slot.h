#pragma once
// The replaceable backend of a static service (the analytics services, the browser, haptics):
// the slot makes its default backend on first use, an installed backend replaces it (tests
// install recording ones), and a slot reset to empty (engine::Statics::ResetAll() resetting the
// service's state) goes back to the default on its next use.

#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

template <class Interface, class Default>
class BackendSlot {
public:
    static_assert(std::is_base_of_v<Interface, Default>, "the default backend must implement the interface");

    Interface& Get() {
        if (!_backend) _backend = std::make_unique<Default>();
        return *_backend;
    }
    // An empty pointer brings the default back on the next Get().
    void Set(std::unique_ptr<Interface> backend) { _backend = std::move(backend); }

private:
    std::unique_ptr<Interface> _backend;
};

// The body of each service's SetBackend<T>: hands the backend to the service's `install` and
// returns it as the caller's own type, so a test keeps a typed reference to what it installed.
template <class T, class Interface>
T& InstallBackend(std::unique_ptr<T> backend, void (*install)(std::unique_ptr<Interface>)) {
    static_assert(std::is_base_of_v<Interface, T>);
    T& installed = *backend;
    install(std::move(backend));
    return installed;
}

}  // namespace engine
