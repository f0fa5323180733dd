// Singleton registration, the boot components and the app settings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/singleton.h"
#include "game/boot.h"
#include "game/game_settings.h"
#include "hud/privacy_policy_url_opener.h"
#include "platform/core/application.h"
#include "platform/services/browser.h"
#include "platform/tween/tween_manager.h"
#include "support/world.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::testing::World;

// Covers objects that must exist once and the components that run when the game starts. Manager is
// a minimal singleton that exposes the registered instance, which reads as null when there is none
// or when it has been destroyed. The scene tests share BuildManagerScene: LoadScene only records a
// request, and ApplyPendingSceneLoad or the next Step carries it out, so tests that inspect the
// new scene must do one of these first. The boot tests set a component's fields before its startup
// code reads them, then check the engine-wide state it changed.
class Manager : public game::Singleton<Manager> {
public:
    static Manager* Instance() { return _instance.Get(); }
};

// Stands in for unrelated components that happen to share an object with a duplicate singleton.
struct Passenger : engine::Component {};

TEST(SingletonTest, LaterDuplicateDestroysItsWholeObjectAndTheFirstStaysRegistered) {
    World w;
    GameObject* first = w.Create("first");
    Manager* a = first->AddComponent<Manager>();
    GameObject* second = w.Create("second");
    second->AddComponent<Passenger>();
    second->AddComponent<Manager>();
    // The reference is made after the duplicate was added and still reads as empty before any
    // Step. The duplicate therefore marks its object destroyed while AddComponent runs, though the
    // memory is still there to point at.
    Ref<GameObject> secondRef(second);

    EXPECT_EQ(Manager::Instance(), a);
    EXPECT_FALSE(secondRef) << "the duplicate's scene object goes, with everything on it";
    w.Step();
    EXPECT_EQ(Manager::Instance(), a);
    EXPECT_TRUE(Ref<GameObject>(first));
}

// Scene 0 holds an object with a Manager, scene 2 one with a GameplaySceneLoader, others are empty.
bool BuildManagerScene(int index, engine::Scene& scene) {
    // The components are added through the local pointer first, because AddRoot takes ownership
    // and leaves it empty.
    auto go = std::make_unique<GameObject>("scene" + std::to_string(index));
    if (index == 0) go->AddComponent<Manager>();
    if (index == 2) go->AddComponent<game::GameplaySceneLoader>();
    scene.AddRoot(std::move(go));
    return true;
}

TEST(SingletonTest, AfterTheSceneIsReloadedTheNewInstanceRegisters) {
    World w;
    // The builder has to be in place before a load is applied, since it is what fills the scene.
    w.engine().SetSceneBuilder(BuildManagerScene);
    w.engine().LoadScene(0);
    ASSERT_TRUE(w.engine().ApplyPendingSceneLoad());
    Manager* old = Manager::Instance();
    ASSERT_NE(old, nullptr);

    w.engine().LoadScene(0);
    // Here the pending load is applied by the frame itself, unlike the explicit call above. The
    // old Manager goes with its scene and the builder makes another.
    w.Step();
    // The old instance was registered first. If it still counted after its destruction, the new
    // one would take itself for a duplicate and no Manager would be left.
    Manager* fresh = Manager::Instance();
    ASSERT_NE(fresh, nullptr) << "the destroyed instance counts as absent";
    EXPECT_TRUE(fresh->gameObject().IsAlive());
    // Exactly one is left: neither the old instance nor a second copy remains.
    EXPECT_EQ(w.engine().FindObjectsOfType<Manager>().size(), 1u);
}

TEST(SingletonTest, KeptAliveInstanceSurvivesAndTheReloadedSceneCopyRemovesItself) {
    World w;
    w.engine().SetSceneBuilder(BuildManagerScene);
    w.engine().LoadScene(0);
    ASSERT_TRUE(w.engine().ApplyPendingSceneLoad());
    Manager* kept = Manager::Instance();
    // Added once the scene is loaded, and before the reload is requested, so it protects this one
    // object and not the copy the builder makes later.
    kept->gameObject().AddComponent<game::DontDestroyOnLoad>();

    w.engine().LoadScene(0);
    w.Step(2);
    // The reload builds a second Manager, which finds the kept one registered and removes itself.
    // The pointer must be the same as before, as state held by the kept instance would otherwise
    // be lost.
    EXPECT_EQ(Manager::Instance(), kept);
    EXPECT_EQ(w.engine().FindObjectsOfType<Manager>().size(), 1u);
}

TEST(BootTest, GameplaySceneLoaderOpensItsSceneBeforeItsFirstFrame) {
    World w;
    w.engine().SetSceneBuilder(BuildManagerScene);
    w.engine().LoadScene(2);
    ASSERT_TRUE(w.engine().ApplyPendingSceneLoad());
    // Must be set before the first Step, because Start reads it there.
    w.engine().FindObjectOfType<game::GameplaySceneLoader>()->_startSceneIndex = 0;
    w.Step();  // Start requests the load
    // The request made in Start does not replace the scene in the middle of the frame. Scene 2
    // stays active to the end of this Step, and scene 0 takes over in the next one.
    EXPECT_EQ(w.engine().activeScene().buildIndex(), 2);
    w.Step();
    EXPECT_EQ(w.engine().activeScene().buildIndex(), 0);
    EXPECT_NE(Manager::Instance(), nullptr);
}

