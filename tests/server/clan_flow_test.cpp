// The clan modules of the game against the embedded local game server: the game is one
// player, a socket client of the server's own tests the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "server/country_info.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/profile.h"
#include "server/server_profile.h"
#include "server/support/clan_game_test.h"
#include "server/support/game_start_test.h"
#include "social/clans/clan_creator.h"
#include "social/clans/clan_data.h"
#include "social/clans/clan_data_details.h"
#include "social/clans/clan_data_details_cache.h"
#include "social/clans/clan_logo_info.h"
#include "social/clans/clans.h"
#include "social/clans/clans_searcher.h"
#include "social/users/local_player_data.h"
#include "social/users/user_data_cache.h"
#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/game_server_host.h"
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/session.h"

namespace ClanFlowTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::ClanCreator;
using Corvel::Brolt::ClanData;
using Corvel::Brolt::ClanDataDetailsCache;
using Corvel::Brolt::Clans;
using Corvel::Brolt::ClansSearcher;
using Json = Tools::GameServer::Json;

// Plays clan life from both sides: the game's modules send commands to an embedded server, while a
// peer client creates, joins or kicks directly over the wire. The fixture starts the game, logs in
// and records module events by name. Tests clear that list before a step and then compare what it
// holds, since the order of events is part of what is checked. Many commands also cause a server
// push that reloads the clan after the reply, so tests step frames until the reload ends before
// reading state. Derived fixtures set their flags before the base SetUp, which is where they take
// effect.
constexpr const char* kFindRoute = "clan.clanHandler.findClans";
constexpr const char* kGetRoute = "clan.clanHandler.getClan";
constexpr const char* kGetManyRoute = "clan.clanHandler.getClans";

// What the scripted search route saw and answers (only when `scripted`).
struct SearchScript {
    // The route handler, Requests() and Answer() each take this lock before touching the other
    // fields.
    std::mutex mutex;
    // Bodies in order of arrival, without their messageGuid. Refused requests are kept here too.
    std::vector<Json> requests;
    Json clans = Json::array();
    bool fail = false;
};

class ClanFlowTest : public ServerTests::ClanGameTest {
protected:
    // With scriptedSearch_ unset this adds nothing, so searches are answered by the server's own
    // handler and see the clans that really exist there.
    void BeforeStart(Tools::GameServer::GameServerHost& host) override {
        if (!scriptedSearch_) return;
        // The handler captures its own shared_ptr to the script, so the script lives as long as
        // the handler, even if the fixture's pointer goes first.
        host.handlers().Add(
            kFindRoute,
            [script = search_](Tools::GameServer::Session&, const Json& body, Tools::GameServer::Reply& reply) {
                std::lock_guard lock(script->mutex);
                Json request = body;
                // The guid belongs to the message and not to the filter. Without it a test can
                // compare the whole body for equality and so notice an unexpected extra field.
                request.erase("messageGuid");
                script->requests.push_back(request);
                if (script->fail) {
                    reply.Fail(500, "Search refused");
                    return;
                }
                reply.body()["clans"] = script->clans;
            },
            {.transaction = false});
    }
    // With connect_ false this stops once the game has started: clans_ stays null and no event is
    // recorded, so such a test must fetch the modules itself.
    void SetUp() override {
        ClanGameTest::SetUp();
        StartGame();
        if (!connect_) return;
        ASSERT_TRUE(Reconnect());
        ASSERT_TRUE(AppModules::GetInstance<Corvel::Brolt::ServerProfile>()->isLoggedIn());
        clans_ = AppModules::GetInstance<Clans>();
        ASSERT_NE(clans_, nullptr);
        // Recording starts after the login, so events raised while reconnecting are not in the
        // list a test first sees.
        Record(Clans::reloadClandData, "reloadClandData");
        Record(Clans::currentClanChanged, "currentClanChanged");
        Record(Clans::currentClanDataChanged, "currentClanDataChanged");
        Record(ClanDataDetailsCache::dataChanged, "clanCacheChanged");
        Record(ClansSearcher::searchResultChanged, "searchResultChanged");
    }
    // Reads the balance in the game's copy of the profile, so a check on it shows that the game
    // took over the change, not just that the server made it.
    int32_t Coins() {
        return AppModules::GetInstance<Corvel::Brolt::ServerProfile>()->profileData().GetInt32("Coins@count");
    }
    // An empty string stands for having no clan, which spares callers the null check.
    std::string CurrentId() { return clans_->hasCurrentClan() ? clans_->currentClanData()->id() : std::string(); }

