// The clan screens' views and rows against the embedded local game server on the shipped data;
// socket clients of the server's own tests are the other members.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "core/json/hash.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "forms/gui_form.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "screens/views/clans/gui_item_view_clan_chat_user_message_data.h"
#include "screens/views/clans/gui_item_view_clan_quest_data.h"
#include "screens/views/clans/gui_item_view_clan_quest_reward_data.h"
#include "screens/views/clans/gui_item_view_clan_quest_slot_data.h"
#include "screens/views/clans/gui_item_view_i_clan_data.h"
#include "screens/views/clans/gui_item_view_i_clan_data_details.h"
#include "screens/views/clans/gui_item_view_i_clan_data_level.h"
#include "screens/views/clans/gui_item_view_i_clan_member.h"
#include "screens/views/clans/gui_view_clan_chat.h"
#include "screens/views/clans/gui_view_clan_profile.h"
#include "screens/views/clans/gui_view_clan_quests.h"
#include "screens/views/clans/gui_view_clan_searcher.h"
#include "screens/views/clans/gui_view_clans.h"
#include "screens/views/clans/gui_view_create_clan.h"
#include "screens/views/economy/gui_item_view_reward_item_data.h"
#include "server/profile.h"
#include "server/server_profile.h"
#include "server/support/clan_game_test.h"
#include "social/clans/chat/chat_messages.h"
#include "social/clans/clan_chat.h"
#include "social/clans/clan_creator.h"
#include "social/clans/clan_data.h"
#include "social/clans/clan_data_details.h"
#include "social/clans/clan_data_details_cache.h"
#include "social/clans/clan_quests.h"
#include "social/clans/clans.h"
#include "social/clans/clans_searcher.h"
#include "social/users/local_player_data.h"
#include "tools/game_server/clan_quests.h"
#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/game_server_host.h"
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/session.h"
#include "utility/reflection/corvel_types.h"
#include "widgets/buttons/widget_click_buttons.h"

namespace ClanViewsTests {

using namespace Corvel::Brolt;
using Json = Tools::GameServer::Json;

// Checks the clan views in two ways: on views and rows built by hand on bare nodes, and on the
// shipped forms opened through the form manager and pressed by node path. ClanViewsTest is the
// shared fixture; it starts the game, connects it and keeps the clan modules, while peers over
// sockets play the other members. A command of the player is awaited with Run(), and what the
// server pushes later with StepUntil(). The server's request counts show whether an action sent
// anything, so a test takes the count before it acts.
constexpr const char* kFindRoute = "clan.clanHandler.findClans";
constexpr const char* kJoinRoute = "clan.clanHandler.joinClan";
constexpr const char* kGetManyRoute = "clan.clanHandler.getClans";
constexpr const char* kSendRoute = "clan.chatHandler.sendMessage";
constexpr const char* kUsersRoute = "user.userHandler.getUsers";
constexpr const char* kCreateRoute = "clan.clanHandler.createClan";
constexpr const char* kEditRoute = "clan.clanHandler.editClan";
constexpr const char* kLeaveRoute = "clan.clanHandler.leaveClan";
constexpr const char* kClaimRoute = "clan.clanHandler.claimQuestReward";
// Not a route of the game: BeforeStart() adds its handler, and FinishQuest() calls it.
constexpr const char* kStepsRoute = "test.questSteps";
using Corvel::Forms::GUILayerFormState;

// A view that counts its redraws.
template <typename T>
class Counting : public T {
public:
    // Counts from the view's creation, so the tests mostly note it before an action and compare
    // the difference.
    int32_t redraws = 0;

protected:
    void OnDataChanged() override {
        ++redraws;
        T::OnDataChanged();
    }
};

// The game's own types are registered first, because the entries below name them as bases. A new
// Counting<> view needs an entry of its own here before a test can add it to a node.
void RegisterCountingViews() {
    Corvel::RegisterCorvelTypes();
    Engine::Reflect::Registry::RegisterLibrary("clan views tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("ClanViewsTests");
        Engine::ComponentClass<Counting<GUIViewClans>>(module, "ClanViewsTests.Clans").Base<GUIViewClans>();
        Engine::ComponentClass<Counting<GUIViewClanProfile>>(module, "ClanViewsTests.Profile")
            .Base<GUIViewClanProfile>();
        Engine::ComponentClass<Counting<GUIViewClanSearcher>>(module, "ClanViewsTests.Searcher")
            .Base<GUIViewClanSearcher>();
        Engine::ComponentClass<Counting<GUIViewCreateClan>>(module, "ClanViewsTests.Create").Base<GUIViewCreateClan>();
        Engine::ComponentClass<Counting<GUIViewClanChat>>(module, "ClanViewsTests.Chat").Base<GUIViewClanChat>();
        Engine::ComponentClass<Counting<GUIItemViewIClanMember>>(module, "ClanViewsTests.Member")
            .Base<GUIItemViewIClanMember>();
        Engine::ComponentClass<Counting<GUIItemViewClanChatUserMessageData>>(module, "ClanViewsTests.Line")
            .Base<GUIItemViewClanChatUserMessageData>();
    });
}

// Puts a new view on a node of its own, without the form that usually holds it, and shows it. The
// node owns the view; callers get a reference.
template <typename T>
T& Shown() {
    T& view = Engine::SceneNode::Create("View").AddComponent<T>();
    view.Show();
    return view;
}

// The view is shown before it gets its item. The type inside the Any matters to the row, which is
// why some callers wrap a record as a pointer to its interface.
template <typename T>
T& Row(Engine::Any item) {
    T& view = Shown<T>();
    view.SetItem(std::move(item));
    return view;
}

// Sorted, so that a comparison does not depend on the order in which the server lists clans.
std::vector<std::string> Names(const std::vector<std::shared_ptr<ClanData>>& clans) {
    std::vector<std::string> names;
    for (const auto& clan : clans) names.push_back(clan->name());
    std::sort(names.begin(), names.end());
    return names;
}

