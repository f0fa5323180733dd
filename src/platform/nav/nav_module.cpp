/*
 * Keeps the navigation mesh in step with the registered surfaces and moves the agents over it.
 * Enabling a surface only queues it; the bake runs at scene load, at the next physics step or on a
 * direct call, and takes its mesh from a stored file or from the colliders. A finished mesh
 * replaces the world's, and the agents are registered again on it. From then on a step passes
 * changed agent settings to the crowd, advances it, and copies positions and headings back to the
 * transforms.
 */
#include "platform/nav/nav_module.h"

#include <algorithm>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "platform/math/rotation.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/base/log.h"

namespace engine {

// Components can outlive the module, so their back pointers are cleared here rather than left
// dangling.
NavModule::~NavModule() {
    for (NavMeshAgent* a : _agents) {
        a->_module = nullptr;
        a->_agent = nav::kNoAgent;
    }
    for (NavMeshSurface* s : _surfaces) s->_module = nullptr;
}

nav::BuildSettings NavModule::Settings() const {
    nav::BuildSettings s;
    if (!Engine::HasCurrent()) return s;
    const ProjectSettings& p = Engine::Current().project();
    s.cellSize = p.navCellSize;
    // Heights are sampled twice as finely as the ground plane: a cell size of 0.2 gives a cell
    // height of 0.1.
    s.cellHeight = p.navCellSize * 0.5f;
    s.agentRadius = p.navAgentRadius;
    s.agentHeight = p.navAgentHeight;
    s.maxSlope = p.navMaxSlope;
    s.stepHeight = p.navStepHeight;
    return s;
}

void NavModule::AddSurface(NavMeshSurface& s) {
    if (s._module) return;
    s._module = this;
    _surfaces.push_back(&s);
    // There is one pending slot, so of two surfaces added before a bake only the later one is
    // baked automatically.
    _pending = &s;
}

void NavModule::RemoveSurface(NavMeshSurface& s) {
    if (s._module != this) return;
    std::erase(_surfaces, &s);
    s._module = nullptr;
    if (_pending == &s) _pending = nullptr;
    if (_baked == &s) {
        _baked = nullptr;
        // Dropping the mesh takes the agents off the crowd but keeps their ids valid, so a later
        // bake can still remove and place them.
        _world.SetMesh(nullptr);
    }
}

void NavModule::AddAgent(NavMeshAgent& a) {
    if (a._module) return;
    // The copy in _applied is what PhysicsStep compares against to notice edited fields.
    a._applied = a.Params();
    a._agent = _world.AddAgent(a.transform().position(), a._applied);
    a._module = this;
    _agents.push_back(&a);
    // Without a mesh no agent can be placed, which is normal before the first bake; Bake gives the
    // warning later if it still applies.
    if (_world.HasMesh() && !_world.IsOnMesh(a._agent)) WarnOffMesh(a);
}

void NavModule::WarnOffMesh(const NavMeshAgent& a) const {
    Log::Warning("NavMeshAgent: not placed on the navigation mesh (too far from it, or the crowd is full)", &a);
}

void NavModule::RemoveAgent(NavMeshAgent& a) {
    if (a._module != this) return;
    _world.RemoveAgent(a._agent);
    std::erase(_agents, &a);
    a._module = nullptr;
    // The world hands freed ids out again, so a kept id could end up steering another agent.
    a._agent = nav::kNoAgent;
}

std::string NavModule::CacheFileName(std::uint64_t key) { return fmt::format("{:016x}.navmesh", key); }

bool NavModule::FromCache(std::uint64_t key, nav::BakedMesh& baked) const {
    // A stored mesh is a few hundred kilobytes; anything far larger is not one.
    constexpr std::uintmax_t kMaxBytes = 64u << 20;
    std::error_code ec;
    const std::filesystem::path file = _cacheDir / CacheFileName(key);
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // A missing file is an ordinary miss and stays silent. The size is tested before the buffer is
    // allocated.
    if (ec || size > kMaxBytes) return false;
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
    std::uint64_t stored = 0;
    std::string error;
    // The key inside the file must match too, so a valid mesh under the wrong file name is
    // refused.
    if (!nav::ParseBakedMesh(bytes, baked, stored, &error) || stored != key) {
        Log::Warning("NavMeshSurface: ignoring the stored mesh " + file.string() + ": " +
                     (error.empty() ? "its key does not match" : error));
        return false;
    }
    return true;
}

nav::TriangleSoup NavModule::CollectGeometry(const NavMeshSurface& surface) const {
    nav::TriangleSoup soup;
    for (Collider* c : Engine::Current().FindObjectsOfType<Collider>(false)) {
        if (c->isTrigger() || dynamic_cast<CharacterController*>(c)) continue;
        const GameObject& go = c->gameObject();
        if (!surface.layerMask.Contains(go.layer()) || go.GetComponentInParent<NavMeshAgent>()) continue;
        if (surface.childrenOnly && !c->transform().IsChildOf(surface.transform())) continue;
        glm::vec3 pos;
        glm::quat rot;
        physics::ShapeDesc d = c->WorldShape(pos, rot);
        glm::vec3 half = d.halfExtents;
        if (d.type == physics::ShapeType::Sphere) half = glm::vec3(d.radius);
        if (d.type == physics::ShapeType::Capsule) {
            half = glm::vec3(d.radius);
            // A capsule of radius 0.5 and height 2 on axis 1 gives half extents 0.5, 1, 0.5. A
            // height below the diameter still leaves room for the full radius.
            half[d.axis] = std::max(d.radius, d.height * 0.5f);
        }
        soup.AddBox(pos, half, rot, go.GetComponentInParent<NavMeshObstacle>() == nullptr);
    }
    return soup;
}

bool NavModule::Bake(NavMeshSurface& surface) {
    // Cleared before the work starts, so a failing bake is not repeated at every physics step.
    if (_pending == &surface) _pending = nullptr;
    const nav::TriangleSoup soup = CollectGeometry(surface);
    const nav::BuildSettings settings = Settings();
    ++_bakes;
    _lastFromCache = _lastVerified = false;
    _lastWritten.clear();
    _lastRead.clear();
    const bool cached = _cacheMode != BakeCache::Off && !_cacheDir.empty() && soup.TriangleCount() > 0;
    const std::uint64_t key = cached ? nav::BakeKey(soup, settings) : 0;
    nav::BakedMesh stored, baked;
    if (cached && _cacheMode != BakeCache::Write) _lastFromCache = FromCache(key, stored);
    if (_lastFromCache) _lastRead = _cacheDir / CacheFileName(key);
    std::string error;
    nav::NavMeshPtr mesh;
    if (!_lastFromCache || _cacheMode == BakeCache::Verify) {
        if (nav::BakeMesh(soup, settings, baked, &error)) {
            // In Verify mode the fresh bake serves only for this comparison; the mesh put to use
            // is still the stored one.
            _lastVerified = _lastFromCache && baked == stored;
            if (!_lastFromCache) mesh = nav::CreateNavMesh(baked, &error);
        }
    }
    if (_lastFromCache) mesh = nav::CreateNavMesh(stored, &error);
    // Write mode never reads the cache, so baked holds fresh data here, and it is stored only once
    // Detour has accepted it.
    if (mesh && cached && _cacheMode == BakeCache::Write) {
        std::error_code ec;
        std::filesystem::create_directories(_cacheDir, ec);
        const std::filesystem::path file = _cacheDir / CacheFileName(key);
        const std::string bytes = nav::SerializeBakedMesh(baked, key);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        // Flushing brings out buffered write errors before the path is recorded. A failed write is
        // logged but does not fail the bake.
        if (out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) && out.flush()) _lastWritten = file;
        else Log::Error("NavMeshSurface: could not write " + file.string(), &surface);
    }
    // Nothing in the world has been touched yet, so after a failure the previous mesh and its
    // agents carry on.
    if (!mesh) {
        Log::Error("NavMeshSurface: bake failed: " + error, &surface);
        return false;
    }
    // Agents are placed afresh where their objects stand now.
    for (NavMeshAgent* a : _agents) _world.RemoveAgent(a->_agent);
    _world.SetMesh(std::move(mesh));
    for (NavMeshAgent* a : _agents) {
        // Ids can change: agents holding 0, 1, 2 get 2, 1, 0 back, as the last freed is reused
        // first. Destinations and the stopped state are not carried over.
        a->_agent = _world.AddAgent(a->transform().position(), a->_applied);
        if (!_world.IsOnMesh(a->_agent)) WarnOffMesh(*a);
    }
    _baked = &surface;
    return true;
}

