/*
 * Drives the testing social platform and its achievement and score components through simulated
 * frames, checking that each operation answers only after its configured delay. Start writes one
 * platform item from JSON fields, creates the registry, steps one frame and returns the platform.
 * Most tests then advance in frames of 0.02 s, so a delay of 0.5 s takes 25 of them. The picture
 * test also talks to a local HTTP server and therefore waits by the real clock as well.
 */
#include "social/platforms/adapters/social_testing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "app/stores/db_store.h"
#include "core/json/json_values_utils.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/device/device_services.h"
#include "engine/math/color32.h"
#include "engine/render/png_codec.h"
#include "engine/render/texture2d.h"
#include "server/web.h"
#include "social/social_test_support.h"
#include "tools/game_server/game_server_host.h"

namespace SocialTestingTests {

using Corvel::Social::SocialAchievementable;
using Corvel::Social::SocialAchievementableTesting;
using Corvel::Social::SocialScorableTesting;
using Corvel::Social::SocialTesting;
using Engine::LogType;

// The pixels are all one colour, so the tests tell pictures apart by their width.
std::string Png(int32_t width, int32_t height) {
    const std::vector<Engine::Color32> pixels(static_cast<size_t>(width * height), Engine::Color32(9, 9, 9, 255));
    const std::vector<uint8_t> bytes = Engine::PngCodec::Encode(width, height, pixels);
    return std::string(bytes.begin(), bytes.end());
}

class SocialTestingTest : public SocialTests::SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        // This name fills {0} in the configured user ids, so it is set before any platform is
        // created.
        player.context().device().info().userName = "tester";
    }
    // The fields must be a JSON object and go into the SocialTesting component unchanged. The
    // achievement and score components keep their own 0.5 s delay, whatever _testDelay the caller
    // passes.
    SocialTesting& Start(std::string_view fields) {
        AddPlatform("Testing", "Desktop",
                    R"([{"type": "Corvel.Social.SocialTesting,Corvel.Brolt", "fields": )" + std::string(fields) + R"(},
                        {"type": "Corvel.Social.SocialAchievementableTesting,Corvel.Brolt", "fields": {"_delay": 0.5}},
                        {"type": "Corvel.Social.SocialScorableTesting,Corvel.Brolt", "fields": {"_delay": 0.5}}])");
        CreateRegistry();
        player.Step();
        return dynamic_cast<SocialTesting&>(*Social("Testing"));
    }
    // In the ids, {0} is the user name and {1} the runtime platform. The index in "f-{2}" has no
    // value to fill it, which makes it the malformed case.
    static constexpr const char* kFriends = R"({"_testDelay": 0.5, "_autoLogin": true,
        "_me": {"id": "t-{0}-{1}", "name": "Me"},
        "_friends": [{"id": "f1-{1}", "name": "One", "avatarUrl": "Pictures/One"},
                     {"id": "f-{2}", "name": "Two"}]})";
};

TEST_F(SocialTestingTest, IdsAreFormattedWithTheUserAndThePlatform) {
    SocialTesting& social = Start(kFriends);
    EXPECT_EQ(social._me.id, "t-tester-LinuxPlayer");
    EXPECT_EQ(social._friends[0].id, "f1-LinuxPlayer");
    EXPECT_EQ(social._friends[1].id, "f-{2}");  // kept as written
    int32_t errors = 0;
    // Compares only the start of the message, so further text after it does not matter. The count
    // shows that the bad id is reported once and the valid ones are not reported this way.
    for (const Engine::LogEntry& entry : player.log().entries())
        if (entry.type == LogType::Error &&
            entry.message.rfind("Testing user id \"f-{2}\" is not a valid format", 0) == 0)
            ++errors;
    EXPECT_EQ(errors, 1);
}

