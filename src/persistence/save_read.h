#pragma once
// Reading saved records leniently: one bad value costs that value, not the record around it.
//
// A record's from_json reads each member with ReadMember and each dictionary entry through
// ReadSavedEntry. While a SaveReadScope is alive (the save store opens one around every
// conversion), a member or entry that does not convert (a string where an int belongs, a null
// entry, a number that does not fit the type) keeps its default and is reported with its path;
// the rest of the record loads. Without a scope the first problem throws, as nlohmann's own
// conversions do.
//
// Numbers are range checked (engine::JsonNumberFits): 2147483648, 4.7 or 1e308 never become a
// different int or float.

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/json_number.h"

namespace game::SaveSystem {

// A saved value of the wrong kind or out of range.
class SavedValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Collects the problems of one conversion. Main thread only; scopes do not nest.
class SaveReadScope {
public:
    explicit SaveReadScope(std::string key);
    ~SaveReadScope();
    SaveReadScope(const SaveReadScope&) = delete;
    SaveReadScope& operator=(const SaveReadScope&) = delete;

    // One error line per problem: "Saved data [gameData/resourceData/resources/wood] could not be
    // read: expected an integer, found \"45\"; it takes its default".
    const std::vector<std::string>& Problems() const { return _problems; }

    // Used by the readers below.
    static SaveReadScope* Active();
    void Push(const std::string& segment) { _path.push_back(segment); }
    void Pop() { _path.pop_back(); }
    void Report(const std::string& message);

private:
    std::string _key;
    std::vector<std::string> _path;
    std::vector<std::string> _problems;
    SaveReadScope* _previous;
};

namespace detail {
// The value as a short piece of text for an error line.
std::string Describe(const nlohmann::ordered_json& j);
std::string Describe(const nlohmann::json& j);
}  // namespace detail

// Converts `j` into `out`: bools, strings and numbers strictly (numbers range checked), anything
// else through its from_json. Throws SavedValueError or a JSON exception on a mismatch.
template <class T, class BasicJson>
void ReadSaved(const BasicJson& j, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) throw SavedValueError("expected true or false, found " + detail::Describe(j));
        out = j.template get<bool>();
    } else if constexpr (std::is_arithmetic_v<T>) {
        if (!engine::JsonNumberFits(j, out)) {
            throw SavedValueError(std::string(std::is_integral_v<T> ? "expected an integer" : "expected a number") +
                                  (j.is_number() ? " that fits, found " : ", found ") + detail::Describe(j));
        }
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) throw SavedValueError("expected a string, found " + detail::Describe(j));
        out = j.template get<std::string>();
    } else {
        out = j.template get<T>();
    }
}

// Runs `read` as the step into `segment`. Inside a scope a failure is reported and false
// returned; outside one it propagates.
template <class F>
bool ReadLeniently(const std::string& segment, F&& read) {
    SaveReadScope* scope = SaveReadScope::Active();
    if (!scope) {
        read();
        return true;
    }
    scope->Push(segment);
    try {
        read();
    } catch (const SavedValueError& e) {
        scope->Report(e.what());
        scope->Pop();
        return false;
    } catch (const nlohmann::json::exception& e) {
        scope->Report(e.what());
        scope->Pop();
        return false;
    }
    scope->Pop();
    return true;
}

// Reads member `name` into `field` when it is present and not null (a record written before
// the member existed still loads); a member that does not convert leaves the field's default.
template <class F, class BasicJson>
void ReadMember(const BasicJson& j, const char* name, F& field) {
    if (!j.is_object()) throw SavedValueError("expected an object, found " + detail::Describe(j));
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return;
    F value{};
    if (ReadLeniently(name, [&] { ReadSaved(*it, value); })) field = std::move(value);
}

// One entry of a saved dictionary; false when it was reported and is to be left out.
template <class V, class BasicJson>
bool ReadSavedEntry(const std::string& key, const BasicJson& j, V& out) {
    return ReadLeniently(key, [&] { ReadSaved(j, out); });
}

}  // namespace game::SaveSystem
