#pragma once
// InlineFunction<R(A...), N>: a move-only type-erased callable that keeps callables of up to N
// bytes inside itself, so storing the usual lambda (a `this` pointer and a value or two) never
// touches the heap. Larger callables, or ones that may throw while moving, are boxed on the heap
// instead; that is the only allocation this type ever makes.
//
// std::function was turned down for tween callbacks: its small-object buffer is 16 bytes in
// libstdc++ and it is copyable, which forbids capturing move-only state.

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace engine::tween {

template <class Signature, std::size_t Capacity>
class InlineFunction;

template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
public:
    // True when a callable of type F is stored without a heap allocation.
    template <class F>
    static constexpr bool kStoresInline = sizeof(F) <= Capacity && alignof(F) <= alignof(void*) &&
                                          std::is_nothrow_move_constructible_v<F>;

    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, InlineFunction> &&
                                                std::is_invocable_r_v<R, std::decay_t<F>&, Args...>>>
    InlineFunction(F&& f) {
        Emplace(std::forward<F>(f));
    }
    InlineFunction(InlineFunction&& other) noexcept { MoveFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    template <class F>
    void Emplace(F&& f) {
        using D = std::decay_t<F>;
        Reset();
        if constexpr (kStoresInline<D>) {
            ::new (static_cast<void*>(_storage)) D(std::forward<F>(f));
            _invoke = [](void* p, Args... a) -> R { return (*static_cast<D*>(p))(std::forward<Args>(a)...); };
            if constexpr (!std::is_trivially_copyable_v<D> || !std::is_trivially_destructible_v<D>)
                _manage = &ManageInline<D>;
        } else {
            D* boxed = new D(std::forward<F>(f));
            std::memcpy(_storage, &boxed, sizeof boxed);
            _invoke = [](void* p, Args... a) -> R {
                D* target;
                std::memcpy(&target, p, sizeof target);
                return (*target)(std::forward<Args>(a)...);
            };
            _manage = &ManageBoxed<D>;
        }
    }

    void Reset() {
        if (_manage) _manage(Op::Destroy, _storage, nullptr);
        _invoke = nullptr;
        _manage = nullptr;
    }

    explicit operator bool() const { return _invoke != nullptr; }
    R operator()(Args... a) const { return _invoke(const_cast<unsigned char*>(_storage), std::forward<Args>(a)...); }

private:
    enum class Op { Destroy, Move };
    using Invoke = R (*)(void*, Args...);
    using Manage = void (*)(Op, void* self, void* from);

    template <class D>
    static void ManageInline(Op op, void* self, void* from) {
        if (op == Op::Destroy) {
            static_cast<D*>(self)->~D();
        } else {
            D* src = static_cast<D*>(from);
            ::new (self) D(std::move(*src));
            src->~D();
        }
    }
    template <class D>
    static void ManageBoxed(Op op, void* self, void* from) {
        if (op == Op::Destroy) {
            D* boxed;
            std::memcpy(&boxed, self, sizeof boxed);
            delete boxed;
        } else {
            std::memcpy(self, from, sizeof(D*));
        }
    }

    void MoveFrom(InlineFunction& other) noexcept {
        if (!other._invoke) return;
        if (other._manage)
            other._manage(Op::Move, _storage, other._storage);
        else
            std::memcpy(_storage, other._storage, Capacity);
        _invoke = other._invoke;
        _manage = other._manage;
        other._invoke = nullptr;
        other._manage = nullptr;
    }

    alignas(void*) unsigned char _storage[Capacity < sizeof(void*) ? sizeof(void*) : Capacity];
    Invoke _invoke = nullptr;
    Manage _manage = nullptr;
};

}  // namespace engine::tween
