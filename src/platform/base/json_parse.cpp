/*
 * Turns JSON text into a Json tree from the library's SAX events instead of letting the library
 * build the tree. ParseJson runs sax_parse over a LinearBuilder, whose value events all go through
 * Put, while a stack of open containers says where the next value belongs. Starting an object or
 * array stores it in its parent and pushes it; ending it pops it, for an object after its repeated
 * names are settled. The same stack yields the error path, and the caller's output is replaced
 * only after a full parse.
 */
#include "platform/base/json_parse.h"

#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Builds the document from the parser's events, appending members without searching for them.
class LinearBuilder {
public:
    // The tree grows inside the caller's `root`, which has to outlive the builder.
    explicit LinearBuilder(Json& root) : _root(root) {}

    // Put returns a pointer that is never null, so as a bool it tells the parser to go on.
    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(Json::number_integer_t v) { return Put(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(v); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return Put(v); }
    bool string(Json::string_t& v) { return Put(std::move(v)); }
    bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))); }

    bool start_object(std::size_t) {
        // Put comes before the push: it looks at the top of the stack, which must still be the
        // parent.
        Json* object = Put(Json::object());
        _open.push_back({object, {}, 0, false});
        return true;
    }
    bool key(Json::string_t& name) {
        _open.back().key = std::move(name);
        _open.back().keyPending = true;
        return true;
    }
    bool end_object() {
        // Nested objects end first, so their own repeats are settled before this one's members are
        // moved around.
        SettleDuplicates(_open.back().value->get_ref<Json::object_t&>());
        _open.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        Json* array = Put(Json::array());
        _open.push_back({array, {}, 0, false});
        return true;
    }
    bool end_array() {
        _open.pop_back();
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        _error.path = Path();
        if (e.id == 406) {  // out_of_range: a number that does not fit a double
            _error.kind = JsonParseError::Kind::NumberOutOfRange;
            // The library gives the offending number only inside its message text, so it is cut
            // out from there.
            std::string what = e.what();
            // "[json.exception.out_of_range.406] number overflow parsing '1e400'"
            const auto quote = what.find('\'');
            // Subtracting 2 drops the opening quote and the last character, the closing quote, so
            // '1e400' gives 1e400. Without a quote the number stays blank.
            const std::string number =
                quote == std::string::npos ? std::string() : what.substr(quote + 1, what.size() - quote - 2);
            _error.message = "number " + number + " is beyond the range of a double";
        } else {
            _error.kind = JsonParseError::Kind::Syntax;
            _error.message = e.what();
        }
        // False stops the parse and becomes the result of sax_parse.
        return false;
    }

    const JsonParseError& error() const { return _error; }

private:
    struct Open {
        // Points into the parent's storage, which may move when the parent grows. New values go to
        // the innermost container, so the parent cannot grow until this entry is popped.
        Json* value;
        std::string key;    // objects: the name just read, until its value arrives
        std::size_t count;  // arrays: elements so far
        bool keyPending;    // objects: a name was read and its value has not started
    };

    template <class V>
    Json* Put(V&& v) {
        // Nothing is open, so this value is the document's root.
        if (_open.empty()) {
            _root = Json(std::forward<V>(v));
            return &_root;
        }
        Open& top = _open.back();
        if (top.value->is_array()) {
            auto& elements = top.value->get_ref<Json::array_t&>();
            elements.emplace_back(std::forward<V>(v));
            // Counted as soon as the element is stored, so while a child container is open its
            // index is count - 1.
            ++top.count;
            return &elements.back();
        }
        auto& members = top.value->get_ref<Json::object_t&>();
        members.emplace_back(std::move(top.key), Json(std::forward<V>(v)));
        top.key.clear();
        // From here on Path names this member through members.back() instead of the pending key.
        top.keyPending = false;
        return &members.back().second;
    }

    // The document position the parser is at, as a JSON pointer.
    std::string Path() const {
        std::string out;
        // For {"a":[1,2,1e400]} the outer object has no pending name and gives its last member,
        // /a; the innermost array has count 2 and gives /2, so the path is /a/2.
        for (std::size_t i = 0; i < _open.size(); ++i) {
            const Open& o = _open[i];
            const bool innermost = i + 1 == _open.size();
            if (o.value->is_array()) {
                // An open child is the last element; the innermost array is reading its next one.
                out += '/' + std::to_string(innermost ? o.count : o.count - 1);
                continue;
            }
            const auto& members = o.value->get_ref<const Json::object_t&>();
            const std::string* name = o.keyPending              ? &o.key
                                      : !innermost && !members.empty() ? &members.back().first
                                                                       : nullptr;
            if (!name) continue;  // between members: the object itself is the place
            out += '/';
            for (char c : *name) {
                // JSON pointer escaping keeps a name's own slash apart from the separator: a/b is
                // written a~1b.
                if (c == '~') out += "~0";
                else if (c == '/') out += "~1";
                else out += c;
            }
        }
        return out;
    }

    static bool HasRepeatedNames(const Json::object_t& members) {
        const std::size_t n = members.size();
        if (n < 2) return false;
        // Comparing pairs costs at most 120 comparisons for 16 names and needs no hash set.
        if (n <= 16) {
            for (auto i = members.begin() + 1; i != members.end(); ++i)
                for (auto j = members.begin(); j != i; ++j)
                    if (i->first == j->first) return true;
            return false;
        }
        std::unordered_set<std::string_view> seen;
        seen.reserve(n);
        for (const auto& member : members)
            if (!seen.insert(member.first).second) return true;
        return false;
    }

    // Repeated names: the first keeps its place and takes the last value.
    static void SettleDuplicates(Json::object_t& members) {
        if (!HasRepeatedNames(members)) return;
        Json::object_t settled;
        settled.reserve(members.size());
        {
            // Views into `members`, which stays as it is until the swap below.
            std::unordered_map<std::string_view, std::size_t> first;
            first.reserve(members.size());
            // With {"a":1,"b":2,"a":3}, a gets index 0 and b index 1; the second a finds index 0
            // and overwrites 1 with 3, leaving {"a":3,"b":2}.
            for (auto& member : members) {
                auto [at, isNew] = first.emplace(member.first, settled.size());
                if (isNew)
                    settled.emplace_back(member.first, std::move(member.second));
                else
                    (settled.begin() + static_cast<std::ptrdiff_t>(at->second))->second = std::move(member.second);
            }
        }
        // Swaps the contents, so the object stays at the address its stack entry holds.
        members.swap(settled);
    }

    Json& _root;
    std::vector<Open> _open;
    JsonParseError _error;
};

}  // namespace

bool ParseJson(std::string_view text, Json& out, JsonParseError& error) {
    // Built apart from `out`, so a failure halfway leaves the caller's value as it was.
    Json built;
    LinearBuilder builder(built);
    const bool ok = Json::sax_parse(text.begin(), text.end(), &builder);
    if (!ok) {
        error = builder.error();
        // Covers a parse that failed without parse_error being called, so a false return carries a
        // kind other than None.
        if (error.kind == JsonParseError::Kind::None) {
            error.kind = JsonParseError::Kind::Syntax;
            error.message = "not a complete JSON value";
        }
        return false;
    }
    out = std::move(built);
    // Clears what an earlier failed call may have left in the caller's error.
    error = {};
    return true;
}

}  // namespace engine
