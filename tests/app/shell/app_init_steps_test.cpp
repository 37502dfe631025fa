/*
 * Runs the start-up timing overlay in a test player and compares the GUI calls it makes with the
 * recorded steps. The fixture attaches the overlay to a node with the debug GUI switched on; the
 * tests add records through the static AddTimeStep, step a frame and read back what was drawn. The
 * records are static, so they are reset both before and after a test.
 */
#include "app/app_init_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "engine/debug_gui/debug_gui_context.h"
#include "engine/debug_gui/recording_debug_gui.h"
#include "engine/lang/format.h"

namespace AppInitStepsTests {

using Corvel::Brolt::AppInitSteps;
using Engine::Rect;
using Kind = Engine::RecordingDebugGui::Kind;

class AppInitStepsOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppInitSteps::Reset();
        player.context().debugGui().set_enabled(true);
        Engine::SceneNode::Create("AppInitSteps").AddComponent<AppInitSteps>();
    }
    void TearDown() override { AppInitSteps::Reset(); }

    // Reflects the latest frame only: the second check below finds six calls, not the earlier five
    // plus six.
    const std::vector<Engine::RecordingDebugGui::Call>& calls() {
        return player.context().debugGui().recording()->calls();
    }

    Engine::TestPlayer player;
};

TEST_F(AppInitStepsOverlayTest, DrawsABoxTheSecondsAndOneLinePerRecordAsTheyStand) {
    for (const char* name : {"Enter point start", "Show GUI", "Start DB"}) {
        player.Step(0.25f);
        AppInitSteps::AddTimeStep(name);
    }
    // The fourth step of 0.25 s brings the clock to 1.00. The box is 40 + 30 * n high, so 130 for
    // three records and 160 for four, and record i starts at y = 40 + 30 * i.
    player.Step(0.25f);
    ASSERT_EQ(calls().size(), 5u);
    EXPECT_EQ(calls()[0].kind, Kind::Box);
    EXPECT_EQ(calls()[0].rect, Rect(0, 0, 510, 130));
    EXPECT_EQ(calls()[1].kind, Kind::Label);
    EXPECT_EQ(calls()[1].rect, Rect(10, 10, 500, 30));
    EXPECT_EQ(calls()[1].text, Engine::Format("{0:0.00}", Engine::Time::realtimeSinceStartup()));
    EXPECT_EQ(calls()[1].text.size(), 4u) << calls()[1].text;  // "1.00"
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(calls()[2 + i].kind, Kind::Label);
        EXPECT_EQ(calls()[2 + i].rect, Rect(10, 40 + 30 * static_cast<float>(i), 500, 30));
        EXPECT_EQ(calls()[2 + i].text, AppInitSteps::timeSteps()[i].title);
    }

    AppInitSteps::AddTimeStep("Finish DB");
    player.Step();
    ASSERT_EQ(calls().size(), 6u);
    EXPECT_EQ(calls()[0].rect, Rect(0, 0, 510, 160));
    EXPECT_EQ(calls()[5].rect, Rect(10, 130, 500, 30));
    EXPECT_EQ(calls()[5].text, AppInitSteps::timeSteps()[3].title);
}

TEST_F(AppInitStepsOverlayTest, DrawsNothingWhileTheDebugGuiIsOff) {
    player.context().debugGui().set_enabled(false);
    AppInitSteps::AddTimeStep("Enter point start");
    player.Frames(2);
    EXPECT_TRUE(calls().empty());
}

}  // namespace AppInitStepsTests
