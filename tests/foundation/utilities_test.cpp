// List selection, vector edits, clamps, delayed calls and the shared overlap buffer.

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/behaviour_extensions.h"
#include "foundation/cast_utilities.h"
#include "foundation/collection_extensions.h"
#include "foundation/math_extensions.h"
#include "foundation/vector_extensions.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_module.h"
#include "support/world.h"

namespace {

using engine::testing::World;

// Pins down the edge cases of small helpers for picking list elements, editing vectors, clamping,
// delaying calls and querying colliders. The selection tests arrange their data so that a
// plausible wrong rule would pick a different element. Tests that need objects or time build their
// own world and step it by hand, and the collider tests add a physics module to theirs first.
// Helpers that may find nothing answer with a null pointer for pointer lists and an empty optional
// for value lists.
struct Candidate {
    int score;
    bool ok;
};
const auto kOk = [](const Candidate* c) { return c->ok; };
// Returns true when the first argument beats the second; equal scores beat neither way.
const auto kHigher = [](const Candidate* a, const Candidate* b) { return a->score > b->score; };

TEST(ChooseBestTest, KeepsTheBestElementThatMeetsTheCondition) {
    // The failing candidates hold the highest scores, so a choice that ignored the condition would
    // return one of them.
    Candidate failA{9, false}, failB{8, false}, low{1, true}, high{5, true}, higher{7, true};
    const std::vector<const Candidate*> allFail{&failA, &failB};
    const std::vector<const Candidate*> firstFails{&failA, &low};
    const std::vector<const Candidate*> mixed{&low, &failA, &higher, &high};
    const std::vector<const Candidate*> empty;
    const std::vector<const Candidate*>* missing = nullptr;

    EXPECT_EQ(game::ChooseBest(allFail, kOk, kHigher), nullptr);
    EXPECT_EQ(game::ChooseBest(firstFails, kOk, kHigher), &low) << "a passing element beats a failing first one";
    // failA has 9 but does not pass; among the passing scores 1, 7 and 5, the 7 wins although it
    // is not last.
    EXPECT_EQ(game::ChooseBest(mixed, kOk, kHigher), &higher);
    EXPECT_EQ(game::ChooseBest(empty, kOk, kHigher), nullptr);
    // A null list pointer is accepted and treated like an empty list.
    EXPECT_EQ(game::ChooseBest(missing, kOk, kHigher), nullptr);

    // Value elements come back as an optional.
    const std::vector<int> numbers{3, 8, 5};
    // 8 is the largest but even, which leaves 3 and 5.
    EXPECT_EQ(game::ChooseBest(numbers, [](int v) { return v % 2 == 1; }, [](int a, int b) { return a > b; }),
              std::optional<int>(5));
}

TEST(SelectionTest, NearestToPrefersTheEarlierOnTiesAndSkipsDeadElements) {
    World w;
    auto at = [&](glm::vec3 p) {
        engine::GameObject* go = w.Create();
        go->transform().SetPosition(p);
        return &go->transform();
    };
    engine::Transform* a = at({2, 0, 0});
    engine::Transform* b = at({-2, 0, 0});
    engine::Transform* c = at({0, 0, 5});
    // c, at distance 5, goes first, so returning a proves more than taking the first element. a
    // and b are both at distance 2.
    const std::vector<engine::Transform*> list{c, a, b};
    EXPECT_EQ(game::NearestTo(list, glm::vec3(0.0f)), a) << "a and b tie; a comes first";
    // A transform can be the target too, and it is not excluded from its own search: c is at
    // distance 0 from itself.
    EXPECT_EQ(game::NearestTo(list, *c), c);

    std::vector<engine::Ref<engine::Transform>> refs{a, b};
    engine::Destroy(&a->gameObject());
    // From (1, 0, 0) a would be 1 away and b 3, so b can only win because a is destroyed.
    EXPECT_EQ(game::NearestTo(refs, glm::vec3(1, 0, 0)).Get(), b);
}

// Exposes some other object's transform, as transform holders do.
struct Holder : engine::Component {
    engine::Transform* held = nullptr;
    engine::Transform& Transform() const { return *held; }
};

// Own and held positions disagree on purpose. By their own positions nearHolder wins, 0 against
// 50; by the held transforms farHolder wins, 0 against 100.
TEST(SelectionTest, NearestToUsesTheExposedTransformWhereThereIsOne) {
    World w;
    engine::GameObject* far = w.Create("far");
    far->transform().SetPosition({100, 0, 0});
    auto* nearHolder = w.Create("holder at origin, holding far")->AddComponent<Holder>();
    nearHolder->held = &far->transform();
    auto* farHolder = w.Create("holder far, holding origin")->AddComponent<Holder>();
    farHolder->transform().SetPosition({50, 0, 0});
    farHolder->held = &w.Create("origin")->transform();
    const std::vector<Holder*> holders{nearHolder, farHolder};
    EXPECT_EQ(game::NearestTo(holders, glm::vec3(0.0f)), farHolder);
}

TEST(SelectionTest, RandomWhereDrawsOnlyAmongMatchingElements) {
    World w;
    const std::vector<int> values{1, 2, 3, 4, 5, 6};
    // Seven slots let the values 1 to 6 serve directly as indexes; slot 0 stays unused.
    std::vector<int> seen(7, 0);
    for (int i = 0; i < 300; ++i) ++seen[static_cast<std::size_t>(*game::RandomWhere(values, [](int v) { return v % 3 == 0; }))];
    EXPECT_EQ(seen[3] + seen[6], 300);
    // An even draw gives about 150 each. The bound of 100 is more than five standard deviations
    // below that, so chance failures are very rare.
    EXPECT_GT(seen[3], 100);
    EXPECT_GT(seen[6], 100);
    EXPECT_FALSE(game::RandomWhere(values, [](int v) { return v > 6; }).has_value());
    EXPECT_FALSE(game::Random(std::vector<int>{}).has_value());
    const int one = *game::Random(values);
    EXPECT_TRUE(one >= 1 && one <= 6);
}

TEST(VectorExtensionsTest, EditsAndAxisFlags) {
    using namespace game::VectorExtensions;
    using game::Axis;
    // Axis flags combine with |, and an ignored component becomes 0 unless a third argument
    // supplies the replacement, as in the next check, where y is taken from (7, 8, 9).
    EXPECT_EQ(IgnoreAxis(glm::vec3(1, 2, 3), Axis::X | Axis::Z), glm::vec3(0, 2, 0));
    EXPECT_EQ(IgnoreAxis(glm::vec3(1, 2, 3), Axis::Y, glm::vec3(7, 8, 9)), glm::vec3(1, 8, 3));
    // The input's y moves to z, and the second argument fills the height.
    EXPECT_EQ(XyToXz(glm::vec2(1, 2), 5), glm::vec3(1, 5, 2));
    EXPECT_EQ(WithZ(glm::vec2(1, 2), 3), glm::vec3(1, 2, 3));
    EXPECT_EQ(WithY(glm::vec3(1, 2, 3), 0), glm::vec3(1, 0, 3));
    EXPECT_EQ(WithX(glm::vec2(1, 2), 9), glm::vec2(9, 2));
}

TEST(ClampTest, MinWinsWhenTheBoundsCross) {
    EXPECT_EQ(game::Clamp(5, 0, 3), 3);
    EXPECT_EQ(game::Clamp(-1, 0, 3), 0);
    // 2 is both below the minimum 4 and above the maximum 1; testing the maximum first would give
    // 1.
    EXPECT_EQ(game::Clamp(2, 4, 1), 4) << "below min is checked first";
    EXPECT_EQ(game::Clamp01(1.5f), 1.0f);
    EXPECT_EQ(game::MoreThan(2.0f, 3.0f), 3.0f);
    EXPECT_EQ(game::LessThan(2, 3), 2);
}

struct Owner : engine::Component {};

TEST(InvokeDelayedTest, CallsOnceAfterTheDelayUnlessTheObjectIsDeactivatedFirst) {
    World w;
    auto* owner = w.Create("owner")->AddComponent<Owner>();
    int calls = 0;
    game::InvokeDelayed(*owner, [&] { ++calls; }, 0.2f);
    w.StepSeconds(0.15f);
    EXPECT_EQ(calls, 0);
    w.StepSeconds(0.1f);
    EXPECT_EQ(calls, 1);
    // A further second shows that the call does not repeat.
    w.StepSeconds(1.0f);
    EXPECT_EQ(calls, 1);

    game::InvokeDelayed(*owner, [&] { ++calls; }, 0.2f);
    // Switching the object off and straight back on, with no time passing, still loses the pending
    // call: it is not resumed on reactivation.
    owner->gameObject().SetActive(false);
    owner->gameObject().SetActive(true);
    w.StepSeconds(1.0f);
    EXPECT_EQ(calls, 1) << "the routine went with the deactivation";
}

class CastTest : public ::testing::Test {
protected:
    void SetUp() override { w.engine().AddModule<engine::PhysicsModule>(); }
    void AddBox(glm::vec3 p, int layer) {
        engine::GameObject* go = w.Create("box");
        go->SetLayer(layer);
        go->transform().SetPosition(p);
        go->AddComponent<engine::BoxCollider>();
    }
    World w;
};

TEST_F(CastTest, BoxQueryReportsAtMost128CollidersOfTheMaskedLayers) {
    // The centres run from x = 0 to 1.39, inside the half-size of 2. With two of the layer 3 boxes
    // that makes 142 candidates for 128 places.
    for (int i = 0; i < 140; ++i) AddBox({0.01f * static_cast<float>(i), 0, 0}, 0);
    AddBox({0, 0, 0}, 3);
    AddBox({0, 0.5f, 0}, 3);
    AddBox({10, 0, 0}, 3);
    w.Step(3);

    auto all = game::CastUtilities::GenerateBoxCast({0, 0, 0}, {2, 2, 2}, engine::LayerMask::Everything());
    EXPECT_EQ(all.size(), 128u);
    const auto* buffer = all.data();

    // The mask holds one bit per layer, so 1u << 3 selects layer 3 alone. This query overwrites
    // the shared buffer, so the elements of the earlier result must not be read after it.
    auto layer3 = game::CastUtilities::GenerateBoxCast({0, 0, 0}, {2, 2, 2}, engine::LayerMask{1u << 3});
    EXPECT_EQ(layer3.size(), 2u) << "the far box is outside the half-size";
    EXPECT_EQ(layer3.data(), buffer) << "every query fills the one shared buffer";
    for (engine::Collider* c : layer3) EXPECT_EQ(c->gameObject().layer(), 3);

    // A radius of 1 around x = 10 reaches only the far box, since the row of centres ends at 1.39.
    EXPECT_EQ(game::CastUtilities::GenerateCast({10, 0, 0}, 1.0f, engine::LayerMask::Everything()).size(), 1u);
    EXPECT_TRUE(game::CastUtilities::GenerateCast({50, 0, 0}, 1.0f, engine::LayerMask::Everything()).empty());
}

}  // namespace
