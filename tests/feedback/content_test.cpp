// The game's own feedback content in a small scene: the effect and clip databases, the effect
// templates, the mixer; pools ready while ordinary components are created; the cash pick-up.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "feedback/audio_manager.h"
#include "feedback/playable_effects.h"
#include "feedback/playable_manager.h"
#include "feedback/playable_texts.h"
#include "feedback/scene_effects.h"
#include "feedback/shared_animation.h"
#include "persistence/settings_database.h"
#include "platform/audio/audio_module.h"
#include "platform/reflect/reflector.h"
#include "platform/render/particle_system.h"
#include "support/world.h"

namespace game::testing {
namespace {

using engine::testing::World;
using engine::testing::WorldOptions;

// TH_SOURCE_DIR must expand to a string literal, because the compiler joins it to the text after
// it. The result is used to build the fixture's world, before the fixture's constructor body runs.
WorldOptions GameContent() {
    WorldOptions o;
    o.contentRoot = TH_SOURCE_DIR "/content";
    return o;
}

// An ordinary component that looks its pool up in its creation step, as the money picker does.
class EarlyLookup : public engine::Component {
public:
    // Stays null if the lookup in Awake came before the manager had its pools, which is what the
    // first test checks. Sharing ownership keeps the pool usable for as long as this component
    // holds it.
    std::shared_ptr<PlayableManager::PlayableObjectPool> pool;
    void Awake() override { pool = PlayableManager::GetPool("cash_pickup"); }
};

// Loads one small scene for every test and brings it up in order: component type, content root,
// scene, settings, and the audio object last.
class FeedbackContentTest : public ::testing::Test {
protected:
    FeedbackContentTest() {
        // The scene text names this type by string, so it has to be registered before Load.
        world.types().Component<EarlyLookup>("EarlyLookup");
        // The test world does not read project.json, and sound files resolve against its root.
        world.engine().project().contentRoot = TH_SOURCE_DIR "/content";
        std::vector<std::string> errors;
        // The user comes first in the file: only the execution order puts the manager before it.
        const bool ok = world.Load(R"({"objects": [
            {"id": "user", "components": [{"type": "EarlyLookup"}]},
            {"id": "settings", "components": [{"type": "SettingsDatabase",
                                               "_keyToBooleanMapping": "assets/databases/settings_defaults"}]},
            {"id": "effects", "components": [{"type": "PlayableManager", "_objectPoolDatabase": "assets/feedback/effects"}]},
            {"id": "audio", "active": false, "components": [{"type": "AudioManager", "_database": "assets/feedback/audio_clips",
                "_audioSource2D": "#flat:AudioSource", "_audioSource3D": "#world:AudioSource",
                "_audioMixer": "assets/feedback/audio_mixer",
                "_sfxDatabaseKey": "sfx", "_musicDatabaseKey": "music", "_vibrationDatabaseKey": "vibration"}],
             "children": [
                {"id": "flat", "name": "Flat", "components": [{"type": "AudioSource", "outputMixer": "assets/feedback/audio_mixer", "outputGroup": "SFX"}]},
                {"id": "world", "name": "World", "components": [{"type": "AudioSource", "spatialBlend": 1, "outputMixer": "assets/feedback/audio_mixer", "outputGroup": "SFX"}]}]}
        ]})",
                                   &errors);
        // An assertion that returns cannot be used in a constructor, so the result is expected and
        // then tested by hand. Without the return, the lookups below would run on a scene that did
        // not load.
        EXPECT_TRUE(ok) << (errors.empty() ? "" : errors.front());
        if (!ok) return;
        // The game database downloads the settings before the manager may follow them.
        world.Find("settings")->GetComponent<SettingsDatabase>()->Download();
        // The audio object is inactive in the scene text, so its manager first comes alive here,
        // with the downloaded switches to follow.
        world.Find("audio")->SetActive(true);
        // Asset errors are gathered by the asset store apart from Load's own list, so each one is
        // turned into a failure of its own.
        for (const std::string& e : world.content().assets().errors()) ADD_FAILURE() << e;
    }
    // Reads the headless device's list of plays. The tests compare its size with exact counts, so
    // a sound played during setup would break them.
    const std::vector<engine::PlayRecord>& Plays() { return engine::AudioModule::Find()->nullDevice()->plays(); }

    World world{GameContent()};
};

TEST_F(FeedbackContentTest, PoolsAreReadyWhenOrdinaryComponentsAreCreated) {
    auto* user = world.Find("user")->GetComponent<EarlyLookup>();
    EXPECT_NE(user->pool, nullptr);
    EXPECT_EQ(PlayableManager::Instance()->ExecutionOrder(), -210);
    // Each id must have a pool straight after loading, yet none may hold an instance: pools are
    // set up early, objects are made on the first take. The trace names the id in a failure
    // message.
    for (const char* id : {"build", "hit", "collect", "cash_drop", "cash_text", "cash_pickup", "floating_text"}) {
        SCOPED_TRACE(id);
        EXPECT_NE(PlayableManager::GetPool(id), nullptr);
        EXPECT_EQ(PlayableManager::GetPool(id)->objectPool().CountAll(), 0);
    }
}

