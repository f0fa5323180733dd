#pragma once
// Writing a value into a JSON node that already holds an earlier version of it, reusing the
// node's storage: numbers and bools replace in place, a string is assigned into the old string's
// buffer, an array of the same length and an object with the same members in the same order are
// updated member by member. Anything else (a new member, a changed order, another kind) builds
// the node afresh, so the result is always what `j = value` gives.
//
// A record stored again and again with small changes (the save's records, every save cycle)
// then costs no heap allocation once its shape has settled.
//
// Record types take part through their to_json, which AssignJson calls on the existing node:
// a to_json written with AssignMembers (or over a Dictionary, whose to_json does the same)
// reuses; one that assigns a fresh object rebuilds, correctly, as before.

#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

template <class BasicJson, class T>
void AssignJson(BasicJson& j, const T& value);

namespace json_assign_detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class BasicJson>
void AssignTree(BasicJson& j, const BasicJson& value) {
    if (j.type() != value.type()) {
        j = value;
        return;
    }
    if (value.is_string()) {
        *j.template get_ptr<typename BasicJson::string_t*>() = *value.template get_ptr<const typename BasicJson::string_t*>();
    } else if (value.is_array()) {
        auto& to = *j.template get_ptr<typename BasicJson::array_t*>();
        const auto& from = *value.template get_ptr<const typename BasicJson::array_t*>();
        to.resize(from.size());
        for (std::size_t i = 0; i < from.size(); ++i) AssignTree(to[i], from[i]);
    } else if (value.is_object()) {
        if (j.size() != value.size()) {
            j = value;
            return;
        }
        auto a = j.begin();
        for (auto b = value.begin(); b != value.end(); ++a, ++b) {
            if (a.key() != b.key()) {
                j = value;
                return;
            }
        }
        a = j.begin();
        for (auto b = value.begin(); b != value.end(); ++a, ++b) AssignTree(a.value(), b.value());
    } else {
        j = value;  // numbers, bools, null: nothing on the heap
    }
}

template <class BasicJson>
bool NamesMatch(typename BasicJson::iterator) {
    return true;
}
template <class BasicJson, class T, class... Rest>
bool NamesMatch(typename BasicJson::iterator it, const char* name, const T&, const Rest&... rest) {
    if (it.key() != name) return false;
    return NamesMatch<BasicJson>(++it, rest...);
}

template <class BasicJson>
void AssignInOrder(typename BasicJson::iterator) {}
template <class BasicJson, class T, class... Rest>
void AssignInOrder(typename BasicJson::iterator it, const char*, const T& value, const Rest&... rest) {
    AssignJson(it.value(), value);
    AssignInOrder<BasicJson>(++it, rest...);
}

template <class BasicJson>
void Build(BasicJson&) {}
template <class BasicJson, class T, class... Rest>
void Build(BasicJson& j, const char* name, const T& value, const Rest&... rest) {
    AssignJson(j[name], value);
    Build(j, rest...);
}

}  // namespace json_assign_detail

template <class BasicJson, class T>
void AssignJson(BasicJson& j, const T& value) {
    if constexpr (std::is_same_v<T, BasicJson>) {
        json_assign_detail::AssignTree(j, value);
    } else if constexpr (std::is_arithmetic_v<T>) {
        j = value;
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        if (auto* s = j.template get_ptr<typename BasicJson::string_t*>())
            s->assign(std::string_view(value));
        else
            j = std::string(std::string_view(value));
    } else if constexpr (json_assign_detail::IsVector<T>::value) {
        if (!j.is_array()) j = BasicJson::array();
        auto& items = *j.template get_ptr<typename BasicJson::array_t*>();
        items.resize(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) AssignJson(items[i], value[i]);
    } else {
        // A record: its own to_json, on the node as it stands.
        nlohmann::adl_serializer<T>::to_json(j, value);
    }
}

// For a record's to_json: AssignMembers(j, "name", field, "other", other, ...) makes j the object
// of these members in this order, reusing j when it already is exactly that.
template <class BasicJson, class... Args>
void AssignMembers(BasicJson& j, const Args&... namesAndValues) {
    static_assert(sizeof...(Args) % 2 == 0, "AssignMembers takes name, value pairs");
    if (j.is_object() && j.size() == sizeof...(Args) / 2 &&
        json_assign_detail::NamesMatch<BasicJson>(j.begin(), namesAndValues...)) {
        json_assign_detail::AssignInOrder<BasicJson>(j.begin(), namesAndValues...);
        return;
    }
    j = BasicJson::object();
    json_assign_detail::Build(j, namesAndValues...);
}

// For a map-like record (a range of key, value pairs, keys unique): makes j the object of these
// members in the range's order, reusing j when it already has exactly these keys in that order.
template <class BasicJson, class Pairs>
void AssignObjectFrom(BasicJson& j, const Pairs& pairs) {
    bool same = j.is_object() && j.size() == static_cast<std::size_t>(std::distance(std::begin(pairs), std::end(pairs)));
    if (same) {
        auto it = j.begin();
        for (const auto& [key, value] : pairs) {
            if (it.key() != key) {
                same = false;
                break;
            }
            ++it;
        }
    }
    if (same) {
        auto it = j.begin();
        for (const auto& [key, value] : pairs) {
            AssignJson(it.value(), value);
            ++it;
        }
        return;
    }
    j = BasicJson::object();
    // Appended straight to the object: a keyed insert would search linearly, and the keys are
    // unique already.
    auto& members = *j.template get_ptr<typename BasicJson::object_t*>();
    if constexpr (requires { members.reserve(1); members.emplace_back(std::string(), BasicJson()); }) {
        members.reserve(static_cast<std::size_t>(std::distance(std::begin(pairs), std::end(pairs))));
        for (const auto& [key, value] : pairs) {
            members.emplace_back(key, BasicJson());
            AssignJson(members.back().second, value);
        }
    } else {
        for (const auto& [key, value] : pairs) AssignJson(j[key], value);
    }
}

}  // namespace engine
