/*
 * Drives the Game Center adapter frame by frame and checks its sign-in, the order of its events
 * and the delayed loading of achievements. Start creates the platform and runs one frame, which
 * sends the sign-in; the answer takes a further frame. Failures are therefore arranged on the
 * service before the call they should hit. The last test covers the Facebook adapter, which stays
 * uninitialised however long it runs.
 */
#include "social/platforms/adapters/game_center_social.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/lang/errors.h"
#include "social/platforms/adapters/facebook_social.h"
#include "social/social_test_support.h"

namespace GameCenterTests {

using Corvel::Social::SocialBase;
using Corvel::Social::Facebook::FacebookFriends;
using Corvel::Social::GameCenter::GameCenterAchievements;
using Corvel::Social::GameCenter::GameCenterSocial;
using Engine::LogType;

class GameCenterTest : public SocialTests::SocialTest {
protected:
    GameCenterSocial& Start() {
        AddPlatform("GameCenter", "Desktop", R"([{"type": "Corvel.Social.GameCenter.GameCenterSocial,Corvel.Brolt"},
                                         {"type": "Corvel.Social.GameCenter.GameCenterAchievements,Corvel.Brolt"}])");
        CreateRegistry();
        player.Step();
        return dynamic_cast<GameCenterSocial&>(*Social("GameCenter"));
    }
    // Both lookups are used without a null check, so Start has to run first.
    GameCenterAchievements& Achievements() { return *Social("GameCenter")->GetComponent<GameCenterAchievements>(); }
};

TEST_F(GameCenterTest, StartUpAuthenticatesAndAnnouncesTheResultBeforeInitialising) {
    GameCenterSocial& social = Start();
    player.Step();
    EXPECT_TRUE(Logged(LogType::Log, "GC logged in: True"));
    EXPECT_EQ(events, (std::vector<std::string>{"loggedIn GameCenter", "initialized GameCenter"}));
    EXPECT_EQ(social.playerId(), service().accountId());
    EXPECT_TRUE(service().signIns()[0].interactive);

    events.clear();
    social.Logout();
    EXPECT_TRUE(Logged(LogType::Warning, "Unsupported"));
    player.Step();
    // Logout changes nothing here: it logs a warning, raises no event and leaves the user signed
    // in.
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(social.isLoggedIn());

    service().FailNextSignIn("no");
    social.Login();
    player.Step();
    // A failed sign-in ends the achievements' wait early. Their component reports itself
    // initialised at once, before the platform announces the failure.
    EXPECT_EQ(events, (std::vector<std::string>{"component initialized GameCenter", "loginFailed GameCenter"}));
    events.clear();
    social.Login();
    player.Step();
    // The achievements reload for the new user; the platform raises only the sign-in.
    EXPECT_EQ(events, (std::vector<std::string>{"component uninitialized GameCenter", "loggedIn GameCenter"}));
}

TEST_F(GameCenterTest, AFailedAuthenticationIsReportedAndStillInitialises) {
    service().FailNextSignIn("no");
    Start();
    player.Step();
    EXPECT_TRUE(Logged(LogType::Log, "GC logged in: False"));
    // The platform's own initialized event comes last and comes despite the failure, so code that
    // waits for it is not held up by a refused sign-in.
    EXPECT_EQ(events, (std::vector<std::string>{"component initialized GameCenter", "loginFailed GameCenter",
                                                "initialized GameCenter"}));
}

TEST_F(GameCenterTest, AchievementsLoadTenSecondsOfGameTimeAfterTheSignIn) {
    Start();
    // Quarter-second frames: a frame's game time is capped at a third of a second.
    player.Step(0.25f);  // the sign-in answers
    // 39 frames of 0.25 s make 9.75 s, just short of the ten seconds; the next three bring it to
    // 10.5 s.
    player.Frames(39, 0.25f);
    EXPECT_FALSE(Achievements().isInitialized());
    player.Frames(3, 0.25f);
    EXPECT_TRUE(Achievements().isInitialized());
    EXPECT_TRUE(Achievements().achievementsProgressLoaded);

    // A report's answer, success or not, stores its ratio.
    service().FailNextReport();
    // Starts as true so that the false expected below can come only from the callback.
    bool answer = true;
    Achievements().ReportAchievement("x", 1, 4, [&answer](bool success) { answer = success; });
    player.Step();
    EXPECT_FALSE(answer);
    EXPECT_EQ(Achievements().GetLoadedProgress("x"), 0.25f);
    // One step of four is kept as the ratio 0.25 but goes to the service as 25 percent.
    EXPECT_EQ(service().reports().back().percent, 25);
}

TEST_F(GameCenterTest, AchievementsDoNotLoadWhileGameTimeStands) {
    Start();
    player.Step();
    Engine::Time::set_timeScale(0);
    // These 80 frames last 20 s of real time, twice the delay, yet add no game time.
    player.Frames(80, 0.25f);
    EXPECT_FALSE(Achievements().isInitialized());
    Engine::Time::set_timeScale(1);
    // With the clock running again, 43 frames give 10.75 s, enough for the full ten seconds.
    player.Frames(43, 0.25f);
    EXPECT_TRUE(Achievements().isInitialized());
}

TEST_F(GameCenterTest, TheSocialNetworkAdapterNeverInitialises) {
    AddPlatform("Network", "Desktop", R"([{"type": "Corvel.Social.Facebook.FacebookSocial,Corvel.Brolt"},
                                          {"type": "Corvel.Social.Facebook.FacebookFriends,Corvel.Brolt",
                                           "fields": {"appLinkUrl": "https://example.invalid/app"}}])");
    CreateRegistry();
    // Even with game time capped at a third of a second per frame, these frames add up to about 33
    // s, so a mere delay would have ended.
    player.Frames(100, 0.5f);
    SocialBase& social = *Social("Network");
    EXPECT_FALSE(social.isInitialized());
    EXPECT_TRUE(events.empty());
    EXPECT_THROW((void)social.isLoggedIn(), Engine::NotImplementedException);
    FacebookFriends& friends = *social.GetComponent<FacebookFriends>();
    EXPECT_EQ(friends.appLinkUrl, "https://example.invalid/app");
    // There is nothing to compare afterwards; the call just has to return without throwing.
    friends.InviteFriends();
}

}  // namespace GameCenterTests
