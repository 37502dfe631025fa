/*
 * Checks how the registry turns platform items into live platforms, what its look-ups return and
 * log when something is missing, and how a platform's state reaches its components and events.
 * Most tests add small items, let CreateRegistry clone their templates and fetch a clone through
 * Social. They then drive it by calling its On... handlers directly or, for the testing adapter,
 * by stepping frames past its delays. The last test replaces these items with the game's own data.
 * Log texts are compared literally and partly counted, so rewording a message breaks tests here.
 */
#include "social/platforms/social_platforms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "core/extra/object_referenceable.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/errors.h"
#include "engine/render/texture2d.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resources.h"
#include "social/platforms/adapters/facebook_social.h"
#include "social/platforms/adapters/game_center_social.h"
#include "social/platforms/adapters/google_play_games_social.h"
#include "social/platforms/adapters/social_testing.h"
#include "social/platforms/social_component.h"
#include "social/social_test_support.h"

namespace SocialPlatformsTests {

using Corvel::DB::DBList;
using Corvel::Social::AchievmentInfo;
using Corvel::Social::SocialAchievementable;
using Corvel::Social::SocialBase;
using Corvel::Social::SocialComponent;
using Corvel::Social::SocialFirends;
using Corvel::Social::SocialPlatformKeyUtils;
using Corvel::Social::SocialPlatforms;
using Corvel::Social::SocialScorable;
using Corvel::Social::UserNotLoggedInException;
using Engine::LogType;
using SocialTests::SocialTest;

// The first component is the platform itself, the other two are its parts, which is why the clone
// is expected to list two _components.
constexpr const char* kBare = R"([{"type": "Corvel.Social.Facebook.FacebookSocial,Corvel.Brolt"},
                                  {"type": "Corvel.Social.SocialScorable,Corvel.Brolt"},
                                  {"type": "Corvel.Social.SocialFirends,Corvel.Brolt"}])";
// Leaves out the scoring part on purpose: Delta uses it to show what a look-up of a missing
// component does.
constexpr const char* kOnlyPlatform = R"([{"type": "Corvel.Social.Facebook.FacebookSocial,Corvel.Brolt"}])";

class SocialPlatformsTest : public SocialTest {
protected:
    // The arguments are name, supported platform and template. The tests run as a desktop player,
    // so Beta (Android) and Epsilon (no platform) are left out. Gamma is supported but has an
    // empty template, so of Alpha, Gamma and Delta only Alpha and Delta become clones.
    void AddFixturePlatforms() {
        AddPlatform("Alpha", "Desktop", kBare);
        AddPlatform("Beta", "Android", kBare);
        AddPlatform("Gamma", "Desktop", "");
        AddPlatform("Delta", "Desktop", kOnlyPlatform);
        AddPlatform("Epsilon", "", kBare);
    }
};

