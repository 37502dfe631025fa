#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace Tools::GameServer {

using Json = nlohmann::ordered_json;

// The placeholder race set-up of a local server (docs/game_server.md).
Json DefaultRideLevels();
Json DefaultRideBots();
Json DefaultStarterBike();
Json DefaultStarterRider();
Json DefaultRideRewards();
Json DefaultBikePartTemplates();
Json DefaultSeasons();
Json DefaultCaseBalance();
Json DefaultQuests();
Json DefaultBattlePass();
Json DefaultShop();
// The held rewards a new profile gets (placeholders): a "Welcome" text in both languages and
// 100 Coins.
Json DefaultWelcomeRewards();

// What a server runs with; the keys of the JSON config file carry the same names.
struct GameServerConfig {
    // 0 picks a free port. The server only ever listens on 127.0.0.1.
    uint16_t gatePort = 0;
    uint16_t connectorPort = 0;
    // The HTTP face (time, geolocation, pictures, echo).
    uint16_t httpPort = 0;
    // The folder GET /pictures/<name> serves; empty: none.
    std::string picturesPath;
    // What GET /json.gp answers as the caller's country.
    std::string countryCode = "XX";
    std::string databasePath;
    // The folder of item files the cosmetic catalogue is read from; empty: no items.
    std::string dataPath;
    double heartbeatSeconds = 3;
    double handshakeTimeoutSeconds = 10;
    size_t maxBodySize = 4 * 1024 * 1024;
    size_t maxSessions = 1024;
    // Bytes queued for one session's socket; beyond it the session is closed.
    size_t maxWriteQueueBytes = 8 * 1024 * 1024;
    // Bytes buffered for all sessions not logged in together; beyond it the newest is closed.
    size_t maxUnauthenticatedBytes = 16 * 1024 * 1024;
    // Open connections of the HTTP face; more are closed at once.
    size_t maxHttpConnections = 256;
    std::string minAppVersion;
    int32_t syncTimeAttempts = 5;
    int32_t syncTimeAttemptTimeout = 1000;  // milliseconds
    std::string serverTimeHost;
    Json rateUsSettings = {{"enabled", true}, {"sessionsToAks", {3, 10}}, {"winStreakToAsk", 2}, {"winPlace", 1}};
    int64_t transferTokenLifetimeSeconds = 600;
    size_t minUserNameLength = 4;
    size_t maxUserNameLength = 24;
    // Level name -> {"scene", "roomType", "track", "minTime", "botsCount", "botDifficults",
    // "customParams"}: what a race on the level is. An online level ("online": true) gathers up to
    // "maxPlayers" players into one room and fills it with bots up to "racers".
    Json rideLevels = DefaultRideLevels();
    // The bots' records ({"name", "bikeData", "riderData"}), taken from the front.
    Json rideBots = DefaultRideBots();
    // A racer's bike and rider records when the profile has none.
    Json starterBike = DefaultStarterBike();
    Json starterRider = DefaultStarterRider();
    // Platform key of a stored social id -> the address of that player's picture: "{0}" the
    // platform's player id, percent-encoded, "{httpRoot}" this server's HTTP face. Empty: no
    // record carries a picture address (see docs/game_server.md before turning one on).
    Json socialPictureFormats = Json::object();
    // Online levels: a waiting list forms its room this long after its first player came.
    double matchWaitSeconds = 5;
    // Sent in the room: how long the clients wait for each other in the realtime room.
    int64_t waitUsersTime = 10;
    // The key the join tickets are signed with, as hex (at least 32 bytes), or a file holding it
    // that others may not read; without either, online levels cannot be raced.
    std::string roomTicketKey;
    std::string roomTicketKeyFile;
    // A ticket holds until the room's wait is over and this long after.
    int64_t roomTicketLifetimeSeconds = 120;
    // What a finished race grants: {"places": [row for place 1, 2, …; places past the list
    // take the last row], "unfinished": row}, each row {"rewardCurrencies": [{"gameResource",
    // "count"}], "ratingDelta", "placePoints", "gameCase" (a case name, or absent)}.
    Json rideRewards = DefaultRideRewards();
    // Currency name -> the balance a new profile starts with (placeholders).
    Json startingBalances = {{"Coins", 500}, {"Gems", 20}};
    // Rows a leaderboard page holds (1..kMaxLeaderboardPageSize; else the start fails).
    int32_t leaderboardPageSize = 100;
    // Clans (docs/game_server.md): the client's own limits by default.
    size_t clanNameMinLength = 4;  // "clanNameLength": [min, max], after trimming
    size_t clanNameMaxLength = 24;
    size_t clanDescriptionMaxLength = 128;
    int64_t clanRatingRestrictionMax = 10000;
    int64_t clanMaxMembers = 30;
    Json clanPrice = {{"count", 500}, {"gameResource", "Coins"}};
    size_t clanSearchResults = 50;
    // Searches of one profile: at most `clanSearchRateCount` in any `clanSearchRateSeconds`
    // ("clanSearchRate": {"count", "seconds"}).
    size_t clanSearchRateCount = 10;
    int64_t clanSearchRateSeconds = 60;
    // The experience each level starts at, ascending from 0 (placeholders).
    Json clanLevels = {0, 100, 300, 600, 1000};
    // Clan quest templates, placeholders: [{"questType" (a QuestTypeInfo item), "counter"
    // ("race", "win" or a finish request's step counter), "totalSteps", "rewardExperience",
    // "reward": {"item", "count"}, "hours"}]; `clanQuestSlots` run at once; a named counter
    // adds at most its cap in quests.maxPerRace per race.
    Json clanQuests = Json::parse(R"([
        {"questType": "ClanQuestRaces", "counter": "race", "totalSteps": 50, "rewardExperience": 40,
         "reward": {"item": "Coins", "count": 100}, "hours": 24},
        {"questType": "ClanQuestWins", "counter": "win", "totalSteps": 20, "rewardExperience": 60,
         "reward": {"item": "Coins", "count": 150}, "hours": 24},
        {"questType": "ClanQuestFlips", "counter": "flips", "totalSteps": 200, "rewardExperience": 50,
         "reward": {"item": "Coins", "count": 120}, "hours": 48}])");
    int64_t clanQuestSlots = 3;
    // The clan chat: the longest line in UTF-16 code units, at most `chatRateCount` lines of
    // one profile in any `chatRateSeconds` ("chatRate": {"count", "seconds"}), the lines kept
    // per clan and the lines a history returns.
    size_t maxChatMessageLength = 256;
    size_t chatRateCount = 5;
    int64_t chatRateSeconds = 10;
    int64_t chatKeptLines = 1000;
    int64_t chatHistoryLines = 100;
    // The parts a granted random part is drawn from: [{"rarity": rarity name, "part": the part
    // record without "id"}]; each grant copies one and gives it a new id.
    Json bikePartTemplates = DefaultBikePartTemplates();
    // Seeds the server's one source of reward draws, so that runs repeat; none: random bytes.
    std::optional<uint64_t> randomSeed;
    // The analytics sinks (item names) that get one event per currency a command moves; empty:
    // none is sent.
    Json analyticsCurrencyPlatforms = Json::array({"ProductAnalytics"});
    // The season schedule: {"firstStartAt" (UTC text), "activeSeconds", "breakSeconds",
    // "divisions": [{"name", "league", "rating", "dropRating", "index", "localIindex",
    // "rewards"}]} (placeholders; docs/game_server.md).
    Json seasons = DefaultSeasons();
    // The loot cases' balance, sent as the login's "gameCaseBalance": {"gameCases": [{"name",
    // "freeUnlockTimer" (seconds), "unlockFullPrice": {"gameResource", "count"}, "skipTimerAds"
    // (an advert target), "rewards": [{"item", "probability", "minCount", "maxCount"}]}]}.
    Json caseBalance = DefaultCaseBalance();
    // The profile and main quests (docs/game_server.md): {"active", "nextQuestDelaySeconds",
    // "types": {quest type: source}, "maxPerRace": {counter: cap}, "templates",
    // "tutorialGroups", "mainQuests"} (placeholders).
    Json quests = DefaultQuests();
    // The shop's catalogue (docs/game_server.md): {"items": [the shop items the client reads,
    // with the server's own "limitPerProfile", a picture offer's "rewards" and a bundle's
    // "partTemplates"]} (placeholders).
    Json shop = DefaultShop();
    // The rewards the server holds for every new profile, made in its first login: [{"type",
    // "texts": {language: text}, "reward": [reward definitions]}] (placeholders).
    Json welcomeRewards = DefaultWelcomeRewards();
    // The advert bonus of a daily bonus claim grants the claimed reward this many times.
    double dailyBonusAdsMultiplier = 1;
    // The battle pass: {"firstStartAt" (UTC text), "seasonSeconds", "levels": [{"level", "points",
    // "freeRewardItems", "passRewardItems"}], "passPrice" (a typed price), "pointsPerPlace" (from
    // place 1), "pointsOtherFinish", "pointsUnfinished"} (placeholders; docs/game_server.md).
    Json battlePass = DefaultBattlePass();
    // The advert network: a view completes once this many seconds have passed since it began
    // (the placeholder advert's length).
    int64_t adsMinViewSeconds = 5;
    // What a rewarded advert grants per advert target (placeholders): {target: {"item", "count"}}.
    Json adsRewards = {{"AdsCoins", {{"item", "Coins"}, {"count", 50}}}};
    // The login reply's "adsSettings", sent as it stands (placeholders): interstitials on, no
    // conditions, 3 races before the first and 2 before each later one.
    Json adsSettings = Json::parse(R"({"interstitialAdsEnabled": true, "interstitialAdsLock": {"lockItems": []},
        "adsRaceSessions": [{"session": 0, "races": [3, 2]}], "raceAdsLock": {"lockItems": []}})");
    // Copied into every login reply for the client's analytics sinks: the currencies and
    // event names the product service accepts, and its custom dimension.
    Json analyticsLogin = {{"analyticCurrencies", Json::array()},
                           {"analyticResourceEvents", Json::array({"finishRide", "buyItem"})},
                           {"customDimension", "local"}};
};

