// The views that show any player (row, clan row, detailed card, profile screen) against the
// embedded local game server on the shipped data; socket clients are the other players.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "bike/bike_utils.h"
#include "economy/ranks/player_rank_utils.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/widgets/widget_label.h"
#include "forms/gui_form.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "forms/lists/gui_list.h"
#include "forms/lists/gui_list_item_form.h"
#include "screens/gui/gui_frame_menu_element_info.h"
#include "screens/views/menu/gui_view_frame_menu_elements.h"
#include "screens/views/social/gui_item_view_i_user_data.h"
#include "screens/views/social/gui_item_view_i_user_data_clan.h"
#include "screens/views/social/gui_item_view_i_user_data_details.h"
#include "screens/views/social/gui_view_user_profile.h"
#include "screens/views/social_screens_support.h"
#include "server/country_info.h"
#include "server/profile.h"
#include "social/clans/clans.h"
#include "social/leaderboards/gui_item_view_game_leaderboard_player.h"
#include "social/users/local_player_data.h"
#include "social/users/user_data.h"
#include "social/users/user_data_cache.h"
#include "tools/game_server/game_server_host.h"
#include "widgets/buttons/widget_click_buttons.h"

namespace PlayerViewsTests {

namespace Brolt = Corvel::Brolt;
namespace Views = Corvel::Brolt::Views;
using Brolt::AppModules;
using Corvel::Forms::GUIFormManagerUtils;
using Corvel::Forms::GUILayerFormState;
using SocialScreensTests::View;

// Drives the player views in a running game and compares what they read and draw with the records
// held by the local server and the data modules. The fixture opens frames by name, walks their
// lists to the row it wants and taps buttons on it, while plain views outside a frame are used
// where the view's own reading or redrawing is the point. Server answers take frames to arrive, so
// tests wait with StepUntil before they read a result. Requests on the route below are counted
// before and after a step, which exposes a missing load as well as a repeated one.
constexpr const char* kDetailsRoute = "user.userHandler.getUsersDetails";

// Views that count their redraws.
class CountingClanRow : public Views::GUIItemViewIUserDataClan {
public:
    // Tests compare differences of this count, since giving the view an item may already have
    // redrawn it.
    int32_t redraws = 0;

protected:
    // Counts first and then forwards, so the row still does its own drawing and stays usable for
    // the kick later in the test.
    void OnDataChanged() override {
        ++redraws;
        GUIItemViewIUserDataClan::OnDataChanged();
    }
};

class CountingUserProfile : public Views::GUIViewUserProfile {
public:
    int32_t redraws = 0;

protected:
    // The base call keeps the screen working as it would uncounted; without it only the number
    // would change.
    void OnDataChanged() override {
        ++redraws;
        GUIViewUserProfile::OnDataChanged();
    }
};

// A missing item reads as "none", so a failed comparison prints a name instead of dereferencing
// null.
std::string Name(const Corvel::DB::IDBItem* item) { return item != nullptr ? item->name() : "none"; }

// Adds the clans module and a set of lookup helpers to the social screens fixture. The helpers
// accept null and answer with null, false or a placeholder text, so lookups can be nested and
// polled before a screen has filled its lists.
class PlayerViewsTest : public SocialScreensTests::SocialScreensTest {
protected:
    void SetUp() override {
        // Ranks and the cache event are static and outlive a test, so they are reset before the
        // base fixture sets up and nothing it builds meets leftovers.
        Brolt::PlayerRankUtils::Reset();
        Brolt::UserDataDetailsCache::dataChanged.Clear();
        SocialScreensTest::SetUp();
        // Looked up after the base SetUp. A failed assertion here makes GoogleTest skip the test
        // body, so tests use clans_ without checking it.
        clans_ = AppModules::GetInstance<Brolt::Clans>();
        ASSERT_NE(clans_, nullptr);
    }
    void TearDown() override {
        // Emptied ahead of the base TearDown, so listeners a test left behind are not called while
        // the rest is taken down.
        Brolt::UserDataDetailsCache::dataChanged.Clear();
        Brolt::PlayerRankUtils::Reset();
        SocialScreensTest::TearDown();
    }
    // Opens the frame, with "profileId" when given.
    bool OpenProfile(const std::string* profileId = nullptr) {
        // With a null pointer the array stays empty: the screen then gets no "profileId" at all,
        // which is a different input from an empty string.
        auto args = std::make_shared<Corvel::Forms::GUIFormArgArray>();
        if (profileId != nullptr) args->Add("profileId", Engine::Any(*profileId));
        return Open("UserProfile", std::move(args));
    }
    // Looked up anew on each call. After a close and reopen the tests call it again instead of
    // keeping the earlier pointer.
    static Views::GUIViewUserProfile* Screen() { return Component<Views::GUIViewUserProfile>("UserProfile"); }
    // A record of another player, as the server would send it.
    static std::shared_ptr<Brolt::IUserData> Record(const std::string& id, int32_t rating,
                                                    Engine::Ref<Brolt::CountryInfo> country = {}) {
        auto record = std::make_shared<Brolt::UserData>();
        record->id_ = id;
        record->name_ = "Rider " + id;
        record->rating_ = rating;
        // An empty reference stays empty in the record; that is how a case asks the view for its
        // default country.
        record->country_ = std::move(country);
        return record;
    }

