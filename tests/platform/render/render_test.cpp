// Render data: material properties and per-renderer instances, particle emission, trails.

#include <gtest/gtest.h>

#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/register_types.h"
#include "platform/render/trail_renderer.h"
#include "platform/core/engine.h"
#include "platform/content/content.h"

namespace engine {
namespace {

// A property can be addressed by its name or by the integer from PropertyToID, and both must reach
// the same stored value. The test writes through one route and reads through the other: 0.25 goes
// in by id and comes out by name, then 0.75 goes in by name and comes out by id.
TEST(Material, PropertiesByNameAndIdAreOneTable) {
    Material m("fill");
    EXPECT_FALSE(m.HasProperty("_Fill"));
    EXPECT_EQ(m.GetFloat("_Fill"), 0.0f) << "absent reads as zero";
    const int fill = Material::PropertyToID("_Fill");
    EXPECT_EQ(fill, Material::PropertyToID("_Fill"));
    EXPECT_NE(fill, Material::PropertyToID("_Scale"));
    // The first write goes by id on purpose. The entry exists before a name has been used to write
    // it, so the size and name checks below show that the write by name found this entry instead
    // of adding a second one.
    m.SetFloat(fill, 0.25f);
    EXPECT_TRUE(m.HasProperty("_Fill"));
    EXPECT_FLOAT_EQ(m.GetFloat("_Fill"), 0.25f);
    m.SetFloat("_Fill", 0.75f);
    EXPECT_FLOAT_EQ(m.GetFloat(fill), 0.75f);
    EXPECT_EQ(m.properties().size(), 1u) << "id and name address the same property";
    EXPECT_EQ(m.properties()[0].name, "_Fill") << "a later write by name fills in the name";

    m.SetVector("_Scale", {1, 10, 0, 0});
    EXPECT_EQ(m.GetVector("_Scale"), glm::vec4(1, 10, 0, 0));
    m.SetColor("_Tint", Color(1, 0, 0, 0.5f));
    EXPECT_EQ(m.GetColor("_Tint"), Color(1, 0, 0, 0.5f));
    // The fallback for an absent property depends on its type: a missing colour reads as white,
    // while a missing float reads as zero.
    EXPECT_EQ(m.GetColor("_Missing"), Color::White());

    // Sampled after the earlier writes, so the comparison below measures the effect of one more
    // SetFloat. It asks for a larger number, not for a step of exactly one.
    std::uint32_t v = m.version();
    m.SetFloat(fill, 0.5f);
    EXPECT_GT(m.version(), v) << "the backend re-uploads on change";
}

// Gives each test its own engine with the render component types registered. The member engine is
// constructed before the constructor body runs, so the registration has a live type registry to
// fill, and it is done before a test adds a component.
class RenderWorld : public ::testing::Test {
protected:
    RenderWorld() { RegisterRenderTypes(engine.types()); }
    GameObject* Create(const char* name, Transform* parent = nullptr) { return engine.CreateGameObject(name, parent); }
    // Advances by frames times dt seconds of simulated time, with no real clock involved. Step(8,
    // 0.25f) is therefore exactly 2 seconds, which lets the tests below predict particle counts.
    void Step(int frames = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) engine.Step(dt);
    }
    Engine engine;
};

TEST_F(RenderWorld, MaterialInstanceOnFirstAccessLeavesTheSharedMaterialAlone) {
    Material shared("glimmer");
    shared.SetFloat("_Glimmer_Position", -1.0f);
    auto* a = Create("a")->AddComponent<MeshRenderer>();
    auto* b = Create("b")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(&shared);
    b->SetSharedMaterial(&shared);

    // The first call to material() makes the private copy; from then on renderMaterial() returns
    // that copy while sharedMaterial() still returns the original. Renderer b never calls
    // material(), so it keeps drawing with the shared one.
    Material* own = a->material();
    ASSERT_NE(own, &shared);
    EXPECT_EQ(a->material(), own) << "one instance per renderer";
    EXPECT_FLOAT_EQ(own->GetFloat("_Glimmer_Position"), -1.0f) << "the instance starts as a copy";
    own->SetFloat("_Glimmer_Position", 1.0f);
    EXPECT_FLOAT_EQ(shared.GetFloat("_Glimmer_Position"), -1.0f);
    EXPECT_EQ(a->sharedMaterial(), &shared);
    EXPECT_EQ(a->renderMaterial(), own);
    EXPECT_EQ(b->renderMaterial(), &shared);

    // Writes to the shared asset reach every renderer that has no instance of its own.
    shared.SetFloat("_Glimmer_Position", 0.5f);
    EXPECT_FLOAT_EQ(b->renderMaterial()->GetFloat("_Glimmer_Position"), 0.5f);
    EXPECT_FLOAT_EQ(a->renderMaterial()->GetFloat("_Glimmer_Position"), 1.0f);
}

// Callers may hold on to the pointer from material() across a later SetMaterial. The renderer
// drops the instance from drawing when another material is assigned, but keeps the object at its
// address and refills it on the next access.
TEST_F(RenderWorld, AssigningAMaterialSwitchesBackAndTheInstanceAddressStaysValid) {
    Material unlocked("unlocked"), locked("locked");
    locked.SetColor(Color(0.5f, 0.5f, 0.5f));
    auto* r = Create("tree")->AddComponent<MeshRenderer>();
    r->SetMaterial(&unlocked);
    Material* own = r->material();
    // Here &own[0] is simply own. Passing the instance back in must not turn it into the shared
    // material or discard it, so hasMaterialInstance() stays true.
    r->SetMaterial(&own[0]);  // assigning what is drawn changes nothing
    EXPECT_TRUE(r->hasMaterialInstance());
    r->SetMaterial(&locked);
    EXPECT_EQ(r->renderMaterial(), &locked);
    EXPECT_FALSE(r->hasMaterialInstance());
    // This call creates an instance again after SetMaterial(&locked) ended the previous one. The
    // address is unchanged but the contents are new: colour and name now come from locked, and
    // nothing of unlocked remains.
    EXPECT_EQ(r->material(), own) << "the next instance reuses the same object";
    EXPECT_EQ(own->color(), Color(0.5f, 0.5f, 0.5f)) << "re-copied from the new shared material";
    EXPECT_EQ(own->Name(), "locked (Instance)");
}

TEST_F(RenderWorld, DrawListsFollowActivityAndDestruction) {
    auto* a = Create("a")->AddComponent<MeshRenderer>();
    auto* b = Create("b")->AddComponent<MeshRenderer>();
    auto* fx = Create("fx")->AddComponent<ParticleSystem>();
    // The lists are static and compared whole, including their order, so a renderer left behind by
    // another engine would fail the test as surely as a missing one.
    EXPECT_EQ(MeshRenderer::enabledRenderers(), (std::vector<MeshRenderer*>{a, b}));
    EXPECT_EQ(ParticleSystem::enabledSystems(), (std::vector<ParticleSystem*>{fx}));
    a->gameObject().SetActive(false);
    EXPECT_EQ(MeshRenderer::enabledRenderers(), (std::vector<MeshRenderer*>{b}));
    engine.Destroy(&b->gameObject());
    // The frame after Destroy lets the removal take effect before the list is read. With a
    // inactive and b destroyed, the list must then be empty, and reactivating a puts it back.
    Step();
    EXPECT_TRUE(MeshRenderer::enabledRenderers().empty());
    a->gameObject().SetActive(true);
    EXPECT_EQ(MeshRenderer::enabledRenderers(), (std::vector<MeshRenderer*>{a}));
}

// Builds one object from JSON the way content is loaded: parse, build with errors collected in a
// list, hand the root to the scene, then activate it. The material's expected shader, colours and
// numbers come from the content folder beside this test, so the two must be changed together.
TEST_F(RenderWorld, ContentNamesLoadMaterialsAndRenderers) {
    AssetDatabase assets(std::string(TH_SOURCE_DIR) + "/tests/platform/render/content", engine.types());
    const Json objects = Json::parse(R"([
        {"id": "sign", "name": "Sign", "components": [
            {"type": "MeshRenderer", "mesh": "Quad", "sharedMaterial": "assets/materials/collector_fill"},
            {"type": "ParticleSystem", "duration": 2, "loop": false, "playOnAwake": false, "startLifetime": 0.5,
             "startSpeed": 3, "startSize": 0.2, "startColor": [1, 1, 0, 1], "maxParticles": 50,
             "emissionEnabled": true, "rateOverTime": 0, "burstCount": 12},
            {"type": "TrailRenderer", "time": 0.3, "emitting": false, "minVertexDistance": 0.05,
             "startWidth": 0.1, "endWidth": 0, "color": [1, 1, 1, 0.5]}
        ]}
    ])");
    std::vector<std::string> errors;
    LoadContext ctx("fixture.json", engine.types(), &assets, errors);
    auto roots = BuildObjects(objects, ctx);
    // Must be fatal, because roots.front() below needs a built object. The message calls
    // errors.front() only when the assertion fails, which is when the list has an entry.
    ASSERT_TRUE(errors.empty()) << errors.front();
    // Ownership of the built object moves into the scene here; the returned raw pointer is what
    // the rest of the test uses.
    GameObject* sign = engine.activeScene().AddRoot(std::move(roots.front()));
    engine.ActivateStaged(engine.activeScene(), {sign});

