// Built without LOGGING_ENABLED: the game's log calls, and the building of their texts, vanish.

#include <string>

#include <gtest/gtest.h>

#include "foundation/orvik_logger.h"
#include "platform/core/engine.h"
#include "platform/base/log.h"

#ifdef LOGGING_ENABLED
#error "this test must be built without LOGGING_ENABLED"
#endif

namespace {

int textsBuilt = 0;

// Only the log calls use it, so without them it is unused.
[[maybe_unused]] std::string Expensive(const std::string& id) {
    ++textsBuilt;
    return "[" + id + "]";
}

// Game-style code: every kind of call, with and without a context object.
void ReportProblems(const engine::Object* context, const std::string& id) {
    ORVIK_MESSAGE("Unlockable with id:", Expensive(id), " was unlocked");
    ORVIK_WARNING(context, "Collector ", Expensive(id), " is full");
    ORVIK_ERROR("Unlockable with id:", Expensive(id), " was not found!");
    (void)context;
    (void)id;
}

TEST(OrvikLoggerNoLogTest, CallsWriteNoLinesAndBuildNoTexts) {
    engine::Engine engine;
    engine::LogCapture capture;
    engine::GameObject* go = engine.CreateGameObject("context");
    ReportProblems(go, "sawmill");
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_EQ(textsBuilt, 0) << "the message pieces are not even evaluated";

    // The platform log itself still works: the silence is the game logger's.
    engine::Log::Info("platform line");
    EXPECT_EQ(capture.Lines().size(), 1u);
    EXPECT_STREQ(game::OrvikLogger::DIRECTIVE, "LOGGING_ENABLED");
}

}  // namespace