// The fixture for the clan tests. A derived fixture changes the server's settings through
// `maxMembers_` and `startingCoins_`, which it sets before it calls this SetUp().
class ClanViewsTest : public ServerTests::ClanGameTest {
protected:
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        ClanGameTest::Configure(config);
        // Zero keeps the base fixture's limit.
        if (maxMembers_ > 0) config.clanMaxMembers = maxMembers_;
        // Any value from 0 up replaces the whole set of starting balances, so the gems have to be
        // named along with the coins. A start with 0 coins is possible, hence the negative
        // default.
        if (startingCoins_ >= 0) config.startingBalances = {{"Coins", startingCoins_}, {"Gems", 20}};
    }
    // Steps for a clan quest as only a test adds them; the finished quest's push follows.
    void BeforeStart(Tools::GameServer::GameServerHost& host) override {
        ClanGameTest::BeforeStart(host);
        // Runs on the server's side, where the steps are added directly. A quest or clan that is
        // not found fails with 404, which FinishQuest() reports as false.
        host.handlers().Add(kStepsRoute,
                            [](Tools::GameServer::Session& session, const Json& body, Tools::GameServer::Reply& reply) {
                                if (!Tools::GameServer::AddClanQuestSteps(session.server(), reply, body.at("clanId"),
                                                                          body.at("questId"), body.at("steps")))
                                    reply.Fail(404, "No such quest");
                            });
    }
    // The counting views are registered before the game starts and the module pointers are read
    // after the reconnect. If an assertion fails here, gtest skips the test's body.
    void SetUp() override {
        RegisterCountingViews();
        ClanGameTest::SetUp();
        StartGame();
        ASSERT_TRUE(Reconnect());
        clans_ = AppModules::GetInstance<Clans>();
        chat_ = AppModules::GetInstance<ClanChat>();
        ASSERT_TRUE(clans_ && chat_);
    }
    // A peer's new clan (the peer its owner); its id.
    std::string PeersClan(const std::string& token, const Json& clan) {
        // Peer() fills this with the user's id; what the function returns is the clan's `_id` from
        // the reply, or an empty string when there was no reply.
        std::string id;
        GameServerTest::Client& owner = Peer(token, id);
        const auto created = owner.Request("clan.clanHandler.createClan", clan);
        EXPECT_EQ(GameServerTest::ErrorCode(created), 0) << token;
        return created ? created->at("clanData").value("_id", "") : std::string();
    }
    // The chat's history arrives separately from the clan, so both are awaited. A test that counts
    // chat lines can then start from a settled list.
    bool CreateOwnClan(const std::string& name) {
        return Run("createClan", "clan.clanHandler.createClan", [&] { clans_->CreateClan(*NewClan(name)); }) &&
               StepUntil([&] { return chat_->historyLoaded(); });
    }
    int32_t Coins() { return AppModules::GetInstance<ServerProfile>()->profileData().GetInt32("Coins@count"); }

    static Engine::Ref<Corvel::Forms::IGUIFormInfo> Form(const char* name) {
        return Corvel::DB::DBList::GetItem<Corvel::Forms::GUIFormInfo>(name);
    }
    // A form without a record reads as None, so waiting for None is how a test waits for a form to
    // close.
    static GUILayerFormState State(const char* name) {
        const auto record = Corvel::Forms::GUIFormManagerUtils::FindRecord(Form(name));
        return record != nullptr ? record->formState() : GUILayerFormState::None;
    }
    static Engine::Ref<Corvel::Forms::GUIForm> Instance(const char* name) {
        return Corvel::Forms::GUIFormManagerUtils::FindFormInstance(Form(name));
    }
    // Steps until the form reaches `state`, and a few frames more for its bindings.
    bool WaitFor(const char* name, GUILayerFormState state) {
        const bool reached = StepUntil([name, state] { return State(name) == state; });
        Frames(3);
        return reached;
    }
    bool Open(const char* name) {
        Corvel::Forms::GUIFormManagerUtils::SimpleOpen(Form(name), true);
        return WaitFor(name, GUILayerFormState::Ready);
    }
    // Whether the node under `path` of the open form is shown.
    static bool Shows(const char* form, const std::string& path) {
        const auto instance = Instance(form);
        const Engine::Transform* node = instance ? instance->transform().Find(path) : nullptr;
        return node != nullptr && node->sceneNode().activeInHierarchy();
    }
    // A scripted press of the shown button under `path` of `root`, as a player's tap.
    static bool Click(Engine::Transform& root, const std::string& path) {
        // Two nodes take part: the one at `path` carries the click component, and its child
        // "Button" is the surface that is hit. A hidden surface gives false, so a test cannot
        // press what a player could not reach.
        Engine::Transform* button = root.Find(path);
        Engine::Transform* hit = root.Find(path + "/Button");
        auto* click = button != nullptr ? button->sceneNode().GetComponent<WidgetChildButton>() : nullptr;
        if (click == nullptr || hit == nullptr || !hit->sceneNode().activeInHierarchy()) return false;
        // The component is told of a click on its hit node directly; no pointer position is
        // involved.
        click->OnGlobalClick(hit->sceneNode());
        return true;
    }
    static bool Press(const char* form, const std::string& path) {
        const auto instance = Instance(form);
        return instance && Click(instance->transform(), path);
    }
    // Completes `quest` of the player's clan on the server; true once its reward has arrived.
    bool FinishQuest(const std::shared_ptr<ClanQuestData>& quest) {
        auto* quests = AppModules::GetInstance<ClanQuests>();
        // Noted before the steps are sent, since the finished quest shows up as one reward more in
        // this list.
        const size_t rewards = quests->questRewards().size();
        // The quest's full total is sent, which completes it whatever its progress was. The player
        // must be in a clan, as the clan's id is read from the current one.
        const Json body = {
            {"clanId", clans_->currentClanData()->id()}, {"questId", quest->id()}, {"steps", quest->totalSteps()}};
        const auto reply = host_->DispatchAs(LocalId(), kStepsRoute, body.dump());
        // The handler's answer tells whether the server took the steps; the reward itself comes
        // with a later push, which is awaited next.
        if (!reply || !Json::parse(*reply, nullptr, false).value("result", false)) return false;
        return StepUntil([&] { return quests->questRewards().size() > rewards; });
    }

    // 0 leaves the member limit as the base fixture configures it.
    int64_t maxMembers_ = 0;
    // Negative leaves the starting balances alone.
    int64_t startingCoins_ = -1;
    // Both modules belong to the application; the fixture merely points to them once SetUp() has
    // connected.
    Clans* clans_ = nullptr;
    ClanChat* chat_ = nullptr;
};