TEST_F(SocialTestingTest, StartUpSignsInAfterTheDelayOnlyWhenAskedTo) {
    // wasLoggedIn is the flag stored before start-up. Auto login signs in without it, remembered
    // login needs it, and the flag alone does nothing.
    struct Case {
        const char* fields;
        bool wasLoggedIn;
        bool signsIn;
    };
    // nameOf derives the names Testing0 to Testing3 from an element's address in this array, so
    // cases must be passed on by reference; a copy would have no valid index.
    const Case cases[] = {
        {R"({"_testDelay": 0.5, "_autoLogin": true})", false, true},
        {R"({"_testDelay": 0.5, "_rememberLogin": true})", true, true},
        {R"({"_testDelay": 0.5, "_rememberLogin": true})", false, false},
        {R"({"_testDelay": 0.5})", true, false},
    };
    // One platform per case, all in one registry.
    auto nameOf = [&cases](const Case& c) { return "Testing" + std::to_string(&c - cases); };
    for (const Case& c : cases) {
        AddPlatform(
            nameOf(c), "Desktop",
            R"([{"type": "Corvel.Social.SocialTesting,Corvel.Brolt", "fields": )" + std::string(c.fields) + "}]");
    }
    // The settings are reached through the items, so the loader is written before the registry
    // exists. The stored flags are then in place when the platforms start.
    Load();
    for (const Case& c : cases) {
        Corvel::DB::DBSettingsUtils::GetSettings(Item(nameOf(c)).get())
            ->SetValue("wasLoggedIn", Engine::Any(c.wasLoggedIn));
    }
    CreateRegistry();
    // 24 frames are 0.48 s, just short of the 0.5 s delay, and the two further frames reach 0.52
    // s. Even the initialized event waits for the delay.
    player.Frames(24, 0.02f);
    EXPECT_TRUE(events.empty());
    player.Frames(2, 0.02f);
    for (const Case& c : cases) {
        const std::string name = nameOf(c);
        SCOPED_TRACE(name);
        EXPECT_EQ(Social(name)->isLoggedIn(), c.signsIn);
        EXPECT_EQ(Logged(LogType::Log, "Login testing: " + name), c.signsIn);
        EXPECT_TRUE(Logged(LogType::Log, "initialized testing: " + name));
        const std::vector<std::string> expected =
            c.signsIn ? std::vector<std::string>{"initialized " + name, "loggedIn " + name}
                      : std::vector<std::string>{"initialized " + name};
        std::vector<std::string> mine;
        // Picks the events that end in this platform's name. The size check keeps the unsigned
        // subtraction from wrapping, and the names are equally long, so none is the ending of
        // another.
        for (const std::string& event : events)
            if (event.size() > name.size() && event.compare(event.size() - name.size(), name.size(), name) == 0)
                mine.push_back(event);
        EXPECT_EQ(mine, expected);
    }
}

TEST_F(SocialTestingTest, SignInAndOutAreRememberedInTheSettings) {
    SocialTesting& social = Start(R"({"_testDelay": 0.5, "_me": {"id": "me", "name": "Me"}})");
    // Reads the settings anew on each call, so it shows what was stored rather than the state of
    // the social object. A missing key counts as false.
    auto wasLoggedIn = [this] {
        return Corvel::Json::JsonValuesUtils::GetBool(Corvel::DB::DBSettingsUtils::GetSettings(Item("Testing").get()),
                                                      "wasLoggedIn", false);
    };
    player.Frames(30, 0.02f);
    EXPECT_EQ(events, (std::vector<std::string>{"initialized Testing"}));
    social.Login();
    // Login only starts the operation; the state changes once the delay has run in the frames
    // below.
    EXPECT_FALSE(social.isLoggedIn());
    player.Frames(30, 0.02f);
    EXPECT_TRUE(social.isLoggedIn());
    EXPECT_TRUE(wasLoggedIn());
    EXPECT_EQ(social.playerName(), "Me");
    EXPECT_EQ(social.playerId(), "me");
    social.Logout();
    player.Frames(30, 0.02f);
    EXPECT_FALSE(social.isLoggedIn());
    EXPECT_FALSE(wasLoggedIn());
    EXPECT_TRUE(Logged(LogType::Log, "Logout testing: Testing"));
    EXPECT_EQ(events.back(), "loggedOut Testing");
    // After signing out the id is not empty but unavailable: asking for it throws.
    EXPECT_THROW((void)social.playerId(), Corvel::Social::UserNotLoggedInException);
}

