// The race finish frame's reward panel source over a test race.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "race/finish/ride_reward.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/support/race_test_support.h"
#include "screens/views/economy/gui_view_ride_reward.h"

namespace RideRewardViewTests {

using Corvel::Brolt::GUIViewRideReward;
using Corvel::Brolt::Ride;
using Corvel::Brolt::RidePlayerType;
using Corvel::Brolt::RideReward;

// A panel that counts its redraws.
class CountingPanel : public GUIViewRideReward {
public:
    int32_t redraws = 0;

protected:
    // Counts the call, then hands over to the base, so the panel still reacts to the change as its
    // base class does.
    void OnDataChanged() override {
        ++redraws;
        GUIViewRideReward::OnDataChanged();
    }
};

class RideRewardViewTest : public RaceTests::RaceTest {
protected:
    void SetUp() override {
        // Both registrations come ahead of the base SetUp. CountingPanel exists only in this test,
        // so it is registered here, together with its base, before a test adds it to a node.
        RaceTests::RegisterTestTypes();
        Engine::Reflect::Registry::RegisterLibrary("ride reward view tests", [] {
            Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("RideRewardViewTests");
            Engine::ComponentClass<CountingPanel>(module, "RideRewardViewTests.CountingPanel")
                .Base<GUIViewRideReward>();
        });
        RaceTest::SetUp();
        // The reward events are static. Resetting them before and after a test keeps the handlers
        // of one test out of the next.
        RideReward::ResetEvents();
    }
    void TearDown() override {
        RideReward::ResetEvents();
        RaceTest::TearDown();
    }
    // Builds a race for one local player. The optional reward module and the unit are added before
    // WriteItems, and the ride gets its participants before CreateUnits, which runs last.
    void Race(bool withReward) {
        if (withReward) AddModule("Reward", "Corvel.Brolt.RideReward,Corvel.Brolt");
        AddUnit();
        WriteItems();
        RaceTests::TestRide& ride = MakeRide();
        ride.InitModules(true);
        ride.participants = {me};
        ride.CreateUnits();
    }

    // Built together with the fixture object, so before SetUp runs.
    std::shared_ptr<RaceTests::TestRidePlayer> me = Player("me", RidePlayerType::LocalPlayer);
};

TEST_F(RideRewardViewTest, ThePanelFollowsTheRewardModuleWhileShown) {
    Race(true);
    RideReward* reward = Ride::GetModule<RideReward>();
    ASSERT_NE(reward, nullptr);
    CountingPanel& panel = Engine::SceneNode::Create("Panel").AddComponent<CountingPanel>();
    // Hidden: no module taken, disabled as a source, and the module's event does not redraw it.
    EXPECT_FALSE(panel.sourceEnabled());
    RideReward::localPlayerGetRewards.Invoke();
    EXPECT_EQ(panel.redraws, 0);
    panel.Show();
    EXPECT_EQ(panel.module.get(), reward);
    EXPECT_TRUE(panel.sourceEnabled());
    reward->gettingRewards = true;
    // The flag was changed with no event raised, and loading() already follows it: the panel reads
    // the module at each call.
    EXPECT_TRUE(panel.loading());
    EXPECT_FALSE(panel.hasReward());
    EXPECT_FALSE(panel.hasCase());
    // Without the cases module no slot is known to be full.
    EXPECT_TRUE(panel.hasEmptyCaseSlots());
    // Show() may redraw the panel by itself, so the check below counts from this value: one event,
    // one more redraw.
    const int32_t shown = panel.redraws;
    reward->gettingRewards = false;
    reward->hasReward = true;
    reward->scores = {Corvel::Brolt::RideRewardScore{{}, 15}, Corvel::Brolt::RideRewardScore{{}, 3}};
    RideReward::localPlayerGetRewards.Invoke();
    EXPECT_EQ(panel.redraws, shown + 1);
    EXPECT_FALSE(panel.loading());
    EXPECT_TRUE(panel.hasReward());
    ASSERT_EQ(panel.scores().size(), 2u);
    EXPECT_EQ(panel.scores()[1].scoreValue, 3);
    panel.Hide();
    EXPECT_FALSE(panel.sourceEnabled());
    // The module still has hasReward set to true, so the false here comes from the panel being
    // hidden.
    EXPECT_FALSE(panel.hasReward());
}

// Showing the panel finds no module to take, and its getters must still answer: not loading, and
// an empty score list.
TEST_F(RideRewardViewTest, ARaceWithoutARewardModuleLeavesThePanelDisabled) {
    Race(false);
    CountingPanel& panel = Engine::SceneNode::Create("Panel").AddComponent<CountingPanel>();
    panel.Show();
    EXPECT_FALSE(panel.sourceEnabled());
    EXPECT_FALSE(panel.loading());
    EXPECT_TRUE(panel.scores().empty());
}

}  // namespace RideRewardViewTests