// Two of the three names contain "Ro", so a filtered search and an unfiltered one must give
// different counts.
TEST_F(ClanViewsTest, TheSearchSendsTheFilterShowsItsProgressAndResets) {
    PeersClan("search-a", PeerClan("Rovers"));
    PeersClan("search-b", PeerClan("Road Crew"));
    PeersClan("search-c", PeerClan("Night Owls"));
    auto& screen = Shown<GUIViewClans>();
    EXPECT_FALSE(screen.hasClan());
    auto& search = Shown<Counting<GUIViewClanSearcher>>();

    search.set_clanName("Ro");
    // The setter writes through to the searcher module, which holds the filter; the view keeps no
    // separate copy to be sent later.
    EXPECT_EQ(AppModules::GetInstance<ClansSearcher>()->clanName, "Ro");
    int32_t redraws = search.redraws;
    ASSERT_TRUE(Run("findClans", kFindRoute, [&] {
        search.FindClans();
        // Read inside the action, before a frame has run: the busy state must be there as soon as
        // the search is asked for.
        EXPECT_TRUE(search.searching());
        EXPECT_EQ(search.redraws, redraws + 1);  // so that the busy mark shows
        EXPECT_FALSE(search.hasSearchResult());
    }));
    EXPECT_FALSE(search.searching());
    EXPECT_GT(search.redraws, redraws + 1);  // and again with the answer
    EXPECT_EQ(Names(search.searchResult()), (std::vector<std::string>{"Road Crew", "Rovers"}));
    EXPECT_TRUE(search.hasClans());
    EXPECT_TRUE(search.hasSearchResult());

    // The name filter still holds "Ro" at this point, so three results show that this search
    // leaves it out.
    ASSERT_TRUE(Run("findClans", kFindRoute, [&] { search.FindClansWithoutFilter(); }));
    EXPECT_EQ(search.searchResult().size(), 3u);

    redraws = search.redraws;
    // Resetting the filter clears the name but keeps the clans already found, and costs one
    // redraw.
    search.ResetFilter();
    EXPECT_EQ(search.clanName(), "");
    EXPECT_EQ(search.searchResult().size(), 3u);
    EXPECT_EQ(search.redraws, redraws + 1);
    // This one drops the results. The view then reports neither clans nor a finished search, as
    // before the first request.
    search.ResetSearch();
    EXPECT_FALSE(search.hasClans());
    EXPECT_FALSE(search.hasSearchResult());
    EXPECT_EQ(search.redraws, redraws + 2);
}

// The rows send every join; the server alone refuses a rating below the restriction.
TEST_F(ClanViewsTest, JoinsAreTheServersToRefuseAndLeavingShowsTheSearchAgain) {
    // The two restrictions sit right at the bound: one point above the player's rating and exactly
    // on it. With a rating of 1000 they would be 1001 and 1000.
    const int32_t rating = AppModules::GetInstance<Profile>()->rating();
    Json strict = PeerClan("Strict Club");
    strict["userRatingRestriction"] = rating + 1;
    Json equal = PeerClan("Equal Club");
    equal["userRatingRestriction"] = rating;
    PeersClan("join-strict", strict);
    const std::string equalId = PeersClan("join-equal", equal);
    auto& screen = Shown<Counting<GUIViewClans>>();
    auto& search = Shown<GUIViewClanSearcher>();
    ASSERT_TRUE(Run("findClans", kFindRoute, [&] { search.FindClansWithoutFilter(); }));
    ASSERT_EQ(search.searchResult().size(), 2u);
    GUIItemViewIClanData* strictRow = nullptr;
    GUIItemViewIClanData* equalRow = nullptr;
    // Rows are matched by clan name, because the order of the results is not relied on.
    for (const auto& clan : search.searchResult()) {
        auto& row = Row<GUIItemViewIClanData>(Engine::Any(clan));
        (clan->name() == "Strict Club" ? strictRow : equalRow) = &row;
    }
    ASSERT_TRUE(strictRow && equalRow);
    EXPECT_FALSE(strictRow->enoughRatingToJoin());
    // A rating equal to the restriction is enough; the bound is inclusive.
    EXPECT_TRUE(equalRow->enoughRatingToJoin());
    EXPECT_FALSE(equalRow->isCurrentClan());

    const uint64_t joins = host_->requestsCount(kJoinRoute);
    // The row knows that the rating is too low and sends the join even so. Run() still returns
    // true, because a refusal is an answer too.
    ASSERT_TRUE(Run("joinClan", kJoinRoute, [&] { strictRow->JoinClan(); }));
    EXPECT_EQ(host_->requestsCount(kJoinRoute), joins + 1);
    EXPECT_FALSE(screen.hasClan());

    const int32_t redraws = screen.redraws;
    ASSERT_TRUE(Run("joinClan", kJoinRoute, [&] { equalRow->JoinClan(); }));
    ASSERT_TRUE(screen.hasClan());
    EXPECT_GT(screen.redraws, redraws);
    EXPECT_EQ(screen.currentClanData()->id(), equalId);
    // The row was given its clan before the join and gets no new item, so isCurrentClan() has to
    // follow the player's present clan.
    EXPECT_TRUE(equalRow->isCurrentClan());

    ASSERT_TRUE(Run("leaveClan", "clan.clanHandler.leaveClan", [&] { screen.LeaveClan(); }));
    EXPECT_FALSE(screen.hasClan());
    EXPECT_EQ(screen.currentClanData(), nullptr);
}

// A server where a clan holds one member, so that its owner alone fills it.
class FullClanViewsTest : public ClanViewsTest {
protected:
    void SetUp() override {
        // Set before the base's SetUp(), since the server is configured from this value while that
        // runs.
        maxMembers_ = 1;
        ClanViewsTest::SetUp();
    }
};

TEST_F(FullClanViewsTest, AFullClanReadsFullAndTheServerRefusesTheJoin) {
    // The search lists open clans only; the profile's record shows a full one.
    const std::string id = PeersClan("full-owner", PeerClan("Full House"));
    auto& profile = Shown<GUIViewClanProfile>();
    // The profile gets its clan by id through form arguments, the way another form would open it.
    auto args = std::make_shared<Corvel::Forms::GUIFormArgArray>();
    args->Add("clanId", Engine::Any(id));
    profile.OnParams(args);
    ASSERT_TRUE(StepUntil([&] { return profile.hasClanData(); }));
    auto& row = Row<GUIItemViewIClanData>(Engine::Any(profile.clanData()));
    EXPECT_EQ(row.memberCount(), 1);
    EXPECT_EQ(row.maxMemberCount(), 1);
    EXPECT_TRUE(row.isFullOfMembers());
    const uint64_t joins = host_->requestsCount(kJoinRoute);
    // As with the rating, fullness does not stop the row from sending the join; the server's
    // answer is what keeps the player out.
    ASSERT_TRUE(Run("joinClan", kJoinRoute, [&] { row.JoinClan(); }));
    EXPECT_EQ(host_->requestsCount(kJoinRoute), joins + 1);
    EXPECT_FALSE(clans_->hasCurrentClan());
}

