/*
 * Checks the season model: levels and rewards that hold no progress of their own but read it from
 * one shared record, and the item models that show them. A receipt gives the levels, costs and
 * previews, the progress record gives level, points, pass and claimed flags, and a timer gives the
 * time left. A change marked on the season runs down to the levels and rewards and from there to
 * the item models. Ownership runs downwards only, so dropping the season frees its levels.
 */
#include "economy/battle_pass/battle_pass_season.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "binding/binding_fixture.h"
#include "core/json/hash.h"
#include "core/json/json_list.h"
#include "core/security/i_sync_timer.h"
#include "economy/battle_pass/battle_pass_item_models.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/lang/date_time.h"
#include "engine/lang/time_span.h"

namespace BattlePassSeasonTests {

using Corvel::Brolt::BattlePass::BattlePassProgress;
using Corvel::Json::Hash;
using Corvel::Kalv::BattlePass::BattlePassSeason;
using Corvel::Kalv::BattlePass::BattlePassSeasonReceipt;
using Corvel::Kalv::BattlePass::ItemModelBattlePassLevelReward;
using Corvel::Kalv::BattlePass::ItemModelBattlePassSeason;
using Corvel::Kalv::BattlePass::ItemModelBattlePassSeasonLevel;
using Corvel::Kalv::BattlePass::Balance::BattlePassSeasonLevelReceipt;

const Engine::DateTime kNow(2030, 1, 2, 3, 4, 5, Engine::DateTimeKind::Utc);

// Stands still at kNow, so the time left depends only on the receipt's end date.
class FixedClock : public Corvel::Security::ISyncTimer {
public:
    Engine::DateTime now() const override { return kNow; }
};

class TestPreview : public Engine::SharedObject, public Corvel::Shared::IRewardItem {};

// Levels numbered from 1, each costing `cost`, with one free and one pass preview.
std::shared_ptr<BattlePassSeasonReceipt> Receipt(int32_t levels, int32_t cost = 100) {
    // The end is 90 seconds after the fixed clock, which is the number the time test expects.
    auto receipt = std::make_shared<BattlePassSeasonReceipt>();
    receipt->season = 4;
    receipt->expiredAt = kNow.AddSeconds(90);
    for (int32_t i = 0; i < levels; ++i) {
        auto level = std::make_shared<BattlePassSeasonLevelReceipt>();
        level->level = i + 1;
        level->points = cost;
        level->freeRewardPreview.push_back(std::make_shared<TestPreview>());
        level->passRewardPreview.push_back(std::make_shared<TestPreview>());
        receipt->levels.push_back(std::move(level));
    }
    return receipt;
}

// Goes through Reload, so tests state progress in the same JSON keys that the record reads and
// writes.
std::shared_ptr<BattlePassProgress> Progress(const std::string& json) {
    auto progress = std::make_shared<BattlePassProgress>();
    progress->Reload(Hash::FromString(json));
    return progress;
}

std::shared_ptr<BattlePassSeason> Season(int32_t levels, const std::string& progress, int32_t cost = 100) {
    return std::make_shared<BattlePassSeason>(std::make_shared<FixedClock>(), Progress(progress),
                                              Receipt(levels, cost));
}

class BattlePassSeasonTest : public ::testing::Test {
protected:
    // Sets the item while the node is still pending and activates it afterwards, so the component
    // already has its item when it starts. The returned reference belongs to the node, not to the
    // test.
    template <typename T>
    T& Model(const Engine::Any& item) {
        Engine::SceneNode& node = BindingTest::PendingNode("Model");
        T& model = node.AddComponent<T>();
        model.set_item(item);
        node.SetActive(true);
        return model;
    }

