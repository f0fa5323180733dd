/*
 * Turns a JSON record description into the C++ text of a companion class holding accessors for its
 * fields. ParseDescription builds a RecordDescription, with TypeParser turning the text of a
 * field's type into a TypeRef tree. GenerateClass then walks the kept fields twice: first through
 * GetNamespaces to collect headers, then through AccessorBlock to write the accessors. Parsing
 * checks syntax alone; type names are looked up during generation, so a description can parse and
 * still be refused later. The only shared state is two constant lookup tables, and bad input is
 * reported by throwing GeneratorError.
 */
#include "record_generator/data_class_generator.h"

#include <algorithm>
#include <cctype>

namespace game {
namespace {

constexpr const char* kEol = "\r\n";
constexpr const char* kJsonHeader = "<nlohmann/json.hpp>";
constexpr const char* kEventHeader = "platform/core/event.h";

// Generic types the records may use, by name without arity.
const std::map<std::string, TypeInfoEntry>& GenericTypes() {
    // Built on first use and keyed without the arity mark, so callers must pass names through
    // GetNameWithoutGenericArity before looking them up.
    static const std::map<std::string, TypeInfoEntry> table = {
        {"Dictionary", {"Dictionary", "persistence/dictionary.h", false}},
        {"List", {"std::vector", "<vector>", false}},
    };
    return table;
}

// Blank text becomes an empty string, which TypeParser then rejects with "expected a type name" at
// 0.
std::string Trim(const std::string& s) {
    auto begin = s.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    auto end = s.find_last_not_of(" \t");
    return s.substr(begin, end - begin + 1);
}

class TypeParser {
public:
    explicit TypeParser(const std::string& text) : _text(text) {}

    // Parse stops after one complete type, so leftovers must be checked here: "int]" parses as int
    // and then fails with "unexpected text" at 3.
    TypeRef ParseAll() {
        TypeRef t = Parse();
        Skip();
        if (_pos != _text.size()) Fail("unexpected text");
        return t;
    }

private:
    // Recursive descent, one call per type. "Dictionary<string, int>[]" reads the name, calls
    // itself for string and for int, then wraps the finished Dictionary in an array node.
    TypeRef Parse() {
        Skip();
        std::size_t start = _pos;
        // The cast matters because isalnum is undefined for negative char values. Accepting ':'
        // and '`' keeps qualified names and arity marks inside one name.
        while (_pos < _text.size() && (std::isalnum(static_cast<unsigned char>(_text[_pos])) || _text[_pos] == '_' ||
                                       _text[_pos] == ':' || _text[_pos] == '`'))
            ++_pos;
        if (_pos == start) Fail("expected a type name");
        TypeRef t;
        t.name = _text.substr(start, _pos - start);
        Skip();
        if (Peek('<')) {
            ++_pos;
            // The loop condition also consumes the comma: ++_pos yields a nonzero value, so it
            // continues exactly when a comma was there. Since the body runs first, "List<>" fails
            // for want of a type name.
            do {
                t.arguments.push_back(Parse());
                Skip();
            } while (Peek(',') && ++_pos);
            if (!Peek('>')) Fail("expected '>'");
            ++_pos;
            Skip();
        }
        // Each pair of brackets wraps what has been read so far, so "int[][]" becomes an array of
        // arrays of int. The array node has no name; its element is its single argument.
        while (Peek('[')) {
            ++_pos;
            Skip();
            if (!Peek(']')) Fail("expected ']'");
            ++_pos;
            Skip();
            TypeRef array;
            array.isArray = true;
            array.arguments.push_back(std::move(t));
            t = std::move(array);
        }
        return t;
    }
    // Only spaces are skipped between tokens; Trim removes tabs at the ends, but one inside the
    // text ends in Fail.
    void Skip() {
        while (_pos < _text.size() && _text[_pos] == ' ') ++_pos;
    }
    bool Peek(char c) const { return _pos < _text.size() && _text[_pos] == c; }
    // The reported position is a zero-based offset into the trimmed text, not into the string as
    // written in the description.
    [[noreturn]] void Fail(const char* what) const {
        throw GeneratorError("type \"" + _text + "\": " + what + " at " + std::to_string(_pos));
    }

