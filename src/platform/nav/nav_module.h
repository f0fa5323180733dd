#pragma once
// NavModule: owns the navigation world (mesh, query, crowd) and runs the agents.
//
// PhysicsStep: bake a surface still waiting for its mesh, push edited agent fields to the
// crowd, advance the crowd by the fixed delta, write agent transforms. Installed after the
// physics module, colliders on agents reach the trigger check one step later than the move.
// OnSceneLoaded: bake the scene's surface before the first frame.
//
// Baking a level takes far longer than a frame, so the content ships its levels' meshes
// (`timberhaven --bake-navmesh` writes them, `--validate` checks they match the level). With a
// cache folder set, a bake first computes the key of its input (the colliders' triangles and the
// settings) and uses the stored mesh of that key when there is one; the result is the mesh the
// bake would make. Any other input (a save that changed the level, an edited scene) bakes.
//
// Find it with Engine::Current().FindModule<NavModule>().

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/nav/nav_mesh_builder.h"
#include "platform/nav/nav_world.h"

namespace engine {

class NavMeshAgent;
class NavMeshSurface;

class NavModule final : public EngineModule {
public:
    NavModule() = default;
    ~NavModule() override;

    void PhysicsStep(float fixedDelta) override;
    void OnSceneLoaded(Scene& scene) override;

    nav::NavWorld& world() { return _world; }
    // Bakes `surface` now (see NavMeshSurface for what goes in).
    bool Bake(NavMeshSurface& surface);

    // How stored meshes are used. Off: always bake. Read: use the stored mesh of the key when
    // there is one. Verify: as Read, and bake as well to check the stored mesh is the bake's
    // (lastBakeVerified). Write: always bake, and store the result under its key.
    enum class BakeCache { Off, Read, Verify, Write };
    // Where stored meshes are (empty: always bake).
    void SetBakeCacheDir(std::filesystem::path dir) { _cacheDir = std::move(dir); }
    const std::filesystem::path& bakeCacheDir() const { return _cacheDir; }
    void SetBakeCache(BakeCache mode) { _cacheMode = mode; }
    void SetUseBakeCache(bool use) { _cacheMode = use ? BakeCache::Read : BakeCache::Off; }
    // Whether the last bake came from a stored mesh; with Verify, whether that mesh matched a
    // fresh bake; with Write, the file written (empty when writing failed).
    bool lastBakeFromCache() const { return _lastFromCache; }
    bool lastBakeVerified() const { return _lastVerified; }
    const std::filesystem::path& lastBakeWritten() const { return _lastWritten; }
    // The stored file the last bake used (empty when it baked); bakes so far.
    const std::filesystem::path& lastBakeRead() const { return _lastRead; }
    int bakeCount() const { return _bakes; }
    // The input of a bake of `surface` now, and its settings.
    nav::TriangleSoup CollectGeometry(const NavMeshSurface& surface) const;
    nav::BuildSettings Settings() const;
    // The stored mesh's file name for a key.
    static std::string CacheFileName(std::uint64_t key);

    void AddSurface(NavMeshSurface& s);
    void RemoveSurface(NavMeshSurface& s);
    void AddAgent(NavMeshAgent& a);
    void RemoveAgent(NavMeshAgent& a);

private:
    bool FromCache(std::uint64_t key, nav::BakedMesh& out) const;
    void WarnOffMesh(const NavMeshAgent& a) const;
    nav::NavWorld _world;
    std::vector<NavMeshSurface*> _surfaces;
    std::vector<NavMeshAgent*> _agents;
    NavMeshSurface* _pending = nullptr;
    NavMeshSurface* _baked = nullptr;
    std::filesystem::path _cacheDir;
    BakeCache _cacheMode = BakeCache::Read;
    bool _lastFromCache = false;
    bool _lastVerified = false;
    std::filesystem::path _lastWritten, _lastRead;
    int _bakes = 0;
};

}  // namespace engine
