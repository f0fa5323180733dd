/*
 * Keeps the pointer to the active SaveReadScope and builds its error lines. A scope installs
 * itself on construction, ReadLeniently finds it through Active and pushes path segments, and
 * Report joins them to the key.
 */
#include "persistence/save_read.h"

#include "platform/base/printable.h"

namespace game::SaveSystem {
namespace {
SaveReadScope* g_active = nullptr;  // main thread only

template <class BasicJson>
std::string DescribeAny(const BasicJson& j) {
    constexpr std::size_t kMax = 40;
    std::string text = j.dump(-1, ' ', false, BasicJson::error_handler_t::replace);
    // Counted in bytes: a 50-byte dump becomes its first 40 bytes plus three dots, 43 in all.
    if (text.size() > kMax) {
        text.resize(kMax);
        text += "...";
    }
    return text;
}
}  // namespace

SaveReadScope::SaveReadScope(std::string key) : _key(std::move(key)), _previous(g_active) { g_active = this; }
// Puts back the pointer found at construction, so strict reading resumes when that was null.
SaveReadScope::~SaveReadScope() { g_active = _previous; }
SaveReadScope* SaveReadScope::Active() { return g_active; }

void SaveReadScope::Report(const std::string& message) {
    std::string where = _key;
    for (const auto& segment : _path) where += "/" + segment;
    _problems.push_back(engine::Printable("Saved data [" + where + "] could not be read: " + message +
                                          "; it takes its default"));
}

namespace detail {
std::string Describe(const nlohmann::ordered_json& j) { return DescribeAny(j); }
std::string Describe(const nlohmann::json& j) { return DescribeAny(j); }
}  // namespace detail

}  // namespace game::SaveSystem
