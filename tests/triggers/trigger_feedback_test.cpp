// Zone feedback: the animator parameter of TriggerAnimator / TriggerAnimatorManual and the scale
// tweens of InteractionTriggerAnimation.

#include <cmath>
#include <memory>
#include <string>

#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/content/content.h"
#include "platform/tween/tween_manager.h"
#include "triggers/interaction_trigger_animation.h"
#include "triggers/simple_trigger.h"
#include "triggers/trigger_animator.h"
#include "trigger_world.h"

namespace game::testing {
namespace {

using engine::GameObject;

class Feedback : public TriggerWorld {
protected:
    Feedback() {
        auto c = std::make_unique<engine::AnimatorController>("door");
        c->parameters = {{"isOpen", engine::AnimatorParameterType::Bool}};
        engine::AnimatorState idle;
        idle.name = "Idle";
        c->layers = {{"Base", 1.0f, "", {idle}, {}}};
        c->Bake();
        controller = static_cast<engine::AnimatorController*>(world.content().assets().Add("test/door", std::move(c)));
    }
    engine::Animator* Door() {
        GameObject* door = world.Create("Door");
        auto* animator = door->AddComponent<engine::Animator>();
        animator->SetController(controller);
        return animator;
    }
    engine::AnimatorController* controller = nullptr;
};

TEST_F(Feedback, TriggerAnimatorClearsTheParameterOnAnyExit) {
    Load(ZoneFixture(R"({"type": "SimpleTrigger", "_triggerType": "Tag", "_stringValue": "Player"})"));
    engine::Animator* animator = Door();
    GameObject* host = world.Create("Host");
    host->SetActive(false);
    auto* feedback = host->AddComponent<TriggerAnimator>();
    feedback->_animator = animator;
    feedback->_trigger = Find("zone")->GetComponent<SimpleTrigger>();
    feedback->_triggerParameterName = "isOpen";
    host->SetActive(true);
    EXPECT_EQ(feedback->TriggerParameterHash(), engine::Animator::StringToHash("isOpen"));

    GameObject* a = Body("A", "Player");
    GameObject* b = Body("B", "Player");
    Enter(a);
    EXPECT_TRUE(animator->GetBool("isOpen"));
    Enter(b);
    Leave(a);
    EXPECT_FALSE(animator->GetBool("isOpen"));  // B is still inside
    feedback->SetEnabled(false);
    Leave(b);
    Enter(b);  // no longer listening
    EXPECT_FALSE(animator->GetBool("isOpen"));
}

class ManualZone : public TriggerEventsInvokerBase {
public:
    void In() { RaiseEnterEvent(); }
    void Out() { RaiseExitEvent(); }
};

TEST_F(Feedback, TriggerAnimatorManualFollowsTheInvokersEvents) {
    engine::Animator* animator = Door();
    GameObject* host = world.Create("Host");
    host->SetActive(false);
    auto* zone = host->AddComponent<ManualZone>();
    auto* feedback = host->AddComponent<TriggerAnimatorManual>();
    feedback->_trigger = zone;
    feedback->_animator = animator;
    feedback->_triggerParameterName = "isOpen";
    host->SetActive(true);

    zone->In();
    EXPECT_TRUE(animator->GetBool("isOpen"));
    zone->Out();
    EXPECT_FALSE(animator->GetBool("isOpen"));
}

// The pad's zone and a visible child scaled by the animation, with the default settings:
// 0.25 s, in-out-sine, up to 4, down to 3.
class ScaleAnimation : public TriggerWorld {
protected:
    void SetUp() override {
        Load(ZoneFixture(R"({"type": "SimpleTrigger", "_triggerType": "Tag", "_stringValue": "Player"},
                            {"type": "InteractionTriggerAnimation", "_simpleTrigger": "#zone:SimpleTrigger",
                             "_scaleTransform": "#ring"})",
                         R"({"id": "ring", "name": "Ring"})"));
        ring = &Find("ring")->transform();
    }
    float Scale() const { return ring->localScale().x; }
    engine::Transform* ring = nullptr;
};

TEST_F(ScaleAnimation, ScalesUpOnEntryAndDownOnExit) {
    GameObject* player = Body("P", "Player");
    Enter(player);  // the tween starts in this frame's tween update
    Step(3);        // a quarter of the way in time
    const float quarter = (1.0f - std::cos(3.14159265f * 0.25f)) / 2.0f;
    EXPECT_NEAR(Scale(), 1.0f + 3.0f * quarter, 1e-4f);
    EXPECT_EQ(ring->localScale(), glm::vec3(Scale()));
    Step(12);
    EXPECT_FLOAT_EQ(Scale(), 4.0f);
    Leave(player);
    Step(15);
    EXPECT_FLOAT_EQ(Scale(), 3.0f);
}

// Entering and leaving at once, with a scale-down much shorter than the scale-up: the object
// ends at the down scale, and only the latest tween runs.
TEST_F(ScaleAnimation, TheLatestEventDecidesTheEndScale) {
    auto* animation = Find("zone")->GetComponent<InteractionTriggerAnimation>();
    animation->_downScaleDuration = 0.05f;
    GameObject* player = Body("P", "Player");
    Enter(player);
    Step(2);
    Leave(player);
    EXPECT_EQ(engine::tween::TweenManager::Current()->tweenCount(), 1);
    Step(32);
    EXPECT_FLOAT_EQ(Scale(), 3.0f);

    // And back in during the scale-down: up it goes, to the up scale.
    Enter(player);
    Leave(player);
    Enter(player);
    Step(32);
    EXPECT_FLOAT_EQ(Scale(), 4.0f);
}

}  // namespace
}  // namespace game::testing
