/*
 * Turns one authored call of an event from JSON into a target, a method and a mode that says where
 * the arguments come from, and copies such calls when objects are cloned. Reading runs in a fixed
 * order: the target's run-time type decides which methods can be found, and the method decides
 * which arguments fit. Failed checks return false, and by then the call may already be partly
 * filled.
 */
#include "platform/reflect/editor_event.h"
#include "platform/reflect/editor_event_fields.h"

namespace engine {
namespace {

// Methods every GameObject offers to content, whatever the registry holds.
const MethodInfo* FindGameObjectMethod(const std::string& name) {
    // Static because PersistentCall keeps a raw pointer to the MethodInfo it was given.
    static const MethodInfo setActive = MakeMethodInfo<GameObject>("SetActive", &GameObject::SetActive);
    return name == setActive.name ? &setActive : nullptr;
}

}  // namespace

bool ReadPersistentCall(const Json& j, PersistentCall& call, std::type_index dynamicArgs, int dynamicArity,
                        LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected call object {\"target\", \"method\"}");
        return false;
    }
    // Without this check a misspelled "argument" would pass for a call with no argument.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "method" && it.key() != "argument") {
            LoadContext::Scope s(ctx, it.key());
            ctx.Error("unknown member of a call");
            return false;
        }
    auto t = j.find("target");
    auto m = j.find("method");
    if (t == j.end() || !t->is_string()) {
        ctx.Error("call needs a \"target\" reference");
        return false;
    }
    if (m == j.end() || !m->is_string()) {
        ctx.Error("call needs a \"method\" name");
        return false;
    }
    Object* target;
    {
        LoadContext::Scope s(ctx, "target");
        const std::string text = t->get<std::string>();
        if (text.rfind("assets/", 0) == 0) {
            // Data assets (game events, value assets) are call targets too.
            if (!ctx.assets()) {
                ctx.Error("assets cannot be referenced here");
                return false;
            }
            target = ctx.assets()->ResolveAsset(text, ctx);
        } else {
            target = ResolveObjectReference(text, ctx);
        }
        // Must come before typeid below, which throws on a dereferenced null pointer.
        if (!target) return false;
    }
    // The target's registered type (a GameObject, or the component's most derived type).
    const TypeInfo* type = ctx.types().Find(std::type_index(typeid(*target)));
    LoadContext::Scope ms(ctx, "method");
    const std::string name = m->get<std::string>();
    const MethodInfo* method = type ? type->FindMethod(name) : nullptr;
    if (!method && type && type->type == std::type_index(typeid(GameObject))) method = FindGameObjectMethod(name);
    if (!method) {
        ctx.Error("\"" + (type ? type->name : std::string("object")) + "\" has no content-callable method \"" + name + "\"");
        return false;
    }
    // Matches by address, so a method inherited from a base ends with that base as declaring. One
    // from FindGameObjectMethod is in no list and keeps the concrete type.
    const TypeInfo* declaring = type;
    for (const TypeInfo* ti = type; ti; ti = ti->base)
        for (auto& mm : ti->methods)
            if (&mm == method) declaring = ti;
    // fromObject of the declaring type gives the right pointer; bases without it (records) fall
    // back to the concrete type's.
    if (!declaring->fromObject) declaring = type;
    call.target.Reset(target);
    call.method = method;
    call.declaring = declaring;
    // A written argument wins over the event's own: for an int event and a method taking int,
    // "argument": 5 gives Constant, and leaving it out gives Dynamic.
    auto arg = j.find("argument");
    if (arg != j.end()) {
        if (method->arity != 1 || !method->readConstant) {
            ctx.Error("method \"" + name + "\" does not take one constant argument");
            return false;
        }
        LoadContext::Scope as(ctx, "argument");
        if (!method->readConstant(*arg, call.constant, ctx)) return false;
        call.mode = PersistentCall::Mode::Constant;
        return true;
    }
    if (method->arity == 0) {
        call.mode = PersistentCall::Mode::None;
        return true;
    }
    // Invoke passes the argument tuple as an untyped pointer, so the types must match exactly;
    // nothing is converted.
    if (method->arity == dynamicArity && method->argsType == dynamicArgs) {
        call.mode = PersistentCall::Mode::Dynamic;
        return true;
    }
    ctx.Error("method \"" + name + "\" needs an \"argument\" or must take the event's own arguments");
    return false;
}

void ClonePersistentCall(const PersistentCall& s, PersistentCall& d, CloneContext& ctx) {
    // The plain copy shares the method and type pointers; only the target, and a constant with a
    // cloneConstant, go through the clone context.
    d = s;
    d.target.Reset(ctx.Remap(s.target.Get()));
    if (s.mode == PersistentCall::Mode::Constant && s.method && s.method->cloneConstant)
        d.constant = s.method->cloneConstant(s.constant, ctx);
}

}  // namespace engine
