// The log: a line names its context object (any engine object, or none), and every sink sees
// every line even while sinks come and go during delivery.

#include <gtest/gtest.h>

#include "platform/base/log.h"
#include "platform/core/object.h"

namespace engine {
namespace {

struct Tree : Object {
    Tree() : Object("Tree") {}
};

TEST(LogTest, LineCarriesTheContextObjectsNameAndId) {
    Log::SetStderrEnabled(false);
    LogCapture capture;
    Tree tree;
    // A typed null pointer must give the same line as no context at all: an empty name and id 0.
    const Tree* none = nullptr;
    Log::Warning("with object", &tree);
    Log::Error("with null pointer", none);
    Log::Info("without");
    Log::SetStderrEnabled(true);

    ASSERT_EQ(capture.Lines().size(), 3u);
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(capture.Lines()[0].context, "Tree");
    EXPECT_EQ(capture.Lines()[0].contextId, tree.GetInstanceID());
    // Id 0 stands for "no object" in a line, so a real object must have another id.
    EXPECT_NE(tree.GetInstanceID(), 0);
    for (int i : {1, 2}) {
        EXPECT_EQ(capture.Lines()[static_cast<std::size_t>(i)].context, "") << i;
        EXPECT_EQ(capture.Lines()[static_cast<std::size_t>(i)].contextId, 0) << i;
    }
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "without"));
}

TEST(LogTest, SinkRemovingItselfDuringALineLeavesTheOthersServed) {
    Log::SetStderrEnabled(false);
    LogCapture before;
    int selfRemoving = 0;
    int id = 0;
    // The id is known only after AddSink returns, so the lambda captures the variable by reference
    // and reads it when the first line arrives.
    id = Log::AddSink([&](const LogLine&) {
        ++selfRemoving;
        Log::RemoveSink(id);
    });
    LogCapture after;
    Log::Info("one");
    Log::Info("two");
    Log::SetStderrEnabled(true);

    EXPECT_EQ(selfRemoving, 1);
    // One sink was added before the self-removing one and one after it. Removal during "one" must
    // not make the delivery skip either neighbour, so both hold two lines.
    EXPECT_EQ(before.Lines().size(), 2u);
    EXPECT_EQ(after.Lines().size(), 2u);
}

}  // namespace
}  // namespace engine
