// The unlock registry: rules resolved while it is built, the synchronous cascade and its order,
// the saved record, and ids nobody declared.

#include <functional>
#include <string>
#include <vector>

#include "progression/unlockable_database.h"
#include "progression/unlockable_manager.h"
#include "progression_world.h"

namespace game::testing {
namespace {

using Entry = UnlockableDatabase::UnlockableDataObject;
using Group = UnlockableDatabase::UnlockableDataObjectIdsArray;

// Each inner list is a group whose ids are all needed, and the groups are alternatives: {{"A",
// "B"}, {"C"}} reads as (A and B) or C. `groups` is taken by value so that its lists can be moved
// into the entry.
Entry E(std::string id, bool byDefault = false, std::vector<std::vector<std::string>> groups = {}) {
    Entry e;
    e.Id = std::move(id);
    e.UnlockedByDefault = byDefault;
    for (auto& g : groups) e.Dependencies.push_back(Group{std::move(g)});
    return e;
}

class Unlocks : public ProgressionWorld {
protected:
    // Boots the store and a manager over a database of `entries`.
    void BootWith(std::vector<Entry> entries) {
        // The asset has to be registered and filled before Boot, because the manager in the JSON
        // finds it by this path and builds its rules from the entries while booting.
        auto* db = AddAsset<UnlockableDatabase>("test/unlockables");
        db->_unlockables = std::move(entries);
        Boot(R"({"id": "unlocks", "components": [{"type": "UnlockableManager", "_unlockableDatabase": "test/unlockables"}]})");
        ASSERT_NE(UnlockableManager::Instance(), nullptr);
    }
    // Looked up afresh on each call, so a test can go on using M() after a Restart and a second
    // BootWith.
    UnlockableManager& M() { return *UnlockableManager::Instance(); }
    bool Unlocked(const std::string& id) { return M().IsObjectUnlocked(id); }
    // The ids come in the order of LiveObjects, which is database order and not the order of
    // unlocking. Comparing the whole list therefore checks both which ids are unlocked and where
    // they stand.
    std::vector<std::string> UnlockedIds() {
        std::vector<std::string> ids;
        for (const auto& o : M().LiveObjects())
            if (o->Unlocked()) ids.push_back(o->Id());
        return ids;
    }
};

TEST_F(Unlocks, ChainDeclaredInReverseOrderIsUnlockedByTheEndOfTheBuild) {
    // C and B are listed before the ids they depend on, so the build must cope with a rule whose
    // member comes later. D's single group needs C and X; nobody declares X, so D stays locked
    // even though C unlocks.
    BootWith({E("C", false, {{"B"}}), E("B", false, {{"A"}}), E("A", true), E("D", false, {{"C", "X"}})});
    EXPECT_EQ(UnlockedIds(), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 1) << "X is reported once, when D's rule is built";
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "Unlockable with id:[X] was not found!"));
}

