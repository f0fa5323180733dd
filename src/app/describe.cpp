/*
 * Turns a type name into a text listing for content authors. The name is looked up among the
 * registered types, then among the enumerations. A type yields a header, its fields in aligned
 * columns and notes on how the kinds of value in that listing are written; an enumeration yields
 * its names and numbers. A name found in neither yields an error with the closest type names,
 * picked by edit distance. The returned code also tells the command-line entry whether the text
 * goes to stdout or stderr.
 */
#include "app/describe.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "app/session.h"
#include "platform/core/engine.h"
#include "platform/reflect/field_description.h"

namespace app {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Edits (insert, delete, replace) from a to b; enough to catch a typo in a type name.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    // One row stands in for the whole table: after pass i, row[j] is the cost of turning the first
    // i letters of a into the first j of b. From "wod" to "wood" the last row ends at 1, a single
    // insertion.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Keeps the previous pass's value at j - 1, which the loop overwrites before the replace
        // case needs it.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

const char* KindName(engine::TypeKind kind) {
    switch (kind) {
        case engine::TypeKind::Component: return "component";
        case engine::TypeKind::Asset: return "asset";
        case engine::TypeKind::Record: return "record";
        case engine::TypeKind::Interface: return "interface";
    }
    return "type";
}

std::string Header(const engine::TypeInfo& info) {
    std::string text = info.name + ": " + KindName(info.kind);
    if (info.kind == engine::TypeKind::Component)
        text += ", execution order " + std::to_string(info.component.executionOrder);
    std::string bases;
    // Walks the base chain upwards, so the nearest base is named first.
    for (const engine::TypeInfo* b = info.base; b; b = b->base) bases += (bases.empty() ? "" : ", ") + b->name;
    if (!bases.empty()) text += ", derives from " + bases;
    return text + "\n";
}

std::string Fields(const engine::TypeInfo& info) {
    const engine::TypeDescription d = engine::DescribeType(info);
    if (d.fields.empty()) return "  (no authored fields)\n";
    // The widest name and type set the columns. Being maxima, they also keep the unsigned
    // subtractions in the padding below from wrapping: with a widest name of 8, a name of 5 gets 3
    // + 2 spaces.
    std::size_t nameWidth = 0, typeWidth = 0;
    for (auto& f : d.fields) {
        nameWidth = std::max(nameWidth, f.name.size());
        typeWidth = std::max(typeWidth, f.type.size());
    }
    std::string text;
    std::string group;
    for (auto& f : d.fields) {
        // A heading is written whenever the declaring type changes from the field before, so
        // fields of one type share a heading only while they are adjacent.
        if (f.declaredBy != group) {
            group = f.declaredBy;
            text += group == info.name ? "  fields of " + group + ":\n" : "  from " + group + ":\n";
        }
        std::string line = "    " + f.name + std::string(nameWidth - f.name.size() + 2, ' ') + f.type;
        if (d.defaultsKnown) line += std::string(typeWidth - f.type.size() + 2, ' ') + "= " + f.value.dump();
        text += line + "\n";
    }
    if (!d.defaultsKnown) text += "  (no defaults: the type is not made on its own)\n";
    // How the kinds of this listing are written, once each.
    static const std::pair<const char*, const char*> kForms[] = {
        {" reference", "references: \"#id\" (an object of the same file), \"#id:Type\" (a component on it), "
                       "\"prefabs/name\" (a template)"},
        {" asset", "assets: their path under content/ without extension (\"assets/resources/wood\")"},
        {"event(", "events: an array of calls {\"target\": \"#id:Type\", \"method\": \"Name\"}, with an optional "
                   "constant \"argument\""},
        {"any ", "any T: an object {\"$type\": \"SomeRecord\", fields...} of a record type deriving from T"},
        {"vector", "vectors: arrays of numbers [x, y] / [x, y, z] / [x, y, z, w]"},
        {"rotation", "rotations: Euler degrees [x, y, z]"},
        {"colour", "colours: [r, g, b], [r, g, b, a] (0 to 1) or \"#RRGGBB\" / \"#RRGGBBAA\""},
        {"layer mask", "layer masks: the bits as a number, or an array of layer names"},
        {"curve", "curves: {\"keys\": [{\"time\", \"value\", \"inTangent\", \"outTangent\"}]}"},
    };
    // Looping over the forms outside and the fields inside gives the notes in table order, and the
    // break stops a form from repeating when several fields match it.
    for (auto& [marker, form] : kForms)
        for (auto& f : d.fields)
            if (f.type.find(marker) != std::string::npos) {
                text += std::string("  ") + form + "\n";
                break;
            }
    return text;
}

}  // namespace

int DescribeType(const engine::TypeRegistry& types, const std::string& name, std::string& out) {
    out.clear();
    if (const engine::TypeInfo* info = types.Find(name)) {
        out = Header(*info) + Fields(*info);
        return 0;
    }
    if (const engine::EnumInfo* e = types.FindEnum(name)) {
        out = e->name + ": enumeration, written by name in content\n";
        for (auto& [value, number] : e->values) out += "    " + value + " = " + std::to_string(number) + "\n";
        return 0;
    }
    // Near misses: a different case, a part of the name, or a typo or two.
    const std::string wanted = Lower(name);
    std::vector<std::pair<std::size_t, std::string>> near;
    for (auto& t : types.all()) {
        const std::string candidate = Lower(t->name);
        const std::size_t distance = EditDistance(wanted, candidate);
        // Swapping two neighbouring letters costs 2, so "Wodo" still finds "Wood". The
        // part-of-name test needs three letters, as one or two would match far too many names.
        if (distance <= 2 || (wanted.size() >= 3 && candidate.find(wanted) != std::string::npos))
            near.emplace_back(distance, t->name);
    }
    // Pairs sort by distance and then by name, so the six that are printed are the closest ones,
    // in a stable order.
    std::sort(near.begin(), near.end());
    out = "unknown type \"" + name + "\": no component, asset, record, interface or enumeration of that name";
    if (!near.empty()) {
        out += "; did you mean ";
        for (std::size_t i = 0; i < near.size() && i < 6; ++i) out += (i ? ", " : "") + near[i].second;
        out += "?";
    }
    out += "\n";
    return 1;
}

int RunDescribe(const Options& opts) {
    // The engine is made only for its type registry, which must be filled before the lookup.
    engine::Engine e;
    RegisterAllTypes(e.types());
    std::string text;
    const int code = DescribeType(e.types(), opts.describe, text);
    std::fputs(text.c_str(), code == 0 ? stdout : stderr);
    return code;
}

}  // namespace app
