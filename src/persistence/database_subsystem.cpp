/*
 * Loads, clones and describes one subsystem entry. Read does not test for the interface itself;
 * BaseDatabase::Awake does that with its casts.
 */
#include "persistence/database_subsystem.h"

#include "platform/reflect/reflector.h"

namespace engine {

void FieldTraits<game::DatabaseSubsystemObject>::Read(const Json& j, game::DatabaseSubsystemObject& v, LoadContext& ctx) {
    // Cleared first, so null or a value of the wrong type leaves the entry empty.
    v.object.Reset();
    if (j.is_null()) return;
    if (!j.is_string()) return ctx.Error("expected a scene reference (\"#id:Type\"), an asset path or null");
    const std::string text = j.get<std::string>();
    Object* o = nullptr;
    // "#settings:SettingsDatabase" goes to the scene lookup, "assets/databases/resource_system" to
    // the assets. front() needs a non-empty string, hence the first test.
    if (!text.empty() && text.front() == '#') {
        o = ResolveObjectReference(text, ctx);
    } else {
        if (!ctx.assets()) return ctx.Error("assets cannot be referenced here");
        o = ctx.assets()->ResolveAsset(text, ctx);
    }
    v.object.Reset(o);
}

void FieldTraits<game::DatabaseSubsystemObject>::Clone(const game::DatabaseSubsystemObject& s, game::DatabaseSubsystemObject& d,
                                                        CloneContext& ctx) {
    d.object.Reset(ctx.Remap(s.object.Get()));
}

std::string FieldDescriber<game::DatabaseSubsystemObject>::Name() { return "IDatabaseSubsystem reference or asset"; }

Json FieldDescriber<game::DatabaseSubsystemObject>::Value(const game::DatabaseSubsystemObject& v) {
    // Tells only whether the entry is set, not which object it holds.
    return v.object.Get() ? Json("(set)") : Json(nullptr);
}

}  // namespace engine