    auto* renderer = sign->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer->sharedMaterial(), nullptr);
    const Material& m = *renderer->sharedMaterial();
    EXPECT_EQ(renderer->primitive(), PrimitiveMesh::Quad);
    EXPECT_EQ(m.shader(), "Fill");
    EXPECT_EQ(m.color(), Color(0.2f, 0.8f, 0.3f, 1.0f));
    // Reads by id a value the loader filled from the material asset, so loaded properties must be
    // reachable through the same ids as those set in code.
    EXPECT_FLOAT_EQ(m.GetFloat(Material::PropertyToID("_Fill")), 0.5f);
    EXPECT_EQ(m.GetVector("_Scale"), glm::vec4(1, 4, 0, 0));
    EXPECT_EQ(m.GetColor("_EmptyColor"), Color(0, 0, 0, 0.5f));

    auto* fx = sign->GetComponent<ParticleSystem>();
    EXPECT_FALSE(fx->isPlaying());
    fx->Play();
    Step(1, 0.1f);
    // With rateOverTime 0 the burst of 12 is the sole source of particles. The count is exact
    // because the 0.1 s step is shorter than the 0.5 s lifetime and 12 is below the cap of 50.
    EXPECT_EQ(fx->particleCount(), 12);
    EXPECT_FALSE(sign->GetComponent<TrailRenderer>()->emitting());
}

