#pragma once
// engine::Event<A...>: a multicast event with void(A...) handlers.
//
// Subscribers are either an object plus a member function (identity: the object and the member
// function, compared bytewise) or a callable with a Connection. Raise() calls the subscribers
// present when the raise starts, in subscription order:
//   - a subscribe made during a raise is not called by that raise (a nested raise started after it
//     does call it);
//   - an unsubscribe made during a raise does not stop that raise from calling the entry, but a
//     nested raise started after the unsubscribe skips it;
//   - a handler whose object (an engine::Object, or an interface implemented by one) has been
//     destroyed is skipped, and its entry is dropped after the raise.
// Raising allocates nothing: entries are trivially copyable and read by index, so subscribing from
// a handler may grow the vector safely. Callables too big to sit in an entry live on the heap and
// are freed only when no raise of this event is running, so a handler may unsubscribe itself.
//
// An event must outlive its own raises (destroying it from one of its handlers is a programmer
// error). Plain classes (not engine objects) get no liveness check: unsubscribe before they die.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/object.h"

namespace engine {

namespace detail {
// Connection ids are unique across every event of the run, so a connection handed to the wrong
// event removes nothing. Only uniqueness matters, so the counter is not reset between runs.
inline std::uint64_t NextConnectionId() {
    static std::uint64_t next = 0;
    return ++next;
}

// The engine object behind a subscriber, or nullptr for plain classes.
template <class T>
const engine::Object* SubscriberObject(T* p) {
    if constexpr (std::is_base_of_v<engine::Object, T>)
        return static_cast<const engine::Object*>(p);
    else if constexpr (std::is_polymorphic_v<T>)
        return dynamic_cast<const engine::Object*>(p);
    else
        return nullptr;
}
}  // namespace detail

// Handle to a callable subscription; empty when default constructed.
class Connection {
public:
    Connection() = default;
    explicit operator bool() const { return _id != 0; }
    friend bool operator==(Connection a, Connection b) { return a._id == b._id; }

private:
    template <class... A>
    friend class Event;
    explicit Connection(std::uint64_t id) : _id(id) {}
    std::uint64_t _id = 0;
};

template <class... A>
class Event {
public:
    Event() = default;
    ~Event() {
        assert(_raiseDepth == 0 && "an event was destroyed by one of its own handlers");
        for (Entry& e : _entries) Free(e);
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&& other) noexcept : _entries(std::move(other._entries)), _version(other._version) {
        assert(other._raiseDepth == 0);
        other._entries.clear();
    }
    Event& operator=(Event&& other) noexcept {
        assert(_raiseDepth == 0 && other._raiseDepth == 0);
        if (this != &other) {
            for (Entry& e : _entries) Free(e);
            _entries = std::move(other._entries);
            _version = other._version;
            other._entries.clear();
        }
        return *this;
    }

    // obj->*method(a...) on every raise. The same pair may be subscribed more than once; each
    // entry is called.
    template <class T, class U>
    void Subscribe(T* obj, void (U::*method)(A...)) {
        AddMember<U, void (U::*)(A...)>(obj, method);
    }
    template <class T, class U>
    void Subscribe(T* obj, void (U::*method)(A...) const) {
        AddMember<const U, void (U::*)(A...) const>(obj, method);
    }
    // Removes the last live subscription of this object and member function. Returns false when
    // there is none.
    template <class T, class U>
    bool Unsubscribe(T* obj, void (U::*method)(A...)) {
        return RemoveMember<U, void (U::*)(A...)>(obj, method);
    }
    template <class T, class U>
    bool Unsubscribe(T* obj, void (U::*method)(A...) const) {
        return RemoveMember<const U, void (U::*)(A...) const>(obj, method);
    }

