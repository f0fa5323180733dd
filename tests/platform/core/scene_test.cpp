// Scene loads, kept-alive objects, FindObjectsOfType, and Transform conventions.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/core/engine.h"
#include "platform/math/rotation.h"

namespace {

using namespace engine;

// Drives a real Engine through scene loads, object lookup, destruction and reparenting, and checks
// the rotation maths against fixed numbers. Scene tests create objects, step the engine when a
// load or a free waits for a frame, then count or read back what is left. The destroyed counter is
// static, shared by every Marker in the process, so a test must reset it before relying on it. The
// rotation tests need no engine and call the math functions directly.
struct Marker : Component {
    static inline int destroyed = 0;
    void OnDestroy() override { ++destroyed; }
};

class IThing {
public:
    virtual ~IThing() = default;
};
struct Thing : Component, IThing {};

// A builder that makes scene N hold N+1 objects with a Marker each.
bool BuildNumbered(int index, Scene& scene) {
    // Any index above 5 fails to build, which is how LoadScene(9) below gets a scene that cannot
    // load.
    if (index > 5) return false;
    for (int i = 0; i <= index; ++i) {
        auto go = std::make_unique<GameObject>(fmt::format("s{}_{}", index, i));
        go->AddComponent<Marker>();
        scene.AddRoot(std::move(go));
    }
    return true;
}

TEST(SceneTest, LoadReplacesAllButKeptAliveObjectsAtNextFrame) {
    Engine e;
    e.SetSceneBuilder(BuildNumbered);
    e.LoadScene(0);
    // Applies the load at once, without a frame, so scene 0 is already active when the kept object
    // is created.
    ASSERT_TRUE(e.ApplyPendingSceneLoad());
    GameObject* keep = e.CreateGameObject("keep");
    keep->AddComponent<Marker>();
    e.DontDestroyOnLoad(keep);
    Ref<GameObject> keepRef(keep);
    // From here the counter sees only what the next load destroys.
    Marker::destroyed = 0;

    e.LoadScene(2);
    EXPECT_EQ(e.activeScene().buildIndex(), 0) << "the load waits for the next frame";
    e.Step(0.016f);
    EXPECT_EQ(e.activeScene().buildIndex(), 2);
    EXPECT_EQ(e.activeScene().roots().size(), 3u);
    EXPECT_EQ(Marker::destroyed, 1) << "the old scene's one object went";
    EXPECT_TRUE(keepRef) << "kept-alive objects survive";
    // Three Markers from scene 2 plus the one on the kept object, which roots() above does not
    // count.
    EXPECT_EQ(e.FindObjectsOfType<Marker>().size(), 4u);

    // A scene that fails to build leaves the current one in place.
    e.LoadScene(9);
    e.Step(0.016f);
    EXPECT_TRUE(e.lastSceneLoadFailed());
    EXPECT_EQ(e.activeScene().buildIndex(), 2);
}

TEST(SceneTest, FindObjectsOfTypeWithAndWithoutInactive) {
    Engine e;
    e.CreateGameObject("a")->AddComponent<Thing>();
    GameObject* b = e.CreateGameObject("b");
    b->AddComponent<Thing>();
    b->SetActive(false);
    EXPECT_EQ(e.FindObjectsOfType<Thing>().size(), 1u);
    EXPECT_EQ(e.FindObjectsOfType<Thing>(true).size(), 2u);
    EXPECT_EQ(e.FindObjectsOfType<IThing>(true).size(), 2u) << "interfaces are found too";
    EXPECT_EQ(e.FindObjectsOfType<IThing>().size(), 1u);
}

TEST(SceneTest, RefToInterfaceReadsNullAfterDestroy) {
    Engine e;
    GameObject* go = e.CreateGameObject("a");
    Thing* t = go->AddComponent<Thing>();
    // Thing derives from Component and IThing separately, so the interface pointer need not equal
    // the component's address. The Ref must still follow the component's life.
    Ref<IThing> ref(static_cast<IThing*>(t));
    EXPECT_EQ(ref.Get(), static_cast<IThing*>(t));
    e.Destroy(go);
    // Destroy makes the Ref read null at once, before any step has run.
    EXPECT_EQ(ref.Get(), nullptr);
    e.Step(0.016f);
    EXPECT_EQ(ref.Get(), nullptr) << "and after the memory is gone";
}

TEST(SceneTest, ReparentingKeepsWorldPoseAndFollowsActivity) {
    Engine e;
    GameObject* parent = e.CreateGameObject("p");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    GameObject* child = e.CreateGameObject("c");
    child->transform().SetPosition({10, 0, 5});
    child->transform().SetParent(&parent->transform(), true);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(child->transform().position(), glm::vec3(10, 0, 5), 1e-4f)));
    // The world offset from the parent is (0, 0, 5). The parent's yaw of +90 turns local +X into
    // world -Z, so that offset is -5 along local X.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(child->transform().localPosition(), glm::vec3(-5, 0, 0), 1e-4f)));
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    child->transform().SetParent(nullptr, true);
    EXPECT_TRUE(child->activeInHierarchy()) << "leaving an inactive parent reactivates";
    EXPECT_TRUE(glm::all(glm::epsilonEqual(child->transform().position(), glm::vec3(10, 0, 5), 1e-4f)));
}

