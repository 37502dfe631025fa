/*
 * Exercises Engine::Event through the log its handlers leave behind, comparing the order and
 * number of their entries with what was added, removed and raised. Free functions write to the
 * fixture's log through a global pointer, while lambdas and Listener objects record on their own.
 * The cases move from plain adding and removing to lists changed in the middle of a raise,
 * handlers that throw, a list shared by two threads, and a watched event that reports its changes
 * to an owner.
 */
#include "engine/lang/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace EventTests {

// LogA and LogB are plain functions with nothing captured, so this pointer is their only way to
// the running test's log. It is set just between SetUp and TearDown, and neither function checks
// it for null.
std::vector<std::string>* gLog = nullptr;
void LogA() { gLog->push_back("a"); }
void LogB() { gLog->push_back("b"); }

struct Listener {
    std::vector<int> seen;
    void OnValue(int v) { seen.push_back(v); }
    // Storing the negated value lets a test tell which of the two members ran on the same object.
    void OnOther(int v) { seen.push_back(-v); }
};

// Events are often static members of the module that raises them.
struct Module {
    // This event outlives each test that uses it, so a handler left on it would still be there for
    // later tests in the same process.
    static inline Engine::Event<int> counterChanged;
};

// Points the global log at this test's own vector, so each test starts with an empty log. Inside
// this namespace the plain name Event means this fixture, which is why the tests spell out
// Engine::Event.
class Event : public ::testing::Test {
protected:
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    std::vector<std::string> log;
};

TEST_F(Event, RaisesInOrderOfAddition) {
    Engine::Event<> ev;
    EXPECT_TRUE(ev.empty());
    EXPECT_NO_THROW(ev.Invoke());  // an empty event does nothing
    ev.Add(&LogB);
    ev.Add(&LogA);
    ev.Add(&LogB);  // a second addition runs twice
    EXPECT_EQ(ev.Count(), 3);
    ev();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "b"}));
}

TEST_F(Event, RemoveTakesTheLastMatchingHandler) {
    Engine::Event<> ev;
    // Every call wraps a new lambda, so the result has to be kept in a variable if it is to be
    // removed later.
    auto tagged = [this](const char* tag) { return Engine::Action<>([this, tag] { log.push_back(tag); }); };
    const auto x = tagged("x");
    ev.Add(&LogA);
    ev.Add(x);
    ev.Add(&LogB);
    ev.Add(&LogA);
    // The list is a, x, b, a here. Taking the last match leaves a, x, b; taking the first would
    // leave x, b, a, which the log would show.
    ev.Remove(&LogA);
    ev.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "x", "b"}));

    log.clear();
    ev.Remove(x);
    ev.Remove(x);  // nothing left to match
    // Removing an empty action is accepted and leaves the list as it was.
    ev.Remove(Engine::Action<>());
    ev.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));

    ev.Remove(&LogA);
    ev.Remove(&LogB);
    EXPECT_TRUE(ev.empty());
    EXPECT_EQ(ev.Count(), 0);
}

TEST_F(Event, RemovesByObjectAndMemberAndByToken) {
    Engine::Event<int> ev;
    Listener one, two;
    ev.Add(&one, &Listener::OnValue);
    ev.Add(&two, &Listener::OnValue);
    ev.Add(&one, &Listener::OnOther);
    int lambdaHits = 0;
    auto counting = [&lambdaHits](int) { ++lambdaHits; };
    const auto token = ev.Add(counting);
    ev.Add(counting);  // a second, separate wrap of the same lambda

    // Both the object and the member must match: two's OnValue and one's OnOther stay. Of the five
    // handlers added, this call and the token each take one, which leaves three.
    ev.Remove(&one, &Listener::OnValue);
    ev.Remove(Engine::Action<int>(counting));  // a fresh wrap matches nothing
    ev.Remove(token);
    EXPECT_EQ(ev.Count(), 3);

    ev.Invoke(5);
    EXPECT_EQ(one.seen, (std::vector<int>{-5}));
    EXPECT_EQ(two.seen, (std::vector<int>{5}));
    EXPECT_EQ(lambdaHits, 1);  // only the wrap that was not removed
}

TEST_F(Event, ChangesDuringARaiseTakeEffectNextRaise) {
    Engine::Event<> ev;
    bool changed = false;
    const Engine::Action<> late([this] { log.push_back("late"); });
    ev.Add([&] {
        log.push_back("first");
        // Without the flag the second raise would add late once more.
        if (!changed) {
            changed = true;
            // LogB has not run yet when it is removed, but the current raise still calls it, and
            // late waits for the next one. That gives first, b and then first, late.
            ev.Remove(&LogB);
            ev.Add(late);
        }
    });
    ev.Add(&LogB);

    ev.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "b"}));
    log.clear();
    ev.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "late"}));
}

