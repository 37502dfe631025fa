/*
 * Checks a map from keys to ordered lists of receivers, where raising a key calls its receivers
 * with one piece of data. The receivers append to a shared log, so each test can compare the exact
 * calls and their order. The later tests change the map or raise again from inside a receiver, and
 * so fix the rule that a raise works on the list as it stood when it began.
 */
#include "core/events_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/lang/delegate.h"

namespace EventsMapTests {

using Corvel::EventsMap;
using Receiver = Engine::Action<int32_t>;

// Receivers that write down each call as "name:data".
class Log {
public:
    void A(int32_t data) { calls.push_back("A:" + std::to_string(data)); }
    void B(int32_t data) { calls.push_back("B:" + std::to_string(data)); }
    void C(int32_t data) { calls.push_back("C:" + std::to_string(data)); }
    std::vector<std::string> calls;
};

class EventsMapTest : public ::testing::Test {
protected:
    EventsMap<std::string, int32_t> map;
    Log log;
    Receiver a{&log, &Log::A};
    Receiver b{&log, &Log::B};
    Receiver c{&log, &Log::C};
};

TEST_F(EventsMapTest, CallsTheReceiversOfTheKeyInOrder) {
    map.AddReceiver("race", a);
    map.AddReceiver("race", b);
    map.AddReceiver("race", a);
    map.AddReceiver("push", c);
    // The key is put together at run time, so the lookup has to match by content.
    map.Invoke(std::string("ra") + "ce", 1);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"A:1", "B:1", "A:1"}));
}

TEST_F(EventsMapTest, RemoveTakesTheFirstOccurrenceOfAnEqualReceiver) {
    map.AddReceiver("race", a);
    map.AddReceiver("race", b);
    map.AddReceiver("race", a);
    // A newly built receiver with the same object and method equals the stored one. The list A, B,
    // A becomes B, A; removing c, which is absent, changes nothing.
    map.RemoveReceiver("race", Receiver(&log, &Log::A));
    map.RemoveReceiver("race", c);
    map.Invoke("race", 2);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"B:2", "A:2"}));
}

TEST_F(EventsMapTest, RaisingAnUnknownKeyAddsNoEntry) {
    map.Invoke("from the network", 3);
    EXPECT_EQ(map.keyCount(), 0);
    EXPECT_TRUE(log.calls.empty());
    // Unlike Invoke, removing under an unknown key does create an entry, so the count goes to 1.
    map.RemoveReceiver("never used", a);
    EXPECT_EQ(map.keyCount(), 1);
}

TEST_F(EventsMapTest, ReceiverRemovingItselfDoesNotSkipTheNext) {
    // The lambda captures the very variable being initialised. That works because it is captured
    // by reference and read only when the map is raised.
    Receiver once([&](int32_t data) {
        log.calls.push_back("once:" + std::to_string(data));
        map.RemoveReceiver("race", once);
    });
    map.AddReceiver("race", once);
    map.AddReceiver("race", b);
    map.Invoke("race", 1);
    map.Invoke("race", 2);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"once:1", "B:1", "B:2"}));
}

TEST_F(EventsMapTest, ReceiverAddedDuringARaiseIsCalledFromTheNextOne) {
    bool added = false;
    map.AddReceiver("race", Receiver([&](int32_t) {
                        // The flag keeps the second raise from adding c again.
                        if (!added) map.AddReceiver("race", c);
                        added = true;
                    }));
    map.Invoke("race", 1);
    EXPECT_TRUE(log.calls.empty());
    map.Invoke("race", 2);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"C:2"}));
}

// Raise 1 enters the first receiver, which raises 2 before a has seen 1. The inner raise runs to
// its end and logs A:2, then the outer one goes on and logs A:1.
TEST_F(EventsMapTest, NestedRaiseSeesItsOwnSnapshot) {
    map.AddReceiver("outer", Receiver([&](int32_t data) {
                        if (data == 1) map.Invoke("outer", 2);
                    }));
    map.AddReceiver("outer", a);
    map.Invoke("outer", 1);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"A:2", "A:1"}));
}

}  // namespace EventsMapTests
