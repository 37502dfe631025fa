/*
 * Runs the battle-pass feature against a scripted server and a server clock set by hand. Login
 * data builds the season, profile changes rewrite its progress in place, and a season that is over
 * makes the feature send a refresh command whose reply may bring the next one. The fixture counts
 * the feature's change events and the refresh commands sent, and the tests compare both with the
 * time that has passed. Time moves in two ways: syncing the server timer decides whether a season
 * is over, and stepping the player lets timers and replies run.
 */
#include "economy/battle_pass/battle_pass_feature.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "core/json/hash.h"
#include "core/json/json_values_utils.h"
#include "core/security/sync_time.h"
#include "economy/rewards/rewards.h"
#include "engine/core/log_entry.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/lang/format.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/profile_data.h"
#include "server/server_command.h"
#include "server/support/scripted_game_server.h"
#include "support/item_data_test.h"

namespace BattlePassFeatureTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::GameServer;
using Corvel::Brolt::GameServerCommandInfo;
using Corvel::Brolt::ProfileReloadData;
using Corvel::Brolt::ServerProfileData;
using Corvel::Brolt::BattlePass::BattlePassFeature;
using Corvel::Brolt::BattlePass::GUIViewBattlePassFeature;
using Corvel::Json::Hash;
using ServerTests::ScriptedGameServer;

// The server timer is synced to this date in SetUp, so the tests do not depend on the real date.
const Engine::DateTime kNow(2030, 1, 2, 3, 4, 5, Engine::DateTimeKind::Utc);

// Writes the date with the project's own converter, so the text has the form its JSON code uses.
// Negative seconds give a date in the past.
std::string Utc(double seconds) {
    Engine::Any text;
    Corvel::Json::JsonValuesUtils::ConvertFromDateTime(kNow.AddSeconds(seconds), text);
    return text.As<std::string>();
}

// The battle-pass object the server sends: a season ending `endIn` seconds from kNow, with
// three levels of 100 points.
std::string BattlePassJson(int season, double endIn, const std::string& progress = R"({"level": 1, "points": 20})") {
    // Engine::Format takes {0} as a placeholder, so literal braces are doubled. Levels 2 and 3
    // leave out their reward lists, which also tests that these may be missing.
    return Engine::Format(R"({{"seasonData": {{"season": {0}, "expiredAt": "{1}", "levels": [
        {{"level": 1, "points": 100, "freeRewardItems": [{{"type": "Unheard"}}], "passRewardItems": []}},
        {{"level": 2, "points": 100}}, {{"level": 3, "points": 100}}]}}, "progress": {2}}})",
                          season, Utc(endIn), progress);
}