TEST_F(SocialTestingTest, FriendsAnswerAfterTheDelayAndThenHaveTheirData) {
    SocialTesting& social = Start(kFriends);
    // Friend data is null until a friends request has been answered, even for an id that is
    // configured.
    EXPECT_EQ(social.GetFriendData("f1-LinuxPlayer"), nullptr);
    std::vector<std::string> ids;
    bool answered = false;
    social.GetFriends([&](const std::vector<std::string>& list) {
        ids = list;
        answered = true;
    });
    // 20 frames give 0.4 s, so no answer is due yet; six more bring the time to 0.52 s.
    player.Frames(20, 0.02f);
    EXPECT_FALSE(answered);
    player.Frames(6, 0.02f);
    // The friend with the malformed id is still listed, under the id as written.
    EXPECT_EQ(ids, (std::vector<std::string>{"f1-LinuxPlayer", "f-{2}"}));
    EXPECT_EQ(social.GetFriendData("f1-LinuxPlayer")->ToString(),
              R"({"id":"f1-LinuxPlayer","name":"One","avatar":"Pictures/One"})");
    EXPECT_EQ(social.GetFriendData("nobody"), nullptr);
}

// Covers three sources: a friend with an avatarUrl gets the resource picture, 3 pixels wide; the
// player gets the server picture, 5 wide; an id that is no friend is also asked from the server.
TEST_F(SocialTestingTest, PicturesComeFromTheResourcesOrFromTheServerWithTheIdEscaped) {
    Write("Pictures/One.png", Png(3, 2));
    Tools::GameServer::GameServerConfig config;
    TestSupport::TempFolder folder;
    config.databasePath = (folder.path() / "profiles.db").string();
    config.picturesPath = (folder.path() / "pictures").string();
    Tools::GameServer::GameServerHost host(config, [](const std::string&) {});
    std::string error;
    ASSERT_TRUE(host.Start(error)) << error;
    // Clears web answers cached by earlier tests; the second reset below keeps this test's
    // pictures from reaching later ones.
    Corvel::Web::ResetCache();
    Tools::GameServer::HttpOverride reply;
    reply.body = Png(5, 4);
    reply.contentType = "image/png";
    // The player id "a/b?c" must arrive as one path segment. Unescaped, its slash would split the
    // path and its question mark would start a query.
    host.SetHttpOverride("/pictures/a%2Fb%3Fc.png", reply);
    host.SetHttpOverride("/pictures/stranger.png", reply);

    // The address contains the server's port, so the platform is created after the host has
    // started.
    SocialTesting& social = Start(std::string(R"({"_testDelay": 0.5, "_avatarsURI": "http://127.0.0.1:)") +
                                  std::to_string(host.httpPort()) + R"(", "_avatarPath": "pictures/{0}.png",
        "_me": {"id": "a/b?c"}, "_friends": [{"id": "one", "avatarUrl": "Pictures/One"}]})");
    std::map<std::string, Engine::Ref<Engine::Texture2D>> pictures;
    int32_t answers = 0;
    // The callbacks write to locals of this test by reference, while each keeps its own copy of
    // the key.
    auto keep = [&](const std::string& key) {
        return [&, key](const Engine::Ref<Engine::Texture2D>& texture) {
            pictures[key] = texture;
            ++answers;
        };
    };
    social.GetAvatar("one", keep("one"));
    social.GetAvatar(keep("me"));
    social.GetAvatar("stranger", keep("stranger"));
    // Server replies take real time, so a fixed number of frames could run out first. The loop
    // sleeps briefly, steps the player and gives up after 10 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (answers < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        player.Step(0.02f);
    }
    // The server stops before the assertions, because a failed ASSERT leaves the test at once.
    host.Stop();
    Corvel::Web::ResetCache();
    ASSERT_EQ(answers, 3);
    ASSERT_TRUE(pictures["one"]);
    EXPECT_EQ(pictures["one"]->width(), 3);
    ASSERT_TRUE(pictures["me"]);
    EXPECT_EQ(pictures["me"]->width(), 5);
    ASSERT_TRUE(pictures["stranger"]);
}

