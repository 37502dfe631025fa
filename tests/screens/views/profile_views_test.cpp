// The player's own profile screen against the embedded local game server on the shipped data:
// the name editor, the avatar and background rows and the transfer panel.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "core/security/sync_time.h"
#include "engine/core/test_player.h"
#include "forms/gui_view.h"
#include "screens/views/social/gui_item_view_avatar_info.h"
#include "screens/views/social/gui_item_view_profile_background_info.h"
#include "screens/views/social/gui_view_profile.h"
#include "screens/views/social/gui_view_profile_sync.h"
#include "screens/views/social/gui_view_profile_user_name.h"
#include "screens/views/social_screens_support.h"
#include "server/profile.h"
#include "server/profile_cosmetics.h"
#include "server/profile_sync.h"
#include "server/server_profile.h"
#include "social/users/local_player_data.h"

namespace ProfileViewsTests {

namespace Brolt = Corvel::Brolt;
namespace Views = Corvel::Brolt::Views;
using Brolt::AppModules;
using SocialScreensTests::View;

// Drives the profile views in two ways: through the opened form, read by node path, and through
// single views built with View<T>() and filled by hand. An action that should reach the server
// runs inside Run with its command item and route. The checks then read the local profile, the
// view's getters or the server's stored values through OnServer. An action that should stay silent
// runs inside RequestsDuring, which compares the route's request count before and after. The
// clock, the ban flag and the profile are shared state, so the order of steps within a test
// matters.
constexpr const char* kFrame = "ProfileFrame";
constexpr const char* kNameRoute = "profile.profileHandler.changeUserName";
constexpr const char* kAvatarRoute = "profile.profileHandler.changeUserAvatar";
constexpr const char* kTokenRoute = "profile.profileHandler.getToken";
constexpr const char* kSyncRoute = "profile.profileHandler.syncWithToken";

// A null item becomes "none", so a failed comparison prints a readable word and a missing record
// does not stop the run with a null dereference.
std::string Name(const Corvel::DB::IDBItem* item) { return item != nullptr ? item->name() : "none"; }

class ProfileViewsTest : public SocialScreensTests::SocialScreensTest {
protected:
    // Both accessors dereference their singleton unchecked, so call them only once the game has
    // started and its modules exist.
    static Brolt::Profile& profile() { return *Brolt::Profile::instance(); }
    static Brolt::ServerProfile& serverProfile() { return *AppModules::GetInstance<Brolt::ServerProfile>(); }
    // Steps a few frames and tells how many requests of `route` came meanwhile.
    uint64_t RequestsDuring(const std::string& route, const std::function<void()>& act) {
        // Only the difference counts, because earlier steps of the same test may have used the
        // route. A request that comes later than the ten frames is not seen.
        const uint64_t before = host_->requestsCount(route);
        act();
        Frames(10);
        return host_->requestsCount(route) - before;
    }
};

TEST_F(ProfileViewsTest, TheScreenShowsTheServerIdTheLocalRecordTheNameTheBackgroundAndTheBan) {
    ASSERT_TRUE(Open(kFrame));
    auto* view = Component<Brolt::GUIViewProfile>(kFrame);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(LocalId().empty());
    EXPECT_EQ(view->profileId(), LocalId());
    // Compares object identity, not equal fields: the cast only brings the singleton to the
    // interface type that the view hands out.
    EXPECT_EQ(view->userData(), std::static_pointer_cast<Brolt::IUserDataDetails>(Brolt::LocalPlayerData::instance()));
    EXPECT_EQ(view->userName(), profile().userName());
    ASSERT_TRUE(view->profileBackgroundInfo());
    EXPECT_EQ(view->profileBackgroundInfo().get(), profile().profileBackgroundInfo().get());
    EXPECT_FALSE(view->banned());
    EXPECT_EQ(Label(kFrame, "Id/Value"), LocalId());
    EXPECT_EQ(Label(kFrame, "Name/Current"), profile().userName());
    EXPECT_FALSE(Active(kFrame, "Banned"));
    // The live card's place is left to the look customisation.
    EXPECT_NE(Find(kFrame, "Card"), nullptr);

    // The flag is written straight into the client's module, with no server round trip. The getter
    // is checked at once, but the widget only after MarkAsChanged, because a bare field write is
    // no call that could tell the view.
    serverProfile().banned = true;
    EXPECT_TRUE(view->banned());
    view->MarkAsChanged();
    EXPECT_TRUE(Active(kFrame, "Banned"));
    // The checks since the flag was set are EXPECTs, which carry on after a failure, so this reset
    // is still reached.
    serverProfile().banned = false;
}

TEST_F(ProfileViewsTest, TheNameCanBeAppliedOnlyWithinTheProfilesLengthLimitsInUtf16Units) {
    // The table below is built around the limits 4 and 24. If the shipped limits change, stop here
    // instead of reporting misleading case failures.
    ASSERT_EQ(profile().minUserNameLength, 4);
    ASSERT_EQ(profile().maxUserNameLength, 24);
    struct Case {
        std::string name;
        bool canApply;
    };
    // The two emoji cases rule out other ways of counting. The emoji is four UTF-8 bytes, one code
    // point and two UTF-16 units. 23 letters plus the emoji are 24 code points, which would pass,
    // but 25 units, which fail. 22 letters plus the emoji are 26 bytes, which would fail, but 24
    // units, which pass.
    const Case cases[] = {
        {"", false},
        {"abc", false},
        {"abcd", true},
        {std::string(24, 'a'), true},
        {std::string(25, 'a'), false},
        // 23 characters and one emoji: 24 characters, 25 UTF-16 units.
        {std::string(23, 'a') + "\xF0\x9F\x8F\x81", false},
        {std::string(22, 'a') + "\xF0\x9F\x8F\x81", true},
        // Cyrillic letters are one unit each, though two bytes.
        {"\xD0\x98\xD0\xB3\xD1\x80\xD0\xBE", true},
    };
    auto& view = View<Brolt::GUIViewProfileUserName>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.set_userName(c.name);
        // The view keeps the text exactly as typed even when it is out of range. The limits decide
        // only whether it can be applied.
        EXPECT_EQ(view.userName(), c.name);
        EXPECT_EQ(view.canApplyUserName(), c.canApply);
    }
}

