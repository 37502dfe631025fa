/*
 * Checks helpers that start jobs with a callback, turn a job into a wait for a routine, and build
 * jobs from plain functions. Manual jobs let the tests pick the frame in which a wait should end,
 * and WaitThenNote records the frame in which it did. For jobs made from functions, the tests keep
 * the completion callback and call it by hand. Missing jobs and actions are checked to fail with
 * the null reference error.
 */
#include "core/jobs/async_job_utils.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/jobs/job_test_support.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/yield.h"

namespace AsyncJobUtilsTests {

using Corvel::Jobs::AsyncJobUtils;
using Corvel::Jobs::IAsyncJob;
using JobTest::ManualJob;
using JobTest::ManualValueJob;

// Yields `wait` once and then counts the frame it resumed in.
Engine::Routine WaitThenNote(std::shared_ptr<Engine::WaitInstruction> wait, std::shared_ptr<int> resumedAt) {
    // The wait is made by the caller and shared with this coroutine, so a test can create it
    // before or after starting the job.
    co_yield wait;
    *resumedAt = Engine::Time::frameCount();
}

class AsyncJobUtilsTest : public ::testing::Test {
protected:
    Engine::TestPlayer player;
    JobTest::Host& host = Engine::SceneNode::Create("Host").AddComponent<JobTest::Host>();
};

// Frames 1 to 3 pass with the job unstarted and frame 4 with it running. It finishes before frame
// 5, which is where the routine resumes; not yet started counts as not done.
TEST_F(AsyncJobUtilsTest, AsYieldInstructionWaitsUntilTheJobHasStartedAndIsDone) {
    auto job = std::make_shared<ManualJob>();
    auto wait = AsyncJobUtils::AsYieldInstruction(job, false);
    ASSERT_NE(wait, nullptr);
    EXPECT_FALSE(job->started());
    auto resumedAt = std::make_shared<int>(-1);
    host.StartRoutine(WaitThenNote(wait, resumedAt));
    player.Frames(3);
    EXPECT_EQ(*resumedAt, -1) << "nobody starts the job";
    job->Start();
    player.Step();
    EXPECT_EQ(*resumedAt, -1);
    job->Finish();
    player.Step();
    EXPECT_EQ(*resumedAt, 5);
}

TEST_F(AsyncJobUtilsTest, AsYieldInstructionCanStartTheJob) {
    auto job = std::make_shared<ManualJob>();
    auto wait = AsyncJobUtils::AsYieldInstruction(job, true);
    EXPECT_TRUE(job->started());
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(wait->keepWaiting());
    job->Finish();
    EXPECT_FALSE(wait->keepWaiting());
}

// A null result tells the caller that the job did not start, so there is nothing to wait for.
TEST_F(AsyncJobUtilsTest, AsYieldInstructionIsNoneForAJobThatRefusesToStart) {
    auto job = std::make_shared<ManualJob>();
    job->accept = false;
    EXPECT_EQ(AsyncJobUtils::AsYieldInstruction(job, true), nullptr);
}

// Start answers false here as well, because the job is already running. A wait must still be
// returned, so a running job has to be told apart from one that refused.
TEST_F(AsyncJobUtilsTest, AsYieldInstructionStillWaitsForAJobAlreadyRunning) {
    auto job = std::make_shared<ManualJob>();
    job->Start();
    auto wait = AsyncJobUtils::AsYieldInstruction(job, true);
    ASSERT_NE(wait, nullptr);
    auto resumedAt = std::make_shared<int>(-1);
    host.StartRoutine(WaitThenNote(wait, resumedAt));
    player.Frames(2);
    EXPECT_EQ(*resumedAt, -1);
    job->Finish();
    player.Step();
    EXPECT_EQ(*resumedAt, 3);
}

// The second call cannot start the job again, but its callback is kept: 1 from the first and 10
// from the second make 11. Callers must not read false as a sign that their callback was dropped.
TEST_F(AsyncJobUtilsTest, StartAddsTheCallbackEvenWhenTheJobRefuses) {
    auto job = std::make_shared<ManualJob>();
    int calls = 0;
    EXPECT_TRUE(AsyncJobUtils::Start(job, [&] { ++calls; }));
    EXPECT_FALSE(AsyncJobUtils::Start(job, [&] { calls += 10; }));
    EXPECT_EQ(job->completed().Count(), 2);
    job->Finish();
    EXPECT_EQ(calls, 11);
}

TEST_F(AsyncJobUtilsTest, StartHandsTheJobOrItsResultToTheCallback) {
    auto plain = std::make_shared<ManualJob>();
    std::shared_ptr<ManualJob> seenJob;
    // The parameter of the callback decides what it is given: the job in its own type here, the
    // result for the int callback below.
    EXPECT_TRUE(AsyncJobUtils::Start(plain, [&](std::shared_ptr<ManualJob> j) { seenJob = std::move(j); }));
    plain->Finish();
    EXPECT_EQ(seenJob, plain);

    auto valued = std::make_shared<ManualValueJob>();
    int seenValue = 0;
    EXPECT_TRUE(AsyncJobUtils::Start(valued, [&](int v) { seenValue = v; }));
    valued->Finish(42);
    EXPECT_EQ(seenValue, 42);

    auto unset = std::make_shared<ManualValueJob>();
    // An empty function is accepted as no callback; calling it on completion would throw
    // std::bad_function_call.
    EXPECT_TRUE(AsyncJobUtils::Start(unset, std::function<void(int)>()));
    unset->Finish(1);
    EXPECT_TRUE(unset->done());
}

TEST_F(AsyncJobUtilsTest, JobFromActionForms) {
    // A plain action: done, with its handlers run, when Start returns.
    int ran = 0;
    bool handled = false;
    auto plain = AsyncJobUtils::JobFromAction(std::function<void()>([&] { ++ran; }));
    AsyncJobUtils::Start(plain, [&] { handled = true; });
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(plain->done());
    EXPECT_TRUE(handled);

    // An empty plain action counts as nothing to do, so the job completes at once. An empty action
    // that should call back is an error instead, as it could never report completion.
    auto unset = AsyncJobUtils::JobFromAction(std::function<void()>());
    EXPECT_TRUE(unset->Start());
    EXPECT_TRUE(unset->done());

    // An action that calls back later.
    std::function<void()> later;
    // The action returns at once but the job is not done: completion depends on the callback, and
    // progress stays at 0 until then.
    auto deferred = AsyncJobUtils::JobFromAction(
        std::function<void(std::function<void()>)>([&](std::function<void()> done) { later = std::move(done); }));
    EXPECT_TRUE(deferred->Start());
    EXPECT_FALSE(deferred->done());
    EXPECT_EQ(deferred->progress(), 0.0f);
    later();
    EXPECT_TRUE(deferred->done());
    EXPECT_EQ(deferred->progress(), 1.0f);

    // Typed forms.
    auto function = AsyncJobUtils::JobFromAction<int>(std::function<int()>([] { return 7; }));
    function->Start();
    EXPECT_TRUE(function->done());
    EXPECT_EQ(function->result(), 7);

    std::function<void(std::string)> give;
    auto typed = AsyncJobUtils::JobFromAction<std::string>(std::function<void(std::function<void(std::string)>)>(
        [&](std::function<void(std::string)> done) { give = std::move(done); }));
    typed->Start();
    EXPECT_EQ(typed->result(), "");
    give("first");
    // The first call has completed the job, so this one must leave the stored result alone.
    give("second");
    EXPECT_TRUE(typed->done());
    EXPECT_EQ(typed->result(), "first") << "a second completion is ignored";
}

// No share is left outside after the inner block, yet the job must live on, or the late callback
// would have nothing to complete. The stored callback is what holds it, and clearing `later`
// releases it.
TEST_F(AsyncJobUtilsTest, AJobFromActionLivesUntilItsCallbackIsDone) {
    std::function<void()> later;
    std::weak_ptr<IAsyncJob> weak;
    bool handled = false;
    {
        auto job = AsyncJobUtils::JobFromAction(
            std::function<void(std::function<void()>)>([&](std::function<void()> done) { later = std::move(done); }));
        weak = job;
        AsyncJobUtils::Start(job, [&] { handled = true; });
    }
    EXPECT_FALSE(weak.expired());
    later();
    EXPECT_TRUE(handled);
    later = nullptr;
    EXPECT_TRUE(weak.expired());
}

TEST_F(AsyncJobUtilsTest, MissingJobOrActionIsTheNullReferenceError) {
    EXPECT_THROW(AsyncJobUtils::Start(std::shared_ptr<IAsyncJob>(), Engine::Action<>()),
                 Engine::NullReferenceException);
    EXPECT_THROW(AsyncJobUtils::AsYieldInstruction(nullptr, true), Engine::NullReferenceException);
    // Building the job from an empty action succeeds. The error comes when Start tries to call it,
    // and the job stays unstarted.
    auto job = AsyncJobUtils::JobFromAction(std::function<void(std::function<void()>)>());
    EXPECT_THROW(job->Start(), Engine::NullReferenceException);
    EXPECT_FALSE(job->started());
}

TEST(AsyncJobUtilsWhileInstruction, AsksItsConditionAfreshOnEveryCheck) {
    int left = 2;
    // The condition changes its own counter: it sees 2, 1 and 0 and answers true, true, false. An
    // instruction that remembered its first answer would go on waiting at the third check.
    AsyncJobUtils::WhileInstruction wait([&] { return left-- > 0; });
    EXPECT_TRUE(wait.keepWaiting());
    EXPECT_TRUE(wait.keepWaiting());
    EXPECT_FALSE(wait.keepWaiting());
}

}  // namespace AsyncJobUtilsTests