// Matching is case-sensitive, so "cube" is not a primitive. A nullopt result is how a caller can
// tell a model path from a built-in shape.
TEST(MeshRenderer, PrimitiveNamesParseAndModelPathsDoNot) {
    EXPECT_EQ(MeshRenderer::ParsePrimitive("Capsule"), PrimitiveMesh::Capsule);
    EXPECT_EQ(MeshRenderer::ParsePrimitive("Quad"), PrimitiveMesh::Quad);
    EXPECT_EQ(MeshRenderer::ParsePrimitive("cube"), std::nullopt);
    EXPECT_EQ(MeshRenderer::ParsePrimitive("models/tree_1"), std::nullopt);
}

class Particles : public RenderWorld {
protected:
    // Returns a stopped, empty system with known settings. Adding the component has already
    // started it, so it is stopped and cleared before the values are set; otherwise emission under
    // the defaults could leak into the counts.
    ParticleSystem* Make(bool loop, float duration, float rate, int burst, float lifetime) {
        GameObject* o = Create("fx");
        auto* ps = o->AddComponent<ParticleSystem>();  // plays on awake with the defaults
        ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
        ps->SetPlayOnAwake(false);
        ps->SetLoop(loop);
        ps->SetDuration(duration);
        ps->SetRateOverTime(rate);
        ps->SetBurstCount(burst);
        ps->SetStartLifetime(lifetime);
        return ps;
    }
};

TEST_F(Particles, BurstAndRateEmitAndParticlesDieAfterTheirLifetime) {
    ParticleSystem* ps = Make(false, 1.0f, 10.0f, 5, 0.5f);
    Step();
    EXPECT_EQ(ps->particleCount(), 0) << "not playing";
    ps->Play();
    Step(1, 0.25f);
    // The carried half matters on the next step: 0.5 + 2.5 gives 3 whole particles, so the total
    // goes from 7 to 10. Dropping the remainder would give 9.
    EXPECT_EQ(ps->emittedSincePlay(), 5u + 2u) << "burst, then 2.5 at 10/s with the half carried";
    Step(1, 0.25f);
    EXPECT_EQ(ps->emittedSincePlay(), 10u);
    EXPECT_EQ(ps->particleCount(), 10);
    Step(1, 0.25f);  // the first seven reach their 0.5 s lifetime
    EXPECT_EQ(ps->particleCount(), 3 + 2);
    Step(1, 0.25f);  // the cycle ends at 1 s
    EXPECT_EQ(ps->emittedSincePlay(), 15u);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying()) << "a one-shot keeps playing while particles live";
    // The last particles were emitted in the step ending at 1 s and live 0.5 s, so two steps of
    // 0.25 s outlast them. Only then does isPlaying() turn false.
    Step(2, 0.25f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->emittedSincePlay(), 15u);
}

