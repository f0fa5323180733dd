#include "platform/content/project_file.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/base/json.h"
#include "platform/base/json_number.h"
#include "platform/content/content_files.h"

namespace fs = std::filesystem;

namespace engine {

bool LoadProject(const fs::path& root, ProjectSettings& settings, std::vector<std::string>& errors) {
    auto json = ReadJsonFile(root / "project.json", "project.json", errors);
    if (!json) return false;
    std::size_t before = errors.size();
    auto err = [&](const std::string& ptr, const std::string& msg) { errors.push_back("project.json: " + ptr + ": " + msg); };
    if (!json->is_object()) {
        err("/", "expected object");
        return false;
    }
    settings.contentRoot = root.string();
    for (auto it = json->begin(); it != json->end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        if (k == "scenes") {
            if (!v.is_array()) {
                err("/scenes", "expected array");
                continue;
            }
            settings.scenes.clear();
            for (std::size_t i = 0; i < v.size(); ++i) {
                const Json& s = v[i];
                if (!s.is_object() || !s.contains("path") || !s["path"].is_string()) {
                    err("/scenes/" + std::to_string(i), "expected {\"name\", \"path\"}");
                    continue;
                }
                std::string path = s["path"].get<std::string>();
                if (auto name = s.find("name"); name != s.end() && !name->is_string()) {
                    err("/scenes/" + std::to_string(i) + "/name", "expected string");
                    continue;
                }
                std::string why;
                if (!ContentFile(root, path, ".json", &why)) {
                    err("/scenes/" + std::to_string(i) + "/path", why);
                    continue;
                }
                settings.scenes.push_back({s.value("name", path), path});
            }
        } else if (k == "layers") {
            if (!v.is_array() || v.size() > 32) {
                err("/layers", "expected array of at most 32 names");
                continue;
            }
            settings.layers.fill("");
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_string()) err("/layers/" + std::to_string(i), "expected string");
                else settings.layers[i] = v[i].get<std::string>();
            }
        } else if (k == "tags") {
            if (!v.is_array()) {
                err("/tags", "expected array");
                continue;
            }
            settings.tags = {"Untagged", "MainCamera", "Player"};
            for (auto& t : v)
                if (t.is_string() && std::find(settings.tags.begin(), settings.tags.end(), t.get<std::string>()) == settings.tags.end())
                    settings.tags.push_back(t.get<std::string>());
        } else if (k == "ignoreCollisions") {
            // Pairs of layer names that do not interact: [["Player", "Money"], ...].
            if (!v.is_array()) {
                err("/ignoreCollisions", "expected array of [layer, layer] pairs");
                continue;
            }
            settings.collisionMatrix.fill(0xffffffffu);
            for (std::size_t i = 0; i < v.size(); ++i) {
                const Json& p = v[i];
                int a = -1, b = -1;
                if (p.is_array() && p.size() == 2 && p[0].is_string() && p[1].is_string()) {
                    a = settings.LayerIndex(p[0].get<std::string>());
                    b = settings.LayerIndex(p[1].get<std::string>());
                }
                if (a < 0 || b < 0) {
                    err("/ignoreCollisions/" + std::to_string(i), "expected a pair of known layer names");
                    continue;
                }
                settings.collisionMatrix[a] &= ~(1u << b);
                settings.collisionMatrix[b] &= ~(1u << a);
            }
        } else if (k == "gravity") {
            glm::vec3 g{};
            if (!v.is_array() || v.size() != 3 || !JsonNumberFits(v[0], g.x) || !JsonNumberFits(v[1], g.y) ||
                !JsonNumberFits(v[2], g.z))
                err("/gravity", "expected array of 3 numbers in float range");
            else
                settings.gravity = g;
        } else if (k == "fixedDeltaTime") {
            float dt = 0.0f;
            if (!JsonNumberFits(v, dt) || !(dt > 0.0f)) err("/fixedDeltaTime", "expected positive number");
            else settings.fixedDeltaTime = dt;
        } else if (k == "applicationIdentifier" || k == "storeHost") {
            if (!v.is_string()) {
                err("/" + k, "expected string");
                continue;
            }
            (k == "storeHost" ? settings.storeHost : settings.applicationIdentifier) = v.get<std::string>();
        } else if (k == "navigation") {
            if (!v.is_object()) {
                err("/navigation", "expected object");
                continue;
            }
            // Ranges a bake can use: a cell size of 0 divides by zero, a tiny one asks for
            // billions of cells, a negative radius or height has no meaning.
            struct NavField {
                const char* name;
                float* target;
                float min, max;
            };
            const NavField fields[] = {
                {"agentRadius", &settings.navAgentRadius, 0.0f, 10.0f},
                {"agentHeight", &settings.navAgentHeight, 0.1f, 20.0f},
                {"cellSize", &settings.navCellSize, 0.05f, 2.0f},
                {"maxSlope", &settings.navMaxSlope, 0.0f, 90.0f},
                {"stepHeight", &settings.navStepHeight, 0.0f, 10.0f},
            };
            for (auto n = v.begin(); n != v.end(); ++n) {
                const NavField* field = nullptr;
                for (const NavField& f : fields)
                    if (n.key() == f.name) field = &f;
                float value = 0.0f;
                if (!field) err("/navigation/" + n.key(), "unknown member");
                else if (!JsonNumberFits(n.value(), value) || !(value >= field->min && value <= field->max))
                    err("/navigation/" + n.key(), fmt::format("expected a number from {} to {}, got {}", field->min,
                                                              field->max,
                                                              n.value().is_number() ? n.value().dump()
                                                                                    : std::string(n.value().type_name())));
                else
                    *field->target = value;
            }
            if (settings.navAgentHeight < settings.navCellSize * 0.5f)
                err("/navigation/agentHeight", "expected at least half the cell size (one cell of height)");
        } else {
            err("/" + k, "unknown member of the project");
        }
    }
    if (settings.scenes.empty() && errors.size() == before) err("/scenes", "the project lists no scenes");
    return errors.size() == before;
}

}  // namespace engine