class BattlePassFeatureTest : public TestSupport::ItemDataTest {
protected:
    // The base class goes first here and last in TearDown. The static server and module objects
    // are reset on both sides so that nothing from one test is found by the next.
    void SetUp() override {
        ItemDataTest::SetUp();
        Corvel::SyncTime::serverTimer().Sync(kNow);
        GameServer::Reset();
        AppModules::Reset();
        constexpr const char* kCommand = "Corvel.Brolt.GameServerCommandInfo,Corvel.Brolt";
        WriteItem("Items/Claim", kCommand, "Claim", R"({"commandName": "claimLevelReward"})");
        WriteItem("Items/Refresh", kCommand, "Refresh", R"({"commandName": "refreshBattlePass"})");
        // The names listed here are the ones the feature's two commands are looked up by further
        // down.
        WriteLoader(R"([{"name": "Claim", "path": "Items/Claim", "guid": "g1"},
                        {"name": "Refresh", "path": "Items/Refresh", "guid": "g2"}])");
        server_ = &Engine::SceneNode::Create("Server").AddComponent<ScriptedGameServer>();
        // Unless a test says otherwise, the refresh answers no battle pass.
        Answer("{}");
        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        root.AddComponent<AppModules>();
        Engine::SceneNode& node = Engine::SceneNode::Create("BattlePass");
        node.transform().SetParent(&root.transform());
        feature_ = &node.AddComponent<BattlePassFeature>();
        feature_->claimRewardCommandInfo = Corvel::DB::DBList::GetItem<GameServerCommandInfo>("Claim");
        feature_->refreshSeasonCommandInfo = Corvel::DB::DBList::GetItem<GameServerCommandInfo>("Refresh");
        // Counts the feature's announcements. Tests compare differences, because a login may
        // announce as well.
        feature_->changed().Add([this] { ++changes_; });
    }
    void TearDown() override {
        GameServer::Reset();
        AppModules::Reset();
        ItemDataTest::TearDown();
    }
    // Each refresh answers `battlePass` (an empty text: a reply without it).
    void Answer(const std::string& battlePass) {
        // The text {} selects a reply without a battlePass key, and other text is pasted in as
        // that key's value. Scripting the command again replaces the earlier answer, so a test can
        // change it midway.
        ScriptedGameServer::Script script;
        const std::string reply =
            battlePass == "{}" ? R"({"result": true})" : R"({"result": true, "battlePass": )" + battlePass + "}";
        // The reply is captured by copy because the script runs long after this call has returned.
        script.reply = [reply](const Corvel::Server::ServerCommand&) { return ScriptedGameServer::Json(reply); };
        server_->ScriptCommand("refreshBattlePass", script);
    }
    // Counts from the start of the test, so a second refresh is expected as 2 and not as 1.
    int Refreshes() const {
        int count = 0;
        for (const auto& command : server_->sent()) count += command->commandName == "refreshBattlePass" ? 1 : 0;
        return count;
    }
    void Login(const std::string& battlePass) {
        feature_->LoadLoginResult(
            *Hash::FromString(battlePass.empty() ? "{}" : R"({"battlePass": )" + battlePass + "}"));
    }
    // Puts all changes into one list and reloads once, which lets a test tell an announcement per
    // change from one per reload.
    void Change(const std::vector<std::string>& changes) {
        ProfileReloadData data(std::make_shared<ServerProfileData>(Hash::FromString("{}"), "player"));
        for (const std::string& change : changes) data.customChangesList.push_back(Hash::FromString(change));
        feature_->Reload(data);
    }

    ScriptedGameServer* server_ = nullptr;
    BattlePassFeature* feature_ = nullptr;
    int changes_ = 0;
};

TEST_F(BattlePassFeatureTest, ALoginWithoutABattlePassBuildsAnEmptySeasonAndRefreshesAtOnce) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Screen");
    GUIViewBattlePassFeature& view = node.AddComponent<GUIViewBattlePassFeature>();
    // The view is shown before the login, so it must cope with having no season and then pick up
    // the one the login builds.
    view.Show();
    EXPECT_EQ(view.currentSeason(), nullptr);
    EXPECT_FALSE(view.hasBattlePass());

    Login("");
    const auto season = feature_->currentSeason();
    ASSERT_NE(season, nullptr);
    EXPECT_EQ(season->season(), 0);
    EXPECT_EQ(season->maxLevel(), 0);
    // With no levels, 0 completed levels already equal the highest level, so an empty season
    // counts as completed.
    EXPECT_TRUE(season->isCompleted());
    EXPECT_EQ(season->timeLeft(), 0);
    EXPECT_EQ(Refreshes(), 1);
    EXPECT_EQ(view.currentSeason(), season);
    // A season object exists now, but one without levels and time does not count as a battle pass
    // for the screen.
    EXPECT_FALSE(view.hasBattlePass());
    // The refresh answered no battle pass: nothing changed and no timer runs.
    player.Frames(10, 1.0f);
    EXPECT_EQ(feature_->currentSeason(), season);
    EXPECT_EQ(Refreshes(), 1);
}

TEST_F(BattlePassFeatureTest, TheLoginsSeasonIsReadWithItsLevelsAndProgress) {
    // The progress claims season 9 while the season data says 5, so the checks can tell which one
    // is used. The 1 in freeClaimed is a bit mask, not a level number: bit 0 stands for the first
    // level.
    Login(BattlePassJson(5, 3600, R"({"season": 9, "level": 1, "points": 20, "hasPass": true, "freeClaimed": [1]})"));
    const auto season = feature_->currentSeason();
    ASSERT_NE(season, nullptr);
    EXPECT_EQ(season->season(), 5);
    EXPECT_NEAR(season->timeLeft(), 3600, 1);
    ASSERT_EQ(season->maxLevel(), 3);
    EXPECT_EQ(season->levels()[1]->level(), 2);
    EXPECT_EQ(season->levels()[1]->points(), 100);
    // A reward item of a kind nobody knows is an empty entry.
    ASSERT_EQ(season->receipt()->levels[0]->freeRewardPreview.size(), 1u);
    EXPECT_EQ(season->levels()[0]->freeReward()->rewardItemPreview(), nullptr);
    EXPECT_EQ(season->level(), 1);
    EXPECT_EQ(season->points(), 20);
    EXPECT_TRUE(season->hasPass());
    EXPECT_TRUE(season->levels()[0]->freeClaimed());
    // The progress's own season number is not the server's to set here.
    EXPECT_EQ(feature_->seasonProgress()->season, 0);
    EXPECT_EQ(season->passPrice(), nullptr);
    EXPECT_EQ(Refreshes(), 0);
}

