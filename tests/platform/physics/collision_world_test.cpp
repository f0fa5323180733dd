// The collision world on its own: trigger pairs, layer filtering, overlap queries, rays and the
// capsule motor, without the engine.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "platform/physics/character_motor.h"
#include "platform/physics/collision_world.h"

namespace engine::physics {
namespace {

// Checks CollisionWorld and MoveCapsule directly on small hand-placed scenes whose expected
// results follow from the geometry. Box and Capsule fill body descriptions, and adding one to a
// world returns the handle used for posing, disabling, removing and pair checks. Trigger tests
// change the world and then call Step, which updates the pairs and hands back the enter and exit
// events. Query tests need no such update and compare hits with known distances or with Bullet's
// own answer. Motor tests feed each resulting position into the next move, so a walk is a loop of
// single moves.
BodyDesc Box(glm::vec3 pos, glm::vec3 half, bool trigger = false, int layer = 0, std::uint64_t group = 0,
             bool moving = false) {
    BodyDesc d;
    d.moving = moving;
    d.shape.type = ShapeType::Box;
    d.shape.halfExtents = half;
    d.position = pos;
    d.isTrigger = trigger;
    d.layer = layer;
    d.group = group;
    return d;
}

// Capsules are flagged as moving, while Box leaves that off unless asked. This matters for
// triggers, since two bodies that are both not moving never pair.
BodyDesc Capsule(glm::vec3 pos, float radius = 0.5f, float height = 2.0f, int layer = 0, std::uint64_t group = 0) {
    BodyDesc d;
    d.shape.type = ShapeType::Capsule;
    d.shape.radius = radius;
    d.shape.height = height;
    d.position = pos;
    d.layer = layer;
    d.group = group;
    d.moving = true;
    return d;
}

// A plain copy of one trigger event, so a test can keep the events after the world has moved on.
struct Recorded {
    BodyId a, b;
    bool enter;
};

// Runs one trigger update and returns its events in the order reported. Tests that only need the
// pair state still call it, because a new overlap becomes a pair in this update.
std::vector<Recorded> Step(CollisionWorld& w) {
    std::vector<Recorded> out;
    for (const TriggerEvent& e : w.UpdateTriggers()) out.push_back({e.a, e.b, e.enter});
    return out;
}

TEST(CollisionWorldTriggers, CapsuleWalkingThroughBoxEntersOnceAndExitsOnce) {
    CollisionWorld w;
    BodyId trigger = w.Add(Box({0, 1, 0}, {1, 1, 1}, true, 0, 1));
    BodyId body = w.Add(Capsule({-5, 1, 0}, 0.5f, 2.0f, 0, 2));
    int enters = 0, exits = 0;
    // Steps of 0.25 are exact in binary, so x hits -1.5 and 1.5 without drift. The body starts
    // well outside the trigger and ends well outside it, which leaves room for exactly one enter
    // and one exit.
    for (float x = -5; x <= 5; x += 0.25f) {
        w.SetPose(body, {x, 1, 0}, glm::quat(1, 0, 0, 0));
        for (auto& e : Step(w)) {
            EXPECT_EQ(e.a, trigger);  // the trigger side comes first
            EXPECT_EQ(e.b, body);
            (e.enter ? enters : exits)++;
            if (e.enter) {
                // The surfaces touch when the centres are 1 + 0.5 = 1.5 apart. Whether touching
                // counts or not, the event comes at most one 0.25 step later, hence the tolerance
                // of 0.26.
                EXPECT_NEAR(x, -1.5f, 0.26f);
            } else {
                EXPECT_NEAR(x, 1.5f, 0.26f);
            }
        }
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
}

TEST(CollisionWorldTriggers, BodyRemovedInsideDropsItsPairsWithoutExit) {
    CollisionWorld w;
    BodyId trigger = w.Add(Box({0, 0, 0}, {2, 2, 2}, true, 0, 1));
    BodyId a = w.Add(Capsule({0, 0, 0}, 0.5f, 2.0f, 0, 2));
    BodyId b = w.Add(Capsule({0.5f, 0, 0}, 0.5f, 2.0f, 0, 3));
    // One enter for each capsule against the box. The capsules overlap each other too, but neither
    // is a trigger, so they add no pair.
    EXPECT_EQ(Step(w).size(), 2u);
    w.Remove(a);
    // The pair is gone right after Remove, without waiting for the next update.
    EXPECT_FALSE(w.InPair(trigger, a));
    EXPECT_TRUE(Step(w).empty());
    // The slot is recycled by a body far away: no stale pair or event for it.
    BodyId c = w.Add(Capsule({50, 0, 0}, 0.5f, 2.0f, 0, 4));
    EXPECT_TRUE(Step(w).empty());
    // Now the trigger side goes while b is still inside. Moving b afterwards must not bring the
    // pair back or yield a late exit.
    w.Remove(trigger);
    w.SetPose(b, {1, 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(Step(w).empty());
    EXPECT_EQ(w.PairCount(), 0u);
    (void)c;
}

// A handle kept past Remove reads invalid even once its slot holds another body; a body
// switched off keeps its handle and comes back in the same slot.
TEST(CollisionWorldBodies, HandlesCarryTheirGeneration) {
    CollisionWorld w;
    BodyId first = w.Add(Box({0, 0, 0}, {1, 1, 1}));
    w.Remove(first);
    BodyId second = w.Add(Box({5, 0, 0}, {1, 1, 1}));
    EXPECT_EQ(second.slot, first.slot) << "the slot is reused";
    // Both handles name the same slot, so only the generation can tell the stale one from the live
    // one.
    EXPECT_FALSE(w.IsValid(first));
    EXPECT_TRUE(w.IsValid(second));
    EXPECT_FALSE(w.IsValid(kNoBody));
    w.SetEnabled(second, false);
    EXPECT_TRUE(w.IsValid(second));
    EXPECT_FALSE(w.IsEnabled(second));
    // The count covers enabled bodies only, although the disabled one still has a valid handle.
    EXPECT_EQ(w.BodyCount(), 0);
    BodyId out[4];
    EXPECT_EQ(w.OverlapSphere({5, 0, 0}, 0.5f, out, 4), 0) << "a disabled body is invisible";
    w.SetEnabled(second, true);
    ASSERT_EQ(w.OverlapSphere({5, 0, 0}, 0.5f, out, 4), 1);
    EXPECT_EQ(out[0], second);
}

// The two boxes in each case have half extents of 1 and centres 0.5 apart, so they always overlap.
// Whether they pair is then decided by flags, layers and groups alone.
TEST(CollisionWorldTriggers, PairEligibilityFollowsTriggerFlagLayersAndGroups) {
    struct Case {
        const char* name;
        bool aTrigger, bTrigger;
        int aLayer, bLayer;
        std::uint64_t aGroup, bGroup;
        bool aMoving, bMoving;
        bool matrixBlocks;  // clear bit (aLayer, bLayer) in the matrix
        bool expectPair;
    };
    const Case cases[] = {
        {"trigger vs moving solid", true, false, 0, 0, 1, 2, false, true, false, true},
        {"moving trigger vs static solid", true, false, 0, 0, 1, 2, true, false, false, true},
        {"static trigger vs static solid", true, false, 0, 0, 1, 2, false, false, false, false},
        {"trigger vs trigger", true, true, 0, 0, 1, 2, false, true, false, true},
        {"solid vs solid", false, false, 0, 0, 1, 2, true, true, false, false},
        {"layers that collide", true, false, 3, 5, 1, 2, false, true, false, true},
        {"layers the matrix separates", true, false, 3, 5, 1, 2, false, true, true, false},
        {"same group", true, false, 0, 0, 7, 7, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollisionWorld w;
        if (c.matrixBlocks) {
            // Starts with every layer pair allowed, then clears the bit in both rows to keep the
            // matrix symmetric. For layers 3 and 5 that is bit 5 of row 3 and bit 3 of row 5.
            std::array<std::uint32_t, 32> m;
            m.fill(0xffffffffu);
            m[c.aLayer] &= ~(1u << c.bLayer);
            m[c.bLayer] &= ~(1u << c.aLayer);
            w.SetCollisionMatrix(m);
        }
        BodyId a = w.Add(Box({0, 0, 0}, {1, 1, 1}, c.aTrigger, c.aLayer, c.aGroup, c.aMoving));
        BodyId b = w.Add(Box({0.5f, 0, 0}, {1, 1, 1}, c.bTrigger, c.bLayer, c.bGroup, c.bMoving));
        auto events = Step(w);
        EXPECT_EQ(w.InPair(a, b), c.expectPair);
        // An eligible pair gives a single enter event for both bodies together, not one for each
        // side.
        EXPECT_EQ(events.size(), c.expectPair ? 1u : 0u);
    }
}

// Neither body is posed again between the two updates, so the exit can only come from the new
// matrix. Unlike Remove, which drops pairs silently, a matrix change that separates two layers
// reports the exit.
TEST(CollisionWorldTriggers, MatrixChangeReevaluatesStaticPairs) {
    CollisionWorld w;
    BodyId a = w.Add(Box({0, 0, 0}, {1, 1, 1}, true, 1, 1));
    BodyId b = w.Add(Box({0, 0, 0}, {1, 1, 1}, false, 2, 2, true));
    ASSERT_EQ(Step(w).size(), 1u);
    std::array<std::uint32_t, 32> m;
    m.fill(0xffffffffu);
    m[1] &= ~(1u << 2);
    m[2] &= ~(1u << 1);
    w.SetCollisionMatrix(m);
    auto events = Step(w);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].enter);
    EXPECT_FALSE(w.InPair(a, b));
}

TEST(CollisionWorldTriggers, RotatedAndRoundShapesUseTheNarrowTest) {
    CollisionWorld w;
    // A box turned 45 degrees about Y: its bounds reach x = 1.414, the box itself only touches
    // the sphere placed in the corner gap when the sphere is close enough.
    BodyDesc turned = Box({0, 0, 0}, {1, 1, 1}, true, 0, 1);
    turned.rotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    BodyId box = w.Add(turned);
    BodyDesc s;
    s.shape.type = ShapeType::Sphere;
    s.shape.radius = 0.2f;
    s.position = {1.3f, 0, 1.3f};  // inside the bounds, outside the box
    s.group = 2;
    s.moving = true;
    BodyId sphere = w.Add(s);
    Step(w);
    EXPECT_FALSE(w.InPair(box, sphere));
    // The turned box has a face at distance 1 along the x = z diagonal. The first sphere centre
    // lies 1.3 * 1.414 = 1.84 along it, leaving 0.84, more than the radius of 0.2. Here it lies at
    // 1.06, so only 0.06 remains and the shapes overlap.
    w.SetPose(sphere, {0.75f, 0, 0.75f}, glm::quat(1, 0, 0, 0));
    Step(w);
    EXPECT_TRUE(w.InPair(box, sphere));
}

TEST(CollisionWorldQueries, OverlapReportsAtMostCapacity) {
    CollisionWorld w;
    // Lays out 20 columns by 10 rows at a spacing of 1. The two large queries below cover all 200
    // boxes, so the returned 128 is the buffer capacity and not the number of overlaps.
    for (int i = 0; i < 200; ++i) w.Add(Box({float(i % 20), 0, float(i / 20)}, {0.4f, 0.4f, 0.4f}));
    BodyId out[128];
    EXPECT_EQ(w.OverlapBox({10, 0, 5}, {20, 1, 20}, glm::quat(1, 0, 0, 0), out, 128), 128);
    EXPECT_EQ(w.OverlapSphere({10, 0, 5}, 50.0f, out, 128), 128);
    // The query ends at 0.5 and the neighbouring boxes begin at 1 - 0.4 = 0.6, so only the box at
    // the origin is found.
    EXPECT_EQ(w.OverlapBox({0, 0, 0}, {0.5f, 0.5f, 0.5f}, glm::quat(1, 0, 0, 0), out, 128), 1);
    EXPECT_EQ(w.OverlapBox({0, 5, 0}, {0.5f, 0.5f, 0.5f}, glm::quat(1, 0, 0, 0), out, 128), 0);
}

TEST(CollisionWorldQueries, OverlapFiltersLayersTriggersAndShape) {
    CollisionWorld w;
    BodyId solid = w.Add(Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, false, 3));
    BodyId trig = w.Add(Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, true, 4));
    BodyId out[8];
    // The mask holds one bit per layer. Both bodies fill the same space, so the mask alone picks
    // which one is reported.
    EXPECT_EQ(w.OverlapBox({0, 0, 0}, {1, 1, 1}, glm::quat(1, 0, 0, 0), out, 8, 1u << 3), 1);
    EXPECT_EQ(out[0], solid);
    EXPECT_EQ(w.OverlapBox({0, 0, 0}, {1, 1, 1}, glm::quat(1, 0, 0, 0), out, 8, 1u << 4), 1);
    EXPECT_EQ(out[0], trig);
    // With all layers allowed, the last argument leaves out the trigger and only the solid box
    // remains.
    EXPECT_EQ(w.OverlapBox({0, 0, 0}, {1, 1, 1}, glm::quat(1, 0, 0, 0), out, 8, kAllLayers, false), 1);
    // A sphere of radius 1 around the corner region misses the box (corner distance 0.5*sqrt(3)
    // from the box centre is 0.87; the sphere centre sits 2.2 away along the diagonal).
    EXPECT_EQ(w.OverlapSphere({1.27f, 1.27f, 1.27f}, 1.0f, out, 8), 0);
    // The nearest box corner (0.5, 0.5, 0.5) is 0.87 away, inside the radius of 1. Both bodies
    // count because this call filters neither layers nor triggers.
    EXPECT_EQ(w.OverlapSphere({1.0f, 1.0f, 1.0f}, 1.0f, out, 8), 2);
}

TEST(CollisionWorldQueries, RaycastFindsClosestHitWithinRange) {
    CollisionWorld w;
    BodyId ground = w.Add(Box({0, -0.5f, 0}, {50, 0.5f, 50}));
    BodyId crate = w.Add(Box({0, 1, 5}, {0.5f, 0.5f, 0.5f}, false, 6));
    RayHitInfo hit;
    ASSERT_TRUE(w.Raycast({0, 1, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.body, crate);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // The crate's near face is at z = 4.5, so a range of 4 ends short of it. The next ray has the
    // range but masks out layer 6, and running level at y = 1 it never meets the ground.
    EXPECT_FALSE(w.Raycast({0, 1, 0}, {0, 0, 1}, 4.0f, hit));
    EXPECT_FALSE(w.Raycast({0, 1, 0}, {0, 0, 1}, 100, hit, ~(1u << 6)));
    // The direction has length 2 on purpose: the reported distance must be 10 world units, not 5
    // multiples of the direction vector.
    ASSERT_TRUE(w.Raycast({3, 10, 3}, {0, -2, 0}, 1e30f, hit));
    EXPECT_EQ(hit.body, ground);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
}

// The overlap tests take closed-form shortcuts for common pairs; Bullet's contact query is the
// reference. Away from touching (where box margins round corners) both must agree.
TEST(CollisionWorldQueries, OverlapAgreesWithBulletsContactQuery) {
    // The fixed seed makes a failing case number reproducible from run to run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    auto randomRotation = [&] {
        glm::quat q(u(rng), u(rng), u(rng), u(rng));
        // A quaternion close to zero length cannot be normalised reliably, so it is replaced by
        // the identity.
        return glm::length(q) < 1e-3f ? glm::quat(1, 0, 0, 0) : glm::normalize(q);
    };
    // Keeps the smallest distance over all contact points Bullet reports. When none is reported,
    // min stays at 1e9, which reads below as clearly apart.
    struct MinDistance final : btCollisionWorld::ContactResultCallback {
        float min = 1e9f;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            min = std::min(min, float(cp.getDistance()));
            return 0;
        }
    };
    int checked = 0;
    CollisionWorld w;
    BodyId body = kNoBody;
    for (int i = 0; i < 3000; ++i) {
        // The world holds one body at a time. This is why the reference check can take element 0
        // of Bullet's object array as the body under test.
        if (body != kNoBody) w.Remove(body);
        BodyDesc d;
        // The divisors of i are chosen so that body type, axis, rotations and query type vary
        // independently. For example, i = 7 gives type 1, axis 2, no body rotation, and an
        // unrotated sphere as the query.
        d.shape.type = ShapeType(i % 3);
        d.shape.halfExtents = {0.3f + 0.5f * (u(rng) + 1), 0.3f + 0.5f * (u(rng) + 1), 0.3f + 0.5f * (u(rng) + 1)};
        d.shape.radius = 0.2f + 0.3f * (u(rng) + 1);
        // The height is never less than twice the radius, so the capsule's end caps always fit.
        d.shape.height = d.shape.radius * 2 + (u(rng) + 1);
        d.shape.axis = i % 5 % 3;
        d.rotation = (i / 3) % 2 ? randomRotation() : glm::quat(1, 0, 0, 0);
        body = w.Add(d);

        ShapeDesc q;
        q.type = (i / 6) % 2 ? ShapeType::Sphere : ShapeType::Box;
        q.halfExtents = {0.2f + 0.5f * (u(rng) + 1), 0.2f + 0.5f * (u(rng) + 1), 0.2f + 0.5f * (u(rng) + 1)};
        q.radius = 0.2f + 0.5f * (u(rng) + 1);
        glm::vec3 at(u(rng) * 2.5f, u(rng) * 2.5f, u(rng) * 2.5f);
        glm::quat rot = (i / 12) % 2 ? randomRotation() : glm::quat(1, 0, 0, 0);

        btBoxShape box(btVector3(q.halfExtents.x, q.halfExtents.y, q.halfExtents.z));
        btSphereShape sphere(q.radius);
        btCollisionObject probe;
        probe.setCollisionShape(q.type == ShapeType::Sphere ? static_cast<btCollisionShape*>(&sphere) : &box);
        // Bullet's quaternion constructor takes w last, while glm's takes it first, so the
        // components are passed by name.
        probe.setWorldTransform(btTransform(btQuaternion(rot.x, rot.y, rot.z, rot.w), btVector3(at.x, at.y, at.z)));
        btCollisionObject* other = w.bullet().getCollisionObjectArray()[0];
        MinDistance ref;
        // Lets Bullet also report pairs that are apart by up to this distance. Without it a small
        // gap could yield no contact and would escape the touching filter below.
        ref.m_closestDistanceThreshold = 0.2f;
        w.bullet().contactPairTest(&probe, other, ref);
        if (std::abs(ref.min) < 0.05f) continue;  // touching: corner rounding decides
        // A negative contact distance means penetration.
        bool expected = ref.min < 0;
        ++checked;
        ASSERT_EQ(w.ShapeOverlapsBody(q, at, rot, body), expected)
            << "case " << i << " body type " << int(d.shape.type) << " query type " << int(q.type)
            << " reference distance " << ref.min;
    }
    // Guards against the touching filter skipping so many cases that the comparison proves little.
    EXPECT_GT(checked, 2000);
}

// Each test gets a fresh world with the ground's top at y = 0 and a capsule hovering 0.1 above it.
// The world must be declared before ground, because members are initialised in declaration order
// and ground's initialiser adds to it.
class MotorTest : public ::testing::Test {
protected:
    CollisionWorld w;
    MotorParams params;
    BodyId ground = w.Add(Box({0, -0.5f, 0}, {50, 0.5f, 50}));
    BodyId self = kNoBody;
    void SetUp() override { self = w.Add(Capsule({0, 1.1f, 0}, 0.5f, 2.0f, 0, 99)); }
};

TEST_F(MotorTest, FallsToTheGroundAndReportsGrounded) {
    glm::vec3 pos(0, 6, 0);
    w.SetPose(self, pos, glm::quat(1, 0, 0, 0));
    MotorResult r = MoveCapsule(w, self, pos, {0, -9.81f, 0}, params);
    EXPECT_TRUE(r.grounded());
    // Half the capsule's height is 1, so its resting centre is 1 above the ground plus the skin
    // gap.
    EXPECT_NEAR(r.position.y, 1.0f + params.skinWidth, 0.03f);
    // Walking on with no vertical motion keeps it grounded and level.
    r = MoveCapsule(w, self, r.position, {0.2f, 0, 0}, params);
    EXPECT_TRUE(r.grounded());
    EXPECT_NEAR(r.position.x, 0.2f, 1e-3f);
    EXPECT_NEAR(r.position.y, 1.0f + params.skinWidth, 0.03f);
    // In the air and not falling: not grounded.
    r = MoveCapsule(w, self, {0, 5, 0}, {0.1f, 0, 0}, params);
    EXPECT_FALSE(r.grounded());
}

TEST_F(MotorTest, SlidesAlongAWallAndStaysOutOfIt) {
    w.Add(Box({2, 1, 0}, {0.5f, 2, 20}));  // wall face at x = 1.5
    glm::vec3 pos(0, 1.1f, 0);
    // About 0.141 per move on each of x and z. After roughly seven moves the wall takes the x
    // part, while 50 moves allow up to 7.07 along z.
    const glm::vec3 diagonal = glm::normalize(glm::vec3(1, 0, 1)) * 0.2f;
    MotorResult r;
    for (int i = 0; i < 50; ++i) {
        r = MoveCapsule(w, self, pos, diagonal + glm::vec3(0, -0.5f, 0), params);
        pos = r.position;
        EXPECT_LE(pos.x, 1.5f - 0.5f + 1e-3f) << "step " << i;
    }
    EXPECT_TRUE(r.flags & kCollidedSides);
    // Together with the upper limit in the loop, this shows the capsule ends up close against the
    // wall instead of stopping early.
    EXPECT_GT(pos.x, 1.0f - params.skinWidth - 0.02f);
    EXPECT_GT(pos.z, 5.0f);  // kept sliding along the wall
    EXPECT_NEAR(pos.y, 1.0f + params.skinWidth, 0.05f);
}

TEST_F(MotorTest, PushedOutWhenSomethingMovedIntoIt) {
    // The crate's near face is at x = 0.1 and the capsule reaches x = 0.5, an overlap of 0.4. The
    // move itself is zero, so the capsule can only leave by being pushed out, to about x = -0.4.
    BodyId crate = w.Add(Box({0.6f, 1, 0}, {0.5f, 0.5f, 0.5f}));
    MotorResult r = MoveCapsule(w, self, {0, 1.1f, 0}, {0, 0, 0}, params);
    EXPECT_LE(r.position.x, 0.6f - 0.5f - 0.5f + 1e-2f);
    (void)crate;
}

// Pushed out of the ground, a capsule is left a skin width above it, as a landing leaves it, and
// stands there on the following moves.
TEST_F(MotorTest, PushedOutOfTheGroundRestsASkinWidthAboveIt) {
    glm::vec3 pos(0, 0.7f, 0);  // 0.3 into the ground
    w.SetPose(self, pos, glm::quat(1, 0, 0, 0));
    MotorResult r = MoveCapsule(w, self, pos, {0, 0, 0}, params);
    EXPECT_TRUE(r.grounded());
    EXPECT_NEAR(r.position.y, 1.0f + params.skinWidth, 2e-3f);
    for (int i = 0; i < 3; ++i) {
        r = MoveCapsule(w, self, r.position, {0.1f, 0, 0}, params);
        EXPECT_TRUE(r.grounded()) << "move " << i;
        EXPECT_NEAR(r.position.y, 1.0f + params.skinWidth, 2e-3f) << "move " << i;
    }
}

TEST_F(MotorTest, WalksUpAWalkableRampButNotUpASteepOne) {
    struct Case {
        float degrees;
        bool climbs;
    };
    for (Case c : {Case{20, true}, Case{60, false}}) {
        SCOPED_TRACE(c.degrees);
        // A ramp rising along +x from x = 2.
        const float a = glm::radians(c.degrees);
        // The offsets place the lower end of the ramp's top face at height 0, slightly before x =
        // 2, so there is no lip at the foot.
        BodyDesc ramp = Box({2 + 5 * std::cos(a), 5 * std::sin(a) - 0.5f * std::cos(a), 0}, {5, 0.5f, 3});
        ramp.rotation = glm::angleAxis(a, glm::vec3(0, 0, 1));
        BodyId id = w.Add(ramp);
        glm::vec3 pos(0, 1.1f, 0);
        // The capsule's body is shared by both cases, so it has to go back to the start before the
        // second ramp is tried.
        w.SetPose(self, pos, glm::quat(1, 0, 0, 0));
        bool grounded = false;
        int groundedFrames = 0;
        for (int i = 0; i < 60; ++i) {
            // Gravity is applied only after a move that ended ungrounded. The first move therefore
            // falls the initial 0.1, and a walk that stays grounded has no downward motion to help
            // it.
            MotorResult r = MoveCapsule(w, self, pos, {0.1f, grounded ? 0.0f : -9.81f, 0}, params);
            pos = r.position;
            grounded = r.grounded();
            groundedFrames += grounded;
        }
        EXPECT_EQ(groundedFrames, 60);
        if (c.climbs) {
            EXPECT_GT(pos.x, 5.0f);
            // The lower sphere's centre is 0.5 / cos(a) straight above the slope, and the
            // capsule's centre another 0.5 above that. At 20 degrees and x = 5 this gives 1.09 +
            // 0.53 + 0.5 = 2.12. The tolerance takes in the skin and the small offset of the
            // ramp's foot.
            EXPECT_NEAR(pos.y, (pos.x - 2) * std::tan(a) + 0.5f / std::cos(a) + 0.5f, 0.15f);
        } else {
            // Held at the foot: neither climbing nor thrown back by the fall sliding off the face.
            EXPECT_GT(pos.x, 1.0f);
            EXPECT_LT(pos.x, 2.0f);
            EXPECT_NEAR(pos.y, 1.0f + params.skinWidth, 0.05f);
        }
        // Without this the first ramp would still stand in the way of the second case.
        w.Remove(id);
    }
}

// A capsule whose foot rests on a ledge's edge too far out to stand on (the contact past the
// slope limit) slides off and lands below.
TEST_F(MotorTest, ACapsuleOnARimPastTheSlopeLimitFallsOffAndLands) {
    w.Add(Box({-10, 1, 0}, {10, 1, 10}));  // a ledge 2 high, its edge along x = 0
    // How far the foot sphere's centre (radius 0.5) is past the edge: contacts 53 to 78 degrees
    // from up.
    for (const float out : {0.4f, 0.45f, 0.49f}) {
        SCOPED_TRACE(out);
        // The foot touching the corner; the capsule centre is 0.5 above the foot's centre.
        glm::vec3 pos(out, 2.0f + std::sqrt(0.25f - out * out) + 0.5f + 0.01f, 0);
        w.SetPose(self, pos, glm::quat(1, 0, 0, 0));
        float fall = 0.0f;
        MotorResult r;
        for (int i = 0; i < 120; ++i) {
            fall = r.grounded() ? 0.0f : fall - 9.81f / 60.0f;
            r = MoveCapsule(w, self, pos, {0, fall / 60.0f, 0}, params);
            pos = r.position;
        }
        EXPECT_TRUE(r.grounded());
        EXPECT_NEAR(pos.y, 1.0f + params.skinWidth, 0.05f) << "on the lower ground, x " << pos.x;
        EXPECT_GE(pos.x, 0.5f) << "clear of the ledge";
        EXPECT_LT(pos.x, 1.5f) << "slid off, not thrown";
    }
}

// The ground probe answers from a level box's top where it can; every answer must be the sweep's.
TEST_F(MotorTest, GroundBelowAnswersAsTheProbeSweepDoes) {
    w.Remove(ground);
    struct Surface {
        const char* name;
        glm::quat rotation;
    };
    const Surface surfaces[] = {
        {"level", glm::quat(1, 0, 0, 0)},
        {"yawed", glm::angleAxis(glm::radians(35.0f), glm::vec3(0, 1, 0))},
        {"upside down", glm::angleAxis(glm::radians(180.0f), glm::vec3(1, 0, 0))},
        {"tilted", glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 0, 1))},
        {"steep", glm::angleAxis(glm::radians(50.0f), glm::vec3(1, 0, 0))},
    };
    const float probe = 0.17f;
    int grounded = 0, checked = 0;
    for (const Surface& s : surfaces) {
        BodyDesc d = Box({0, -0.5f, 0}, {2, 0.5f, 1.5f});
        d.rotation = s.rotation;
        BodyId box = w.Add(d);
        // Over the middle, near and on the rounded rim, just past the edge, and well off it.
        for (float x : {0.0f, 1.2f, 1.5f, 1.97f, 1.99f, 2.1f, 2.6f}) {
            for (float gap : {-0.01f, -0.002f, -0.0005f, 0.0f, 0.001f, 0.05f, 0.155f, 0.165f, 0.175f, 0.4f}) {
                for (float minNormalY : {0.0f, 0.7f, 0.995f}) {
                    const glm::vec3 from(x, gap + 1.0f, 0.3f);  // capsule centre 1 above its lowest point
                    SweepHit hit;
                    const bool swept = w.Sweep(self, from, {0, -probe, 0}, hit, minNormalY);
                    ASSERT_EQ(w.GroundBelow(self, from, probe, minNormalY), swept)
                        << s.name << " x " << x << " gap " << gap << " min normal y " << minNormalY;
                    grounded += swept;
                    ++checked;
                }
            }
        }
        w.Remove(box);
    }
    EXPECT_GT(grounded, checked / 4);
    EXPECT_LT(grounded, checked * 3 / 4);
}

