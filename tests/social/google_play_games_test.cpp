/*
 * Checks how the Google Play Games adapter decides on a sign-in at start-up, how it notices a
 * sign-out made outside the game, and how it loads and reports achievements. The start-up choice
 * rests on two stored settings, wasLoggedIn and wasAutoLogin, together with the adapter's
 * autoLogin field. Restart builds a new registry over the same settings and service, which shows
 * what one run leaves to the next. Service answers arrive on a later frame unless a test sets the
 * delay to 0.
 */
#include "social/platforms/adapters/google_play_games_social.h"

#include <gtest/gtest.h>

#include "app/stores/db_store.h"
#include "core/json/json_values_utils.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/device/device_services.h"
#include "engine/device/local_games_service.h"
#include "social/social_test_support.h"

namespace GooglePlayGamesTests {

using Corvel::DB::DBSettingsUtils;
using Corvel::Json::JsonValuesUtils;
using Corvel::Social::SocialAchievementable;
using Corvel::Social::SocialBase;
using Corvel::Social::SocialPlatforms;
using Corvel::Social::GooglePlayGames::GooglePlayGamesAchievements;
using Corvel::Social::GooglePlayGames::GooglePlayGamesSocial;
using Engine::LogType;

class GooglePlayGamesTest : public SocialTests::SocialTest {
protected:
    void AddGooglePlayGames(bool autoLogin) {
        AddPlatform("GooglePlayGames", "Desktop",
                    std::string(R"([{"type": "Corvel.Social.GooglePlayGames.GooglePlayGamesSocial,Corvel.Brolt",
                                    "fields": {"autoLogin": )") +
                        (autoLogin ? "true" : "false") + R"(}},
                       {"type": "Corvel.Social.GooglePlayGames.GooglePlayGamesAchievements,Corvel.Brolt"}])");
        // Loading here lets a test reach the item and change its settings before the registry is
        // created.
        Load();
    }
    std::shared_ptr<Corvel::Json::Hash> Settings() {
        return DBSettingsUtils::GetSettings(Item("GooglePlayGames").get());
    }
    // A missing key reads as false, so a first run looks like one without an earlier sign-in.
    bool Setting(const char* key) { return JsonValuesUtils::GetBool(Settings(), key, false); }
    GooglePlayGamesSocial& Start() {
        CreateRegistry();
        player.Step();
        return dynamic_cast<GooglePlayGamesSocial&>(*Social("GooglePlayGames"));
    }
    // A start of the game after this one: a new registry over the same settings and service.
    GooglePlayGamesSocial& Restart() {
        // The old registry has to be gone before Start creates the next one. References returned
        // by an earlier Start point into the destroyed objects and must not be used afterwards.
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::SceneNode>(&SocialPlatforms::instance()->sceneNode()));
        // Cleared after the destruction, so that events raised while the old registry goes down do
        // not count for the new run.
        events.clear();
        return Start();
    }
    GooglePlayGamesAchievements& Achievements() {
        return *Social("GooglePlayGames")->GetComponent<GooglePlayGamesAchievements>();
    }
};

TEST_F(GooglePlayGamesTest, StartUpSignInFollowsWhatTheLastRunsLeft) {
    struct Case {
        bool wasLoggedIn, autoLogin, wasAutoLogin;
        int32_t signIns;
        bool interactive;
        bool initializedAtOnce;
    };
    // A user who was signed in gets one silent attempt, whatever the other two flags say.
    // Otherwise an interactive attempt is made if autoLogin is set and none was made before, as in
    // the last row. In the remaining rows nothing is asked and the platform initialises at once.
    const Case cases[] = {
        {true, false, false, 1, false, false}, {true, true, true, 1, false, false},
        {false, false, false, 0, false, true}, {false, false, true, 0, false, true},
        {false, true, true, 0, false, true},   {false, true, false, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wasLoggedIn << c.autoLogin << c.wasAutoLogin);
        // All cases share one test body, so the fixture is taken down and set up by hand for each;
        // the registry of the case before is destroyed first.
        if (SocialPlatforms::instance() != nullptr)
            Engine::Object::DestroyImmediate(Engine::Ref<Engine::SceneNode>(&SocialPlatforms::instance()->sceneNode()));
        TearDown();
        SetUp();
        // The number of sign-ins is compared exactly below, so each case needs services without
        // calls from an earlier one.
        player.context().set_device(std::make_unique<Engine::DeviceServices>());
        AddGooglePlayGames(c.autoLogin);
        // Both flags are written before the registry exists, because the adapter acts on them when
        // it starts.
        Settings()->SetValue("wasLoggedIn", Engine::Any(c.wasLoggedIn));
        Settings()->SetValue("wasAutoLogin", Engine::Any(c.wasAutoLogin));
        // Holding the answers keeps the sign-in pending, so the state between request and answer
        // can be checked.
        service().HoldAnswers();
        CreateRegistry();
        // Set on the clone: the resource cache keeps the first case's template.
        dynamic_cast<GooglePlayGamesSocial&>(*Social("GooglePlayGames")).autoLogin = c.autoLogin;
        player.Step();
        ASSERT_EQ(service().signIns().size(), static_cast<size_t>(c.signIns));
        if (c.signIns > 0) {
            EXPECT_EQ(service().signIns()[0].interactive, c.interactive);
        }
        // While a sign-in is pending no event may have come: the platform initialises after the
        // answer, or at once if it asked nothing.
        EXPECT_EQ(events, c.initializedAtOnce ? std::vector<std::string>{"initialized GooglePlayGames"}
                                              : std::vector<std::string>{});
        service().ReleaseAnswers();
        player.Step();
        // The automatic interactive attempt is made once, whatever its answer.
        EXPECT_EQ(Setting("wasAutoLogin"), c.wasAutoLogin || (c.autoLogin && c.signIns > 0));
    }
}