constexpr int32_t kMaxLeaderboardPageSize = 500;

// A clan key of the config file: false when `key` is none of them; else `ok` says whether
// its value was taken.
bool ReadClanConfigKey(const std::string& key, const Json& value, GameServerConfig& config, bool& ok);
// The same for "quests": its members replace the defaults' one by one.
bool ReadQuestConfigKey(const std::string& key, const Json& value, GameServerConfig& config, bool& ok);
// The same for "seasons".
bool ReadSeasonConfigKey(const std::string& key, const Json& value, GameServerConfig& config, bool& ok);
// The same for "battlePass".
bool ReadBattlePassConfigKey(const std::string& key, const Json& value, GameServerConfig& config, bool& ok);
// The same for "shop".
bool ReadShopConfigKey(const std::string& key, const Json& value, GameServerConfig& config, bool& ok);
// A rate of the config, {"count": 1..100000, "seconds": 1..86400}; false (nothing set) otherwise.
bool ReadRateConfig(const Json& value, size_t& count, int64_t& seconds);
// The same for the clan chat's keys.
bool ReadClanChatConfigKey(const std::string& key, const Json& value, GameServerConfig& config, bool& ok);

// Reads the config object; unknown keys and keys of the wrong type are errors, so a typo
// does not silently run a server with defaults.
bool ParseConfig(const std::string& text, GameServerConfig& config, std::string& error);
bool LoadConfigFile(const std::string& path, GameServerConfig& config, std::string& error);

// Descriptors the server keeps for itself beside its sessions and HTTP connections
// (listeners, the database and its journal files, standard streams, a picture being read).
constexpr uint64_t kReservedDescriptors = 64;

// Lowers maxSessions and maxHttpConnections, in proportion, until they and the reserve fit
// `descriptorLimit`; returns the warning to log when it had to, else an empty text.
std::string FitCapsToDescriptors(GameServerConfig& config, uint64_t descriptorLimit);

}  // namespace Tools::GameServer
