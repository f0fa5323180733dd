/*
 * Turns each call on the two services into one AnalyticsEvent and hands it to that service's
 * backend before returning. The public methods supply an event name and a lambda that sets the
 * fields; Send fills in the rest and calls the backend. Both services share one ServiceState, with
 * its reused event and the flag guarding it, but each has its own backend slot. The tutorial step
 * is kept between calls, so completing without a number relies on an earlier start.
 */
#include "platform/services/analytics.h"

#include "platform/base/statics.h"

namespace engine {
namespace {

using AnalyticsSlot = BackendSlot<AnalyticsBackend, FileAnalyticsBackend>;

struct ServiceState {
    AnalyticsSlot gameAnalytics;
    AnalyticsSlot publisher;
    std::optional<int> currentTutorialStep;
    // Filled anew for every call, so its buffers are reused; a call made from inside a backend's
    // Send (which is still reading it) gets an event of its own.
    AnalyticsEvent event;
    // True while a backend may be reading `event`; covers both services, since they share it.
    bool sending = false;
};

ServiceState& State() { return ResettableStatic<ServiceState>(); }

// Sends one event built by fill(fields) to the service's backend.
template <class Fill>
void Send(AnalyticsSlot& slot, std::string_view service, std::string_view name, Fill&& fill) {
    ServiceState& state = State();
    auto send = [&](AnalyticsEvent& e) {
        e.service.assign(service);
        e.event.assign(name);
        e.fields.Clear();
        fill(e.fields);
        slot.Get().Send(e);
    };
    // A nested call leaves the flag alone: the outer send still holds the shared event and clears
    // the flag itself.
    if (state.sending) {
        AnalyticsEvent own;
        send(own);
        return;
    }
    state.sending = true;
    // The destructor also runs when fill or the backend throws; otherwise the flag would stay set
    // and later calls would each build a fresh event.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{state.sending};
    send(state.event);
}

template <class Fill>
void SendGameAnalytics(std::string_view name, Fill&& fill) {
    Send(State().gameAnalytics, GameAnalyticsService::kServiceName, name, std::forward<Fill>(fill));
}

template <class Fill>
void SendPublisher(std::string_view name, Fill&& fill) {
    Send(State().publisher, PublisherAnalyticsFacade::kServiceName, name, std::forward<Fill>(fill));
}

}  // namespace

std::string_view ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
    }
    // Reached only by a value cast from outside the enumerators.
    return "Unknown";
}

void GameAnalyticsService::Initialize(std::string_view gameKey, std::optional<std::string_view> secret) {
    SendGameAnalytics("initialize", [&](AnalyticsFields& f) {
        f.Set("gameKey", gameKey);
        // An empty secret counts as none given.
        f.Set("secretProvided", secret.has_value() && !secret->empty());
    });
}

void GameAnalyticsService::DesignEvent(std::string_view eventId, std::optional<float> value) {
    SendGameAnalytics("design", [&](AnalyticsFields& f) {
        f.Set("eventId", eventId);
        // Tests presence, not the number: a value of 0 is still sent.
        if (value) f.Set("value", *value);
    });
}

void GameAnalyticsService::ProgressionEvent(ProgressionStatus status, std::string_view p1, std::string_view p2,
                                            std::optional<std::string_view> p3, std::optional<int> score) {
    SendGameAnalytics("progression", [&](AnalyticsFields& f) {
        f.Set("status", ProgressionStatusName(status));
        f.Set("p1", p1);
        f.Set("p2", p2);
        if (p3) f.Set("p3", *p3);
        if (score) f.Set("score", *score);
    });
}

void GameAnalyticsService::Install(std::unique_ptr<AnalyticsBackend> backend) {
    State().gameAnalytics.Set(std::move(backend));
}

void PublisherAnalyticsFacade::GameplayStarted() {
    SendPublisher("gameplay_started", [](AnalyticsFields&) {});
}

void PublisherAnalyticsFacade::TutorialStepStarted(int step) {
    // Stored before sending, so the step is remembered even if the backend throws.
    State().currentTutorialStep = step;
    SendPublisher("tutorial_step_started", [&](AnalyticsFields& f) { f.Set("step", step); });
}

void PublisherAnalyticsFacade::TutorialStepCompleted() {
    // Copied before the reset because the lambda runs later. After TutorialStepStarted(3), the
    // first call sends step 3 and a second sends no step.
    auto step = State().currentTutorialStep;
    State().currentTutorialStep.reset();
    SendPublisher("tutorial_step_completed", [&](AnalyticsFields& f) {
        if (step) f.Set("step", *step);
    });
}

void PublisherAnalyticsFacade::TutorialStepCompleted(int step) {
    // An empty optional never equals a number. With step 3 current, completing 2 leaves 3 in place
    // for a later call without a number.
    if (State().currentTutorialStep == step) State().currentTutorialStep.reset();
    SendPublisher("tutorial_step_completed", [&](AnalyticsFields& f) { f.Set("step", step); });
}

void PublisherAnalyticsFacade::Install(std::unique_ptr<AnalyticsBackend> backend) {
    State().publisher.Set(std::move(backend));
}

}  // namespace engine
