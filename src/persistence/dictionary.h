#pragma once
// Dictionary<K, V>: the string-keyed maps of the saved records. Insertion-ordered, so a record's
// JSON object lists its members in the order they were first added (a removed key that comes
// back goes to the end). Lookups are linear, which suits maps of a handful to a few dozen
// entries; entries are stored by value, so an iterator or reference is invalidated by any
// insertion or removal.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "persistence/save_read.h"

namespace game {

template <class K, class V>
class Dictionary {
public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() { return _entries.begin(); }
    iterator end() { return _entries.end(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }
    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    void clear() { _entries.clear(); }
    void reserve(std::size_t n) { _entries.reserve(n); }

    iterator find(const K& key) {
        return std::find_if(_entries.begin(), _entries.end(), [&](const value_type& e) { return e.first == key; });
    }
    const_iterator find(const K& key) const {
        return std::find_if(_entries.begin(), _entries.end(), [&](const value_type& e) { return e.first == key; });
    }
    bool contains(const K& key) const { return find(key) != end(); }

    // The value under the key; a default value is added at the end first when there is none.
    V& operator[](const K& key) {
        auto it = find(key);
        if (it != end()) return it->second;
        _entries.emplace_back(key, V{});
        return _entries.back().second;
    }
    // Adds an entry at the end without looking for the key: for filling from a source whose keys
    // are already unique (a JSON object), where operator[] would make the fill quadratic.
    void AppendUnique(K key, V value) { _entries.emplace_back(std::move(key), std::move(value)); }
    // Removes the key; false when it was not there.
    bool erase(const K& key) {
        auto it = find(key);
        if (it == end()) return false;
        _entries.erase(it);
        return true;
    }

    friend bool operator==(const Dictionary&, const Dictionary&) = default;

private:
    std::vector<value_type> _entries;
};

// JSON form: an object whose member names are the keys, in the dictionary's order.
template <class BasicJson, class V>
void to_json(BasicJson& j, const Dictionary<std::string, V>& d) {
    j = BasicJson::object();
    auto& members = j.template get_ref<typename BasicJson::object_t&>();
    if constexpr (requires { members.emplace_back(std::string(), BasicJson()); }) {
        // An ordered object's keyed insert searches the members before it, which made every
        // save of a large dictionary quadratic; the keys here are unique already.
        members.reserve(d.size());
        for (const auto& [key, value] : d) members.emplace_back(key, BasicJson(value));
    } else {
        for (const auto& [key, value] : d) j[key] = value;
    }
}

// An entry that does not convert is left out (and reported, see save_read.h); the others load.
template <class BasicJson, class V>
void from_json(const BasicJson& j, Dictionary<std::string, V>& d) {
    if (!j.is_object()) throw SaveSystem::SavedValueError("expected an object, found " + SaveSystem::detail::Describe(j));
    d.clear();
    d.reserve(j.size());
    for (auto it = j.begin(); it != j.end(); ++it) {
        V value{};
        if (SaveSystem::ReadSavedEntry(it.key(), it.value(), value)) d.AppendUnique(it.key(), std::move(value));
    }
}

}  // namespace game
