#include "platform/services/analytics.h"

#include "platform/base/statics.h"

namespace engine {
namespace {

struct ServiceState {
    std::unique_ptr<AnalyticsBackend> gameAnalytics;
    std::unique_ptr<AnalyticsBackend> publisher;
    std::optional<int> currentTutorialStep;
};

ServiceState& State() { return ResettableStatic<ServiceState>(); }

AnalyticsBackend& BackendOf(std::unique_ptr<AnalyticsBackend>& slot) {
    if (!slot) slot = std::make_unique<FileAnalyticsBackend>();
    return *slot;
}

void SendGameAnalytics(AnalyticsEvent event) {
    event.service = GameAnalyticsService::kServiceName;
    BackendOf(State().gameAnalytics).Send(event);
}

void SendPublisher(AnalyticsEvent event) {
    event.service = PublisherAnalyticsFacade::kServiceName;
    BackendOf(State().publisher).Send(event);
}

}  // namespace

std::string_view ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
    }
    return "Unknown";
}

void GameAnalyticsService::Initialize(std::string_view gameKey, std::optional<std::string_view> secret) {
    AnalyticsEvent e{{}, "initialize"};
    e.fields["gameKey"] = gameKey;
    e.fields["secretProvided"] = secret.has_value() && !secret->empty();
    SendGameAnalytics(std::move(e));
}

void GameAnalyticsService::DesignEvent(std::string_view eventId, std::optional<float> value) {
    AnalyticsEvent e{{}, "design"};
    e.fields["eventId"] = eventId;
    if (value) e.fields["value"] = *value;
    SendGameAnalytics(std::move(e));
}

void GameAnalyticsService::ProgressionEvent(ProgressionStatus status, std::string_view p1, std::string_view p2,
                                            std::optional<std::string_view> p3, std::optional<int> score) {
    AnalyticsEvent e{{}, "progression"};
    e.fields["status"] = ProgressionStatusName(status);
    e.fields["p1"] = p1;
    e.fields["p2"] = p2;
    if (p3) e.fields["p3"] = *p3;
    if (score) e.fields["score"] = *score;
    SendGameAnalytics(std::move(e));
}

void GameAnalyticsService::Install(std::unique_ptr<AnalyticsBackend> backend) {
    State().gameAnalytics = std::move(backend);
}

void PublisherAnalyticsFacade::GameplayStarted() { SendPublisher(AnalyticsEvent{{}, "gameplay_started"}); }

void PublisherAnalyticsFacade::TutorialStepStarted(int step) {
    State().currentTutorialStep = step;
    AnalyticsEvent e{{}, "tutorial_step_started"};
    e.fields["step"] = step;
    SendPublisher(std::move(e));
}

void PublisherAnalyticsFacade::TutorialStepCompleted() {
    auto step = State().currentTutorialStep;
    AnalyticsEvent e{{}, "tutorial_step_completed"};
    if (step) e.fields["step"] = *step;
    State().currentTutorialStep.reset();
    SendPublisher(std::move(e));
}

void PublisherAnalyticsFacade::TutorialStepCompleted(int step) {
    if (State().currentTutorialStep == step) State().currentTutorialStep.reset();
    AnalyticsEvent e{{}, "tutorial_step_completed"};
    e.fields["step"] = step;
    SendPublisher(std::move(e));
}

void PublisherAnalyticsFacade::Install(std::unique_ptr<AnalyticsBackend> backend) {
    State().publisher = std::move(backend);
}

}  // namespace engine
