/*
 * Checks how the game's social layer waits for its platforms, collects friends, ids and the
 * picture address, and adds or strips the platform prefix of an id. The fixture writes the layer's
 * two static events into the same list as the platform events, so their order can be compared.
 * Platforms must be added before Create, which builds the registry and then the component that
 * waits for it. Frame lengths and the time scale decide when a platform answers and when a wait
 * runs out.
 */
#include "social/game_social/game_social.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "social/platforms/adapters/social_testing.h"
#include "social/social_test_support.h"

namespace GameSocialTests {

using Corvel::Brolt::GameSocial;
using Corvel::Brolt::GameSocialPlatformInfo;
using Corvel::Social::SocialBase;
using Engine::LogType;

// This adapter does not finish initialising, which makes it a platform that blocks the wait.
constexpr const char* kNever = R"([{"type": "Corvel.Social.Facebook.FacebookSocial,Corvel.Brolt"}])";
// The argument is a whole JSON object as text and goes in unquoted, so it must be valid JSON
// itself.
std::string Testing(std::string_view fields) {
    return R"([{"type": "Corvel.Social.SocialTesting,Corvel.Brolt", "fields": )" + std::string(fields) + "}]";
}

class GameSocialTest : public SocialTests::SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        GameSocial::ResetEvents();
        // GameSocial keeps static state that outlives its component, so it is cleared on both
        // sides of a test.
        GameSocial::ResetState();
        GameSocial::socialsInited.Add([this] { events.push_back("socialsInited"); });
        GameSocial::friendsUpdated.Add([this] { events.push_back("friendsUpdated"); });
    }
    void TearDown() override {
        GameSocial::ResetEvents();
        GameSocial::ResetState();
        SocialTest::TearDown();
    }
    GameSocial& Create() {
        CreateRegistry();
        return Engine::SceneNode::Create("GameSocial").AddComponent<GameSocial>();
    }
    std::string Errors() const {
        std::string text;
        // The cast is needed because this method is const and the player's log is reached through
        // a non-const call; the entries are just read.
        for (const Engine::LogEntry& entry : const_cast<Engine::TestPlayer&>(player).log().entries())
            if (entry.type == LogType::Error) text += entry.message + "\n";
        return text;
    }
};

TEST_F(GameSocialTest, WithoutPlatformsTheWaitEndsAtOnce) {
    GameSocial& social = Create();
    // No frame has run yet: without platforms the wait is over as soon as the component is added.
    EXPECT_TRUE(social.isInited());
    EXPECT_EQ(Errors(), "");
    EXPECT_TRUE(social.GetSocialIds().empty());
    EXPECT_FALSE(social.socialAvatarUrl().has_value());
}

TEST_F(GameSocialTest, TheWaitEndsWhenThePlatformInitialises) {
    AddPlatform("Late", "Desktop", Testing(R"({"_testDelay": 0.05})"));
    GameSocial& social = Create();
    int32_t frames = 0;
    // The limit of 20 frames turns a wait that does not end into a failed check instead of an
    // endless loop.
    while (events.empty() && frames < 20) {
        EXPECT_FALSE(social.isInited());
        player.Step(0.02f);
        ++frames;
    }
    // After the Start frame, two frames of 0.02 s give 0.04 s, which is too short; the third
    // reaches 0.06 s.
    EXPECT_EQ(frames, 4);            // Start, then the 0.05 s wait
    EXPECT_TRUE(social.isInited());  // in the frame the platform finished
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(events, (std::vector<std::string>{"initialized Late", "socialsInited", "friendsUpdated"}));
}

TEST_F(GameSocialTest, APlatformThatNeverInitialisesHoldsTheWaitUntilTheSharedDeadline) {
    AddPlatform("Slow", "Desktop", Testing(R"({"_testDelay": 8})"));
    AddPlatform("Never", "Desktop", kNever);
    GameSocial& social = Create();
    // These 39 frames reach 9.75 s. The slow platform is done after 8 s, so from then on the other
    // one alone holds the wait; two more frames pass the ten seconds.
    player.Frames(39, 0.25f);
    EXPECT_TRUE(Engine::Time::time() < 10.0f);
    EXPECT_FALSE(social.isInited());
    player.Frames(2, 0.25f);
    EXPECT_TRUE(social.isInited());
    // The message names just the platform still missing at the deadline, not the slow one that
    // made it in time.
    EXPECT_EQ(Errors(), "Can't initialize platforms: [Never]\n");
    EXPECT_EQ(std::count(events.begin(), events.end(), "socialsInited"), 1);
}