    // A callable subscription, removed with Unsubscribe(connection).
    template <class F>
        requires(!std::is_member_pointer_v<std::decay_t<F>> && std::is_invocable_v<std::decay_t<F>&, A...>)
    Connection Subscribe(F&& fn) {
        return AddCallable(nullptr, std::forward<F>(fn));
    }
    // As above, but skipped (and dropped) once `owner` is destroyed.
    template <class F>
        requires(!std::is_member_pointer_v<std::decay_t<F>> && std::is_invocable_v<std::decay_t<F>&, A...>)
    Connection Subscribe(const Object* owner, F&& fn) {
        assert(owner && "Subscribe with a null owner");
        return AddCallable(owner, std::forward<F>(fn));
    }
    bool Unsubscribe(Connection c) {
        if (!c) return false;
        for (std::size_t i = _entries.size(); i-- > 0;) {
            Entry& e = _entries[i];
            if (e.removedAt == 0 && e.connection == c._id) {
                MarkRemoved(e);
                CompactIfIdle();
                return true;
            }
        }
        return false;
    }

    void Raise(A... a) {
        const std::uint64_t version = ++_version;
        const std::size_t count = _entries.size();
        ++_raiseDepth;
        struct DepthGuard {
            Event* self;
            ~DepthGuard() {
                if (--self->_raiseDepth == 0 && self->_needsCompact) self->Compact();
            }
        } guard{this};
        for (std::size_t i = 0; i < count; ++i) {
            const Entry e = _entries[i];  // a copy: handlers may subscribe and grow the vector
            if (e.removedAt != 0 && e.removedAt < version) continue;
            if (!OwnerAlive(e)) {
                _needsCompact = true;
                continue;
            }
            e.call(e, a...);
        }
    }

    // Live subscriptions: not unsubscribed, owner not destroyed.
    bool HasSubscribers() const {
        for (const Entry& e : _entries)
            if (e.removedAt == 0 && OwnerAlive(e)) return true;
        return false;
    }
    std::size_t SubscriberCount() const {
        std::size_t n = 0;
        for (const Entry& e : _entries)
            if (e.removedAt == 0 && OwnerAlive(e)) ++n;
        return n;
    }
    // Removes every subscription (a raise in progress still calls the ones present at its start).
    void Clear() {
        for (Entry& e : _entries)
            if (e.removedAt == 0) MarkRemoved(e);
        CompactIfIdle();
    }

private:
    static constexpr std::size_t kInlineBytes = 2 * sizeof(void*);

    struct Entry {
        void (*call)(const Entry&, A&...);
        void (*destroy)(void*);       // frees an out-of-line callable; null otherwise
        void* target;                 // the object, or the out-of-line callable
        std::uint64_t connection;     // 0 for member subscriptions
        std::uint64_t removedAt;      // 0, or the version counter at the unsubscribe
        std::uint32_t ownerSlot;      // 0: no liveness check
        std::uint32_t ownerGeneration;
        alignas(void*) unsigned char bytes[kInlineBytes];  // member pointer, or a small callable
    };
    static_assert(std::is_trivially_copyable_v<Entry>);

    template <class F>
    static constexpr bool kStoredInline = sizeof(F) <= kInlineBytes && alignof(F) <= alignof(void*) &&
                                          std::is_trivially_copyable_v<F> &&
                                          std::is_trivially_destructible_v<F> &&
                                          std::is_invocable_v<const F&, A...>;  // not mutable

    template <class U, class M>
    static void CallMember(const Entry& e, A&... a) {
        M method;
        std::memcpy(&method, e.bytes, sizeof(M));
        (static_cast<U*>(e.target)->*method)(static_cast<A>(a)...);
    }
    template <class F>
    static void CallInline(const Entry& e, A&... a) {
        // Only trivially copyable, const-invocable callables are stored here, so calling the copy
        // held by the raise's entry copy is indistinguishable from calling the original.
        const F& fn = *std::launder(reinterpret_cast<const F*>(e.bytes));
        fn(static_cast<A>(a)...);
    }
    template <class F>
    static void CallHeap(const Entry& e, A&... a) {
        (*static_cast<F*>(e.target))(static_cast<A>(a)...);
    }
    template <class F>
    static void DeleteHeap(void* p) {
        delete static_cast<F*>(p);
    }

