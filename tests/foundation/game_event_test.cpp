// Game events, listeners by subscription mode, the progress relay and the lifecycle relays.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/event_listener.h"
#include "foundation/event_relays.h"
#include "foundation/game_event.h"
#include "support/world.h"
#include "test_assets.h"

namespace {

using engine::GameObject;
using engine::testing::World;
using game::EventSubscribeMethod;

// Adds T to a new inactive object, lets `setup` configure it, then activates the object, so
// creation-time callbacks see the configured fields.
template <class T, class F>
T* Spawn(World& w, F&& setup) {
    GameObject* go = w.Create(typeid(T).name());
    go->SetActive(false);
    T* c = go->AddComponent<T>();
    setup(*c);
    // Creation and enable callbacks run inside this call, so the caller receives a component that
    // is already subscribed if its mode asks for that.
    go->SetActive(true);
    return c;
}

TEST(GameEventTest, ListenerRespondsOncePerRaiseOnlyWhileEnabled) {
    World w;
    game::GameEvent& event = *foundation_test::NewAsset<game::GameEvent>(w, "assets/events/harvested");
    event.Raise();  // no listeners: nothing happens

    int responses = 0;
    auto* listener = Spawn<game::GameEventListener>(w, [&](game::GameEventListener& l) {
        l.Event = &event;
        l.Response.AddListener([&] { ++responses; });
    });
    event.Raise();
    EXPECT_EQ(responses, 1);

    listener->SetEnabled(false);
    event.Raise();
    EXPECT_EQ(responses, 1) << "a disabled listener does not respond";

    listener->SetEnabled(true);
    event.Raise();
    EXPECT_EQ(responses, 2) << "re-enabling must not subscribe twice";

    // Switching the whole object off and on has to unsubscribe and subscribe just as toggling the
    // component does. A subscription left behind by either path would make the next raise count
    // twice, giving 4 instead of 3.
    listener->gameObject().SetActive(false);
    listener->gameObject().SetActive(true);
    event.Raise();
    EXPECT_EQ(responses, 3);
}

// A source whose events are public fields, so a test can raise them by hand and ask whether anyone
// is still subscribed.
class Progress : public engine::Component, public game::IProgressEvents {
public:
    engine::Event<>& OnProgressBegin() override { return begin; }
    engine::Event<>& OnProgressComplete() override { return complete; }
    engine::Event<float>& OnProgressChange() override { return change; }
    engine::Event<float>& OnProgressCancel() override { return cancel; }
    engine::Event<> begin, complete;
    engine::Event<float> change, cancel;
};

// Records what a listener passed on, in order of arrival.
struct Heard {
    std::vector<std::string> calls;
};

// Builds a listener through Spawn so that mode and source are in place before it decides when to
// subscribe. The callbacks keep a reference to heard, so the caller's record has to outlive every
// raise of the source.
game::ProgressEventsListener* Listen(World& w, Progress& source, EventSubscribeMethod mode, Heard& heard) {
    return Spawn<game::ProgressEventsListener>(w, [&](game::ProgressEventsListener& l) {
        l._subscribeMethod = mode;
        l._progressEventsObject = &source;
        l.OnProgressBegin.AddListener([&] { heard.calls.push_back("begin"); });
        l.OnProgressComplete.AddListener([&] { heard.calls.push_back("complete"); });
        // std::to_string writes six decimals, so 0.25 gives "0.250000" and the first four
        // characters leave "0.25".
        l.OnProgressChange.AddListener([&](float p) { heard.calls.push_back("change " + std::to_string(p).substr(0, 4)); });
        l.OnProgressCancel.AddListener([&](float p) { heard.calls.push_back("cancel " + std::to_string(p).substr(0, 4)); });
    });
}

TEST(ProgressEventsListenerTest, EnableDisableModeMissesChangesWhileDisabled) {
    World w;
    auto* source = w.Create("source")->AddComponent<Progress>();
    Heard heard;
    auto* listener = Listen(w, *source, EventSubscribeMethod::EnableDisable, heard);

    source->begin.Raise();
    source->change.Raise(0.25f);
    listener->SetEnabled(false);
    // Raised while the listener is unsubscribed, so it is lost. Enabling again does not replay it,
    // and "change 0.50" is absent from the expected list.
    source->change.Raise(0.5f);
    listener->SetEnabled(true);
    source->change.Raise(0.75f);
    source->cancel.Raise(0.75f);
    source->complete.Raise();
    EXPECT_EQ(heard.calls,
              (std::vector<std::string>{"begin", "change 0.25", "change 0.75", "cancel 0.75", "complete"}));
}

TEST(ProgressEventsListenerTest, DestroyModesHearWhileDisabledFromTheirSubscriptionMoment) {
    World w;
    auto* source = w.Create("source")->AddComponent<Progress>();
    Heard created, firstFrame;
    // Both listeners share one source, so each raise below tests the two modes against the same
    // event.
    auto* a = Listen(w, *source, EventSubscribeMethod::CreateDestroy, created);
    auto* b = Listen(w, *source, EventSubscribeMethod::FirstFrameDestroy, firstFrame);

    source->begin.Raise();
    EXPECT_EQ(created.calls.size(), 1u) << "subscribed on creation";
    EXPECT_TRUE(firstFrame.calls.empty()) << "not before its first frame";

    // The step gives b its first frame and with it its subscription. The begin raised earlier is
    // not delivered late, so b's record later holds one entry where a's holds two.
    w.Step();
    // In these two modes disabling does not unsubscribe, so the complete that follows still
    // reaches both.
    a->SetEnabled(false);
    b->SetEnabled(false);
    source->complete.Raise();
    EXPECT_EQ(created.calls.back(), "complete");
    ASSERT_EQ(firstFrame.calls.size(), 1u);
    EXPECT_EQ(firstFrame.calls.back(), "complete");

    engine::Destroy(&a->gameObject());
    engine::Destroy(&b->gameObject());
    w.Step();
    // One remaining subscription from either listener would make this fail, so it covers both
    // modes at once.
    EXPECT_FALSE(source->complete.HasSubscribers()) << "both unsubscribed when destroyed";
}

TEST(EventRelayTest, EachRelayFiresAtItsMoment) {
    World w;
    std::vector<std::string> log;
    GameObject* go = w.Create("relays");
    // The object stays inactive while the hooks are attached; otherwise the created and enabled
    // relays could fire before anyone listens.
    go->SetActive(false);
    // The name is captured by value because the parameter is gone by the time the event fires,
    // while the log is shared by reference.
    auto hook = [&](engine::EditorEvent<>& e, const char* name) { e.AddListener([&log, name] { log.push_back(name); }); };
    hook(go->AddComponent<game::CreatedEventRelay>()->Event, "created");
    hook(go->AddComponent<game::FirstFrameEventRelay>()->Event, "first frame");
    hook(go->AddComponent<game::EnabledEventRelay>()->Event, "enabled");
    hook(go->AddComponent<game::DisabledEventRelay>()->Event, "disabled");
    auto* both = go->AddComponent<game::EnabledDisabledEventRelay>();
    hook(both->EnableEvent, "both enabled");
    hook(both->DisableEvent, "both disabled");
    hook(go->AddComponent<game::DestroyedEventRelay>()->Event, "destroyed");

    // Activation logs "created", "enabled" and "both enabled"; "first frame" waits for the step.
    go->SetActive(true);
    w.Step();
    go->SetActive(false);
    // A second activation repeats the enabled pair only, since creation and first frame happen
    // once per component.
    go->SetActive(true);
    // The object is active here, so its destruction first logs the disabled pair and then
    // "destroyed".
    engine::Destroy(go);
    w.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"created", "enabled", "both enabled", "first frame", "disabled",
                                             "both disabled", "enabled", "both enabled", "disabled", "both disabled",
                                             "destroyed"}));
}

