// Built twice: inside the services tests (the simulator on: nothing here) and in the small
// target that compiles the simulator with it off.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/input_state.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_manager.h"
#include "engine/core/test_player.h"
#include "services/devtools/simulator_request_queue.h"

#ifdef CORVEL_SIMULATOR_OFF_TESTS

namespace RequestSimulatorOffTests {

using Corvel::RequestSimulation::SimulatorRequest;
using Corvel::RequestSimulation::SimulatorRequestQueue;

// With the simulator off the calling code still works: requests can be built, added and wrapped in
// a job, and the refusal shows in the results and the log.
TEST(RequestSimulatorOffTest, RequestsAreRefusedAndNothingIsMade) {
    Engine::TestPlayer player;
    SimulatorRequestQueue::ResetForTests();
    EXPECT_FALSE(SimulatorRequestQueue::available());
    bool called = false;
    SimulatorRequest<int> request("ask");
    request.AddResult("one", [] { return 1; });
    SimulatorRequestQueue::AddRequest<int>(request, [&](int) { called = true; });
    auto job = SimulatorRequestQueue::CreateJob<int>(request);
    // Start returns true even here, so a caller learns of the refusal from done, failed and
    // failureReason, not from the return value.
    EXPECT_TRUE(job->Start());
    // A full press and release of the key that would pick "one", so a queued request would have
    // been answered by now.
    player.input().PressKey(Engine::KeyCode::Alpha1);
    player.Step();
    player.input().ReleaseKey(Engine::KeyCode::Alpha1);
    player.Step();
    EXPECT_FALSE(called);
    EXPECT_TRUE(SimulatorRequestQueue::requests().empty());
    EXPECT_EQ(Engine::SceneManager::FindObjectOfType<SimulatorRequestQueue>(), nullptr);
    EXPECT_TRUE(job->done());
    EXPECT_TRUE(job->failed());
    EXPECT_EQ(job->failureReason(), "Request simulator is not in this build");
    int errors = 0;
    for (const Engine::LogEntry& entry : player.log().entries()) {
        if (entry.type == Engine::LogType::Error && entry.message == "Request simulator is not in this build") ++errors;
    }
    // One message for AddRequest and one for the job: a silent refusal or a repeated message
    // changes the total.
    EXPECT_EQ(errors, 2);
}

}  // namespace RequestSimulatorOffTests

#endif
