/*
 * Turns an animation event's name into calls on the components of an object. Register fills a
 * table from name to (type, invoker) entries; Dispatch walks the target's components, lets the
 * entries try each one in registration order, and turns to the engine's type registry when none
 * accepts it.
 */
#include "platform/anim/animation_events.h"

#include <tuple>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/base/statics.h"
#include "platform/core/type_registry.h"

namespace engine::anim {

AnimationEventRegistry::Table& AnimationEventRegistry::table() { return ResettableStatic<Table>(); }

void AnimationEventRegistry::Register(std::string name, std::type_index type, Invoker invoker) {
    auto& entries = table()[std::move(name)];
    for (const Entry& e : entries)
        if (e.type == type) return;
    entries.push_back({type, std::move(invoker)});
}

bool AnimationEventRegistry::IsRegistered(std::string_view name) {
    const Table& t = table();
    return t.find(name) != t.end();
}

namespace {
// Content-callable methods of the engine's type registry (Reflect's r.Method) taking no
// arguments are animation event targets too.
bool CallReflected(Component& c, const std::string& name) {
    if (!Engine::HasCurrent()) return false;
    const TypeInfo* type = Engine::Current().types().TypeOf(c);
    if (!type) return false;
    const MethodInfo* method = type->FindMethod(name);
    if (!method || method->arity != 0 || !method->invoke) return false;
    // The method may be listed by a base, and its invoker needs a pointer to that type, whose
    // address can differ from the component's under multiple inheritance. So the walk looks for
    // the type whose own list holds this very MethodInfo.
    const TypeInfo* declaring = type;
    for (const TypeInfo* ti = type; ti; ti = ti->base)
        for (const MethodInfo& m : ti->methods)
            if (&m == method) declaring = ti;
    if (!declaring->fromObject) declaring = type;
    void* self = declaring->fromObject ? declaring->fromObject(&c) : nullptr;
    if (!self) return false;
    const std::tuple<> none;
    method->invoke(self, &none);
    return true;
}
}  // namespace

int AnimationEventRegistry::Dispatch(GameObject& target, const std::string& name) {
    const Table& t = table();
    auto it = t.find(name);
    // A name without registrations still walks the components, since reflection may find the
    // method.
    static const std::vector<Entry> kNoEntries;
    const std::vector<Entry>& entries = it == t.end() ? kNoEntries : it->second;
    int calls = 0;
    // Index loop over the count at the start: a handler may add components (push_back), which
    // must neither invalidate this walk nor be called by this event.
    const std::size_t count = target.components().size();
    // The second bound covers a handler that shrinks the list.
    for (std::size_t i = 0; i < count && i < target.components().size(); ++i) {
        Component* c = target.components()[i].get();
        if (!c || !c->IsAlive()) continue;
        bool called = false;
        for (const Entry& e : entries) {
            if (e.invoke(*c)) {
                called = true;
                break;
            }
        }
        if (!called) called = CallReflected(*c, name);
        if (called) ++calls;
        // Components after a handler that destroyed the target are not called, but the calls made
        // so far still count, so the caller doesn't take the event for unhandled.
        if (!target.IsAlive()) break;
    }
    return calls;
}

}  // namespace engine::anim