TEST_F(FeedbackContentTest, CashPickupBurstsAtThePointWithItsSoundAndTheAmountOneUnitHigher) {
    auto* user = world.Find("user")->GetComponent<EarlyLookup>();
    // Taken through the pool that the component stored in Awake, so the early lookup is shown to
    // give a working pool and not just a pointer.
    auto* cash = user->pool->GetObject<PlayablePooledCashPickup>();
    ASSERT_NE(cash, nullptr);
    const glm::vec3 point{2.0f, 0.0f, -3.0f};
    // The runtime wrapper lets fmt take the format without checking it at compile time. "+{0}"
    // with 25 becomes "+25", the text expected on the label below.
    cash->Play(point, fmt::format(fmt::runtime("+{0}"), 25));

    EXPECT_EQ(cash->Transform().position(), point);
    auto* particles = cash->GetComponent<engine::ParticleSystem>();
    EXPECT_TRUE(particles->isPlaying());
    // One play in all: the burst and the text that comes with it must not add sounds of their own.
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_EQ(Plays()[0].source, "Flat") << "the pick-up sound is not positioned";
    EXPECT_EQ(Plays()[0].group, "SFX");

    auto& texts = PlayableManager::GetPool("cash_text")->objectPool();
    // The test never asks for a text, so the one active object in this pool was taken by the
    // pick-up's Play. Asserting it first also guards the front() below.
    ASSERT_EQ(texts.CountActive(), 1);
    auto* text = world.engine().FindObjectsOfType<PlayablePooledTextWithImage>().front();
    // The point (2, 0, -3) puts the text at (2, 1, -3), while the pick-up itself stays at the
    // point.
    EXPECT_EQ(text->Transform().position(), point + glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(text->_text->text(), "+25");
    EXPECT_FLOAT_EQ(text->_icon->alpha(), 1.0f);

    // 1.1 s is longer than both lifetimes. Nothing returns the objects by hand, so they must go
    // back on their own.
    world.StepSeconds(1.1f);
    EXPECT_FALSE(cash->gameObject().activeSelf());
    EXPECT_EQ(texts.CountInactive(), 1) << "both went back after their lifetimes";
}

TEST_F(FeedbackContentTest, BurstWithAudioPlaysItsSoundAtItsOwnPosition) {
    PlayableManager::PlayAtPosition("build", {0.0f, 1.0f, 5.0f});
    // Unlike the cash pick-up, which sounds through the flat source, this one must use the source
    // set up with spatial blend 1, and the play must carry the effect's position.
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_EQ(Plays()[0].source, "World");
    EXPECT_EQ(Plays()[0].position, glm::vec3(0.0f, 1.0f, 5.0f));
}

TEST_F(FeedbackContentTest, SwitchesStartFromTheDefaultsAndMuteTheSfxGroup) {
    EXPECT_TRUE(AudioManager::Instance()->SFXEnabled());
    // Only the setting is changed. The mixer must follow through the audio manager, which the test
    // does not call.
    SettingsDatabase::SetBool("sfx", false);
    // Starts at 0, so the -80 below can only have come from the mixer. At -80 dB the amplitude is
    // 10^(-80/20), or 0.0001 of full level.
    float db = 0.0f;
    ASSERT_TRUE(world.content().assets().Load<engine::AudioMixer>("assets/feedback/audio_mixer")->GetFloat("SFX", db));
    EXPECT_FLOAT_EQ(db, -80.0f);
}

TEST_F(FeedbackContentTest, SceneEffectsPlayAtTheirPointAndStartParticlesWithSound) {
    std::vector<std::string> errors;
    // Loaded on top of the fixture's scene, whose manager and pools still serve the "collect" id
    // used by the door.
    ASSERT_TRUE(world.Load(R"({"objects": [
        {"id": "chimney", "position": [4, 2, 0]},
        {"id": "door", "components": [{"type": "PlayableEffect", "_playablePoint": "#chimney", "_playableId": "collect"}]},
        {"id": "bell", "components": [
            {"type": "ParticleSystem", "burstCount": 3},
            {"type": "AudioSource", "clip": "assets/feedback/sounds/pop"},
            {"type": "ParticleWithAudio", "_particleSystem": "#bell:ParticleSystem", "_audioSource": "#bell:AudioSource"}]}
    ]})",
                           &errors))
        << (errors.empty() ? "" : errors.front());
    // The burst must appear at the chimney, (4, 2, 0), which the door refers to, and not at the
    // door.
    world.Find("door")->GetComponent<PlayableEffect>()->Play();
    auto* burst = world.engine().FindObjectsOfType<PlayablePooledParticleSystem>().front();
    EXPECT_EQ(burst->Transform().position(), glm::vec3(4.0f, 2.0f, 0.0f));
    EXPECT_TRUE(burst->particles->isPlaying());

    world.Find("bell")->GetComponent<ParticleWithAudio>()->Play();
    EXPECT_TRUE(world.Find("bell")->GetComponent<engine::ParticleSystem>()->isPlaying());
    // The single record belongs to the bell, so the "collect" burst played before it made no
    // sound.
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_FALSE(Plays()[0].oneShot) << "the scene's own source plays its clip";
}

}  // namespace
}  // namespace game::testing
