/*
 * Checks the clan commands over client connections, then the store, the text cleaning, the
 * configuration and the level calculation by direct calls. The fixture's limits are small enough
 * to reach: a clan costs 500 of the 700 starting coins and holds three members, and a search
 * returns three clans. Two routes registered for the tests write and read the caller's profile,
 * which is how ratings are set and balances read. Most refusals are checked by comparing the clan
 * tables and the caller's balance before and after, so a command that fails halfway is caught. The
 * direct tests at the end need no host.
 */
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/game_server/clan_records.h"
#include "tools/game_server/clan_store.h"
#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/server_text.h"
#include "tools/game_server/session.h"

namespace GameServerTest {
namespace ClanCommandsTests {

using Tools::GameServer::Reply;
using Tools::GameServer::Session;

constexpr const char* kCreate = "clan.clanHandler.createClan";
constexpr const char* kEdit = "clan.clanHandler.editClan";
constexpr const char* kJoin = "clan.clanHandler.joinClan";
constexpr const char* kLeave = "clan.clanHandler.leaveClan";
constexpr const char* kKick = "clan.clanHandler.kickMember";
constexpr const char* kGet = "clan.clanHandler.getClan";
constexpr const char* kGetMany = "clan.clanHandler.getClans";
constexpr const char* kFind = "clan.clanHandler.findClans";
// Lies between the role 0 of a new member and the role 10 of an owner, so it ranks above the one
// and below the other.
constexpr int32_t kModerator = 5;

// The pointer is borrowed, so dropping or copying a Player never closes the connection. That is
// why a second session for the same token can be open beside the first.
struct Player {
    Client* client = nullptr;
    std::string id;
    Client& operator*() const { return *client; }
    Client* operator->() const { return client; }
};

class ClanCommandsTest : public ServerFixture {
protected:
    void Configure(GameServerConfig& config) override {
        // The second logo lets a test offer an existing name of the wrong kind as a country; the
        // second country separates a search by name from one by country.
        folder_.Write("items/clans.json", R"([{"type":"ClanLogoInfo","name":"Logo1"},
                                              {"type":"ClanLogoInfo","name":"Logo2"},
                                              {"type":"CountryInfo","name":"FR"},
                                              {"type":"CountryInfo","name":"DE"}])");
        // 700 pays for one clan at 500 and leaves 200, too little for a second.
        config.startingBalances = {{"coins", 700}};
        config.clanPrice = {{"count", 500}, {"gameResource", "coins"}};
        config.clanMaxMembers = 3;
        config.clanSearchResults = 3;
    }
    void Register(GameServerHost& host) override {
        // Passes each given key to Reply::Change, so a test can set a profile value without
        // playing for it.
        host.handlers().Add("test.set", [](Session&, const Json& body, Reply& reply) {
            for (const auto& [key, value] : body.at("profile").items()) reply.Change(key, value);
        });
        // Reads the profile from the store, not from the reply of the command under test, so a
        // balance check sees what was saved.
        host.handlers().Add("test.profile", [](Session& session, const Json&, Reply& reply) {
            Json profile;
            session.server().store().LoadProfile(session.profileId(), profile);
            reply.body()["profile"] = profile;
        });
    }

    Player NewPlayer(const std::string& token) {
        Player player;
        player.client = &LoggedIn(token, &player.id);
        return player;
    }
    static Json Fields(const std::string& name, Json extra = Json::object()) {
        Json body = {{"clanName", name},           {"clanLogo", "Logo1"},   {"clanCountry", "FR"},
                     {"userRatingRestriction", 0}, {"clanDescription", ""}, {"privateMode", false}};
        // An extra key replaces a default or is added, whatever its type. Fields("x",
        // {{"clanName", 5}}) therefore sends the number 5 as the name.
        for (const auto& [key, value] : extra.items()) body[key] = value;
        return body;
    }
    // The new clan's id ("" on failure).
    static std::string Create(Client& client, const std::string& name, Json extra = Json::object()) {
        const auto reply = client.Request(kCreate, Fields(name, std::move(extra)));
        EXPECT_EQ(ErrorCode(reply), 0) << name;
        return ErrorCode(reply) == 0 ? reply->at("clanData").value("_id", "") : std::string();
    }
    // Gives -1 when the request is refused or the profile has no such balance, a value that no
    // real balance takes.
    static int64_t Coins(Client& client) {
        const auto reply = client.Request("test.profile");
        return ErrorCode(reply) == 0 ? reply->at("profile").value("coins@count", int64_t{-1}) : -1;
    }
    static void SetRating(Client& client, int64_t rating) {
        EXPECT_EQ(ErrorCode(client.Request("test.set", {{"profile", {{"globalRating", rating}}}})), 0);
    }
    static std::vector<std::string> Names(const std::optional<Json>& reply) {
        std::vector<std::string> names;
        // An error reply has no list of clans to read, so it yields no names instead of throwing.
        if (ErrorCode(reply) != 0) return names;
        for (const Json& clan : reply->at("clans")) names.push_back(clan.value("clanName", ""));
        return names;
    }

