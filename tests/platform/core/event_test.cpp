#include "platform/core/event.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// An engine object whose destruction the test controls (MarkDead is what Destroy() does first).
class Listener : public engine::Object {
public:
    Listener(std::string name, Log& log) : engine::Object(std::move(name)), _log(&log) {}
    void OnA(int v) { _log->push_back(Name() + ".A" + std::to_string(v)); }
    void OnB(int v) { _log->push_back(Name() + ".B" + std::to_string(v)); }
    void OnConst(int v) const { _log->push_back(Name() + ".C" + std::to_string(v)); }
    virtual void OnVirtual(int v) { _log->push_back(Name() + ".V" + std::to_string(v)); }
    void Kill() { MarkDead(); }

private:
    Log* _log;
};

class LoudListener : public Listener {
public:
    using Listener::Listener;
    void OnVirtual(int v) override { Listener::OnVirtual(v * 10); }
};

struct IHandler {
    virtual ~IHandler() = default;
    virtual void Handle(int v) = 0;
};
class InterfaceListener : public engine::Object, public IHandler {
public:
    explicit InterfaceListener(Log& log) : _log(&log) {}
    void Handle(int v) override { _log->push_back(fmt::format("I{}", v)); }
    void Kill() { MarkDead(); }

private:
    Log* _log;
};

struct Plain {
    int sum = 0;
    void Add(int v) { sum += v; }
};

TEST(Event, PassesReferenceArgumentsToSubscribersInOrder) {
    engine::Event<int&, const std::string&> e;
    std::string seen;
    e.Subscribe([&](int& n, const std::string& s) { seen += s + std::to_string(n++); });
    e.Subscribe([&](int& n, const std::string& s) { seen += s + std::to_string(n++); });
    int n = 1;
    e.Raise(n, "x");
    EXPECT_EQ(seen, "x1x2");
    EXPECT_EQ(n, 3);

    Plain p;
    engine::Event<int> plain;
    plain.Subscribe(&p, &Plain::Add);
    plain.Raise(4);
    plain.Raise(5);
    EXPECT_EQ(p.sum, 9);
}

TEST(Event, UnsubscribeRemovesTheLastMatchingEntryOnly) {
    Log log;
    Listener a("a", log), b("b", log);
    engine::Event<int> e;
    e.Subscribe(&a, &Listener::OnA);
    e.Subscribe(&b, &Listener::OnA);
    e.Subscribe(&a, &Listener::OnA);
    e.Subscribe(&a, &Listener::OnB);
    e.Subscribe(&a, &Listener::OnConst);

    EXPECT_TRUE(e.Unsubscribe(&a, &Listener::OnA));
    EXPECT_FALSE(e.Unsubscribe(&b, &Listener::OnB));  // same object, other member: no match
    EXPECT_TRUE(e.Unsubscribe(&a, &Listener::OnConst));
    EXPECT_FALSE(e.Unsubscribe(&a, &Listener::OnConst));
    e.Raise(1);
    EXPECT_EQ(log, (Log{"a.A1", "b.A1", "a.B1"}));
    EXPECT_EQ(e.SubscriberCount(), 3u);
}

TEST(Event, MemberIdentityHoldsForVirtualAndBaseClassMembers) {
    Log log;
    LoudListener loud("l", log);
    Listener quiet("q", log);
    engine::Event<int> e;
    // &Listener::OnVirtual dispatches virtually; identity is the pointer as written, so the
    // same expression through a base pointer unsubscribes it.
    e.Subscribe(&loud, &Listener::OnVirtual);
    e.Subscribe(&quiet, &Listener::OnVirtual);
    e.Raise(2);
    EXPECT_EQ(log, (Log{"l.V20", "q.V2"}));

    Listener* asBase = &loud;
    EXPECT_FALSE(e.Unsubscribe(asBase, &Listener::OnA));
    EXPECT_TRUE(e.Unsubscribe(asBase, &Listener::OnVirtual));
    log.clear();
    e.Raise(3);
    EXPECT_EQ(log, (Log{"q.V3"}));
}

// The fixture records calls by name; handlers can reshape the subscriber list mid-raise.
class EventSnapshot : public ::testing::Test {
protected:
    engine::Event<> e;
    Log log;
    std::function<void()> Rec(std::string name) {
        return [this, name] { log.push_back(name); };
    }
};