    // The shown rows of the list on `list`, in list order.
    static std::vector<Engine::Transform*> Rows(Engine::Transform* list) {
        std::vector<Engine::Transform*> rows;
        // A null transform or a node without a list component gives an empty vector, so callers
        // may pass the result of a failed Find.
        const auto* grid = list != nullptr ? list->sceneNode().GetComponent<Corvel::Forms::Lists::GUIList>() : nullptr;
        if (grid == nullptr) return rows;
        const Corvel::Forms::Lists::GUIList::ListItems items = grid->currentListItems();
        for (int32_t i = 0; i < items.size(); ++i) {
            const Engine::Ref<Corvel::Forms::Lists::GUIListItemForm> row = items[i];
            // Rows that are empty or inactive in the hierarchy are dropped, so an index in the
            // result can differ from the index in the list.
            if (row && row->sceneNode().activeInHierarchy()) rows.push_back(&row->transform());
        }
        return rows;
    }
    // A null row, a wrong path, a node without a label and a hidden label all give "(none)". A
    // comparison with the expected text then fails in the usual way instead of crashing.
    static std::string Text(const Engine::Transform* row, const std::string& path) {
        const Engine::Transform* node = row != nullptr ? row->Find(path) : nullptr;
        const auto* label = node != nullptr ? node->sceneNode().GetComponent<Engine::WidgetLabel>() : nullptr;
        return label != nullptr && node->sceneNode().activeInHierarchy() ? label->text() : "(none)";
    }
    // A scripted tap on the button node `button` (its hit area is its child "Button").
    static bool Tap(Engine::Transform* button) {
        Engine::Transform* hit = button != nullptr ? button->Find("Button") : nullptr;
        auto* click = button != nullptr ? button->sceneNode().GetComponent<Brolt::WidgetChildButton>() : nullptr;
        // The tap is refused when the hit area is hidden, as a player could not press it either.
        // Callers assert on the result, so a hidden button fails the test at the tap.
        if (click == nullptr || hit == nullptr || !hit->sceneNode().activeInHierarchy()) return false;
        // The click gets the child node as its target, not the row or the button's own node.
        click->OnGlobalClick(hit->sceneNode());
        return true;
    }
    static bool TapMenu(const std::string& entry) {
        for (Engine::Transform* row : Rows(Find("MainMenu", "Menu/List"))) {
            // Entries are matched by the name in their element info, not by their label text. Rows
            // without the component or without info are passed over before the name is read.
            const auto* element = row->sceneNode().GetComponent<Brolt::GUIItemViewFrameMenuElement>();
            if (element != nullptr && element->elementInfo() && element->elementInfo()->name() == entry)
                return Tap(row->Find("Open"));
        }
        return false;
    }
    // The rating screen's row of the leaderboard titled `title`.
    static Engine::Transform* Board(const std::string& title) {
        // The match goes through Text, so a board whose title is hidden reads "(none)" and is not
        // found under its title.
        for (Engine::Transform* row : Rows(Find("Rating", "Boards/List"))) {
            if (Text(row, "Title") == title) return row;
        }
        return nullptr;
    }
    // The leaderboard row of the player `id` under the leaderboard's row `board`.
    static Engine::Transform* PlayerRow(Engine::Transform* board, const std::string& id) {
        // A null board becomes an empty row list and so a null result. That allows
        // PlayerRow(Board("World"), id) to be polled while the board itself is still missing.
        for (Engine::Transform* row : Rows(board != nullptr ? board->Find("Players") : nullptr)) {
            // Compares profile ids, because names are chosen by players and need not be unique.
            const auto* view = row->sceneNode().GetComponent<Brolt::GUIItemViewGameLeaderboardPlayer>();
            if (view != nullptr && view->profileId() == id) return row;
        }
        return nullptr;
    }
    bool Ready(const char* name) {
        const bool ready = StepUntil([name] { return State(name) == GUILayerFormState::Ready; });
        // These frames run even when the wait failed, and the returned value is that of the wait,
        // not of the state after them.
        Frames(3);
        return ready;
    }

