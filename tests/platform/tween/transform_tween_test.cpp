// Transform tweens driven by the engine's frame: every kind ends exactly at its end value,
// shapes of jumps and punches, and tweens of destroyed objects.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/math/rotation.h"
#include "platform/tween/tweens.h"

namespace engine::tween {
namespace {

// Runs transform tweens inside a real engine, where stepping the engine also advances the tween
// manager. Tests create objects, start tweens on their transforms, run whole frames and inspect
// the resulting position, rotation or scale. Besides end values they cover the path in between,
// targets that move or are destroyed, and scaled against unscaled time. Destruction takes effect
// in two stages: handles read inactive immediately, while the tweens themselves are dropped by a
// later update.
class TransformTweens : public ::testing::Test {
protected:
    // A fixed step of 1000 s is far longer than the time any test here simulates.
    void SetUp() override { engine.time().fixedDeltaTime = 1000.0f; }
    void Run(float seconds, float dt = 0.125f) {
        // The small margin keeps accumulated rounding in t from adding a frame. Run(1.0f) makes
        // eight steps of 0.125, a step that floats represent exactly; a length that is not a
        // multiple of dt is rounded up to a whole frame.
        for (float t = 0; t < seconds - 1e-4f; t += dt) engine.Step(dt);
    }
    Transform& Make(const std::string& name, const glm::vec3& position = glm::vec3(0.0f), Transform* parent = nullptr) {
        GameObject* go = engine.CreateGameObject(name, parent);
        go->transform().SetLocalPosition(position);
        return go->transform();
    }

