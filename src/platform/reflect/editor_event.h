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

#include <any>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/core/event.h"
#include "platform/reflect/reflector.h"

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

// Reads one authored call; returns false (after reporting) when it is unusable.
bool ReadPersistentCall(const Json& j, PersistentCall& call, std::type_index dynamicArgs, int dynamicArity,
                        LoadContext& ctx);
void ClonePersistentCall(const PersistentCall& s, PersistentCall& d, CloneContext& ctx);

// An event argument by name: an object the event passes (a collider, a game object) by its type.
template <class T>
std::string EventArgumentName() {
    using V = std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<T>>>;
    if constexpr (std::is_base_of_v<Object, V>)
        return DescribedTypeName(typeid(V));
    else
        return FieldDescriber<std::remove_cvref_t<T>>::Name();
}

template <class... A>
struct FieldDescriber<EditorEvent<A...>> {
    static std::string Name() {
        std::string args;
        ((args += (args.empty() ? "" : ", ") + EventArgumentName<A>()), ...);
        return "event(" + args + ")";
    }
    static Json Value(const EditorEvent<A...>& v) {
        Json calls = Json::array();
        for (auto& c : v.persistentCalls()) calls.push_back(c.method ? Json(c.method->name) : Json(nullptr));
        return calls;
    }
};

template <class... A>
struct FieldTraits<EditorEvent<A...>> {
    static void Read(const Json& j, EditorEvent<A...>& v, LoadContext& ctx) {
        if (!j.is_array()) return ctx.Error("expected array of calls");
        auto& calls = v.persistentCalls();
        calls.clear();
        for (std::size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope s(ctx, i);
            PersistentCall call;
            if (ReadPersistentCall(j[i], call, typeid(typename EditorEvent<A...>::ArgsTuple),
                                   static_cast<int>(sizeof...(A)), ctx))
                calls.push_back(std::move(call));
        }
    }
    static void Clone(const EditorEvent<A...>& s, EditorEvent<A...>& d, CloneContext& ctx) {
        // Authored calls are copied (targets remapped into the copy); run-time listeners are not.
        auto& out = d.persistentCalls();
        out.clear();
        for (auto& c : s.persistentCalls()) {
            PersistentCall n;
            ClonePersistentCall(c, n, ctx);
            out.push_back(std::move(n));
        }
    }
};

}  // namespace engine