TEST_F(ProfileViewsTest, ApplySendsTheEditedNameAndEachShowAndRefreshStartsFromTheProfilesName) {
    ASSERT_TRUE(Open(kFrame));
    auto* view = Component<Brolt::GUIViewProfileUserName>(kFrame);
    ASSERT_NE(view, nullptr);
    // Copied by value, since the profile's name changes later in the test.
    const std::string old = profile().userName();
    EXPECT_EQ(view->userName(), old);
    // Too short: the Apply button is not shown.
    view->set_userName("abc");
    EXPECT_FALSE(Active(kFrame, "Name/Apply"));
    view->set_userName("Night Rider");
    ASSERT_TRUE(Active(kFrame, "Name/Apply"));
    // A failed ASSERT inside the lambda leaves only the lambda, so the result of Run is asserted
    // too in order to stop the test.
    ASSERT_TRUE(Run("changeUserName", kNameRoute, [&] { ASSERT_TRUE(Press(kFrame, "Name/Apply")); }));
    EXPECT_EQ(profile().userName(), "Night Rider");
    EXPECT_EQ(Brolt::LocalPlayerData::instance()->name(), "Night Rider");

    // Text that was typed but not sent must be dropped. It is typed again before Hide and Show
    // because Refresh has already put the profile's name back, and the second path needs its own
    // leftover to discard.
    view->set_userName("Half typed");
    view->Refresh();
    EXPECT_EQ(view->userName(), "Night Rider");
    view->set_userName("Half typed");
    view->Hide();
    view->Show();
    EXPECT_EQ(view->userName(), "Night Rider");
}

