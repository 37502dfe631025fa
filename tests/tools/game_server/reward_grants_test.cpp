/*
 * Checks how reward definitions become concrete items and how rewards the server holds for a
 * player are listed and claimed. The base fixture writes a small catalogue and adds a test route
 * that runs the grant code inside a profile edit, so a test sends definitions as a client and
 * reads items, balance changes and parts from the reply. A derived fixture stores rewards through
 * the host and then goes through the two player routes, where the items shown in the list must be
 * the ones the claim delivers. The last fixture keeps the default part templates and follows one
 * claimed part to its disassembly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/ledger.h"
#include "tools/game_server/reward_grants.h"
#include "tools/game_server/session.h"

namespace GameServerTest {
namespace RewardGrantsTests {

using Tools::GameServer::Reply;
using Tools::GameServer::Session;

// A server whose catalogue knows every reward kind, with a test route that grants definitions.
class RewardGrants : public ServerFixture {
protected:
    void Configure(GameServerConfig& config) override {
        // The groups cover the edge cases of a weighted draw. GemsOnly has weights 0 and 3, so
        // gems take the whole range; Nothing has 0 and -2, so no member can be drawn; LoopA and
        // LoopB name each other, so resolving either one would go on without end if nothing
        // stopped it.
        folder_.Write("items/rewards.json", R"([
            {"type": "BikeBlueprintInfo", "name": "BP_Frame"},
            {"type": "BikeBlueprintInfo", "name": "BP_Wheel"},
            {"type": "ItemRarityInfo", "name": "Common", "index": 0},
            {"type": "ItemRarityInfo", "name": "Rare", "index": 1},
            {"type": "BikePartRewardInfo", "name": "RarePart", "rarityInfo": "Rare"},
            {"type": "RewardGroupInfo", "name": "GemsOnly",
             "items": [{"item": "coins", "probability": 0}, {"item": "gems", "probability": 3}]},
            {"type": "RewardGroupInfo", "name": "Nothing",
             "items": [{"item": "coins", "probability": 0}, {"item": "gems", "probability": -2}]},
            {"type": "RewardGroupInfo", "name": "Nested", "items": [{"item": "RarePart", "probability": 1}]},
            {"type": "RewardGroupInfo", "name": "LoopA", "items": [{"item": "LoopB", "probability": 1}]},
            {"type": "RewardGroupInfo", "name": "LoopB", "items": [{"item": "LoopA", "probability": 1}]},
            {"type": "GameCaseInfo", "name": "Box"}])");
        // Emptied first, so that only the eight templates pushed below (two rarities times four
        // part types) can be drawn.
        config.bikePartTemplates = Json::array();
        for (const char* rarity : {"Common", "Rare"}) {
            for (const char* type : {"Frame", "Fork", "Seat", "Wheel"}) {
                // The rarity stands both beside the part and inside it. The test of random parts
                // reads the inner one back from the granted part.
                config.bikePartTemplates.push_back(
                    {{"rarity", rarity}, {"part", {{"partType", type}, {"rarity", rarity}, {"level", 1}}}});
            }
        }
        // A fixed seed makes the draws repeatable, which the test that compares two runs of the
        // server depends on.
        config.randomSeed = 77;
        // No welcome reward: the held rewards listed here are the tests' own.
        config.welcomeRewards = Json::array();
    }
    void Register(GameServerHost& host) override {
        host.handlers().Add("test.grant", [](Session& session, const Json& body, Reply& reply) {
            // The ledger is built on the edit, so the edit has to come first; being destroyed in
            // reverse order, the ledger also goes before the edit it refers to.
            Tools::GameServer::ProfileEdit edit(session, reply);
            Tools::GameServer::Ledger ledger(edit);
            reply.body()["items"] = Tools::GameServer::GrantRewards(edit, ledger, body.at("definitions"));
        });
    }

    // Sends the definitions and hands back the reply body. The checks here are EXPECT because an
    // ASSERT cannot return from a function with a result; a missing reply therefore becomes an
    // empty object, and the caller's own checks fail instead of reading an empty optional.
    Json Grant(Client& client, const Json& definitions) {
        const auto reply = client.Request("test.grant", {{"definitions", definitions}});
        EXPECT_EQ(ErrorCode(reply), 0);
        return reply ? *reply : Json::object();
    }

    // The part types of the granted parts, in order: what the draws picked.
    static std::vector<std::string> PartTypes(const Json& reply) {
        std::vector<std::string> types;
        // A reply without "items" gives an empty list, so callers should check the size before
        // they compare two results.
        for (const Json& item : reply.value("items", Json::array())) {
            // Currencies and blueprints are skipped, so the size of the result counts parts and
            // not items.
            if (item["type"] == "BikePart") types.push_back(item["bikePart"].value("partType", ""));
        }
        return types;
    }
};

// Runs one definition per row through the test route. The refused rows still expect error code 0
// from Grant: a definition that cannot be granted yields an empty item list, not a failed request.
TEST_F(RewardGrants, EachDefinitionGrantsItsConcreteItemsOrNothing) {
    struct Case {
        const char* name;
        Json definition;
        Json items;
        // Key looked up among the reply's changes. A change holds the resulting balance, and a key
        // that is absent reads as 0.
        const char* balanceKey;
        int64_t balance;
        // Text the server log must contain. A null pointer means the log is not looked at for this
        // row, not that it has to be silent.
        const char* log;
    };
    const Json none = Json::array();
    const std::vector<Case> cases = {
        {"a currency by name",
         {{"item", "coins"}, {"count", 5}},
         Json::parse(R"([{"type":"Currency","item":"coins","count":5}])"),
         "coins@count",
         5,
         nullptr},
        {"a typed currency",
         {{"type", "Currency"}, {"item", "gems"}, {"count", 2}},
         Json::parse(R"([{"type":"Currency","item":"gems","count":2}])"),
         "gems@count",
         2,
         nullptr},
        {"blueprints by name",
         {{"item", "BP_Frame"}, {"count", 3}},
         Json::parse(R"([{"type":"Blueprint","item":"BP_Frame","count":3}])"),
         "BP_Frame@count",
         3,
         nullptr},
        {"a typed blueprint under the other kind key",
         {{"rewardItemType", "Blueprint"}, {"item", "BP_Wheel"}, {"count", 1}},
         Json::parse(R"([{"type":"Blueprint","item":"BP_Wheel","count":1}])"),
         "BP_Wheel@count",
         1,
         nullptr},
        {"a count of 0", {{"item", "coins"}, {"count", 0}}, none, "coins@count", 0, nullptr},
        {"a negative count", {{"item", "coins"}, {"count", -4}}, none, "coins@count", 0, nullptr},
        {"an unknown item", {{"item", "Nope"}, {"count", 1}}, none, "Nope@count", 0, "\"Nope\" is unknown"},
        {"a currency typed as a blueprint",
         {{"type", "Blueprint"}, {"item", "coins"}, {"count", 1}},
         none,
         "coins@count",
         0,
         "\"coins\" is no Blueprint"},
        {"a case", {{"item", "Box"}, {"count", 1}}, none, "Box@count", 0, "case \"Box\" is not granted"},
        {"a typed crate",
         {{"type", "Crate"}, {"item", "Box"}, {"count", 1}},
         none,
         "Box@count",
         0,
         "case \"Box\" is not granted"},
        {"a group without positive weight",
         {{"item", "Nothing"}, {"count", 3}},
         none,
         "gems@count",
         0,
         "\"Nothing\" has no member of positive weight"},
        {"an unknown kind",
         {{"type", "Mystery"}, {"count", 1}},
         none,
         "Mystery@count",
         0,
         "unknown reward item type \"Mystery\""},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // A player of its own for each row keeps the balance of one row out of the next, so 5
        // granted coins also read as a balance of 5.
        Client& client = LoggedIn("grant-" + std::to_string(i));
        // Left non-const on purpose of the lookups below: operator[] with an absent key gives null
        // here and the comparison fails, while on a const Json it would be undefined.
        Json reply = Grant(client, Json::array({c.definition}));
        EXPECT_EQ(reply["items"], c.items);
        // Both fallbacks matter for the refused rows, which pass whether the reply has no changes
        // at all or just lacks this key.
        EXPECT_EQ(reply.value("changes", Json::object()).value(c.balanceKey, int64_t{0}), c.balance);
        if (c.log) {
            EXPECT_TRUE(log_.Contains(c.log));
        }
    }
}

// Follows groups through weighted draws, through nesting and into a cycle. One client serves all
// three grants, which is fine because each check reads a different result of its own reply.
TEST_F(RewardGrants, GroupsDrawByWeightAndEndOnACycle) {
    Client& client = LoggedIn("groups");
    // Weight 0 is never drawn: twenty draws all give the second member, summed into one item.
    Json gems = Grant(client, Json::array({{{"item", "GemsOnly"}, {"count", 20}}}));
    // The count is the number of draws, here 20. With coins at weight 0 and gems at 3 each draw
    // gives one gem, and the equal results must be merged into a single item of count 20.
    EXPECT_EQ(gems["items"], Json::parse(R"([{"type":"Currency","item":"gems","count":20}])"));
    EXPECT_EQ(gems["changes"]["gems@count"], 20);
    // A rarity reward two groups deep still makes a part.
    Json nested = Grant(client, Json::array({{{"item", "Nested"}, {"count", 1}}}));
    // Just the number of parts is checked: the part type is a draw among the four Rare templates.
    EXPECT_EQ(PartTypes(nested).size(), 1u);
    // A cycle in the data ends with a log line and grants nothing.
    Json loop = Grant(client, Json::array({{{"item", "LoopA"}, {"count", 1}}}));
    // LoopA leads to LoopB and back to LoopA, so no concrete item is ever reached and the list
    // stays empty.
    EXPECT_TRUE(loop["items"].empty());
    EXPECT_TRUE(log_.Contains("reward group \"LoopA\" nests too deep"));
}

TEST_F(RewardGrants, RandomPartsComeFromTemplatesOfTheirRarityAndAreOwned) {
    Client& client = LoggedIn("parts");
    // Two ways to ask for a Rare part: a typed definition that names the rarity, and a catalogue
    // entry that carries it. They give 3 + 2 = 5 parts, one item for each part.
    Json reply = Grant(client, Json::array({{{"type", "RandomBikePart"}, {"rarity", "Rare"}, {"count", 3}},
                                            {{"item", "RarePart"}, {"count", 2}}}));
    // An ASSERT, because the loop below indexes five entries.
    ASSERT_EQ(reply["items"].size(), 5u);
    const Json& updated = reply["customChanges"]["updatedBikeParts"];
    ASSERT_EQ(updated.size(), 5u);
    std::vector<std::string> ids;
    for (size_t i = 0; i < 5; ++i) {
        const Json& part = reply["items"][i]["bikePart"];
        EXPECT_EQ(part["rarity"], "Rare");
        // The order is part of the check: the list of updated parts runs parallel to the granted
        // items.
        EXPECT_EQ(updated[i], part);
        // A part without an id adds "", so two such parts would count as duplicates below.
        ids.push_back(part.value("id", ""));
    }
    // std::unique finds only neighbouring duplicates, hence the sort. If it returns the end,
    // nothing was removed and the five ids differ.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "every part has an id of its own";
    // Beside the starter parts of the first login.
    EXPECT_EQ((*Connect().Login("parts", false))["bikeParts"].size(), config_.starterBike["parts"].size() + 5);
    // A random blueprint is one kind of the catalogue's, all the count.
    Json blueprint = Grant(client, Json::array({{{"type", "RandomBlueprint"}, {"count", 4}}}));
    // The kind is drawn once for the whole count: 4 blueprints come as one item of count 4, not as
    // four draws.
    ASSERT_EQ(blueprint["items"].size(), 1u);
    EXPECT_EQ(blueprint["items"][0]["count"], 4);
    EXPECT_TRUE(blueprint["items"][0]["item"] == "BP_Frame" || blueprint["items"][0]["item"] == "BP_Wheel");
}

// Draws twelve parts, restarts the server and draws again as the same player. Types are compared
// rather than whole parts, since ids need not repeat.
TEST_F(RewardGrants, ASeededServerDrawsTheSameInTwoRuns) {
    // Twelve draws among four part types allow 4^12 = 16777216 sequences, so two unseeded runs
    // would hardly agree by chance.
    const Json definitions = Json::array({{{"type", "RandomBikePart"}, {"rarity", "Common"}, {"count", 12}}});
    const std::vector<std::string> first = PartTypes(Grant(LoggedIn("seeded"), definitions));
    // The restart has to stand between the two grants: without it the second one would go on from
    // where the generator stopped.
    Restart();
    const std::vector<std::string> second = PartTypes(Grant(LoggedIn("seeded"), definitions));
    // Without this check two empty lists would count as equal.
    ASSERT_EQ(first.size(), 12u);
    EXPECT_EQ(first, second);
}

// Rewards held by the server for a player, through the two routes.
class ServerRewards : public RewardGrants {
protected:
    // Stores a reward for the profile and returns its id. A failure is recorded and gives "",
    // which no later id check should match.
    std::string Add(const std::string& profileId, const Json& reward) {
        const std::optional<std::string> id = host_->AddServerReward(profileId, reward);
        EXPECT_TRUE(id.has_value());
        return id.value_or("");
    }
};

// Follows two held rewards from creation through listing to a claim and a repeated claim. The
// first has all fields, the second only its items, so both the values and their defaults are seen
// in one list.
TEST_F(ServerRewards, ListedInTheLanguageOldestFirstAndClaimedOnce) {
    std::string mine;
    Client& client = LoggedIn("holder", &mine);
    const std::string first =
        Add(mine, {{"type", "Gift"},
                   {"texts", {{"English", "A gift"}, {"Russian", "Podarok"}}},
                   {"reward", Json::array({{{"item", "coins"}, {"count", 30}}, {{"item", "RarePart"}, {"count", 1}}})},
                   {"popup", "GiftPopup"}});
    // Without a type or texts: both read "".
    const std::string second = Add(mine, {{"reward", Json::array({{{"item", "gems"}, {"count", 1}}})}});

    const auto russian = client.Request("rewards.rewardsHandler.getServerRewards", {{"language", "Russian"}});
    ASSERT_EQ(ErrorCode(russian), 0);
    // A reference into the reply above, so that reply has to stay alive for as long as the list is
    // read.
    const Json& list = (*russian)["rewards"];
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["id"], first);
    EXPECT_EQ(list[0]["type"], "Gift");
    EXPECT_EQ(list[0]["text"], "Podarok");
    EXPECT_EQ(list[0]["popup"], "GiftPopup");
    EXPECT_EQ(list[1]["id"], second);
    EXPECT_EQ(list[1]["type"], "");
    EXPECT_EQ(list[1]["text"], "");
    // The list is const, where looking up an absent key is undefined, so this relies on the key
    // being sent with a null.
    EXPECT_TRUE(list[1]["popup"].is_null());
    // Drawn when the reward was made: the part shown is the one the claim stores.
    const Json shown = list[0]["reward"]["rewardItems"];
    // One item for each definition in order: index 0 holds the coins and index 1 the part.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1]["type"], "BikePart");
    // The reward has no German text, so the English one is expected in its place.
    const auto german = client.Request("rewards.rewardsHandler.getServerRewards", {{"language", "German"}});
    EXPECT_EQ((*german)["rewards"][0]["text"], "A gift");

    const auto claim = client.Request("rewards.rewardsHandler.claimServerReward", {{"rewardId", first}});
    ASSERT_EQ(ErrorCode(claim), 0);
    EXPECT_EQ((*claim)["changes"]["coins@count"], 30);
    // The whole part is compared, its id included. A second draw at the claim would not give the
    // same one.
    EXPECT_EQ((*claim)["customChanges"]["updatedBikeParts"], Json::array({shown[1]["bikePart"]}));
    EXPECT_FALSE(claim->contains("reward"));
    const auto again = client.Request("rewards.rewardsHandler.claimServerReward", {{"rewardId", first}});
    EXPECT_EQ(ErrorCode(again), 409);
    // The refused claim must not carry balances, or a client would apply them again.
    EXPECT_FALSE(again->contains("changes"));
    const auto left = client.Request("rewards.rewardsHandler.getServerRewards", {{"language", "English"}});
    ASSERT_EQ((*left)["rewards"].size(), 1u);
    EXPECT_EQ((*left)["rewards"][0]["id"], second);
    // A new login reads the stored profile: 30 and not 60, so the repeated claim added nothing.
    EXPECT_EQ((*Connect().Login("holder", false))["profileData"].value("coins@count", int64_t{0}), 30);
}

// Tries both routes as a stranger, a banned player and an ordinary one. The rows share these three
// clients, so a refusal must leave the connection able to answer the next row.
TEST_F(ServerRewards, TheRoutesRefuseWhatTheyMust) {
    std::string mine;
    std::string theirs;
    Client& client = LoggedIn("refused", &mine);
    LoggedIn("someone", &theirs);
    // An empty item list is enough, as the rows are about who may claim which id.
    const std::string own = Add(mine, {{"reward", Json::array()}});
    const std::string foreign = Add(theirs, {{"reward", Json::array()}});
    // Claimed before the table runs, so that the 409 row has a reward already taken.
    ASSERT_EQ(ErrorCode(client.Request("rewards.rewardsHandler.claimServerReward", {{"rewardId", own}})), 0);
    std::string banned;
    Client& bannedClient = LoggedIn("banned", &banned);
    // Banned after the login, so the connection already belongs to a profile and the refusal comes
    // from the route.
    ASSERT_TRUE(host_->SetBanned(banned, true));
    Client& anonymous = Connect();

    const std::string get = "rewards.rewardsHandler.getServerRewards";
    const std::string claim = "rewards.rewardsHandler.claimServerReward";
    struct Case {
        const char* name;
        Client* client;
        std::string route;
        Json body;
        int32_t code;
    };
    // The stranger and the banned player name a reward that exists, so their answers stem from who
    // they are. For the ordinary player the id decides: 404 when unknown, 403 when another profile
    // holds it, 409 when claimed. Lengths are tested on both sides of the limit: 129 characters
    // give 400, while 128 pass even though no such language exists.
    const std::vector<Case> cases = {
        {"list, not logged in", &anonymous, get, {{"language", "English"}}, 401},
        {"claim, not logged in", &anonymous, claim, {{"rewardId", foreign}}, 401},
        {"list, banned", &bannedClient, get, {{"language", "English"}}, 403},
        {"claim, banned", &bannedClient, claim, {{"rewardId", foreign}}, 403},
        {"no language", &client, get, Json::object(), 400},
        {"a number as language", &client, get, {{"language", 3}}, 400},
        {"an empty language", &client, get, {{"language", ""}}, 400},
        {"a language too long", &client, get, {{"language", std::string(129, 'a')}}, 400},
        {"no reward id", &client, claim, Json::object(), 400},
        {"a reward id too long", &client, claim, {{"rewardId", std::string(129, 'a')}}, 400},
        {"an unknown reward", &client, claim, {{"rewardId", "nope"}}, 404},
        {"another profile's reward", &client, claim, {{"rewardId", foreign}}, 403},
        {"an already claimed reward", &client, claim, {{"rewardId", own}}, 409},
        {"the longest language", &client, get, {{"language", std::string(128, 'a')}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorCode(c.client->Request(c.route, c.body)), c.code);
    }
}

// The default templates: a granted part disassembles into its 20 Coins.
class DefaultTemplates : public ServerFixture {
protected:
    // The config parameter is unnamed because nothing in it is changed: the part templates have to
    // stay the defaults.
    void Configure(GameServerConfig&) override {
        folder_.Write("items/parts.json", R"([{"type": "GameCurrencyInfo", "name": "Coins", "absoluteRatio": 1},
                                              {"type": "ItemRarityInfo", "name": "Rare", "index": 1},
                                              {"type": "BikePartRewardInfo", "name": "RarePart", "rarityInfo": "Rare"}])");
    }
};

TEST_F(DefaultTemplates, AClaimedPartDisassemblesIntoItsReward) {
    std::string mine;
    Client& client = LoggedIn("disassembler", &mine);
    const std::optional<std::string> id =
        host_->AddServerReward(mine, {{"reward", Json::array({{{"item", "RarePart"}, {"count", 1}}})}});
    // Needed before the id is dereferenced in the claim.
    ASSERT_TRUE(id.has_value());
    const auto claim = client.Request("rewards.rewardsHandler.claimServerReward", {{"rewardId", *id}});
    ASSERT_EQ(ErrorCode(claim), 0);
    const Json part = (*claim)["customChanges"]["updatedBikeParts"][0];
    EXPECT_EQ(part["rarity"], "Rare");
    // Read after the claim and before the disassembly, so the final check holds for whatever
    // balance the player starts with. It is a second login of the same player, and the first
    // client has to remain usable after it.
    const int64_t coins = (*Connect().Login("disassembler", false))["profileData"].value("Coins@count", int64_t{0});
    const auto disassembled = client.Request("bike.bikeHandler.disassembleBikePart", {{"partId", part["id"]}});
    ASSERT_EQ(ErrorCode(disassembled), 0);
    EXPECT_EQ((*disassembled)["reward"],
              Json::parse(R"({"rewardItems": [{"type": "Currency", "item": "Coins", "count": 20}]})"));
    // The change is the new total, not the 20 that were added.
    EXPECT_EQ((*disassembled)["changes"]["Coins@count"], coins + 20);
}

}  // namespace RewardGrantsTests
}  // namespace GameServerTest