TEST(EventRelayTest, PlayDelayedFiresAfterGameTimeAndWaitsOutAPause) {
    World w;
    int fired = 0;
    auto* relay = w.Create("relay")->AddComponent<game::PlayableEventRelay>();
    relay->Event.AddListener([&] { ++fired; });

    relay->Play();
    EXPECT_EQ(fired, 1);

    relay->PlayDelayed(0.5f);
    // 0.45 seconds stay short of the 0.5 delay and the next 0.1 brings the total to 0.55, leaving
    // a margin on both sides for the length of a frame.
    w.StepSeconds(0.45f);
    EXPECT_EQ(fired, 1);
    w.StepSeconds(0.1f);
    EXPECT_EQ(fired, 2);

    relay->PlayDelayed(0.5f);
    w.StepSeconds(0.25f);
    // At this point 0.25 of the 0.5 seconds have passed. With a time scale of 0 the following two
    // seconds add nothing to the wait.
    engine::Time::SetTimeScale(0.0f);
    w.StepSeconds(2.0f);
    EXPECT_EQ(fired, 2) << "paused game time holds the call back";
    engine::Time::SetTimeScale(1.0f);
    // 0.25 before the pause plus 0.3 after it makes 0.55, just enough to fire.
    w.StepSeconds(0.3f);
    EXPECT_EQ(fired, 3);
}

}  // namespace