// The profile shows the avatar its id picks and never reads the choice back, so the server's
// stored choice is what Equip changes.
TEST_F(ProfileViewsTest, EquipSendsTheAvatarTheServerRefusesAnUnownedOneUntilItIsBought) {
    const auto free = Corvel::DB::DBList::GetItem<Brolt::AvatarInfo>("DefaultAvatar");
    const auto paid = Corvel::DB::DBList::GetItem<Brolt::AvatarInfo>("GoldAvatar");
    // Both records are needed below, where rows are compared with them by pointer.
    ASSERT_TRUE(free && paid);
    ASSERT_TRUE(Open(kFrame));
    // One row per avatar, in name order.
    std::vector<std::string> rows;
    for (auto* row :
         Find(kFrame, "Avatars/List")->sceneNode().GetComponentsInChildren<Views::GUIItemViewAvatarInfo>(false))
        rows.push_back(Name(row->info().get()));
    EXPECT_EQ(rows, (std::vector<std::string>{"DefaultAvatar", "GoldAvatar"}));

    // These rows stand apart from the ones the form built, so each can be given a chosen avatar
    // and equipped directly.
    auto& freeRow = View<Views::GUIItemViewAvatarInfo>();
    // The reference is converted to the IDBItem base before it goes into the Any, so rows of
    // different kinds receive the same wrapped type and narrow it themselves.
    freeRow.SetItem(Engine::Any(Engine::Ref<Corvel::DB::IDBItem>(free)));
    auto& paidRow = View<Views::GUIItemViewAvatarInfo>();
    paidRow.SetItem(Engine::Any(Engine::Ref<Corvel::DB::IDBItem>(paid)));
    EXPECT_EQ(paidRow.info().get(), paid.get());
    // The only free avatar is every new player's.
    EXPECT_EQ(profile().userAvatarInfo().get(), free.get());
    EXPECT_TRUE(freeRow.equipped());
    EXPECT_FALSE(paidRow.equipped());

    // Not bought: the server refuses it and nothing changes.
    ASSERT_TRUE(Run("changeUserAvatar", kAvatarRoute, [&] { paidRow.Equip(); }));
    // A refusal is still an answered command, so Run succeeds and only the stored value shows the
    // outcome. It is compared with NE because a profile that never chose an avatar may have no
    // such key, which reads as an empty string.
    EXPECT_NE(OnServer().value("userAvatar", ""), "GoldAvatar");
    EXPECT_TRUE(freeRow.equipped());
    EXPECT_FALSE(paidRow.equipped());

    // Writes the purchase mark directly, so the test needs neither a shop nor currency. The same
    // Equip call as above must now be accepted.
    SetOnServer({{"GoldAvatar@isBought", true}});
    ASSERT_TRUE(Run("changeUserAvatar", kAvatarRoute, [&] { paidRow.Equip(); }));
    EXPECT_EQ(OnServer().value("userAvatar", ""), "GoldAvatar");
    ASSERT_TRUE(Run("changeUserAvatar", kAvatarRoute, [&] { freeRow.Equip(); }));
    EXPECT_EQ(OnServer().value("userAvatar", ""), "DefaultAvatar");

    // An empty row sends nothing.
    auto& empty = View<Views::GUIItemViewAvatarInfo>();
    EXPECT_FALSE(empty.equipped());
    // With no item there is nothing to name in a request, so ten frames must pass without one.
    EXPECT_EQ(RequestsDuring(kAvatarRoute, [&] { empty.Equip(); }), 0u);
}

TEST_F(ProfileViewsTest, TheBackgroundRowMarksTheProfilesBackgroundAndSendsItsChange) {
    const auto background = profile().profileBackgroundInfo();
    ASSERT_TRUE(background);
    auto& row = View<Views::GUIItemViewProfileBackgroundInfo>();
    row.SetItem(Engine::Any(Engine::Ref<Corvel::DB::IDBItem>(background)));
    EXPECT_EQ(row.info().get(), background.get());
    EXPECT_TRUE(row.equipped());
    // The row already holds the profile's background. This shows that equipping the current one
    // still sends the command and leaves the profile as it was.
    ASSERT_TRUE(Run("changeUserBackground", "profile.profileHandler.changeUserBackground", [&] { row.Equip(); }));
    EXPECT_EQ(profile().profileBackgroundInfo().get(), background.get());
    // An avatar is no background.
    row.SetItem(Engine::Any(Engine::Ref<Corvel::DB::IDBItem>(profile().userAvatarInfo())));
    // The row narrows the item to its own record type, so one of another type reads as null and
    // can't count as equipped.
    EXPECT_FALSE(row.info());
    EXPECT_FALSE(row.equipped());
}