    // Both flags are read during SetUp, so a derived fixture has to set them before it calls
    // ClanFlowTest::SetUp.
    bool scriptedSearch_ = false;
    bool connect_ = true;
    std::shared_ptr<SearchScript> search_ = std::make_shared<SearchScript>();
    Clans* clans_ = nullptr;
};

using Events = std::vector<std::string>;

// The game as the clan's creator: create, a peer joins, kick, edit, leave.
TEST_F(ClanFlowTest, TheCreatorsClanFromCreateToLeave) {
    auto* creator = AppModules::GetInstance<ClanCreator>();
    auto* searcher = AppModules::GetInstance<ClansSearcher>();
    auto* cache = AppModules::GetInstance<ClanDataDetailsCache>();
    auto* users = AppModules::GetInstance<Corvel::Brolt::UserDataDetailsCache>();
    ASSERT_TRUE(creator && searcher && cache && users);
    ASSERT_TRUE(creator->clanPrice().has_value());
    EXPECT_EQ(creator->clanPrice()->count, 500);
    EXPECT_EQ(creator->clanPrice()->gameResource->name(), "Coins");
    // Taken before the purchase, so the check below works for any starting balance: it expects
    // exactly the price of 500 less.
    const int32_t coins = Coins();

    ASSERT_TRUE(
        Run("createClan", "clan.clanHandler.createClan", [&] { clans_->CreateClan(*NewClan("Night Riders")); }));
    EXPECT_EQ(Coins(), coins - 500);
    ASSERT_TRUE(clans_->hasCurrentClan());
    EXPECT_EQ(clans_->currentClanData()->name(), "Night Riders");
    EXPECT_EQ(events, (Events{"reloadClandData", "currentClanChanged"}));
    const std::string clanId = CurrentId();

    std::string peerId;
    GameServerTest::Client& peer = Peer("clan-flow-peer", peerId);
    ASSERT_EQ(GameServerTest::ErrorCode(peer.Request("clan.clanHandler.joinClan", {{"clanId", clanId}})), 0);

    // The join's push makes the game reload its clan at once.
    ASSERT_TRUE(StepUntil([&] { return clans_->currentClanData()->members().size() == 2; }));
    // The new member list can be seen before the reload is marked as finished. Waiting for the end
    // too keeps this reload's events out of the list checked after the kick.
    ASSERT_TRUE(StepUntil([&] { return !clans_->currentClanReloading(); }));

    // The peer's detailed record is cached; the kick makes the cache forget it, and its push
    // reloads the clan (the same clan: no change of clan).
    ASSERT_EQ(users->GetData(peerId, true), nullptr);
    // The call with true returned nothing yet but asked for the record; polling with false only
    // looks at what the cache holds.
    ASSERT_TRUE(StepUntil([&] { return users->GetData(peerId, false) != nullptr; }));
    events.clear();
    ASSERT_TRUE(Run("kickClanMember", "clan.clanHandler.kickMember", [&] { clans_->KickClanMember(peerId); }));
    // Checked before any further waiting: the record must be gone when the command is done, not
    // only after the push's reload.
    EXPECT_EQ(users->GetData(peerId, false), nullptr);
    // Asks the server as the kicked peer, so the kick is confirmed there and not only in the
    // game's own data.
    EXPECT_FALSE(peer.Request("clan.clanHandler.getClan")->contains("clanData"));
    ASSERT_TRUE(StepUntil([&] { return clans_->currentClanData()->members().size() == 1; }));
    ASSERT_TRUE(StepUntil([&] { return !clans_->currentClanReloading(); }));
    // One reload gives these three in this order. The missing currentClanChanged is the point,
    // since the clan's id stayed the same.
    EXPECT_EQ(events, (Events{"reloadClandData", "currentClanDataChanged", "clanCacheChanged"}));

    // An edit itself drops only the cache entry; its push brings the new record.
    ASSERT_EQ(cache->GetData(clanId, true), nullptr);
    // The entry must be loaded first, or the check after the edit that it is gone would pass
    // without the edit having dropped anything.
    ASSERT_TRUE(StepUntil([&] { return cache->GetData(clanId, false) != nullptr; }));
    events.clear();
    ASSERT_TRUE(Run("editClan", "clan.clanHandler.editClan",
                    [&] { clans_->EditClanData(*NewClan("Night Riders", "We ride at night")); }));
    // Calling front() on an empty vector is undefined, so this has to stop the test first.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "clanCacheChanged");
    EXPECT_EQ(cache->GetData(clanId, false), nullptr);
    ASSERT_TRUE(StepUntil([&] { return clans_->currentClanData()->description() == "We ride at night"; }));
    ASSERT_TRUE(StepUntil([&] { return !clans_->currentClanReloading(); }));
    // The first event comes from the edit's reply, the other three from the reload its push
    // started. The same three appear below for a reload asked for by hand.
    EXPECT_EQ(events, (Events{"clanCacheChanged", "reloadClandData", "currentClanDataChanged", "clanCacheChanged"}));
    events.clear();
    ASSERT_TRUE(Run("getClan", kGetRoute, [&] { clans_->ReloadCurrentClandData(); }));
    EXPECT_EQ(clans_->currentClanData()->description(), "We ride at night");
    EXPECT_EQ(events, (Events{"reloadClandData", "currentClanDataChanged", "clanCacheChanged"}));

    // The last member leaves: the clan is gone.
    events.clear();
    ASSERT_TRUE(Run("leaveClan", "clan.clanHandler.leaveClan", [&] { clans_->LeaveClan(); }));
    EXPECT_FALSE(clans_->hasCurrentClan());
    // The leave's own push reloads after the reply, and finds no clan: no second change.
    ASSERT_TRUE(StepUntil([&] { return !clans_->currentClanReloading(); }));
    // The first three come from the leave itself and the last two from the pushed reload.
    // currentClanChanged appears once because the reload goes from no clan to no clan.
    EXPECT_EQ(events, (Events{"clanCacheChanged", "reloadClandData", "currentClanChanged", "reloadClandData",
                              "currentClanDataChanged"}));
    searcher->clanName = "night";
    ASSERT_TRUE(Run("findClans", kFindRoute, [&] { searcher->FindClans(true); }));
    // An empty answer still counts as a result: the flag tells that a search has ended, not that
    // it found something.
    EXPECT_TRUE(searcher->hasSearchResult());
    EXPECT_TRUE(searcher->searchResult().empty());
}

