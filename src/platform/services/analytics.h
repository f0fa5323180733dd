#pragma once
// The two analytics services the game reports to, as the platform offers them: the game-analytics
// service (design and progression events) and the publisher's analytics facade (gameplay start,
// tutorial steps). Each forwards every call, as one AnalyticsEvent, to its own backend
// (analytics_backend.h); by default both append to analytics.jsonl in the data folder.
//
// A backend may throw (vendor SDKs do); the exception reaches the caller unchanged, and the
// game's analytics loggers guard every call. Main thread only. engine::Statics::ResetAll()
// restores the file backends and forgets the facade's current tutorial step.

#include <memory>
#include <optional>
#include <string_view>

#include "platform/base/backend_slot.h"
#include "platform/services/analytics_backend.h"

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };

std::string_view ProgressionStatusName(ProgressionStatus status);

class GameAnalyticsService {
public:
    static constexpr std::string_view kServiceName = "game_analytics";

    // The secret is never written anywhere (not to the event, the log or a file): the event only
    // says whether one was given.
    static void Initialize(std::string_view gameKey, std::optional<std::string_view> secret = std::nullopt);
    // Colon-separated parts of the id form its hierarchy ("setting:music:off").
    static void DesignEvent(std::string_view eventId, std::optional<float> value = std::nullopt);
    // Two or three progression parts; p3 absent and p3 empty are different events.
    static void ProgressionEvent(ProgressionStatus status, std::string_view p1, std::string_view p2,
                                 std::optional<std::string_view> p3 = std::nullopt,
                                 std::optional<int> score = std::nullopt);

    template <class T>
    static T& SetBackend(std::unique_ptr<T> backend) {
        return InstallBackend(std::move(backend), &Install);
    }

private:
    static void Install(std::unique_ptr<AnalyticsBackend> backend);
};

class PublisherAnalyticsFacade {
public:
    static constexpr std::string_view kServiceName = "publisher";

    static void GameplayStarted();
    static void TutorialStepStarted(int step);
    // Completes the step last started (the event carries no step when none was started).
    static void TutorialStepCompleted();
    static void TutorialStepCompleted(int step);

    template <class T>
    static T& SetBackend(std::unique_ptr<T> backend) {
        return InstallBackend(std::move(backend), &Install);
    }

private:
    static void Install(std::unique_ptr<AnalyticsBackend> backend);
};

}  // namespace engine