// Works on records built in place, with no server behind them, so that bounds can be tried which a
// real clan would hardly show.
TEST_F(ClanViewsTest, FullnessAndLevelProgressFollowTheirBounds) {
    const struct {
        int32_t members, maximum;
        // Full means that members have reached the maximum or passed it. 0 of 0 is therefore full,
        // and so is 6 of 5.
        bool full;
    } counts[] = {{0, 0, true}, {4, 5, false}, {5, 5, true}, {6, 5, true}};
    auto& row = Shown<GUIItemViewIClanData>();
    for (const auto& c : counts) {
        auto clan = std::make_shared<ClanData>();
        clan->memberCount_ = c.members;
        clan->maxMemberCount_ = c.maximum;
        row.SetItem(Engine::Any(clan));
        EXPECT_EQ(row.isFullOfMembers(), c.full) << c.members << " of " << c.maximum;
    }
    const struct {
        int32_t exp, next;
        float progress;
    } levels[] = {{50, 0, 0.0f}, {0, 100, 0.0f}, {25, 100, 0.25f}, {150, 100, 1.0f}, {-10, 100, 0.0f}};
    auto& level = Shown<GUIItemViewIClanDataLevel>();
    for (const auto& c : levels) {
        auto clan = std::make_shared<ClanData>();
        clan->currentLevel = 2;
        clan->currentExp = c.exp;
        clan->nextLevelExp_ = c.next;
        // Held as the details record the current clan is, so the row reads it by its family.
        level.SetItem(Engine::Any(std::shared_ptr<IClanData>(clan)));
        // Exact comparison works here because 0, 0.25 and 1 have exact float values.
        EXPECT_EQ(level.nextLevelProgress(), c.progress) << c.exp << " of " << c.next;
        // The level is the record's own number and does not move, even when the experience is past
        // the next level's need.
        EXPECT_EQ(level.level(), 2);
    }
}

TEST_F(ClanViewsTest, TheProfileLoadsItsClanKeepsItsIdAndAsksNothingWithoutOne) {
    const std::string other = PeersClan("profile-owner", PeerClan("Far Riders", "<b>x</b>"));
    auto* cache = AppModules::GetInstance<ClanDataDetailsCache>();
    ASSERT_NE(cache, nullptr);

    // Without an id: no clan and no request.
    uint64_t requests = host_->requestsCount(kGetManyRoute);
    auto& none = Shown<GUIViewClanProfile>();
    none.OnParams(std::make_shared<Corvel::Forms::GUIFormArgArray>());
    // Ten frames give a request the chance to go out, so that the unchanged count below means
    // something.
    Frames(10);
    EXPECT_FALSE(none.hasClanData());
    EXPECT_FALSE(none.isCurrent());
    EXPECT_EQ(host_->requestsCount(kGetManyRoute), requests);

    // Built by hand instead of with Shown(), because here the arguments must come before the view
    // is shown.
    auto& profile = Engine::SceneNode::Create("Profile").AddComponent<Counting<GUIViewClanProfile>>();
    auto args = std::make_shared<Corvel::Forms::GUIFormArgArray>();
    args->Add("clanId", Engine::Any(other));
    profile.OnParams(args);
    profile.Show();
    EXPECT_FALSE(profile.hasClanData());
    // Noted after Show(), so that the redraw looked for below is the one the loaded data brings.
    const int32_t redraws = profile.redraws;
    ASSERT_TRUE(StepUntil([&] { return profile.hasClanData(); }));
    EXPECT_GT(profile.redraws, redraws);  // the cache's answer redrew it
    EXPECT_EQ(host_->requestsCount(kGetManyRoute), requests + 1);
    EXPECT_EQ(profile.clanData()->name(), "Far Riders");
    // The markup in the description comes back as plain text, unchanged.
    EXPECT_EQ(profile.clanData()->description(), "<b>x</b>");
    EXPECT_FALSE(profile.isCurrent());

    // Covered and brought back: the stored id restores the same clan.
    auto saved = std::make_shared<Corvel::Json::Hash>();
    // The view writes what it needs to come back into the hash, and a second, new view reads it in
    // place of form arguments.
    profile.OnSaveData(saved);
    auto& restored = Shown<GUIViewClanProfile>();
    restored.OnLoadData(saved);
    // No frame has run since the load: the clan is still in the cache, so it is there at once.
    ASSERT_TRUE(restored.hasClanData());
    EXPECT_EQ(restored.clanData()->id(), other);

    // An emptied cache asks again.
    Shown<GUIViewClans>().ClearClanDataCache();
    EXPECT_EQ(cache->GetData(other, false), nullptr);
    // The count is taken again before the view is next read, so the one request expected below is
    // the one the emptied cache causes.
    requests = host_->requestsCount(kGetManyRoute);
    EXPECT_FALSE(restored.hasClanData());
    ASSERT_TRUE(StepUntil([&] { return restored.hasClanData(); }));
    EXPECT_EQ(host_->requestsCount(kGetManyRoute), requests + 1);

    // The player's own clan is the current one.
    ASSERT_TRUE(CreateOwnClan("Home Club"));
    auto own = std::make_shared<Corvel::Forms::GUIFormArgArray>();
    own->Add("clanId", Engine::Any(clans_->currentClanData()->id()));
    // The same view is pointed at another clan; a second OnParams() replaces the first id.
    profile.OnParams(own);
    ASSERT_TRUE(StepUntil([&] { return profile.hasClanData(); }));
    EXPECT_TRUE(profile.isCurrent());
    // This view still holds the other clan, so it must not turn current because the player now has
    // one.
    EXPECT_FALSE(restored.isCurrent());
}

TEST_F(ClanViewsTest, OnlyTheOwnerMayEditAndMembersWithoutRecordsAreSkipped) {
    ASSERT_TRUE(CreateOwnClan("Owned Club"));
    // A real clan first: its creator is the owner and is found among the members.
    auto& details = Row<GUIItemViewIClanDataDetails>(Engine::Any(clans_->currentClanData()));
    ASSERT_NE(details.localMember(), nullptr);
    EXPECT_TRUE(details.canEditClanData());

    const auto local = LocalPlayerData::instance();
    // The cases differ in role and in whether the member carries the local player's record.
    // `found` is about the member lookup and `canEdit` about the right that follows from it.
    const struct {
        const char* what;
        std::vector<std::pair<ClanMemberRoleCode, bool>> members;  // role, with the local record
        bool found, canEdit;
    } cases[] = {
        {"a moderator", {{ClanMemberRoleCode::Moderator, true}}, true, false},
        {"the owner after a recordless member",
         {{ClanMemberRoleCode::Owner, false}, {ClanMemberRoleCode::Owner, true}},
         true,
         true},
        {"not a member", {{ClanMemberRoleCode::Owner, false}}, false, false},
        {"no members", {}, false, false},
    };
    for (const auto& c : cases) {
        auto clan = std::make_shared<ClanDataDetails>();
        for (const auto& [role, withRecord] : c.members) {
            // The entry needs a key of its own, or two members would be added under one id; hence
            // the suffix for the member without a record.
            auto member = clan->AddUser(LocalId() + (withRecord ? "" : "-other"));
            member->role_ = role;
            // A member without a record carries the local id too, so only the record decides.
            member->id_ = LocalId();
            // In the second case the recordless owner stands first, so the lookup has to pass over
            // him and go on to the next member.
            if (withRecord) member->userData_ = local;
        }
        // Wrapped as a pointer to the interface, so that the row receives the built record the way
        // it takes a details record.
        details.SetItem(Engine::Any(std::shared_ptr<IClanDataDetails>(clan)));
        EXPECT_EQ(details.localMember() != nullptr, c.found) << c.what;
        EXPECT_EQ(details.canEditClanData(), c.canEdit) << c.what;
    }
}