TEST_F(GooglePlayGamesTest, ASuccessfulSignInIsRememberedAndLaterStartsAreSilent) {
    AddGooglePlayGames(true);
    GooglePlayGamesSocial& social = Start();
    player.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"loggedIn GooglePlayGames", "initialized GooglePlayGames"}));
    EXPECT_TRUE(Setting("wasLoggedIn"));
    EXPECT_TRUE(Setting("wasAutoLogin"));
    EXPECT_EQ(social.playerId(), service().accountId());
    EXPECT_EQ(social.playerName(), "Local player");
    // The achievements need one more frame after the sign-in, for an answer of their own.
    player.Step();
    EXPECT_TRUE(Achievements().isInitialized());

    GooglePlayGamesSocial& again = Restart();
    player.Step();
    // The service outlives the restart, so its list still holds the first run's sign-in and index
    // 1 is the one made by the second run.
    ASSERT_EQ(service().signIns().size(), 2u);
    EXPECT_FALSE(service().signIns()[1].interactive);
    EXPECT_EQ(events, (std::vector<std::string>{"loggedIn GooglePlayGames", "initialized GooglePlayGames"}));
    player.Step();

    events.clear();
    again.Logout();
    // A logout clears this flag but leaves wasAutoLogin set. Together they make the next start ask
    // nothing, neither silently nor interactively.
    EXPECT_FALSE(Setting("wasLoggedIn"));
    // The achievements component gives up its state before the platform announces the logout, so a
    // listener to loggedOut finds it already uninitialised.
    EXPECT_EQ(events,
              (std::vector<std::string>{"component uninitialized GooglePlayGames", "loggedOut GooglePlayGames"}));
    EXPECT_FALSE(Achievements().isInitialized());
    EXPECT_THROW((void)again.playerId(), Corvel::Social::UserNotLoggedInException);

    // Signed out by the user, so the next start asks nothing.
    Restart();
    player.Step();
    EXPECT_EQ(service().signIns().size(), 2u);
    EXPECT_EQ(events, (std::vector<std::string>{"initialized GooglePlayGames"}));
}

TEST_F(GooglePlayGamesTest, AFailedSignInIsLoggedAndStillInitialises) {
    AddGooglePlayGames(true);
    service().FailNextSignIn("cancelled");
    Start();
    player.Step();
    EXPECT_TRUE(Logged(LogType::Warning, "Login failed: cancelled"));
    // The same order as for a failed sign-in on Game Center: the component first, then the
    // failure, then the platform.
    EXPECT_EQ(events, (std::vector<std::string>{"component initialized GooglePlayGames", "loginFailed GooglePlayGames",
                                                "initialized GooglePlayGames"}));
    EXPECT_FALSE(Setting("wasLoggedIn"));
    // Initialised means that the attempt is over, not that progress was loaded; nobody is signed
    // in here.
    EXPECT_TRUE(Achievements().isInitialized());
}