TEST_F(BattlePassFeatureTest, CustomChangesReplaceTheProgressInPlaceAndAnnounceIt) {
    // Before any season: ignored.
    Change({R"({"battlePass": {"progress": {"level": 2}}})"});
    EXPECT_EQ(changes_, 0);
    Login(BattlePassJson(5, 3600, R"({"level": 1, "points": 20, "hasPass": true, "freeClaimed": [1]})"));
    const auto season = feature_->currentSeason();
    // Kept to show that a change writes into this same object. A new one would leave the season
    // reading old progress.
    const auto progress = feature_->seasonProgress();
    int seasonChanges = 0;
    int levelChanges = 0;
    season->changed().Add([&seasonChanges] { ++seasonChanges; });
    season->levels()[2]->changed().Add([&levelChanges] { ++levelChanges; });
    struct Step {
        const char* label;
        const char* change;
        int32_t level;
        int32_t points;
        bool hasPass;
        bool freeClaimed;
        int announced;
    };
    // The steps build on each other, each starting from what the one before left behind. A
    // progress replaces the whole record: the third step has no hasPass or freeClaimed, so both
    // fall back to false. A null change selects the two-item list, where the last item wins and
    // its missing points read as 0.
    const Step steps[] = {
        {"no battle pass in the change", R"({"updatedBikeParts": []})", 1, 20, true, true, 0},
        {"no progress: kept, still announced", R"({"battlePass": {}})", 1, 20, true, true, 1},
        {"a progress without hasPass", R"({"battlePass": {"progress": {"level": 2, "points": 5}}})", 2, 5, false, false,
         1},
        {"two changes in one list", nullptr, 3, 0, true, false, 2},
        {"a progress that is no object", R"({"battlePass": {"progress": 7}})", 0, 0, false, false, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        const int before = changes_;
        const int seasonBefore = seasonChanges;
        const int levelBefore = levelChanges;
        if (step.change != nullptr) {
            Change({step.change});
        } else {
            Change({R"({"battlePass": {"progress": {"level": 1}}})",
                    R"({"battlePass": {"progress": {"level": 3, "hasPass": true}}})"});
        }
        EXPECT_EQ(feature_->seasonProgress(), progress);
        EXPECT_EQ(feature_->currentSeason(), season);
        EXPECT_EQ(season->level(), step.level);
        EXPECT_EQ(season->points(), step.points);
        EXPECT_EQ(season->hasPass(), step.hasPass);
        EXPECT_EQ(season->levels()[0]->freeClaimed(), step.freeClaimed);
        EXPECT_EQ(changes_ - before, step.announced);
        // The season and its levels pass on each announcement of the feature exactly once, also
        // when two come from one reload.
        EXPECT_EQ(seasonChanges - seasonBefore, step.announced);
        EXPECT_EQ(levelChanges - levelBefore, step.announced);
    }
}

TEST_F(BattlePassFeatureTest, AClaimSendsTheLevelAndKindAndShowsTheRepliesRewards) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Rewards");
    // Placed below the modules' node so that the feature's claim can find the component that shows
    // rewards.
    node.transform().SetParent(&AppModules::instance()->sceneNode().transform());
    node.AddComponent<Corvel::Brolt::Rewards>();
    ScriptedGameServer::Script script;
    script.reply = [](const Corvel::Server::ServerCommand&) {
        return ScriptedGameServer::Json(R"({"result": true, "reward": {"rewardItems": [{"type": "Nothing"}]}})");
    };
    server_->ScriptCommand("claimLevelReward", script);
    feature_->ClaimLevelReward(3, false);
    // The reply is handled during a frame, not inside the claim call.
    player.Step();
    ASSERT_EQ(server_->sent().size(), 1u);
    // Works on a copy so the recorded command stays as sent. The message id is taken out so that
    // the rest can be compared as exact text.
    auto body = std::make_shared<Hash>(*server_->sent()[0]->data);
    body->Remove("messageGuid");
    EXPECT_EQ(body->ToString(), R"({"level":3,"free":false})");
    // An unknown reward type leaves a warning, which serves as proof that the reply's reward list
    // was read.
    EXPECT_EQ(Count(Engine::LogType::Warning, "Unknown reward item type: \"Nothing\""), 1);
}