TEST_F(ClanViewsTest, TheFormWritesTheCreatorsRecordAndCreatesAndSavesTheClan) {
    auto* creator = AppModules::GetInstance<ClanCreator>();
    ASSERT_NE(creator, nullptr);
    auto& form = Shown<Counting<GUIViewCreateClan>>();
    // The player has no clan yet, so the reset gives a blank record: logo and country have valid
    // defaults, and the missing name alone holds the form back.
    form.ResetClanData();
    EXPECT_TRUE(form.logoIsCorrect());
    EXPECT_TRUE(form.countryIsCorrect());
    EXPECT_FALSE(form.nameIsCorrect());
    EXPECT_FALSE(form.clanDataCorrect());
    EXPECT_EQ(form.clanPrice().count, 500);

    int32_t redraws = form.redraws;
    form.set_clanName("<b>Bold</b> Club");
    form.set_clanDescription("We ride");
    form.set_clanRatingResctriction(20000);  // clamped by the creator
    // One redraw for each of the three setters, the clamped one included.
    EXPECT_EQ(form.redraws, redraws + 3);
    EXPECT_EQ(creator->clanData->name_, "<b>Bold</b> Club");
    EXPECT_EQ(creator->clanData->description_, "We ride");
    // 20000 was asked for; the creator holds it to 10000, which then counts as correct.
    EXPECT_EQ(form.clanRatingResctriction(), 10000);
    EXPECT_TRUE(form.ratingRestrictionIsCorrect());
    EXPECT_TRUE(form.clanDataCorrect());
    // 129 characters are too long for a description, and one wrong field is enough to make the
    // whole record incorrect.
    form.set_clanDescription(std::string(129, 'd'));
    EXPECT_FALSE(form.descriptionIsCorrect());
    EXPECT_FALSE(form.clanDataCorrect());
    // The fields are put back to valid values, because the same record is used to create the clan
    // further down.
    form.set_clanDescription("We ride");
    form.set_clanRatingResctriction(0);

    EXPECT_FALSE(form.privateClan());
    form.ChangePrivateMode();
    EXPECT_TRUE(form.privateClan());
    EXPECT_TRUE(creator->clanData->privateMode_);
    // The second call switches the mode back, so the clan is not created private.
    form.ChangePrivateMode();

    const int32_t coins = Coins();
    // Without the price in hand the create below would not test what it means to, so this stops
    // the test early.
    ASSERT_GE(coins, 500);
    ASSERT_TRUE(Run("createClan", "clan.clanHandler.createClan", [&] { form.CreateClan(); }));
    ASSERT_TRUE(clans_->hasCurrentClan());
    EXPECT_EQ(clans_->currentClanData()->name(), "<b>Bold</b> Club");
    EXPECT_EQ(Coins(), coins - 500);

    // A member sees the owner's save after the push.
    std::string peerId;
    GameServerTest::Client& peer = Peer("form-member", peerId);
    ASSERT_EQ(GameServerTest::ErrorCode(peer.Request(kJoinRoute, {{"clanId", clans_->currentClanData()->id()}})), 0);
    // With a clan of his own, the player gets its data from the same reset that gave a blank
    // record before.
    form.ResetClanData();
    EXPECT_EQ(form.clanName(), "<b>Bold</b> Club");  // the form edits the player's clan
    redraws = form.redraws;
    form.set_clanDescription("Edited words");
    ASSERT_TRUE(Run("editClan", "clan.clanHandler.editClan", [&] { form.SaveClan(); }));
    // Run() ends with the command's answer; the changed description is awaited on its own, since
    // it comes with the push.
    ASSERT_TRUE(StepUntil([&] { return clans_->currentClanData()->description() == "Edited words"; }));
    // The peer asks the server anew, which shows that the edit is stored there and not merely held
    // by the player's game.
    const auto seen = peer.Request("clan.clanHandler.getClan");
    ASSERT_EQ(GameServerTest::ErrorCode(seen), 0);
    EXPECT_EQ(seen->at("clanData").value("clanDescription", ""), "Edited words");

    form.ResetClanData();
    EXPECT_GT(form.redraws, redraws);
}

TEST_F(ClanViewsTest, TheChatSendsClearsTheInputAndShowsLinesAsTyped) {
    ASSERT_TRUE(CreateOwnClan("Chat Club"));
    auto& screen = Shown<Counting<GUIViewClanChat>>();
    EXPECT_EQ(screen.maxMessageLength(), chat_->maxMessageLength);
    EXPECT_EQ(screen.onlineMemberCount(), 1);

    // Empty and overlong texts go nowhere; the input is cleared all the same.
    const uint64_t sends = host_->requestsCount(kSendRoute);
    // The two texts just outside the allowed range: no characters, and one more than the limit the
    // chat module gives.
    for (const std::string& text : {std::string(), std::string(chat_->maxMessageLength + 1, 'a')}) {
        screen.set_messageText(text);
        screen.SendChatMessage();
        EXPECT_EQ(screen.messageText(), "");
    }
    // A few frames, so that a message wrongly on its way would reach the server before the count
    // is compared.
    Frames(5);
    EXPECT_EQ(host_->requestsCount(kSendRoute), sends);

    // The list may already hold lines, so the new one is recognised by the size growing by one.
    const size_t before = screen.messages()->size();
    screen.set_messageText("<b>x</b>");
    screen.SendChatMessage();
    // The input is empty at once, before the server has answered.
    EXPECT_EQ(screen.messageText(), "");
    ASSERT_TRUE(StepUntil([&] { return screen.messages()->size() == before + 1; }));
    EXPECT_EQ(host_->requestsCount(kSendRoute), sends + 1);
    auto& own = Row<GUIItemViewClanChatUserMessageData>(screen.messages()->back());
    // Shown letter for letter: the tags are part of the text.
    EXPECT_EQ(own.text(), "<b>x</b>");
    EXPECT_TRUE(own.isLocalPlayerMessage());
    EXPECT_TRUE(own.hasUserData());  // the local player's own record, without a request
    // The synchronised clock trails the server's by up to the sync's trip, a frame or more
    // on a loaded machine: a line just stamped may read a little before now.
    EXPECT_GT(own.secondsElapsed(), -5.0f);
    EXPECT_LT(own.secondsElapsed(), 30.0f);

    // The other member: online, a line of his own, and his record asked for once.
    std::string peerId;
    // This client is held by the test itself and not taken from Peer(), because its connection has
    // to be closed at the end.
    auto peer = std::make_unique<GameServerTest::Client>();
    ASSERT_TRUE(peer->Open(host_->connectorPort()));
    peerId = peer->Login("chat-member")->value("id", "");
    ASSERT_EQ(GameServerTest::ErrorCode(peer->Request(kJoinRoute, {{"clanId", clans_->currentClanData()->id()}})), 0);
    ASSERT_TRUE(StepUntil([&] { return screen.onlineMemberCount() == 2; }));
    ASSERT_EQ(GameServerTest::ErrorCode(peer->Request(kSendRoute, {{"text", "hi <i>all</i>"}})), 0);
    ASSERT_TRUE(StepUntil([&] {
        const auto& lines = *screen.messages();
        // The last line is looked at through a row, made anew on each step until the peer's text
        // is there.
        return !lines.empty() && Row<GUIItemViewClanChatUserMessageData>(lines.back()).text() == "hi <i>all</i>";
    }));
    // Counted right after the line was seen, before a further frame. The row made while waiting
    // and the one made below want the same user's record, and the two together must cost one
    // request.
    const uint64_t users = host_->requestsCount(kUsersRoute);
    auto& theirs = Engine::SceneNode::Create("Line").AddComponent<Counting<GUIItemViewClanChatUserMessageData>>();
    theirs.Show();
    theirs.SetItem(screen.messages()->back());
    EXPECT_FALSE(theirs.isLocalPlayerMessage());
    EXPECT_EQ(theirs.userId(), peerId);
    // The sender's record is not known yet; the row shows its line without it and redraws when the
    // record arrives.
    EXPECT_FALSE(theirs.hasUserData());
    const int32_t redraws = theirs.redraws;
    ASSERT_TRUE(StepUntil([&] { return theirs.redraws > redraws; }));
    EXPECT_TRUE(theirs.hasUserData());
    EXPECT_EQ(host_->requestsCount(kUsersRoute), users + 1);

    // Destroying the client closes its connection, and the online count has to fall back to the
    // player alone.
    peer.reset();
    ASSERT_TRUE(StepUntil([&] { return screen.onlineMemberCount() == 1; }));
}

