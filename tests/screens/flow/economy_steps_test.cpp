/*
 * Checks flow steps that depend on the economy modules: waiting for the reward queue, refreshing
 * rewards and shop, and opening the daily bonus. Steps are cloned by CreateManager first, and
 * modules are added to the scene afterwards, so a step has to find its module when it starts and
 * not when it is cloned. The reward test controls time through a job it finishes by hand; the
 * bonus test fixes the server clock and reloads a profile for each case.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "core/jobs/i_async_job.h"
#include "core/json/hash.h"
#include "core/security/sync_time.h"
#include "economy/daily_bonus/daily_bonus.h"
#include "economy/rewards/reward_data.h"
#include "economy/rewards/rewards.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/lang/event.h"
#include "screens/flow/economy_steps.h"
#include "screens/flow/flow_test_support.h"
#include "server/profile_data.h"
#include "server/profile_lockers.h"

namespace EconomyStepsTests {

namespace Actions = Corvel::Brolt::Actions;
namespace Brolt = Corvel::Brolt;

// A job the test finishes by hand.
class HeldJob : public Corvel::Jobs::IAsyncJob {
public:
    Engine::Event<>& completed() override { return completed_; }
    bool started() const override { return started_; }
    bool done() const override { return done_; }
    float progress() const override { return done_ ? 1.0f : 0.0f; }
    // A second Start is refused and changes nothing. Starting does not complete the job; it stays
    // open until Finish.
    bool Start() override {
        if (started_) return false;
        started_ = true;
        return true;
    }
    // done_ is set before the event is raised, so a listener that asks done() or progress() from
    // its handler already sees the finished state.
    void Finish() {
        done_ = true;
        completed_.Invoke();
    }

private:
    Engine::Event<> completed_;
    bool started_ = false;
    bool done_ = false;
};

class EconomyStepsTest : public FlowTestSupport::FlowTest {
protected:
    // AppModules is reached through static calls and would carry over into the next test, so it is
    // reset before the base fixture's own teardown.
    void TearDown() override {
        Brolt::AppModules::Reset();
        FlowTest::TearDown();
    }
};

TEST_F(EconomyStepsTest, RewardQueueWaitLastsUntilTheLastRequestIsReleased) {
    AddFlow("W", {}, {Node("queue", {Component("Corvel.Brolt.Actions.AppActionWaitForRewardQueue,Corvel.Brolt")})});
    CreateManager();
    auto* wait = StepAt<Actions::AppActionWaitForRewardQueue>("W", "queue");
    ASSERT_NE(wait, nullptr);
    wait->StartAction();
    EXPECT_FALSE(wait->executing()) << "no rewards module: nothing to wait for";

    Engine::SceneNode& node = Engine::SceneNode::Create("Rewards");
    auto& queue = node.AddComponent<Brolt::RewardQueue>();
    node.AddComponent<Brolt::Rewards>();
    wait->StartAction();
    EXPECT_FALSE(wait->executing()) << "an empty queue that releases nothing";

    auto job = std::make_shared<HeldJob>();
    Brolt::RewardShowRequest request;
    // Because the job does not finish by itself, the request stays in its release phase for as
    // long as the test wants.
    request.preShow = job;
    queue.AddReward(request, false);
    wait->StartAction();
    EXPECT_TRUE(wait->executing()) << "a request waits";
    // Release takes the request out of the queue, but the queue is still busy with it. The wait
    // must therefore look at releasing as well as hasRewards, or it would end here too early.
    queue.Release();
    player.Frames(3);
    EXPECT_FALSE(queue.hasRewards());
    EXPECT_TRUE(queue.releasing());
    EXPECT_TRUE(wait->executing()) << "the queue is empty but its last request is still being released";
    job->Finish();
    player.Frames(3);
    EXPECT_FALSE(queue.releasing());
    EXPECT_FALSE(wait->executing());
}

TEST_F(EconomyStepsTest, UpdateStepsWithoutTheirModulesEndAtOnce) {
    AddFlow("U", {},
            {Node("rewards", {Component("Corvel.Brolt.Actions.AppActionUpdateServerRewards,Corvel.Brolt")}),
             Node("shop", {Component("Corvel.Brolt.Actions.AppActionUpdateShop,Corvel.Brolt")})});
    CreateManager();
    for (const char* path : {"rewards", "shop"}) {
        // Both steps are reached through their common routine base, which lets one loop check
        // them.
        auto* step = StepAt<Actions::AppActionRoutine>("U", path);
        ASSERT_NE(step, nullptr) << path;
        step->StartAction();
        EXPECT_FALSE(step->executing()) << path;
    }
}

TEST_F(EconomyStepsTest, DailyBonusStepStartsItsTargetOnlyWhenABonusCanBeTaken) {
    const Engine::DateTime now(2030, 1, 2, 3, 4, 5, Engine::DateTimeKind::Utc);
    // The cooldown is measured against the server timer, so this pins "now" to 03:04:05 UTC for
    // both cases.
    Corvel::SyncTime::serverTimer().Sync(now);
    // "Daily" has a cooldown of 100 s; "Gated" is ready but locked by a kind with no locker.
    AddItem("Daily", "Corvel.Brolt.DailyBonusInfo,Corvel.Brolt", R"({"bonusCooldown": 100, "slots": [{}]})");
    AddItem("NoKind", "Corvel.Brolt.ProfileLockerInfo,Corvel.Brolt");
    // Gated's lock names a locker kind that nothing handles, which has to count as locked.
    // Otherwise this bonus would be free in both cases and hide Daily's cooldown.
    AddItem("Gated", "Corvel.Brolt.DailyBonusInfo,Corvel.Brolt",
            R"({"bonusCooldown": 100, "slots": [{}],
                "lockItems": [{"item": "Items/Daily", "lockerInfo": "Items/NoKind", "count": 1}]})");
    AddFlow("D", {},
            {Node("bonus", {Component("Corvel.Brolt.Actions.AppActionDailyBonus,Corvel.Brolt")}),
             Node("popup", {Component(kProbe)})});
    CreateManager();
    Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
    root.AddComponent<Brolt::AppModules>();
    Engine::SceneNode& lockers = Engine::SceneNode::Create("ProfileLockers");
    // Each module node is put under the AppModules root before its component is added, so the
    // component finds its place in the tree from the start.
    lockers.transform().SetParent(&root.transform());
    lockers.AddComponent<Brolt::ProfileLockers>();
    Engine::SceneNode& node = Engine::SceneNode::Create("DailyBonus");
    node.transform().SetParent(&root.transform());
    auto& bonus = node.AddComponent<Brolt::DailyBonus>();
    auto* step = StepAt<Actions::AppActionDailyBonus>("D", "bonus");
    auto* target = StepAt<FlowTestSupport::ProbeStep>("D", "popup");
    ASSERT_NE(step, nullptr);
    ASSERT_NE(target, nullptr);
    step->targetAction = Engine::Ref<Corvel::Brolt::AppAction>(target);
    EXPECT_EQ(step->GetLink().get(), target);

    struct Case {
        const char* label;
        const char* profile;
        bool starts;
    };
    // With a cooldown of 100 s, a use at 03:03:05 is 60 s old and still blocks, while one at
    // 03:01:05 is 180 s old and does not. Gated was last used at 01:00:00, over two hours ago, so
    // its lock alone keeps it out.
    const std::vector<Case> cases = {
        {"used 60 s ago: on cooldown, the other locked", R"({"Daily@lastUse": "2030-01-02T03:03:05.000Z",
                                                            "Gated@lastUse": "2030-01-02T01:00:00.000Z"})",
         false},
        {"used 180 s ago: ready", R"({"Daily@lastUse": "2030-01-02T03:01:05.000Z",
                                     "Gated@lastUse": "2030-01-02T01:00:00.000Z"})",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        bonus.Reload(true, Brolt::ServerProfileData(Corvel::Json::Hash::FromString(c.profile), "player"));
        // The probe's counter runs on through both cases, so the difference is checked, not the
        // total.
        const int32_t before = target->starts;
        EXPECT_EQ(step->canStart(), c.starts);
        step->StartAction();
        // Gives the step and its target time to run before the starts are counted.
        player.Frames(2);
        EXPECT_EQ(target->starts - before, c.starts ? 1 : 0);
    }
}

}  // namespace EconomyStepsTests
