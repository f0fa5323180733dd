/*
 * Moves field data between JSON and registered objects. ReadFields matches each JSON member to a
 * field somewhere on the type's base chain and then runs the afterRead checks; CloneFields copies
 * field by field along the same chain. The FieldTraits readers parse single values and report
 * problems to the LoadContext, after which ReadFields goes on with the next member, so one pass
 * can collect many errors. Lookups made while reading use the context's registry, the others that
 * of the current engine, which may be absent.
 */
#include "platform/reflect/reflector.h"

#include <cstdlib>
#include <unordered_set>

#include <fmt/args.h>
#include <fmt/format.h>

#include "platform/core/engine.h"
#include "platform/math/rotation.h"

namespace engine {

const char* JsonKindName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "boolean";
        case Json::value_t::string: return "string";
        case Json::value_t::array: return "array";
        case Json::value_t::object: return "object";
        case Json::value_t::number_float:
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "number";
        default: return "value";
    }
}

// Tries the format on dummy arguments of the given kinds, so a bad placeholder shows up before
// real data arrives. For example "{:d}" with a Text argument makes vformat throw, and the
// exception's text ends up in why, which is left untouched on success.
bool FormatFormats(const std::string& format, std::initializer_list<FormatArg> args, std::string& why) {
    fmt::dynamic_format_arg_store<fmt::format_context> store;
    for (FormatArg a : args) {
        switch (a) {
            case FormatArg::Integer: store.push_back(0); break;
            case FormatArg::Float: store.push_back(0.0); break;
            case FormatArg::Text: store.push_back(std::string()); break;
        }
    }
    try {
        (void)fmt::vformat(format, store);
        return true;
    } catch (const fmt::format_error& e) {
        why = e.what();
        return false;
    }
}

void ReadFields(const TypeInfo& info, void* self, const Json& obj, LoadContext& ctx,
                std::initializer_list<const char*> skip) {
    if (!obj.is_object()) {
        ctx.Error("expected object");
        return;
    }
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string& key = it.key();
        bool skipped = false;
        for (const char* s : skip) skipped = skipped || key == s;
        if (skipped) continue;
        // Find the declaring type along the base chain, converting the pointer as we go.
        const FieldBase* field = nullptr;
        void* owner = self;
        // The most derived type is asked first, so its field wins over a base field of the same
        // name. owner moves up in step with t, because Read needs the object as the declaring type
        // sees it.
        for (const TypeInfo* t = &info; t && !field; t = t->base) {
            field = t->FindField(key);
            if (field) break;
            if (!t->base || !t->toBase) break;
            owner = t->toBase(owner);
        }
        // Opened before the test for an unknown member, so that this error carries the member's
        // own path too.
        LoadContext::Scope scope(ctx, key);
        if (!field) {
            ctx.Error("unknown member of " + info.name);
            continue;
        }
        field->Read(it.value(), owner, ctx);
    }
    // Checks wait until every member has been read, so they can compare fields whatever their
    // order in the JSON. They also run when some members failed, so a check may meet fields that
    // were never filled in. The derived type's checks come before those of its bases.
    void* owner = self;
    for (const TypeInfo* t = &info; t;) {
        for (const auto& check : t->afterRead) check(owner, obj, ctx);
        if (!t->base || !t->toBase) break;
        owner = t->toBase(owner);
        t = t->base;
    }
}

void CloneFields(const TypeInfo& info, const void* src, void* dst, CloneContext& ctx) {
    const void* s = src;
    void* d = dst;
    for (const TypeInfo* t = &info; t;) {
        for (auto& f : t->fields) f->Clone(s, d, ctx);
        if (!t->base || !t->toBase) break;
        // Source and destination step to the base together, each through its own conversion, as
        // Clone takes both as the type that declares the field.
        s = t->toBase(const_cast<void*>(s));
        d = t->toBase(d);
        t = t->base;
    }
}

// Null when no engine is current; the lookups below turn that into "not found" instead of failing.
TypeRegistry* CurrentTypeRegistry() { return Engine::HasCurrent() ? &Engine::Current().types() : nullptr; }

const TypeInfo* FindType(const std::string& name) {
    const TypeRegistry* reg = CurrentTypeRegistry();
    return reg ? reg->Find(name) : nullptr;
}

const TypeInfo* FindType(std::type_index type) {
    const TypeRegistry* reg = CurrentTypeRegistry();
    return reg ? reg->Find(type) : nullptr;
}

bool HasComponentNamed(const GameObject& o, const std::string& typeName) {
    const TypeRegistry* reg = CurrentTypeRegistry();
    return reg && reg->HasComponentNamed(o, typeName);
}

const TypeInfo* GetRecordForRead(std::type_index type, LoadContext& ctx) {
    // Asks the registry of this load, so it does not depend on an engine being current.
    const TypeInfo* info = ctx.types().Find(type);
    if (!info) ctx.Error(std::string("record type not registered (") + type.name() + ")");
    return info;
}

const TypeInfo* FindRecordForClone(std::type_index type) {
    TypeRegistry* reg = CurrentTypeRegistry();
    return reg ? reg->Find(type) : nullptr;
}

const EnumInfo* GetEnumForRead(std::type_index type, LoadContext& ctx) {
    const EnumInfo* e = ctx.types().FindEnum(type);
    if (!e) ctx.Error(std::string("enum type not registered (") + type.name() + ")");
    return e;
}

