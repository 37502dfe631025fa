// The social screen against the embedded local game server on the shipped data: the platform
// rows over the desktop's games service stand-in, and the invite panel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "engine/core/test_player.h"
#include "engine/device/device.h"
#include "engine/device/local_games_service.h"
#include "screens/views/social/gui_item_view_game_social_platform_info.h"
#include "screens/views/social/gui_view_social_invite_friends.h"
#include "screens/views/social/gui_view_socials.h"
#include "screens/views/social_screens_support.h"
#include "social/game_social/game_social.h"
#include "social/menu/social_menu.h"
#include "social/menu/social_menu_element_info.h"
#include "social/platforms/game_social_platform_info.h"
#include "social/platforms/social_base.h"
#include "social/platforms/social_platforms.h"
#include "tools/game_server/profile_store.h"
#include "widgets/buttons/widget_click_buttons.h"

namespace SocialViewsTests {

namespace Brolt = Corvel::Brolt;
namespace Views = Corvel::Brolt::Views;
using Corvel::Social::SocialBase;
using SocialScreensTests::View;

// Drives the social screen's platform rows and invite panel in a running game, checking what the
// views report as well as what the server stores. The fixture waits for the social module to be
// initialised and idle, then its helpers open the form, press buttons by scripted clicks and watch
// the request count of the route below to learn when a sign-in or sign-out has arrived. The views'
// lists, the menu state and the events are static, so the fixture resets them around each test.
// Reading the stored ids stops the server, so that has to be a test's last step.
constexpr const char* kIdsRoute = "profile.profileHandler.updateSocialIds";

// Counts redraws while still running the real one, so a test can tell an event that reached the
// row from one it filtered out. Nothing sets the counter back to zero, so tests compare it with a
// value taken just before.
class CountingPlatformRow : public Views::GUIItemViewGameSocialPlatformInfo {
public:
    int32_t redraws = 0;

protected:
    void OnDataChanged() override {
        ++redraws;
        GUIItemViewGameSocialPlatformInfo::OnDataChanged();
    }
};

std::vector<std::string> Names(const std::vector<Engine::Ref<Brolt::GameSocialPlatformInfo>>& items) {
    std::vector<std::string> names;
    // A null item is listed as "none" rather than skipped, so a hole in the list fails the
    // comparison at its own position.
    for (const auto& item : items) names.push_back(item ? item->name() : "none");
    return names;
}

Engine::Ref<Brolt::GameSocialPlatformInfo> Platform(const char* name) {
    return Corvel::DB::DBList::GetItem<Brolt::GameSocialPlatformInfo>(name);
}

Engine::Any ItemOf(const Engine::Ref<Brolt::GameSocialPlatformInfo>& item) {
    // Converted to the interface's Ref before boxing, so the Any holds a Ref<IDBItem> and not a
    // Ref of the concrete platform class.
    return Engine::Any(Engine::Ref<Corvel::DB::IDBItem>(item));
}

class SocialViewsTest : public SocialScreensTests::SocialScreensTest {
protected:
    void SetUp() override {
        // Cleared before the base SetUp starts the game, so that nothing left by an earlier test
        // is there while it logs in.
        Brolt::GUIViewSocials::ResetState();
        Brolt::SocialMenu::ResetEvents();
        Brolt::SocialMenu::ResetState();
        SocialScreensTest::SetUp();
        social_ = Brolt::GameSocial::instance();
        ASSERT_NE(social_, nullptr);
        // Being initialised is not enough: an update still under way could send a request that a
        // test would count as its own.
        ASSERT_TRUE(StepUntil([this] { return social_->isInited() && !social_->isUpdating(); }));
    }
    void TearDown() override {
        // The base goes first, so whatever its shutdown leaves in the static state and events is
        // cleared as well.
        SocialScreensTest::TearDown();
        Brolt::SocialMenu::ResetState();
        Brolt::SocialMenu::ResetEvents();
        Brolt::GUIViewSocials::ResetState();
    }
    static Engine::LocalGamesService& service() {
        // The cast is to a reference, so any other games service throws std::bad_cast here instead
        // of being read as the local one.
        return dynamic_cast<Engine::LocalGamesService&>(Engine::Device::gamesService());
    }
    // The server's stored social ids of this profile, read with the server stopped.
    std::vector<std::string> Stored() {
        const std::string id = LocalId();
        // The id is taken first, while the server is up. From here on the test must not send
        // anything to host_.
        host_->Stop();
        Tools::GameServer::ProfileStore store;
        std::string error;
        EXPECT_TRUE(store.Open(config_.databasePath, error)) << error;
        return store.SocialIds(id);
    }
    // Presses the button under `path` of the row and steps until the sign-in or sign-out has
    // reached the game server.
    bool PressOnRow(Views::GUIItemViewGameSocialPlatformInfo& row, const std::string& path) {
        Engine::Transform* button = row.transform().Find(path);
        Engine::Transform* hit = row.transform().Find(path + "/Button");
        auto* click =
            button != nullptr ? button->sceneNode().GetComponent<Corvel::Brolt::WidgetChildButton>() : nullptr;
        // The button component sits on the node at `path`, while the node that takes the click is
        // its "Button" child. Both must exist and the child must be showing, so a hidden button
        // gives false instead of a press no player could make.
        if (click == nullptr || hit == nullptr || !hit->sceneNode().activeInHierarchy()) return false;
        // Taken before the click, so a request sent during the click itself still counts: with 2
        // before, the wait needs at least 3.
        const uint64_t before = host_->requestsCount(kIdsRoute);
        click->OnGlobalClick(hit->sceneNode());
        // The higher count shows that the request reached the server, and isUpdating() turning
        // false that the client has finished with the reply. Either one alone could end the wait
        // too early.
        return StepUntil([&] { return host_->requestsCount(kIdsRoute) > before && !social_->isUpdating(); });
    }
    Views::GUIItemViewGameSocialPlatformInfo* OpenRow() {
        if (!Open("Social")) return nullptr;
        const auto rows =
            Find("Social", "")->sceneNode().GetComponentsInChildren<Views::GUIItemViewGameSocialPlatformInfo>(false);
        // One platform is supported here, so any other number of rows gives null and fails the
        // caller's ASSERT_NE.
        return rows.size() == 1 ? rows[0] : nullptr;
    }

