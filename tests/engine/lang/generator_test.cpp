/*
 * Steps small coroutines through Engine::Generator and watches both the values they yield and the
 * moment their frames are destroyed. The Guard type keeps a count of its live copies, which shows
 * whether parameters and locals are released on ending, on an exception, on abandonment and on
 * replacement by assignment. MoveNext runs the body to its next yield, and Current is only valid
 * after a MoveNext that returned true.
 */
#include "engine/lang/generator.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace GeneratorTests {

// Counts how many guards are alive, to see when a coroutine frame lets go of its objects.
struct Guard {
    explicit Guard(int* alive) : alive_(alive) { ++*alive_; }
    // Declaring the copy constructor suppresses the implicit move, so passing a guard into a frame
    // is counted like any other copy.
    Guard(const Guard& other) : alive_(other.alive_) { ++*alive_; }
    Guard& operator=(const Guard&) = delete;
    ~Guard() { --*alive_; }
    int* alive_;
};

Engine::Generator<int> Count(int from, int to) {
    for (int i = from; i < to; ++i) co_yield i;
}

// Holds two guards at different times: the parameter from the call on, the local only once the
// first step has entered the body.
Engine::Generator<int> GuardedCount(Guard param, int* alive, int to) {
    (void)param;  // held only so the frame owns it
    Guard local(alive);
    for (int i = 0; i < to; ++i) co_yield i;
}

Engine::Generator<int> ThrowsAfter(int* alive, int good) {
    Guard local(alive);
    for (int i = 0; i < good; ++i) co_yield i;
    throw std::runtime_error("bad step");
}

// The stem is taken by value because the body runs after the call has returned, when a reference
// to the caller's temporary would be dead.
Engine::Generator<std::string> Words(std::string stem) {
    co_yield stem + "1";
    const std::string second = stem + "2";
    co_yield second;
    co_yield std::string("end");
}

Engine::Generator<int> Recorded(std::vector<std::string>* trace) {
    trace->push_back("started");
    co_yield 1;
    trace->push_back("resumed");
}

// The yielded type cannot be copied, so the value has to be moved out of the generator.
Engine::Generator<std::unique_ptr<int>> Boxes() { co_yield std::make_unique<int>(7); }

TEST(Generator, YieldsInOrderThenEnds) {
    auto g = Count(3, 6);
    std::vector<int> got;
    while (g.MoveNext()) got.push_back(g.Current());
    EXPECT_EQ(got, (std::vector<int>{3, 4, 5}));
    EXPECT_FALSE(g.IsOpen());
    EXPECT_FALSE(g.MoveNext());
    // Once the sequence has ended, reading Current raises instead of repeating the last value.
    EXPECT_THROW(g.Current(), Engine::InvalidOperationException);
}

TEST(Generator, BodyRunsOnlyWhenStepped) {
    std::vector<std::string> trace;
    auto g = Recorded(&trace);
    EXPECT_TRUE(trace.empty());
    EXPECT_THROW(g.Current(), Engine::InvalidOperationException);  // not started
    ASSERT_TRUE(g.MoveNext());
    EXPECT_EQ(trace, (std::vector<std::string>{"started"}));
    // The second step runs what follows the yield and reaches the end, so it records "resumed" and
    // still returns false.
    EXPECT_FALSE(g.MoveNext());
    EXPECT_EQ(trace, (std::vector<std::string>{"started", "resumed"}));
}

TEST(Generator, KeepsTemporaryAndLocalOperands) {
    auto g = Words("w");
    std::vector<std::string> got;
    for (const auto& w : g) got.push_back(w);
    EXPECT_EQ(got, (std::vector<std::string>{"w1", "w2", "end"}));

    auto boxes = Boxes();
    ASSERT_TRUE(boxes.MoveNext());
    // TakeCurrent hands over ownership, which a unique_ptr needs.
    const auto box = boxes.TakeCurrent();
    EXPECT_EQ(*box, 7);
}

TEST(Generator, AbandonHalfWayClosesTheFrame) {
    int alive = 0;
    {
        auto g = GuardedCount(Guard(&alive), &alive, 10);
        // The temporary guard is already gone and the body has not started, so only the frame's
        // copy of the parameter counts.
        EXPECT_EQ(alive, 1);  // the parameter lives in the frame
        ASSERT_TRUE(g.MoveNext());
        ASSERT_TRUE(g.MoveNext());
        EXPECT_EQ(alive, 2);
    }
    EXPECT_EQ(alive, 0);
}

TEST(Generator, EndingClosesTheFrameAtOnce) {
    int alive = 0;
    auto g = GuardedCount(Guard(&alive), &alive, 2);
    while (g.MoveNext()) {
    }
    EXPECT_EQ(alive, 0);  // before the generator object goes away
}

TEST(Generator, ErrorSurfacesAtItsStepAndCloses) {
    int alive = 0;
    auto g = ThrowsAfter(&alive, 2);
    EXPECT_TRUE(g.MoveNext());
    EXPECT_TRUE(g.MoveNext());
    EXPECT_EQ(g.Current(), 1);
    // Two good steps yield 0 and 1, and the third runs into the throw. Unwinding releases the
    // local guard, and a further step reports the end instead of raising again.
    EXPECT_THROW(g.MoveNext(), std::runtime_error);
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(g.MoveNext());
}

TEST(Generator, MovesOwnership) {
    int alive = 0;
    auto a = GuardedCount(Guard(&alive), &alive, 3);
    ASSERT_TRUE(a.MoveNext());
    Engine::Generator<int> b = std::move(a);
    EXPECT_FALSE(a.IsOpen());  // NOLINT(bugprone-use-after-move): moved-from is closed by contract
    // The new owner continues where the old one stopped: the first step gave 0 and this one gives
    // 1.
    ASSERT_TRUE(b.MoveNext());
    EXPECT_EQ(b.Current(), 1);
    b = Count(0, 1);  // replacing closes the old frame
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(b.MoveNext());
    EXPECT_EQ(b.Current(), 0);
}

}  // namespace GeneratorTests
