/*
 * Tests AsyncJobLoop, a job that takes elements from an enumerator and passes them to
 * elementHandler, either spread over frames or all inside Start. The generators advance the
 * player's manual clock themselves, so the time an element costs is exact and the loop's frame
 * budget can be tested without real delays. Later tests feed it untyped values and follow their
 * conversion, including what happens when one does not fit.
 */
#include "core/jobs/element_async_job_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/jobs/game_async_job_utils.h"
#include "core/jobs/job_test_support.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/time_source.h"
#include "engine/lang/shared_object.h"

namespace ElementAsyncJobLoopTests {

using Corvel::Brolt::AsyncJobLoop;

// The numbers 1..count, each taking `seconds` of real time.
Engine::Generator<int> TimedNumbers(Engine::ManualTimeSource* clock, int count, double seconds) {
    for (int i = 1; i <= count; ++i) {
        // The clock moves inside the generator, so the time passes while the loop is asking for
        // the element and counts against its budget.
        clock->Advance(seconds);
        co_yield i;
    }
}

// The vector is taken by value so that the coroutine owns the elements for as long as it is being
// read.
Engine::Generator<Engine::Any> Boxed(std::vector<Engine::Any> values) {
    for (auto& v : values) co_yield v;
}

class ElementAsyncJobLoopTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared: the player must exist before the node is
    // created, and host before context takes its address.
    Engine::TestPlayer player;
    JobTest::Host& host = Engine::SceneNode::Create("Host").AddComponent<JobTest::Host>();
    Engine::Ref<Engine::Behaviour> context{&host};
};

TEST_F(ElementAsyncJobLoopTest, HandsEachElementOnAndReportsOnlyThroughDone) {
    auto job = std::make_shared<AsyncJobLoop<int>>(
        context, Engine::Enumerator<int>(TimedNumbers(&player.clock(), 3, 0.017)), false);
    std::vector<std::string> seen;
    job->elementHandler = [&](const int& v) {
        seen.push_back(std::to_string(v) + "@" + std::to_string(Engine::Time::frameCount()));
    };
    int completions = 0;
    job->completed().Add([&] { ++completions; });
    job->Start();
    // An element costs 17 ms and uses up a frame's budget, so one is taken in Start and one in
    // each of these two frames.
    player.Frames(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"1@0", "2@1", "3@2"}));
    EXPECT_FALSE(job->done()) << "the budget yielded right after the last element";
    EXPECT_EQ(job->progress(), 0.0f);
    // The loop learns that the source is empty only by asking once more, which takes this extra
    // frame.
    player.Step();
    EXPECT_TRUE(job->done());
    EXPECT_EQ(job->progress(), 1.0f);
    // The completed event stays silent even though the job is done, so code waiting for this loop
    // has to poll done().
    EXPECT_EQ(completions, 0);
}

TEST_F(ElementAsyncJobLoopTest, ImmediateModeTakesEveryElementInsideStart) {
    auto job = std::make_shared<AsyncJobLoop<int>>(
        context, Engine::Enumerator<int>(TimedNumbers(&player.clock(), 100, 0.05)), true);
    int sum = 0;
    job->elementHandler = [&](const int& v) { sum += v; };
    job->Start();
    EXPECT_TRUE(job->done());
    // 100 elements at 0.05 s take 5 s of clock time without a single yield; their sum is 100 * 101
    // / 2 = 5050.
    EXPECT_EQ(sum, 5050);
}

TEST_F(ElementAsyncJobLoopTest, IsWaitedForWithTheGameSideWait) {
    auto job = std::make_shared<AsyncJobLoop<int>>(
        context, Engine::Enumerator<int>(TimedNumbers(&player.clock(), 2, 0.02)), false);
    // Start is not called by the test; passing true has the wait start the job. No elementHandler
    // is set either, and the loop still runs to its end.
    auto wait = Corvel::AsyncJobUtils::AsYieldInstruction(job, true);
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(wait->keepWaiting());
    player.Frames(2);
    EXPECT_FALSE(wait->keepWaiting());
}

class Piece : public Engine::SharedObject {};

TEST_F(ElementAsyncJobLoopTest, UntypedElementsAreConvertedAsTheyAreTaken) {
    auto piece = std::make_shared<Piece>();
    std::vector<std::shared_ptr<Piece>> seen;
    auto job = std::make_shared<AsyncJobLoop<std::shared_ptr<Piece>>>(
        context, Engine::Enumerator<Engine::Any>(Boxed({Engine::Any(piece), Engine::Any()})), true);
    job->elementHandler = [&](const std::shared_ptr<Piece>& p) { seen.push_back(p); };
    job->Start();
    EXPECT_TRUE(job->done());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], piece);
    EXPECT_EQ(seen[1], nullptr) << "a missing value stays missing";
}

TEST_F(ElementAsyncJobLoopTest, AnElementOfAnotherTypeEndsTheRoutineWithACastError) {
    std::vector<int> seen;
    auto job = std::make_shared<AsyncJobLoop<int>>(
        context,
        Engine::Enumerator<Engine::Any>(Boxed({Engine::Any(1), Engine::Any(std::string("two")), Engine::Any(3)})),
        false);
    job->elementHandler = [&](const int& v) { seen.push_back(v); };
    job->Start();
    player.Frames(3);
    // The 1 is handed on, the string fails when it is taken, and the 3 is never reached. The
    // exception lands in the player's log and the job stays not done.
    EXPECT_EQ(seen, std::vector<int>{1});
    EXPECT_FALSE(job->done());
    ASSERT_EQ(player.log().Count(Engine::LogType::Exception), 1u);

    auto converted =
        AsyncJobLoop<int>::ToGeneric(Engine::Enumerator<Engine::Any>(Boxed({Engine::Any(7), Engine::Any()})));
    ASSERT_TRUE(converted.MoveNext());
    EXPECT_EQ(converted.Current(), 7);
    // Conversion happens in MoveNext, one element at a time, so the 7 arrives before the empty
    // value throws. An int cannot be missing, whereas the shared_ptr in the test above simply
    // became null.
    EXPECT_THROW(converted.MoveNext(), Engine::NullReferenceException);
}

}  // namespace ElementAsyncJobLoopTests
