// Floating texts: the rise on the effect's easing against fades on the default one, alphas applied
// at once, a retake mid-flight, and the plain text's fade from its shown alpha.

#include <gtest/gtest.h>

#include "feedback/playable_manager.h"
#include "feedback/playable_texts.h"
#include "platform/tween/tweens.h"
#include "support/world.h"

namespace game::testing {
namespace {

using engine::GameObject;

// Has its own small manager setup on a plain world, since these tests need neither settings nor
// audio. Time is stepped in frames of 1/64 s, so 32 frames are half a second.
class PlayableTextTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 64.0f;

    // The label and the icon are children of the template, so each instance needs its fields to
    // point at its own copies and not at the template's.
    template <class T>
    T* Template(const std::string& name, bool withIcon) {
        GameObject* go = world.Create(name);
        go->SetActive(false);
        T* t = go->AddComponent<T>();
        t->_text = world.Create("label", &go->transform())->AddComponent<engine::Text>();
        // Only this type has an _icon, and the branch must not be compiled for others. For them
        // withIcon has no effect.
        if constexpr (std::is_same_v<T, PlayablePooledTextWithImage>) {
            if (withIcon) t->_icon = world.Create("icon", &go->transform())->AddComponent<engine::Image>();
        }
        return t;
    }

    void MakeManager(std::vector<PlayablePooledObjectEntry> entries) {
        auto db = std::make_unique<PlayablePooledObjectDatabase>();
        db->_entries = std::move(entries);
        auto* asset = static_cast<PlayablePooledObjectDatabase*>(
            world.content().assets().Add("assets/fx_db", std::move(db)));
        GameObject* go = world.Create("effects");
        go->SetActive(false);
        // The database is assigned while the object is inactive, because the pools are built when
        // the manager wakes.
        go->AddComponent<PlayableManager>()->_objectPoolDatabase = asset;
        go->SetActive(true);
    }

    void Step(int frames) { world.Step(frames, kDt); }

