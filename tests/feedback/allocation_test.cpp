// Effects played over and over, with their tweens and lifetimes running out, allocate nothing
// once their pools hold enough idle objects. This file replaces the global operator new for the
// whole test program (counting only inside a window).
//
// Sounds are left out: the headless audio device records every play (names included), which is
// the test harness allocating, not the game.

#include <gtest/gtest.h>

#include "feedback/playable_effects.h"
#include "feedback/playable_manager.h"
#include "feedback/playable_texts.h"
#include "feedback/shared_animation.h"
#include "platform/render/particle_system.h"
#include "support/world.h"

#include "support/allocation_counter.h"

namespace game::testing {
namespace {

using engine::GameObject;

TEST(FeedbackAllocationTest, SteadyStateEffectsTextsAndPulsesAllocateNothing) {
    engine::testing::World world;
    auto makeTemplate = [&](const char* name) {
        GameObject* go = world.Create(name);
        go->SetActive(false);
        return go;
    };
    GameObject* burstGo = makeTemplate("burst");
    auto* burst = burstGo->AddComponent<PlayablePooledParticleSystem>();
    burst->particles = burstGo->AddComponent<engine::ParticleSystem>();
    burst->particles->SetBurstCount(8);
    burst->_lifeTime = 0.25f;
    GameObject* textGo = makeTemplate("text");
    auto* text = textGo->AddComponent<PlayablePooledTextWithImage>();
    text->_text = world.Create("label", &textGo->transform())->AddComponent<engine::Text>();
    text->_icon = world.Create("icon", &textGo->transform())->AddComponent<engine::Image>();
    text->_lifeTime = text->_duration = 0.25f;

    auto db = std::make_unique<PlayablePooledObjectDatabase>();
    db->_entries = {{"burst", burst, 8, 8}, {"text", text, 8, 8}};
    auto* asset = static_cast<PlayablePooledObjectDatabase*>(world.content().assets().Add("assets/fx", std::move(db)));
    GameObject* managerGo = makeTemplate("effects");
    managerGo->AddComponent<PlayableManager>()->_objectPoolDatabase = asset;
    managerGo->SetActive(true);

    auto punchAsset = std::make_unique<SharedPunchscaleAnimation>();
    auto* punch = static_cast<SharedPunchscaleAnimation*>(world.content().assets().Add("assets/punch", std::move(punchAsset)));
    struct Holder : engine::Component, ITransformHolder {
        engine::Transform& Transform() override { return transform(); }
    };
    Holder* holder = world.Create("stack")->AddComponent<Holder>();
    punch->RegisterAnimatedObject(*holder);

    auto texts = PlayableManager::GetPool("text");
    auto cycle = [&](int frames) {
        for (int f = 0; f < frames; ++f) {
            if (f % 4 == 0) {
                PlayableManager::PlayAtPosition("burst", {static_cast<float>(f), 0.0f, 0.0f});
                if (auto* t = texts->GetObject<PlayablePooledTextWithImage>()) t->Play({0.0f, 1.0f, 0.0f}, "+25");
                punch->Animate(*holder);
            }
            world.Step(1, 1.0f / 64.0f);
        }
    };
    cycle(256);  // pools, tween and routine storage grow to what the pattern needs
    const int madeBefore = texts->objectPool().CountAll();

    long allocations = 0;
    {
        engine::testing::alloc::CountWindow window;
        cycle(256);
        allocations = engine::testing::alloc::g_allocations;
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(texts->objectPool().CountAll(), madeBefore) << "no effect object made or destroyed per play";
}

}  // namespace
}  // namespace game::testing