// Rule (A and B) or (C), and empty groups, driven by UnlockObject calls.
TEST_F(Unlocks, RulesUnlockWhenEveryIdOfSomeGroupIsUnlocked) {
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        std::vector<std::string> unlocks;
        bool expected;
    };
    // The target is T in each case. A group completes only when its last member unlocks, so A
    // alone leaves {A, B} open while C alone completes {C}. Having no groups, or only an empty
    // one, does not count as a rule already met. In the cycle neither T nor A can go first, but a
    // direct UnlockObject("A") does not wait for A's own rule, and T then follows.
    const std::vector<Case> cases = {
        {"C alone", {E("T", false, {{"A", "B"}, {"C"}}), E("A"), E("B"), E("C")}, {"C"}, true},
        {"A alone", {E("T", false, {{"A", "B"}, {"C"}}), E("A"), E("B"), E("C")}, {"A"}, false},
        {"A then B", {E("T", false, {{"A", "B"}, {"C"}}), E("A"), E("B"), E("C")}, {"A", "B"}, true},
        {"B then A, twice", {E("T", false, {{"A", "B"}, {"C"}}), E("A"), E("B"), E("C")}, {"B", "B", "A"}, true},
        {"no groups", {E("T"), E("A")}, {"A"}, false},
        {"one empty group", {E("T", false, {{}}), E("A")}, {"A"}, false},
        {"empty group or D", {E("T", false, {{}, {"D"}}), E("D")}, {"D"}, true},
        {"a member named twice", {E("T", false, {{"A", "A"}}), E("A")}, {"A"}, true},
        {"an unknown member", {E("T", false, {{"A", "ghost"}}), E("A")}, {"A"}, false},
        {"a cycle broken from outside", {E("T", false, {{"A"}}), E("A", false, {{"T"}})}, {"A"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases reuse the same ids, so each needs its own start: "A alone" expects T locked
        // right after "C alone" has unlocked it.
        Restart();
        BootWith(c.entries);
        for (const auto& id : c.unlocks) M().UnlockObject(id);
        EXPECT_EQ(Unlocked("T"), c.expected);
    }
}

TEST_F(Unlocks, DependantsRunBeforeLaterSubscribersAndOnlyTheCalledIdIsAnnounced) {
    // The rules link B to A and C to B during the build, before the test can subscribe to
    // anything. That is why the dependants of an id run ahead of the handlers added below.
    BootWith({E("A"), E("B", false, {{"A"}}), E("C", false, {{"B"}})});
    std::vector<std::string> calls;
    M().ObjectUnlocked.Subscribe([&](const std::string& id) { calls.push_back("announced " + id); });
    M().SubscribeToUnlockEvent("A", world->Create(), [&] {
        calls.push_back(std::string("A heard; C is ") + (Unlocked("C") ? "unlocked" : "locked"));
    });
    M().SubscribeToUnlockEvent("C", world->Create(), [&] { calls.push_back("C heard"); });
    M().SubscribeToUnlockEvent("B", world->Create(), [&] { calls.push_back("B heard"); });

    M().UnlockObject("A");
    // A's handler was subscribed first yet runs last of the three: A's event reaches B's rule
    // first, and B's event reaches C's rule first. ObjectUnlocked comes after the whole cascade
    // and names A alone, not B or C.
    EXPECT_EQ(calls, (std::vector<std::string>{"C heard", "B heard", "A heard; C is unlocked", "announced A"}));

    calls.clear();
    M().UnlockObject("A");
    EXPECT_EQ(calls, (std::vector<std::string>{"announced A"})) << "already unlocked: announced, not raised";
}

TEST_F(Unlocks, HandlersMayUnlockAndUnsubscribeDuringTheCascade) {
    BootWith({E("A"), E("B", false, {{"A"}}), E("C"), E("D", false, {{"B", "C"}})});
    engine::GameObject* owner = world->Create();
    // Declared ahead of the handler, which captures it by reference. It is assigned when the
    // subscription returns, well before the unlock that makes the handler read it.
    engine::Connection bConnection;
    int bCalls = 0;
    bConnection = M().SubscribeToUnlockEvent("B", owner, [&] {
        ++bCalls;
        // The handler removes itself while its own event is being raised, which must not upset the
        // delivery in progress.
        M().UnsubscribeToUnlockEvent("B", bConnection);
        M().UnlockObject("C");  // completes D's group from inside the cascade
    });
    std::vector<std::string> order;
    M().SubscribeToUnlockEvent("D", owner, [&] { order.push_back("D"); });
    M().SubscribeToUnlockEvent("A", owner, [&] { order.push_back("A"); });

    M().UnlockObject("A");
    EXPECT_EQ(bCalls, 1);
    // B already counts as unlocked when its handler runs, so unlocking C there completes {B, C}
    // and D is heard. A's handler still waits until A's dependants are done.
    EXPECT_EQ(order, (std::vector<std::string>{"D", "A"}));
    EXPECT_EQ(UnlockedIds(), (std::vector<std::string>{"A", "B", "C", "D"}));
}

TEST_F(Unlocks, LongChainsCascadeWithoutRecursing) {
    // Deep enough to exhaust the stack of a recursive cascade under the sanitizers.
    std::vector<Entry> entries;
    const int n = 50000;
    // Listed from the far end: id49999 comes first and id0 last, each depending on the number
    // below it. The build thus meets every dependency before its declaration, and one call on id0
    // has to travel the full length.
    for (int i = n - 1; i > 0; --i) entries.push_back(E("id" + std::to_string(i), false, {{"id" + std::to_string(i - 1)}}));
    entries.push_back(E("id0"));
    BootWith(std::move(entries));
    EXPECT_FALSE(Unlocked("id" + std::to_string(n - 1)));
    M().UnlockObject("id0");
    EXPECT_TRUE(Unlocked("id" + std::to_string(n - 1)));
}

TEST_F(Unlocks, UnknownIdsAreReportedOnceAndChangeNothing) {
    BootWith({E("A")});
    int announced = 0;
    M().ObjectUnlocked.Subscribe([&](const std::string&) { ++announced; });
    // One call for each public way of passing an id: query, unlock, subscribe, unsubscribe. A
    // failed subscription returns a connection that tests false.
    const std::vector<std::function<void()>> calls = {
        [&] { EXPECT_FALSE(Unlocked("a")); },  // ids are case-sensitive
        [&] { M().UnlockObject("nope"); },
        [&] { EXPECT_FALSE(M().SubscribeToUnlockEvent("nope", world->Create(), [] {})); },
        [&] { M().UnsubscribeToUnlockEvent("nope", engine::Connection{}); },
    };
    for (const auto& call : calls) {
        // Cleared before each call so that the count of 1 belongs to that call. After the loop the
        // log holds only the unsubscribe's error, which is what the message check below reads.
        log().Clear();
        call();
        EXPECT_EQ(log().Count(engine::LogLevel::Error), 1);
    }
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "Unlockable with id:[nope] was not found!"));
    EXPECT_EQ(announced, 0);
    EXPECT_FALSE(Unlocked("A"));
}

