/*
 * Checks the conversions of ConvertUtils, above all those that wrap an action, a routine handle,
 * an async operation or a sequence of handles as a routine. Most routines are stepped by hand with
 * MoveNext, which shows exactly what is yielded and when. Some are also started on a host
 * behaviour, where the player's frames drive them. A shared counter tells whether the source
 * sequence is open, so the tests can see that it is released at the end, on an error and when the
 * routine is dropped halfway.
 */
#include "utility/values/convert_utils.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/yield.h"

namespace ConvertUtilsTests {

using Corvel::Utils::ConvertUtils;
using Engine::RoutineHandle;
using Engine::Yield;

// Adds nothing to Behaviour. It gives the tests a component on which to start routines.
class Host : public Engine::Behaviour {};

// Yields `count` times and then ends, so the number sets how many frames a started routine takes.
Engine::Routine Nulls(int count) {
    for (int i = 0; i < count; ++i) co_yield nullptr;
}

// Counts open enumerations: the count drops again when the generator's frame goes.
struct OpenGuard {
    // The parameter hides the member of the same name and is empty after the move, so the
    // increment has to go through `this->open`.
    explicit OpenGuard(std::shared_ptr<int> open) : open(std::move(open)) { ++*this->open; }
    // Runs whenever the generator's frame is destroyed: after the last element, when an exception
    // unwinds it, or when the consumer gives up early.
    ~OpenGuard() { --*open; }
    std::shared_ptr<int> open;
};

// Takes its arguments by value so that they live in the coroutine's frame. References to the
// caller's temporaries would dangle once the generator is resumed.
Engine::Generator<RoutineHandle> Handles(std::vector<RoutineHandle> handles, std::shared_ptr<int> open,
                                         bool failAtEnd) {
    OpenGuard guard(open);
    for (auto& h : handles) co_yield h;
    // Thrown after the last handle has been yielded, so a consumer gets the whole list before it
    // meets the error.
    if (failAtEnd) throw std::runtime_error("source failed");
}

Engine::Enumerable<RoutineHandle> Sequence(std::vector<RoutineHandle> handles, std::shared_ptr<int> open,
                                           bool failAtEnd = false) {
    return Engine::Enumerable<RoutineHandle>::FromGenerator(&Handles, std::move(handles), std::move(open), failAtEnd);
}

class ConvertUtilsTest : public ::testing::Test {
protected:
    Engine::TestPlayer player;
    // The player has to be declared first, because this initialiser already creates a node.
    Host& host = Engine::SceneNode::Create("Host").AddComponent<Host>();
};

TEST_F(ConvertUtilsTest, ActionRunsOnceWhenSteppedAndNeverYields) {
    int calls = 0;
    Engine::Routine routine = ConvertUtils::ToIEnumerator(std::function<void()>([&] { ++calls; }));
    EXPECT_EQ(calls, 0);
    // The step runs the action and finds nothing to wait for, so it returns false at once.
    // Stepping the finished routine again must not repeat the call.
    EXPECT_FALSE(routine.MoveNext());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(routine.MoveNext());
    EXPECT_EQ(calls, 1);
    // An empty function is skipped. Calling it would throw std::bad_function_call.
    EXPECT_FALSE(ConvertUtils::ToIEnumerator(std::function<void()>()).MoveNext());
}

TEST_F(ConvertUtilsTest, HandleIsYieldedOnceAndWaitedFor) {
    RoutineHandle inner = host.StartRoutine(Nulls(2));
    Engine::Routine stepped = ConvertUtils::ToIEnumerator(inner);
    ASSERT_TRUE(stepped.MoveNext());
    EXPECT_EQ(stepped.Current().kind(), Yield::Kind::Handle);
    EXPECT_EQ(stepped.Current().handle(), inner);
    EXPECT_FALSE(stepped.MoveNext());
    // An empty handle leaves nothing to wait for, so the routine ends without a yield.
    EXPECT_FALSE(ConvertUtils::ToIEnumerator(RoutineHandle()).MoveNext());

    // `inner` needs two steps to finish, and the routine waiting for it must end in the same step,
    // without a frame of delay.
    RoutineHandle waiting = host.StartRoutine(ConvertUtils::ToIEnumerator(inner));
    player.Step();
    EXPECT_TRUE(waiting.isRunning());
    player.Step();
    EXPECT_TRUE(inner.isDone());
    EXPECT_TRUE(waiting.isDone());
}

TEST_F(ConvertUtilsTest, OperationIsWaitedForFrameByFrame) {
    auto operation = std::make_shared<Engine::AsyncOperation>();
    Engine::Routine stepped = ConvertUtils::ToIEnumerator(operation);
    // While the operation is open, each step yields a plain wait for the next frame with the value
    // 0. The state is asked again at every step, so the step after MarkDone ends the routine.
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(stepped.MoveNext());
        EXPECT_EQ(stepped.Current().kind(), Yield::Kind::Next);
        EXPECT_EQ(stepped.Current().value(), Engine::Any(0));
    }
    operation->MarkDone();
    EXPECT_FALSE(stepped.MoveNext());

