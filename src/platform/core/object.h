#pragma once
// Base of every engine object (game objects, components, assets): a name, an instance id and a
// liveness slot. Ref<T> reads the slot, so a handle reads null from the moment the object is
// destroyed, even while its memory is still owned (destruction completes at the end of the frame).

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

namespace detail {
// Liveness slots: a slot's generation changes when its object is destroyed, so every handle that
// recorded the old generation reads dead. Slots are reused through a free list; only the main
// thread touches the table.
struct ObjectSlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
class ObjectTable {
public:
    static std::uint32_t Acquire(Object* o, std::uint32_t& generation);
    static void Kill(std::uint32_t slot);
    static void Release(std::uint32_t slot);
    static bool IsAlive(std::uint32_t slot, std::uint32_t generation) {
        return slot < _slots.size() && _slots[slot].generation == generation;
    }
    static std::vector<ObjectSlot>& Slots() { return _slots; }

private:
    // Read by every handle check, so plain vectors rather than function-local statics. No object
    // is made before main, so their start-up order does not matter (the browser's standard
    // library cannot construct a vector at compile time, so they are not marked constinit), and
    // they are destroyed after everything made at run time. Slot 0, put in with the first object,
    // is never handed out, so a default Ref (slot 0, generation 0) is always dead.
    static inline std::vector<ObjectSlot> _slots;
    static inline std::vector<std::uint32_t> _free;
};
}  // namespace detail

class Object {
public:
    Object();
    explicit Object(std::string name);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    int GetInstanceID() const { return _instanceId; }
    // False from the moment Destroy() was called on the object (or an owner of it).
    bool IsAlive() const { return detail::ObjectTable::IsAlive(_slot, _generation); }

    std::uint32_t Slot() const { return _slot; }
    std::uint32_t Generation() const { return _generation; }

protected:
    // Makes every handle to this object read null. Idempotent.
    void MarkDead();

private:
    std::string _name;
    int _instanceId;
    std::uint32_t _slot;
    std::uint32_t _generation;
};

// True for a live object; the engine's "null check" for raw pointers that may dangle logically.
inline bool IsAlive(const Object* o) { return o && o->IsAlive(); }

template <class T>
Object* AsObject(T* p) {
    if constexpr (std::is_base_of_v<Object, T>)
        return const_cast<Object*>(static_cast<const Object*>(p));
    else
        return p ? dynamic_cast<Object*>(const_cast<std::remove_const_t<T>*>(p)) : nullptr;
}

// Weak handle to an object or to an interface implemented by one. Reads null once the object
// is destroyed. Copying is free; nothing is reference counted.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        U* u = other.Get();
        Reset(u);
    }

    void Reset(T* p = nullptr) {
        _ptr = nullptr;
        _slot = 0;
        _generation = 0;
        if (!p) return;
        Object* o = AsObject(p);
        if (!o || !o->IsAlive()) return;
        _ptr = p;
        _slot = o->Slot();
        _generation = o->Generation();
    }

    T* Get() const { return (_ptr && detail::ObjectTable::IsAlive(_slot, _generation)) ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // The pointer as stored, live or not: for identity only (never dereference).
    T* RawUnchecked() const { return _ptr; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* _ptr = nullptr;
    std::uint32_t _slot = 0;
    std::uint32_t _generation = 0;
};

}  // namespace engine