    // Held by reference, so the string must outlive the parser.
    const std::string& _text;
    std::size_t _pos = 0;
};

// Decides which accessor shape a field gets. Arrays and generics count as reference types without
// a lookup, and built-in keywords are tried before the record's own types, so a record cannot
// redefine "int".
bool IsValueType(const TypeRef& type, const RecordDescription& record) {
    if (type.isArray || type.IsGeneric()) return false;
    const auto& builtins = ClassGenerationExtensions::typeToAlias();
    if (auto it = builtins.find(type.name); it != builtins.end()) return it->second.valueType;
    if (auto it = record.types.find(type.name); it != record.types.end()) return it->second.valueType;
    throw GeneratorError("unknown type \"" + type.name + "\": list it under \"types\" with its header");
}

std::string IncludeLine(const std::string& header) {
    if (!header.empty() && header.front() == '<') return "#include " + header;
    return "#include \"" + header + "\"";
}

std::string AccessLabel(Accessor a) { return a == Accessor::Private ? "    private:" : "    public:"; }

// Returns one field's accessors joined by kEol, with no line end after the last; the caller adds
// it. The text is empty for a reference type that has only "set". A nonempty block opens with its
// own access label, so a private setter in one field cannot hide the accessors of the next.
std::string AccessorBlock(const FieldDescription& field, const RecordDescription& record) {
    const std::string name = DataClassGenerator::ToPascalCase(field.name);
    std::vector<std::string> lines;
    auto body = [&lines](const std::string& statement) { lines.push_back("            " + statement); };

    if (!IsValueType(field.type, record)) {
        const std::string type = DataClassGenerator::CleanTypeName(field.type);
        if (field.get) {
            lines.push_back(AccessLabel(Accessor::Public));
            lines.push_back("        " + type + "& " + name + "()");
            lines.push_back("        {");
            body("return " + field.name + ";");
            lines.push_back("        }");
            lines.push_back("        const " + type + "& " + name + "() const");
            lines.push_back("        {");
            body("return " + field.name + ";");
            lines.push_back("        }");
        }
    } else {
        const std::string type = ClassGenerationExtensions::AliasKeyword(field.type);
        const bool observable = field.set && field.set->observable;
        const std::string eventName = "On" + name + "Changed";
        // One public label serves both the event and the getter that may follow it.
        if (observable || field.get) lines.push_back(AccessLabel(Accessor::Public));
        if (observable) lines.push_back("        engine::Event<" + type + "> " + eventName + ";");
        if (field.get) {
            lines.push_back("        " + type + " " + name + "() const");
            lines.push_back("        {");
            body("return " + field.name + ";");
            lines.push_back("        }");
        }
        if (field.set) {
            // A label is needed when the setter is private or when nothing above wrote one. With a
            // public setter and a getter, the earlier "public:" still applies and is not repeated.
            if (field.set->accessor == Accessor::Private || !(observable || field.get))
                lines.push_back(AccessLabel(field.set->accessor));
            lines.push_back("        void Set" + name + "(" + type + " value)");
            lines.push_back("        {");
            // The generated setter compares with ==, so a value type listed under "types" must
            // support that operator. Returning here also keeps an observable field from raising
            // its event when nothing changed.
            body("if (value == " + field.name + ") return;");
            // The field is stored before the event is raised, so a handler that calls the getter
            // already sees the new value.
            body(field.name + " = value;");
            if (observable) body(eventName + ".Raise(" + field.name + ");");
            lines.push_back("        }");
        }
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += kEol;
        out += lines[i];
    }
    return out;
}

// Accepts the enum's numbers 0 and 1 or the exact, case-sensitive names. Any other value or JSON
// type falls through to the throw.
Accessor ParseAccessor(const nlohmann::json& j) {
    if (j.is_number_integer()) {
        int v = j.get<int>();
        if (v == 0) return Accessor::Public;
        if (v == 1) return Accessor::Private;
    } else if (j.is_string()) {
        if (j == "Public") return Accessor::Public;
        if (j == "Private") return Accessor::Private;
    }
    throw GeneratorError("accessor must be \"Public\" or \"Private\", got " + j.dump());
}

}  // namespace

// The flag chooses the accessor shape: string and object are false and so are returned by
// reference. An empty header means no include is needed.
const std::map<std::string, TypeInfoEntry>& ClassGenerationExtensions::typeToAlias() {
    // Description keyword -> C++ text. decimal has no C++ counterpart; the widest floating type stands in.
    static const std::map<std::string, TypeInfoEntry> table = {
        {"bool", {"bool", "", true}},
        {"byte", {"std::uint8_t", "<cstdint>", true}},
        {"char", {"char", "", true}},
        {"decimal", {"long double", "", true}},
        {"double", {"double", "", true}},
        {"float", {"float", "", true}},
        {"int", {"int", "", true}},
        {"long", {"std::int64_t", "<cstdint>", true}},
        {"object", {"nlohmann::ordered_json", "<nlohmann/json.hpp>", false}},
        {"sbyte", {"std::int8_t", "<cstdint>", true}},
        {"short", {"std::int16_t", "<cstdint>", true}},
        {"string", {"std::string", "<string>", false}},
        {"uint", {"std::uint32_t", "<cstdint>", true}},
        {"ulong", {"std::uint64_t", "<cstdint>", true}},
    };
    return table;
}

// An unlisted name is passed through without an error; GenerateClass has already rejected unknown
// names through GetNamespaces by the time it writes accessors.
std::string ClassGenerationExtensions::AliasKeyword(const TypeRef& type) {
    const auto& table = typeToAlias();
    if (auto it = table.find(type.name); it != table.end()) return it->second.text;
    return type.name;
}

// Changes the first character alone: "maxHealth" becomes "MaxHealth", while "_health" stays as it
// is.
std::string DataClassGenerator::ToPascalCase(const std::string& str) {
    if (str.empty()) return str;
    std::string out = str;
    out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

std::string DataClassGenerator::GetNameWithoutGenericArity(const TypeRef& type) {
    auto mark = type.name.find('`');
    return mark == std::string::npos ? type.name : type.name.substr(0, mark);
}

// Builds the text from the outside in: "Dictionary<string, int[]>" becomes
// "Dictionary<std::string, std::vector<int>>". A generic name missing from the table is kept as
// written.
std::string DataClassGenerator::CleanTypeName(const TypeRef& type) {
    // C++ has no T[] value type: arrays are vectors.
    if (type.isArray) return "std::vector<" + CleanTypeName(type.arguments.front()) + ">";
    if (!type.IsGeneric()) return ClassGenerationExtensions::AliasKeyword(type);
    std::string name = GetNameWithoutGenericArity(type);
    if (auto it = GenericTypes().find(name); it != GenericTypes().end()) name = it->second.text;
    std::string out = name + "<";
    for (std::size_t i = 0; i < type.arguments.size(); ++i) {
        if (i) out += ", ";
        out += CleanTypeName(type.arguments[i]);
    }
    return out + ">";
}

// The result may hold duplicates and empty strings, which GenerateClass filters out.
// "Dictionary<string, int>" gives "persistence/dictionary.h", "<string>" and an empty entry for
// int.
std::vector<std::string> DataClassGenerator::GetNamespaces(const TypeRef& type, const RecordDescription& record) {
    std::vector<std::string> out;
    if (type.isArray) {
        out.push_back("<vector>");
    } else if (type.IsGeneric()) {
        auto it = GenericTypes().find(GetNameWithoutGenericArity(type));
        if (it == GenericTypes().end())
            throw GeneratorError("unknown generic type \"" + GetNameWithoutGenericArity(type) + "\"");
        out.push_back(it->second.header);
    } else {
        const auto& builtins = ClassGenerationExtensions::typeToAlias();
        if (auto b = builtins.find(type.name); b != builtins.end())
            out.push_back(b->second.header);
        else if (auto r = record.types.find(type.name); r != record.types.end())
            out.push_back(r->second.header);
        else
            throw GeneratorError("unknown type \"" + type.name + "\": list it under \"types\" with its header");
    }
    // This loop serves arrays too, because their element type is stored as an argument; plain
    // types have none and skip it.
    for (const TypeRef& arg : type.arguments) {
        auto inner = GetNamespaces(arg, record);
        out.insert(out.end(), inner.begin(), inner.end());
    }
    return out;
}

std::string DataClassGenerator::GenerateClass(const RecordDescription& record) {
    // These pointers refer into record.fields, so the record must stay unchanged and alive until
    // the text is built.
    std::vector<const FieldDescription*> kept;
    for (const auto& f : record.fields)
        if (!f.isPublic && (f.get || f.set)) kept.push_back(&f);

    std::vector<std::string> headers;
    if (!record.baseHeader.empty()) headers.push_back(record.baseHeader);
    bool anyEvent = false;
    for (const FieldDescription* f : kept) {
        auto ns = GetNamespaces(f->type, record);
        headers.insert(headers.end(), ns.begin(), ns.end());
        // Checks for a value type because AccessorBlock ignores "set" on reference types; without
        // that test, an observable string would pull in the event header for nothing.
        anyEvent = anyEvent || (f->set && f->set->observable && IsValueType(f->type, record));
    }
    if (anyEvent) headers.push_back(kEventHeader);
    headers.push_back(kJsonHeader);
    std::vector<std::string> includes;
    for (const auto& h : headers) {
        // The first occurrence keeps its place, so the base header stays in front. If an "object"
        // field has already brought in the JSON header, the one appended last is dropped.
        if (h.empty() || std::find(includes.begin(), includes.end(), h) != includes.end()) continue;
        includes.push_back(h);
    }

    // One operand must be a std::string here, since two C string pointers cannot be added.
    std::string out = std::string("#pragma once") + kEol;
    out += "// Generated by tools/record_generator: edit tools/records/ and regenerate, not this file.";
    out += kEol;
    for (std::size_t i = 0; i < includes.size(); ++i) {
        out += IncludeLine(includes[i]);
        out += kEol;
    }
    out += kEol;
    if (!record.nameSpace.empty()) out += "namespace " + record.nameSpace + " {" + kEol + kEol;
    out += "class " + record.name;
    if (!record.base.empty()) out += " : public " + record.base;
    out += kEol;
    out += std::string("{") + kEol;
    for (const FieldDescription* field : kept) {
        const std::string block = AccessorBlock(*field, record);
        if (block.empty()) continue;  // a reference type marked for writing only: nothing to add
        out += block;
        out += kEol;
    }
    out += std::string("};") + kEol;
    if (!record.nameSpace.empty()) out += std::string(kEol) + "}  // namespace " + record.nameSpace + kEol;
    return out;
}

// The trimmed temporary lives until the end of this full expression, which covers the whole parse,
// and the returned TypeRef owns copies of its names.
TypeRef DataClassGenerator::ParseType(const std::string& text) { return TypeParser(Trim(text)).ParseAll(); }

// Keys read with at() are required: the record's name and fields, and each field's name and type.
// The others fall back to defaults. JSON library errors are rethrown as GeneratorError, while
// those thrown by ParseType and ParseAccessor pass through unchanged.
RecordDescription DataClassGenerator::ParseDescription(const nlohmann::json& d) {
    try {
        RecordDescription r;
        r.name = d.at("name").get<std::string>();
        r.nameSpace = d.value("namespace", std::string());
        r.base = d.value("base", std::string());
        r.baseHeader = d.value("baseHeader", std::string());
        if (auto types = d.find("types"); types != d.end()) {
            // The key serves as both lookup name and C++ text. Leaving out "valueType" makes the
            // type a reference type, so its fields get no setter.
            for (const auto& [cppName, entry] : types->items())
                r.types[cppName] = TypeInfoEntry{cppName, entry.value("header", std::string()),
                                                 entry.value("valueType", false)};
        }
        for (const auto& f : d.at("fields")) {
            FieldDescription field;
            field.name = f.at("name").get<std::string>();
            field.type = ParseType(f.at("type").get<std::string>());
            field.isPublic = f.value("public", false);
            if (f.value("get", false)) field.get = GetAttribute{};
            // Presence is what counts: an empty object gives a public, non-observable setter. A
            // value that is not an object, such as true, makes value() below throw and ends as a
            // malformed description.
            if (auto set = f.find("set"); set != f.end()) {
                SetAttribute attr;
                if (auto a = set->find("accessor"); a != set->end()) attr.accessor = ParseAccessor(*a);
                attr.observable = set->value("observable", false);
                field.set = attr;
            }
            r.fields.push_back(std::move(field));
        }
        return r;
    } catch (const nlohmann::json::exception& e) {
        throw GeneratorError(std::string("malformed description: ") + e.what());
    }
}

}  // namespace game