TEST_F(ClanViewsTest, MemberRowsFollowTheChatsOnlineSetAndFillInFromOneBatch) {
    ASSERT_TRUE(CreateOwnClan("Member Club"));
    std::string peerId;
    GameServerTest::Client& peer = Peer("member-peer", peerId);
    ASSERT_EQ(GameServerTest::ErrorCode(peer.Request(kJoinRoute, {{"clanId", clans_->currentClanData()->id()}})), 0);
    // Being a member and being online reach the game by separate ways, so each is awaited before
    // the rows are read.
    ASSERT_TRUE(StepUntil([&] { return clans_->currentClanData()->members().size() == 2; }));
    ASSERT_TRUE(StepUntil([&] { return chat_->IsMemberOnline(peerId); }));
    for (const auto& member : clans_->currentClanData()->members()) {
        auto& row = Row<GUIItemViewIClanMember>(Engine::Any(member));
        // Compared by id, since the order of the members is not relied on.
        const bool local = member->id() == LocalId();
        EXPECT_EQ(row.isLocalPlayer(), local);
        EXPECT_TRUE(row.online());
        EXPECT_EQ(row.role(), local ? ClanMemberRoleCode::Owner : ClanMemberRoleCode::Member);
        EXPECT_TRUE(row.hasUserData());
    }

    // Twenty members without records, of real profiles: one request, and every row redraws.
    std::vector<std::string> ids;
    // The peers are logged in so that the server has a profile for each id; a made-up id would
    // have no record to send.
    for (int i = 0; i < 20; ++i) {
        std::string id;
        Peer("member-batch-" + std::to_string(i), id);
        ids.push_back(id);
    }
    // Lets requests still under way finish, so that they do not fall into the count taken next.
    Frames(3);
    const uint64_t users = host_->requestsCount(kUsersRoute);
    std::vector<Counting<GUIItemViewIClanMember>*> rows;
    for (const std::string& id : ids) {
        // A bare member with an id and nothing more, so its row has to ask for the record.
        auto member = std::make_shared<ClanMember>();
        member->id_ = id;
        auto& row = Engine::SceneNode::Create("Member").AddComponent<Counting<GUIItemViewIClanMember>>();
        row.Show();
        row.SetItem(Engine::Any(std::shared_ptr<IClanMember>(member)));
        // Checked while the rows are being made: no frame runs in this loop, so the wishes of all
        // twenty rows can gather into one request.
        EXPECT_FALSE(row.hasUserData());
        rows.push_back(&row);
    }
    ASSERT_TRUE(
        StepUntil([&] { return std::all_of(rows.begin(), rows.end(), [](auto* row) { return row->hasUserData(); }); }));
    // Twenty ids, one request. A row that asked by itself would raise this by more.
    EXPECT_EQ(host_->requestsCount(kUsersRoute), users + 1);
    for (auto* row : rows) EXPECT_GT(row->redraws, 0);
}

TEST_F(ClanViewsTest, TheQuestScreenListsItsFirstsAndTheRowsReadTheirRecords) {
    // The screen is shown without a clan first: the flags are false and the "current" getters give
    // null rather than a stale record.
    auto& screen = Shown<GUIViewClanQuests>();
    EXPECT_FALSE(screen.hasQuest());
    EXPECT_EQ(screen.currentQuest(), nullptr);
    EXPECT_EQ(screen.currentQuestReward(), nullptr);
    EXPECT_EQ(screen.currentSlot(), nullptr);
    // The clan is fed in as the server's JSON, without a request. It has two open quests and one
    // reward waiting to be claimed, which makes three slots.
    clans_->SetCurrentClan(Corvel::Json::Hash::FromString(R"({"clanData": {"_id": "c1", "clanName": "Q",
        "quests": [{"_id": "q1", "createdAt": "2026-05-01T10:00:00.000Z", "startedAt": "2026-05-01T10:00:00.000Z",
                    "finishedAt": "2099-05-01T10:00:00.000Z", "questType": "ClanQuestRaces", "totalSteps": 50,
                    "currentSteps": 20, "rewardExperience": 40, "reward": {"item": "Coins", "count": 100}},
                   {"_id": "q2", "createdAt": "2026-05-01T11:00:00.000Z", "questType": "ClanQuestWins",
                    "totalSteps": 20, "currentSteps": 1, "rewardExperience": 60}],
        "questRewards": [{"_id": "r1", "createdAt": "2026-05-01T09:00:00.000Z", "questType": "ClanQuestWins",
                          "totalSteps": 20, "reward": {"item": "Coins", "count": 150}}]}})"));
    ASSERT_TRUE(screen.hasQuest());
    EXPECT_EQ(screen.quests().size(), 2u);
    EXPECT_EQ(screen.currentQuest()->id(), "q1");
    ASSERT_TRUE(screen.hasQuestReward());
    EXPECT_EQ(screen.currentQuestReward()->id(), "r1");
    ASSERT_EQ(screen.questSlots().size(), 3u);
    // The waiting reward comes before the open quests, so the first slot is one that can be
    // claimed.
    EXPECT_TRUE(screen.currentSlot()->canClaim());

    auto& quest = Row<GUIItemViewClanQuestData>(Engine::Any(screen.currentQuest()));
    EXPECT_EQ(quest.rewardExperience(), 40);
    EXPECT_EQ(quest.currentSteps(), 20);
    EXPECT_EQ(quest.totalSteps(), 50);
    // 20 of 50 steps is 0.4, and 40 as a percentage.
    EXPECT_FLOAT_EQ(quest.progress(), 0.4f);
    EXPECT_EQ(quest.progressPercent(), 40);
    auto& reward = Row<GUIItemViewClanQuestRewardData>(Engine::Any(screen.currentQuestReward()));
    EXPECT_EQ(reward.totalSteps(), 20);
    // The reward's JSON names no current steps; its row counts it as complete and gives the total,
    // 20.
    EXPECT_EQ(reward.currentSteps(), 20);
    // The second slot belongs to the first open quest, q1: not yet finished, and worth 40
    // experience.
    auto& slot = Row<GUIItemViewClanQuestSlotData>(Engine::Any(screen.questSlots()[1]));
    EXPECT_FALSE(slot.canClaim());
    EXPECT_EQ(slot.rewardExperience(), 40);

    // An answer without clan data takes the clan away, and the screen shown before must follow
    // with no new setup.
    clans_->SetCurrentClan(Corvel::Json::Hash::FromString("{}"));
    EXPECT_FALSE(screen.hasQuest());
    EXPECT_FALSE(screen.hasSlots());
    EXPECT_EQ(screen.currentSlot(), nullptr);
}