    // A refusal with `code` that changes neither the clan tables nor the caller's balance.
    void ExpectRefused(Client& client, const std::string& route, const Json& body, int32_t code) {
        // The whole tables are compared, so a change to another clan is caught as well as one to
        // the caller's own.
        const Json before = host_->ClanTables();
        const int64_t coins = Coins(client);  // -1 for a caller not logged in or banned
        EXPECT_EQ(ErrorCode(client.Request(route, body)), code);
        EXPECT_EQ(host_->ClanTables(), before);
        // A caller that cannot read its balance before the request cannot read it after either, so
        // only the tables are compared for it.
        if (coins >= 0) {
            EXPECT_EQ(Coins(client), coins);
        }
    }
};

TEST_F(ClanCommandsTest, CreateRefusesEveryBadRequestAndChangesNothing) {
    Player owner = NewPlayer("clan-owner");
    // Holds the name that the "name taken" cases below collide with.
    ASSERT_FALSE(Create(*owner, "Night Riders").empty());
    Player caller = NewPlayer("clan-caller");
    Player banned = NewPlayer("clan-banned");
    ASSERT_TRUE(host_->SetBanned(banned.id, true));
    ExpectRefused(Connect(), kCreate, Fields("Fresh Clan"), 401);
    ExpectRefused(*banned, kCreate, Fields("Fresh Clan"), 403);
    struct Case {
        const char* name;
        Json body;
        int32_t code;
    };
    // The body is otherwise good, so the refusal must come from the missing key.
    Json missing = Fields("Fresh Clan");
    missing.erase("privateMode");
    // A malformed value gives 400, a name that is not in the catalogue under the right kind 404,
    // and a clan name in use 409. Lengths count after trimming: two spaces, "abc", a space and a
    // no-break space come down to 3 units, which is refused like the plain "abc".
    const Case cases[] = {
        {"a key missing", missing, 400},
        {"name not a text", Fields("x", {{"clanName", 5}}), 400},
        {"restriction not an integer", Fields("Fresh Clan", {{"userRatingRestriction", 1.5}}), 400},
        {"private not a bool", Fields("Fresh Clan", {{"privateMode", 1}}), 400},
        {"3 characters", Fields("abc"), 400},
        {"25 characters", Fields(std::string(25, 'a')), 400},
        {"4 after trimming", Fields("  abc \xC2\xA0"), 400},
        {"Unicode spaces only", Fields("\xE3\x80\x80\xC2\xA0\xE2\x80\x83\xE3\x80\x80\xC2\xA0"), 400},
        {"a control character", Fields("Fresh\tClan"), 400},
        {"a line feed in the name", Fields("Fresh\nClan"), 400},
        {"description too long", Fields("Fresh Clan", {{"clanDescription", std::string(129, 'd')}}), 400},
        {"description with a control", Fields("Fresh Clan", {{"clanDescription", "a\x01"}}), 400},
        {"restriction below 0", Fields("Fresh Clan", {{"userRatingRestriction", -1}}), 400},
        {"restriction above the max", Fields("Fresh Clan", {{"userRatingRestriction", 10001}}), 400},
        {"logo unknown", Fields("Fresh Clan", {{"clanLogo", "NoLogo"}}), 404},
        {"logo of another kind", Fields("Fresh Clan", {{"clanLogo", "avatar_free"}}), 404},
        {"country a logo", Fields("Fresh Clan", {{"clanCountry", "Logo2"}}), 404},
        {"name taken", Fields("Night Riders"), 409},
        {"name taken but for ASCII case and spaces", Fields(" nIGHT rIDERS "), 409},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRefused(*caller, kCreate, c.body, c.code);
    }
    ExpectRefused(*owner, kCreate, Fields("Second Clan"), 409);  // already in a clan

    // A name of 24 with a supplementary character counted twice is refused at 25 units.
    ExpectRefused(*caller, kCreate, Fields(std::string(23, 'a') + "\xF0\x9F\x98\x80"), 400);
    // Once it has a clan it cannot pay for a second after leaving: 200 coins are left.
    ASSERT_FALSE(
        Create(*caller, std::string(22, 'a') + "\xF0\x9F\x98\x80", {{"clanDescription", "line\nfeed"}}).empty());
    EXPECT_EQ(Coins(*caller), 200);
    // Leaving takes away the 409 for being in a clan already, and the next name is unused, so the
    // 409 that follows comes from the price: 200 coins against 500.
    ASSERT_EQ(ErrorCode(caller->Request(kLeave)), 0);
    ExpectRefused(*caller, kCreate, Fields("Too Poor"), 409);
}

TEST_F(ClanCommandsTest, CreatePaysOnceAndARepeatedRequestGetsTheFirstReply) {
    Player owner = NewPlayer("clan-payer");
    Json body = Fields("  Night Riders ", {{"clanDescription", "We ride"}, {"clanCountry", "DE"}});
    // The same guid in both requests marks the second as a repeat. Run as a new command it would
    // be refused, as the caller is in a clan by then.
    body["messageGuid"] = "create-once";
    const auto first = owner->Request(kCreate, body);
    ASSERT_EQ(ErrorCode(first), 0);
    const auto second = owner->Request(kCreate, body);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, *first);
    // The two parts of the reply say different things: "changes" holds the new balance, 700 - 500
    // = 200, and "currenciesChanges" the difference, -500.
    EXPECT_EQ(first->at("changes").value("coins@count", int64_t{-1}), 200);
    EXPECT_EQ(first->at("currenciesChanges").value("coins", int64_t{0}), -500);
    EXPECT_EQ(Coins(*owner), 200);
    const Json tables = host_->ClanTables();
    // One clan and one member, so the repeat wrote no second row.
    ASSERT_EQ(tables["clans"].size(), 1u);
    ASSERT_EQ(tables["members"].size(), 1u);