TEST_F(EventSnapshot, ChangesDuringARaiseApplyFromTheNextRaise) {
    engine::Connection second;
    bool changed = false;
    e.Subscribe([&] {
        log.push_back("first");
        if (changed) return;
        changed = true;
        e.Unsubscribe(second);
        e.Subscribe(Rec("added"));
    });
    second = e.Subscribe(Rec("second"));

    e.Raise();
    EXPECT_EQ(log, (Log{"first", "second"}));
    log.clear();
    e.Raise();
    EXPECT_EQ(log, (Log{"first", "added"}));
}

TEST_F(EventSnapshot, NestedRaiseSeesTheListAsItStands) {
    engine::Connection victim;
    int depth = 0;
    e.Subscribe([&] {
        log.push_back("outer" + std::to_string(depth));
        if (depth++ > 0) return;
        e.Unsubscribe(victim);
        e.Subscribe(Rec("late"));
        e.Raise();
    });
    victim = e.Subscribe(Rec("victim"));

    e.Raise();
    // The nested raise skips the entry removed before it began and calls the one added; the
    // outer raise still calls the entry it started with.
    EXPECT_EQ(log, (Log{"outer0", "outer1", "late", "victim"}));
}

TEST_F(EventSnapshot, ClearDuringARaiseFinishesThatRaise) {
    e.Subscribe([&] {
        log.push_back("a");
        e.Clear();
    });
    e.Subscribe(Rec("b"));
    e.Raise();
    EXPECT_EQ(log, (Log{"a", "b"}));
    EXPECT_FALSE(e.HasSubscribers());
    e.Raise();
    EXPECT_EQ(log.size(), 2u);
}

TEST(Event, HandlersOfDestroyedObjectsAreSkipped) {
    Log log;
    auto a = std::make_unique<Listener>("a", log);
    Listener b("b", log);
    InterfaceListener viaInterface(log);
    engine::Event<int> e;
    e.Subscribe(&b, &Listener::OnA);  // kills a while the raise runs
    e.Subscribe(a.get(), &Listener::OnA);
    e.Subscribe(static_cast<IHandler*>(&viaInterface), &IHandler::Handle);
    e.Subscribe(&b, &Listener::OnB);
    e.Subscribe([&](int) {
        if (a) a->Kill();
    });
    e.Raise(1);
    EXPECT_EQ(log, (Log{"b.A1", "a.A1", "I1", "b.B1"}));

    log.clear();
    viaInterface.Kill();
    EXPECT_EQ(e.SubscriberCount(), 3u);
    e.Raise(2);
    EXPECT_EQ(log, (Log{"b.A2", "b.B2"}));

    // Freeing the object lets its slot go to a new object; the old entry stays dead.
    a.reset();
    Listener reuse("r", log);
    log.clear();
    e.Raise(3);
    EXPECT_EQ(log, (Log{"b.A3", "b.B3"}));
}

TEST(Event, KillingAnObjectMidRaiseSkipsItsLaterHandler) {
    Log log;
    Listener a("a", log), b("b", log);
    engine::Event<int> e;
    e.Subscribe([&](int) { b.Kill(); });
    e.Subscribe(&b, &Listener::OnA);
    e.Subscribe(&a, &Listener::OnA);
    e.Raise(1);
    EXPECT_EQ(log, (Log{"a.A1"}));
    // A destroyed object's OnDestroy may still unsubscribe; nothing is left to remove.
    EXPECT_FALSE(e.Unsubscribe(&b, &Listener::OnA));
}

TEST(Event, DeadObjectCanStillUnsubscribeBeforeTheEntryIsDropped) {
    Log log;
    Listener a("a", log);
    engine::Event<int> e;
    e.Subscribe(&a, &Listener::OnA);
    a.Kill();
    EXPECT_FALSE(e.HasSubscribers());
    EXPECT_TRUE(e.Unsubscribe(&a, &Listener::OnA));
}

