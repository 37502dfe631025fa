/*
 * Checks two jobs that finish through something else: one when the action it was given calls back,
 * the other when the job it wraps is done. Both report through done and result, and neither raises
 * completed, so code that waits for them has to poll. The callback or the inner job is kept by the
 * test, which decides when completion happens.
 */
#include "core/jobs/async_job_action.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/jobs/async_job_wrapper.h"
#include "core/jobs/job_test_support.h"

namespace AsyncJobActionTests {

TEST(AsyncJobAction, IsDoneWhenItsActionCallsBackAndRaisesNothing) {
    std::function<void(int)> callBack;
    // The action only puts the callback aside, which holds the job in its started but unfinished
    // state until the test calls it.
    auto job = std::make_shared<Corvel::AsyncJobAction<int>>(
        [&](std::function<void(int)> done) { callBack = std::move(done); });
    int completions = 0;
    job->completed().Add([&] { ++completions; });
    EXPECT_TRUE(job->Start());
    EXPECT_FALSE(job->done());
    callBack(5);
    EXPECT_TRUE(job->done());
    EXPECT_EQ(job->result(), 5);
    EXPECT_EQ(job->progress(), 1.0f);
    callBack(6);
    EXPECT_EQ(job->result(), 5) << "a second completion is ignored";
    EXPECT_EQ(completions, 0);
}

// The callback arrives before Start has returned, so the result must already be accepted at that
// moment.
TEST(AsyncJobAction, ActionThatCallsBackAtOnceIsDoneInsideStart) {
    auto job = std::make_shared<Corvel::AsyncJobAction<std::string>>(
        [](const std::function<void(std::string)>& done) { done("now"); });
    job->Start();
    EXPECT_TRUE(job->done());
    EXPECT_EQ(job->result(), "now");
}

TEST(AsyncJobWrapper, FollowsTheInnerJobAndConvertsOnEveryRead) {
    auto inner = std::make_shared<JobTest::ManualValueJob>();
    int conversions = 0;
    // The converted value is not cached: 21 becomes "42" on each of the two reads, giving two
    // conversions. A costly converter is therefore paid for at each read.
    auto job = std::make_shared<Corvel::AsyncJobWrapper<int, std::string>>(inner, [&](int v) {
        ++conversions;
        return std::to_string(v * 2);
    });
    int completions = 0;
    job->completed().Add([&] { ++completions; });
    EXPECT_TRUE(job->Start());
    EXPECT_TRUE(inner->started());
    EXPECT_EQ(job->progress(), 0.0f) << "the inner job's progress is not passed on";
    inner->Finish(21);
    EXPECT_TRUE(job->done());
    EXPECT_EQ(job->progress(), 1.0f);
    EXPECT_EQ(job->result(), "42");
    EXPECT_EQ(job->result(), "42");
    EXPECT_EQ(conversions, 2);
    EXPECT_EQ(completions, 0);
}

// The inner job is already running and refuses a second start. The wrapper passes that answer on
// and stays unstarted itself.
TEST(AsyncJobWrapper, StartAnswersWhatTheInnerStartAnswers) {
    auto inner = std::make_shared<JobTest::ManualValueJob>();
    inner->Start();
    Corvel::AsyncJobWrapper<int, int> job(inner, [](int v) { return v; });
    EXPECT_FALSE(job.Start());
    EXPECT_FALSE(job.started());
}

}  // namespace AsyncJobActionTests