TEST_F(BattlePassFeatureTest, ASeasonsEndTurnsTheScreenOffAndRefreshesWithinHalfASecond) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Screen");
    GUIViewBattlePassFeature& view = node.AddComponent<GUIViewBattlePassFeature>();
    view.Show();
    Login(BattlePassJson(5, 10));
    EXPECT_TRUE(view.hasBattlePass());
    EXPECT_EQ(Refreshes(), 0);
    // Taken after the login so that its own announcements are not counted.
    const int before = changes_;
    for (double at = 0.5; at < 10; at += 0.5) {
        Corvel::SyncTime::serverTimer().Sync(kNow.AddSeconds(at));
        player.Step(0.5f);
    }
    EXPECT_EQ(Refreshes(), 0);
    EXPECT_EQ(changes_, before);
    // The end passes; the timer looks again within half a second of game time.
    Corvel::SyncTime::serverTimer().Sync(kNow.AddSeconds(10));
    // The view is off before any frame has run, so it reads the time itself and does not wait for
    // the feature's event.
    EXPECT_FALSE(view.hasBattlePass());
    for (int i = 0; i < 5; ++i) player.Step(0.1f);
    EXPECT_EQ(Refreshes(), 1);
    // The scripted reply has no battle pass and changes nothing, so this one announcement comes
    // from the season's end.
    EXPECT_EQ(changes_, before + 1);
}

TEST_F(BattlePassFeatureTest, ARefreshReplacesTheSeasonAndAReplyWithoutOneChangesNothing) {
    Login(BattlePassJson(5, 0.5));
    // Set after the login and before the season ends, so the first refresh already brings season
    // 6.
    Answer(BattlePassJson(6, 3600));
    Corvel::SyncTime::serverTimer().Sync(kNow.AddSeconds(1));
    // One and a half seconds of frames leave room for the half-second look and for the reply.
    player.Frames(3, 0.5f);
    ASSERT_EQ(Refreshes(), 1);
    const auto next = feature_->currentSeason();
    EXPECT_EQ(next->season(), 6);
    EXPECT_GT(next->timeLeft(), 0);

    Answer("{}");
    const int before = changes_;
    feature_->RefreshBattlePass();
    player.Step();
    EXPECT_EQ(Refreshes(), 2);
    EXPECT_EQ(feature_->currentSeason(), next);
    EXPECT_EQ(changes_, before);
}

// A server whose seasons all come over already: the timer's refreshes are at least 10 s apart.
TEST_F(BattlePassFeatureTest, ExpiredSeasonsAreRefreshedAtMostOncePerTenSeconds) {
    std::vector<float> sentAt;
    // The callback holds a reference to the local list, so no command may be sent once this test
    // has returned.
    server_->onSend = [&sentAt](const Corvel::Server::ServerCommand& command) {
        if (command.commandName == "refreshBattlePass") sentAt.push_back(Engine::Time::realtimeSinceStartup());
    };
    // The answer is itself a season that is over, so every reply calls for another refresh and
    // only the spacing holds them back.
    Answer(BattlePassJson(4, -60));
    Login(BattlePassJson(4, -60));
    // The first refresh after the login is not held back.
    EXPECT_EQ(Refreshes(), 1);
    // 35 seconds in all: one refresh at the login, then at about 10, 20 and 30 seconds, which
    // makes the four expected below.
    for (int i = 0; i < 350; ++i) player.Step(0.1f);
    ASSERT_EQ(sentAt.size(), 4u);
    for (size_t i = 1; i < sentAt.size(); ++i) {
        EXPECT_GE(sentAt[i] - sentAt[i - 1], 10.0f - 1e-3f) << i;
        // The upper bound leaves two frames of 0.1 seconds for the timer to notice that the wait
        // is over.
        EXPECT_LE(sentAt[i] - sentAt[i - 1], 10.2f) << i;
    }
    // A new login's first refresh goes out at once again.
    Login(BattlePassJson(4, -60));
    // About 5 seconds after the fourth refresh, so the login must have lifted the wait.
    EXPECT_EQ(sentAt.size(), 5u);
    EXPECT_LT(sentAt[4] - sentAt[3], 10.0f);
}

}  // namespace BattlePassFeatureTests