// The game as the joiner: search, join, kicked by the owner, learns it at the reload.
TEST_F(ClanFlowTest, TheJoinerFindsJoinsAndLearnsOfTheKick) {
    auto* searcher = AppModules::GetInstance<ClansSearcher>();
    auto* cache = AppModules::GetInstance<ClanDataDetailsCache>();
    ASSERT_TRUE(searcher && cache);
    std::string ownerId;
    GameServerTest::Client& owner = Peer("clan-flow-owner", ownerId);
    const auto created = owner.Request("clan.clanHandler.createClan", PeerClan("Night Riders"));
    ASSERT_EQ(GameServerTest::ErrorCode(created), 0);
    // A missing id becomes an empty string instead of an exception; the comparison with the search
    // result's id below would then fail.
    const std::string clanId = created->at("clanData").value("_id", "");

    searcher->clanName = "night";
    ASSERT_TRUE(Run("findClans", kFindRoute, [&] { searcher->FindClans(true); }));
    ASSERT_EQ(searcher->searchResult().size(), 1u);
    EXPECT_EQ(searcher->searchResult()[0]->name(), "Night Riders");
    ASSERT_TRUE(Run("findClans", kFindRoute, [&] { searcher->FindClans(false); }));
    ASSERT_EQ(searcher->searchResult().size(), 1u);
    EXPECT_EQ(searcher->searchResult()[0]->id(), clanId);

    // The joined clan's cache entry is dropped.
    ASSERT_EQ(cache->GetData(clanId, true), nullptr);
    ASSERT_TRUE(StepUntil([&] { return cache->GetData(clanId, false) != nullptr; }));
    events.clear();
    ASSERT_TRUE(Run("joinClan", "clan.clanHandler.joinClan", [&] { clans_->JoinClan(*searcher->searchResult()[0]); }));
    EXPECT_EQ(CurrentId(), clanId);
    EXPECT_EQ(clans_->currentClanData()->members().size(), 2u);
    EXPECT_EQ(cache->GetData(clanId, false), nullptr);
    // Guards the iterator range below, which needs three events. Only the first three are compared
    // because the join's push may already have added its own.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(Events(events.begin(), events.begin() + 3),
              (Events{"reloadClandData", "clanCacheChanged", "currentClanChanged"}));
    // The join's own push reloads the clan after the reply.
    ASSERT_TRUE(StepUntil([&] { return events.size() > 3 && !clans_->currentClanReloading(); }));
    EXPECT_EQ(CurrentId(), clanId);

    // The kick's push makes the game reload: it learns there that it has no clan.
    events.clear();
    ASSERT_EQ(GameServerTest::ErrorCode(owner.Request("clan.clanHandler.kickMember", {{"memberId", LocalId()}})), 0);
    ASSERT_TRUE(StepUntil([&] { return !clans_->hasCurrentClan() && !clans_->currentClanReloading(); }));
    // A reload that ends in another clan, or none, is a change of clan too.
    EXPECT_EQ(events, (Events{"reloadClandData", "currentClanDataChanged", "currentClanChanged"}));
}