// The clan screen's Leave asks first: Cancel sends nothing, OK leaves and shows the search again.
TEST_F(ClanViewsTest, LeaveOnTheClanScreenIsConfirmedFirstAndShowsTheSearchAgain) {
    ASSERT_TRUE(CreateOwnClan("Leaving Club"));
    ASSERT_TRUE(Open("ClansFrame"));
    EXPECT_TRUE(Shows("ClansFrame", "Own"));
    EXPECT_FALSE(Shows("ClansFrame", "Search"));
    const uint64_t leaves = host_->requestsCount(kLeaveRoute);

    ASSERT_TRUE(Press("ClansFrame", "Own/Leave"));
    // The press opens a dialog and sends nothing; the leave depends on which of its buttons comes
    // next.
    ASSERT_TRUE(WaitFor("Confirm", GUILayerFormState::Ready));
    ASSERT_TRUE(Press("Confirm", "Cancel"));
    ASSERT_TRUE(WaitFor("Confirm", GUILayerFormState::None));
    // Time for a request to go out, if Cancel were to send one.
    Frames(5);
    EXPECT_EQ(host_->requestsCount(kLeaveRoute), leaves);
    EXPECT_TRUE(clans_->hasCurrentClan());
    EXPECT_TRUE(Shows("ClansFrame", "Own"));

    ASSERT_TRUE(Press("ClansFrame", "Own/Leave"));
    ASSERT_TRUE(WaitFor("Confirm", GUILayerFormState::Ready));
    // Checked with the dialog open for the second time, so that the one request counted below can
    // come from OK alone.
    EXPECT_EQ(host_->requestsCount(kLeaveRoute), leaves);
    // An assertion inside the action leaves just the lambda. A press that fails then also shows as
    // Run() returning false, as no leave request arrives.
    ASSERT_TRUE(Run("leaveClan", kLeaveRoute, [] { ASSERT_TRUE(Press("Confirm", "OK")); }));
    EXPECT_EQ(host_->requestsCount(kLeaveRoute), leaves + 1);
    EXPECT_FALSE(clans_->hasCurrentClan());
    EXPECT_FALSE(Shows("ClansFrame", "Own"));
    EXPECT_TRUE(Shows("ClansFrame", "Search"));
    EXPECT_TRUE(Shows("ClansFrame", "Search/Create"));
}

// A moderator may not edit: the server refuses the save, and no one's clan changes.
TEST_F(ClanViewsTest, AModeratorsSaveIsRefusedAndChangesNothing) {
    // The peer owns the clan here, so that the player can be given a lower role in it.
    std::string ownerId;
    GameServerTest::Client& owner = Peer("moderated-owner", ownerId);
    ASSERT_EQ(GameServerTest::ErrorCode(owner.Request(kCreateRoute, PeerClan("Moderated Club", "Old words"))), 0);
    auto& search = Shown<GUIViewClanSearcher>();
    ASSERT_TRUE(Run("findClans", kFindRoute, [&] { search.FindClansWithoutFilter(); }));
    ASSERT_EQ(search.searchResult().size(), 1u);
    auto& row = Row<GUIItemViewIClanData>(Engine::Any(search.searchResult()[0]));
    ASSERT_TRUE(Run("joinClan", kJoinRoute, [&] { row.JoinClan(); }));
    ASSERT_TRUE(clans_->hasCurrentClan());
    // The role is changed on the server's side directly, so the game has to load the clan again to
    // learn of it.
    ASSERT_TRUE(host_->SetClanRole(LocalId(), static_cast<int32_t>(ClanMemberRoleCode::Moderator)));
    ASSERT_TRUE(Run("getClan", "clan.clanHandler.getClan", [&] { clans_->ReloadCurrentClandData(); }));
    auto& details = Row<GUIItemViewIClanDataDetails>(Engine::Any(clans_->currentClanData()));
    ASSERT_NE(details.localMember(), nullptr);
    ASSERT_EQ(details.localMember()->role(), ClanMemberRoleCode::Moderator);
    EXPECT_FALSE(details.canEditClanData());

    auto& form = Shown<GUIViewCreateClan>();
    form.ResetClanData();
    ASSERT_EQ(form.clanName(), "Moderated Club");
    form.set_clanDescription("Moderator's words");
    // The record itself is valid, so the form has no reason of its own to hold the save back and
    // the refusal is left to the server.
    ASSERT_TRUE(form.clanDataCorrect());
    const uint64_t edits = host_->requestsCount(kEditRoute);
    ASSERT_TRUE(Run("editClan", kEditRoute, [&] { form.SaveClan(); }));
    EXPECT_EQ(host_->requestsCount(kEditRoute), edits + 1);
    // Frames for a push to arrive, if the refused save had caused one after all.
    Frames(10);
    EXPECT_EQ(clans_->currentClanData()->description(), "Old words");
    // The owner's view of the clan is checked too, since the player's own copy alone would not
    // show what the server has stored.
    const auto seen = owner.Request("clan.clanHandler.getClan");
    ASSERT_EQ(GameServerTest::ErrorCode(seen), 0);
    EXPECT_EQ(seen->at("clanData").value("clanDescription", ""), "Old words");
}