TEST_F(ProfileViewsTest, TheTransferPanelAsksForATokenOnlyWhenItHasNoValidOne) {
    ASSERT_TRUE(Open(kFrame));
    auto* view = Component<Views::GUIViewProfileSync>(kFrame);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->module());
    EXPECT_FALSE(view->hasMyToken());
    EXPECT_EQ(view->myTokenTimeLeft(), 0);
    EXPECT_FALSE(Active(kFrame, "Transfer/Mine"));
    ASSERT_TRUE(Run("getToken", kTokenRoute, [&] { view->RefreshToken(); }));
    ASSERT_TRUE(view->hasMyToken());
    EXPECT_FALSE(view->myToken().empty());
    // A new token lasts 600 seconds. The tolerance of 5 covers the time spent between the server's
    // answer and this read.
    EXPECT_NEAR(view->myTokenTimeLeft(), 600, 5);
    EXPECT_TRUE(Active(kFrame, "Transfer/Mine"));
    EXPECT_EQ(Label(kFrame, "Transfer/Mine/Token"), view->myToken());

    // RefreshToken keeps a token that is still valid, while the button below always requests a new
    // one. That is why the second token must differ from the first.
    EXPECT_EQ(RequestsDuring(kTokenRoute, [&] { view->RefreshToken(); }), 0u);
    const std::string first = view->myToken();
    ASSERT_TRUE(Run("getToken", kTokenRoute, [&] { ASSERT_TRUE(Press(kFrame, "Transfer/GetToken")); }));
    EXPECT_NE(view->myToken(), first);

    // Just past its expiry on the server's clock the token is gone.
    Corvel::SyncTime::serverTimer().Sync(view->module()->myTokenFinishedAt.AddSeconds(1));
    EXPECT_FALSE(view->hasMyToken());
    EXPECT_EQ(view->myTokenTimeLeft(), 0);
    // The call that was silent above now sends exactly one request. Only the game's synced clock
    // has moved, so the decision is made on the client from the stored expiry.
    EXPECT_EQ(RequestsDuring(kTokenRoute, [&] { view->RefreshToken(); }), 1u);
}

TEST_F(ProfileViewsTest, TheTransferLinksADeviceToTheProfileWhoseTokenItTyped) {
    auto& view = View<Views::GUIViewProfileSync>();
    ASSERT_TRUE(view.module());
    ASSERT_TRUE(Run("getToken", kTokenRoute, [&] { view.GetToken(); }));
    const std::string token = view.myToken();
    const std::string local = LocalId();

    // A second device that types this token loads this profile.
    std::string secondId;
    GameServerTest::Client& second = Peer("profile-views-second-device", secondId);
    // The final identity check proves the link only if the two devices began with different
    // profiles.
    ASSERT_NE(secondId, local);
    EXPECT_EQ(GameServerTest::ErrorCode(second.Request(kSyncRoute, {{"token", token}})), 0);
    // A fresh connection logs in under the same device name, which shows that the link is kept on
    // the server and not just in the connection that sent the token.
    GameServerTest::Client again;
    ASSERT_TRUE(again.Open(host_->connectorPort()));
    const auto login = again.Login("profile-views-second-device");
    ASSERT_TRUE(login.has_value());
    EXPECT_EQ(login->value("id", ""), local);

    // This device types a third one's token: it sends that token and loads the third profile.
    std::string thirdId;
    GameServerTest::Client& third = Peer("profile-views-third-device", thirdId);
    const auto reply = third.Request(kTokenRoute);
    ASSERT_TRUE(reply.has_value());
    const std::string thirdToken = reply->value("token", "");
    ASSERT_FALSE(thirdToken.empty());
    EXPECT_FALSE(view.hasOtherToken());
    view.set_otherToken(thirdToken);
    EXPECT_TRUE(view.hasOtherToken());
    EXPECT_EQ(view.otherToken(), thirdToken);
    // The typed token is written through to the module, whose field is checked here before the
    // command is run.
    EXPECT_EQ(view.module()->otherProfileToken, thirdToken);
    ASSERT_TRUE(Run("syncWithToken", kSyncRoute, [&] { view.SyncWithOtherProfile(); }));
    // The command's end is not enough: the game must also be logged in under the new id. Waiting
    // on the login alone could pass while the old profile is still loaded.
    ASSERT_TRUE(StepUntil([&] { return serverProfile().isLoggedIn() && LocalId() == thirdId; }));
    EXPECT_EQ(Brolt::LocalPlayerData::instance()->id(), thirdId);
}

}  // namespace ProfileViewsTests
