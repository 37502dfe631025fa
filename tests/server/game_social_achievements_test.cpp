/*
 * Checks that achievement progress goes from the server profile to the device's games service, one
 * report per pass. Start() brings up the game, reconnects and lets the first pass finish, so a
 * test counts its reports from a quiet state. The tests then reload the profile or call
 * SendProgress(), step the player frame by frame and compare the number of reports. Holding the
 * service's answers freezes a pass midway, which is how overlapping and unanswered passes are
 * produced.
 */
#include "social/game_social/game_social_achievements.h"

#include <gtest/gtest.h>

#include <string>

#include "app/app_modules.h"
#include "engine/core/log_sink.h"
#include "engine/device/device.h"
#include "engine/device/local_games_service.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"

namespace GameSocialAchievementsTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::GameSocialAchievements;
using Corvel::Brolt::ServerProfile;

// The shipped data: the placeholder "Sessions" achievement (the profile's "sessionsCount" out of
// 10) with its key "sessions" on the desktop's games-service stand-in, which keeps the progress
// loaded at sign-in, so every pass reports again what is above it.
class GameSocialAchievementsTest : public ServerTests::GameStartTest {
protected:
    void TearDown() override {
        GameSocialAchievements::ResetState();
        GameStartTest::TearDown();
    }
    Engine::LocalGamesService& service() {
        return dynamic_cast<Engine::LocalGamesService&>(Engine::Device::gamesService());
    }
    // The checks are EXPECT because gtest's ASSERT macros need a function that returns void.
    GameSocialAchievements& Start() {
        GameSocialAchievements::ResetState();
        EXPECT_NE(StartGame(), nullptr);
        EXPECT_TRUE(Reconnect());
        auto* achievements = AppModules::GetInstance<GameSocialAchievements>();
        EXPECT_NE(achievements, nullptr);
        Settle(*achievements);
        return *achievements;
    }
    void Settle(GameSocialAchievements& achievements) {
        // The first three frames run even when isSending() is false, so a pass that begins a
        // little late is still waited for. The loop gives up quietly after 600 frames.
        for (int32_t i = 0; i < 600 && (achievements.isSending() || i < 3); ++i) player.Step();
    }
    size_t Reports() const {
        return dynamic_cast<Engine::LocalGamesService&>(Engine::Device::gamesService()).reports().size();
    }
};

TEST_F(GameSocialAchievementsTest, TheFirstProfileLoadReportsTheSessionsCount) {
    GameSocialAchievements& achievements = Start();
    const int32_t sessions = AppModules::GetInstance<ServerProfile>()->profileData().GetInt32("sessionsCount");
    ASSERT_GT(sessions, 0);
    ASSERT_FALSE(service().reports().empty());
    EXPECT_EQ(service().reports().back().id, "sessions");
    // One session is a tenth of the goal: a count of 2 is reported as 20 percent, while
    // GetAchievementProgress() below gives the raw 2.
    EXPECT_NEAR(service().reports().back().percent, sessions * 10.0, 1e-3);
    const auto keys = GameSocialAchievements::GetAchievements(
        Corvel::DB::DBList::GetItem<Corvel::Social::SocialPlatformInfo>("GooglePlayGames").get());
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(achievements.GetAchievementProgress(keys[0]->achievement.get()), sessions);
}

TEST_F(GameSocialAchievementsTest, AReloadThatChangesNoProgressSendsNothing) {
    GameSocialAchievements& achievements = Start();
    const size_t before = Reports();
    AppModules::GetInstance<ServerProfile>()->ReloadProfile();
    Settle(achievements);
    // Settle() may return after three idle frames; these 30 more give a late report time to show
    // up.
    for (int32_t i = 0; i < 30; ++i) player.Step();
    EXPECT_EQ(Reports(), before);
}

TEST_F(GameSocialAchievementsTest, APassAskedForDuringAPassMakesExactlyOneMore) {
    GameSocialAchievements& achievements = Start();
    const size_t before = Reports();
    service().HoldAnswers();
    achievements.SendProgress();
    for (int32_t i = 0; i < 5; ++i) player.Step();
    EXPECT_EQ(Reports(), before + 1);  // waiting for its answer
    achievements.SendProgress();
    achievements.SendProgress();
    service().ReleaseAnswers();
    Settle(achievements);
    // The pass in flight and one follow-up. Had both calls during the pass been queued the total
    // would be before + 3, had both been dropped before + 1.
    EXPECT_EQ(Reports(), before + 2);
}

TEST_F(GameSocialAchievementsTest, AReportNeverAnsweredIsGivenUpOnAndThePassEnds) {
    GameSocialAchievements& achievements = Start();
    service().HoldAnswers();
    achievements.SendProgress();
    for (int32_t i = 0; i < 25; ++i) player.Step(1.0f);
    // Still waiting after 25 steps of 1.0f and done after 35, so the limit on the wait lies
    // between the two.
    EXPECT_TRUE(achievements.isSending());
    for (int32_t i = 0; i < 10; ++i) player.Step(1.0f);
    EXPECT_FALSE(achievements.isSending());
    EXPECT_EQ(Count(Engine::LogType::Warning, "No report answer from GooglePlayGames for sessions"), 1);
    service().ReleaseAnswers();
}

}  // namespace GameSocialAchievementsTests