    // Not owned; null until SetUp has started the game.
    Brolt::GameSocial* social_ = nullptr;
};

TEST_F(SocialViewsTest, TheListsHoldTheSupportedPlatformsInRegistryOrderWorkedOutOncePerRun) {
    // On the desktop only the games service's stand-in runs; the testing platform is for the
    // editor and the other service for phones.
    auto& view = View<Brolt::GUIViewSocials>();
    EXPECT_EQ(Names(view.platforms()), std::vector<std::string>{"GooglePlayGames"});
    EXPECT_TRUE(view.hasPlatforms());
    EXPECT_EQ(Names(view.menuPlatforms()), std::vector<std::string>{"GooglePlayGames"});
    std::vector<std::string> registered;
    for (const auto& item : Corvel::DB::DBList::GetItems<Brolt::GameSocialPlatformInfo>())
        registered.push_back(item->name());
    // More than one platform is registered, so the single names above come from filtering and not
    // from a short registry.
    EXPECT_GT(registered.size(), 1u);

    const auto platform = Platform("GooglePlayGames");
    platform->showInMenu = false;
    // The cleared flag has no effect yet, because the list was worked out by the earlier call and
    // is kept until ResetState().
    EXPECT_EQ(Names(view.menuPlatforms()), std::vector<std::string>{"GooglePlayGames"});
    Brolt::GUIViewSocials::ResetState();
    EXPECT_TRUE(view.menuPlatforms().empty());
    EXPECT_EQ(Names(view.platforms()), std::vector<std::string>{"GooglePlayGames"});
    // The record is shared data, so the flag is put back, and the reset after it drops the list
    // built without the platform. The checks above are EXPECTs, so a failed one does not skip
    // this.
    platform->showInMenu = true;
    Brolt::GUIViewSocials::ResetState();
}

TEST_F(SocialViewsTest, APlatformRowShowsItsPlatformsStateAndFollowsItsOwnEventsOnly) {
    const auto platform = Platform("GooglePlayGames");
    auto& row = View<CountingPlatformRow>();
    row.SetItem(ItemOf(platform));
    EXPECT_EQ(row.info().get(), platform.get());
    ASSERT_TRUE(row.socialBase());
    ASSERT_TRUE(row.socialMenu());
    // Compares pointers: the row must use the one shared platform object, not one of its own.
    EXPECT_EQ(row.socialBase().get(), Corvel::Social::SocialPlatforms::GetSocial(platform.get()).get());
    EXPECT_TRUE(row.canLoginManually());
    EXPECT_TRUE(row.canLogoutManually());
    EXPECT_TRUE(row.isInitialized());
    ASSERT_TRUE(row.loggedIn());
    EXPECT_EQ(row.socialPlayerName(), Engine::LocalGamesService::kUserName);
    EXPECT_EQ(row.socialPlayerId(), service().accountId());
    std::vector<std::string> entries;
    for (const auto& entry : row.menuElements()) entries.push_back(entry->name());
    EXPECT_EQ(entries, (std::vector<std::string>{"GooglePlayGamesLogin", "GooglePlayGamesLogout",
                                                 "GooglePlayGamesShowAchievements", "GooglePlayGamesInvite"}));
    std::vector<std::string> always;
    for (const auto& entry : row.alwaysAvailableMenuElements()) always.push_back(entry->name());
    EXPECT_EQ(always, std::vector<std::string>{"GooglePlayGamesLogin"});

    // Another platform's events leave it alone.
    int32_t before = row.redraws;
    const Engine::Ref<Corvel::Social::SocialPlatformInfo> other(Platform("GameCenter"));
    // The events are static and invoked directly, with no real sign-in, so the platform passed is
    // all that differs between this loop and the next.
    for (SocialBase::PlatformEvent* event :
         {&SocialBase::initialized, &SocialBase::loggedIn, &SocialBase::loggedOut, &SocialBase::loginFailed})
        event->Invoke(other);
    EXPECT_EQ(row.redraws, before);
    const Engine::Ref<Corvel::Social::SocialPlatformInfo> own(platform);
    for (SocialBase::PlatformEvent* event :
         {&SocialBase::initialized, &SocialBase::loggedIn, &SocialBase::loggedOut, &SocialBase::loginFailed})
        event->Invoke(own);
    // Four events, one redraw each; a higher count would mean that the row was subscribed twice.
    EXPECT_EQ(row.redraws, before + 4);

    // Signed out in the service's own screens: the row hears nothing, and shows no name or id.
    service().SignOutFromServiceScreens();
    // The getters show the sign-out without a redraw. Signing out does not undo the
    // initialisation.
    EXPECT_FALSE(row.loggedIn());
    EXPECT_TRUE(row.isInitialized());
    EXPECT_EQ(row.socialPlayerName(), "");
    EXPECT_EQ(row.socialPlayerId(), "");

    // A disabled row must stop listening: the same event counted a redraw while it was enabled.
    row.set_enabled(false);
    before = row.redraws;
    SocialBase::loggedIn.Invoke(own);
    EXPECT_EQ(row.redraws, before);
}

TEST_F(SocialViewsTest, APlatformWithoutAPlatformObjectReadsNotInitialisedAndNotSignedIn) {
    for (const char* name : {"Testing", "GameCenter"}) {
        SCOPED_TRACE(name);
        auto& row = View<Views::GUIItemViewGameSocialPlatformInfo>();
        row.SetItem(ItemOf(Platform(name)));
        ASSERT_TRUE(row.info());
        EXPECT_FALSE(row.socialBase());
        EXPECT_FALSE(row.socialMenu());
        EXPECT_FALSE(row.isInitialized());
        EXPECT_FALSE(row.loggedIn());
        EXPECT_EQ(row.socialPlayerName(), "");
        const uint64_t before = host_->requestsCount(kIdsRoute);
        row.Login();
        row.Logout();
        // Gives a stray request time to arrive before the counts are compared; with no platform
        // object both calls must do nothing.
        Frames(5);
        EXPECT_EQ(host_->requestsCount(kIdsRoute), before);
    }
    // A row that was never given an item must answer with empty values too.
    auto& empty = View<Views::GUIItemViewGameSocialPlatformInfo>();
    EXPECT_FALSE(empty.info());
    EXPECT_FALSE(empty.loggedIn());
    EXPECT_TRUE(empty.menuElements().empty());
}

TEST_F(SocialViewsTest, TheSocialFramesLogoutButtonSignsOutAndTheServerDropsTheSocialId) {
    Views::GUIItemViewGameSocialPlatformInfo* row = OpenRow();
    ASSERT_NE(row, nullptr);
    // "(hidden)" also proves that the label's node exists, since a missing one would read
    // "(none)".
    EXPECT_EQ(Label("Social", "Platforms/None"), "(hidden)");
    EXPECT_TRUE(row->transform().Find("SignedIn")->sceneNode().activeInHierarchy());
    EXPECT_FALSE(row->transform().Find("SignedOut")->sceneNode().activeInHierarchy());
    const auto* name = row->transform().Find("PlayerName")->sceneNode().GetComponent<Engine::WidgetLabel>();
    EXPECT_EQ(name->text(), Engine::LocalGamesService::kUserName);
    // Signed in: no Login button shown.
    EXPECT_FALSE(row->transform().Find("Login")->sceneNode().activeInHierarchy());
    ASSERT_TRUE(PressOnRow(*row, "Logout"));
    EXPECT_FALSE(row->loggedIn());
    EXPECT_TRUE(social_->GetSocialIds().empty());
    // loggedIn() is right at once, but the nodes and labels are given a few frames to follow.
    Frames(3);
    EXPECT_TRUE(row->transform().Find("SignedOut")->sceneNode().activeInHierarchy());
    EXPECT_EQ(name->text(), "");
    EXPECT_TRUE(Stored().empty());
}

TEST_F(SocialViewsTest, TheSocialFramesLoginButtonSignsInAndTheServerHoldsTheSocialId) {
    auto platform = Corvel::Social::SocialPlatforms::GetSocial(Platform("GooglePlayGames").get());
    ASSERT_TRUE(platform);
    // The game starts signed in, so this signs out through the platform, before the form opens, to
    // have the row show its Login button.
    platform->Logout();
    ASSERT_TRUE(StepUntil([this] { return !social_->isUpdating() && social_->GetSocialIds().empty(); }));
    Views::GUIItemViewGameSocialPlatformInfo* row = OpenRow();
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(row->loggedIn());
    ASSERT_TRUE(PressOnRow(*row, "Login"));
    EXPECT_TRUE(row->loggedIn());
    // The client's list and the server's store must hold the same string, the account id behind
    // its "gpg:" prefix.
    const std::string account = "gpg:" + service().accountId();
    EXPECT_EQ(social_->GetSocialIds(), std::vector<std::string>{account});
    EXPECT_EQ(Stored(), std::vector<std::string>{account});
}

TEST_F(SocialViewsTest, TheInvitePanelNeedsASupportedInitialisedPlatformAndRunsItsInviteEntry) {
    const auto invite = Corvel::DB::DBList::GetItem<Brolt::SocialMenuElementInfo>("GooglePlayGamesInvite");
    ASSERT_TRUE(invite);
    std::vector<std::string> invoked;
    // The handler refers to the local vector, so it has to be off the event before that vector
    // goes.
    Brolt::SocialMenu::invokeSocialMenuElement.Add([&invoked](Engine::Ref<Brolt::SocialMenuElementInfo> entry) {
        invoked.push_back(entry ? entry->name() : "none");
    });

    auto& unsupported = View<Brolt::GUIViewSocialInviteFriends>();
    unsupported._platformInfo = Platform("GameCenter");
    // The invite entry is a valid one, which shows that an entry alone does not make the panel
    // ready when its platform is unsupported.
    unsupported._inviteElement = invite;
    EXPECT_FALSE(unsupported.isInitalized());
    EXPECT_FALSE(unsupported.isLoggedIn());
    auto& none = View<Brolt::GUIViewSocialInviteFriends>();
    EXPECT_FALSE(none.isInitalized());
    EXPECT_FALSE(none.isLoggedIn());

    ASSERT_TRUE(Open("Social"));
    auto* view = Component<Brolt::GUIViewSocialInviteFriends>("Social", "Invite");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->_platformInfo.get(), Platform("GooglePlayGames").get());
    EXPECT_TRUE(view->isInitalized());
    EXPECT_TRUE(view->isLoggedIn());
    EXPECT_FALSE(Active("Social", "Invite/Unavailable"));
    EXPECT_FALSE(Active("Social", "Invite/Actions/Login"));
    ASSERT_TRUE(Press("Social", "Invite/Actions/Invite"));
    EXPECT_EQ(invoked, std::vector<std::string>{"GooglePlayGamesInvite"});

    // Signed out, the panel offers the sign-in instead, through the platform's menu.
    service().SignOutFromServiceScreens();
    EXPECT_TRUE(view->isInitalized());
    EXPECT_FALSE(view->isLoggedIn());
    // The sign-out in the service's screens raises no event, so the panel has to be told to redraw
    // before its buttons are checked.
    view->MarkAsChanged();
    EXPECT_FALSE(Active("Social", "Invite/Actions/Invite"));
    ASSERT_TRUE(Press("Social", "Invite/Actions/Login"));
    // Press() returns once the click is delivered; the sign-in may end some frames later.
    EXPECT_TRUE(StepUntil([&] { return view->isLoggedIn(); }));
    // Done here, while `invoked` still exists, since TearDown runs after it is destroyed.
    Brolt::SocialMenu::invokeSocialMenuElement.Clear();
}

}  // namespace SocialViewsTests