    Engine::TestPlayer player;
};

TEST_F(BattlePassSeasonTest, TheSeasonReadsItsLevelsFromTheProgress) {
    struct Case {
        const char* label;
        int32_t levels;
        const char* progress;
        bool completed;
        std::vector<bool> levelsCompleted;
        // Positions of the item models' current and next level; -1 for none.
        int32_t current;
        int32_t next;
        bool levelUpDue;
    };
    // The progress level is the number of levels completed. With level 2 of three, levels 1 and 2
    // are done, the current one is at position 1 and the next at position 2. At level 0 there is
    // no current level yet, and at the last level there is no next one. The last column is also
    // true where no next level exists.
    const Case cases[] = {
        {"no levels", 0, "{}", true, {}, -1, -1, true},
        {"at the start", 3, "{}", false, {false, false, false}, -1, 0, false},
        {"level 2 of three", 3, R"({"level": 2, "points": 40})", false, {true, true, false}, 1, 2, false},
        {"a level-up due", 3, R"({"level": 2, "points": 100})", false, {true, true, false}, 1, 2, true},
        {"completed", 3, R"({"level": 3})", true, {true, true, true}, 2, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto season = Season(c.levels, c.progress);
        EXPECT_EQ(season->maxLevel(), c.levels);
        EXPECT_EQ(season->isCompleted(), c.completed);
        EXPECT_EQ(season->season(), 4);
        // Plain level plus one, even when the season has no such level. Looking that number up
        // then gives null.
        EXPECT_EQ(season->nextLevel(), season->level() + 1);
        std::vector<bool> completed;
        for (const auto& level : season->levels()) completed.push_back(level->completed());
        EXPECT_EQ(completed, c.levelsCompleted);
        // Level numbers run from 1 to the highest level. Anything outside gives null and not an
        // error.
        for (const int32_t outside : {-1, 0, c.levels + 1}) EXPECT_EQ(season->GetLevelData(outside), nullptr);
        auto& model = Model<ItemModelBattlePassSeason>(Engine::Any(season));
        // index() counts from 0, so -1 is free to stand for no level.
        const auto position = [](const std::shared_ptr<Corvel::Kalv::BattlePass::BattlePassSeasonLevel>& l) {
            return l == nullptr ? -1 : l->index();
        };
        EXPECT_EQ(position(model.currentLevelData()), c.current);
        EXPECT_EQ(position(model.nextLevelData()), c.next);
        EXPECT_EQ(model.currentLevelIsCompleted(), c.levelUpDue);
        EXPECT_EQ(model.completed(), c.completed);
        EXPECT_EQ(model.maxLevel(), c.levels);
        EXPECT_EQ(model.levels().size(), static_cast<size_t>(c.levels));
        // Nothing is claimable before a level is completed.
        EXPECT_EQ(season->hasReward(), c.current >= 0);
        EXPECT_EQ(model.hasReward(), c.current >= 0);
    }
}

TEST_F(BattlePassSeasonTest, NeighboursAndTheCurrentLevelFollowPositionAndNumber) {
    const auto season = Season(3, R"({"level": 2})");
    const auto levels = season->levels();
    EXPECT_FALSE(levels[0]->hasPrevLevel());
    EXPECT_TRUE(levels[0]->hasNextLevel());
    EXPECT_TRUE(levels[1]->hasPrevLevel());
    EXPECT_TRUE(levels[1]->hasNextLevel());
    EXPECT_FALSE(levels[2]->hasNextLevel());
    // The level whose number equals the levels completed: the one just reached.
    EXPECT_FALSE(levels[0]->isCurrent());
    EXPECT_TRUE(levels[1]->isCurrent());
    // Looked up by number, so 2 finds the entry at position 1.
    EXPECT_EQ(season->GetLevelData(2), levels[1]);
    EXPECT_EQ(levels[1]->freeReward()->rewardItemPreview(), season->receipt()->levels[1]->freeRewardPreview[0]);
    EXPECT_EQ(levels[1]->passReward()->level(), 2);
    EXPECT_TRUE(levels[1]->freeReward()->isFree());
    EXPECT_FALSE(levels[1]->passReward()->isFree());
    // A level without previews has rewards without one.
    auto receipt = Receipt(1);
    // Cleared before the season is built, so the reward is made with no preview at hand and must
    // answer null.
    receipt->levels[0]->freeRewardPreview.clear();
    const BattlePassSeason bare(std::make_shared<FixedClock>(), Progress("{}"), receipt);
    EXPECT_EQ(bare.levels()[0]->freeReward()->rewardItemPreview(), nullptr);
}

TEST_F(BattlePassSeasonTest, ARewardIsClaimableOnlyWhenCompletedUnclaimedAndFreeOrWithThePass) {
    struct Case {
        const char* label;
        const char* progress;
        bool levelHasReward;
        bool passHasReward;
        bool passCanClaim;
        bool passNeedsPassToClaim;
        bool freeCanClaim;
    };
    // In the flags, 1 is bit 0, the first level. In the first row the free reward is taken and the
    // pass reward is still there but out of reach, so the level reports no reward while the pass
    // reward reports one and asks for the pass. With the pass the same reward becomes claimable.
    // Level 0 in the last row means nothing is completed, so owning the pass does not help.
    const Case cases[] = {
        {"free claimed, pass not, without the pass", R"({"level": 1, "freeClaimed": [1]})", false, true, false, true,
         false},
        {"the same with the pass", R"({"level": 1, "hasPass": true, "freeClaimed": [1]})", true, true, true, false,
         false},
        {"both claimed", R"({"level": 1, "hasPass": true, "freeClaimed": [1], "passClaimed": [1]})", false, false,
         false, false, false},
        {"nothing claimed, without the pass", R"({"level": 1})", true, true, false, true, true},
        {"not completed", R"({"level": 0, "hasPass": true})", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto season = Season(2, c.progress);
        const auto& level = season->levels()[0];
        EXPECT_EQ(level->hasReward(), c.levelHasReward);
        auto& pass = Model<ItemModelBattlePassLevelReward>(Engine::Any(level->passReward()));
        EXPECT_EQ(pass.hasReward(), c.passHasReward);
        EXPECT_EQ(pass.canClaim(), c.passCanClaim);
        EXPECT_EQ(pass.needPassToClaim(), c.passNeedsPassToClaim);
        // Depends only on owning the pass, so it also holds for rewards already claimed or not yet
        // reached.
        EXPECT_EQ(pass.needPass(), !level->hasPass());
        auto& free = Model<ItemModelBattlePassLevelReward>(Engine::Any(level->freeReward()));
        EXPECT_EQ(free.canClaim(), c.freeCanClaim);
        EXPECT_FALSE(free.needPass());
        EXPECT_EQ(free.claimed(), level->freeClaimed());
        EXPECT_EQ(pass.claimed(), level->passClaimed());
    }
}

TEST_F(BattlePassSeasonTest, LevelUpCarriesTheSurplusAndStopsAtTheLastLevel) {
    const auto season = Season(2, R"({"level": 0, "points": 0})");
    EXPECT_FALSE(season->HasLevelUp());
    season->AddPoints(130);
    ASSERT_TRUE(season->HasLevelUp());
    season->LevelUp();
    // 130 points less the level's cost of 100 leave 30, and 70 more are then exactly enough for
    // the second level.
    EXPECT_EQ(season->points(), 30);
    EXPECT_EQ(season->level(), 1);
    EXPECT_TRUE(season->levels()[0]->completed());
    EXPECT_FALSE(season->HasLevelUp());
    season->AddPoints(70);
    ASSERT_TRUE(season->HasLevelUp());
    season->LevelUp();
    EXPECT_TRUE(season->isCompleted());
    season->AddPoints(500);
    // After the last level points may still be added, but however many there are, they no longer
    // make a level-up due.
    EXPECT_FALSE(season->HasLevelUp());
}

TEST_F(BattlePassSeasonTest, TheProgressRecordRoundTripsAndDropsTrailingZeroChunks) {
    // Flag 33 sits in the second chunk; a chunk with bit 31 is negative.
    const auto progress = Progress(R"({"season": 7, "level": 35, "points": 12, "hasPass": true,
                                       "freeClaimed": [-2147483647, 2, 0, 0], "passClaimed": [0]})");
    EXPECT_TRUE(progress->freeClaimedRewards.GetState(0));
    EXPECT_FALSE(progress->freeClaimedRewards.GetState(1));
    EXPECT_TRUE(progress->freeClaimedRewards.GetState(31));
    EXPECT_TRUE(progress->freeClaimedRewards.GetState(33));
    // Past the last chunk: not claimed.
    EXPECT_FALSE(progress->freeClaimedRewards.GetState(200));
    EXPECT_FALSE(progress->passClaimedRewards.GetState(0));
    const auto written = std::make_shared<Hash>();
    progress->Write(written);
    // The two zero chunks at the end are gone, and a list of zeros only is written as an empty
    // one. This gives equal flags one written form, which the second round below relies on.
    EXPECT_EQ(written->ToString(),
              R"({"season":7,"level":35,"points":12,"hasPass":true,"freeClaimed":[-2147483647,2],"passClaimed":[]})");
    BattlePassProgress again;
    again.Reload(written);
    const auto rewritten = std::make_shared<Hash>();
    again.Write(rewritten);
    EXPECT_EQ(rewritten->ToString(), written->ToString());

    again.Clear();
    const auto cleared = std::make_shared<Hash>();
    again.Write(cleared);
    EXPECT_EQ(cleared->ToString(),
              R"({"season":0,"level":0,"points":0,"hasPass":false,"freeClaimed":[],"passClaimed":[]})");
    // Missing keys read as their defaults, and absent arrays as no flags.
    BattlePassProgress empty;
    empty.Reload(Hash::FromString(R"({"level": 3, "freeClaimed": [1]})"));
    // The second Reload gets no keys at all and must wipe what the first one set. A record that
    // only merged would keep level 3.
    empty.Reload(Hash::FromString("{}"));
    EXPECT_EQ(empty.levelIndex, 0);
    EXPECT_FALSE(empty.freeClaimedRewards.GetState(0));
}

TEST_F(BattlePassSeasonTest, ASeasonsChangeReachesEveryLevelAndRewardBeforeItsOwn) {
    const auto season = Season(2, R"({"level": 1})");
    std::vector<std::string> order;
    // The inner function copies the name, since each call's argument is gone by the time the event
    // fires, but refers to the shared list.
    const auto note = [&order](std::string what) { return [&order, what] { order.push_back(what); }; };
    season->changed().Add(note("season"));
    for (const auto& level : season->levels()) {
        const std::string name = "level " + std::to_string(level->level());
        level->changed().Add(note(name));
        level->freeReward()->changed().Add(note(name + " free"));
        level->passReward()->changed().Add(note(name + " pass"));
    }
    season->MarkAsChanged();
    // Rewards come before their level and the season comes last, so a listener on the season finds
    // everything below it already notified.
    EXPECT_EQ(order, (std::vector<std::string>{"level 1 free", "level 1 pass", "level 1", "level 2 free",
                                               "level 2 pass", "level 2", "season"}));
    // The item models redraw on their item's change.
    auto& seasonModel = Model<ItemModelBattlePassSeason>(Engine::Any(season));
    auto& levelModel = Model<ItemModelBattlePassSeasonLevel>(Engine::Any(season->levels()[1]));
    int redraws = 0;
    seasonModel.itemStateChanged.Add([&redraws] { ++redraws; });
    levelModel.itemStateChanged.Add([&redraws] { ++redraws; });
    season->MarkAsChanged();
    // One redraw for each model from a single change. More would mean a model is notified twice.
    EXPECT_EQ(redraws, 2);
    EXPECT_EQ(levelModel.level(), 2);
    EXPECT_FALSE(levelModel.completed());
    EXPECT_TRUE(levelModel.hasPrevLevel());
}

TEST_F(BattlePassSeasonTest, DroppingTheSeasonFreesItWholeWhileAModelKeepsItsSeason) {
    auto season = Season(2, R"({"level": 1})");
    const std::weak_ptr<BattlePassSeason> weakSeason = season;
    // Weak pointers watch the objects without keeping them alive, so they show when the last owner
    // lets go.
    const std::weak_ptr<Corvel::Kalv::BattlePass::BattlePassSeasonLevel> weakLevel = season->levels()[0];
    const auto reward = season->levels()[0]->freeReward();
    auto& model = Model<ItemModelBattlePassSeason>(Engine::Any(season));
    // Gives up the test's own reference. The model still holds the season through its item until
    // that is cleared.
    season.reset();
    EXPECT_FALSE(weakSeason.expired());
    EXPECT_EQ(model.maxLevel(), 2);
    model.ClearItem();
    EXPECT_TRUE(weakSeason.expired());
    // Expires although the test still holds one of the level's rewards, so a reward must not own
    // its level.
    EXPECT_TRUE(weakLevel.expired());
    // A reward kept alone no longer has its level.
    EXPECT_EQ(reward->level(), 0);
    EXPECT_FALSE(reward->completed());
}

TEST_F(BattlePassSeasonTest, TimeLeftCountsDownOnTheTimerAndModelsWithoutAnItemReadDefaults) {
    const auto season = Season(1, "{}");
    EXPECT_NEAR(season->timeLeft(), 90, 0.01);
    // Changed on the live receipt: the time left is worked out on each read and not fixed when the
    // season is built. An end in the past gives 0, not a negative time.
    season->receipt()->expiredAt = kNow.AddSeconds(-5);
    EXPECT_EQ(season->timeLeft(), 0);
    // An empty item must give null, zero or false from these getters, because a model can be on
    // screen before it is given an item.
    auto& empty = Model<ItemModelBattlePassSeason>(Engine::Any());
    EXPECT_EQ(empty.battlePassSeason(), nullptr);
    EXPECT_EQ(empty.maxLevel(), 0);
    EXPECT_EQ(empty.currentLevelData(), nullptr);
    EXPECT_FALSE(empty.currentLevelIsCompleted());
    auto& reward = Model<ItemModelBattlePassLevelReward>(Engine::Any());
    EXPECT_FALSE(reward.canClaim());
    // No module: claiming does nothing.
    reward.Claim();
}

}  // namespace BattlePassSeasonTests