    // A borrowed pointer to the module, set again in each SetUp.
    Brolt::Clans* clans_ = nullptr;
};

TEST_F(PlayerViewsTest, ARowReadsItsRecordWithTheDefaultCountryAndTheDivisionOfItsRating) {
    const Brolt::Profile* profile = Brolt::Profile::instance();
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(profile->defaultCountry);
    Engine::Ref<Brolt::CountryInfo> other;
    // Keeps the last country that differs from the default. Without one, the second case could not
    // tell the record's own country from the fallback.
    for (const auto& country : Corvel::DB::DBList::GetItems<Brolt::CountryInfo>())
        if (country.get() != profile->defaultCountry.get()) other = country;
    ASSERT_TRUE(other);

    struct Case {
        std::shared_ptr<Brolt::IUserData> record;
        // Held as a raw pointer because the check is on identity: the view must hand out the same
        // database item, not an equal one.
        const Brolt::CountryInfo* country;
        bool local;
    };
    const Case cases[] = {
        {Record("someone-else", 480), profile->defaultCountry.get(), false},
        {Record("someone-else", 1250, other), other.get(), false},
        {Record(LocalId(), 0), profile->defaultCountry.get(), true},
        // An empty id is nobody, even while the local id is known.
        {Record("", 480), profile->defaultCountry.get(), false},
    };
    // One row takes all four records in turn, so a value left over from the previous record shows
    // up as a mismatch in the next case.
    auto& row = View<Views::GUIItemViewIUserData>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record->id() + " " + std::to_string(c.record->rating()));
        row.SetItem(Engine::Any(c.record));
        EXPECT_EQ(row.userData(), c.record);
        EXPECT_EQ(row.id(), c.record->id());
        EXPECT_EQ(row.userName(), c.record->name());
        EXPECT_EQ(row.rating(), c.record->rating());
        EXPECT_EQ(row.country().get(), c.country);
        EXPECT_EQ(row.defaultCountry().get(), profile->defaultCountry.get());
        EXPECT_EQ(row.isLocalPlayer(), c.local);
        ASSERT_TRUE(row.division());
        // Compares with the division the rank utility gives for the same rating, for instance 1250
        // in the second case. This proves agreement between the two, not that the division itself
        // is right.
        EXPECT_EQ(row.division().get(), Brolt::PlayerRankUtils::GetDivision(c.record->rating()).get());
    }
    row.SetItem(Engine::Any(Record("", 480)));
    // Pins one absolute result of the shipped data, which the comparison in the loop cannot do: a
    // rating of 480 lies in "Silver2".
    EXPECT_EQ(Name(row.division().get()), "Silver2");

    // The local player's record is live: a rename shows at the next read.
    row.SetItem(Engine::Any(std::static_pointer_cast<Brolt::IUserData>(Brolt::LocalPlayerData::instance())));
    EXPECT_TRUE(row.isLocalPlayer());
    // The handle is kept so the wait below can ask whether the change is done. The row gets no new
    // SetItem in between, so a copied name would still be the old one.
    const Engine::RoutineHandle change =
        AppModules::GetInstance<Brolt::ServerProfile>()->ChangeUserName("Renamed Rider");
    ASSERT_TRUE(StepUntil([&change] { return change.isDone(); }));
    EXPECT_EQ(row.userName(), "Renamed Rider");

    // An empty row reads as nobody.
    row.ClearItem();
    EXPECT_EQ(row.userData(), nullptr);
    EXPECT_EQ(row.id(), "");
    EXPECT_FALSE(row.isLocalPlayer());
    // The country falls back to the default even with no record, while the id becomes empty and
    // the data null.
    EXPECT_EQ(row.country().get(), profile->defaultCountry.get());
}

