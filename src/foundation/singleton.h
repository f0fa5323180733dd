#pragma once
// Singleton<T>: base of one-instance scene components. The first live instance registers; a later
// one destroys its own scene object. A destroyed instance counts as absent, so a component in a
// newly loaded scene registers in place of one that went with the old scene.

#include "platform/core/engine.h"
#include "platform/base/statics.h"

namespace game {

struct ExecutionOrder {
    static constexpr int Singleton = -200;
};

template <class T>
class Singleton : public engine::Component {
public:
    static constexpr int kExecutionOrder = ExecutionOrder::Singleton;

    // Subclasses that override Awake call Singleton<T>::Awake() first.
    void Awake() override {
        static const bool registered = [] {
            engine::Statics::Register([] { _instance.Reset(); });
            return true;
        }();
        (void)registered;
        if (_instance) {
            engine::Destroy(&gameObject());
            return;
        }
        _instance.Reset(static_cast<T*>(this));
    }

protected:
    // The registered instance; reads null once it is destroyed.
    static inline engine::Ref<T> _instance;
};

}  // namespace game
