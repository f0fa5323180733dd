#pragma once
// Selection of the best, nearest or a random element of a collection. Each takes the collection
// by pointer or reference; a missing (null) or empty collection gives "none": nullptr for
// collections of pointers or handles, an empty std::optional otherwise.

#include <cstddef>
#include <iterator>
#include <optional>
#include <type_traits>

#include <glm/glm.hpp>

#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/services/random.h"

namespace game {

namespace collection_detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<engine::Ref<T>> : std::true_type {};

template <class T>
constexpr bool kNullable = std::is_pointer_v<T> || IsRef<T>::value;

template <class T>
using Choice = std::conditional_t<kNullable<T>, T, std::optional<T>>;

template <class C>
using ElementOf = std::remove_cvref_t<decltype(*std::begin(std::declval<const C&>()))>;

template <class T>
Choice<T> None() {
    if constexpr (kNullable<T>)
        return T{};
    else
        return std::nullopt;
}

// World position of an element: a transform, anything exposing its Transform() (pooled objects,
// transform holders), or a component.
template <class E>
glm::vec3 PositionOf(const E& e) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(*e)>, engine::Transform>)
        return e->position();
    else if constexpr (requires { e->Transform().position(); })
        return e->Transform().position();
    else
        return e->transform().position();
}
template <class E>
bool IsPresent(const E& e) {
    if constexpr (kNullable<E>)
        return static_cast<bool>(e);
    else
        return true;
}
}  // namespace collection_detail

// Takes the first element as best; a later element c replaces it when necessaryCondition(c)
// holds and either the best fails the condition or comparer(c, best) holds. The best is
// returned only if it meets the condition.
template <class C, class Cond, class Cmp>
auto ChooseBest(const C* collection, Cond&& necessaryCondition, Cmp&& comparer) -> collection_detail::Choice<collection_detail::ElementOf<C>> {
    using T = collection_detail::ElementOf<C>;
    if (!collection) return collection_detail::None<T>();
    auto it = std::begin(*collection);
    const auto end = std::end(*collection);
    if (it == end) return collection_detail::None<T>();
    const T* best = &*it;
    for (++it; it != end; ++it) {
        const T& c = *it;
        if (necessaryCondition(c) && (!necessaryCondition(*best) || comparer(c, *best))) best = &c;
    }
    if (!necessaryCondition(*best)) return collection_detail::None<T>();
    return *best;
}
template <class C, class Cond, class Cmp>
auto ChooseBest(const C& collection, Cond&& necessaryCondition, Cmp&& comparer) {
    return ChooseBest(&collection, std::forward<Cond>(necessaryCondition), std::forward<Cmp>(comparer));
}

// The element nearest to the target by squared distance; the earlier wins a tie. Null (or
// destroyed) elements are passed over.
template <class C>
auto NearestTo(const C* collection, const glm::vec3& targetPosition) -> collection_detail::Choice<collection_detail::ElementOf<C>> {
    using T = collection_detail::ElementOf<C>;
    if (!collection) return collection_detail::None<T>();
    const T* best = nullptr;
    float bestDistance = 0.0f;
    for (const T& e : *collection) {
        if (!collection_detail::IsPresent(e)) continue;
        const glm::vec3 d = collection_detail::PositionOf(e) - targetPosition;
        const float distance = glm::dot(d, d);
        if (!best || distance < bestDistance) {
            best = &e;
            bestDistance = distance;
        }
    }
    if (!best) return collection_detail::None<T>();
    return *best;
}
template <class C>
auto NearestTo(const C& collection, const glm::vec3& targetPosition) {
    return NearestTo(&collection, targetPosition);
}
template <class C>
auto NearestTo(const C& collection, const engine::Transform& targetTransform) {
    return NearestTo(&collection, targetTransform.position());
}
template <class C>
auto NearestTo(const C* collection, const engine::Transform& targetTransform) {
    return NearestTo(collection, targetTransform.position());
}

// An element at a uniformly random index in [0, count), drawn from the shared generator.
template <class C>
auto Random(const C* collection) -> collection_detail::Choice<collection_detail::ElementOf<C>> {
    using T = collection_detail::ElementOf<C>;
    if (!collection) return collection_detail::None<T>();
    const auto count = static_cast<int>(std::distance(std::begin(*collection), std::end(*collection)));
    if (count == 0) return collection_detail::None<T>();
    auto it = std::begin(*collection);
    std::advance(it, engine::Random::Range(0, count));
    return *it;
}
template <class C>
auto Random(const C& collection) {
    return Random(&collection);
}

// A uniformly random element among those meeting `condition` (one draw, whatever the count).
// The condition is evaluated twice per element, so it must not have side effects.
template <class C, class Cond>
auto RandomWhere(const C* collection, Cond&& condition) -> collection_detail::Choice<collection_detail::ElementOf<C>> {
    using T = collection_detail::ElementOf<C>;
    if (!collection) return collection_detail::None<T>();
    int matching = 0;
    for (const T& e : *collection)
        if (condition(e)) ++matching;
    if (matching == 0) return collection_detail::None<T>();
    int pick = engine::Random::Range(0, matching);
    for (const T& e : *collection)
        if (condition(e) && pick-- == 0) return e;
    return collection_detail::None<T>();
}
template <class C, class Cond>
auto RandomWhere(const C& collection, Cond&& condition) {
    return RandomWhere(&collection, std::forward<Cond>(condition));
}

}  // namespace game