// Sweeps skip the narrow test when nothing solid is near the swept bounds; a wall just within
// reach of the motion's end is still found, as Bullet finds it on its own.
TEST_F(MotorTest, SweepFindsAWallAtTheEndOfItsReachAsBulletDoes) {
    struct Reference final : btCollisionWorld::ClosestConvexResultCallback {
        Reference(const btVector3& a, const btVector3& b, const btCollisionObject* self)
            : ClosestConvexResultCallback(a, b), self(self) {}
        const btCollisionObject* self;
        bool needsCollision(btBroadphaseProxy* p) const override { return p->m_clientObject != self; }
    };
    const btCollisionObject* selfObject = nullptr;
    for (int i = 0; i < w.bullet().getNumCollisionObjects(); ++i)
        if (w.bullet().getCollisionObjectArray()[i]->getCollisionShape()->getShapeType() == CAPSULE_SHAPE_PROXYTYPE)
            selfObject = w.bullet().getCollisionObjectArray()[i];
    ASSERT_NE(selfObject, nullptr);
    const glm::vec3 from(0, 1.1f, 0);
    for (float beyond : {-0.01f, -0.0005f, 0.0f, 0.0005f, 0.002f, 0.02f}) {
        SCOPED_TRACE(beyond);
        BodyId wall = w.Add(Box({1.5f + 0.5f + beyond, 1.5f, 0}, {0.5f, 1.5f, 5}));  // face at x = 1.5 + beyond
        SweepHit hit;
        const bool ours = w.Sweep(self, from, {1.0f, 0, 0}, hit);
        btCapsuleShape capsule(0.5f, 1.0f);
        Reference ref(btVector3(from.x, from.y, from.z), btVector3(from.x + 1, from.y, from.z), selfObject);
        w.bullet().convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), ref.m_convexFromWorld),
                                   btTransform(btQuaternion::getIdentity(), ref.m_convexToWorld), ref);
        EXPECT_EQ(ours, ref.hasHit());
        if (ours && ref.hasHit()) {
            EXPECT_NEAR(hit.fraction, ref.m_closestHitFraction, 1e-5f);
        }
        w.Remove(wall);
    }
}