TEST_F(GameSocialTest, FriendsAndPictureAddressOfTheSignedInPlatforms) {
    AddPlatform("Tester", "Desktop", Testing(R"({"_testDelay": 0.1, "_autoLogin": true, "_me": {"id": "a/b"},
        "_friends": [{"id": "f1"}, {"id": "f2"}]})"),
                R"({"encodeKey": "ts", "userAvatarUrlFormat": "https://pics.example/{0}?w={1}&h={2}"})");
    AddPlatform("Idle", "Desktop", Testing(R"({"_testDelay": 0.1, "_friends": [{"id": "x"}]})"),
                R"({"encodeKey": "id"})");
    GameSocial& social = Create();
    player.Frames(30, 0.02f);
    ASSERT_TRUE(social.isInited());
    EXPECT_TRUE(social.friendsInited());
    EXPECT_EQ(social.GetFriends(Item("Tester").get()), (std::vector<std::string>{"f1", "f2"}));
    // This platform has a friend configured but nobody signed in, so it adds nothing here or to
    // the combined list below.
    EXPECT_TRUE(social.GetFriends(Item("Idle").get()).empty());
    EXPECT_EQ(social.allFriends(), (std::vector<std::string>{"f1", "f2"}));
    // The id is percent-encoded for the address, so a/b becomes a%2Fb, and both sizes are filled
    // in as 256. The id sent in GetSocialIds keeps its plain slash behind the prefix.
    EXPECT_EQ(social.socialAvatarUrl(), "https://pics.example/a%2Fb?w=256&h=256");
    EXPECT_EQ(social.GetSocialIds(), (std::vector<std::string>{"ts:a/b"}));

    Social("Tester")->Logout();
    player.Frames(30, 0.02f);
    // Picture, friends and ids depend on the current sign-in, so all three are gone after the
    // logout.
    EXPECT_FALSE(social.socialAvatarUrl().has_value());
    EXPECT_TRUE(social.allFriends().empty());
    EXPECT_TRUE(social.GetSocialIds().empty());
}

TEST_F(GameSocialTest, APlatformThatNeverAnswersFriendsIsGivenUpOn) {
    AddPlatform("Mute", "Desktop", Testing(R"({"_testDelay": 0.1, "_autoLogin": true, "_me": {"id": "m"},
        "_friends": [{"id": "f1"}]})"),
                R"({"encodeKey": "mu"})");
    GameSocial& social = Create();
    // These ten frames make 0.2 s, enough for the 0.1 s start and the sign-in, while the friends
    // answer is still outstanding.
    player.Frames(10, 0.02f);
    ASSERT_TRUE(Social("Mute")->isLoggedIn());
    // The friends answer never comes: its wait is on game time, which now stands.
    Engine::Time::set_timeScale(0);
    // Real time goes on while game time stands: after 15 s the layer still waits, and after 35 s
    // more it has given up. The limit therefore runs on real time, or a stopped clock would hold
    // it for good.
    player.Frames(30, 0.5f);
    EXPECT_FALSE(social.friendsInited());
    player.Frames(35, 1.0f);
    EXPECT_TRUE(social.friendsInited());
    EXPECT_TRUE(Logged(LogType::Warning, "No friends answer from Mute"));
    EXPECT_TRUE(social.GetFriends(Item("Mute").get()).empty());
    Engine::Time::set_timeScale(1);
    player.Frames(10, 0.02f);  // the late answer changes nothing
    EXPECT_TRUE(social.GetFriends(Item("Mute").get()).empty());
}

TEST_F(GameSocialTest, IdOperations) {
    AddPlatform("Ab", "", "", R"({"encodeKey": "ab"})");
    AddPlatform("GooglePlayGames", "", "", R"({"encodeKey": "gpg"})");
    Load();
    const GameSocialPlatformInfo& ab = *Item("Ab");
    EXPECT_EQ(GameSocial::EncodeId("123", ab), "ab:123");
    // An id that already has the prefix comes back unchanged, so encoding twice does not give
    // ab:ab:123.
    EXPECT_EQ(GameSocial::EncodeId("ab:123", ab), "ab:123");
    // Just the leading prefix is cut off; the later colon belongs to the id. An id of another
    // platform decodes to an empty string.
    EXPECT_EQ(GameSocial::DecodeId("ab:1:2", ab), "1:2");
    EXPECT_EQ(GameSocial::DecodeId("cd:1", ab), "");
    // The colon is part of the match, so a longer key that merely begins with the same letters
    // does not count.
    EXPECT_FALSE(GameSocial::IsPlatformId("abc:1", ab));
    EXPECT_EQ(GameSocial::FindPlatformInfo("gpg:7").get(), Item("GooglePlayGames").get());
    EXPECT_FALSE(GameSocial::FindPlatformInfo("zz:7"));
}

TEST_F(GameSocialTest, APlatformWithoutEncodeKeyIsLeftOutOfTheIdsWithOneWarning) {
    AddPlatform("Keyless", "Desktop", Testing(R"({"_testDelay": 0.05, "_autoLogin": true, "_me": {"id": "k"}})"));
    GameSocial& social = Create();
    player.Frames(10, 0.02f);
    EXPECT_TRUE(social.GetSocialIds().empty());
    // A second request adds no second warning; the count below covers both calls.
    EXPECT_TRUE(social.GetSocialIds().empty());
    EXPECT_EQ(Count(LogType::Warning, "Social platform Keyless has no encode key; its id is not sent"), 1);
}

}  // namespace GameSocialTests