// Refusals of the server change nothing here and raise nothing.
TEST_F(ClanFlowTest, RefusedCommandsChangeNothing) {
    std::string ownerId;
    GameServerTest::Client& owner = Peer("clan-flow-refuser", ownerId);
    const auto created = owner.Request("clan.clanHandler.createClan", PeerClan("Closed Club"));
    ASSERT_EQ(GameServerTest::ErrorCode(created), 0);
    auto closed = std::make_shared<ClanData>();
    closed->id_ = std::string(24, 'a');  // unknown
    const int32_t coins = Coins();
    events.clear();
    ASSERT_TRUE(Run("createClan", "clan.clanHandler.createClan", [&] { clans_->CreateClan(*NewClan("abc")); }));
    // Differs from the peer's "Closed Club" only in letter case, so the refusal shows that names
    // are compared without regard to it.
    ASSERT_TRUE(Run("createClan", "clan.clanHandler.createClan", [&] { clans_->CreateClan(*NewClan("closed CLUB")); }));
    ASSERT_TRUE(Run("editClan", "clan.clanHandler.editClan", [&] { clans_->EditClanData(*NewClan("Some Name")); }));
    ASSERT_TRUE(Run("joinClan", "clan.clanHandler.joinClan", [&] { clans_->JoinClan(*closed); }));
    ASSERT_TRUE(Run("leaveClan", "clan.clanHandler.leaveClan", [&] { clans_->LeaveClan(); }));
    ASSERT_TRUE(Run("kickClanMember", "clan.clanHandler.kickMember", [&] { clans_->KickClanMember(ownerId); }));
    EXPECT_FALSE(clans_->hasCurrentClan());
    EXPECT_EQ(Coins(), coins);
    // GoogleTest evaluates the streamed part only when the check fails, and then the list has a
    // first element.
    EXPECT_TRUE(events.empty()) << events.front();

    // In a clan: a refused reload keeps the record and raises nothing.
    ASSERT_TRUE(Run("createClan", "clan.clanHandler.createClan", [&] { clans_->CreateClan(*NewClan("Own Club")); }));
    ASSERT_TRUE(clans_->hasCurrentClan());
    const auto record = clans_->currentClanData();
    // The ban is what makes the server refuse the getClan that follows.
    ASSERT_TRUE(host_->SetBanned(LocalId(), true));
    events.clear();
    ASSERT_TRUE(Run("getClan", kGetRoute, [&] { clans_->ReloadCurrentClandData(); }));
    // Compares pointers, not contents: the refused reload must leave the very same record in
    // place.
    EXPECT_EQ(clans_->currentClanData(), record);
    EXPECT_TRUE(events.empty());
}