    Engine engine;
};

// Compares the angle between two rotations, since different Euler triples can describe the same
// one: 270 and -90 about y are equal here.
float AngleTo(const Transform& t, const glm::vec3& euler) { return math::Angle(t.rotation(), math::FromEuler(euler)); }

TEST_F(TransformTweens, EveryKindEndsExactlyAtItsEndValue) {
    struct Kind {
        const char* name;
        std::function<void(Transform&)> start;
        std::function<void(Transform&)> check;
    };
    const glm::vec3 p0(1, 2, 3);
    // Objects start at (1, 2, 3) with unit scale, so a check also names the components that must
    // stay: moving x to 9 and y to 7 leaves z at 3. Eases that overshoot or bounce must still land
    // exactly, and punches must return to the start. In the look-at case the direction is (10, 38,
    // 0); turning about y only ignores the 38, which leaves +x, a yaw of 90.
    const std::vector<Kind> kinds = {
        {"move", [](Transform& t) { DoMove(t, {4, 5, 6}, 1); },
         [](Transform& t) { EXPECT_EQ(t.position(), glm::vec3(4, 5, 6)); }},
        {"move x and y together", [](Transform& t) { DoMoveX(t, 9, 1), DoMoveY(t, 7, 0.5f); },
         [](Transform& t) { EXPECT_EQ(t.position(), glm::vec3(9, 7, 3)); }},
        {"local move z", [](Transform& t) { DoLocalMoveZ(t, -2, 1).SetEase(Ease::OutBack); },
         [](Transform& t) { EXPECT_EQ(t.localPosition(), glm::vec3(1, 2, -2)); }},
        {"jump", [](Transform& t) { DoJump(t, {5, 0, -1}, 2, 3, 1); },
         [](Transform& t) { EXPECT_EQ(t.position(), glm::vec3(5, 0, -1)); }},
        {"local jump", [](Transform& t) { DoLocalJump(t, {0, 0, 0}, 1.5f, 1, 1).SetEase(Ease::Linear); },
         [](Transform& t) { EXPECT_EQ(t.localPosition(), glm::vec3(0, 0, 0)); }},
        {"scale", [](Transform& t) { DoScale(t, {2, 3, 4}, 1); },
         [](Transform& t) { EXPECT_EQ(t.localScale(), glm::vec3(2, 3, 4)); }},
        {"uniform scale", [](Transform& t) { DoScale(t, 0.0f, 1).SetEase(Ease::InBack); },
         [](Transform& t) { EXPECT_EQ(t.localScale(), glm::vec3(0, 0, 0)); }},
        {"scale y", [](Transform& t) { DoScaleY(t, 0.8f, 1).SetEase(Ease::OutBounce); },
         [](Transform& t) { EXPECT_EQ(t.localScale(), glm::vec3(1, 0.8f, 1)); }},
        {"punch scale", [](Transform& t) { DoPunchScale(t, {0, -0.3f, 0}, 1, 10, 1); },
         [](Transform& t) { EXPECT_EQ(t.localScale(), glm::vec3(1, 1, 1)); }},
        {"punch position", [](Transform& t) { DoPunchPosition(t, {1, 1, 1}, 1, 3, 0.5f); },
         [p0](Transform& t) { EXPECT_EQ(t.localPosition(), p0); }},
        {"rotate shortest", [](Transform& t) { DoRotate(t, {0, 270, 0}, 1); },
         [](Transform& t) { EXPECT_LT(AngleTo(t, {0, -90, 0}), 1e-3f); }},
        {"local rotate beyond 360", [](Transform& t) { DoLocalRotate(t, {0, 720, 0}, 1, RotateMode::FastBeyond360); },
         [](Transform& t) { EXPECT_LT(AngleTo(t, {0, 0, 0}), 1e-3f); }},
        {"rotate quaternion", [](Transform& t) { DoRotateQuaternion(t, math::FromEuler({10, 20, 30}), 1); },
         [](Transform& t) { EXPECT_LT(AngleTo(t, {10, 20, 30}), 1e-3f); }},
        {"look at, turning about y only", [](Transform& t) { DoLookAt(t, {11, 40, 3}, 1, AxisConstraint::Y); },
         [](Transform& t) { EXPECT_LT(AngleTo(t, {0, 90, 0}), 1e-3f); }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        Transform& t = Make(k.name, p0);
        k.start(t);
        // One second is the longest duration in the table, so the last of the eight frames must
        // finish every tween.
        Run(1.0f);
        k.check(t);
        EXPECT_FALSE(IsTweening(&t));
    }
}

TEST_F(TransformTweens, RelativeAndAxisAddRotationsComposeWithTheStartRotation) {
    Transform& door = Make("door");
    door.SetLocalRotation(math::FromEuler({0, 90, 0}));
    // The angle is added to the start rotation instead of replacing it: 90 + 45 = 135.
    DoLocalRotate(door, {0, 45, 0}, 1, RotateMode::LocalAxisAdd);
    Run(1.0f);
    EXPECT_LT(math::Angle(door.localRotation(), math::FromEuler({0, 135, 0})), 1e-3f);

    Transform& coin = Make("coin");
    coin.SetLocalRotation(math::FromEuler({0, 30, 0}));
    // A full turn ends where it began, so a shortest-path rotation would not move at all. Going
    // the whole way from 30, half the time gives 30 + 180 = 210, and the end, 390, is the same
    // rotation as 30.
    DoLocalRotate(coin, {0, 360, 0}, 1, RotateMode::FastBeyond360).SetRelative().SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_LT(math::Angle(coin.localRotation(), math::FromEuler({0, 210, 0})), 1e-2f) << "half of a full turn";
    Run(0.5f);
    EXPECT_LT(math::Angle(coin.localRotation(), math::FromEuler({0, 30, 0})), 1e-3f);
}

TEST_F(TransformTweens, JumpArcsAndPunchSwingsHaveTheirShape) {
    Transform& t = Make("jumper");
    // Linear easing makes progress equal to time, so heights[i] is the height at (i + 1) / 8 s,
    // and index 1 is the quarter mark.
    DoJump(t, {4, 0, 0}, 2.0f, 2, 1.0f).SetEase(Ease::Linear);
    std::vector<float> heights;
    for (int i = 0; i < 8; ++i) {
        engine.Step(0.125f);
        heights.push_back(t.position().y);
    }
    // Two arcs of height 2: peaks at a quarter and three quarters, ground in between.
    EXPECT_FLOAT_EQ(heights[1], 2.0f);
    EXPECT_NEAR(heights[3], 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(heights[5], 2.0f);
    EXPECT_FLOAT_EQ(t.position().x, 4.0f);

    Transform& p = Make("punched");
    DoPunchScale(p, {1, 1, 1}, 1.0f, 2, 0.5f).SetEase(Ease::Linear);
    float highest = 1, lowest = 1;
    // Steps of 1/64 s are fine enough to come close to the extremes of the swings, and they add up
    // to exactly one second, so the scale is back at 1 after the loop.
    for (int i = 0; i < 64; ++i) {
        engine.Step(1.0f / 64.0f);
        highest = std::max(highest, p.localScale().x);
        lowest = std::min(lowest, p.localScale().x);
    }
    EXPECT_GT(highest, 1.6f);
    EXPECT_NEAR(1.0f - lowest, 0.5f * 0.6f, 0.1f) << "the swing back is elasticity times the decayed amplitude";
    EXPECT_EQ(p.localScale(), glm::vec3(1, 1, 1));
}

TEST_F(TransformTweens, FollowArrivesOnAMovingTarget) {
    Transform& mover = Make("coin");
    Transform& player = Make("player", {0, 0, 10});
    DoFollow(mover, player, 1.0f).SetEase(Ease::InOutQuad);
    for (int i = 0; i < 8; ++i) {
        // The target moves before each engine step, so the last update sees its final place, (8,
        // 0, 10). An end value read only once at the start would leave the mover short of it.
        player.SetPosition(player.position() + glm::vec3(1, 0, 0));
        engine.Step(0.125f);
    }
    EXPECT_EQ(mover.position(), player.position());
}

TEST_F(TransformTweens, ADestroyedObjectsTweensDieWithoutCallbacks) {
    Transform& t = Make("doomed");
    Transform& other = Make("survivor");
    int calls = 0;
    TweenHandle h = DoMove(t, {5, 0, 0}, 1).OnComplete([&] { ++calls; }).OnKill([&] { ++calls; });
    // The sequence mixes a living and a doomed target, so losing one must also end the tween of
    // the other.
    SequenceHandle s = Sequence()
                           .Append(DoMove(other, {1, 0, 0}, 1))
                           .Join(DoScale(t, 2.0f, 1))
                           .OnKill([&] { ++calls; });
    Run(0.25f);
    Destroy(&t.gameObject());
    EXPECT_FALSE(h.IsActive()) << "reads inactive as soon as its target is destroyed";
    EXPECT_FALSE(s.IsPlaying());
    Run(0.25f);  // the tween update of this frame finds the target dead; the object is freed after it
    Run(1.0f);
    EXPECT_FALSE(h.IsActive());
    EXPECT_FALSE(s.IsActive()) << "a sequence dies with any of its tweens' targets";
    EXPECT_EQ(calls, 0);
    // The count includes the survivor's nested tween, which had a living target and went only
    // because its sequence did.
    EXPECT_EQ(TweenManager::Current()->tweenCount(), 0);

    // Killing by a dead object is harmless, and so is a tween created on one.
    Transform& late = Make("late");
    TweenHandle k = DoScale(late, 3.0f, 1).OnKill([&] { ++calls; });
    Destroy(&late.gameObject());
    // Asking for completion would normally jump to the end and then call OnKill; with the target
    // destroyed, neither callback nor count follows.
    k.Kill(true);
    EXPECT_FALSE(k.IsActive());
    EXPECT_EQ(calls, 0);
    Run(0.25f);
}

TEST_F(TransformTweens, TheEngineModuleAdvancesByScaledOrUnscaledFrameTime) {
    Transform& a = Make("a");
    Transform& b = Make("b");
    DoMoveX(a, 1, 1).SetEase(Ease::Linear);
    DoMoveX(b, 1, 1).SetEase(Ease::Linear).SetUpdate(true);
    ASSERT_NE(engine.FindModule<TweenManager>(), nullptr) << "the first tween adds the module";
    Time::SetTimeScale(0.5f);
    // Half a second of frames is 0.25 s of scaled time at a scale of 0.5, so a covers a quarter of
    // its way and b, on unscaled time, a half.
    Run(0.5f);
    EXPECT_FLOAT_EQ(a.position().x, 0.25f);
    EXPECT_FLOAT_EQ(b.position().x, 0.5f);
    EXPECT_TRUE(IsTweening(&a, true));
    // Returns how many tweens were killed. Only those targeting a are affected, so b's goes on.
    EXPECT_EQ(Kill(&a), 1);
    EXPECT_FALSE(IsTweening(&a));
    EXPECT_TRUE(IsTweening(&b));
}

}  // namespace
}  // namespace engine::tween
