/*
 * Tests the routine flattening and the job waits of AsyncJobUtils. Small nested routines are
 * stepped by hand through YieldKinds, which turns each yield into a letter, so that a flattened
 * routine can be compared as a short string. Other tests run a flattened routine on a real host to
 * count its frames, or wrap jobs and conditions in wait instructions and ask keepWaiting directly.
 */
#include "core/jobs/game_async_job_utils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/jobs/job_test_support.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/yield.h"

namespace GameAsyncJobUtilsTests {

using Corvel::AsyncJobUtils;
using Engine::Routine;
using Engine::Yield;

Routine Nulls(int count) {
    for (int i = 0; i < count; ++i) co_yield nullptr;
}

// The co_return is what makes this a coroutine; it ends without yielding, so a flattened routine
// should show no trace of it.
Routine Empty() { co_return; }

// The example the flattening exists for: a routine of two nulls, then one of nothing.
Routine Outer() {
    co_yield Nulls(2);
    co_yield Empty();
}

Routine Innermost(std::shared_ptr<Engine::WaitInstruction> wait) {
    co_yield wait;
    co_yield Yield::EndOfFrame();
}

Routine Middle(std::shared_ptr<Engine::WaitInstruction> wait) {
    co_yield Empty();
    co_yield Innermost(std::move(wait));
}

Routine Deep(std::shared_ptr<Engine::WaitInstruction> wait) {
    co_yield Yield::Seconds(1.0f);
    co_yield Middle(std::move(wait));
    co_yield nullptr;
}

// The kinds a routine yields when stepped by hand, as letters.
std::string YieldKinds(Routine routine) {
    std::string kinds;
    // Stepping goes straight on after each yield and honours no wait, so even an instruction that
    // never ends can be walked past.
    while (routine.MoveNext()) {
        switch (routine.Current().kind()) {
            case Yield::Kind::Next:
                kinds += 'n';
                break;
            case Yield::Kind::Instruction:
                kinds += 'i';
                break;
            case Yield::Kind::Routine:
                kinds += 'r';
                break;
            case Yield::Kind::Seconds:
                kinds += 's';
                break;
            case Yield::Kind::EndOfFrame:
                kinds += 'e';
                break;
            default:
                kinds += '?';
                break;
        }
    }
    return kinds;
}

class Never final : public Engine::WaitInstruction {
public:
    // An engine that honoured this wait would never resume the routine, so it suits stepping by
    // hand.
    bool keepWaiting() override { return true; }
};

TEST(GameAsyncJobUtils, SmartRoutineRunsNestedRoutinesInline) {
    EXPECT_EQ(YieldKinds(Outer()), "rr") << "unflattened, the nested routines show";
    // Nulls(2) gives its two nulls and Empty gives nothing, so no 'r' is left.
    EXPECT_EQ(YieldKinds(AsyncJobUtils::C_SmartRoutine(Outer())), "nn");
    // Deep yields its seconds (s), Middle adds nothing through Empty, Innermost gives the
    // instruction (i) and the end of frame (e), and Deep closes with a null (n). Order is kept
    // across three levels.
    EXPECT_EQ(YieldKinds(AsyncJobUtils::C_SmartRoutine(Deep(std::make_shared<Never>()))), "sien");
    EXPECT_EQ(YieldKinds(AsyncJobUtils::C_SmartRoutine(Empty())), "");
}

TEST(GameAsyncJobUtils, CheckRoutineObjectYieldsOtherValuesOnce) {
    // A default Yield is of kind Next, the same as yielding nullptr.
    EXPECT_EQ(YieldKinds(AsyncJobUtils::C_CheckRoutineObject(Yield())), "n");
    EXPECT_EQ(YieldKinds(AsyncJobUtils::C_CheckRoutineObject(std::shared_ptr<Engine::WaitInstruction>(new Never))),
              "i");
    EXPECT_EQ(YieldKinds(AsyncJobUtils::C_CheckRoutineObject(Yield::Seconds(2.0f))), "s");
    // A routine is the exception: it is run inline and flattened, not yielded once as a value.
    EXPECT_EQ(YieldKinds(AsyncJobUtils::C_CheckRoutineObject(Outer())), "nn");
}

TEST(GameAsyncJobUtils, FlattenedRoutineTakesAFramePerNull) {
    Engine::TestPlayer player;
    auto& host = Engine::SceneNode::Create("Host").AddComponent<JobTest::Host>();
    Engine::RoutineHandle handle = host.StartRoutine(AsyncJobUtils::C_SmartRoutine(Outer()));
    EXPECT_TRUE(handle.isRunning());
    // The start ran up to the first null, this step reaches the second, and the next one finishes.
    // The empty routine costs no frame.
    player.Step();
    EXPECT_TRUE(handle.isRunning());
    player.Step();
    EXPECT_TRUE(handle.isDone());
}

TEST(GameAsyncJobUtils, AsYieldInstructionWarnsNullForAJobThatWillNotStart) {
    Engine::TestPlayer player;
    auto refusing = std::make_shared<JobTest::ManualJob>();
    // The job answers false from StartJob, so no wait can be built: the caller gets null and one
    // warning.
    refusing->accept = false;
    EXPECT_EQ(AsyncJobUtils::AsYieldInstruction(refusing, true), nullptr);
    EXPECT_EQ(player.log().Count(Engine::LogType::Warning), 1u);
    EXPECT_TRUE(player.log().Has(Engine::LogType::Warning, "Null"));

    player.log().Clear();
    auto running = std::make_shared<JobTest::ManualJob>();
    running->Start();
    auto wait = AsyncJobUtils::AsYieldInstruction(running, true);
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(wait->keepWaiting());
    // With false, a job that has not been started still gets a wait and no warning.
    EXPECT_NE(AsyncJobUtils::AsYieldInstruction(std::make_shared<JobTest::ManualJob>(), false), nullptr);
    EXPECT_EQ(player.log().entries().size(), 0u);
}

TEST(GameAsyncJobUtils, WhileInstructionHoldsWhileTheConditionIsTrue) {
    bool hold = true;
    // The condition captures hold by reference and is asked anew on each keepWaiting, so the
    // change below is seen.
    AsyncJobUtils::WhileInstruction wait([&] { return hold; });
    EXPECT_TRUE(wait.keepWaiting());
    hold = false;
    EXPECT_FALSE(wait.keepWaiting());
}

}  // namespace GameAsyncJobUtilsTests