    static Entry Blank() {
        Entry e;
        std::memset(static_cast<void*>(&e), 0, sizeof(e));  // padding too: identity is compared bytewise
        return e;
    }

    static void SetOwner(Entry& e, const Object* owner) {
        if (!owner) return;
        // A dead object keeps its old generation, so subscribing it yields an entry that is never
        // called.
        e.ownerSlot = owner->Slot();
        e.ownerGeneration = owner->Generation();
    }
    static bool OwnerAlive(const Entry& e) {
        return e.ownerSlot == 0 || detail::ObjectTable::IsAlive(e.ownerSlot, e.ownerGeneration);
    }

    template <class U, class M, class T>
    static Entry MemberEntry(T* obj, M method) {
        static_assert(sizeof(M) <= kInlineBytes, "member function pointer larger than expected");
        Entry e = Blank();
        U* target = obj;
        e.call = &CallMember<U, M>;
        e.target = const_cast<void*>(static_cast<const void*>(target));
        std::memcpy(e.bytes, &method, sizeof(M));
        return e;
    }
    template <class U, class M, class T>
    void AddMember(T* obj, M method) {
        assert(obj && method && "Subscribe with a null object or method");
        Entry e = MemberEntry<U>(obj, method);
        SetOwner(e, detail::SubscriberObject(obj));
        _entries.push_back(e);
    }
    template <class U, class M, class T>
    bool RemoveMember(T* obj, M method) {
        if (!obj) return false;
        const Entry key = MemberEntry<U>(obj, method);
        for (std::size_t i = _entries.size(); i-- > 0;) {
            Entry& e = _entries[i];
            // Dead entries still match: the usual caller is the object's own OnDestroy.
            if (e.removedAt == 0 && e.connection == 0 && e.call == key.call && e.target == key.target &&
                std::memcmp(e.bytes, key.bytes, kInlineBytes) == 0) {
                MarkRemoved(e);
                CompactIfIdle();
                return true;
            }
        }
        return false;
    }

    template <class F>
    Connection AddCallable(const Object* owner, F&& fn) {
        using Fn = std::decay_t<F>;
        Entry e = Blank();
        if constexpr (kStoredInline<Fn>) {
            ::new (static_cast<void*>(e.bytes)) Fn(std::forward<F>(fn));
            e.call = &CallInline<Fn>;
        } else {
            e.target = new Fn(std::forward<F>(fn));
            e.destroy = &DeleteHeap<Fn>;
            e.call = &CallHeap<Fn>;
        }
        e.connection = detail::NextConnectionId();
        SetOwner(e, owner);
        _entries.push_back(e);
        return Connection(e.connection);
    }

    void MarkRemoved(Entry& e) {
        e.removedAt = ++_version;
        _needsCompact = true;
    }
    void CompactIfIdle() {
        if (_raiseDepth == 0 && _needsCompact) Compact();
    }
    static void Free(Entry& e) {
        if (e.destroy) e.destroy(e.target);
        e.destroy = nullptr;
    }
    // Drops removed and dead entries; only between raises, so no handler is running.
    void Compact() {
        std::size_t out = 0;
        for (std::size_t i = 0; i < _entries.size(); ++i) {
            Entry& e = _entries[i];
            if (e.removedAt != 0 || !OwnerAlive(e)) {
                Free(e);
                continue;
            }
            _entries[out++] = e;
        }
        _entries.resize(out);
        _needsCompact = false;
    }

    std::vector<Entry> _entries;
    std::uint64_t _version = 0;
    int _raiseDepth = 0;
    bool _needsCompact = false;
};

}  // namespace engine