    engine::testing::World world;
};

TEST_F(PlayableTextTest, RisesOnItsEaseWhileTextAndIconFadeOnTheDefaultEase) {
    auto* templ = Template<PlayablePooledTextWithImage>("amount", true);
    templ->_startAlpha = 0.9f;
    templ->_endAlpha = 0.1f;
    templ->_movementY = 2.0f;
    MakeManager({{"amount", templ, 0, 4}});

    auto* text = PlayableManager::GetPool("amount")->GetObject<PlayablePooledTextWithImage>();
    ASSERT_NE(text, nullptr);
    // Both this alpha and the one in the color passed to Play are 0.3, so the 0.9 found below can
    // only come from _startAlpha.
    text->_text->SetAlpha(0.3f);
    text->Play({1.0f, 3.0f, 0.0f}, "+7", engine::Color(1.0f, 0.0f, 0.0f, 0.3f));
    EXPECT_EQ(text->_text->text(), "+7");
    EXPECT_FLOAT_EQ(text->_text->color().r, 1.0f);
    EXPECT_FLOAT_EQ(text->_text->alpha(), 0.9f) << "start alpha applied at once";
    EXPECT_FLOAT_EQ(text->_icon->alpha(), 0.9f);

    // Half time tells the two easings apart. A linear rise of 2 from 3 is at 4, while a fade from
    // 0.9 to 0.1 is at 0.3 on out-quad, where a linear one would be at 0.5.
    Step(32);  // half of the 1 s duration
    EXPECT_NEAR(text->Transform().position().y, 3.0f + 2.0f * 0.5f, 0.05f) << "linear rise";
    // The default ease (out-quad) is three quarters done at half time.
    EXPECT_NEAR(text->_text->alpha(), 0.9f - 0.8f * 0.75f, 0.03f);
    EXPECT_NEAR(text->_icon->alpha(), 0.9f - 0.8f * 0.75f, 0.03f);
    EXPECT_EQ(text->Transform().position().x, 1.0f);

    // 72 frames in all, so the tweens have reached their end values exactly: 3 + 2 = 5 in height
    // and 0.1 in alpha.
    Step(40);
    EXPECT_FLOAT_EQ(text->Transform().position().y, 5.0f);
    EXPECT_FLOAT_EQ(text->_text->alpha(), 0.1f);
    EXPECT_FALSE(text->gameObject().activeSelf()) << "its 1 s lifetime ended with the tweens";
}

TEST_F(PlayableTextTest, ATextTakenAgainMidFlightStartsOverFromItsNewPosition) {
    auto* templ = Template<PlayablePooledTextWithImage>("amount", false);
    // Without a lifetime the text stays out for the whole test, so what is seen is the tweens
    // alone.
    templ->_hasLifetime = false;
    MakeManager({{"amount", templ, 0, 4}});
    auto* text = PlayableManager::GetPool("amount")->GetObject<PlayablePooledTextWithImage>();
    text->Play({0.0f, 0.0f, 0.0f});
    Step(32);
    // The fade from 1 to 0 is about three quarters done, at 0.25. This makes sure the first
    // animation is well under way when the second begins.
    ASSERT_LT(text->_text->alpha(), 0.5f);

    text->Play({4.0f, 10.0f, 0.0f}, "again");
    EXPECT_FLOAT_EQ(text->_text->alpha(), 1.0f);
    // Shortly after the restart the text must already be above its new start. A leftover first
    // rise would drag it towards a height of 1.
    Step(8);
    EXPECT_GT(text->Transform().position().y, 10.0f);
    // 72 frames after the second Play, past its 1 s. The height is 10 plus the default rise of 1.
    Step(64);
    EXPECT_FLOAT_EQ(text->Transform().position().y, 11.0f) << "the first rise no longer pulls it back";
    EXPECT_EQ(text->Transform().position().x, 4.0f);
    EXPECT_FLOAT_EQ(text->_text->alpha(), 0.0f);
}

TEST_F(PlayableTextTest, ATextDiscardedWhileItsTweensRunLeavesThemToDieWithIt) {
    auto* templ = Template<PlayablePooledTextWithImage>("amount", true);
    templ->_lifeTime = 0.25f;  // released mid-rise, and MaxSize 0 discards it
    MakeManager({{"amount", templ, 0, 0}});
    auto pool = PlayableManager::GetPool("amount");
    auto* text = pool->GetObject<PlayablePooledTextWithImage>();
    // Turns false when the object is destroyed, so it can be tested where a plain pointer would
    // dangle.
    engine::Ref<GameObject> object(&text->gameObject());
    text->Play({0.0f, 0.0f, 0.0f}, "+1");
    // 0.3125 s, past the 0.25 s lifetime and with frames left for the destruction at the end of a
    // frame.
    Step(20);
    EXPECT_FALSE(object);
    Step(60);  // the sequence's remaining time passes without touching the dead label
    EXPECT_EQ(pool->objectPool().CountAll(), 0);
}

TEST_F(PlayableTextTest, FadeAwayShowsAtMaxAlphaWhenTakenAndFadesToMinAlpha) {
    auto* templ = Template<PlayableTextFadeAway>("note", false);
    templ->_maxAlpha = 0.8f;
    templ->_minAlpha = 0.2f;
    templ->_duration = 0.5f;
    templ->_lifeTime = 2.0f;
    // The template is invisible, so the alpha after the take must have been set by the take
    // itself.
    templ->_text->SetAlpha(0.0f);
    MakeManager({{"note", templ, 0, 4}});

    auto* note = PlayableManager::GetPool("note")->GetObject<PlayableTextFadeAway>();
    ASSERT_NE(note, nullptr);
    // Checked before Play: taking the note is enough to show it.
    EXPECT_FLOAT_EQ(note->_text->alpha(), 0.8f);
    note->Play({0.0f, 1.0f, 0.0f}, "Level up");
    EXPECT_EQ(note->_text->text(), "Level up");
    // 40 frames are 0.625 s, past the 0.5 s fade but well within the 2 s lifetime, so the note is
    // still out.
    Step(40);
    EXPECT_FLOAT_EQ(note->_text->alpha(), 0.2f);
    EXPECT_FLOAT_EQ(note->Transform().position().y, 2.0f);

    // Goes back with its alpha at 0.2, so the next take would show a faded note if it did not
    // reset the alpha.
    note->ReturnToPool();
    auto* again = PlayableManager::GetPool("note")->GetObject<PlayableTextFadeAway>();
    EXPECT_EQ(again, note);
    EXPECT_FLOAT_EQ(again->_text->alpha(), 0.8f) << "shown again on the next take";
}

}  // namespace
}  // namespace game::testing