TEST_F(PlayerViewsTest, AClanRowKicksItsUserThroughTheServerAndRedrawsOnTheClanEvents) {
    ASSERT_TRUE(
        Run("createClan", "clan.clanHandler.createClan", [&] { clans_->CreateClan(*NewClan("Night Riders")); }));
    ASSERT_TRUE(clans_->hasCurrentClan());
    // Copied while the clan is loaded; the peer needs it to join and the row's clan is compared
    // with it later.
    const std::string clanId = clans_->currentClanData()->id();
    std::string peerId;
    GameServerTest::Client& peer = Peer("player-views-peer", peerId);
    // The peer joins over its own connection, so the local clan data learns of it later. The wait
    // below lasts until the member count has gone from 1 to 2.
    ASSERT_EQ(GameServerTest::ErrorCode(peer.Request("clan.clanHandler.joinClan", {{"clanId", clanId}})), 0);
    ASSERT_TRUE(StepUntil([&] { return clans_->currentClanData()->members().size() == 2; }));
    // The member count alone does not say that the reload is over, so both are waited for before a
    // row reads the clan.
    ASSERT_TRUE(StepUntil([&] { return !clans_->currentClanReloading(); }));

    // The peer's detailed record, as a profile screen shows it.
    auto* cache = AppModules::GetInstance<Brolt::UserDataDetailsCache>();
    ASSERT_NE(cache, nullptr);
    // The first call passes true and the polling calls pass false, repeated until the cache
    // returns a record.
    cache->GetData(peerId, true);
    ASSERT_TRUE(StepUntil([&] { return cache->GetData(peerId, false) != nullptr; }));
    const std::shared_ptr<Brolt::IUserDataDetails> details = cache->GetData(peerId, false);
    auto& row = View<CountingClanRow>();
    row.SetItem(Engine::Any(details));
    ASSERT_NE(row.userData(), nullptr);
    EXPECT_EQ(row.userData()->id(), peerId);
    EXPECT_TRUE(row.hasClan());
    EXPECT_EQ(row.clanData()->id(), clanId);
    // The creator leads the clan, the peer is a plain member.
    EXPECT_TRUE(row.canManageClanMember());
    auto& self = View<Views::GUIItemViewIUserDataClan>();
    self.SetItem(Engine::Any(std::static_pointer_cast<Brolt::IUserDataClan>(Brolt::LocalPlayerData::instance())));
    EXPECT_TRUE(self.hasClan());
    // The local player leads this clan and still gets false for their own row, so leadership alone
    // is not enough to manage a member.
    EXPECT_FALSE(self.canManageClanMember());

    // Taken after SetItem, so redraws caused by setting the item are not counted.
    const int32_t before = row.redraws;
    Brolt::Clans::currentClanChanged.Invoke();
    Brolt::Clans::currentClanDataChanged.Invoke();
    // Exactly one redraw for each event. No frames run between the two calls and this check, so
    // nothing else can add to the count.
    EXPECT_EQ(row.redraws, before + 2);

    ASSERT_TRUE(Run("kickClanMember", "clan.clanHandler.kickMember", [&] { row.KickFromClan(); }));
    // The peer asks the server itself. A reply without "clanData" shows that the kick happened
    // there and not just in the local member list.
    EXPECT_FALSE(peer.Request("clan.clanHandler.getClan")->contains("clanData"));
    ASSERT_TRUE(StepUntil([&] { return clans_->currentClanData()->members().size() == 1; }));
    // Greater than, not an exact number, because the test does not fix how many clan events a kick
    // raises.
    EXPECT_GT(row.redraws, before + 2);

    // A disabled row hears nothing; an empty one sends nothing.
    row.set_enabled(false);
    // Read after disabling, so a redraw caused by the switch itself would not count.
    const int32_t disabled = row.redraws;
    Brolt::Clans::currentClanChanged.Invoke();
    EXPECT_EQ(row.redraws, disabled);
    // Enabled again before it is cleared, so that the missing item, and not the disabled state, is
    // what holds back the kick.
    row.set_enabled(true);
    row.ClearItem();
    const uint64_t kicks = host_->requestsCount("clan.clanHandler.kickMember");
    row.KickFromClan();
    // Gives a request sent by mistake a few frames to reach the host before the counts are
    // compared.
    Frames(5);
    EXPECT_EQ(host_->requestsCount("clan.clanHandler.kickMember"), kicks);
}