// Reloads asked for while one is under way merge into a single follow-up. Here one request is
// held, three more calls arrive, and the total is 1 + 1 = 2 requests, not 4.
TEST_F(ClanFlowTest, ReloadRequestsCoalesce) {
    ASSERT_TRUE(Run("createClan", "clan.clanHandler.createClan", [&] { clans_->CreateClan(*NewClan("Reload Club")); }));
    host_->SetReplyMode(kGetRoute, Tools::GameServer::GameServerHost::ReplyMode::Hold);
    clans_->ReloadCurrentClandData();
    ASSERT_TRUE(StepUntil([&] { return host_->requestsCount(kGetRoute) == 1; }));
    for (int i = 0; i < 3; ++i) clans_->ReloadCurrentClandData();
    Frames(5);
    // The mode goes back before the release, so that the follow-up request is answered and not
    // held as well.
    host_->SetReplyMode(kGetRoute, Tools::GameServer::GameServerHost::ReplyMode::Answer);
    host_->ReleaseHeldReplies(kGetRoute);
    ASSERT_TRUE(StepUntil([&] { return !clans_->currentClanReloading(); }));
    // Gives a surplus third request time to show up before the count is read.
    Frames(10);
    EXPECT_EQ(host_->requestsCount(kGetRoute), 2u);
}

// The details cache: one request for two clans, the local player's own live record.
TEST_F(ClanFlowTest, TheDetailsCacheLoadsClansInOneRequest) {
    auto* cache = AppModules::GetInstance<ClanDataDetailsCache>();
    ASSERT_NE(cache, nullptr);
    ASSERT_TRUE(Run("createClan", "clan.clanHandler.createClan", [&] { clans_->CreateClan(*NewClan("Cached Club")); }));
    const std::string own = CurrentId();
    std::string peerId;
    GameServerTest::Client& peer = Peer("clan-flow-cached", peerId);
    const auto created = peer.Request("clan.clanHandler.createClan", PeerClan("Other Club"));
    ASSERT_EQ(GameServerTest::ErrorCode(created), 0);
    const std::string other = created->at("clanData").value("_id", "");

    const uint64_t before = host_->requestsCount(kGetManyRoute);
    // No frame runs between the two calls, so both ids can go out in one getClans request; hence
    // the count grows by 1 and not 2.
    cache->GetData(own, true);
    cache->GetData(other, true);
    ASSERT_TRUE(StepUntil([&] { return cache->GetData(own, false) && cache->GetData(other, false); }));
    EXPECT_EQ(host_->requestsCount(kGetManyRoute), before + 1);
    const auto record = cache->GetData(own, false);
    ASSERT_EQ(record->members().size(), 1u);
    // The local player's member entry points at the live LocalPlayerData object, so it is no
    // separate copy that could go stale.
    EXPECT_EQ(record->members()[0]->userData(), Corvel::Brolt::LocalPlayerData::instance());
    EXPECT_NE(cache->GetData(other, false)->members()[0]->userData(), Corvel::Brolt::LocalPlayerData::instance());

    events.clear();
    clans_->ClearCacheForCurrentClan();
    EXPECT_EQ(events, Events{"clanCacheChanged"});
    EXPECT_EQ(cache->GetData(own, false), nullptr);
    // Only the current clan's entry is dropped; the other clan stays cached.
    EXPECT_NE(cache->GetData(other, false), nullptr);
}

class LoggedOutClanFlowTest : public ClanFlowTest {
protected:
    void SetUp() override {
        connect_ = false;
        ClanFlowTest::SetUp();
    }
};

