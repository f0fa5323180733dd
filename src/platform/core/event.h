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
// a handler may grow the vector safely.
//
// Unsubscribing is O(1) on average: it leaves a tombstone (the entry's removedAt version, which
// the snapshot rule above reads) instead of rewriting the list. Tombstones are compacted after
// the outermost raise, or outside a raise once they make up half the list. Events with more than
// kIndexedAbove entries keep an index from subscriber identity to its latest entry (entries of
// one identity are chained newest to oldest), so finding the entry does not scan either. Callables too big to sit in an entry live on the heap and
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
#include <unordered_map>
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
    Event(Event&& other) noexcept
        : _entries(std::move(other._entries)),
          _latest(std::move(other._latest)),
          _version(other._version),
          _tombstones(other._tombstones),
          _indexed(other._indexed) {
        assert(other._raiseDepth == 0);
        other.Reset();
    }
    Event& operator=(Event&& other) noexcept {
        assert(_raiseDepth == 0 && other._raiseDepth == 0);
        if (this != &other) {
            for (Entry& e : _entries) Free(e);
            _entries = std::move(other._entries);
            _latest = std::move(other._latest);
            _version = other._version;
            _tombstones = other._tombstones;
            _indexed = other._indexed;
            other.Reset();
        }
        return *this;
    }

    // Above this many entries the identity index is kept (below it a scan is cheaper).
    static constexpr std::size_t kIndexedAbove = 16;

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
        Entry key = Blank();
        key.connection = c._id;
        return RemoveMatching(key);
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
                _needsCompact = true;  // dropped by the compaction after the raise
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
        std::uint32_t older;          // previous entry of the same identity hash (indexed events), or kNoEntry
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

    static constexpr std::uint32_t kNoEntry = ~0u;

    static Entry Blank() {
        Entry e;
        std::memset(static_cast<void*>(&e), 0, sizeof(e));  // padding too: identity is compared bytewise
        e.older = kNoEntry;
        return e;
    }

    // Identity: the connection id for callables; call, target and member bytes for members.
    static bool SameIdentity(const Entry& a, const Entry& b) {
        if (a.connection != 0 || b.connection != 0) return a.connection == b.connection;
        return a.call == b.call && a.target == b.target && std::memcmp(a.bytes, b.bytes, kInlineBytes) == 0;
    }
    static std::uint64_t IdentityHash(const Entry& e) {
        if (e.connection != 0) return e.connection * 0x9e3779b97f4a7c15ull;
        std::uint64_t h = reinterpret_cast<std::uintptr_t>(e.target) * 0x9e3779b97f4a7c15ull;
        h ^= reinterpret_cast<std::uintptr_t>(e.call) + 0x632be59bd9b4e019ull + (h << 6) + (h >> 2);
        std::uint64_t words[kInlineBytes / sizeof(std::uint64_t)];
        std::memcpy(words, e.bytes, kInlineBytes);
        for (std::uint64_t w : words) h ^= w + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        return h;
    }

    void Append(Entry e) {
        if (_indexed) {
            std::uint32_t& latest = _latest[IdentityHash(e)];
            e.older = latest;
            latest = static_cast<std::uint32_t>(_entries.size());
        }
        _entries.push_back(e);
        if (!_indexed && _entries.size() > kIndexedAbove) BuildIndex();
    }

    // Rebuilds the chains and heads from the entries as they are (after a compaction the keys
    // of survivors already exist, so this allocates only for identities new to the index).
    void BuildIndex() {
        _indexed = true;
        for (auto& kv : _latest) kv.second = kNoEntry;
        for (std::size_t i = 0; i < _entries.size(); ++i) {
            std::uint32_t& latest = _latest[IdentityHash(_entries[i])];
            _entries[i].older = latest;
            latest = static_cast<std::uint32_t>(i);
        }
        std::erase_if(_latest, [](const auto& kv) { return kv.second == kNoEntry; });
    }

    // Removes the newest live entry with key's identity.
    bool RemoveMatching(const Entry& key) {
        if (_indexed) {
            auto it = _latest.find(IdentityHash(key));
            if (it == _latest.end()) return false;
            for (std::uint32_t i = it->second; i != kNoEntry; i = _entries[i].older) {
                Entry& e = _entries[i];
                // Dead entries still match: the usual caller is the object's own OnDestroy.
                if (e.removedAt == 0 && SameIdentity(e, key)) {
                    MarkRemoved(e);
                    CompactIfIdle();
                    return true;
                }
            }
            return false;
        }
        for (std::size_t i = _entries.size(); i-- > 0;) {
            Entry& e = _entries[i];
            if (e.removedAt == 0 && SameIdentity(e, key)) {
                MarkRemoved(e);
                CompactIfIdle();
                return true;
            }
        }
        return false;
    }

    void Reset() {
        _entries.clear();
        _latest.clear();
        _tombstones = 0;
        _indexed = false;
        _needsCompact = false;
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
        Append(e);
    }
    template <class U, class M, class T>
    bool RemoveMember(T* obj, M method) {
        if (!obj) return false;
        return RemoveMatching(MemberEntry<U>(obj, method));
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
        Append(e);
        return Connection(e.connection);
    }

    void MarkRemoved(Entry& e) {
        e.removedAt = ++_version;
        ++_tombstones;
        _needsCompact = true;
    }
    // Outside a raise, tombstones wait until they are half the list (amortised O(1) per
    // unsubscribe); a raise compacts whatever it left behind when it ends.
    void CompactIfIdle() {
        if (_raiseDepth == 0 && _needsCompact && _tombstones * 2 >= _entries.size()) Compact();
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
        _tombstones = 0;
        _needsCompact = false;
        if (_indexed) BuildIndex();
    }

    std::vector<Entry> _entries;
    std::unordered_map<std::uint64_t, std::uint32_t> _latest;  // identity hash -> newest entry
    std::uint64_t _version = 0;
    std::size_t _tombstones = 0;  // unsubscribed entries not yet compacted
    bool _indexed = false;
    int _raiseDepth = 0;
    bool _needsCompact = false;
};

}  // namespace engine