    // Run on a behaviour: a load done after three frames ends the routine in the third.
    auto load = std::make_shared<Engine::AsyncOperation>();
    RoutineHandle handle = host.StartRoutine(ConvertUtils::ToIEnumerator(load));
    player.Frames(2);
    EXPECT_TRUE(handle.isRunning());
    load->MarkDone();
    player.Step();
    EXPECT_TRUE(handle.isDone());

    auto finished = std::make_shared<Engine::AsyncOperation>();
    finished->MarkDone();
    // An operation that is done beforehand costs no frame, and a null pointer is treated the same
    // way.
    EXPECT_FALSE(ConvertUtils::ToIEnumerator(finished).MoveNext());
    EXPECT_FALSE(ConvertUtils::ToIEnumerator(std::shared_ptr<const Engine::AsyncOperation>()).MoveNext());
}

TEST_F(ConvertUtilsTest, HandlesAreYieldedInOrderSkippingMissingOnes) {
    RoutineHandle a = host.StartRoutine(Nulls(1));
    RoutineHandle b = host.StartRoutine(Nulls(1));
    auto open = std::make_shared<int>(0);
    // The empty handle in the middle must not show up as a yield, so two handles are expected from
    // three entries.
    Engine::Routine routine = ConvertUtils::ToIEnumerator(Sequence({a, RoutineHandle(), b}, open));
    EXPECT_EQ(*open, 0) << "nothing is read before the first step";
    std::vector<RoutineHandle> seen;
    while (routine.MoveNext()) {
        ASSERT_EQ(routine.Current().kind(), Yield::Kind::Handle);
        seen.push_back(routine.Current().handle());
        // The source stays open between two yields, because the routine reads it one handle at a
        // time.
        EXPECT_EQ(*open, 1);
    }
    EXPECT_EQ(seen, (std::vector<RoutineHandle>{a, b}));
    EXPECT_EQ(*open, 0);
}

TEST_F(ConvertUtilsTest, HandleSequenceIsClosedOnAbandonAndOnError) {
    RoutineHandle a = host.StartRoutine(Nulls(1));
    auto open = std::make_shared<int>(0);
    {
        // The block ends while the second handle is still unread. Destroying the routine has to
        // destroy the suspended generator with it, which brings the counter back to 0.
        Engine::Routine routine = ConvertUtils::ToIEnumerator(Sequence({a, a}, open));
        ASSERT_TRUE(routine.MoveNext());
        EXPECT_EQ(*open, 1);
    }
    EXPECT_EQ(*open, 0);

    Engine::Routine failing = ConvertUtils::ToIEnumerator(Sequence({a}, open, true));
    ASSERT_TRUE(failing.MoveNext());
    // The source's exception reaches the caller of MoveNext unchanged, and the guard has already
    // been released by then.
    EXPECT_THROW(failing.MoveNext(), std::runtime_error);
    EXPECT_EQ(*open, 0);

    // A sequence without a source is accepted when the routine is made. The error comes with the
    // first step, when it is read.
    Engine::Routine missing = ConvertUtils::ToIEnumerator(Engine::Enumerable<RoutineHandle>());
    EXPECT_THROW(missing.MoveNext(), Engine::NullReferenceException);
}

TEST(ConvertUtils, VectorsGainOrDropTheirThirdAxis) {
    const Engine::Vector3 v3 = ConvertUtils::ToVector3(Engine::Vector2(1.5f, -2.0f));
    // Exact comparison is fine here: the components are copied without arithmetic, and the missing
    // axis is set to 0.
    EXPECT_EQ(v3.x, 1.5f);
    EXPECT_EQ(v3.y, -2.0f);
    EXPECT_EQ(v3.z, 0.0f);
    const Engine::Vector2 v2 = ConvertUtils::ToVector2(Engine::Vector3(3.0f, 4.0f, 5.0f));
    EXPECT_EQ(v2.x, 3.0f);
    EXPECT_EQ(v2.y, 4.0f);
}

}  // namespace ConvertUtilsTests
