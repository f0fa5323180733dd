#pragma once
// DataClassGenerator: writes the accessor half of a saved record from a small JSON description
// of its fields (tools/records/*.json). The library of the authoring tool record_generator;
// nothing in the running game calls it. Its rules are the convention every record's accessors follow:
//
//   - Only non-public fields annotated "Get" and/or "Set" get accessors, in declaration order.
//   - The accessor is named after the field through ToPascalCase; JSON never sees it (the JSON
//     form lists fields only).
//   - Reference-type fields (records, dictionaries, strings, arrays) get a read accessor (mutable
//     and const) and never a write accessor; the type is written with CleanTypeName.
//   - Value-type fields use AliasKeyword; "Set" adds SetName(value), private when its accessor is
//     Private, which returns at once on an equal value; an observable one also gets a public
//     engine::Event "On<Name>Changed" raised with the new value.
//   - One #include per header the kept fields' types need (the description's hand-written half
//     first, nlohmann/json last, no duplicates), a blank line, then the companion class.
//   - Lines end with CRLF; access sections are indented four spaces, accessors eight, statements
//     twelve.
//
// The companion cannot add to an existing class, so it is the record class itself, deriving from the
// hand-written class that declares the fields ("base" in the description).
//
// Description: {"name", "namespace", "base", "baseHeader", "types": {cpp name: {"header",
// "valueType"}}, "fields": [{"name", "type", "public", "get", "set": {"accessor", "observable"}}]}.
// Types are written as in "Dictionary<string, int>" or "int[]"; built-in keywords come from the
// type table, generic names may carry an arity mark ("Dictionary`2").

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

enum class Accessor { Public = 0, Private = 1 };

struct GetAttribute {};
struct SetAttribute {
    Accessor accessor = Accessor::Public;
    bool observable = false;
};

struct TypeRef {
    std::string name;                // "int", "Dictionary`2", "game::ResourceData"; empty for arrays
    std::vector<TypeRef> arguments;  // generic arguments, or the element of an array
    bool isArray = false;
    bool IsGeneric() const { return !isArray && !arguments.empty(); }
};

struct TypeInfoEntry {
    std::string text;    // C++ type text
    std::string header;  // "<string>", "persistence/dictionary.h", or empty when none is needed
    bool valueType = false;
};

struct FieldDescription {
    std::string name;
    TypeRef type;
    bool isPublic = false;
    std::optional<GetAttribute> get;
    std::optional<SetAttribute> set;
};

struct RecordDescription {
    std::string name;
    std::string nameSpace;   // empty: global
    std::string base;        // the hand-written half; empty when there is none
    std::string baseHeader;
    std::map<std::string, TypeInfoEntry> types;  // the record's own types, by C++ name
    std::vector<FieldDescription> fields;
};

// A description that cannot be turned into code (unknown type, malformed entry).
class GeneratorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ClassGenerationExtensions {
    // The built-in types by keyword (14 entries).
    static const std::map<std::string, TypeInfoEntry>& typeToAlias();
    // The keyword's C++ text, or the type's own name when it has none.
    static std::string AliasKeyword(const TypeRef& type);
};

class DataClassGenerator {
public:
    static std::string GenerateClass(const RecordDescription& record);

    static std::string ToPascalCase(const std::string& str);
    static std::string GetNameWithoutGenericArity(const TypeRef& type);
    static std::string CleanTypeName(const TypeRef& type);
    // The headers the type needs: its own, then (generic types) its arguments', recursively.
    static std::vector<std::string> GetNamespaces(const TypeRef& type, const RecordDescription& record);

    // "Dictionary<string, Dictionary<string, int>>", "int[]".
    static TypeRef ParseType(const std::string& text);
    static RecordDescription ParseDescription(const nlohmann::json& description);
};

}  // namespace game