TEST(Event, OwnedCallablesStopWithTheirOwner) {
    Log log;
    Listener owner("o", log);
    engine::Event<int> e;
    int calls = 0;
    e.Subscribe(&owner, [&](int) { ++calls; });
    e.Raise(1);
    owner.Kill();
    e.Raise(2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(e.HasSubscribers());
}

TEST(Event, CallableConnections) {
    engine::Event<int> e, other;
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    int total = 0;
    // Too big for an entry: stored on the heap and freed when unsubscribed, not before the
    // raise that unsubscribed it is over.
    engine::Connection self;
    std::string padding(64, 'x');
    self = e.Subscribe([&total, &e, &self, token = std::move(token), padding](int v) {
        e.Unsubscribe(self);
        total += v + static_cast<int>(padding.size()) + *token;
    });
    // Mutable state survives between raises.
    e.Subscribe([count = 0, &total](int) mutable { total += 1000 * ++count; });

    EXPECT_FALSE(other.Unsubscribe(self));
    e.Raise(1);
    EXPECT_EQ(total, 65 + 1000);
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(e.Unsubscribe(self));
    e.Raise(1);
    EXPECT_EQ(total, 65 + 1000 + 2000);
    EXPECT_EQ(e.SubscriberCount(), 1u);
}

TEST(Event, DestroyingTheEventFreesItsCallables) {
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    {
        engine::Event<> e;
        e.Subscribe([token = std::move(token)] {});
        engine::Event<> moved = std::move(e);
        EXPECT_FALSE(watch.expired());
        EXPECT_FALSE(e.HasSubscribers());
        EXPECT_TRUE(moved.HasSubscribers());
    }
    EXPECT_TRUE(watch.expired());
}

}  // namespace

namespace {

// The same rules at a size below and above the identity index (Event::kIndexedAbove).
class EventAtSize : public ::testing::TestWithParam<int> {};

TEST_P(EventAtSize, UnsubscribesKeepTheSnapshotAndTheOrder) {
    const int n = GetParam();
    Log log;
    std::vector<std::unique_ptr<Listener>> listeners;
    engine::Event<int> e;
    for (int i = 0; i < n; ++i) {
        listeners.push_back(std::make_unique<Listener>(fmt::format("L{}", i), log));
        e.Subscribe(listeners.back().get(), &Listener::OnA);
    }
    e.Subscribe(listeners[0].get(), &Listener::OnB);
    e.Subscribe(listeners[0].get(), &Listener::OnA);  // a second entry of the same identity
    // During a raise: the first handler unsubscribes the last listener, which still hears this
    // raise (it was present when the raise started) but not the next one.
    Listener* last = listeners[static_cast<std::size_t>(n - 1)].get();
    auto c = e.Subscribe([&](int v) {
        if (v == 1) e.Unsubscribe(last, &Listener::OnA);
    });
    e.Raise(1);
    EXPECT_EQ(log.size(), static_cast<std::size_t>(n + 2));
    EXPECT_EQ(log[static_cast<std::size_t>(n - 1)], last->Name() + ".A1");
    log.clear();
    e.Raise(2);
    EXPECT_EQ(std::count(log.begin(), log.end(), last->Name() + ".A2"), 0);
    // Unsubscribing removes the newest entry of an identity: L0's second OnA goes, the first stays.
    log.clear();
    EXPECT_TRUE(e.Unsubscribe(listeners[0].get(), &Listener::OnA));
    EXPECT_TRUE(e.Unsubscribe(c));
    e.Raise(3);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "L0.A3");
    EXPECT_EQ(log.back(), "L0.B3");
    // Every remaining subscriber leaves, oldest first; nothing is left to call.
    for (int i = 0; i < n - 1; ++i) EXPECT_TRUE(e.Unsubscribe(listeners[static_cast<std::size_t>(i)].get(), &Listener::OnA));
    EXPECT_FALSE(e.Unsubscribe(last, &Listener::OnA));
    EXPECT_TRUE(e.Unsubscribe(listeners[0].get(), &Listener::OnB));
    EXPECT_FALSE(e.HasSubscribers());
    // And new ones are heard again, in order.
    e.Subscribe(listeners[1].get(), &Listener::OnA);
    e.Subscribe(listeners[0].get(), &Listener::OnA);
    log.clear();
    e.Raise(4);
    EXPECT_EQ(log, (Log{"L1.A4", "L0.A4"}));
}

INSTANTIATE_TEST_SUITE_P(SmallAndIndexed, EventAtSize, ::testing::Values(4, 40));

}  // namespace