    const Json& clan = first->at("clanData");
    const std::string id = clan.value("_id", "");
    // 24 lower-case hex digits, the same form that the join route demands of a clan id.
    EXPECT_EQ(id.size(), 24u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(clan["clanName"], "Night Riders");  // trimmed
    EXPECT_EQ(clan["clanCountry"], "DE");
    EXPECT_EQ(clan["clanDescription"], "We ride");
    EXPECT_EQ(clan["memberCount"], 1);
    EXPECT_EQ(clan["maxMemberCount"], 3);
    // A new clan has no experience, so it is at level 1 and the next threshold of the default
    // levels is 100.
    EXPECT_EQ(clan["currentLevel"], 1);
    EXPECT_EQ(clan["currentExp"], 0);
    EXPECT_EQ(clan["nextLevelExp"], 100);
    ASSERT_EQ(clan["members"].size(), 1u);
    EXPECT_EQ(clan["members"][0]["id"], owner.id);
    // The creator becomes the owner at once, with role 10.
    EXPECT_EQ(clan["members"][0]["role"], 10);
    EXPECT_EQ(clan["members"][0]["clanId"], id);
}

TEST_F(ClanCommandsTest, OnlyTheOwnerEditsAndNamesStayUnique) {
    Player owner = NewPlayer("edit-owner");
    Player moderator = NewPlayer("edit-moderator");
    Player member = NewPlayer("edit-member");
    Player outsider = NewPlayer("edit-outsider");
    Player other = NewPlayer("edit-other");
    const std::string id = Create(*owner, "Night Riders");
    ASSERT_FALSE(Create(*other, "Day Riders").empty());
    ASSERT_EQ(ErrorCode(moderator->Request(kJoin, {{"clanId", id}})), 0);
    ASSERT_EQ(ErrorCode(member->Request(kJoin, {{"clanId", id}})), 0);
    // The role is set on the host directly, so the test does not depend on a command for promoting
    // members.
    ASSERT_TRUE(host_->SetClanRole(moderator.id, kModerator));

    ExpectRefused(*outsider, kEdit, Fields("New Name"), 403);
    ExpectRefused(*member, kEdit, Fields("New Name"), 403);
    ExpectRefused(*moderator, kEdit, Fields("New Name"), 403);
    ExpectRefused(*owner, kEdit, Fields("ab"), 400);
    // Differs only in case from the other player's "Day Riders", so it counts as taken.
    ExpectRefused(*owner, kEdit, Fields("DAY riders"), 409);
    ExpectRefused(*owner, kEdit, Fields("Night Riders", {{"clanLogo", "Nope"}}), 404);

    const int64_t coins = Coins(*owner);
    const auto edited =
        owner->Request(kEdit, Fields("NIGHT riders", {{"clanDescription", "new"}, {"privateMode", true}}));
    ASSERT_EQ(ErrorCode(edited), 0);  // its own name in another case is not taken
    // The reply does not carry the clan, so the result is read back below, through another member,
    // to show that the edit reached the shared record.
    EXPECT_FALSE(edited->contains("clanData"));
    EXPECT_EQ(Coins(*owner), coins);  // no price
    const auto reloaded = member->Request(kGet);
    ASSERT_EQ(ErrorCode(reloaded), 0);
    EXPECT_EQ(reloaded->at("clanData")["clanName"], "NIGHT riders");
    EXPECT_EQ(reloaded->at("clanData")["clanDescription"], "new");
    EXPECT_EQ(reloaded->at("clanData")["privateMode"], true);
}

TEST_F(ClanCommandsTest, JoinIsDecidedByTheServer) {
    Player owner = NewPlayer("join-owner");
    Player privateOwner = NewPlayer("join-private");
    Player strictOwner = NewPlayer("join-strict");
    Player joiner = NewPlayer("join-joiner");
    const std::string open = Create(*owner, "Open Clan");
    const std::string closed = Create(*privateOwner, "Private Clan", {{"privateMode", true}});
    const std::string strict = Create(*strictOwner, "Strict Clan", {{"userRatingRestriction", 100}});
    // One below the strict clan's restriction of 100, to test the edge from the refused side.
    SetRating(*joiner, 99);
    struct Case {
        const char* name;
        // Held as Json so that a case can send a number in place of a text.
        Json clanId;
        int32_t code;
    };
    // An id that is not 24 lower-case hex digits is refused with 400. 24 times 'a' has the right
    // form, so it gets as far as the lookup and gives 404.
    const Case cases[] = {
        {"not a text", 5, 400},
        {"23 digits", std::string(23, 'a'), 400},
        {"upper-case hex", std::string(24, 'A'), 400},
        {"not hex", std::string(24, 'g'), 400},
        {"unknown", std::string(24, 'a'), 404},
        {"private", closed, 403},
        {"rating below the restriction", strict, 403},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRefused(*joiner, kJoin, {{"clanId", c.clanId}}, c.code);
    }
    ExpectRefused(*joiner, kJoin, Json::object(), 400);
    ExpectRefused(*owner, kJoin, {{"clanId", open}}, 409);  // its own clan
    // The owner's rating of 0 is under this clan's restriction too, yet the code is 409 and not
    // 403: being in a clan already is decided first.
    ExpectRefused(*owner, kJoin, {{"clanId", strict}}, 409);

    // Exactly the restriction is enough, so the limit is inclusive.
    SetRating(*joiner, 100);
    const auto joined = joiner->Request(kJoin, {{"clanId", strict}});
    ASSERT_EQ(ErrorCode(joined), 0);
    EXPECT_EQ(joined->at("clanData")["_id"], strict);
    EXPECT_EQ(joined->at("clanData")["memberCount"], 2);
    // The strict clan's owner has no rating set and adds 0, so the sum is the joiner's 100.
    EXPECT_EQ(joined->at("clanData")["rating"], 100);  // the members' ratings summed
    EXPECT_EQ(joined->at("clanData")["members"][1]["role"], 0);
    ExpectRefused(*joiner, kJoin, {{"clanId", open}}, 409);

    // A clan of three is full for the fourth.
    Player second = NewPlayer("join-second");
    Player third = NewPlayer("join-third");
    // With the owner these two fill the three places that Configure allows.
    ASSERT_EQ(ErrorCode(second->Request(kJoin, {{"clanId", open}})), 0);
    ASSERT_EQ(ErrorCode(third->Request(kJoin, {{"clanId", open}})), 0);
    Player fourth = NewPlayer("join-fourth");
    ExpectRefused(*fourth, kJoin, {{"clanId", open}}, 409);
}

TEST_F(ClanCommandsTest, TwoJoinsForTheLastPlaceGetOneSuccess) {
    Player owner = NewPlayer("race-owner");
    Player member = NewPlayer("race-member");
    const std::string id = Create(*owner, "Busy Clan");
    // Two of the three places are taken now, so just one is left for the two racers.
    ASSERT_EQ(ErrorCode(member->Request(kJoin, {{"clanId", id}})), 0);
    Player a = NewPlayer("race-a");
    Player b = NewPlayer("race-b");
    // std::launch::async puts each request on a thread of its own, and each uses its own client,
    // so the two can reach the server at the same time.
    auto first = std::async(std::launch::async, [&] { return ErrorCode(a->Request(kJoin, {{"clanId", id}})); });
    auto second = std::async(std::launch::async, [&] { return ErrorCode(b->Request(kJoin, {{"clanId", id}})); });
    const int32_t x = first.get();
    const int32_t y = second.get();
    // Either racer may win, so the codes are compared by size: the smaller is the success, the
    // larger the 409 for a full clan.
    EXPECT_EQ(std::min(x, y), 0);
    EXPECT_EQ(std::max(x, y), 409);
    // Three rows and not four: the loser was not stored on top of the full clan.
    EXPECT_EQ(host_->ClanTables()["members"].size(), 3u);
}

TEST_F(ClanCommandsTest, LeavingHandsTheClanOnAndTheLastOneDeletesIt) {
    Player owner = NewPlayer("leave-owner");
    Player member = NewPlayer("leave-member");
    Player moderator = NewPlayer("leave-moderator");
    ExpectRefused(*member, kLeave, Json::object(), 403);
    const std::string id = Create(*owner, "Leaving Clan");
    // The plain member joins before the moderator on purpose. If the clan went to whoever joined
    // first, the checks below would find the wrong owner.
    ASSERT_EQ(ErrorCode(member->Request(kJoin, {{"clanId", id}})), 0);
    ASSERT_EQ(ErrorCode(moderator->Request(kJoin, {{"clanId", id}})), 0);
    ASSERT_TRUE(host_->SetClanRole(moderator.id, kModerator));

    const auto left = owner->Request(kLeave);
    ASSERT_EQ(ErrorCode(left), 0);
    EXPECT_FALSE(left->contains("clanData"));
    const auto clan = member->Request(kGet);
    ASSERT_EQ(ErrorCode(clan), 0);
    const Json& members = clan->at("clanData")["members"];
    ASSERT_EQ(members.size(), 2u);
    // The new owner heads the list although it joined last, so the list does not simply follow the
    // order of joining.
    EXPECT_EQ(members[0]["id"], moderator.id);  // the moderator, though the member joined first
    EXPECT_EQ(members[0]["role"], 10);
    // The new owner may edit now.
    EXPECT_EQ(ErrorCode(moderator->Request(kEdit, Fields("Leaving Clan"))), 0);

    ASSERT_EQ(ErrorCode(moderator->Request(kLeave)), 0);
    // With no moderator left, the clan passes to a plain member, whose role goes from 0 to 10.
    EXPECT_EQ(member->Request(kGet)->at("clanData")["members"][0]["role"], 10);  // the last one holds it
    EXPECT_EQ(Names(member->Request(kFind, {{"clanName", "leaving"}, {"countryCode", "FR"}})),
              std::vector<std::string>{"Leaving Clan"});
    ASSERT_EQ(ErrorCode(member->Request(kLeave)), 0);
    // The clan's chat lines (its members' joining and leaving) go with it.
    EXPECT_EQ(host_->ClanTables(),
              (Json{{"clans", Json::array()}, {"members", Json::array()}, {"chat", Json::array()}}));
    EXPECT_TRUE(Names(owner->Request(kFind, {{"clanName", "leaving"}, {"countryCode", "FR"}})).empty());
    const auto none = member->Request(kGet);
    // Asking for a clan while in none is no error: the code is 0 and the key is missing. Leaving
    // in the same state was refused with 403 above.
    ASSERT_EQ(ErrorCode(none), 0);
    EXPECT_FALSE(none->contains("clanData"));
}

TEST_F(ClanCommandsTest, KickNeedsAStrictlyHigherRoleInTheSameClan) {
    Player owner = NewPlayer("kick-owner");
    Player moderator = NewPlayer("kick-moderator");
    Player moderator2 = NewPlayer("kick-moderator2");
    Player other = NewPlayer("kick-other");
    Player outsider = NewPlayer("kick-outsider");
    const std::string id = Create(*owner, "Kick Clan");
    ASSERT_FALSE(Create(*other, "Other Clan").empty());
    ASSERT_EQ(ErrorCode(moderator->Request(kJoin, {{"clanId", id}})), 0);
    ASSERT_EQ(ErrorCode(moderator2->Request(kJoin, {{"clanId", id}})), 0);
    // Both get the same role, so that the case of equal ranks can be tested.
    ASSERT_TRUE(host_->SetClanRole(moderator.id, kModerator));
    ASSERT_TRUE(host_->SetClanRole(moderator2.id, kModerator));
    struct Case {
        const char* name;
        Player* caller;
        Json memberId;
        int32_t code;
    };
    // A malformed id gives 400, a caller without a clan 403, and a target outside the caller's
    // clan 404. Within the clan the caller's role must be greater, so 5 against 5 and 5 against 10
    // are refused, and nobody outranks itself.
    const Case cases[] = {
        {"not a text", &owner, 5, 400},
        {"empty", &owner, "", 400},
        {"65 characters", &owner, std::string(65, 'a'), 400},
        {"caller in no clan", &outsider, owner.id, 403},
        {"the caller itself", &owner, owner.id, 403},
        {"someone of another clan", &owner, other.id, 404},
        {"someone of no clan", &owner, outsider.id, 404},
        {"a moderator kicking a moderator", &moderator, moderator2.id, 403},
        {"a moderator kicking the owner", &moderator, owner.id, 403},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first star follows the pointer to the Player, the second is Player's own operator
        // that gives its client.
        ExpectRefused(**c.caller, kKick, {{"memberId", c.memberId}}, c.code);
    }
    const auto kicked = owner->Request(kKick, {{"memberId", moderator2.id}});
    ASSERT_EQ(ErrorCode(kicked), 0);
    EXPECT_FALSE(kicked->contains("clanData"));
    EXPECT_FALSE(moderator2->Request(kGet)->contains("clanData"));
    // Three members less the kicked one.
    EXPECT_EQ(owner->Request(kGet)->at("clanData")["memberCount"], 2);
}

TEST_F(ClanCommandsTest, ReadRoutesAndRecordsCarryTheClan) {
    Player owner = NewPlayer("read-owner");
    Player other = NewPlayer("read-other");
    SetRating(*owner, 40);
    const std::string id = Create(*owner, "Read Clan");
    const std::string otherId = Create(*other, "Other Read Clan");
    Player banned = NewPlayer("read-banned");
    ASSERT_TRUE(host_->SetBanned(banned.id, true));
    // One body serves all the routes, though it lacks keys that some of them need, such as the
    // clan id for joining. Login and ban must therefore be checked before the body, or these would
    // answer 400.
    for (const char* route : {kGet, kGetMany, kFind, kEdit, kJoin, kLeave, kKick}) {
        SCOPED_TRACE(route);
        EXPECT_EQ(ErrorCode(Connect().Request(route, {{"ids", {id}}, {"countryCode", "FR"}})), 401);
        EXPECT_EQ(ErrorCode(banned->Request(route, {{"ids", {id}}, {"countryCode", "FR"}})), 403);
    }
    // An unknown id is left out without an error and a repeated one is answered once, in the order
    // of first mention. Four ids thus give two records.
    const auto many = owner->Request(kGetMany, {{"ids", {otherId, "unknown", id, otherId}}});
    ASSERT_EQ(ErrorCode(many), 0);
    ASSERT_EQ(many->at("items").size(), 2u);
    EXPECT_EQ(many->at("items")[0]["_id"], otherId);
    EXPECT_EQ(many->at("items")[1]["rating"], 40);
    EXPECT_EQ(many->at("items")[1]["members"][0]["id"], owner.id);
    // In turn an empty list, a text in place of a list, a list with a number and a list with an id
    // of 65 characters. The braces make a one-element array, while the parentheses make a plain
    // value.
    for (const Json& ids : {Json::array(), Json("x"), Json{5}, Json{std::string(65, 'x')}}) {
        EXPECT_EQ(ErrorCode(owner->Request(kGetMany, {{"ids", ids}})), 400) << ids.dump();
    }
    Json tooMany = Json::array();
    // The entries are all the same, and a repeated id is answered once, so the refusal shows that
    // the length of the list as sent is what counts.
    for (int i = 0; i < 201; ++i) tooMany.push_back("id");
    EXPECT_EQ(ErrorCode(owner->Request(kGetMany, {{"ids", tooMany}})), 400);

    // The user records: the short one names the clan, the detailed one carries its fields.
    const auto users = other->Request("user.userHandler.getUsers", {{"ids", {owner.id, banned.id}}});
    ASSERT_EQ(ErrorCode(users), 0);
    EXPECT_EQ(users->at("items")[0]["clanId"], id);
    // A user without a clan has no "clanId" key at all, not an empty one.
    EXPECT_FALSE(users->at("items")[1].contains("clanId"));
    const auto details = other->Request("user.userHandler.getUsersDetails", {{"ids", {owner.id}}});
    ASSERT_EQ(ErrorCode(details), 0);
    EXPECT_EQ(details->at("items")[0]["clanData"]["_id"], id);
    // The clan inside a user record leaves out the member list that the clan routes return.
    EXPECT_FALSE(details->at("items")[0]["clanData"].contains("members"));

    // The login: the caller's details, none without a clan, and the price.
    const auto login = Connect().Login("read-owner");
    ASSERT_EQ(ErrorCode(login), 0);
    EXPECT_EQ(login->at("clanData")["_id"], id);
    EXPECT_EQ(login->at("clanPrice"), (Json{{"count", 500}, {"gameResource", "coins"}}));
    // A token not used before gives a new profile, which is in no clan.
    const auto clanless = Connect().Login("read-banned-not");
    ASSERT_EQ(ErrorCode(clanless), 0);
    EXPECT_FALSE(clanless->contains("clanData"));
}

// The race start's room carries the racer's clan through the same record builder.
TEST_F(ClanCommandsTest, TheRoomCarriesTheRacersClan) {
    Player racer = NewPlayer("clan-racer");
    const std::string id = Create(*racer, "Racing Clan");
    std::mutex mutex;
    std::vector<Json> rooms;
    // Hooked before the ride is requested, so the push cannot be missed. The list is locked
    // because the handler may run while the test thread polls it.
    racer->socket().On("onStartRide", [&](const std::string& body) {
        std::lock_guard lock(mutex);
        rooms.push_back(Json::parse(body, nullptr, false));
    });
    ASSERT_EQ(ErrorCode(racer->Request("ride.rideHandler.startRide", {{"item", "TestLevel"}})), 0);
    // The reply does not show that the push has arrived, so the test waits for it.
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard lock(mutex);
        return !rooms.empty();
    }));
    std::lock_guard lock(mutex);
    const Json& user = rooms[0]["users"][0];
    EXPECT_EQ(user["clanId"], id);
    EXPECT_EQ(user["clanData"]["_id"], id);
    EXPECT_EQ(user["clanData"]["clanName"], "Racing Clan");
    EXPECT_FALSE(user["clanData"].contains("members"));
}