TEST_F(SocialPlatformsTest, ClonesOnePlatformPerSupportedItemInItemOrder) {
    AddFixturePlatforms();
    SocialPlatforms& registry = CreateRegistry();

    // Gamma is still listed: support is decided before templates are loaded. The names are
    // separated by a semicolon and a tab.
    EXPECT_TRUE(Logged(LogType::Log, "Supported social platforms: [Alpha;\tGamma;\tDelta]"));
    // The message joins the item name and its platform, here Gamma and Desktop. The gap is logged
    // and the remaining platforms are still cloned.
    EXPECT_TRUE(Logged(LogType::Error, "No social template for GammaDesktop"));
    std::vector<std::string> names;
    for (const auto& item : SocialPlatforms::GetPlatforms()) names.push_back(item->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Delta"}));

    const auto socials = SocialPlatforms::GetSocials();
    ASSERT_EQ(socials.size(), 2u);
    for (const auto& social : socials) {
        // Clones hang below the registry's node at its origin.
        EXPECT_EQ(social->transform().parent(), &registry.transform());
        EXPECT_EQ(social->transform().localPosition(), Engine::Vector3(0, 0, 0));
    }
    EXPECT_EQ(socials[0]->sceneNode().name(), "Alpha");
    // The template of the implementation item, whose `info` is the item it implements.
    EXPECT_EQ(socials[0]->info.get(), Item("Alpha").get());
    EXPECT_EQ(socials[0]->_components.size(), 2u);
    auto* scorable = socials[0]->GetComponent<SocialScorable>();
    ASSERT_NE(scorable, nullptr);
    // The part points back at the very clone it sits on, not at the template it was copied from.
    EXPECT_EQ(scorable->social.get(), socials[0].get());
    EXPECT_EQ(scorable->info.get(), Item("Alpha").get());
    // Unsupported items are left out silently.
    for (const Engine::LogEntry& entry : player.log().entries())
        EXPECT_EQ(entry.message.find("Beta"), std::string::npos) << entry.message;

    Engine::SceneNode& second = Engine::SceneNode::Create("Second");
    // Turns false once the node is destroyed. The plain reference must not be used after the step
    // below, so only this one is read there.
    const Engine::Ref<Engine::SceneNode> secondRef(&second);
    second.AddComponent<SocialPlatforms>();
    // The second registry clones nothing even while it still exists; its whole node is gone one
    // step later, and the first registry stays the instance.
    EXPECT_EQ(second.transform().childCount(), 0);
    player.Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(SocialPlatforms::instance(), &registry);
    EXPECT_EQ(SocialPlatforms::GetSocials().size(), 2u);
}

TEST_F(SocialPlatformsTest, LookUpsSayWhyTheyFind) {
    AddFixturePlatforms();
    AddItem("Social/Ach", "Corvel.Social.AchievmentInfo,Corvel.Brolt", "Ach",
            R"({"platformKeys": [{"platformInfo": "Social/Alpha", "key": "a1"}]})");
    // Loads the items without creating a registry, so the first look-up fails for want of a
    // registry and not for want of an item.
    Load();
    Engine::Ref<SocialBase> social;
    EXPECT_FALSE(SocialPlatforms::TryGetSocial(Item("Alpha").get(), social));
    EXPECT_TRUE(Logged(LogType::Error, "No SocialPlatforms"));
    // Without a registry the list is empty, so callers can still loop over it.
    EXPECT_EQ(SocialPlatforms::GetSocialPlatforms().Count(), 0);

    CreateRegistry();
    EXPECT_TRUE(SocialPlatforms::TryGetSocial(Item("Alpha").get(), social));
    EXPECT_EQ(social->sceneNode().name(), "Alpha");

    const std::string unsupported = "Social platform Beta doesn't supported for LinuxPlayer";
    // Silent by default: the message appears only when the last argument is true, as in the
    // GetSocial call below, and the count of 1 shows that this call added none.
    EXPECT_FALSE(SocialPlatforms::TryGetSocial(Item("Beta").get(), social));
    EXPECT_FALSE(Logged(LogType::Warning, unsupported));
    EXPECT_FALSE(SocialPlatforms::GetSocial(Item("Beta").get(), true));
    EXPECT_EQ(Count(LogType::Warning, unsupported), 1);

    SocialScorable* scorable = nullptr;
    EXPECT_TRUE(SocialPlatforms::TryGetSocialComponent<SocialScorable>(Item("Alpha").get(), scorable, true));
    EXPECT_NE(scorable, nullptr);
    const std::string missing = "Social platform Delta doesn't contains Corvel.Social.SocialScorable";
    EXPECT_EQ(SocialPlatforms::GetSocialComponent<SocialScorable>(Item("Delta").get()), nullptr);
    EXPECT_FALSE(Logged(LogType::Warning, missing));
    EXPECT_FALSE(SocialPlatforms::TryGetSocialComponent<SocialScorable>(Item("Delta").get(), scorable, true));
    // The pointer still held Alpha's component from the look-up above, so this proves that a
    // failed look-up resets it to null.
    EXPECT_EQ(scorable, nullptr);
    EXPECT_EQ(Count(LogType::Warning, missing), 1);

    // Removes the clone while its item stays supported. This case differs from an unsupported
    // platform: it is logged as an error even though no warning was asked for.
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::SceneNode>(&Social("Delta")->sceneNode()));
    EXPECT_FALSE(SocialPlatforms::TryGetSocial(Item("Delta").get(), social));
    EXPECT_TRUE(Logged(LogType::Error, "No social platform for Delta"));

    const AchievmentInfo& achievement = *DBList::GetItem<AchievmentInfo>("Ach");
    EXPECT_EQ(SocialPlatformKeyUtils::GetKey(achievement, Item("Alpha").get()), "a1");
    const std::string noKey = "Platform Delta doesn't supported this item Ach";
    // The false keeps the miss quiet, and HasKey is quiet as well. Only the later call that relies
    // on the default argument writes the warning, hence the count of 1.
    EXPECT_EQ(SocialPlatformKeyUtils::GetKey(achievement, Item("Delta").get(), false), std::nullopt);
    EXPECT_FALSE(SocialPlatformKeyUtils::HasKey(achievement, Item("Delta").get()));
    EXPECT_TRUE(SocialPlatformKeyUtils::HasKey(achievement, Item("Alpha").get()));
    EXPECT_FALSE(Logged(LogType::Warning, noKey));
    EXPECT_EQ(SocialPlatformKeyUtils::GetKey(achievement, Item("Delta").get()), std::nullopt);
    EXPECT_EQ(Count(LogType::Warning, noKey), 1);
}

