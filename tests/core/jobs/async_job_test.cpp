/*
 * Checks the rules that the common job base keeps: one successful start, one completion, and
 * handlers called in order once done is true. ManualJob lets a test choose whether a start is
 * accepted and when the job finishes, and counts the attempts that reach it. The last tests cover
 * a handler that throws, a start from another thread, and a handler that gives up the job while it
 * is being completed.
 */
#include "core/jobs/async_job.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/jobs/job_test_support.h"

namespace AsyncJobTests {

using JobTest::ManualJob;

TEST(AsyncJob, StartsOnceAndRefusesLaterStarts) {
    auto job = std::make_shared<ManualJob>();
    int calls = 0;
    job->completed().Add([&] { ++calls; });
    EXPECT_FALSE(job->started());
    EXPECT_TRUE(job->Start());
    EXPECT_TRUE(job->started());
    EXPECT_FALSE(job->Start());
    // The second Start was turned away before it reached the job's own start code, so the count
    // stays at 1.
    EXPECT_EQ(job->starts, 1);
    EXPECT_TRUE(job->started());
    EXPECT_FALSE(job->done());
    EXPECT_EQ(job->completed().Count(), 1);
    job->Finish();
    EXPECT_FALSE(job->Start());
    EXPECT_TRUE(job->done());
    EXPECT_EQ(calls, 1);
}

// A refusal is not final: both attempts reach the job, hence 2, and only the accepted one marks it
// as started.
TEST(AsyncJob, RefusedStartLeavesTheJobStartable) {
    auto job = std::make_shared<ManualJob>();
    job->accept = false;
    EXPECT_FALSE(job->Start());
    EXPECT_FALSE(job->started());
    job->accept = true;
    EXPECT_TRUE(job->Start());
    EXPECT_EQ(job->starts, 2);
}

// The job's own value of 0.25 shows only while it runs. Before the start progress is 0, and after
// completion it is exactly 1, although the job last reported 0.3.
TEST(AsyncJob, ProgressIsZeroThenActiveThenExactlyOne) {
    auto job = std::make_shared<ManualJob>();
    job->active = 0.25f;
    EXPECT_EQ(job->progress(), 0.0f);
    job->Start();
    EXPECT_EQ(job->progress(), 0.25f);
    job->active = 0.3f;
    job->Finish();
    EXPECT_EQ(job->progress(), 1.0f);
}

TEST(AsyncJob, HandlersRunInOrderAndSeeDone) {
    auto job = std::make_shared<ManualJob>();
    std::string seen;
    // A handler that ran before done was set would add "-" instead of its letter.
    job->completed().Add([&] { seen += job->done() ? "a" : "-"; });
    job->completed().Add([&] { seen += job->done() ? "b" : "-"; });
    job->Start();
    job->Finish();
    EXPECT_EQ(seen, "ab");
}

TEST(AsyncJob, ASecondCompletionIsIgnored) {
    auto job = std::make_shared<ManualJob>();
    int calls = 0;
    job->completed().Add([&] { ++calls; });
    job->Start();
    job->Finish();
    job->Finish();
    EXPECT_EQ(calls, 1);
}

// The started flag is set after the job's start code returns, so a handler called from within it
// sees done as true and started as false.
TEST(AsyncJob, CompletionInsideStartIsRaisedBeforeStartReturns) {
    auto job = std::make_shared<ManualJob>();
    job->finishInsideStart = true;
    bool startedThen = true;
    bool doneThen = false;
    job->completed().Add([&] {
        startedThen = job->started();
        doneThen = job->done();
    });
    EXPECT_TRUE(job->Start());
    EXPECT_FALSE(startedThen);
    EXPECT_TRUE(doneThen);
    EXPECT_TRUE(job->started());
    EXPECT_TRUE(job->done());
}

// The handler's exception leaves through Start, but the completion has already been recorded. A
// retry must therefore be refused without running the job or its handlers again.
TEST(AsyncJob, ARetriedStartAfterAThrowingHandlerDoesNotCompleteAgain) {
    auto job = std::make_shared<ManualJob>();
    job->finishInsideStart = true;
    int calls = 0;
    job->completed().Add([&] {
        ++calls;
        throw std::runtime_error("handler failed");
    });
    EXPECT_THROW(job->Start(), std::runtime_error);
    EXPECT_FALSE(job->Start());
    EXPECT_EQ(job->starts, 1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(job->done());
}

#ifndef NDEBUG
TEST(AsyncJobDeathTest, StartingFromAnotherThreadAsserts) {
    // The body starts a thread, so the death test uses the style that runs it in a freshly
    // executed process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto job = std::make_shared<ManualJob>();
            std::thread worker([&] { job->Start(); });
            worker.join();
        },
        "main-thread objects");
}
#endif

// The first handler releases the last share the test holds, and the second then reads the job
// through a raw pointer. This works only if the job keeps itself alive until its handlers have all
// run.
TEST(AsyncJob, AHandlerMayDropTheLastOutsideShare) {
    auto job = std::make_shared<ManualJob>();
    ManualJob* raw = job.get();
    bool later = false;
    job->completed().Add([&] { job.reset(); });
    job->completed().Add([&] { later = raw->done(); });
    raw->Start();
    raw->Finish();
    EXPECT_TRUE(later);
    EXPECT_EQ(job, nullptr);
}

}  // namespace AsyncJobTests
