/*
 * Checks a job that steps through a routine, running several steps per frame for as long as they
 * fit a time budget. TimedSteps moves a manual clock by a chosen amount at each step and notes the
 * frame, so the grouping of steps is exact and does not depend on the machine. An immediate job
 * runs its steps inside Start instead. Other tests cover steps that yield a value, throw, or lose
 * the context that runs them.
 */
#include "core/jobs/async_job_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "core/jobs/job_test_support.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/time_source.h"
#include "engine/core/yield.h"

namespace AsyncJobLoopTests {

using Corvel::Jobs::AsyncJobLoop;

// Each step takes durations[i] seconds of real time and notes the frame it ran in.
Engine::Routine TimedSteps(Engine::ManualTimeSource* clock, std::vector<double> durations,
                           std::shared_ptr<std::vector<int>> frames) {
    // The durations and the frame list are held by the coroutine itself, as it resumes after the
    // call has returned. The clock is a bare pointer and must outlive the routine.
    for (double d : durations) {
        clock->Advance(d);
        frames->push_back(Engine::Time::frameCount());
        co_yield nullptr;
    }
}

// How many steps ran in each frame, in frame order.
std::vector<int> PerFrame(const std::vector<int>& frames) {
    // Frames 0, 0, 0, 1, 1 give 3, 2. Starting from -1 makes the first entry open a group; a frame
    // without steps leaves no zero, and an empty list gives an empty result.
    std::vector<int> counts;
    int current = -1;
    for (int f : frames) {
        if (f != current) {
            counts.push_back(0);
            current = f;
        }
        ++counts.back();
    }
    return counts;
}

// Pads the given durations with `rest` up to `count` entries: {0.100}, 0.001 and 96 give one long
// step and 95 short ones. A list that is already long enough comes back unchanged.
std::vector<double> Steps(std::vector<double> first, double rest, int count) {
    while (static_cast<int>(first.size()) < count) first.push_back(rest);
    return first;
}

class AsyncJobLoopTest : public ::testing::Test {
protected:
    // Returns a shared job, because a job that runs a routine on the context needs an owner it can
    // share.
    std::shared_ptr<AsyncJobLoop> Loop(Engine::Routine loop, bool immediate = false) {
        return std::make_shared<AsyncJobLoop>(context, std::move(loop), immediate);
    }