TEST_F(SocialPlatformsTest, StateChangesRaiseTheirEventsOnce) {
    AddPlatform("Alpha", "Desktop", kBare);
    CreateRegistry();
    Engine::Ref<SocialBase> social = Social("Alpha");
    ASSERT_TRUE(social);
    player.Step();
    EXPECT_TRUE(events.empty());  // the social network's adapter never initialises

    social->OnInitialized();
    // Repeated on purpose: the second call must not raise the event again.
    social->OnInitialized();
    EXPECT_TRUE(social->isInitialized());
    EXPECT_EQ(events, (std::vector<std::string>{"initialized Alpha"}));

    events.clear();
    social->OnLoggedOut();  // components that never were initialised stay quiet
    EXPECT_EQ(events, (std::vector<std::string>{"loggedOut Alpha"}));

    events.clear();
    social->OnLoggedIn();
    // The parts are initialised before loggedIn is raised, so a listener of that event finds them
    // ready. The two equal lines are the two parts of Alpha: the text names the platform, not the
    // part.
    EXPECT_EQ(events, (std::vector<std::string>{"component initialized Alpha", "component initialized Alpha",
                                                "loggedIn Alpha"}));
    EXPECT_TRUE(social->GetComponent<SocialFirends>()->isInitialized());
    events.clear();
    social->OnLoginFailed();
    // A failed sign-in leaves the parts alone. They are still initialised afterwards, as the
    // sign-out that follows has both of them to uninitialise.
    EXPECT_EQ(events, (std::vector<std::string>{"loginFailed Alpha"}));
    events.clear();
    social->OnLoggedOut();
    // The same order on the way out: the parts go first, the platform's own event comes last.
    EXPECT_EQ(events, (std::vector<std::string>{"component uninitialized Alpha", "component uninitialized Alpha",
                                                "loggedOut Alpha"}));
}