TEST_F(Particles, LoopingBurstsEveryCycleAndEmissionCanBeSwitchedOff) {
    ParticleSystem* ps = Make(true, 0.5f, 0.0f, 3, 10.0f);
    ps->Play();
    // Five cycle starts times a burst of 3 gives 15; the start that falls exactly at 2 s counts.
    // The 10 s lifetime keeps deaths out of the sum.
    Step(8, 0.25f);  // 2 s: cycles start at 0, 0.5, 1, 1.5, 2
    EXPECT_EQ(ps->particleCount(), 15);
    ps->SetEmissionEnabled(false);
    Step(4, 0.25f);
    EXPECT_EQ(ps->particleCount(), 15);
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(Particles, StopClearAndChildrenAndDeactivation) {
    ParticleSystem* parent = Make(true, 1.0f, 100.0f, 0, 5.0f);
    GameObject* child = Create("sparks", &parent->transform());
    auto* sparks = child->AddComponent<ParticleSystem>();
    sparks->SetPlayOnAwake(false);
    parent->Play();
    EXPECT_TRUE(sparks->isPlaying()) << "Play reaches the children";
    Step(1, 0.1f);
    ASSERT_GT(parent->particleCount(), 0);
    parent->Stop();
    // An explicit Stop ends isPlaying() at once even though particles remain, unlike a one-shot
    // running out by itself. IsAlive() is the call that still reports the remaining particles.
    EXPECT_FALSE(parent->isPlaying());
    int left = parent->particleCount();
    Step(1, 0.1f);
    EXPECT_EQ(parent->particleCount(), left) << "stop emitting keeps the living particles";
    EXPECT_TRUE(parent->IsAlive());
    parent->Clear();
    EXPECT_EQ(parent->particleCount(), 0);
    EXPECT_EQ(sparks->particleCount(), 0);

    parent->SetPlayOnAwake(true);
    parent->gameObject().SetActive(false);
    parent->gameObject().SetActive(true);
    EXPECT_TRUE(parent->isPlaying()) << "a pooled effect plays again when re-activated";
}

TEST_F(Particles, MaxParticlesCapsTheLivingCountKeepingTheNewest) {
    ParticleSystem* ps = Make(true, 1.0f, 0.0f, 0, 10.0f);
    ps->SetMaxParticles(4);
    ps->transform().SetPosition({1, 0, 0});
    ps->Emit(3);
    ps->transform().SetPosition({2, 0, 0});
    // Three particles are alive and the cap is 4, so the count stops at 4 although 10 are
    // requested. Lowering the cap to 2 then drops the two oldest, leaving one from x = 1 and one
    // from x = 2, oldest first.
    ps->Emit(10);
    EXPECT_EQ(ps->particleCount(), 4);
    ps->SetMaxParticles(2);
    std::vector<ParticleSystem::ParticleView> left;
    ps->ForEachParticle([&](const ParticleSystem::ParticleView& p) { left.push_back(p); });
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].origin, glm::vec3(1, 0, 0)) << "particles keep the position they were emitted at";
    EXPECT_EQ(left[1].origin, glm::vec3(2, 0, 0));
    EXPECT_NE(left[0].seed, left[1].seed);
}

TEST_F(RenderWorld, TrailAddsPointsWhileEmittingAndClearDropsThem) {
    GameObject* bill = Create("bill");
    auto* trail = bill->AddComponent<TrailRenderer>();
    trail->SetTime(1.0f);
    // Each pass moves one unit before stepping, so each step records one point, and the newest
    // sits at the highest index.
    for (int i = 0; i < 5; ++i) {
        bill->transform().SetPosition({static_cast<float>(i), 0, 0});
        Step(1, 0.1f);
    }
    EXPECT_EQ(trail->positionCount(), 5);
    EXPECT_EQ(trail->GetPosition(4), glm::vec3(4, 0, 0));
    Step(1, 0.1f);
    EXPECT_EQ(trail->positionCount(), 5) << "standing still adds no point";
    // About 1.2 s have passed by now, so the first point, recorded near 0.1 s, is older than the 1
    // s trail time. The check is a less-than because the second point sits right at the limit.
    Step(6, 0.1f);
    EXPECT_LT(trail->positionCount(), 5) << "old points fall off";
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    trail->SetEmitting(false);
    bill->transform().SetPosition({10, 0, 0});
    Step(1, 0.1f);
    EXPECT_EQ(trail->positionCount(), 0);
}

}  // namespace
}  // namespace engine
