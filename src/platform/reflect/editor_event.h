#pragma once
// EditorEvent<A...>: an event whose calls are authored in content, plus run-time listeners.
//
// Content form: an array of calls, each
//   { "target": "#door:Door", "method": "Open" }                 no argument
//   { "target": "#fx", "method": "SetActive", "argument": true }  one constant argument
//   { "target": "#hud:Counter", "method": "Show" }                the event's own arguments,
//                                                                  when the method takes A...
// The target is an object ("#id", meaning its GameObject), a component ("#id:Type") or a data
// asset ("assets/events/level_up"); methods
// are those the target's type registers with r.Method(...). Invoke() runs the authored calls in
// order, then the run-time listeners; calls whose target was destroyed are skipped.
//
// How the calls are read from content and copied (platform/reflect/editor_event_fields.h) comes
// with platform/reflect/reflector.h, so a header with an event field needs only this one.

#include <any>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"

namespace engine {

struct PersistentCall {
    enum class Mode { None, Constant, Dynamic };
    Ref<Object> target;
    const TypeInfo* declaring = nullptr;  // type that registered the method
    const MethodInfo* method = nullptr;
    Mode mode = Mode::None;
    std::any constant;
};

template <class... A>
class EditorEvent {
public:
    using ArgsTuple = std::tuple<std::decay_t<A>...>;

    void Invoke(A... args) {
        // Copy the authored list: a call may change it (rare, but content can rebind).
        for (std::size_t i = 0; i < _calls.size(); ++i) {
            PersistentCall call = _calls[i];
            Object* target = call.target.Get();
            if (!target || !call.method) continue;
            void* self = call.declaring->fromObject ? call.declaring->fromObject(target) : nullptr;
            if (!self) continue;
            switch (call.mode) {
                case PersistentCall::Mode::None: {
                    std::tuple<> none;
                    call.method->invoke(self, &none);
                    break;
                }
                case PersistentCall::Mode::Constant: call.method->invokeConstant(self, call.constant); break;
                case PersistentCall::Mode::Dynamic: {
                    ArgsTuple t{args...};
                    call.method->invoke(self, &t);
                    break;
                }
            }
        }
        _listeners.Raise(args...);
    }

    Connection AddListener(std::function<void(A...)> fn) { return _listeners.Subscribe(std::move(fn)); }
    template <class T>
    void AddListener(T* obj, void (T::*method)(A...)) {
        _listeners.Subscribe(obj, method);
    }
    void RemoveListener(Connection c) { _listeners.Unsubscribe(c); }
    template <class T>
    void RemoveListener(T* obj, void (T::*method)(A...)) {
        _listeners.Unsubscribe(obj, method);
    }
    void RemoveAllListeners() { _listeners.Clear(); }

    std::vector<PersistentCall>& persistentCalls() { return _calls; }
    const std::vector<PersistentCall>& persistentCalls() const { return _calls; }
    std::size_t GetPersistentEventCount() const { return _calls.size(); }

private:
    std::vector<PersistentCall> _calls;
    Event<A...> _listeners;
};

}  // namespace engine
