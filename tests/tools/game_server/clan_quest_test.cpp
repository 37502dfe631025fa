/*
 * Drives clan quests through client requests: members create or join a clan, finish rides or add
 * steps directly, then read the clan back and claim rewards. The fixture sets up a small quest
 * configuration whose numbers the expected values depend on, and adds test routes for what the
 * game routes do not return directly, such as the raw quest tables and the stored coins. Quest
 * steps belong to the clan while rewards belong to single members, so the tests often act as one
 * member and read as another. State builds up within a test, so the order of requests matters
 * there.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tools/game_server/clan_quests.h"
#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/game_server_host.h"
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/session.h"

namespace GameServerTest {
namespace ClanQuestTests {

using Tools::GameServer::Reply;
using Tools::GameServer::Session;

constexpr const char* kCreate = "clan.clanHandler.createClan";
constexpr const char* kJoin = "clan.clanHandler.joinClan";
constexpr const char* kLeave = "clan.clanHandler.leaveClan";
constexpr const char* kGet = "clan.clanHandler.getClan";
constexpr const char* kClaim = "clan.clanHandler.claimQuestReward";
constexpr const char* kStartRide = "ride.rideHandler.startRide";
constexpr const char* kFinishRide = "ride.rideHandler.finishRide";

// The "clanChanged" pushes one client received; the count is shared with the socket's
// handler, so a push arriving after the test's end finds it alive.
class ClanPushes {
public:
    explicit ClanPushes(Client& client) {
        client.socket().On("onClanChat", [state = state_](const std::string& body) {
            // Parsing with exceptions off turns a malformed body into a discarded value, which
            // fails is_object() below and is skipped. The object check has to come first because
            // value() throws on anything that is not an object.
            const Json push = Json::parse(body, nullptr, false);
            std::lock_guard lock(state->mutex);
            if (push.is_object() && push.value("clanChanged", false) && push.value("messageType", -1) == 0)
                ++state->count;
        });
    }
    int count() {
        std::lock_guard lock(state_->mutex);
        return state_->count;
    }

private:
    struct State {
        std::mutex mutex;
        int count = 0;
    };
    // The default initializer runs before the constructor body, so the state already exists when
    // the handler copies the pointer.
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// One logged-in player. The client pointer does not own its target: it points at the object
// LoggedIn returned by reference, which must outlive the Member.
struct Member {
    std::unique_ptr<ClanPushes> pushes;
    Client* client = nullptr;
    std::string id;
};

class ClanQuests : public ServerFixture {
protected:
    void Configure(GameServerConfig& config) override {
        folder_.Write("items/clans.json", R"([{"type":"ClanLogoInfo","name":"Logo1"},
                                              {"type":"CountryInfo","name":"FR"}])");
        // Zero starting coins make a later balance equal to the rewards granted, so one claimed
        // QRace reward reads as exactly 30. The clan price of 0 is what lets such a player create
        // a clan.
        config.startingBalances = {{"coins", 0}};
        config.clanPrice = {{"count", 0}, {"gameResource", "coins"}};
        config.clanMaxMembers = 5;
        // Experience thresholds by level: the 100 from one completed QRace lands exactly on the
        // second entry and takes the clan from level 1 to level 2.
        config.clanLevels = {0, 100, 300};
        // Three slots for four templates keep QSpare waiting until a running quest expires or
        // completes.
        config.clanQuestSlots = 3;
        // One race adds at most 10 flips. With a QFlips total of 20, a single race can never
        // complete that quest from zero.
        config.quests["maxPerRace"]["flips"] = 10;
        // Template order is the order in which slots are filled. QRace alone lasts 1 hour, so
        // moving the clock by 2 hours expires it and leaves the 48-hour quests running. QRace and
        // QSpare share the race counter, which shows whether a race that completes the first also
        // counts towards its replacement.
        config.clanQuests = Json::parse(R"([
            {"questType": "QRace", "counter": "race", "totalSteps": 4, "rewardExperience": 100,
             "reward": {"item": "coins", "count": 30}, "hours": 1},
            {"questType": "QWin", "counter": "win", "totalSteps": 3, "rewardExperience": 10,
             "reward": {"item": "coins", "count": 5}, "hours": 48},
            {"questType": "QFlips", "counter": "flips", "totalSteps": 20, "rewardExperience": 10,
             "reward": {"item": "coins", "count": 5}, "hours": 48},
            {"questType": "QSpare", "counter": "race", "totalSteps": 9, "rewardExperience": 10,
             "reward": {"item": "coins", "count": 5}, "hours": 48}])");
    }
    void Register(GameServerHost& host) override {
        // Adds steps straight to one quest, so a test can reach or overshoot a total without
        // playing rides. A false result becomes a 404.
        host.handlers().Add("test.questSteps", [](Session& session, const Json& body, Reply& reply) {
            if (!Tools::GameServer::AddClanQuestSteps(session.server(), reply, body.at("clanId"), body.at("questId"),
                                                      body.at("steps")))
                reply.Fail(404, "no quest");
        });
        host.handlers().Add("test.questTables", [](Session& session, const Json&, Reply& reply) {
            reply.body()["tables"] = Tools::GameServer::ClanQuestTables(session.server());
        });
        // Reads the balance from the stored profile instead of trusting what a claim reply
        // reports. A profile with no coins entry counts as 0.
        host.handlers().Add("test.coins", [](Session& session, const Json&, Reply& reply) {
            Json profile;
            session.server().store().LoadProfile(session.profileId(), profile);
            reply.body()["coins"] = profile.value("coins@count", int64_t{0});
        });
    }

    Member NewMember(const std::string& token) {
        Member member;
        member.client = &LoggedIn(token, &member.id);
        // Counting starts after login, so pushes that came before this subscription are not
        // included.
        member.pushes = std::make_unique<ClanPushes>(*member.client);
        return member;
    }
    // Returns the new clan's id, or an empty string after recording a failure, so a caller can
    // stop with an ASSERT.
    std::string CreateClan(Member& owner) {
        const auto reply = owner.client->Request(kCreate, {{"clanName", "Quest Riders"},
                                                           {"clanLogo", "Logo1"},
                                                           {"clanCountry", "FR"},
                                                           {"userRatingRestriction", 0},
                                                           {"clanDescription", ""},
                                                           {"privateMode", false}});
        EXPECT_EQ(ErrorCode(reply), 0);
        return ErrorCode(reply) == 0 ? reply->at("clanData").value("_id", "") : std::string();
    }
    void Join(Member& member, const std::string& clanId) {
        EXPECT_EQ(ErrorCode(member.client->Request(kJoin, {{"clanId", clanId}})), 0);
    }
    // Asks as the given member, which matters for questRewards because that list differs from
    // member to member. A failed request yields an empty object, so the lookups built on value()
    // fall back to their defaults.
    static Json ClanData(Member& member) {
        const auto reply = member.client->Request(kGet);
        EXPECT_EQ(ErrorCode(reply), 0);
        return ErrorCode(reply) == 0 ? reply->value("clanData", Json::object()) : Json::object();
    }
    // Keeps the order of the reply, which is what the slot order checks rely on; Steps() sorts by
    // type and loses it.
    static std::vector<std::string> Types(const Json& clanData) {
        std::vector<std::string> types;
        for (const Json& quest : clanData.value("quests", Json::array())) types.push_back(quest.value("questType", ""));
        return types;
    }
    // questType -> currentSteps of the running quests.
    static std::map<std::string, int64_t> Steps(const Json& clanData) {
        std::map<std::string, int64_t> steps;
        // The -1 default tells a quest without currentSteps apart from one that stands at 0.
        for (const Json& quest : clanData.value("quests", Json::array()))
            steps[quest.value("questType", "")] = quest.value("currentSteps", int64_t{-1});
        return steps;
    }
    static std::string QuestId(const Json& clanData, const std::string& type) {
        for (const Json& quest : clanData.value("quests", Json::array()))
            if (quest.value("questType", "") == type) return quest.value("_id", "");
        return std::string();
    }
    // Starts a ride, which must succeed, and then finishes it. The finish reply is returned
    // unchecked so that callers can also test refusals. The body is taken by value because the
    // level is added to it.
    static std::optional<Json> Finish(Member& member, Json body) {
        EXPECT_EQ(ErrorCode(member.client->Request(kStartRide, {{"item", "TestLevel"}})), 0);
        body["item"] = "TestLevel";
        return member.client->Request(kFinishRide, body);
    }
    Json Tables(Member& member) {
        const auto reply = member.client->Request("test.questTables");
        return ErrorCode(reply) == 0 ? reply->at("tables") : Json();
    }
    // A failed request gives -1, which cannot be mistaken for an empty balance.
    static int64_t Coins(Member& member) {
        const auto reply = member.client->Request("test.coins");
        return ErrorCode(reply) == 0 ? reply->value("coins", int64_t{-1}) : -1;
    }
};

TEST_F(ClanQuests, ANewClanRunsItsSlotsInTemplateOrderAndAnExpiredQuestIsReplaced) {
    Member owner = NewMember("quest-owner");
    const std::string clanId = CreateClan(owner);
    ASSERT_FALSE(clanId.empty());
    const Json created = ClanData(owner);
    EXPECT_EQ(Types(created), (std::vector<std::string>{"QRace", "QWin", "QFlips"}));
    for (const Json& quest : created.at("quests")) {
        EXPECT_EQ(quest.value("currentSteps", -1), 0);
        EXPECT_TRUE(quest.at("reward").is_object());
        EXPECT_EQ(quest.value("_id", "").size(), 24u);
    }
    EXPECT_EQ(created.at("questRewards"), Json::array());
    // A reload within the window keeps the same quests.
    EXPECT_EQ(ClanData(owner).at("quests"), created.at("quests"));

    // Past the race quest's hour it is dropped, and the slot takes the template after the
    // newest quest's: the spare one.
    host_->SetClockOffset(std::chrono::hours(2));
    const Json later = ClanData(owner);
    EXPECT_EQ(Types(later), (std::vector<std::string>{"QWin", "QFlips", "QSpare"}));
    // An unchanged id shows that the surviving quest was kept, not dropped and created again with
    // the same type.
    EXPECT_EQ(QuestId(later, "QWin"), QuestId(created, "QWin"));
}

TEST_F(ClanQuests, MembersFinishedRacesAdvanceTheirCounters) {
    Member owner = NewMember("steps-owner");
    Member other = NewMember("steps-other");
    const std::string clanId = CreateClan(owner);
    Join(other, clanId);
    struct Row {
        const char* what;
        Member* member;
        Json finish;
        std::map<std::string, int64_t> steps;
    };
    // Rows run in order and their expected steps are running totals. Leaving early counts neither
    // a race nor a win, yet its flips still count: 7 + 2 = 9. In the last row 1000 flips are cut
    // to 10, giving 19, while the fourth race completes QRace; QSpare takes the slot at 0, so that
    // race is not counted twice.
    const Row rows[] = {
        {"second place", &owner, {{"position", 2}, {"time", 30}}, {{"QRace", 1}, {"QWin", 0}, {"QFlips", 0}}},
        {"the other member wins", &other, {{"position", 1}, {"time", 30}}, {{"QRace", 2}, {"QWin", 1}, {"QFlips", 0}}},
        {"seven flips",
         &owner,
         {{"position", 3}, {"time", 30}, {"flips", 7}},
         {{"QRace", 3}, {"QWin", 1}, {"QFlips", 7}}},
        {"left before the finish",
         &owner,
         {{"position", -1}, {"time", -1}, {"flips", 2}},
         {{"QRace", 3}, {"QWin", 1}, {"QFlips", 9}}},
        {"flips past the per-race cap",
         &other,
         {{"position", 2}, {"time", 30}, {"flips", 1000}},
         {{"QWin", 1}, {"QFlips", 19}, {"QSpare", 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A failed finish stops the test, since every later row builds on these totals.
        ASSERT_EQ(ErrorCode(Finish(*row.member, row.finish)), 0);
        // Read through the owner whoever rode, which shows that the steps are shared by the clan.
        EXPECT_EQ(Steps(ClanData(owner)), row.steps);
    }
    // A finish the route refuses (below the level's minimum time) counts nothing.
    const Json before = Tables(owner);
    EXPECT_NE(ErrorCode(Finish(owner, {{"position", 1}, {"time", 1}, {"flips", 5}})), 0);
    EXPECT_EQ(Tables(owner), before);
}

TEST_F(ClanQuests, ReachingTheTotalLevelsTheClanAndRewardsEachMemberOnce) {
    Member owner = NewMember("total-owner");
    Member second = NewMember("total-second");
    Member third = NewMember("total-third");
    const std::string clanId = CreateClan(owner);
    Join(second, clanId);
    Join(third, clanId);
    const Json before = ClanData(owner);
    EXPECT_EQ(before.value("currentLevel", -1), 1);
    // Baseline for the exact push count below, taken before the first steps are added.
    const int pushes = owner.pushes->count();
    const std::string questId = QuestId(before, "QRace");
    ASSERT_EQ(
        ErrorCode(owner.client->Request("test.questSteps", {{"clanId", clanId}, {"questId", questId}, {"steps", 3}})),
        0);
    EXPECT_EQ(Steps(ClanData(owner))["QRace"], 3);
    // 3 + 5 overshoots the total of 4, yet the quest completes once: experience rises by 100 and a
    // member gets a single reward.
    ASSERT_EQ(
        ErrorCode(owner.client->Request("test.questSteps", {{"clanId", clanId}, {"questId", questId}, {"steps", 5}})),
        0);

    const Json after = ClanData(owner);
    EXPECT_EQ(after.value("currentExp", -1), 100);
    EXPECT_EQ(after.value("currentLevel", -1), 2);
    EXPECT_EQ(Types(after), (std::vector<std::string>{"QWin", "QFlips", "QSpare"}));
    for (Member* member : {&owner, &second, &third}) {
        const Json rewards = ClanData(*member).at("questRewards");
        ASSERT_EQ(rewards.size(), 1u);
        EXPECT_EQ(rewards[0].value("questType", ""), "QRace");
        EXPECT_EQ(rewards[0].value("totalSteps", -1), 4);
        EXPECT_EQ(rewards[0].at("reward"), Json::parse(R"({"item":"coins","count":30})"));
    }
    // The difference spans both step calls, so the partial one and the completing one together may
    // send just one push.
    EXPECT_EQ(owner.pushes->count(), pushes + 1);
    // No baseline was taken for this member, so only a lower bound can be checked.
    EXPECT_GE(third.pushes->count(), 1);

    // Joining after the completion brings no reward: rewards went to those who were members at
    // that moment.
    Member late = NewMember("total-late");
    Join(late, clanId);
    EXPECT_EQ(ClanData(late).at("questRewards"), Json::array());
}

TEST_F(ClanQuests, TheClaimGrantsOnceAndEachRefusalChangesNothing) {
    Member owner = NewMember("claim-owner");
    Member other = NewMember("claim-other");
    Member leaver = NewMember("claim-leaver");
    Member banned = NewMember("claim-banned");
    const std::string clanId = CreateClan(owner);
    Join(other, clanId);
    Join(leaver, clanId);
    Join(banned, clanId);
    const std::string questId = QuestId(ClanData(owner), "QRace");
    ASSERT_EQ(
        ErrorCode(owner.client->Request("test.questSteps", {{"clanId", clanId}, {"questId", questId}, {"steps", 4}})),
        0);
    // at(0) throws when a member has no reward, so a missing one fails the test here. The ids are
    // collected before anyone leaves, is banned or claims.
    const auto rewardOf = [&](Member& member) { return ClanData(member).at("questRewards").at(0).value("_id", ""); };
    const std::string ownReward = rewardOf(owner);
    const std::string othersReward = rewardOf(other);
    const std::string leaversReward = rewardOf(leaver);
    const std::string bannedsReward = rewardOf(banned);
    ASSERT_EQ(ErrorCode(leaver.client->Request(kLeave)), 0);
    ASSERT_TRUE(host_->SetBanned(banned.id, true));

    const auto claim = owner.client->Request(kClaim, {{"rewardId", ownReward}});
    ASSERT_EQ(ErrorCode(claim), 0);
    EXPECT_EQ(Coins(owner), 30);
    EXPECT_EQ(claim->at("changes").value("coins@count", -1), 30);
    // The reply wraps the configured reward in a list and adds a type of Currency.
    EXPECT_EQ(claim->at("reward").at("rewardItems"), Json::parse(R"([{"type":"Currency","item":"coins","count":30}])"));
    EXPECT_EQ(claim->at("clanData").at("questRewards"), Json::array());
    EXPECT_EQ(claim->at("clanData").value("_id", ""), clanId);

    Client& anonymous = Connect();
    struct Refusal {
        const char* what;
        Client* client;
        Json body;
        int32_t code;
    };
    // Each body aims at one check. Replacing two characters with "zz" keeps the length at 24, so
    // only the hex check can refuse it, and substr(1) leaves 23 valid characters. The already
    // claimed row depends on the successful claim above.
    const Refusal refusals[] = {
        {"not logged in", &anonymous, {{"rewardId", othersReward}}, 401},
        {"banned", banned.client, {{"rewardId", bannedsReward}}, 403},
        {"no rewardId", owner.client, Json::object(), 400},
        {"not hex", owner.client, {{"rewardId", "zz" + ownReward.substr(2)}}, 400},
        {"too short", owner.client, {{"rewardId", ownReward.substr(1)}}, 400},
        {"no such reward", owner.client, {{"rewardId", "0123456789abcdef01234567"}}, 404},
        {"another player's reward", owner.client, {{"rewardId", othersReward}}, 403},
        {"already claimed", owner.client, {{"rewardId", ownReward}}, 409},
        {"a member who left", leaver.client, {{"rewardId", leaversReward}}, 404},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        // Snapshots are taken anew for each row and read through a member who neither left nor was
        // banned, so a refusal that changed quest or clan data is reported under its own trace.
        const Json tables = Tables(other);
        const Json clans = host_->ClanTables();
        EXPECT_EQ(ErrorCode(refusal.client->Request(kClaim, refusal.body)), refusal.code);
        EXPECT_EQ(Tables(other), tables);
        EXPECT_EQ(host_->ClanTables(), clans);
        EXPECT_EQ(Coins(owner), 30);
    }
    // This reward was named in two refused claims above; that its owner can still collect it shows
    // those attempts did not use it up.
    EXPECT_EQ(ErrorCode(other.client->Request(kClaim, {{"rewardId", othersReward}})), 0);
    EXPECT_EQ(Coins(other), 30);
}

}  // namespace ClanQuestTests
}  // namespace GameServerTest
