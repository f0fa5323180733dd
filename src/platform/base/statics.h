#pragma once
// Process-wide state (singleton instances, static events, shared query buffers) lives in real
// statics, but every such static registers a reset here so each engine and each test starts clean.
// Engine construction calls ResetAll(); registrations are kept, resets run in registration order.

#include <functional>

namespace engine {

class Statics {
public:
    // Registers a reset function. Safe to call from function-local statics: a registration made
    // during ResetAll() is kept and runs from the next reset on.
    static void Register(std::function<void()> reset);
    // Runs every registered reset.
    static void ResetAll();
};

// Helper for a function-local static that must be reset: registers on first use.
//   static auto& buffer = engine::ResettableStatic<std::vector<int>>();
template <class T>
T& ResettableStatic() {
    static T* value = [] {
        static T storage{};
        Statics::Register([] { storage = T{}; });
        return &storage;
    }();
    return *value;
}

}  // namespace engine