TEST_F(PlayerViewsTest, TheProfileScreenShowsTheLocalPlayerAtOnceAndLoadsAnotherOnce) {
    // The baseline for both halves of the test: the local profile must leave it unchanged and the
    // other player must raise it by exactly one.
    const uint64_t requests = host_->requestsCount(kDetailsRoute);
    const std::string local = LocalId();
    ASSERT_TRUE(OpenProfile(&local));
    Views::GUIViewUserProfile* screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->_profileId, local);
    // Checked without a wait for a load, since the local player's record is already in memory.
    EXPECT_TRUE(screen->hasUserData());
    // Shared pointers compare by address, so this requires the live local record itself, not a
    // copy with equal fields.
    EXPECT_EQ(screen->userData(),
              std::static_pointer_cast<Brolt::IUserDataDetails>(Brolt::LocalPlayerData::instance()));
    EXPECT_TRUE(screen->isCurrent());
    EXPECT_EQ(Label("UserProfile", "Card/Name"), AppModules::GetInstance<Brolt::Profile>()->userName());
    // Label answers "(hidden)" for a node that is not shown, so "not equal" means the mark is
    // visible whatever its text.
    EXPECT_NE(Label("UserProfile", "Current"), "(hidden)");
    EXPECT_EQ(Label("UserProfile", "NoUser"), "(hidden)");
    // A request sent a little after opening would still be caught by the count that follows.
    Frames(5);
    EXPECT_EQ(host_->requestsCount(kDetailsRoute), requests);

    // Closed before the second opening, so the lookup that follows cannot return the local
    // player's screen.
    ASSERT_TRUE(Close("UserProfile"));
    std::string otherId;
    // The returned client is not needed here; connecting it gives the server a second player,
    // whose id is filled in.
    Peer("player-views-other", otherId);
    ASSERT_FALSE(otherId.empty());
    ASSERT_TRUE(OpenProfile(&otherId));
    screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->_profileId, otherId);
    // The frame opens before the record has arrived, unlike the local case, so the data has to be
    // waited for.
    ASSERT_TRUE(StepUntil([screen] { return screen->hasUserData(); }));
    EXPECT_EQ(host_->requestsCount(kDetailsRoute), requests + 1);
    Frames(3);
    EXPECT_EQ(screen->userData()->id(), otherId);
    EXPECT_FALSE(screen->isCurrent());
    EXPECT_EQ(Label("UserProfile", "Current"), "(hidden)");
    EXPECT_EQ(Label("UserProfile", "Card/Name"), screen->userData()->name());
    // The card shows the power of the player's bike.
    const auto bike = screen->userData()->bikeData();
    ASSERT_NE(bike, nullptr);
    // The expected power is computed from the same bike record. The check that it is above zero
    // keeps an empty bike from matching an empty card as 0 equal to 0.
    const int32_t power = Brolt::BikeUtils::CalculateBikePower(*bike);
    EXPECT_GT(power, 0);
    EXPECT_EQ(Label("UserProfile", "Card/Power"), std::to_string(power));
    const auto* details = Component<Views::GUIItemViewIUserDataDetails>("UserProfile", "Card");
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->bikePower(), power);
    // The card must hold the very record of the screen, again by address.
    EXPECT_EQ(details->userDataDetails(), screen->userData());
    // Not in a clan: its mark shows, and no kick.
    EXPECT_EQ(Label("UserProfile", "Clan/NoClan"), "Not in a clan");
    EXPECT_EQ(Label("UserProfile", "Clan/InClan"), "(hidden)");
    EXPECT_EQ(Label("UserProfile", "Clan/Kick"), "(hidden)");
    Frames(5);
    // Counted a second time after more frames: the redraws that followed the answer must not load
    // the record again.
    EXPECT_EQ(host_->requestsCount(kDetailsRoute), requests + 1);
}