TEST_F(MotorTest, ClimbsAStepBelowStepOffsetButNotAHigherOne) {
    w.Add(Box({3, 0.1f, 0}, {1, 0.1f, 5}));   // 0.2 high, from x = 2
    w.Add(Box({3, 0.5f, 8}, {1, 0.5f, 2}));   // 1.0 high, at z = 8 (its own lane)
    glm::vec3 pos(0, 1.1f, 0);
    // Forty moves of 0.1 allow x to reach 4 at most, where the low box ends, so the capsule
    // finishes standing on top of it at 0.2 + 1 plus the skin.
    for (int i = 0; i < 40; ++i) pos = MoveCapsule(w, self, pos, {0.1f, -0.3f, 0}, params).position;
    EXPECT_GT(pos.x, 2.5f);
    EXPECT_NEAR(pos.y, 1.2f + params.skinWidth, 0.05f);

    glm::vec3 other(0, 1.1f, 8);
    w.SetPose(self, other, glm::quat(1, 0, 0, 0));
    for (int i = 0; i < 40; ++i) other = MoveCapsule(w, self, other, {0.1f, -0.3f, 0}, params).position;
    // The high box's face is at x = 2, so a capsule of radius 0.5 has to stop with its centre
    // short of 1.5, still at ground height.
    EXPECT_LT(other.x, 1.5f);
    EXPECT_NEAR(other.y, 1.0f + params.skinWidth, 0.05f);
}

}  // namespace
}  // namespace engine::physics
