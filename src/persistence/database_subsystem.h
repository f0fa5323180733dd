#pragma once
// IDatabaseSubsystem: one part of the game's state (the wallet, the settings, the stat upgrade
// groups) that copies itself between its own objects and the GameData record.
//
// DatabaseSubsystemObject: one entry of a database's subsystem list. Subsystems are scene
// components or data assets, so an entry is authored either as a scene reference
// ("#settings:SettingsDatabase") or as an asset path ("assets/databases/resource_system").

#include <string>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/reflect/reflector.h"

namespace game {

class IDatabaseSubsystem {
public:
    virtual ~IDatabaseSubsystem() = default;
    // Raised whenever the subsystem's state changes.
    virtual engine::Event<>& Updated() = 0;
    // Copy the subsystem's part of GameData into the subsystem.
    virtual void Download() = 0;
    // Copy the subsystem's state into its part of GameData.
    virtual void Upload() = 0;
};

struct DatabaseSubsystemObject {
    engine::Ref<engine::Object> object;
};

}  // namespace game

namespace engine {

template <>
struct FieldTraits<game::DatabaseSubsystemObject> {
    static void Read(const Json& j, game::DatabaseSubsystemObject& v, LoadContext& ctx) {
        v.object.Reset();
        if (j.is_null()) return;
        if (!j.is_string()) return ctx.Error("expected a scene reference (\"#id:Type\"), an asset path or null");
        const std::string text = j.get<std::string>();
        Object* o = nullptr;
        if (!text.empty() && text.front() == '#') {
            o = ResolveObjectReference(text, ctx);
        } else {
            if (!ctx.assets()) return ctx.Error("assets cannot be referenced here");
            o = ctx.assets()->ResolveAsset(text, ctx);
        }
        v.object.Reset(o);
    }
    static void Clone(const game::DatabaseSubsystemObject& s, game::DatabaseSubsystemObject& d, CloneContext& ctx) {
        d.object.Reset(ctx.Remap(s.object.Get()));
    }
};

template <>
struct FieldDescriber<game::DatabaseSubsystemObject> {
    static std::string Name() { return "IDatabaseSubsystem reference or asset"; }
    static Json Value(const game::DatabaseSubsystemObject& v) { return v.object.Get() ? Json("(set)") : Json(nullptr); }
};

}  // namespace engine
