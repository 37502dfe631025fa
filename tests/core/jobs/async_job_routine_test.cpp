/*
 * Checks jobs whose work is one or more engine routines run on a context component. Start hands
 * the routines to the context, the player's steps advance them frame by frame, and the job is done
 * when they have ended. Jobs made from routines report through done without raising completed, so
 * WaitForJob waits by polling. The tests also fix what happens when the context is inactive or
 * destroyed, and when no shared_ptr owns the job.
 */
#include "core/jobs/async_job_routine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/jobs/async_job_loop.h"
#include "core/jobs/async_job_parallel_routines.h"
#include "core/jobs/game_async_job_utils.h"
#include "core/jobs/job_test_support.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"

namespace AsyncJobRoutineTests {

using JobTest::Frames;
using Log = std::vector<std::string>;

class RoutineJobTest : public ::testing::Test {
protected:
    Engine::TestPlayer player;
    JobTest::Host& host = Engine::SceneNode::Create("Host").AddComponent<JobTest::Host>();
    Engine::Ref<Engine::Behaviour> context{&host};
};

Engine::Routine WaitForJob(std::shared_ptr<Corvel::Jobs::IAsyncJob> job, std::shared_ptr<int> resumedAt) {
    // Passing true starts the job as part of making the wait, so the job is running from the
    // moment this routine first yields.
    co_yield Corvel::AsyncJobUtils::AsYieldInstruction(job, true);
    *resumedAt = Engine::Time::frameCount();
}

// Jobs whose work runs as a routine on the context: on an inactive context Start fails,
// the job stays unstarted with its work, and once the context is active it runs to done.
TEST_F(RoutineJobTest, JobsOnAnInactiveContextFailToStartAndKeepTheirWork) {
    using Make = std::function<std::shared_ptr<Corvel::Jobs::AsyncJob>()>;
    // Factories, not finished jobs: each job is made inside the loop, after the context has been
    // switched off and the log cleared.
    const std::vector<std::pair<std::string, Make>> cases = {
        {"routine", [&] { return std::make_shared<Corvel::AsyncJobRoutine>(context, Frames(1)); }},
        {"parallel",
         [&] {
             std::vector<Engine::Routine> routines;
             routines.push_back(Frames(1));
             return std::make_shared<Corvel::AsyncJobParallelRoutines>(context, std::move(routines));
         }},
        {"loop", [&] { return std::make_shared<Corvel::Jobs::AsyncJobLoop>(context, Frames(1), false); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        host.sceneNode().SetActive(false);
        player.log().Clear();
        auto job = make();
        EXPECT_FALSE(job->Start());
        EXPECT_FALSE(job->started());
        EXPECT_EQ(player.log().Count(Engine::LogType::Error), 1u);
        host.sceneNode().SetActive(true);
        // The same job is started again. It can run to its end only if the failed attempt did not
        // use up its routines.
        EXPECT_TRUE(job->Start());
        // Five frames are more than enough for a routine of one frame, and the limit ends the loop
        // if the job gets stuck.
        for (int i = 0; i < 5 && !job->done(); ++i) player.Step();
        EXPECT_TRUE(job->done());
    }
}

// Frames(2) ends in the second step after Start. Progress has no values in between: it reads 0
// while the routine runs and 1 once it has ended.
TEST_F(RoutineJobTest, AsyncJobRoutineIsDoneOnceItsRoutineHasEnded) {
    auto job = std::make_shared<Corvel::AsyncJobRoutine>(context, Frames(2));
    int completions = 0;
    job->completed().Add([&] { ++completions; });
    EXPECT_TRUE(job->Start());
    EXPECT_FALSE(job->done());
    EXPECT_EQ(job->progress(), 0.0f);
    player.Step();
    EXPECT_FALSE(job->done());
    player.Step();
    EXPECT_TRUE(job->done());
    EXPECT_EQ(job->progress(), 1.0f);
    EXPECT_EQ(completions, 0) << "it reports through done alone";
}

// A routine with no frames ends while it is being started, so the job is done without a step of
// the player.
TEST_F(RoutineJobTest, AsyncJobRoutineOverAnEmptyRoutineIsDoneInsideStart) {
    auto job = std::make_shared<Corvel::AsyncJobRoutine>(context, Frames(0));
    job->Start();
    EXPECT_TRUE(job->done());
}

TEST_F(RoutineJobTest, AsyncJobRoutineIsWaitedForByPolling) {
    auto job = std::make_shared<Corvel::AsyncJobRoutine>(context, Frames(3));
    auto resumedAt = std::make_shared<int>(-1);
    // StartRoutine runs the waiting routine up to its first yield at once, which is why the job
    // has started by the next line.
    host.StartRoutine(WaitForJob(job, resumedAt));
    EXPECT_TRUE(job->started());
    player.Frames(2);
    EXPECT_EQ(*resumedAt, -1);
    player.Step();
    EXPECT_TRUE(job->done());
    // The job ends in frame 3 and its waiter resumes in that same frame, so polling costs no extra
    // frame here.
    EXPECT_EQ(*resumedAt, 3);
}

TEST_F(RoutineJobTest, AsyncJobRoutineStaysRunningWhenItsContextIsDestroyed) {
    auto job = std::make_shared<Corvel::AsyncJobRoutine>(context, Frames(3));
    // The weak pointer shows who still owns the job. A running routine holds a share of it; once
    // the context is destroyed, dropping the test's own share must free the job.
    std::weak_ptr<Corvel::AsyncJobRoutine> weak = job;
    job->Start();
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&host.sceneNode()));
    player.Frames(5);
    EXPECT_TRUE(job->started());
    EXPECT_FALSE(job->done());
    job.reset();
    EXPECT_TRUE(weak.expired()) << "the stopped routine let go of the job";
}

// Lengths of 3, 1 and 2 frames make the order of starting differ from the order of ending. All
// three log frame 0 in list order, and the job waits for a, the longest, which ends in frame 3.
TEST_F(RoutineJobTest, ParallelRoutinesStartTogetherInOrderAndEndWithTheLongest) {
    auto log = std::make_shared<Log>();
    std::vector<Engine::Routine> routines;
    routines.push_back(Frames(3, log, "a"));
    routines.push_back(Frames(1, log, "b"));
    routines.push_back(Frames(2, log, "c"));
    auto job = std::make_shared<Corvel::AsyncJobParallelRoutines>(context, std::move(routines));
    job->Start();
    EXPECT_EQ(*log, (Log{"a@0", "b@0", "c@0"}));
    player.Frames(2);
    EXPECT_FALSE(job->done());
    player.Step();
    EXPECT_TRUE(job->done());
    EXPECT_EQ(log->back(), "a end@3");
}

// With no routine to wait for, Start itself finishes the job, and completed stays silent here too.
TEST_F(RoutineJobTest, ParallelRoutinesWithNoneAreDoneInsideStart) {
    auto job = std::make_shared<Corvel::AsyncJobParallelRoutines>(context, std::vector<Engine::Routine>());
    int completions = 0;
    job->completed().Add([&] { ++completions; });
    job->Start();
    EXPECT_TRUE(job->done());
    EXPECT_EQ(completions, 0);
}

TEST_F(RoutineJobTest, JobsThatRunRoutinesMustBeShared) {
    // A local object has no shared_ptr owning it, so the job cannot give its routine a share.
    // Start throws before the job is marked as started.
    Corvel::AsyncJobRoutine job(context, Frames(1));
    EXPECT_THROW(job.Start(), Engine::InvalidOperationException);
    EXPECT_FALSE(job.started());
}

}  // namespace AsyncJobRoutineTests