// An adapter that overrides nothing must fail loudly on each operation instead of pretending to
// succeed. The empty callbacks are fine, since the exception comes before any answer.
TEST_F(SocialPlatformsTest, BaseOperationsAreNotImplemented) {
    AddPlatform("Alpha", "Desktop", R"([{"type": "Corvel.Social.Facebook.FacebookSocial,Corvel.Brolt"},
                                        {"type": "Corvel.Social.SocialAchievementable,Corvel.Brolt"},
                                        {"type": "Corvel.Social.SocialScorable,Corvel.Brolt"},
                                        {"type": "Corvel.Social.SocialFirends,Corvel.Brolt"}])");
    CreateRegistry();
    SocialBase& social = *Social("Alpha");
    EXPECT_THROW((void)social.isLoggedIn(), Engine::NotImplementedException);
    EXPECT_THROW((void)social.playerName(), Engine::NotImplementedException);
    EXPECT_THROW((void)social.playerId(), Engine::NotImplementedException);
    EXPECT_THROW(social.Login(), Engine::NotImplementedException);
    EXPECT_THROW(social.Logout(), Engine::NotImplementedException);
    EXPECT_THROW(social.GetAvatar([](const auto&) {}), Engine::NotImplementedException);
    EXPECT_THROW(social.GetAvatar("id", [](const auto&) {}), Engine::NotImplementedException);
    EXPECT_THROW(social.GetFriends([](const auto&) {}), Engine::NotImplementedException);  // through isLoggedIn
    // Friend data does work on the base class. The id holds a double quote to show that it is
    // escaped in the JSON text.
    EXPECT_EQ(social.GetFriendData("a\"b")->ToString(), R"({"id":"a\"b"})");

    auto& achievements = *social.GetComponent<SocialAchievementable>();
    EXPECT_THROW(achievements.LoadAchievementsProgress({}), Engine::NotImplementedException);
    EXPECT_THROW(achievements.ReportAchievement("a", 1, 2, {}), Engine::NotImplementedException);
    EXPECT_THROW(achievements.UnlockAchievement("a", {}), Engine::NotImplementedException);
    EXPECT_THROW(achievements.ShowAchievements(), Engine::NotImplementedException);
    auto& scorable = *social.GetComponent<SocialScorable>();
    EXPECT_THROW(scorable.ReportScore(1, "b", {}), Engine::NotImplementedException);
    EXPECT_THROW(scorable.ShowLeaderboards(), Engine::NotImplementedException);
    EXPECT_THROW(scorable.ShowLeaderboard("b"), Engine::NotImplementedException);
    EXPECT_THROW(social.GetComponent<SocialFirends>()->InviteFriends(), Engine::NotImplementedException);

    EXPECT_EQ(achievements.GetLoadedProgress("x"), 0.0f);
    achievements.SetLoadedProgress("x", 0.25f);
    // Setting the same id again replaces the value: after 0.25 and 0.5 there is one entry, holding
    // 0.5. An id that was never set reads as 0.
    achievements.SetLoadedProgress("x", 0.5f);
    EXPECT_EQ(achievements.GetLoadedProgress("x"), 0.5f);
    EXPECT_EQ(achievements._loadedProgress.Count(), 1);
}

TEST_F(SocialPlatformsTest, AchievementsAreInitialisedOnlyOnceTheirProgressArrives) {
    // With _autoLogin the platform signs in after 0.1 seconds without a call to Login, and the
    // achievements then need another 0.5 for their progress, so they are ready after about 0.6.
    AddPlatform("Tester", "Desktop", R"([{"type": "Corvel.Social.SocialTesting,Corvel.Brolt",
                                          "fields": {"_testDelay": 0.1, "_autoLogin": true, "_me": {"id": "me"}}},
                                         {"type": "Corvel.Social.SocialAchievementableTesting,Corvel.Brolt",
                                          "fields": {"_delay": 0.5}}])");
    CreateRegistry();
    SocialBase& social = *Social("Tester");
    auto& achievements = *social.GetComponent<SocialAchievementable>();
    // Written out instead of using EXPECT_THROW, because the text of the exception is checked as
    // well as its type.
    try {
        social.CheckLogin();
        ADD_FAILURE() << "no user is signed in yet";
    } catch (const UserNotLoggedInException& error) {
        EXPECT_STREQ(error.what(), "User is not logged in");
    }
    // The component has no sign-in state of its own to go by; it refuses for the same reason as
    // its platform.
    EXPECT_THROW(achievements.CheckLogin(), UserNotLoggedInException);

    // Planted before the load, so that its absence later shows the load starts from an empty
    // table.
    achievements.SetLoadedProgress("stale", 1);
    // Ten frames of 0.02 make 0.2 seconds: past the sign-in at 0.1 but short of the loaded
    // progress. The 30 frames below bring the total to 0.8, beyond the 0.6 needed.
    player.Frames(10, 0.02f);
    EXPECT_TRUE(social.isLoggedIn());
    EXPECT_FALSE(achievements.isInitialized());
    player.Frames(30, 0.02f);
    EXPECT_TRUE(achievements.isInitialized());
    EXPECT_TRUE(achievements.achievementsProgressLoaded);
    // The reload cleared what was there before the load.
    EXPECT_EQ(achievements._loadedProgress.Count(), 0);

    achievements.SetLoadedProgress("a", 0.5f);
    social.Logout();
    // The sign-out is delayed too, so the state is read only after another 0.2 seconds.
    player.Frames(10, 0.02f);
    EXPECT_FALSE(social.isLoggedIn());
    EXPECT_FALSE(achievements.isInitialized());
    EXPECT_FALSE(achievements.achievementsProgressLoaded);
    // Reads 0 because the sign-out emptied the table; an id without an entry gives the same
    // answer.
    EXPECT_EQ(achievements.GetLoadedProgress("a"), 0.0f);
}

}  // namespace SocialPlatformsTests