TEST_F(Unlocks, RecordListsEveryEntryInDatabaseOrderAndRestoresAfterARestart) {
    // Three kinds of record entry: an id the database no longer has, a saved false for an id that
    // is unlocked by default, and a saved true that others depend on. A is not in the record and
    // relies on its default.
    SetSaveFile(R"({"unlockableData": {"gone": {"Unlocked": true}, "B": {"Unlocked": false}, "D": {"Unlocked": true}}})");
    const std::vector<Entry> entries = {E("D"), E("A", true), E("B", true), E("C", false, {{"D"}}), E("E"), E("F", false, {{"E"}})};
    BootWith(entries);
    EXPECT_EQ(UnlockedIds(), (std::vector<std::string>{"D", "A", "B", "C"}))
        << "saved false loses to the default; C follows the saved D during the build";
    M().UnlockObject("E");
    SaveManager::ForceSave();
    // Comparing the dumped text also fixes the key order: D, A, B, C, E, F as in the database, not
    // as in the loaded file.
    EXPECT_EQ(SavedDocument()["unlockableData"].dump(),
              R"({"D":{"Unlocked":true},"A":{"Unlocked":true},"B":{"Unlocked":true},"C":{"Unlocked":true},)"
              R"("E":{"Unlocked":true},"F":{"Unlocked":true}})")
        << "the unknown id is dropped, cascaded ids are saved unlocked";

    Restart();
    // This database has no defaults and no groups, so an id can be unlocked here only through the
    // record. G, which was never saved, stays locked.
    BootWith({E("A"), E("B"), E("C"), E("D"), E("E"), E("F"), E("G")});
    EXPECT_EQ(UnlockedIds(), (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
}

TEST_F(Unlocks, DamagedRecordCostsOnlyTheDamagedEntries) {
    struct Case {
        const char* what;
        const char* record;
        std::vector<std::string> unlocked;
    };
    // In the first three cases only A is damaged and B must survive. The third fails because
    // member names are case-sensitive. In the last the record itself has the wrong shape, so no
    // entry can be read from it.
    const std::vector<Case> cases = {
        {"a string instead of a boolean", R"({"A": {"Unlocked": "yes"}, "B": {"Unlocked": true}})", {"B"}},
        {"an entry that is not an object", R"({"A": true, "B": {"Unlocked": true}})", {"B"}},
        {"an entry without its member", R"({"A": {"unlocked": true}, "B": {"Unlocked": true}})", {"B"}},
        {"a record that is not an object", R"([{"A": {"Unlocked": true}}])", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        disk = std::make_shared<engine::FaultFileSystem>();  // no copy kept by an earlier case
        Restart();
        // A healthy value sits beside the damaged record, to show that the damage does not spread
        // to other keys.
        const std::string file = std::string(R"({"lastSavedXpLevelIndex": 2, "unlockableData": )") + c.record + "}";
        SetSaveFile(file);
        BootWith({E("A"), E("B")});
        EXPECT_EQ(UnlockedIds(), c.unlocked);
        EXPECT_EQ(log().Count(engine::LogLevel::Error), 1);
        EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "[unlockableData"));
        EXPECT_EQ(SaveManager::Download<int>("lastSavedXpLevelIndex"), 2) << "the rest of the save loads";
        // Before the damaged entries are dropped by the next save, the file as it loaded is kept.
        EXPECT_EQ(disk->Content("/data/SaveData.corrupt"), file);
    }
}

TEST_F(Unlocks, DuplicateIdsKeepTheFirstEntry) {
    // The two A entries disagree on the default, which shows which one was kept: only the first
    // unlocks A, and B with it.
    BootWith({E("A", true), E("A", false), E("B", false, {{"A"}})});
    EXPECT_EQ(M().LiveObjects().size(), 2u);
    EXPECT_TRUE(Unlocked("B"));
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "[A] is listed more than once"));
}

}  // namespace
}  // namespace game::testing