TEST_F(SocialTestingTest, OnePendingOperationOfEachKind) {
    SocialTesting& social = Start(R"({"_testDelay": 0.1, "_autoLogin": true, "_me": {"id": "me"}})");
    player.Frames(60, 0.02f);
    ASSERT_TRUE(social.isLoggedIn());
    auto& achievements = *social.GetComponent<SocialAchievementableTesting>();
    auto& scores = *social.GetComponent<SocialScorableTesting>();
    std::vector<std::string> answers;
    auto note = [&answers](std::string what) {
        return [&answers, what](bool success) { answers.push_back(what + (success ? " true" : " false")); };
    };
    // Reporting and unlocking share one pending slot, so the second report and the unlock are both
    // refused with an error. Refused calls never run their callbacks, which is why their notes are
    // missing from the answers below.
    achievements.ReportAchievement("a", 3, 4, note("report"));
    achievements.ReportAchievement("b", 1, 4, note("second report"));
    achievements.UnlockAchievement("c", note("unlock while reporting"));
    EXPECT_EQ(Count(LogType::Error, "Progress already reporting for some achievement"), 2);
    EXPECT_TRUE(Logged(LogType::Log, "Report achievment: a 3/4"));
    // Scores have a pending slot of their own: this report is accepted while an achievement report
    // is still running.
    scores.ReportScore(7, "board", note("score"));
    scores.ReportScore(8, "board", note("second score"));
    EXPECT_EQ(Count(LogType::Error, "Scores already reporting for some leaderboard"), 1);
    EXPECT_TRUE(Logged(LogType::Log, "Report score: board 7"));
    achievements.LoadAchievementsProgress([&answers](bool loaded, const auto& list) {
        answers.push_back(std::string("load ") + (loaded ? "true " : "false ") + std::to_string(list.size()));
    });
    achievements.LoadAchievementsProgress([&answers](bool, const auto&) { answers.push_back("second load"); });
    EXPECT_EQ(Count(LogType::Error, "Get achievements progress already executed"), 1);
    // Progress is stored when the report completes, not when it is made: it reads 0 here and 3/4 =
    // 0.75 after the frames.
    EXPECT_EQ(achievements.GetLoadedProgress("a"), 0.0f);
    // 30 frames are 0.6 s, enough for the components' 0.5 s delay; the 0.1 s in the fields belongs
    // to the platform only.
    player.Frames(30, 0.02f);
    EXPECT_EQ(answers, (std::vector<std::string>{"report true", "score true", "load true 0"}));
    EXPECT_EQ(achievements.GetLoadedProgress("a"), 0.75f);

    answers.clear();
    // The same unlock is accepted now that the earlier report has finished and freed the slot.
    achievements.UnlockAchievement("c", note("unlock"));
    EXPECT_TRUE(Logged(LogType::Log, "Unlock achievment: c"));
    player.Frames(30, 0.02f);
    EXPECT_EQ(answers, (std::vector<std::string>{"unlock true"}));
    // A successful unlock does not record any progress, unlike a report.
    EXPECT_EQ(achievements.GetLoadedProgress("c"), 0.0f);

    achievements.ShowAchievements();
    scores.ShowLeaderboards();
    scores.ShowLeaderboard("board");
    EXPECT_TRUE(Logged(LogType::Log, "ShowAchievements"));
    EXPECT_TRUE(Logged(LogType::Log, "ShowLeaderboards"));
    EXPECT_TRUE(Logged(LogType::Log, "ShowLeaderboard: board"));
}

}  // namespace SocialTestingTests
