// Clan quests: started from the config's templates, advanced by the finish route's hook from
// races it has checked, finished here, and their rewards claimed once by the member they
// belong to. Upkeep runs in the transaction of whichever command reads or changes the clan.

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tools/game_server/clan_chat.h"
#include "tools/game_server/clan_quests.h"
#include "tools/game_server/clan_records.h"
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/ledger.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/quest_steps.h"
#include "tools/game_server/reward_grants.h"
#include "tools/game_server/ride_finish.h"
#include "tools/game_server/server_text.h"
#include "tools/game_server/session.h"
#include "tools/game_server/sqlite_statement.h"

namespace Tools::GameServer {

namespace {

int64_t NowMs(ServerContext& server) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(server.Now().time_since_epoch()).count();
}

std::string DateOf(int64_t ms) {
    return FormatUtc(std::chrono::system_clock::time_point(std::chrono::milliseconds(ms)));
}

bool IsRecordId(const std::string& text) {
    return text.size() == 24 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The clan quest tables' statements, over the store's database.
class Statement : public Sql::Statement {
public:
    Statement(ServerContext& server, const char* sql) : Sql::Statement(server.store().database(), sql, "clan quests") {}
};

// A copy of one row, with its times in milliseconds. finishedAt is the deadline set at the start,
// not the moment of completion: a completed quest's row is deleted. reward is JSON kept as text.
// The fields follow the order of kQuestColumns, because ReadQuest fills them by position.
struct Quest {
    std::string id;
    std::string clanId;
    int64_t templateIndex = 0;
    std::string questType;
    std::string counter;
    int64_t totalSteps = 0;
    int64_t currentSteps = 0;
    int64_t rewardExperience = 0;
    std::string reward;
    int64_t createdAt = 0;
    int64_t startedAt = 0;
    int64_t finishedAt = 0;
};

// ReadQuest addresses these columns by number, 0 to 11, so adding or moving one means changing
// ReadQuest and Quest as well.
constexpr const char* kQuestColumns =
    "id, clan_id, template, quest_type, counter, total_steps, current_steps, reward_experience, reward, created_at,"
    " started_at, finished_at";

Quest ReadQuest(Statement& row) {
    return {row.Text(0),    row.Text(1),    row.Integer(2), row.Text(3),    row.Text(4),     row.Integer(5),
            row.Integer(6), row.Integer(7), row.Text(8),    row.Integer(9), row.Integer(10), row.Integer(11)};
}

std::vector<Quest> QuestsOf(ServerContext& server, const std::string& clanId) {
    Statement select(server, (std::string("SELECT ") + kQuestColumns +
                              " FROM clan_quests WHERE clan_id = ?1 ORDER BY created_at, rowid")
                                 .c_str());
    select.Bind(1, clanId);
    // All rows are copied out before the function returns, so callers can delete and insert quests
    // while they walk the list.
    std::vector<Quest> quests;
    while (select.Step()) quests.push_back(ReadQuest(select));
    return quests;
}

// The template of the clan's newest quest, -1 without one.
int64_t NewestTemplate(ServerContext& server, const std::string& clanId) {
    // Ordered by rowid, not by created_at, because quests started in one fill share the same time.
    Statement select(server, "SELECT template FROM clan_quests WHERE clan_id = ?1 ORDER BY rowid DESC LIMIT 1");
    select.Bind(1, clanId);
    return select.Step() ? select.Integer(0) : -1;
}

// Fills the free slots from the template after `last`, cyclically.
void FillSlots(ServerContext& server, const std::string& clanId, int64_t last) {
    const GameServerConfig& config = server.config();
    const Json& templates = config.clanQuests;
    if (!templates.is_array() || templates.empty()) return;
    Statement count(server, "SELECT COUNT(*) FROM clan_quests WHERE clan_id = ?1");
    count.Bind(1, clanId);
    int64_t running = count.Step() ? count.Integer(0) : 0;
    const int64_t size = static_cast<int64_t>(templates.size());
    const int64_t now = NowMs(server);
    // A clan that already has more quests than slots, after the config was lowered, keeps them and
    // gets no new ones. With more slots than templates, the same template runs more than once.
    for (; running < config.clanQuestSlots; ++running) {
        // With three templates, last 2 gives (2 + 1) % 3 = 0, and the -1 of a clan without quests
        // also gives 0. The remainder keeps the index in range even when the list has shrunk: last
        // 7 gives 8 % 3 = 2.
        last = (last + 1) % size;
        const Json& quest = templates[static_cast<size_t>(last)];
        Statement insert(server,
                         "INSERT INTO clan_quests(id, clan_id, template, quest_type, counter, total_steps,"
                         " current_steps, reward_experience, reward, created_at, started_at, finished_at)"
                         " VALUES(?1, ?2, ?3, ?4, ?5, ?6, 0, ?7, ?8, ?9, ?9, ?10)");
        // The template's values are copied into the row, so a later config change does not alter a
        // running quest. The deadline is computed in 64 bits: 24 hours add 86400000 milliseconds,
        // and the longest term the config accepts, 8784 hours, would overflow 32 bits.
        insert.Bind(1, NewProfileId())
            .Bind(2, clanId)
            .Bind(3, last)
            .Bind(4, quest.value("questType", std::string()))
            .Bind(5, quest.value("counter", std::string()))
            .Bind(6, quest.value("totalSteps", int64_t{1}))
            .Bind(7, quest.value("rewardExperience", int64_t{0}))
            .Bind(8, quest.value("reward", Json::object()).dump())
            .Bind(9, now)
            .Bind(10, now + quest.value("hours", int64_t{1}) * 3600 * 1000);
        insert.Run();
    }
}

// Removes the quest and refills its slot, going on from the newest quest before the removal.
void RemoveAndRefill(ServerContext& server, const std::string& clanId, const std::string& questId) {
    // Has to be read before the delete. With templates 0, 1 and 2 running out of five, removing 2
    // goes on with 3; read afterwards, the newest would be 1 and template 2 would start again.
    const int64_t last = NewestTemplate(server, clanId);
    Statement remove(server, "DELETE FROM clan_quests WHERE id = ?1");
    remove.Bind(1, questId).Run();
    FillSlots(server, clanId, last);
}

Json RewardJson(const std::string& text) {
    // Parsing without exceptions turns a broken text into a value that is not an object, so it
    // ends as an empty reward instead of failing the whole reply.
    Json reward = Json::parse(text, nullptr, false);
    return reward.is_object() ? reward : Json::object();
}

// The quest reached its total: the clan's experience, a reward for each member now, the slot.
void FinishQuest(ServerContext& server, const Quest& quest) {
    Statement exp(server, "UPDATE clans SET exp = exp + ?1 WHERE id = ?2");
    exp.Bind(1, quest.rewardExperience).Bind(2, quest.clanId).Run();
    const int64_t now = NowMs(server);
    // The rewards go to those who are members at this moment; someone who joins later gets none
    // for this quest. Each row holds its own copy of the reward, since the quest's row is deleted
    // below.
    for (const ClanStore::Member& member : server.store().clans().Members(quest.clanId)) {
        Statement insert(server,
                         "INSERT INTO clan_quest_rewards(id, clan_id, profile_id, quest_type, total_steps, reward,"
                         " created_at, claimed) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, 0)");
        insert.Bind(1, NewProfileId())
            .Bind(2, quest.clanId)
            .Bind(3, member.profileId)
            .Bind(4, quest.questType)
            .Bind(5, quest.totalSteps)
            .Bind(6, quest.reward)
            .Bind(7, now);
        insert.Run();
    }
    RemoveAndRefill(server, quest.clanId, quest.id);
    server.Log("clan " + quest.clanId + " finished quest " + quest.id);
}

// Adds to one quest; true when it finished.
bool Advance(ServerContext& server, const Quest& quest, int64_t steps) {
    if (steps <= 0) return false;
    // The steps are capped at the total before the addition, so a huge count cannot overflow the
    // sum. With a total of 10 and 7 done, 2 steps store 9, while 5 steps give 12, capped to 10,
    // and finish the quest. The surplus is dropped, not carried over to the next quest.
    const int64_t current = std::min(quest.totalSteps, quest.currentSteps + std::min(steps, quest.totalSteps));
    if (current >= quest.totalSteps) {
        FinishQuest(server, quest);
        return true;
    }
    Statement update(server, "UPDATE clan_quests SET current_steps = ?1 WHERE id = ?2");
    update.Bind(1, current).Bind(2, quest.id).Run();
    return false;
}

// The finish hook: the caller's clan's running quests gain the race's steps.
void AdvanceOnFinish(ProfileEdit& edit, const FinishedRace& race, Reply& reply) {
    ServerContext& server = edit.session().server();
    const std::optional<ClanStore::Member> member = server.store().clans().MemberOf(edit.session().profileId());
    if (!member) return;
    // Run first so that a quest past its deadline no longer gains steps from this race.
    ClanQuestUpkeep(server, member->clanId);
    bool finished = false;
    // The list is fixed before the loop, so a quest that fills a slot freed during it gains
    // nothing from the same race.
    for (const Quest& quest : QuestsOf(server, member->clanId)) {
        const int64_t steps = RaceStepsOf(server, edit.session().profileId(), race, quest.counter);
        // Advance stands on the left so that it runs for each quest; the other way round, the
        // first finished quest would keep the later ones from advancing. However many finish, the
        // change is queued once.
        finished = Advance(server, quest, steps) || finished;
    }
    if (finished) QueueClanChanged(server, reply, member->clanId);
}

void ClaimQuestReward(Session& session, const Json& body, Reply& reply) {
    const auto id = body.find("rewardId");
    if (id == body.end() || !id->is_string() || !IsRecordId(id->get_ref<const std::string&>())) {
        reply.Fail(400, "rewardId must be 24 hex digits");
        return;
    }
    ServerContext& server = session.server();
    Statement select(server, "SELECT profile_id, reward, claimed FROM clan_quest_rewards WHERE id = ?1");
    select.Bind(1, id->get<std::string>());
    if (!select.Step()) {
        reply.Fail(404, "No such reward");
        return;
    }
    if (select.Text(0) != session.profileId()) {
        reply.Fail(403, "Another player's reward");
        return;
    }
    if (select.Integer(2) != 0) {
        reply.Fail(409, "The reward is already claimed");
        return;
    }
    const Json reward = RewardJson(select.Text(1));
    // The row is marked, not deleted, so a second claim finds it and gets 409 instead of 404.
    // Marking it before OwnClanData runs also keeps the reward out of the clanData in this reply.
    Statement claim(server, "UPDATE clan_quest_rewards SET claimed = 1 WHERE id = ?1");
    claim.Bind(1, id->get<std::string>()).Run();
    ProfileEdit edit(session, reply);
    Ledger ledger(edit);
    const Json items = GrantRewards(edit, ledger, Json::array({reward}));
    reply.body()["reward"] = {{"rewardItems", items}};
    if (std::optional<Json> clan = OwnClanData(session)) reply.body()["clanData"] = std::move(*clan);
}

}  // namespace

// An expired quest is deleted without experience or rewards, and a deadline equal to the current
// millisecond counts as expired. The newest template is read before the delete so that the cycle
// goes on even when all quests expire at once. With nothing expired and the slots full, the call
// changes nothing.
void ClanQuestUpkeep(ServerContext& server, const std::string& clanId) {
    const int64_t last = NewestTemplate(server, clanId);
    Statement expired(server, "DELETE FROM clan_quests WHERE clan_id = ?1 AND finished_at <= ?2");
    expired.Bind(1, clanId).Bind(2, NowMs(server)).Run();
    FillSlots(server, clanId, last);
}

// Does no upkeep of its own, so OwnClanRecord runs that first. The quests are the clan's, the
// rewards this one member's unclaimed ones from this clan.
void AddClanQuestRecords(ServerContext& server, const std::string& clanId, const std::string& profileId, Json& record) {
    Json quests = Json::array();
    for (const Quest& quest : QuestsOf(server, clanId)) {
        quests.push_back({{"_id", quest.id},
                          {"createdAt", DateOf(quest.createdAt)},
                          {"startedAt", DateOf(quest.startedAt)},
                          {"finishedAt", DateOf(quest.finishedAt)},
                          {"questType", quest.questType},
                          {"totalSteps", quest.totalSteps},
                          {"currentSteps", quest.currentSteps},
                          {"rewardExperience", quest.rewardExperience},
                          {"reward", RewardJson(quest.reward)}});
    }
    Statement select(server,
                     "SELECT id, quest_type, total_steps, reward, created_at FROM clan_quest_rewards"
                     " WHERE profile_id = ?1 AND clan_id = ?2 AND claimed = 0 ORDER BY created_at, rowid");
    select.Bind(1, profileId).Bind(2, clanId);
    Json rewards = Json::array();
    while (select.Step()) {
        rewards.push_back({{"_id", select.Text(0)},
                           {"createdAt", DateOf(select.Integer(4))},
                           {"questType", select.Text(1)},
                           {"totalSteps", select.Integer(2)},
                           {"reward", RewardJson(select.Text(3))}});
    }
    record["quests"] = std::move(quests);
    record["questRewards"] = std::move(rewards);
}

// The result says whether the clan has the quest, not whether it finished: steps of 0 still give
// true. A quest of another clan is not in the list and gives false.
bool AddClanQuestSteps(ServerContext& server, Reply& reply, const std::string& clanId, const std::string& questId,
                       int64_t steps) {
    for (const Quest& quest : QuestsOf(server, clanId)) {
        if (quest.id != questId) continue;
        if (Advance(server, quest, steps)) QueueClanChanged(server, reply, clanId);
        return true;
    }
    return false;
}

// Goes by profile alone, whichever clan the rewards came from. KickMember and LeaveClan call it
// after removing the member; claimed rows stay.
void DropMemberQuestRewards(ServerContext& server, const std::string& profileId) {
    Statement remove(server, "DELETE FROM clan_quest_rewards WHERE profile_id = ?1 AND claimed = 0");
    remove.Bind(1, profileId).Run();
}

// LeaveClan calls this once the last member is gone. No slots are refilled here, unlike in the
// other paths that remove quests.
void DropClanQuests(ServerContext& server, const std::string& clanId) {
    Statement quests(server, "DELETE FROM clan_quests WHERE clan_id = ?1");
    quests.Bind(1, clanId).Run();
    Statement rewards(server, "DELETE FROM clan_quest_rewards WHERE clan_id = ?1 AND claimed = 0");
    rewards.Bind(1, clanId).Run();
}

// Gives both tables as arrays of plain rows, values in column order and the reward as its stored
// text. Sorting by id makes the output independent of the order of insertion.
Json ClanQuestTables(ServerContext& server) {
    Json tables = Json::object();
    Statement quests(server, (std::string("SELECT ") + kQuestColumns + " FROM clan_quests ORDER BY id").c_str());
    Json& questRows = tables["clan_quests"] = Json::array();
    while (quests.Step()) {
        const Quest quest = ReadQuest(quests);
        questRows.push_back({quest.id, quest.clanId, quest.templateIndex, quest.questType, quest.counter,
                             quest.totalSteps, quest.currentSteps, quest.rewardExperience, quest.reward,
                             quest.createdAt, quest.startedAt, quest.finishedAt});
    }
    Statement rewards(server,
                      "SELECT id, clan_id, profile_id, quest_type, total_steps, reward, created_at, claimed"
                      " FROM clan_quest_rewards ORDER BY id");
    Json& rewardRows = tables["clan_quest_rewards"] = Json::array();
    while (rewards.Step()) {
        rewardRows.push_back({rewards.Text(0), rewards.Text(1), rewards.Text(2), rewards.Text(3), rewards.Integer(4),
                              rewards.Text(5), rewards.Integer(6), rewards.Integer(7)});
    }
    return tables;
}

void RegisterClanQuestHandlers(HandlerRegistry& registry, FinishHookRegistry& finishHooks) {
    registry.Add("clan.clanHandler.claimQuestReward", ClaimQuestReward, {.once = true});
    finishHooks.Add(AdvanceOnFinish);
}

}  // namespace Tools::GameServer