    // Declared first, so the player exists before the node is created and is destroyed after the
    // members below.
    Engine::TestPlayer player;
    JobTest::Host& host = Engine::SceneNode::Create("Host").AddComponent<JobTest::Host>();
    Engine::Ref<Engine::Behaviour> context{&host};
};

TEST_F(AsyncJobLoopTest, RunsAsManyStepsPerFrameAsFitTheBudget) {
    struct Case {
        const char* what;
        std::vector<double> durations;
        std::vector<int> perFrame;
    };
    // The counts fit a budget of about 33 ms: three steps of 10 ms take 30, and a fourth would
    // make 40. In the last case they also fit a forecast from the average step so far. After 100,
    // 1 and 1 ms the average is 34 ms, so the third frame stops at one step; short steps then
    // bring it down and the counts rise to 30 and 31. A step longer than the budget still runs,
    // one per frame.
    const Case cases[] = {
        {"10 ms steps", Steps({}, 0.010, 9), {3, 3, 3}},
        {"5 ms steps", Steps({}, 0.005, 12), {6, 6}},
        {"17 ms steps", Steps({}, 0.017, 3), {1, 1, 1}},
        {"40 ms steps", Steps({}, 0.040, 2), {1, 1}},
        {"100 ms, then 1 ms", Steps({0.100}, 0.001, 1 + 1 + 1 + 30 + 31 + 32), {1, 1, 1, 30, 31, 32}},
    };
    for (const auto& c : cases) {
        // A player for each case gives it its own clock, which TimedSteps must advance for the
        // budget to be measured.
        Engine::TestPlayer local;
        auto& localHost = Engine::SceneNode::Create("Host").AddComponent<JobTest::Host>();
        auto frames = std::make_shared<std::vector<int>>();
        auto job = std::make_shared<AsyncJobLoop>(Engine::Ref<Engine::Behaviour>(&localHost),
                                                  TimedSteps(&local.clock(), c.durations, frames), false);
        int completions = 0;
        job->completed().Add([&] { ++completions; });
        EXPECT_TRUE(job->Start()) << c.what;
        // The limit of 200 frames turns a job that never ends into a failed check instead of a
        // hang.
        for (int i = 0; i < 200 && !job->done(); ++i) local.Step(0.05f);
        EXPECT_EQ(PerFrame(*frames), c.perFrame) << c.what;
        EXPECT_TRUE(job->done()) << c.what;
        EXPECT_EQ(completions, 1) << c.what;
    }
}

// Fifty steps of 20 ms are a full second, far more than one frame's budget, yet they run within
// Start. The handler is called before Start has marked the job as started, so it sees done without
// started.
TEST_F(AsyncJobLoopTest, ImmediateModeCompletesInsideStart) {
    auto frames = std::make_shared<std::vector<int>>();
    auto job = Loop(TimedSteps(&player.clock(), Steps({}, 0.02, 50), frames), true);
    bool startedThen = true;
    bool doneThen = false;
    job->completed().Add([&] {
        startedThen = job->started();
        doneThen = job->done();
    });
    EXPECT_TRUE(job->Start());
    EXPECT_EQ(frames->size(), 50u);
    EXPECT_FALSE(startedThen);
    EXPECT_TRUE(doneThen);
    EXPECT_TRUE(job->started());
    EXPECT_EQ(job->progress(), 1.0f);
}

TEST_F(AsyncJobLoopTest, ASequenceThatEndsAtOnceCompletesInItsFirstStep) {
    auto job = Loop(JobTest::Frames(0));
    job->Start();
    EXPECT_TRUE(job->done());
    EXPECT_EQ(job->result().IsNull(), true);
}

// The second increment is there to betray a wrong resume: the count stays at 1 only if the loop
// stops at the first yield.
Engine::Routine WaitsInsteadOfNull(std::shared_ptr<int> steps) {
    ++*steps;
    co_yield Engine::Yield::Seconds(1.0f);
    ++*steps;
    co_yield nullptr;
}

Engine::Routine ZeroInsteadOfNull(std::shared_ptr<int> steps) {
    ++*steps;
    // A literal 0 could also be taken for a null pointer, so this checks that a yielded zero
    // counts as a value.
    co_yield 0;
    ++*steps;
    co_yield nullptr;
}

TEST_F(AsyncJobLoopTest, AStepThatYieldsAValueEndsTheLoopWithAnError) {
    // Four runs cover both routines in both modes: runs 0 and 1 yield a wait, 2 and 3 a zero, and
    // odd runs are immediate.
    for (int run = 0; run < 4; ++run) {
        const bool immediate = run % 2 == 1;
        player.log().Clear();
        auto steps = std::make_shared<int>(0);
        auto job = Loop(run < 2 ? WaitsInsteadOfNull(steps) : ZeroInsteadOfNull(steps), immediate);
        int completions = 0;
        job->completed().Add([&] { ++completions; });
        job->Start();
        // Gives the loop three frames in which it could wrongly resume or complete a second time.
        player.Frames(3);
        EXPECT_EQ(*steps, 1) << run;
        EXPECT_TRUE(job->done()) << run;
        EXPECT_EQ(completions, 1) << run;
        EXPECT_EQ(player.log().Count(Engine::LogType::Error), 1u) << run;
        EXPECT_TRUE(player.log().Has(Engine::LogType::Error, "Loop should work only with NULL")) << run;
    }
}

Engine::Routine ThrowsOnSecondStep() {
    co_yield nullptr;
    throw std::runtime_error("step failed");
}

// On the context, the exception ends up in the player's log and the job remains started but not
// done, so a waiter would wait on. In immediate mode it leaves through Start, before the job is
// marked as started.
TEST_F(AsyncJobLoopTest, AStepThatThrowsLeavesTheJobNotDone) {
    auto job = Loop(ThrowsOnSecondStep());
    job->Start();
    player.Frames(3);
    EXPECT_TRUE(job->started());
    EXPECT_FALSE(job->done());
    EXPECT_EQ(player.log().Count(Engine::LogType::Exception), 1u);

    auto immediate = Loop(ThrowsOnSecondStep(), true);
    EXPECT_THROW(immediate->Start(), std::runtime_error);
    EXPECT_FALSE(immediate->started());
    EXPECT_FALSE(immediate->done());
}

TEST_F(AsyncJobLoopTest, DestroyingTheContextLeavesTheJobRunning) {
    auto frames = std::make_shared<std::vector<int>>();
    // Two steps of 20 ms exceed the budget, so one runs per frame and nine remain after Start. The
    // twelve frames below would be enough to finish them if the loop were still running.
    auto job = Loop(TimedSteps(&player.clock(), Steps({}, 0.02, 10), frames));
    job->Start();
    EXPECT_FALSE(job->done());
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&host.sceneNode()));
    player.Frames(12);
    EXPECT_TRUE(job->started());
    EXPECT_FALSE(job->done());
}

}  // namespace AsyncJobLoopTests