TEST_F(ClanCommandsTest, SearchFindsByNameOrCountry) {
    Player a = NewPlayer("find-a");
    Player b = NewPlayer("find-b");
    Player c = NewPlayer("find-c");
    Player d = NewPlayer("find-d");
    Player e = NewPlayer("find-e");
    Player f = NewPlayer("find-f");
    Player g = NewPlayer("find-g");
    Player searcher = NewPlayer("find-searcher");
    // The one rating set in this test, which puts "Midnight Crew" ahead of the clans that are
    // ordered by name alone.
    SetRating(*b, 50);
    Create(*a, "Night Riders");
    Create(*b, "Midnight Crew", {{"clanCountry", "DE"}});
    Create(*c, "100% Pure");
    Create(*d, "Hidden Night", {{"privateMode", true}});
    Create(*e, "Full Night");
    Create(*f, "Day_Trippers");
    // The inner call creates the clan before the join is sent. Once the searcher has left, "Open
    // Day" lives on with g, and the searcher is in no clan.
    ASSERT_EQ(ErrorCode(g->Request(kJoin, {{"clanId", Create(*searcher, "Open Day")}})), 0);
    ASSERT_EQ(ErrorCode(searcher->Request(kLeave)), 0);
    Player full1 = NewPlayer("find-full1");
    Player full2 = NewPlayer("find-full2");
    // The id of "Full Night" was not kept when it was created, so it is read from the user record
    // of its owner. Two more members then fill it.
    const std::string fullId = full1->Request("user.userHandler.getUsers", {{"ids", {e.id}}})->at("items")[0]["clanId"];
    ASSERT_EQ(ErrorCode(full1->Request(kJoin, {{"clanId", fullId}})), 0);
    ASSERT_EQ(ErrorCode(full2->Request(kJoin, {{"clanId", fullId}})), 0);

    struct Case {
        const char* name;
        Json body;
        std::vector<std::string> names;
    };
    // "NIGHT" matches four clans. The rated one comes first, then "Full Night" and "Hidden Night"
    // by name, and the limit of three cuts off "Night Riders". For country FR the private and the
    // full clan drop out, and the same limit cuts "Open Day" from the remaining four. A name
    // search ignores the country, which is why a DE clan turns up under FR.
    const Case cases[] = {
        // Any country, private or full, ASCII case ignored; highest rating first, then name.
        {"by name",
         {{"clanName", "NIGHT"}, {"countryCode", "FR"}},
         {"Midnight Crew", "Full Night", "Hidden Night"}},  // at most clanSearchResults
        {"a percent is a plain character", {{"clanName", "%"}, {"countryCode", "FR"}}, {"100% Pure"}},
        {"an underscore is a plain character", {{"clanName", "y_t"}, {"countryCode", "FR"}}, {"Day_Trippers"}},
        {"nothing matches", {{"clanName", "zzz"}, {"countryCode", "FR"}}, {}},
        {"the rest by name", {{"clanName", "riders"}, {"countryCode", "DE"}}, {"Night Riders"}},
        {"open in the country", {{"clanName", "open"}, {"countryCode", "FR"}}, {"Open Day"}},
        // The country's clans neither private nor full.
        {"by country", {{"countryCode", "FR"}}, {"100% Pure", "Day_Trippers", "Night Riders"}},
        {"an empty name is no name", {{"clanName", ""}, {"countryCode", "DE"}}, {"Midnight Crew"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // These eight searches stay within the ten that one profile may make in the window. Cases
        // added to the list use up the same allowance.
        EXPECT_EQ(Names(searcher->Request(kFind, test.body)), test.names);
    }
    // A country code is required and must be neither empty nor as long as nine characters. A name
    // is optional, but if given it must be a text shorter than 25.
    for (const Json& body : {Json{{"countryCode", ""}}, Json{{"countryCode", "123456789"}}, Json::object(),
                             Json{{"countryCode", 5}}, Json{{"countryCode", "FR"}, {"clanName", 5}},
                             Json{{"countryCode", "FR"}, {"clanName", std::string(25, 'n')}}}) {
        EXPECT_EQ(ErrorCode(a->Request(kFind, body)), 400) << body.dump();
    }
}

TEST_F(ClanCommandsTest, SearchesAreLimitedPerProfileAcrossReconnects) {
    Player player = NewPlayer("rate-player");
    for (int i = 0; i < 6; ++i) ASSERT_EQ(ErrorCode(player->Request(kFind, {{"countryCode", "FR"}})), 0) << i;
    Player again = NewPlayer("rate-player");  // a new session of the same profile
    // Six searches from the first session and four from this one make the ten that pass. The next
    // is refused on both sessions, so the count belongs to the profile.
    for (int i = 6; i < 10; ++i) ASSERT_EQ(ErrorCode(again->Request(kFind, {{"countryCode", "FR"}})), 0) << i;
    EXPECT_EQ(ErrorCode(again->Request(kFind, {{"countryCode", "FR"}})), 429);
    EXPECT_EQ(ErrorCode(player->Request(kFind, {{"countryCode", "FR"}})), 429);
    EXPECT_EQ(ErrorCode(NewPlayer("rate-other")->Request(kFind, {{"countryCode", "FR"}})), 0);
    // 61 seconds take the host's clock past the window, and the same session may search again.
    host_->SetClockOffset(std::chrono::seconds(61));
    EXPECT_EQ(ErrorCode(again->Request(kFind, {{"countryCode", "FR"}})), 0);
}

TEST(ClanStore, AProfileHasOneMembershipRow) {
    TempFolder folder;
    // Declared after the folder, so the store is destroyed before the folder that its file lies
    // in.
    Tools::GameServer::ProfileStore store;
    std::string error;
    ASSERT_TRUE(store.Open((folder.path() / "clans.db").string(), error)) << error;
    Tools::GameServer::ClanStore& clans = store.clans();
    clans.AddMember({"p1", "c1", 0, 1});
    // The second row names another clan and still throws, so the profile alone is the key. The row
    // is not replaced either: the lookup below finds the first clan.
    EXPECT_THROW(clans.AddMember({"p1", "c2", 0, 2}), std::runtime_error);
    EXPECT_EQ(clans.MemberOf("p1")->clanId, "c1");
}

TEST(ClanText, NamesAreTrimmedAndCountedInUtf16) {
    using Tools::GameServer::CleanClanText;
    // The limits are 4 to 5 UTF-16 units, so two emoji just reach the minimum and one emoji with
    // "abcd" makes 6. Some texts are split into two literals because a hex escape takes in all the
    // hex digits that follow it, such as the letters of "abcd". With line feeds allowed, a
    // carriage return and a C1 control are still refused.
    const struct {
        const char* text;
        bool trim;
        bool lineFeeds;
        std::optional<std::string> result;
    } cases[] = {
        {" \xC2\xA0"
         "abcd\xE3\x80\x80",
         true, false, "abcd"},
        {" abcd ", false, false, std::nullopt},  // 6 units without trimming
        {"ab\ncd", false, true, "ab\ncd"},
        {"ab\ncd", true, false, std::nullopt},
        {"ab\rcd", false, true, std::nullopt},
        {"ab\xC2\x85"
         "cd",
         false, true, std::nullopt},  // a C1 control
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", true, false, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
        {"\xF0\x9F\x98\x80"
         "abcd",
         true, false, std::nullopt},                     // 6 units
        {"abc\xED\xA0\x80", true, false, std::nullopt},  // a lone surrogate
        {"abc\xFF", true, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CleanClanText(c.text, 4, 5, c.trim, c.lineFeeds), c.result);
    }
}

TEST(ClanConfig, ReadsTheClanKeysAndRefusesBadValues) {
    GameServerConfig config;
    std::string error;
    ASSERT_TRUE(Tools::GameServer::ParseConfig(
        R"({"clanNameLength": [3, 30], "clanDescriptionMaxLength": 200, "clanRatingRestrictionMax": 500,
            "clanMaxMembers": 12, "clanPrice": {"count": 0, "gameResource": "Gems"}, "clanSearchResults": 5,
            "clanSearchRate": {"count": 2, "seconds": 30}, "clanLevels": [0, 50]})",
        config, error))
        << error;
    EXPECT_EQ(config.clanNameMinLength, 3u);
    EXPECT_EQ(config.clanNameMaxLength, 30u);
    EXPECT_EQ(config.clanDescriptionMaxLength, 200u);
    EXPECT_EQ(config.clanRatingRestrictionMax, 500);
    EXPECT_EQ(config.clanMaxMembers, 12);
    // A count of 0 is a valid price, which makes clans free, while the -1 below is refused.
    EXPECT_EQ(config.clanPrice, (Json{{"count", 0}, {"gameResource", "Gems"}}));
    EXPECT_EQ(config.clanSearchResults, 5u);
    EXPECT_EQ(config.clanSearchRateCount, 2u);
    EXPECT_EQ(config.clanSearchRateSeconds, 30);
    EXPECT_EQ(config.clanLevels, (Json{0, 50}));
    // Refused are a minimum name length above the maximum or of 0, a single number in place of the
    // pair, a member limit below 1, a price that is negative or lacks its resource, a search count
    // of 0, and levels that do not strictly rise. The last value is the largest unsigned 64-bit
    // number, which would become -1 if taken as signed.
    for (const char* bad : {R"({"clanNameLength": [5, 4]})", R"({"clanNameLength": [0, 4]})",
                            R"({"clanNameLength": 24})", R"({"clanMaxMembers": 0})", R"({"clanMaxMembers": -3})",
                            R"({"clanPrice": {"count": -1, "gameResource": "Coins"}})",
                            R"({"clanPrice": {"count": 5}})", R"({"clanSearchRate": {"count": 0, "seconds": 60}})",
                            R"({"clanLevels": [0, 100, 100]})", R"({"clanSearchResults": 18446744073709551615})"}) {
        // A new object for each text, so nothing carries over from the one parsed before.
        GameServerConfig fresh;
        EXPECT_FALSE(Tools::GameServer::ParseConfig(bad, fresh, error)) << bad;
    }
}

TEST(ClanRecords, LevelsComeFromTheThresholds) {
    const GameServerConfig config;  // [0, 100, 300, 600, 1000]
    // The level is the number of thresholds reached. 999 reaches 0, 100, 300 and 600, so it is
    // level 4 with 1000 next. From 1000 on the level stays 5 and the next threshold stays at the
    // last one, as there is none beyond it.
    const struct {
        int64_t exp;
        int64_t level;
        int64_t next;
    } cases[] = {{0, 1, 100}, {99, 1, 100}, {100, 2, 300}, {999, 4, 1000}, {1000, 5, 1000}, {5000, 5, 1000}};
    for (const auto& c : cases) {
        Tools::GameServer::ClanStore::Clan clan;
        clan.exp = c.exp;
        const Json record = Tools::GameServer::ClanRecord(config, clan);
        EXPECT_EQ(record["currentLevel"], c.level) << c.exp;
        EXPECT_EQ(record["currentExp"], c.exp);
        EXPECT_EQ(record["nextLevelExp"], c.next) << c.exp;
    }
}

}  // namespace ClanCommandsTests
}  // namespace GameServerTest