namespace SocialPlatformsTests {

using Corvel::Social::SocialTesting;

// The game's own platform items: each template loads whatever the running platform, and on
// the desktop only the games service is offered.
TEST_F(SocialPlatformsTest, TheGamesPlatformItemsLoadTheirTemplates) {
    const char* source = std::getenv("CORVEL_SOURCE_DIR");
    // Has to stop the test here, because building a path from a null pointer below would be
    // undefined behaviour.
    ASSERT_NE(source, nullptr);
    player.context().resources().set_dataRoot(std::filesystem::path(source) / "data");
    // Comes after the change of data root, so that no item read from the fixture's root is left in
    // the list.
    Corvel::DB::DBList::Clear();

    struct Case {
        const char* item;
        const char* platform;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        bool (*is)(const SocialBase&);
    };
    auto gpg = [](const SocialBase& s) {
        const auto* social = dynamic_cast<const Corvel::Social::GooglePlayGames::GooglePlayGamesSocial*>(&s);
        // Stricter than the other two checks: the right adapter with automatic sign-in switched
        // off also fails.
        return social != nullptr && social->autoLogin;
    };
    auto gc = [](const SocialBase& s) {
        return dynamic_cast<const Corvel::Social::GameCenter::GameCenterSocial*>(&s) != nullptr;
    };
    auto test = [](const SocialBase& s) { return dynamic_cast<const SocialTesting*>(&s) != nullptr; };
    const Case cases[] = {
        {"GooglePlayGamesDesktop", "GooglePlayGames", gpg},
        {"GooglePlayGamesAndroid", "GooglePlayGames", gpg},
        {"GameCenterIPhone", "GameCenter", gc},
        {"TestingEditor", "Testing", test},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Engine::Ref<Corvel::DB::IDBItem> item = DBList::GetItem(c.item);
        ASSERT_TRUE(item);
        // Loads the template directly, without a registry, which is how the iPhone and editor
        // items can be checked on a desktop.
        Engine::Ref<SocialBase> prefab = Corvel::DB::DBUtils::LoadTemplate<SocialBase>(item.get());
        ASSERT_TRUE(prefab);
        EXPECT_TRUE(c.is(*prefab));
        EXPECT_NE(prefab->GetComponent<SocialAchievementable>(), nullptr);
        // Goes the other way, from the template's node back to the platform item it implements.
        // Both GooglePlayGames rows must therefore end at the same name.
        EXPECT_EQ(
            Corvel::DBExtraUtils::GetDBItemWithImplementation<Corvel::Social::SocialPlatformInfo>(&prefab->sceneNode())
                ->name(),
            c.platform);
    }
    const auto& testing = dynamic_cast<const SocialTesting&>(
        *Corvel::DB::DBUtils::LoadTemplate<SocialBase>(DBList::GetItem("TestingEditor").get()));
    EXPECT_EQ(testing._testDelay, 0.5f);
    ASSERT_EQ(testing._friends.size(), 2u);
    // The test users' avatar addresses are resource paths, so each has to load as a texture from
    // the game's data.
    for (const auto& user : testing._friends)
        EXPECT_TRUE(Engine::Resources::Load<Engine::Texture2D>(user.avatarUrl)) << user.avatarUrl;
    EXPECT_EQ(Item("GooglePlayGames")->encodeKey, "gpg");
    EXPECT_EQ(Item("GameCenter")->encodeKey, "gc");
    EXPECT_EQ(Item("Testing")->encodeKey, "test");

    Engine::SceneNode::Create("Registry").AddComponent<SocialPlatforms>();
    std::vector<std::string> names;
    for (const auto& platform : SocialPlatforms::GetPlatforms()) names.push_back(platform->name());
    // The registry is created only now, against the real items. Game Center and Testing exist in
    // the data, as checked above, but are not offered to a desktop player.
    EXPECT_EQ(names, (std::vector<std::string>{"GooglePlayGames"}));
}

}  // namespace SocialPlatformsTests