void NavModule::OnSceneLoaded(Scene&) {
    if (_pending) Bake(*_pending);
}

void NavModule::PhysicsStep(float fixedDelta) {
    if (_pending) Bake(*_pending);
    if (!_world.HasMesh()) return;
    for (NavMeshAgent* a : _agents) {
        nav::AgentParams p = a->Params();
        if (!(p.speed == a->_applied.speed && p.acceleration == a->_applied.acceleration &&
              p.stoppingDistance == a->_applied.stoppingDistance && p.radius == a->_applied.radius &&
              p.height == a->_applied.height)) {
            _world.SetParams(a->_agent, p);
            a->_applied = p;
        }
    }
    _world.Update(fixedDelta);
    for (NavMeshAgent* a : _agents) {
        if (!_world.IsOnMesh(a->_agent)) continue;
        Transform& t = a->transform();
        glm::vec3 p = _world.Position(a->_agent);
        // The crowd's position wins over a move made directly on the transform. Equal positions
        // are skipped, so a resting agent's transform is not written.
        if (p != t.position()) t.SetPosition(p);
        if (!a->updateRotation) continue;
        glm::vec3 v = _world.Velocity(a->_agent);
        // Only the horizontal heading counts, which keeps the agent upright on slopes.
        v.y = 0;
        // The limit is on the squared length, so below a speed of about 0.001 the agent keeps its
        // facing; a zero vector has no direction to look along.
        if (glm::dot(v, v) <= 1e-6f) continue;
        t.SetRotation(math::RotateTowards(t.rotation(), math::LookRotation(v), a->angularSpeed * fixedDelta));
    }
}

}  // namespace engine