struct EulerCase {
    // Degrees, as pitch, yaw and roll. In the last case below, pitch 30 gives y = -sin 30 = -0.5,
    // and yaw 45 splits cos 30 evenly: 0.866 * 0.7071 = 0.6124 for x and z.
    glm::vec3 euler;
    glm::vec3 forward;
};

TEST(RotationTest, EulerConventionsAndRoundTrip) {
    const EulerCase cases[] = {
        {{0, 90, 0}, {1, 0, 0}},    // yaw +90 turns +Z into +X
        {{0, -90, 0}, {-1, 0, 0}},
        {{90, 0, 0}, {0, -1, 0}},   // pitch +90 looks down
        {{0, 0, 90}, {0, 0, 1}},    // roll keeps forward
        {{30, 45, 0}, {0.6123724f, -0.5f, 0.6123724f}},
    };
    for (auto& c : cases) {
        glm::quat q = math::FromEuler(c.euler);
        glm::vec3 f = q * glm::vec3(0, 0, 1);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(f, c.forward, 1e-4f))) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
        glm::vec3 back = math::ToEuler(q);
        // Compares rotations, not the three angles, because different angles can describe one
        // rotation: -90 comes back as 270.
        EXPECT_LT(math::Angle(math::FromEuler(back), q), 0.01f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    EXPECT_NEAR(math::ToEuler(math::FromEuler({0, -90, 0})).y, 270.0f, 1e-3f);
}

TEST(RotationTest, LookRotationRotateTowardsSlerp) {
    glm::quat look = math::LookRotation({1, 0, 0});
    EXPECT_NEAR(math::ToEuler(look).y, 90.0f, 1e-3f);
    glm::quat step = math::RotateTowards(glm::quat(1, 0, 0, 0), look, 30.0f);
    EXPECT_NEAR(math::Angle(glm::quat(1, 0, 0, 0), step), 30.0f, 1e-3f);
    // The turn is only 90 degrees, so a limit of 500 must land on the target.
    EXPECT_LT(math::Angle(math::RotateTowards(glm::quat(1, 0, 0, 0), look, 500.0f), look), 1e-3f) << "no overshoot";
    EXPECT_NEAR(math::Angle(glm::quat(1, 0, 0, 0), math::Slerp(glm::quat(1, 0, 0, 0), look, 0.5f)), 45.0f, 1e-3f);
    // A zero direction has no heading, so the result is the identity; glm::quat takes w first.
    EXPECT_EQ(math::LookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0));
}

}  // namespace
