// The battle pass: the season on the config's schedule, each player's progress in it, the
// points a checked race finish adds by place, the level-ups they buy and the level rewards,
// each claimed once against the progress and the pass. The client only names a level.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "tools/game_server/battle_pass.h"
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/ledger.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/reward_grants.h"
#include "tools/game_server/ride_finish.h"
#include "tools/game_server/season_schedule.h"
#include "tools/game_server/session.h"
#include "tools/game_server/sqlite_statement.h"

namespace Tools::GameServer {

namespace {

using Clock = std::chrono::system_clock;

// Bounds of the config, whatever the file says: ten years a season, a ladder of a few hundred
// levels, a few reward items each, and counts within the client's 32-bit range.
constexpr int64_t kMaxSeasonSeconds = 10 * 366 * 86400;
constexpr size_t kMaxLevels = 1024;
constexpr size_t kMaxLevelRewardItems = 32;
constexpr size_t kMaxPlaces = 64;
// The largest signed 32-bit value. LevelOk also uses its negative as the lowest level number.
constexpr int64_t kMaxCount = 2147483647;
// Must match the width of the integers in Flag and SetFlag; another value would also misread the
// claims already stored.
constexpr int32_t kChunkBits = 32;

// The primary key is what lets SaveProgress replace a player's row for a season, while rows of
// other seasons stay untouched.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS battle_pass(profile_id TEXT NOT NULL, season INTEGER NOT NULL,"
    " data TEXT NOT NULL, PRIMARY KEY(profile_id, season))";

// Callers here pass a min of 0 or below, which an unsigned number meets anyway, so that branch
// tests only the upper bound. Comparing as uint64 keeps numbers past int64 from wrapping into
// range.
bool IsCount(const Json& value, int64_t min = 0) {
    if (!value.is_number_integer()) return false;
    if (value.is_number_unsigned()) return value.get<uint64_t>() <= static_cast<uint64_t>(kMaxCount);
    const int64_t number = value.get<int64_t>();
    return number >= min && number <= kMaxCount;
}

// Only "type" is checked; the other fields of an item reach GrantRewards as configured. An empty
// list is valid and makes a level without a reward on that track.
bool RewardItemsOk(const Json& level, const char* key) {
    const auto items = level.find(key);
    return items != level.end() && items->is_array() && items->size() <= kMaxLevelRewardItems &&
           std::all_of(items->begin(), items->end(), [](const Json& item) {
               return item.is_object() && item.contains("type") && item["type"].is_string();
           });
}

// "level" is a label that may be negative, while "points" is a cost and may not. The ladder's
// order comes from the array, not from the labels.
bool LevelOk(const Json& level) {
    return level.is_object() && level.contains("level") && IsCount(level["level"], -kMaxCount) &&
           level.contains("points") && IsCount(level["points"]) && RewardItemsOk(level, "freeRewardItems") &&
           RewardItemsOk(level, "passRewardItems");
}

// Exactly seven keys and each of the seven present means no unknown key gets in. Later code
// indexes the const config with operator[], which must not meet a missing key, so a new setting
// has to be added to the count, to the list and to DefaultBattlePass.
bool BattlePassOk(const Json& value) {
    if (!value.is_object() || value.size() != 7) return false;
    for (const char* key : {"firstStartAt", "seasonSeconds", "levels", "passPrice", "pointsPerPlace",
                            "pointsOtherFinish", "pointsUnfinished"}) {
        if (!value.contains(key)) return false;
    }
    const Json& seconds = value["seasonSeconds"];
    const Json& levels = value["levels"];
    const Json& places = value["pointsPerPlace"];
    // A seasonSeconds past int64 turns negative in get<int64_t>() and so fails the >= 1 test. An
    // empty ladder and an empty place list are both accepted.
    return ParseUtcSeconds(value["firstStartAt"]) && seconds.is_number_integer() && seconds.get<int64_t>() >= 1 &&
           seconds.get<int64_t>() <= kMaxSeasonSeconds && levels.is_array() && levels.size() <= kMaxLevels &&
           std::all_of(levels.begin(), levels.end(), LevelOk) && value["passPrice"].is_object() && places.is_array() &&
           places.size() <= kMaxPlaces &&
           std::all_of(places.begin(), places.end(), [](const Json& points) { return IsCount(points); }) &&
           IsCount(value["pointsOtherFinish"]) && IsCount(value["pointsUnfinished"]);
}

// The battle pass table's statements, over the store's database.
class Statement : public Sql::Statement {
public:
    Statement(ServerContext& server, const char* sql) : Sql::Statement(server.store().database(), sql, "battle pass") {}
};

// Runs before each load and save; IF NOT EXISTS makes the repeats do nothing.
void EnsureTable(ServerContext& server) { Statement(server, kSchema).Step(); }

// Also the shape the client receives. "level" counts the levels reached, so 0 means none, and the
// two claim lists hold bit flags by ladder position. Nothing is stored until a caller saves it.
Json FreshProgress(int64_t season) {
    return {{"season", season},
            {"level", 0},
            {"points", 0},
            {"hasPass", false},
            {"freeClaimed", Json::array()},
            {"passClaimed", Json::array()}};
}

// The stored progress of the season; a season without a row starts from nothing.
Json LoadProgress(ServerContext& server, const std::string& profileId, int64_t season) {
    EnsureTable(server);
    Statement select(server, "SELECT data FROM battle_pass WHERE profile_id = ?1 AND season = ?2");
    select.Bind(1, profileId).Bind(2, season);
    if (!select.Step()) return FreshProgress(season);
    // With exceptions off, text that doesn't parse gives a discarded value, which is no object, so
    // the player gets fresh progress instead of a failed request.
    Json data = Json::parse(select.Text(0), nullptr, false);
    return data.is_object() ? data : FreshProgress(season);
}

// The row's season is read from the progress itself, so progress must carry the "season" it was
// loaded for; without one it would go under season 0.
void SaveProgress(ServerContext& server, const std::string& profileId, const Json& progress) {
    EnsureTable(server);
    Statement save(server, "INSERT OR REPLACE INTO battle_pass(profile_id, season, data) VALUES(?1, ?2, ?3)");
    save.Bind(1, profileId).Bind(2, progress.value("season", int64_t{0})).Bind(3, progress.dump());
    save.Step();
}

// A missing key or a value that is no integer reads as 0, so callers can't tell these from a
// stored 0.
int64_t Number(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

// Flag i of a chunk list: bit i mod 32 of chunk i div 32; chunks past the list are clear.
bool Flag(const Json& chunks, int64_t index) {
    // Index 37 is bit 5 of chunk 1. The index must not be negative, which ladder positions never
    // are.
    const auto chunk = static_cast<size_t>(index / kChunkBits);
    if (!chunks.is_array() || chunk >= chunks.size() || !chunks[chunk].is_number_integer()) return false;
    // The cast to uint32 brings back the bit pattern of a negative chunk: -2147483648 reads as bit
    // 31 set.
    const auto bits = static_cast<uint32_t>(chunks[chunk].get<int64_t>());
    return (bits >> (index % kChunkBits) & 1u) != 0;
}

// Sets the flag; chunks are written as signed 32-bit integers, as the client reads them.
void SetFlag(Json& chunks, int64_t index) {
    if (!chunks.is_array()) chunks = Json::array();
    const auto chunk = static_cast<size_t>(index / kChunkBits);
    while (chunks.size() <= chunk) chunks.push_back(0);
    // Other flags of the chunk are kept by the OR. Setting flag 37 in an empty list gives [0, 32];
    // setting flag 31 alone gives [-2147483648], as bit 31 is the sign bit.
    const auto bits = static_cast<uint32_t>(chunks[chunk].is_number_integer() ? chunks[chunk].get<int64_t>() : 0) |
                      (1u << (index % kChunkBits));
    chunks[chunk] = static_cast<int32_t>(bits);
}

Clock::time_point At(int64_t seconds) { return Clock::time_point(std::chrono::seconds(seconds)); }

// Sends what the client shows and buys from; the point rules and the season length are left out.
Json SeasonDataJson(const Json& config, const BattlePassSeason& season) {
    return {{"season", season.number},
            {"expiredAt", FormatUtc(season.expiredAt)},
            {"levels", config["levels"]},
            {"passPrice", config["passPrice"]}};
}

// {"seasonData", "progress"} of the running season; none without one.
std::optional<Json> BattlePassJson(Session& session) {
    ServerContext& server = session.server();
    const Json& config = server.config().battlePass;
    // Time is read once here, so the season data and the progress below belong to the same season.
    const std::optional<BattlePassSeason> season = CurrentBattlePassSeason(config, server.Now());
    if (!season) return std::nullopt;
    return Json{{"seasonData", SeasonDataJson(config, *season)},
                {"progress", LoadProgress(server, session.profileId(), season->number)}};
}

// Places count from 1, and a position below 1 takes the points for an unfinished race. With the
// default config, places 1 to 3 give 30, 20 and 10, place 4 gives 5 and position 0 gives 0.
int64_t PointsForPlace(const Json& config, int64_t position) {
    if (position < 1) return Number(config, "pointsUnfinished");
    const Json& places = config["pointsPerPlace"];
    if (static_cast<uint64_t>(position) <= places.size())
        return places[static_cast<size_t>(position - 1)].get<int64_t>();
    return Number(config, "pointsOtherFinish");
}

// While the points reach the next level's cost and levels remain, the level rises and the cost
// is taken off; at the last level the rest is dropped.
void AddPoints(const Json& levels, Json& progress, int64_t points) {
    // level is both the number of levels reached and the index of the next one to buy. At level 0
    // with 90 points and a cost of 100, adding 30 makes 120, which buys level 1 and leaves 20.
    int64_t level = std::max<int64_t>(0, Number(progress, "level"));
    int64_t total = std::clamp<int64_t>(Number(progress, "points") + points, 0, kMaxCount);
    const auto count = static_cast<int64_t>(levels.size());
    // One finish may buy several levels, and a level that costs 0 is passed at once. The loop ends
    // because level rises on each pass.
    while (level < count) {
        const int64_t cost = Number(levels[static_cast<size_t>(level)], "points");
        if (total < cost) break;
        total -= cost;
        ++level;
    }
    // Also holds for an empty ladder, or one shortened below the stored level: the level stays and
    // the points become 0.
    if (level >= count) total = 0;
    progress["level"] = level;
    progress["points"] = total;
}

// Runs as a finish hook and opens no transaction of its own. Outside a season it leaves the store
// and the reply alone. The points go to the season running when the hook runs, and the reply
// carries the whole progress, not just the change.
void AdvanceOnFinish(ProfileEdit& edit, const FinishedRace& race, Reply& reply) {
    ServerContext& server = edit.session().server();
    const Json& config = server.config().battlePass;
    const std::optional<BattlePassSeason> season = CurrentBattlePassSeason(config, server.Now());
    if (!season) return;
    const std::string& profileId = edit.session().profileId();
    Json progress = LoadProgress(server, profileId, season->number);
    AddPoints(config["levels"], progress, PointsForPlace(config, race.position));
    SaveProgress(server, profileId, progress);
    reply.customChanges()["battlePass"] = {{"progress", progress}};
}

// All checks come before ProfileEdit is built, so a refused claim grants nothing and sets no flag.
// The config decides what is granted; the client's level and free only select the entry.
void ClaimLevelReward(Session& session, const Json& body, Reply& reply) {
    const auto level = body.find("level");
    const auto free = body.find("free");
    if (level == body.end() || !level->is_number_integer() || free == body.end() || !free->is_boolean()) {
        reply.Fail(400, "level must be an integer and free a boolean");
        return;
    }
    ServerContext& server = session.server();
    const Json& config = server.config().battlePass;
    const std::optional<BattlePassSeason> season = CurrentBattlePassSeason(config, server.Now());
    if (!season) {
        reply.Fail(404, "No season");
        return;
    }
    const Json& levels = config["levels"];
    // Numbers past int64 are no level either.
    const bool fits = !level->is_number_unsigned() || level->get<uint64_t>() <= uint64_t{INT64_MAX};
    // Without the fits test 18446744073709551615 would convert to -1, which a level may be named.
    const int64_t number = fits ? level->get<int64_t>() : 0;
    int64_t position = -1;
    for (size_t i = 0; fits && i < levels.size(); ++i) {
        // Turns the level's label into its place in the array; should a label occur twice, the
        // first one is found.
        if (Number(levels[i], "level") == number) {
            position = static_cast<int64_t>(i);
            break;
        }
    }
    if (position < 0) {
        reply.Fail(404, "No such level");
        return;
    }
    Json progress = LoadProgress(server, session.profileId(), season->number);
    // position counts from 0 and the stored level is a count, so level 3 opens positions 0, 1 and
    // 2.
    if (position >= Number(progress, "level")) {
        reply.Fail(409, "Not reached");
        return;
    }
    const bool isFree = free->get<bool>();
    const char* flags = isFree ? "freeClaimed" : "passClaimed";
    // Claims are kept by ladder position, not by label, so inserting or reordering levels during a
    // season would move players' claims to other levels. A missing list reads as nothing claimed.
    if (Flag(progress.value(flags, Json::array()), position)) {
        reply.Fail(409, "Already claimed");
        return;
    }
    // Tested after the claim flag, so a pass reward already taken answers 409 even when the player
    // no longer has the pass.
    if (!isFree && !progress.value("hasPass", false)) {
        reply.Fail(403, "No pass");
        return;
    }
    ProfileEdit edit(session, reply);
    Ledger ledger(edit);
    const Json& definitions = levels[static_cast<size_t>(position)][isFree ? "freeRewardItems" : "passRewardItems"];
    const Json items = GrantRewards(edit, ledger, definitions);
    // The flag is set on the progress loaded above and then saved whole. If the list is missing,
    // operator[] creates a null, which SetFlag turns into an array.
    SetFlag(progress[flags], position);
    SaveProgress(server, session.profileId(), progress);
    reply.body()["reward"] = {{"rewardItems", items}};
    reply.customChanges()["battlePass"] = {{"progress", progress}};
    server.Log("profile " + session.profileId() + " claimed the " + (isFree ? "free" : "pass") +
               " reward of battle-pass level " + std::to_string(number));
}

// Without a season the reply simply has no "battlePass" key; that is no failure.
void RefreshBattlePass(Session& session, const Json&, Reply& reply) {
    if (std::optional<Json> battlePass = BattlePassJson(session)) reply.body()["battlePass"] = std::move(*battlePass);
}

// Level 1 gives 50 Coins and 5 Gems, level 2 a blueprint and a Rare part, level 3 gives 150 Coins
// and a case, and level 4 a blueprint and 20 Gems.
Json PlaceholderLevel(int64_t level) {
    // Free: Coins and blueprints in turn; pass: Gems, a Rare part and a case in turn.
    const Json free = level % 2 == 1 ? Json{{"type", "Currency"}, {"item", "Coins"}, {"count", 50 * level}}
                                     : Json{{"type", "RandomBlueprint"}, {"count", 1}};
    const Json pass = level % 3 == 1   ? Json{{"type", "Currency"}, {"item", "Gems"}, {"count", 5 * level}}
                      : level % 3 == 2 ? Json{{"type", "RandomBikePart"}, {"rarity", "Rare"}, {"count", 1}}
                                       : Json{{"type", "Crate"}, {"item", "WoodenCase"}, {"count", 1}};
    return {{"level", level},
            {"points", 100},
            {"freeRewardItems", Json::array({free})},
            {"passRewardItems", Json::array({pass})}};
}

}  // namespace

// Ten levels of 100 points each take 1000 points, or 34 first places at 30, within a season of 28
// days. The keys must stay the seven that BattlePassOk demands.
Json DefaultBattlePass() {
    Json levels = Json::array();
    for (int64_t level = 1; level <= 10; ++level) levels.push_back(PlaceholderLevel(level));
    return {{"firstStartAt", "2025-01-06T00:00:00Z"},
            {"seasonSeconds", 28 * 86400},
            {"levels", std::move(levels)},
            {"passPrice", {{"type", "Currency"}, {"item", "Gems"}, {"count", 500}}},
            {"pointsPerPlace", {30, 20, 10}},
            {"pointsOtherFinish", 5},
            {"pointsUnfinished", 0}};
}

// The return value says whether the key belongs here, and ok whether its value was accepted. A
// refused value leaves config.battlePass as it was, and for other keys ok is not touched.
bool ReadBattlePassConfigKey(const std::string& key, const Json& value, GameServerConfig& config, bool& ok) {
    if (key != "battlePass") return false;
    ok = BattlePassOk(value);
    if (ok) config.battlePass = value;
    return true;
}

std::optional<BattlePassSeason> CurrentBattlePassSeason(const Json& battlePass, Clock::time_point now) {
    const std::optional<int64_t> first = ParseUtcSeconds(battlePass.value("firstStartAt", Json()));
    const int64_t length = Number(battlePass, "seasonSeconds");
    // Also keeps the division below from dividing by zero.
    if (!first || length <= 0) return std::nullopt;
    const int64_t nowSeconds = std::chrono::floor<std::chrono::seconds>(now.time_since_epoch()).count();
    if (nowSeconds < *first) return std::nullopt;
    // With a start at 1000 and a length of 100, time 1250 gives passed = 2, so season 3, expiring
    // at 1300. At 1300 itself season 4 is already running.
    const int64_t passed = (nowSeconds - *first) / length;
    return BattlePassSeason{passed + 1, At(*first + (passed + 1) * length)};
}

bool SetBattlePassOwnedNow(ServerContext& server, const std::string& profileId, bool owned) {
    ProfileStore& store = server.store();
    try {
        const std::optional<BattlePassSeason> season =
            CurrentBattlePassSeason(server.config().battlePass, server.Now());
        Json profile;
        // Returns before Begin, so there is no transaction to roll back.
        if (!season) return false;
        store.Begin();
        // The profile is loaded only to learn whether it exists; its content isn't used.
        if (!store.LoadProfile(profileId, profile)) {
            store.Rollback();
            return false;
        }
        Json progress = LoadProgress(server, profileId, season->number);
        // Only the pass changes: level, points and claims stay, also when the pass is taken back.
        // A player without a row for the season gets one.
        progress["hasPass"] = owned;
        SaveProgress(server, profileId, progress);
        store.Commit();
        return true;
    } catch (const std::exception& e) {
        store.Rollback();
        server.Log(std::string("battle pass control failed: ") + e.what());
        return false;
    }
}

void RegisterBattlePassHandlers(HandlerRegistry& registry, LoginSectionRegistry& loginSections,
                                FinishHookRegistry& finishHooks) {
    // Unlike the refresh below, this route keeps its transaction, since the granted rewards and
    // the claim flag have to be stored together.
    registry.Add("battlePass.battlePassHandler.claimLevelReward", ClaimLevelReward, {.once = true});
    // Only reads (a missing table is made, nothing else is written): no transaction to commit,
    // so the clients' timers cost the store no synchronous write.
    registry.Add("battlePass.battlePassHandler.refreshBattlePass", RefreshBattlePass, {.transaction = false});
    // Login and refresh share BattlePassJson, so both send the same shape, and without a season
    // the login section is empty.
    loginSections.Add("battlePass",
                      [](Session& session, const Json&) -> std::optional<Json> { return BattlePassJson(session); });
    finishHooks.Add(AdvanceOnFinish);
}

}  // namespace Tools::GameServer
