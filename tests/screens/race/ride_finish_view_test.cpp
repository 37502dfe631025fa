/*
 * Drives the race finish view by hand: finish flags, times and the reward module's fields are
 * written straight into the race, and the view's getters are read back. The view looks up the race
 * when it is read, so one shown before the race exists picks it up later. A racer's finish, the
 * end of the race and the local player's rewards reach it as static events that redraw it. The
 * continue and reward events outlive a test, so the fixture clears them before and after each one.
 */
#include "screens/race/gui_view_ride_finish.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "economy/economy_services.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "race/finish/ride_reward.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/support/race_test_support.h"

namespace RideFinishViewTests {

using Corvel::Brolt::GUIViewRideFinish;
using Corvel::Brolt::Ride;
using Corvel::Brolt::RidePlayerType;
using Corvel::Brolt::RideReward;

// A finish view that counts its redraws.
class CountingFinish : public GUIViewRideFinish {
public:
    int32_t redraws = 0;

protected:
    void OnDataChanged() override {
        ++redraws;
        GUIViewRideFinish::OnDataChanged();
    }
};

class RideFinishViewTest : public RaceTests::RaceTest {
protected:
    void SetUp() override {
        RaceTests::RegisterTestTypes();
        Engine::Reflect::Registry::RegisterLibrary("race finish view tests", [] {
            Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("RideFinishViewTests");
            // The test's own subclass is registered with its base, so that AddComponent can put it
            // on a node like the shipped view.
            Engine::ComponentClass<CountingFinish>(module, "RideFinishViewTests.CountingFinish")
                .Base<GUIViewRideFinish>();
        });
        RaceTest::SetUp();
        RideReward::ResetEvents();
        GUIViewRideFinish::continuePressed.Clear();
    }
    void TearDown() override {
        // A handler left here would hold references to locals of a finished test, as the lambda in
        // the last test does with its counter.
        GUIViewRideFinish::continuePressed.Clear();
        RideReward::ResetEvents();
        RaceTest::TearDown();
    }

    // The race of "me" and "bot", with a reward module unless told.
    RaceTests::TestRide& Race(bool withReward) {
        // The module and the unit are added before WriteItems, and the race is made after that, so
        // its set-up can find both.
        if (withReward) AddModule("Reward", "Corvel.Brolt.RideReward,Corvel.Brolt");
        AddUnit();
        WriteItems();
        RaceTests::TestRide& ride = MakeRide();
        ride.InitModules(true);
        ride.participants = {me, bot};
        ride.CreateUnits();
        return ride;
    }
    template <typename T>
    T& Shown() {
        Engine::SceneNode& node = Engine::SceneNode::Create("Finish");
        T& view = node.AddComponent<T>();
        view.Show();
        return view;
    }
    static void Finish(const std::shared_ptr<RaceTests::TestRidePlayer>& racer, float time) {
        Ride::EditStateData(*racer).finished = true;
        Ride::EditStateData(*racer).set_rideTime(time);
    }

    std::shared_ptr<RaceTests::TestRidePlayer> me = Player("me", RidePlayerType::LocalPlayer);
    std::shared_ptr<RaceTests::TestRidePlayer> bot = Player("bot");
};

TEST_F(RideFinishViewTest, TheWinNeedsTheLocalPlayerFirstAcrossTheLine) {
    struct Case {
        float mine, bots;
        bool won;
    };
    Race(true);
    GUIViewRideFinish& view = Shown<GUIViewRideFinish>();
    // 31 against 30 loses and 29 against 30 wins. Nothing refreshes the view between the cases, so
    // the answer has to follow the racers' current state.
    for (const Case& c : {Case{31.0f, 30.0f, false}, Case{29.0f, 30.0f, true}}) {
        Finish(me, c.mine);
        Finish(bot, c.bots);
        EXPECT_EQ(view.localPlayerWon(), c.won) << c.mine << " against " << c.bots;
    }
    EXPECT_EQ(view.playersByPosition().size(), 2u);
}

TEST_F(RideFinishViewTest, RewardValuesComeFromTheRewardModule) {
    Race(true);
    GUIViewRideFinish& view = Shown<GUIViewRideFinish>();
    EXPECT_TRUE(view.sourceEnabled());
    RideReward* reward = Ride::GetModule<RideReward>();
    ASSERT_NE(reward, nullptr);
    struct Case {
        bool hasReward;
        int32_t count, rating, place;
        bool winRating, hasPlace;
    };
    // winRating means not negative: 15 and 0 give true, -7 gives false. Place points count as
    // present at 3 and absent at 0. A count of 0 stands for an empty currency list, not for an
    // entry of 0.
    for (const Case& c :
         {Case{true, 120, 15, 3, true, true}, Case{true, 10, -7, 0, false, false}, Case{false, 0, 0, 0, true, false}}) {
        SCOPED_TRACE(c.rating);
        reward->hasReward = c.hasReward;
        reward->rewardCurrencies.clear();
        if (c.count > 0) reward->rewardCurrencies.push_back(Corvel::Brolt::CurrencyRewardData{c.count, {}});
        reward->ratingDelta = c.rating;
        reward->placePoints = c.place;
        EXPECT_EQ(view.rideReward().get(), reward);
        EXPECT_EQ(view.hasRewards(), c.hasReward);
        ASSERT_EQ(view.rewards().size(), c.count > 0 ? 1u : 0u);
        if (c.count > 0) {
            EXPECT_EQ(view.rewards()[0].count, c.count);
        }
        EXPECT_EQ(view.ratingDelta(), c.rating);
        EXPECT_EQ(view.winRating(), c.winRating);
        EXPECT_EQ(view.placePoints(), c.place);
        EXPECT_EQ(view.hasPlacePoints(), c.hasPlace);
    }
}

TEST_F(RideFinishViewTest, WithoutAModuleOrARaceTheViewShowsNothing) {
    GUIViewRideFinish& outside = Shown<GUIViewRideFinish>();
    EXPECT_FALSE(outside.sourceEnabled());
    EXPECT_TRUE(outside.playersByPosition().empty());
    EXPECT_EQ(Count(Engine::LogType::Warning, "No ride"), 0);

    // The race comes after Show, and this time without a reward module: the source is enabled, but
    // the reward getters fall back to their defaults.
    Race(false);
    EXPECT_TRUE(outside.sourceEnabled());
    EXPECT_FALSE(outside.rideReward());
    EXPECT_TRUE(outside.rewards().empty());
    EXPECT_FALSE(outside.hasRewards());
    EXPECT_EQ(outside.ratingDelta(), 0);
    // With no module the delta is 0, and 0 counts as a win here.
    EXPECT_TRUE(outside.winRating());
    EXPECT_FALSE(outside.hasPlacePoints());
}

TEST_F(RideFinishViewTest, ContinueAndTheFinishStepsReachTheView) {
    Race(true);
    CountingFinish& view = Shown<CountingFinish>();
    int32_t pressed = 0;
    GUIViewRideFinish::continuePressed.Add([&] { ++pressed; });
    view.Continue();
    EXPECT_EQ(pressed, 1);
    // Showing the view or pressing Continue may already have redrawn it, so the count starts
    // afresh.
    view.redraws = 0;
    // The bot's finish redraws the view too, not just the local player's.
    Ride::playerFinished.Invoke(bot);
    EXPECT_EQ(view.redraws, 1);
    Ride::rideFinish.Invoke();
    EXPECT_EQ(view.redraws, 2);
    RideReward::localPlayerGetRewards.Invoke();
    EXPECT_EQ(view.redraws, 3);
}

}  // namespace RideFinishViewTests