TEST_F(GooglePlayGamesTest, ASignOutInTheServiceScreensWhilePausedIsNoticedAfterTheResume) {
    AddGooglePlayGames(true);
    Start();
    player.Frames(2);
    events.clear();

    player.Pause(true);
    service().SignOutFromServiceScreens();
    player.Frames(3);
    // The sign-out has already happened, but nothing is noticed during the three paused frames;
    // the first frame after the resume reports it.
    EXPECT_TRUE(events.empty());
    player.Pause(false);
    player.Step();
    EXPECT_EQ(events,
              (std::vector<std::string>{"component uninitialized GooglePlayGames", "loggedOut GooglePlayGames"}));
    // The outside sign-out clears the stored flag just as Logout does, so the next start does not
    // try a silent sign-in.
    EXPECT_FALSE(Setting("wasLoggedIn"));
}

TEST_F(GooglePlayGamesTest, TheSignOutCheckEndsFiveSecondsAfterTheResumeAndStopsOnPause) {
    AddGooglePlayGames(true);
    GooglePlayGamesSocial& social = Start();
    player.Frames(2);
    events.clear();

    player.Pause(true);
    player.Pause(false);
    player.Frames(60, 0.1f);
    // The 60 frames above make 6 s, past the five seconds of checking after a resume, so this
    // sign-out goes unseen.
    service().SignOutFromServiceScreens();
    player.Frames(10);
    EXPECT_TRUE(events.empty());

    // Signed in again; a pause stops the check, so a sign-out then goes unseen until a resume.
    social.Login();
    player.Frames(2);
    events.clear();
    // The resume in the middle starts a check and the second pause ends it before a frame has run.
    // The later resume starts a new one, which finds the sign-out.
    player.Pause(true);
    player.Pause(false);
    player.Pause(true);
    service().SignOutFromServiceScreens();
    player.Frames(10);
    EXPECT_TRUE(events.empty());
    player.Pause(false);
    player.Frames(10);
    EXPECT_EQ(events,
              (std::vector<std::string>{"component uninitialized GooglePlayGames", "loggedOut GooglePlayGames"}));
}

TEST_F(GooglePlayGamesTest, AchievementsLoadInPercentAndReportTheFloatPercentage) {
    AddGooglePlayGames(true);
    // Without a delay the answers come inside the calls, so progress can be stored and signed out
    // of without running frames. Start then finds that progress through its own sign-in.
    service().answerDelayFrames = 0;
    service().SignIn(true, {});
    service().ReportProgress("a", 37.5, {});
    service().ReportProgress("b", 100, {});
    service().SignOut();
    Start();
    GooglePlayGamesAchievements& achievements = Achievements();
    EXPECT_TRUE(achievements.isInitialized());
    EXPECT_TRUE(achievements.achievementsProgressLoaded);
    // The service counts in percent and the component in ratios: 37.5 becomes 0.375 and 100
    // becomes 1.
    EXPECT_FLOAT_EQ(achievements.GetLoadedProgress("a"), 0.375f);
    EXPECT_EQ(achievements.GetLoadedProgress("b"), 1.0f);

    struct Case {
        int32_t current, max;
        double percent;
    };
    // The percentage is worked out in float and then widened: 1 of 3 gives 33.333336, and the
    // exact comparison would fail if it were computed in double. A maximum of 0 gives 0 instead of
    // a division by zero, and 15 of 10 and -2 of 10 are held at 100 and 0.
    const Case cases[] = {{1, 3, static_cast<double>(33.333336f)}, {0, 0, 0}, {15, 10, 100}, {-2, 10, 0}};
    for (const Case& c : cases) {
        // Reset for each case, so a true answer shows that this report's callback ran, and ran
        // before the call returned.
        bool answer = false;
        achievements.ReportAchievement("a", c.current, c.max, [&answer](bool success) { answer = success; });
        EXPECT_TRUE(answer);
        EXPECT_EQ(service().reports().back().percent, c.percent) << c.current << "/" << c.max;
    }
    EXPECT_FLOAT_EQ(achievements.GetLoadedProgress("a"), 0.375f);  // reports leave the loaded progress

    service().FailNextLoad();
    achievements.ReloadAchievementsProgress();
    EXPECT_TRUE(achievements.isInitialized());
    // A failed reload drops the progress loaded earlier but leaves the component initialised, so
    // this flag is what tells an account without progress from a load that failed.
    EXPECT_FALSE(achievements.achievementsProgressLoaded);
    EXPECT_EQ(achievements._loadedProgress.Count(), 0);

    achievements.ShowAchievements();
    EXPECT_EQ(service().screensShown(), (std::vector<std::string>{"achievements"}));
}

}  // namespace GooglePlayGamesTests