// From the main menu to the rating screen, and from a leaderboard's row to that player's
// profile. A local game's leaderboards rank real profiles only, so the other player is a second
// client of the server.
TEST_F(PlayerViewsTest, ARowOfTheRatingsLeaderboardOpensThatPlayersProfile) {
    std::string otherId;
    Peer("player-views-rating", otherId);
    ASSERT_FALSE(otherId.empty());
    // A name the player wrote, markup-like, ahead of the local player.
    const std::string rival = "<b>Rival</b> {0}";
    // Sets the name and rating on the server in the other player's name, before the rating screen
    // opens, so the board is filled with the final values.
    ASSERT_TRUE(host_
                    ->DispatchAs(otherId, "test.set",
                                 Tools::GameServer::Json{{"userName", rival}, {"globalRating", 2000}}.dump())
                    .has_value());

    ASSERT_TRUE(Open("MainMenu"));
    ASSERT_TRUE(TapMenu("MenuRating"));
    ASSERT_TRUE(Ready("Rating"));
    Engine::Transform* other = nullptr;
    Engine::Transform* own = nullptr;
    // Both rows are looked up afresh on every step. Board and PlayerRow return null until the
    // lists are filled, which simply keeps the wait going.
    ASSERT_TRUE(StepUntil([&] {
        other = PlayerRow(Board("World"), otherId);
        own = PlayerRow(Board("World"), LocalId());
        return other != nullptr && own != nullptr;
    }));
    Frames(3);
    EXPECT_EQ(Text(other, "Place"), "1.");
    // The tags and "{0}" must come out exactly as written, so the name is neither read as markup
    // nor used as a format string.
    EXPECT_EQ(Text(other, "Name"), rival);
    EXPECT_EQ(Text(other, "Score"), "2000");
    EXPECT_EQ(Text(own, "Name"), AppModules::GetInstance<Brolt::Profile>()->userName());

    // Taken once the board is on screen, so requests made while filling it do not count and the
    // profile load alone accounts for the one added later.
    const uint64_t requests = host_->requestsCount(kDetailsRoute);
    ASSERT_TRUE(Tap(other->Find("Open")));
    ASSERT_TRUE(Ready("UserProfile"));
    Views::GUIViewUserProfile* screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->_profileId, otherId);
    ASSERT_TRUE(StepUntil([screen] { return screen->hasUserData(); }));
    Frames(3);
    EXPECT_EQ(screen->userData()->id(), otherId);
    EXPECT_FALSE(screen->isCurrent());
    EXPECT_EQ(Label("UserProfile", "Card/Name"), rival);
    EXPECT_EQ(host_->requestsCount(kDetailsRoute), requests + 1);

    // Back on the rating, the player's own row shows their own profile at once.
    GUIFormManagerUtils::SimpleClose(Form("UserProfile"), true);
    ASSERT_TRUE(Ready("Rating"));
    // Looked up again once the rating screen is back, without a polling wait: the rows must be
    // there already.
    own = PlayerRow(Board("World"), LocalId());
    ASSERT_NE(own, nullptr) << "the rows are kept";
    ASSERT_TRUE(Tap(own->Find("Open")));
    ASSERT_TRUE(Ready("UserProfile"));
    screen = Screen();
    ASSERT_NE(screen, nullptr);
    // There is no wait for data as there was for the other player. The last check of the test
    // confirms that no further request was made.
    EXPECT_TRUE(screen->hasUserData());
    EXPECT_TRUE(screen->isCurrent());
    EXPECT_EQ(Label("UserProfile", "Card/Name"), AppModules::GetInstance<Brolt::Profile>()->userName());
    EXPECT_EQ(host_->requestsCount(kDetailsRoute), requests + 1);
}