// Starts the player with 100 coins, well under the clan's price of 500.
class PoorClanViewsTest : public ClanViewsTest {
protected:
    void SetUp() override {
        // Must be set before the base's SetUp(), as the starting balances are configured from it.
        startingCoins_ = 100;
        ClanViewsTest::SetUp();
    }
};

// The create form's price button: short of coins, the conversion comes first and the clan is
// created only once the missing coins are there.
TEST_F(PoorClanViewsTest, CreateShortOfCoinsOffersTheConversionFirst) {
    ASSERT_TRUE(Open("ClanCreate"));
    // The view inside the open form is used, not a new one, because the form's buttons and shown
    // parts are bound to it.
    auto* form = Instance("ClanCreate")->sceneNode().GetComponent<GUIViewCreateClan>();
    ASSERT_NE(form, nullptr);
    form->ResetClanData();
    form->set_clanName("Poor Riders");
    // The bindings take a few frames to follow the record before the form's nodes are read.
    Frames(3);
    ASSERT_EQ(form->clanPrice().count, 500);
    ASSERT_EQ(Coins(), 100);
    // Price and Save stand in for each other: without a clan the form offers to buy one, with a
    // clan to save it.
    EXPECT_TRUE(Shows("ClanCreate", "Form/Price"));
    EXPECT_FALSE(Shows("ClanCreate", "Form/Save"));
    const uint64_t creates = host_->requestsCount(kCreateRoute);

    ASSERT_TRUE(Press("ClanCreate", "Form/Price/Create/Press"));
    ASSERT_TRUE(WaitFor("Convert", GUILayerFormState::Ready));
    EXPECT_EQ(host_->requestsCount(kCreateRoute), creates) << "no create before the coins are there";
    EXPECT_FALSE(clans_->hasCurrentClan());

    ASSERT_TRUE(Press("Convert", "Accept"));
    // Accepting is the last press. The conversion is followed by the create without a second tap
    // on the price button.
    ASSERT_TRUE(StepUntil([&] { return clans_->hasCurrentClan(); }));
    EXPECT_EQ(host_->requestsCount(kCreateRoute), creates + 1);
    EXPECT_EQ(clans_->currentClanData()->name(), "Poor Riders");
    // 100 at the start and 400 from the conversion make 500, which the clan's price uses up.
    EXPECT_EQ(Coins(), 0);  // 400 converted, 500 paid
    Frames(3);
    EXPECT_FALSE(Shows("ClanCreate", "Form/Price"));
    EXPECT_TRUE(Shows("ClanCreate", "Form/Save"));
}

// A finished quest's slot row claims by its button and the reward popup shows the reward; a
// reward row counts as complete and claims by its action.
TEST_F(ClanViewsTest, ClaimingAClanQuestsRewardPaysItAndShowsIt) {
    ASSERT_TRUE(CreateOwnClan("Claim Club"));
    auto* quests = AppModules::GetInstance<ClanQuests>();
    ASSERT_NE(quests, nullptr);
    // A new clan starts with three quests, so there is one to finish without further setup.
    ASSERT_EQ(quests->quests().size(), 3u);
    ASSERT_TRUE(FinishQuest(quests->quests()[0]));  // the race quest, 100 coins
    ASSERT_EQ(quests->questRewards().size(), 1u);

    ASSERT_TRUE(Open("ClanQuestsFrame"));
    std::vector<GUIItemViewClanQuestSlotData*> claimable;
    // Gathers the rows that can be claimed and tells whether the screen has a row for every slot.
    // The list is cleared on each call, so it never keeps rows from an earlier state of the form.
    const auto listed = [&] {
        claimable.clear();
        size_t rows = 0;
        for (auto* row :
             Instance("ClanQuestsFrame")->sceneNode().GetComponentsInChildren<GUIItemViewClanQuestSlotData>(false)) {
            ++rows;
            if (row->canClaim()) claimable.push_back(row);
        }
        return rows == quests->clanQuestSlots().size();
    };
    ASSERT_TRUE(StepUntil(listed));
    Frames(3);
    // Asked again after the extra frames, since the pointers gathered before them may belong to
    // rows that have been replaced.
    ASSERT_TRUE(listed());
    ASSERT_EQ(claimable.size(), 1u);
    const int32_t coins = Coins();
    // The button sits inside the claimable row itself, so the click is looked up from the row and
    // not from the form's root.
    ASSERT_TRUE(
        Run("claimQuestReward", kClaimRoute, [&] { ASSERT_TRUE(Click(claimable[0]->transform(), "Claim/Press")); }));
    EXPECT_EQ(Coins(), coins + 100);
    // The claimed reward leaves the list, which lets the second half of the test expect exactly
    // one again.
    EXPECT_TRUE(quests->questRewards().empty());

    ASSERT_TRUE(WaitFor("RewardItemsPopup", GUILayerFormState::Ready));
    const auto shown = [] {
        std::vector<std::string> items;
        for (const auto* row :
             Instance("RewardItemsPopup")->sceneNode().GetComponentsInChildren<GUIItemViewRewardItemData>(false)) {
            // Rows without a reward are passed over; the others read as name and count, as in
            // "Coins 100".
            if (row->rewardInfo()) items.push_back(row->rewardInfo()->name() + " " + std::to_string(row->count()));
        }
        return items;
    };
    // The popup can be ready before its rows are filled, so the first reward is awaited before the
    // texts are compared.
    ASSERT_TRUE(StepUntil([&] { return !shown().empty(); }));
    for (const std::string& item : shown()) EXPECT_EQ(item, "Coins 100");

    // The win quest's reward, claimed from its reward row.
    std::shared_ptr<ClanQuestData> win;
    // Found by its type's name, because the quests' order is not fixed for this test. A quest
    // without a type is skipped.
    for (const auto& quest : quests->quests()) {
        if (quest->questType() && quest->questType()->name() == "ClanQuestWins") win = quest;
    }
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(FinishQuest(win));
    ASSERT_EQ(quests->questRewards().size(), 1u);
    auto& reward = Row<GUIItemViewClanQuestRewardData>(Engine::Any(quests->questRewards()[0]));
    EXPECT_EQ(reward.totalSteps(), 20);
    // A reward exists once the quest is done, so its row gives the full count of steps as reached.
    EXPECT_EQ(reward.currentSteps(), reward.totalSteps());
    const int32_t before = Coins();
    // Called on the row directly: a row on a bare node has no button to press.
    ASSERT_TRUE(Run("claimQuestReward", kClaimRoute, [&] { reward.ClaimReward(); }));
    // The win quest pays 150, and the balance is noted anew so that the 100 from the first claim
    // does not count.
    EXPECT_EQ(Coins(), before + 150);
    EXPECT_TRUE(quests->questRewards().empty());
}

}  // namespace ClanViewsTests
