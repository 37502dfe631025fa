/*
 * Checks a counter that keeps its own current value between two bounds read from bound properties.
 * The Counter fixture gives each of the three numbers its own model and activates the node in its
 * constructor, so a test starts with the values already read. Steps change only the counter's
 * value until WriteToSource hands it to the model, while a change the model announces replaces it.
 */
#include "binding/simple_counter.h"

#include <gtest/gtest.h>

#include "binding/binding_fixture.h"
#include "binding/binding_samples.h"
#include "engine/core/test_player.h"

namespace SimpleCounterTests {

using BindingTest::Bind;
using BindingTest::Model;
using BindingTest::PendingNode;
using BindingTest::TestReceiver;
using Corvel::Extended::Binding::SimpleCounter;

struct Counter {
    Engine::TestPlayer player;
    Engine::SceneNode& node = PendingNode();
    Model& min = node.AddComponent<Model>();
    Model& current = node.AddComponent<Model>();
    Model& max = node.AddComponent<Model>();
    TestReceiver& receiver = node.AddComponent<TestReceiver>();
    SimpleCounter& counter = node.AddComponent<SimpleCounter>();

    Counter(int32_t low, int32_t value, int32_t high, bool repeat) {
        BindingTest::RegisterTestTypes();
        min.set_score(low);
        current.set_score(value);
        max.set_score(high);
        counter._minProperty = Bind(min, "score");
        counter._currentProperty = Bind(current, "score");
        counter._maxProperty = Bind(max, "score");
        counter._repeat = repeat;
        receiver.sources = {&counter};
        // This comes last so that the counter wakes with its bindings, its numbers and its
        // listener in place.
        node.SetActive(true);
    }
};

TEST(SimpleCounter, WrapsAroundItsBoundsWithRepeat) {
    Counter c(1, 3, 3, true);
    // This looks at the bound alone: it is false at 3 even though repeat lets Increment go on to
    // 1.
    EXPECT_FALSE(c.counter.canIncrement());
    c.counter.Increment();
    EXPECT_EQ(c.counter.current(), 1);
    c.counter.Decrement();
    EXPECT_EQ(c.counter.current(), 3);
    c.counter.Decrement();
    EXPECT_EQ(c.counter.current(), 2);
    EXPECT_TRUE(c.counter.canDecrement());
}

TEST(SimpleCounter, StopsAtItsBoundsWithoutRepeat) {
    Counter c(1, 3, 3, false);
    // A step that is stopped at a bound tells nobody. Of the calls up to the next check only ToMin
    // changes the value, hence one update.
    const int updates = c.receiver.updates;
    c.counter.Increment();
    EXPECT_EQ(c.counter.current(), 3);
    EXPECT_EQ(c.receiver.updates, updates);
    c.counter.ToMin();
    c.counter.Decrement();
    EXPECT_EQ(c.counter.current(), 1);
    EXPECT_EQ(c.receiver.updates, updates + 1);
    c.counter.ChangeCurrentValue(10);
    EXPECT_EQ(c.counter.current(), 3);
}

TEST(SimpleCounter, BoundsTheWrongWayRound) {
    Counter c(5, 5, 2, false);
    // The results are those of a clamp that tests the minimum first and does not sort the bounds.
    // ToMin's 5 is not below 5 but is above 2, so it gives 2; ToMax's 2 and the 4 below are both
    // under 5, so they give 5.
    c.counter.ToMin();
    EXPECT_EQ(c.counter.current(), 2);
    c.counter.ToMax();
    EXPECT_EQ(c.counter.current(), 5);
    c.counter.set_current(4);
    EXPECT_EQ(c.counter.current(), 5);
}

TEST(SimpleCounter, WritesBackOnlyWhenAsked) {
    Counter c(0, 2, 9, false);
    c.counter.Increment();
    EXPECT_EQ(c.current.score(), 2);
    c.counter.WriteToSource();
    EXPECT_EQ(c.current.score(), 3);
    // A source change is read back in.
    c.current.Score(7);
    EXPECT_EQ(c.counter.current(), 7);
    c.counter.ChangeCurrentValue(INT32_MAX);
    EXPECT_EQ(c.counter.current(), 9);
}

}  // namespace SimpleCounterTests