TEST_F(PlayerViewsTest, WithoutAProfileIdTheScreenShowsNobody) {
    ASSERT_TRUE(OpenProfile());
    Views::GUIViewUserProfile* screen = Screen();
    ASSERT_NE(screen, nullptr);
    // The missing argument leaves the id empty, and that empty id is not taken for the local
    // player.
    EXPECT_EQ(screen->_profileId, "");
    EXPECT_FALSE(screen->hasUserData());
    EXPECT_FALSE(screen->isCurrent());
    EXPECT_NE(Label("UserProfile", "NoUser"), "(hidden)");
    // Hidden as a whole, not shown with an empty name.
    EXPECT_EQ(Label("UserProfile", "Card/Name"), "(hidden)");
    EXPECT_EQ(Label("UserProfile", "Current"), "(hidden)");
}

TEST_F(PlayerViewsTest, CoveredAndBroughtBackTheScreenRestoresTheIdItSavedUnderClanId) {
    std::string otherId;
    Peer("player-views-covered", otherId);
    ASSERT_TRUE(OpenProfile(&otherId));
    // Calls Screen() inside the condition, so a screen that is not there yet counts as "not
    // loaded" instead of being dereferenced.
    ASSERT_TRUE(StepUntil([] { return Screen() != nullptr && Screen()->hasUserData(); }));
    ASSERT_TRUE(Open("Rating"));
    // Opening the rating screen takes the profile out of Ready, which is what makes the restored
    // id below a real test.
    EXPECT_NE(State("UserProfile"), GUILayerFormState::Ready);
    GUIFormManagerUtils::SimpleClose(Form("Rating"), true);
    ASSERT_TRUE(StepUntil([] { return State("UserProfile") == GUILayerFormState::Ready; }));
    Frames(3);
    // Looked up again after the return, with no assumption that the same component survived being
    // covered.
    ASSERT_NE(Screen(), nullptr);
    EXPECT_EQ(Screen()->_profileId, otherId);
    EXPECT_TRUE(Screen()->hasUserData());
    EXPECT_EQ(Label("UserProfile", "Card/Name"), Screen()->userData()->name());

    // The state object itself: the id goes under "clanId", and a state without it is nobody.
    auto& view = View<Views::GUIViewUserProfile>();
    // A second view outside any frame, so saving and loading can be called directly with a state
    // the test owns.
    view._profileId = otherId;
    auto state = std::make_shared<Corvel::Json::Hash>();
    view.OnSaveData(state);
    const Engine::Any* saved = state->Get("clanId");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->As<std::string>(), otherId);
    // "profileId" is the key of the opening argument and must not appear in the saved state; the
    // two keys are not interchangeable.
    EXPECT_EQ(state->Get("profileId"), nullptr);
    // Cleared first, so the value found afterwards can only have come from the load.
    view._profileId.clear();
    view.OnLoadData(state);
    EXPECT_EQ(view._profileId, otherId);
    // The view still holds the other player's id at this point, so an empty result proves that
    // loading overwrites it and does not keep the old one.
    view.OnLoadData(std::make_shared<Corvel::Json::Hash>());
    EXPECT_EQ(view._profileId, "");
}

TEST_F(PlayerViewsTest, TheProfileScreenRedrawsOnTheClanEventsAndTheDetailsCache) {
    auto& view = View<CountingUserProfile>();
    // The view may already have redrawn while it was created and shown, so only the difference
    // counts.
    int32_t before = view.redraws;
    Brolt::Clans::currentClanChanged.Invoke();
    Brolt::Clans::currentClanDataChanged.Invoke();
    Brolt::UserDataDetailsCache::dataChanged.Invoke();
    // Three events and three redraws: one each, neither merged nor doubled.
    EXPECT_EQ(view.redraws, before + 3);
    view.set_enabled(false);
    // A fresh baseline after disabling, so that any redraw from the switch is left out and the two
    // events alone are measured.
    before = view.redraws;
    Brolt::Clans::currentClanChanged.Invoke();
    Brolt::UserDataDetailsCache::dataChanged.Invoke();
    EXPECT_EQ(view.redraws, before);
}

}  // namespace PlayerViewsTests
