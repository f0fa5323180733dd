// A stack swaying with its carrier: the lean charged while moving, handed to the joint when the
// carrier stops, and the correction that bends a resting stack.

#include <gtest/gtest.h>

#include "character/object_stack_shift_source.h"
#include "economy/economy_world.h"
#include "economy/money.h"

namespace game::testing {
namespace {

struct FixedIntensity : ShiftIntensitySource {
    float intensity = 0.0f;
    float ShiftIntensity() const override { return intensity; }
};

class StackSwayTest : public EconomyWorld {
protected:
    StackSwayTest() {
        pool = MakePool<MoneyObject, MoneyObjectPool>();
        carrier = world.Create("carrier")->AddComponent<FixedIntensity>();
        joint = world.Create("joint");
        joint->transform().SetLocalPosition({0.5f, 2.0f, 0.0f});
        stack = Make<ShiftedMoneyStack>("stack", [this](ShiftedMoneyStack& s) {
            shifter = s.gameObject().AddComponent<ObjectStackShiftSource>();
            shifter->_shiftIntensitySource = carrier;
            shifter->_shiftJoint = &joint->transform();
            s._xRows = 1;
            s._zRows = 1;
        });
    }
    MoneyObjectPool* pool = nullptr;
    FixedIntensity* carrier = nullptr;
    engine::GameObject* joint = nullptr;
    ShiftedMoneyStack* stack = nullptr;
    ObjectStackShiftSource* shifter = nullptr;

    // The layout's own z of a slot, before the sway.
    float Unbent(int slot) { return stack->MultiColumnStack<MoneyObject>::GetObjectPosition(slot).z; }
    float Z(int i) { return stack->GetObjectList()[i]->transform().localPosition().z; }
};

TEST_F(StackSwayTest, RestingStackStillLeansByTheCorrection) {
    stack->InitializeWithObjects({pool->GetObject(), pool->GetObject(), pool->GetObject()});
    Step();
    EXPECT_EQ(joint->transform().localPosition(), glm::vec3(0.0f));  // reset before the first frame
    Step();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(Z(i), Unbent(i) - 1.0f * 3.0f * 0.1f, 1e-5f) << i;
}

TEST_F(StackSwayTest, LeanChargesWhileMovingAndPassesToTheJointOnStopping) {
    stack->InitializeWithObjects({pool->GetObject(), pool->GetObject()});
    Step();
    carrier->intensity = 1.0f;
    StepSeconds(0.5f);
    EXPECT_NEAR(shifter->CollectedForce(), 0.5f, 0.02f);
    // The stack lays out with the lean of the frame before (it updates first).
    const float lean = shifter->ShiftMultiplier();
    Step();
    EXPECT_NEAR(Z(1), Unbent(1) - 3.0f * lean, 1e-4f);
    const float force = shifter->CollectedForce();
    carrier->intensity = 0.0f;
    Step();
    EXPECT_FLOAT_EQ(joint->transform().localPosition().y, force);
    EXPECT_EQ(joint->transform().localPosition().x, 0.0f);
    EXPECT_EQ(shifter->CollectedForce(), 0.0f);
    EXPECT_FLOAT_EQ(shifter->ShiftMultiplier(), force + 0.1f);
    carrier->intensity = 0.25f;  // slow movement drains the lean
    StepSeconds(2.0f);
    EXPECT_EQ(shifter->CollectedForce(), 0.0f);
}

}  // namespace
}  // namespace game::testing