TEST_F(LoggedOutClanFlowTest, AReloadWhileLoggedOutSendsNothing) {
    auto* clans = AppModules::GetInstance<Clans>();
    ASSERT_NE(clans, nullptr);
    ASSERT_FALSE(AppModules::GetInstance<Corvel::Brolt::ServerProfile>()->isLoggedIn());
    clans->ReloadCurrentClandData();
    // Frames pass so that a request which was merely delayed would still be counted.
    Frames(10);
    EXPECT_FALSE(clans->currentClanReloading());
    EXPECT_EQ(host_->requestsCount(kGetRoute), 0u);
}

class ScriptedSearchTest : public ClanFlowTest {
protected:
    void SetUp() override {
        scriptedSearch_ = true;
        ClanFlowTest::SetUp();
        searcher_ = AppModules::GetInstance<ClansSearcher>();
        ASSERT_NE(searcher_, nullptr);
    }
    // Returns a copy made under the lock, so the caller can read it while the handler goes on
    // adding.
    std::vector<Json> Requests() {
        std::lock_guard lock(search_->mutex);
        return search_->requests;
    }
    // Sets both fields under one lock, so a request cannot be answered from a mix of the old and
    // the new script.
    void Answer(Json clans, bool fail) {
        std::lock_guard lock(search_->mutex);
        search_->clans = std::move(clans);
        search_->fail = fail;
    }
    ClansSearcher* searcher_ = nullptr;
};

TEST_F(ScriptedSearchTest, TheSearchSendsItsFilterAndKeepsTheLastResult) {
    // Four entries, of which the number and the text are not clans: two results are expected, with
    // "Two" moving up to index 1.
    Answer(Json::array({{{"_id", "c1"}, {"clanName", "One"}}, 5, "text", {{"_id", "c2"}, {"clanName", "Two"}}}), false);
    searcher_->clanName = "on";
    events.clear();
    ASSERT_TRUE(Run("findClans", kFindRoute, [&] {
        searcher_->FindClans(true);
        EXPECT_TRUE(searcher_->searching());
        searcher_->FindClans(false);  // sends nothing while searching
    }));
    Frames(5);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0], (Json{{"clanName", "on"}, {"countryCode", CountryName()}}));
    ASSERT_EQ(searcher_->searchResult().size(), 2u);  // entries that are not objects skipped
    EXPECT_EQ(searcher_->searchResult()[1]->name(), "Two");
    EXPECT_TRUE(searcher_->hasSearchResult());
    EXPECT_FALSE(searcher_->searching());
    EXPECT_EQ(events, Events{"searchResultChanged"});

    // A failure keeps the old result and still says the search ended.
    Answer(Json::array(), true);
    events.clear();
    ASSERT_TRUE(Run("findClans", kFindRoute, [&] { searcher_->FindClans(false); }));
    // The searcher's name is still "on" here; passing false leaves it out of the request, while
    // the country is sent either way.
    EXPECT_EQ(Requests().back(), (Json{{"countryCode", CountryName()}}));
    EXPECT_EQ(searcher_->searchResult().size(), 2u);
    EXPECT_FALSE(searcher_->searching());
    EXPECT_EQ(events, Events{"searchResultChanged"});

    events.clear();
    // Clears only the name and raises nothing. ResetSearch below also drops the results, and it
    // does raise the event.
    searcher_->ResetFilter();
    EXPECT_TRUE(searcher_->clanName.empty());
    EXPECT_TRUE(events.empty());
    searcher_->clanName = "x";
    searcher_->ResetSearch();
    EXPECT_TRUE(searcher_->searchResult().empty());
    EXPECT_FALSE(searcher_->hasSearchResult());
    EXPECT_TRUE(searcher_->clanName.empty());
    EXPECT_EQ(events, Events{"searchResultChanged"});
}

