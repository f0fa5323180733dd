#include <functional>
#include <limits>
#include <string>

#include "app/options.h"
#include "character/camera_lead.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace app {

namespace {

// A path "Root/Child/..." from a root object, or the first object of that name, depth first
// (inactive ones too: a locked area is still somewhere to look at).
engine::Transform* FindNamed(engine::Engine& engine, const std::string& name) {
    engine::Transform* found = nullptr;
    const auto slash = name.find('/');
    if (slash != std::string::npos) {
        const std::string root = name.substr(0, slash);
        const std::string rest = name.substr(slash + 1);
        engine.ForEachRoot([&](engine::GameObject& r) {
            if (!found && r.Name() == root) found = rest.empty() ? &r.transform() : r.transform().Find(rest);
        });
        return found;
    }
    std::function<void(engine::Transform&)> visit = [&](engine::Transform& t) {
        if (found) return;
        if (t.gameObject().Name() == name) {
            found = &t;
            return;
        }
        for (int i = 0; !found && i < t.childCount(); ++i) visit(*t.GetChild(i));
    };
    engine.ForEachRoot([&](engine::GameObject& r) { visit(r.transform()); });
    return found;
}

}  // namespace

bool ApplyLookAt(engine::Engine& engine, const std::string& name, bool& applied, std::string& why) {
    if (applied) return true;
    const auto leads = engine.FindObjectsOfType<game::CameraLead>(true);
    if (leads.empty()) return true;  // the gameplay scene is not there yet
    engine::Transform* target = FindNamed(engine, name);
    if (!target) {
        why = "no object named \"" + name + "\"";
        return false;
    }
    game::CameraLead* lead = leads.front();
    lead->SetTarget(target);
    // The gameplay view keeps the picture: fly-overs and attention views stay below it.
    for (engine::VirtualCamera* v : engine.FindObjectsOfType<engine::VirtualCamera>(true))
        if (v->follow() == &lead->transform()) v->SetPriority(std::numeric_limits<int>::max());
    applied = true;
    return true;
}

}  // namespace app