TEST(BootTest, GameSettingsInitializerAppliesCapacitiesThenFrameRateOnCreation) {
    {
        // The frame rate is static and could outlive a World. This one sets 25 and is destroyed,
        // so the check below shows that the value does not carry over to the next engine.
        World earlier;
        engine::Application::SetTargetFrameRate(25);
    }
    World w;
    auto& tweens = w.engine().AddModule<engine::tween::TweenManager>();
    game::GameSettings settings;
    settings._targetFps = 30;
    settings._tweensCapacity = 700;
    settings._sequencesCapacity = 200;

    EXPECT_EQ(engine::Application::TargetFrameRate(), engine::Application::kDefaultTargetFrameRate)
        << "reset with the engine";
    GameObject* go = w.Create("settings");
    // Inactive while _settings is assigned, as the initializer reads it when activated. No Step
    // follows, so the values must be applied during SetActive.
    go->SetActive(false);
    go->AddComponent<game::GameSettingsInitializer>()->_settings = &settings;
    go->SetActive(true);

    // A lower bound, since the manager may hold more room than was asked for.
    EXPECT_GE(tweens.tweenCapacity(), 700);
    EXPECT_GE(tweens.sequenceCapacity(), 200);
    EXPECT_EQ(engine::Application::TargetFrameRate(), 30) << "the engine's frame rate, which the runners read";
    EXPECT_EQ(game::ApplicationSettings::TargetFrameRate(), 30);
    game::ApplicationSettings::SetTargetFrameRate(0);
    EXPECT_EQ(engine::Application::TargetFrameRate(), engine::Application::kDefaultTargetFrameRate)
        << "0 or below asks for the default, never a rate that cannot pace a frame";
}

TEST(BootTest, PrivacyOpenerOpensTheStorePageOfThisAppOrTheOverrideExactly) {
    World w;
    // The engine takes ownership of the recording backend and returns a reference to it. URLs then
    // land in its opened list instead of starting a browser.
    auto& browser = engine::Browser::SetBackend(std::make_unique<engine::RecordingBrowserBackend>());
    w.engine().project().storeHost = "play.example.com";
    w.engine().project().applicationIdentifier = "games.example.timberhaven";
    auto* opener = w.Create("privacy")->AddComponent<game::PrivacyPolicyUrlOpener>();

    opener->OpenUrl();
    // With the override on, the text in _url is used as it stands, query included, and the
    // project's host and identifier play no part.
    opener->_overrideUrl = true;
    opener->_url = "https://example.org/privacy?lang=en";
    opener->OpenUrl();

    ASSERT_EQ(browser.opened.size(), 2u);
    EXPECT_EQ(browser.opened[0], "https://play.example.com/store/apps/datasafety?id=games.example.timberhaven");
    EXPECT_EQ(browser.opened[1], "https://example.org/privacy?lang=en");
}

TEST(BootTest, PrivacyOpenerBuildsTheStorePageOnlyFromAPlainHostAndPackageId) {
    World w;
    auto& browser = engine::Browser::SetBackend(std::make_unique<engine::RecordingBrowserBackend>());
    auto* opener = w.Create("privacy")->AddComponent<game::PrivacyPolicyUrlOpener>();
    struct Case {
        const char* host;
        const char* id;
    };
    // Each would lead elsewhere than the store's page for this app: another host through the
    // user-info part, a path or fragment of the attacker's choosing, extra query parameters.
    for (const Case& c : {Case{"play.example.com@elsewhere.net", "games.example.app"}, Case{"play.example.com/phish#", "games.example.app"},
                          Case{"", "games.example.app"}, Case{"play.example.com", "games.example.app&ref=x"},
                          Case{"play.example.com", "games example"}, Case{"play.example.com", ""}}) {
        // Names the host and identifier in any failure, as the checks in this loop look alike.
        SCOPED_TRACE(std::string(c.host) + " " + c.id);
        w.engine().project().storeHost = c.host;
        w.engine().project().applicationIdentifier = c.id;
        // One unacceptable part is enough to give no address at all; the parts are not repaired or
        // escaped. OpenUrl must then leave the browser alone.
        EXPECT_EQ(opener->TargetUrl(), "");
        opener->OpenUrl();
    }
    EXPECT_TRUE(browser.opened.empty());
    w.engine().project().storeHost = "play.example.com";
    // Digits, underscores and dots are accepted. The same opener is used after the refused cases,
    // so it has to read the project settings at each call instead of keeping an earlier result.
    w.engine().project().applicationIdentifier = "games.example_2.app";
    opener->OpenUrl();
    EXPECT_EQ(browser.opened, (std::vector<std::string>{"https://play.example.com/store/apps/datasafety?id=games.example_2.app"}));
}

}  // namespace