// Elements are stored as they are checked, so a failure at index 2 leaves out[0] and out[1]
// already overwritten. The rotation and colour readers below therefore read into a local and
// assign only when this returns true.
bool ReadFloats(const Json& j, float* out, int n, LoadContext& ctx) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) {
        ctx.Error("expected array of " + std::to_string(n) + " numbers");
        return false;
    }
    for (int i = 0; i < n; ++i) {
        const Json& element = j[static_cast<std::size_t>(i)];
        if (!element.is_number() || !JsonNumberFits(element, out[i])) {
            LoadContext::Scope s(ctx, static_cast<std::size_t>(i));
            ctx.Error(element.is_number() ? "number " + element.dump() + " is out of range for a float" : "expected number");
            return false;
        }
    }
    return true;
}

void FieldTraits<glm::quat>::Read(const Json& j, glm::quat& v, LoadContext& ctx) {
    glm::vec3 e;
    // Passing &e.x for three floats relies on x, y and z lying next to each other in glm::vec3.
    if (ReadFloats(j, &e.x, 3, ctx)) v = math::FromEuler(e);
}

void FieldTraits<AnimationCurve>::Read(const Json& j, AnimationCurve& v, LoadContext& ctx) {
    // The curve parser reads plain json; member order means nothing to a curve.
    const nlohmann::json plain = j;
    std::string error;
    if (!ParseAnimationCurve(plain, v, error)) ctx.Error(error);
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // 0 is a real digit, so a negative result marks a character that is not hexadecimal.
    return -1;
}
}  // namespace

void FieldTraits<Color>::Read(const Json& j, Color& v, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float ch[4] = {1, 1, 1, 1};
            // i stands just before each digit pair: 0, 2, 4 and, with alpha, 6, which i / 2 turns
            // into channels 0 to 3. In "#FF8000" the second pair gives 8 * 16 + 0 = 128, about
            // 0.502. Without an alpha pair ch[3] keeps its 1, so the colour is opaque.
            for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
                if (hi < 0 || lo < 0) return ctx.Error("bad colour \"" + s + "\"");
                ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            v = Color(ch[0], ch[1], ch[2], ch[3]);
            return;
        }
        return ctx.Error("bad colour \"" + s + "\" (expected #RRGGBB or #RRGGBBAA)");
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        if (ReadFloats(j, c, static_cast<int>(j.size()), ctx)) v = Color(c[0], c[1], c[2], c[3]);
        return;
    }
    ctx.Error("expected colour ([r, g, b(, a)] or \"#RRGGBB\")");
}

void FieldTraits<LayerMask>::Read(const Json& j, LayerMask& v, LoadContext& ctx) {
    if (j.is_number()) {
        // Either the bits as an unsigned number or as a signed one (-1: every layer).
        std::uint32_t bits = 0;
        std::int32_t signedBits = 0;
        // Unsigned is tried first, so masks with the top bit set are accepted as written. -1 fails
        // there, fits as signed, and the cast turns it into 0xFFFFFFFF.
        if (JsonNumberFits(j, bits))
            v.value = bits;
        else if (JsonNumberFits(j, signedBits))
            v.value = static_cast<std::uint32_t>(signedBits);
        else
            ctx.Error("layer mask " + j.dump() + " does not fit 32 bits");
        return;
    }
    if (!j.is_array()) return ctx.Error("expected layer mask (integer or array of layer names)");
    std::uint32_t mask = 0;
    // A bad entry is reported and left out while the rest still count, so one pass names all the
    // wrong layers. An empty array gives mask 0.
    for (std::size_t i = 0; i < j.size(); ++i) {
        LoadContext::Scope s(ctx, i);
        if (!j[i].is_string()) {
            ctx.Error("expected layer name");
            continue;
        }
        int layer = ctx.project().LayerIndex(j[i].get<std::string>());
        if (layer < 0) {
            ctx.Error("unknown layer \"" + j[i].get<std::string>() + "\"");
            continue;
        }
        // Layers 0 and 3 give 1 | 8 = 9; naming a layer twice changes nothing.
        mask |= 1u << layer;
    }
    v.value = mask;
}

// Text such as "#door:Light" is split at the first colon: the object with id "door" is found, then
// its Light component is returned. With no type, or nothing after the colon, the result is the
// object itself.
Object* ResolveObjectReference(const std::string& text, LoadContext& ctx) {
    std::string target = text;
    std::string typeName;
    auto colon = text.find(':');
    if (colon != std::string::npos) {
        target = text.substr(0, colon);
        typeName = text.substr(colon + 1);
    }
    GameObject* go = nullptr;
    if (!target.empty() && target[0] == '#') {
        go = ctx.ResolveId(target.substr(1), text);
        // ResolveId has already reported the failure with the full reference text, so a second
        // error here would only repeat it.
        if (!go) return nullptr;
    } else if (target.rfind("prefabs/", 0) == 0) {
        if (!ctx.assets()) {
            ctx.Error("templates cannot be referenced here");
            return nullptr;
        }
        go = ctx.assets()->ResolvePrefab(target, ctx);
        if (!go) return nullptr;
    } else {
        ctx.Error("bad reference \"" + text + "\" (expected \"#id\", \"#area/id\", \"#id:Type\" or \"prefabs/name\")");
        return nullptr;
    }
    if (typeName.empty()) return go;
    // The type is checked before the object's components, so a misspelt type is reported as
    // unknown and not as missing from the object.
    const TypeInfo* info = ctx.types().Find(typeName);
    if (!info) {
        ctx.Error("unknown type \"" + typeName + "\" in reference \"" + text + "\"");
        return nullptr;
    }
    // Taken straight from the object instead of being searched for by name, though the type must
    // be registered to get this far.
    if (typeName == "Transform") return &go->transform();
    Component* c = ctx.types().FindComponentNamed(*go, typeName);
    if (!c) {
        ctx.Error("dangling reference \"" + text + "\": the object has no " + typeName);
        return nullptr;
    }
    return c;
}

}  // namespace engine
