#pragma once
// IDatabaseSubsystem: one part of the game's state (the wallet, the settings, the stat upgrade
// groups) that copies itself between its own objects and the GameData record.
//
// DatabaseSubsystemObject: one entry of a database's subsystem list. Subsystems are scene
// components or data assets, so an entry is authored either as a scene reference
// ("#settings:SettingsDatabase") or as an asset path ("assets/databases/resource_system").

#include <string>

#include "platform/base/json_fwd.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/reflect/reflector_fwd.h"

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

class CloneContext;
class LoadContext;

// An entry reads "#id:Type" as a scene reference and anything else as an asset path; null is none.
template <>
struct FieldTraits<game::DatabaseSubsystemObject> {
    static void Read(const Json& j, game::DatabaseSubsystemObject& v, LoadContext& ctx);
    static void Clone(const game::DatabaseSubsystemObject& s, game::DatabaseSubsystemObject& d, CloneContext& ctx);
};

template <>
struct FieldDescriber<game::DatabaseSubsystemObject> {
    static std::string Name();
    static Json Value(const game::DatabaseSubsystemObject& v);
};

}  // namespace engine