TEST_F(Event, ClearDuringARaiseFinishesThatRaise) {
    Engine::Event<> ev;
    // The handler empties the list it is being called from, so the raise has to keep its handlers
    // alive until it ends.
    ev.Add([&] { ev.Clear(); });
    ev.Add(&LogA);
    ev.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(ev.empty());
}

TEST_F(Event, HandlerExceptionStopsTheRaise) {
    Engine::Event<> ev;
    ev.Add(&LogA);
    ev.Add([] { throw std::runtime_error("handler failed"); });
    ev.Add(&LogB);
    // The exception reaches the caller of Invoke, so LogA has run and LogB has not.
    EXPECT_THROW(ev.Invoke(), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(ev.Count(), 3);  // the list is untouched
}

TEST_F(Event, PassesArgumentsToEveryHandler) {
    Engine::Event<const std::string&, int> ev;
    std::string joined;
    ev.Add([&](const std::string& s, int n) { joined += s + std::to_string(n); });
    ev.Add([&](const std::string& s, int n) { joined += s + std::to_string(n * 2); });
    ev("k", 2);
    EXPECT_EQ(joined, "k2k4");
    EXPECT_EQ(ev.GetInvocationList().size(), 2u);
}

TEST_F(Event, StaticEventMember) {
    Listener l;
    // The listener is a local and the event is static, so the handler must be removed before the
    // listener goes out of scope.
    Module::counterChanged.Add(&l, &Listener::OnValue);
    Module::counterChanged(3);
    Module::counterChanged.Remove(&l, &Listener::OnValue);
    Module::counterChanged(4);
    EXPECT_EQ(l.seen, (std::vector<int>{3}));
    EXPECT_TRUE(Module::counterChanged.empty());
}

TEST_F(Event, HandlersAddedFromAnotherThreadAreNeverLost) {
    Engine::Event<> ev;
    std::atomic<int> calls{0};
    // Kept as one action so that Remove finds exactly the handler this thread added and not one of
    // the adder's.
    const Engine::Action<> own([] {});
    constexpr int kAdds = 500;
    std::atomic<bool> finished{false};

    std::thread adder([&] {
        for (int i = 0; i < kAdds; ++i) ev.Add([&calls] { calls.fetch_add(1, std::memory_order_relaxed); });
        finished = true;
    });
    // The main thread raises and churns its own handler, so both threads swap the list.
    for (int round = 0; round < 200000 && !finished; ++round) {
        ev.Add(own);
        ev.Invoke();
        ev.Remove(own);
    }
    adder.join();

    EXPECT_EQ(ev.Count(), kAdds);
    // Raises made during the adding counted an unknown number of calls, so the counter restarts
    // before the one raise that is checked.
    calls = 0;
    ev.Invoke();
    EXPECT_EQ(calls.load(), kAdds);
}

// The owner hears of every change to the handlers, however it is made, and reads them then.
TEST_F(Event, AWatchedEventTellsItsOwnerOfEachChangeToItsHandlers) {
    struct Owner {
        // Declared before the event, so it is built first and destroyed last, and the callback has
        // a vector to write to for as long as the event lives.
        std::vector<int32_t> counts;
        Engine::WatchedEvent<int> event{[](void* self) noexcept {
                                            auto& owner = *static_cast<Owner*>(self);
                                            // The callback reads the count from inside the change,
                                            // so the new list must already be in place by then.
                                            owner.counts.push_back(owner.event.Count());
                                        },
                                        this};
    } owner;
    int seen = 0;
    const Engine::Action<int> first([&seen](int value) { seen += value; });
    owner.event.Add(first);
    owner.event.Add([&seen](int value) { seen += 10 * value; });
    // Through the plain event, as a registry or any other holder of it changes it.
    Engine::Event<int>& plain = owner.event;
    plain.Remove(first);
    owner.event.Invoke(2);
    plain.Clear();
    owner.event.Invoke(3);
    // Two additions, one removal and the clear give 1, 2, 1, 0. Only the second handler is left
    // for Invoke(2), which adds 10 * 2 = 20, and Invoke(3) finds no handler at all.
    EXPECT_EQ(owner.counts, (std::vector<int32_t>{1, 2, 1, 0}));
    EXPECT_EQ(seen, 20);
    // An empty delegate changes nothing, so tells nothing.
    owner.event.Add(Engine::Action<int>());
    EXPECT_EQ(owner.counts.size(), 4u);
}

}  // namespace EventTests
