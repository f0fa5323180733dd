#pragma once
// A world for trigger tests: physics and animation available whether or not the standard
// modules install them, and a fixed step equal to the frame (1/64 s, exact in binary), so every
// frame runs exactly one physics step and timings add up without rounding.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/anim/register_types.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/register_types.h"
#include "platform/physics/rigidbody.h"
#include "support/world_test.h"
#include "triggers/trigger.h"

namespace game::testing {

class TriggerWorld : public WorldTest {
protected:
    static constexpr float kDt = 1.0f / 64.0f;

    TriggerWorld() : WorldTest({}, kDt) {
        engine::TypeRegistry& types = world.types();
        if (!types.Find("BoxCollider")) engine::RegisterPhysicsTypes(types);
        if (!types.Find("Animator")) engine::RegisterAnimTypes(types);
        engine::Engine& e = world.engine();
        if (!e.FindModule<engine::PhysicsModule>()) e.AddModule<engine::PhysicsModule>();
        if (!e.FindModule<engine::AnimatorModule>()) e.AddModule<engine::AnimatorModule>();
        engine::Time::SetFixedDeltaTime(kDt);
    }

    // A small moving body (sphere of radius 0.25), far from every zone until moved.
    engine::GameObject* Body(const std::string& name, const std::string& tag = "Untagged", int layer = 0) {
        engine::GameObject* o = world.Create(name);
        o->SetTag(tag);
        o->SetLayer(layer);
        o->transform().SetPosition({100, 0, 0});
        o->AddComponent<engine::Rigidbody>();
        o->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
        return o;
    }
    // Moves a body and runs the physics step that notices it.
    void MoveTo(engine::GameObject* o, glm::vec3 p) {
        o->transform().SetPosition(p);
        Step();
    }
    void Enter(engine::GameObject* o) { MoveTo(o, {0, 0, 0}); }
    void Leave(engine::GameObject* o) { MoveTo(o, {100, 0, 0}); }

    // Logs "enter:Name" / "exit:Name" for a zone's code events.
    void Record(ITrigger<engine::GameObject>& zone, std::vector<std::string>& log) {
        std::vector<std::string>* out = &log;
        zone.OnEnter.Subscribe([out](engine::GameObject* o) { out->push_back("enter:" + o->Name()); });
        zone.OnExit.Subscribe([out](engine::GameObject* o) { out->push_back("exit:" + o->Name()); });
    }
};

// A zone at the origin: a 2x2x2 trigger box plus the given component JSON.
inline std::string ZoneFixture(const std::string& components, const std::string& extraObjects = "") {
    return R"({"objects": [{"id": "zone", "name": "Zone", "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, )" +
           components + "]}" + (extraObjects.empty() ? "" : ", " + extraObjects) + "]}";
}

}  // namespace game::testing