// The form model over the game's data: limits, clamping and defaults.
TEST_F(ClanFlowTest, TheFormModelChecksAndFillsItsFields) {
    auto* creator = AppModules::GetInstance<ClanCreator>();
    ASSERT_NE(creator, nullptr);
    // Valid names have 4 to 24 units, with the emoji counting as 2: 23 + 2 = 25 is refused and 22
    // + 2 = 24 accepted. Counting its four UTF-8 bytes would give 26 for the accepted one.
    const struct {
        std::string name;
        bool correct;
    } names[] = {
        {"abc", false},
        {"abcd", true},
        {std::string(24, 'a'), true},
        {std::string(25, 'a'), false},
        {std::string(23, 'a') + "\xF0\x9F\x98\x80", false},  // an emoji counts as 2
        {std::string(22, 'a') + "\xF0\x9F\x98\x80", true},
    };
    creator->ResetClanData();
    for (const auto& c : names) {
        creator->clanData->name_ = c.name;
        EXPECT_EQ(creator->nameIsCorrect(), c.correct) << c.name;
    }
    creator->clanData->name_ = "Good Name";
    creator->clanData->description_ = "";
    EXPECT_TRUE(creator->descriptionIsCorrect());
    EXPECT_TRUE(creator->clanDataIsCorrect());
    // Each of the five checks is needed.
    const std::vector<std::function<void(ClanData&)>> breaks = {
        [](ClanData& clan) { clan.name_ = "ab"; },
        [](ClanData& clan) { clan.description_ = std::string(129, 'd'); },
        [](ClanData& clan) { clan.logo_ = {}; },
        [](ClanData& clan) { clan.country_ = {}; },
        [](ClanData& clan) { clan.ratingRestriction_ = 10001; },
    };
    // Each round starts from a fully valid form and restores it afterwards, so a failure can come
    // only from the one field just broken.
    for (size_t i = 0; i < breaks.size(); ++i) {
        ClanData saved = *creator->clanData;
        breaks[i](*creator->clanData);
        EXPECT_FALSE(creator->clanDataIsCorrect()) << i;
        *creator->clanData = saved;
    }
    Record(ClanCreator::clanDataChanged, "clanDataChanged");
    const auto changes = [this] { return std::count(events.begin(), events.end(), "clanDataChanged"); };
    // The field itself takes any number; MarkAsChanged brings it into 0 to 10000. So 20000 becomes
    // 10000, -5 becomes 0, and 700 stays.
    for (const auto& [set, stored] : {std::pair{20000, 10000}, std::pair{-5, 0}, std::pair{700, 700}}) {
        creator->clanData->ratingRestriction_ = set;
        creator->MarkAsChanged();
        EXPECT_EQ(creator->clanData->ratingRestriction_, stored);
    }
    EXPECT_EQ(changes(), 3);

    // Without a clan: a random logo, the profile's country, the rest empty.
    creator->clanData->privateMode_ = true;
    // The private flag was just set and the rating is still 700 from the loop, so the reset has
    // real values to clear.
    creator->ResetClanData();
    EXPECT_TRUE(creator->clanData->logo_);
    EXPECT_EQ(creator->clanData->country_, AppModules::GetInstance<Corvel::Brolt::Profile>()->country());
    EXPECT_EQ(creator->clanData->name_, "");
    EXPECT_EQ(creator->clanData->ratingRestriction_, 0);
    EXPECT_FALSE(creator->clanData->privateMode_);
    // In a clan: the clan's own values.
    auto own = NewClan("Form Club", "Our words");
    // Differs from the defaults of 0 and false, so the checks below can tell the clan's values
    // from an empty form.
    own->ratingRestriction_ = 250;
    own->privateMode_ = true;
    ASSERT_TRUE(Run("createClan", "clan.clanHandler.createClan", [&] { clans_->CreateClan(*own); }));
    creator->ResetClanData();
    EXPECT_EQ(creator->clanData->name_, "Form Club");
    EXPECT_EQ(creator->clanData->description_, "Our words");
    EXPECT_EQ(creator->clanData->ratingRestriction_, 250);
    EXPECT_TRUE(creator->clanData->privateMode_);
    EXPECT_EQ(creator->clanData->logo_, own->logo_);
    // Three from the loop plus one for each of the two resets since recording began. The first
    // reset ran before Record and is not counted.
    EXPECT_EQ(changes(), 5);
}

}  // namespace ClanFlowTests
