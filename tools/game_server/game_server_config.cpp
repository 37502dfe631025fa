/*
 * Builds the game server's settings from JSON text and supplies built-in tables for rides, bots,
 * bike parts and cases. LoadConfigFile reads a file and hands its text to ParseConfig, which
 * checks and stores one key at a time over what the caller's config already holds, then runs the
 * checks that span several keys. A failure returns false with a message in error, and values
 * stored before it stay changed, so the config is meant for use only after true.
 * FitCapsToDescriptors is a separate step that works on a filled config and lowers its connection
 * caps to the descriptors available.
 */
#include "tools/game_server/game_server_config.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

namespace Tools::GameServer {

namespace {

// The comparison is made in 64 bits before the value is narrowed, so 70000 for a uint16_t is
// refused instead of wrapping to 4464. Negative numbers and fractions fail the type test, and out
// is untouched on failure.
template <typename T>
bool ReadUnsigned(const Json& value, T& out, T max = std::numeric_limits<T>::max()) {
    if (!value.is_number_unsigned() || value.get<uint64_t>() > max) return false;
    out = static_cast<T>(value.get<uint64_t>());
    return true;
}

// Checks the type only; callers add the range. A number written as 5.0 is a float to the parser
// and is refused.
bool ReadInt(const Json& value, int64_t& out) {
    if (!value.is_number_integer()) return false;
    out = value.get<int64_t>();
    return true;
}

// A room holds at most this many racers (the client keeps 32 users and 32 bots).
constexpr size_t kMaxRideBots = 32;
// An online room's racers, humans and bots together.
constexpr int64_t kMaxOnlineRacers = 8;

// An online level names how many humans it gathers and how many racers it starts, and the
// roster can fill the rest with bots.
bool CheckOnlineLevel(const GameServerConfig& config, const std::string& name, const Json& level, std::string& error) {
    // Fetched as Json, not as bool, because value() throws when a present key cannot convert to
    // the requested type. A missing flag means the level is not online.
    const Json online = level.value("online", Json(false));
    if (!online.is_boolean()) {
        error = "rideLevels: level \"" + name + "\" has a malformed \"online\"";
        return false;
    }
    // For a level that is not online, maxPlayers and racers are not looked at.
    if (!online.get<bool>()) return true;
    // The null default fails the integer test below, so an online level that lacks either key is
    // refused.
    const Json maxPlayers = level.value("maxPlayers", Json());
    const Json racers = level.value("racers", Json());
    if (!maxPlayers.is_number_integer() || !racers.is_number_integer() || maxPlayers.get<int64_t>() < 1 ||
        maxPlayers.get<int64_t>() > kMaxOnlineRacers || racers.get<int64_t>() > kMaxOnlineRacers ||
        racers.get<int64_t>() < maxPlayers.get<int64_t>()) {
        error = "rideLevels: online level \"" + name + "\" needs maxPlayers 1..8 and racers maxPlayers..8";
        return false;
    }
    // The roster must cover a race with a single human: 4 racers need 3 bots. The cast cannot
    // wrap, because racers is at least maxPlayers and that is at least 1.
    if (static_cast<size_t>(racers.get<int64_t>() - 1) > config.rideBots.size()) {
        error = "rideLevels: level \"" + name + "\" asks for more bots than rideBots holds";
        return false;
    }
    return true;
}

// Makes eight parts in one style. "Frame" becomes partType "FixtureFrame" and part
// "FixtureFrameModel"; no stats are set, so a caller that wants them adds them.
Json FixtureParts(const std::string& style) {
    Json parts = Json::array();
    for (const char* type : {"Frame", "Engine", "Fork", "Swingarm", "FrontWheel", "RearWheel", "Exhaust", "Seat"}) {
        const std::string name = std::string("Fixture") + type;
        parts.push_back({{"partType", name}, {"part", name + "Model"}, {"style", style}});
    }
    return {{"parts", parts}};
}

// Declared ahead because CheckRideLevels applies it to a level's own table and stands before the
// definition.
bool RewardsTableOk(const Json& rewards);

// Every level names a scene, a room kind and a track, and asks for no more bots than the
// roster holds; a level's own rewards table is shaped as the config's.
bool CheckRideLevels(const GameServerConfig& config, std::string& error) {
    // The roster is checked first and in full, even if no level asks for a bot. Only the name is
    // demanded of a bot.
    for (const Json& bot : config.rideBots) {
        if (!bot.is_object() || !bot.value("name", Json()).is_string()) {
            error = "rideBots: every bot needs a name";
            return false;
        }
    }
    for (const auto& [name, level] : config.rideLevels.items()) {
        // The object test must stay first, since value() throws on other types. Required keys
        // default to null, which fails their type test, while optional keys default to a value
        // that passes. The sign of botsCount is read only once it is known to be an integer.
        const bool ok = level.is_object() && level.value("scene", Json()).is_string() &&
                        level.value("roomType", Json()).is_string() && level.value("track", Json()).is_string() &&
                        level.value("minTime", Json(0)).is_number() &&
                        level.value("botsCount", Json(0)).is_number_integer() &&
                        level.value("botsCount", Json(0)).get<int64_t>() >= 0 &&
                        level.value("botDifficults", Json::array()).is_array() &&
                        level.value("customParams", Json::object()).is_object();
        if (!ok || name.empty() || name.size() > 128) {
            error = "rideLevels: level \"" + name + "\" is malformed";
            return false;
        }
        // The test above has already refused a negative or fractional count, so reading it as
        // unsigned loses nothing.
        const uint64_t bots = level.value("botsCount", uint64_t{0});
        // Both limits apply: a roster of 7 allows a botsCount of 7 and refuses 8, and a roster of
        // 40 still stops at 32.
        if (bots > config.rideBots.size() || bots > kMaxRideBots) {
            error = "rideLevels: level \"" + name + "\" asks for more bots than rideBots holds";
            return false;
        }
        // Runs after the shape test because it calls value() on the level, which has to be an
        // object by then.
        if (!CheckOnlineLevel(config, name, level, error)) return false;
        // Both keys are optional. A level without a rewards table passes, but a table that is
        // present must be complete.
        if (!level.value("tutorial", Json(false)).is_boolean() ||
            (level.contains("rewards") && !RewardsTableOk(level["rewards"]))) {
            error = "rideLevels: level \"" + name + "\" has a malformed tutorial flag or rewards table";
            return false;
        }
    }
    return true;
}

// A rewards row names its currencies by text with integer counts, and integer rating and
// place points; the case is a name or absent.
bool RewardsRowOk(const Json& row) {
    if (!row.is_object()) return false;
    // Every key is optional, so an empty row passes, but an unknown key fails the row and a
    // misspelt name does not go unnoticed.
    for (const auto& [key, value] : row.items()) {
        if (key == "rewardCurrencies") {
            if (!value.is_array()) return false;
            for (const Json& entry : value) {
                // The order matters: value() shows that gameResource exists and is a text before
                // the const operator[] reads it, which must not be used on a missing key.
                if (!entry.is_object() || !entry.value("gameResource", Json()).is_string() ||
                    entry["gameResource"].get_ref<const std::string&>().empty() ||
                    !entry.value("count", Json()).is_number_integer())
                    return false;
            }
        } else if (key == "ratingDelta" || key == "placePoints") {
            if (!value.is_number_integer()) return false;
        } else if (key == "gameCase") {
            // A null case is accepted like an absent one.
            if (!value.is_string() && !value.is_null()) return false;
        } else {
            return false;
        }
    }
    return true;
}

// Exactly two keys, with both names present, leaves no room for a third. Each contains() stands
// before the operator[] that relies on it, and places needs at least one row.
bool RewardsTableOk(const Json& rewards) {
    return rewards.is_object() && rewards.size() == 2 && rewards.contains("places") && rewards["places"].is_array() &&
           !rewards["places"].empty() && rewards.contains("unfinished") && RewardsRowOk(rewards["unfinished"]) &&
           std::all_of(rewards["places"].begin(), rewards["places"].end(), RewardsRowOk);
}

// Checks the table of the whole config; tables inside single levels were checked by
// CheckRideLevels. The error names the expected shape, not the row that failed.
bool CheckRideRewards(const GameServerConfig& config, std::string& error) {
    const bool ok = RewardsTableOk(config.rideRewards);
    if (!ok) error = "rideRewards: wants \"places\" (at least one row) and \"unfinished\" rows";
    return ok;
}

// Only the three keys the client reads, each of its type: two short lists of names and a text.
bool AnalyticsLoginValid(const Json& value) {
    // An empty object passes and then adds nothing to the login reply. customDimension may be an
    // empty text, but each name in the two lists must not be empty.
    return std::all_of(value.items().begin(), value.items().end(), [](const auto& entry) {
        const Json& item = entry.value();
        if (entry.key() == "customDimension") return item.is_string();
        if (entry.key() != "analyticCurrencies" && entry.key() != "analyticResourceEvents") return false;
        return item.is_array() && item.size() <= 64 && std::all_of(item.begin(), item.end(), [](const Json& name) {
                   return name.is_string() && !name.template get_ref<const std::string&>().empty();
               });
    });
}

}  // namespace

// Has the shape RewardsTableOk demands: four rows under places and one for unfinished, which pays
// no currency, names no case and takes 5 off the rating.
Json DefaultRideRewards() {
    const auto row = [](int count, int rating, int points, const char* gameCase) {
        // The library reads a braced list of pairs that begin with a text as an object, so lists
        // of objects are spelled out with Json::array.
        Json r = {{"rewardCurrencies", Json::array({{{"gameResource", "Coins"}, {"count", count}}})},
                  {"ratingDelta", rating},
                  {"placePoints", points}};
        // A null pointer leaves the key out altogether, which RewardsRowOk accepts.
        if (gameCase != nullptr) r["gameCase"] = gameCase;
        return r;
    };
    // Every finished place wins a case, so that a placeholder race fills a slot.
    return {{"places", Json::array({row(100, 15, 10, "WoodenCase"), row(60, 10, 6, "WoodenCase"),
                                    row(40, 5, 3, "WoodenCase"), row(20, 2, 1, "WoodenCase")})},
            {"unfinished", {{"rewardCurrencies", Json::array()}, {"ratingDelta", -5}, {"placePoints", 0}}}};
}

// These levels need a roster of at least three bots: TestLevel asks for 3, and OnlineTestLevel
// starts 4 racers, of whom one may be the only human. With a shorter rideBots list CheckRideLevels
// refuses them.
Json DefaultRideLevels() {
    return {
        {"TestLevel",
         {{"scene", "TestRace"},
          {"roomType", "Offline"},
          {"track", "Start|Flat|Ramp|Bumps|Hill|Finish"},
          {"minTime", 5},
          {"botsCount", 3},
          {"botDifficults", {0.25, 0.5, 0.75}},
          {"customParams", Json::object()}}},
        {"OnlineTestLevel",
         {{"scene", "TestRace"},
          {"roomType", "Online"},
          {"track", "Start|Flat|Ramp|Bumps|Hill|Finish"},
          {"minTime", 5},
          {"online", true},
          {"maxPlayers", 4},
          {"racers", 4},
          {"botDifficults", {0.25, 0.5, 0.75}},
          {"customParams", Json::object()}}},
        // The placeholder tutorial level: two slow bots and a small reward for any place.
        {"Tutorial1",
         {{"scene", "TestRace"},
          {"roomType", "Offline"},
          {"track", "Start|Flat|Ramp|Bumps|Hill|Finish"},
          {"minTime", 5},
          {"botsCount", 2},
          {"botDifficults", {0.2, 0.2}},
          {"customParams", Json::object()},
          {"tutorial", true},
          {"rewards",
           {{"places", Json::array({{{"rewardCurrencies", Json::array({{{"gameResource", "Coins"}, {"count", 20}}})},
                                     {"ratingDelta", 0},
                                     {"placePoints", 0}}})},
            {"unfinished", {{"rewardCurrencies", Json::array()}, {"ratingDelta", 0}, {"placePoints", 0}}}}}}}};
}

// Seven bots, "Bot 1" to "Bot 7", fill the largest online room of 8 racers around one human. Fewer
// would make CheckOnlineLevel refuse a level with 8 racers.
Json DefaultRideBots() {
    Json bots = Json::array();
    for (int i = 1; i <= 7; ++i) {
        bots.push_back({{"name", "Bot " + std::to_string(i)},
                        {"bikeData", FixtureParts("FixtureRed")},
                        {"riderData", DefaultStarterRider()}});
    }
    return bots;
}

// Common placeholder parts with the Speed of the Common part templates, so a new player's bike
// screen lists a stat. The race reads other stat items, so races ride as before.
Json DefaultStarterBike() {
    Json bike = FixtureParts("FixtureRed");
    // Taken by reference, so the stats are written into the bike itself. The value 10 matches the
    // level 1 Common templates below and has to change together with them.
    for (Json& part : bike["parts"]) part["stats"] = Json::array({{{"stat", "Speed"}, {"value", 10}}});
    return bike;
}

// Gives 24 templates, three rarities times eight part types. The part names are built as in
// FixtureParts, so both lists of types have to stay alike.
Json DefaultBikePartTemplates() {
    // One placeholder part per fixture part type and rarity; each upgrades once for its type's
    // blueprints and Coins, and disassembles into 20 Coins.
    Json templates = Json::array();
    // The number is a multiplier for the values below. Epic, at 3, gets Speed 30, rising to 32 on
    // upgrade for 6 blueprints and 150 Coins.
    const std::pair<const char*, int> rarities[] = {{"Common", 1}, {"Rare", 2}, {"Epic", 3}};
    for (const auto& [rarity, grade] : rarities) {
        for (const char* type : {"Frame", "Engine", "Fork", "Swingarm", "FrontWheel", "RearWheel", "Exhaust", "Seat"}) {
            const std::string name = std::string("Fixture") + type;
            const Json speed = {{"stat", "Speed"}, {"value", 10 * grade}};
            Json part = {
                {"partType", name},
                {"part", name + "Model"},
                {"style", "FixtureRed"},
                {"rarity", rarity},
                {"level", 1},
                {"stats", Json::array({speed})},
                {"upgradeData",
                 {{"hasUpgrade", true},
                  {"level", 2},
                  {"stats", Json::array({{{"stat", "Speed"}, {"value", 10 * grade + 2}}})},
                  {"blueprints", Json::array({{{"blueprint", name + "Blueprint"}, {"count", 2 * grade}}})},
                  {"price", {{"gameResource", "Coins"}, {"count", 50 * grade}}}}},
                {"disassembleData",
                 {{"hasReward", true},
                  {"reward",
                   {{"rewardItems", Json::array({{{"type", "Currency"}, {"item", "Coins"}, {"count", 20}}})}}}}}};
            // The rarity stands both beside the part and inside it. The outer one, together with a
            // part object, is what ParseConfig requires of templates from a file.
            templates.push_back({{"rarity", rarity}, {"part", std::move(part)}});
        }
    }
    return templates;
}

// WoodenCase is the name the default ride rewards hand out, so a rename here has to be made there
// too. SilverCase has an empty rewards list, which the caseBalance check accepts.
Json DefaultCaseBalance() {
    // Equal bounds fix the amount: RarePart, with 1 and 1, can only count 1, while Coins ranges
    // from 50 to 100.
    const auto reward = [](const char* item, double probability, int min, int max) {
        return Json{{"item", item}, {"probability", probability}, {"minCount", min}, {"maxCount", max}};
    };
    return {{"gameCases",
             Json::array({{{"name", "WoodenCase"},
                           {"freeUnlockTimer", 900},
                           {"unlockFullPrice", {{"gameResource", "Gems"}, {"count", 30}}},
                           {"skipTimerAds", "CaseSkipAds"},
                           {"rewards", Json::array({reward("Coins", 1, 50, 100), reward("RandomBlueprints", 0.5, 1, 3),
                                                    reward("RarePart", 0.1, 1, 1)})}},
                          {{"name", "SilverCase"},
                           {"freeUnlockTimer", 3 * 3600},
                           {"unlockFullPrice", {{"gameResource", "Gems"}, {"count", 90}}},
                           {"rewards", Json::array()}}})}};
}

// DefaultRideBots dresses its bots with this too, so a change here also changes how they look.
Json DefaultStarterRider() { return {{"suit", "PlaceholderSuit"}, {"style", "PlaceholderStyle"}}; }

// Accepts exactly the keys count, 1 to 100000, and seconds, 1 to 86400 (one day). Zero is refused
// for both. The outputs are written together or not at all, so a failure keeps the caller's
// earlier rate.
bool ReadRateConfig(const Json& value, size_t& count, int64_t& seconds) {
    const bool ok = value.is_object() && value.size() == 2 && value.contains("count") && value.contains("seconds") &&
                    value["count"].is_number_unsigned() && value["count"].get<uint64_t>() >= 1 &&
                    value["count"].get<uint64_t>() <= 100000 && value["seconds"].is_number_unsigned() &&
                    value["seconds"].get<uint64_t>() >= 1 && value["seconds"].get<uint64_t>() <= 86400;
    if (ok) {
        count = value["count"].get<size_t>();
        seconds = value["seconds"].get<int64_t>();
    }
    return ok;
}

bool ParseConfig(const std::string& text, GameServerConfig& config, std::string& error) {
    // With exceptions turned off, broken JSON yields a discarded value that is no object, so a
    // syntax error and a top-level array end in the same message.
    const Json root = Json::parse(text, nullptr, false);
    if (!root.is_object()) {
        error = "the config is not a JSON object";
        return false;
    }
    // Keys the text does not name keep the value the caller's config came with. Each branch
    // reports through ok, and the first wrong value ends the load.
    for (const auto& [key, value] : root.items()) {
        bool ok = true;
        int64_t number = 0;
        if (key == "gatePort") {
            // The type sets the upper bound, 65535; a port of 0 is accepted.
            ok = ReadUnsigned<uint16_t>(value, config.gatePort);
        } else if (key == "connectorPort") {
            ok = ReadUnsigned<uint16_t>(value, config.connectorPort);
        } else if (key == "httpPort") {
            ok = ReadUnsigned<uint16_t>(value, config.httpPort);
        } else if (key == "picturesPath" || key == "countryCode") {
            ok = value.is_string();
            if (ok) (key == "picturesPath" ? config.picturesPath : config.countryCode) = value.get<std::string>();
        } else if (key == "databasePath" || key == "dataPath" || key == "minAppVersion" || key == "serverTimeHost") {
            ok = value.is_string();
            if (ok) {
                // The last arm catches whatever the others do not name. A key added to the
                // condition above without an arm of its own would land in serverTimeHost.
                std::string& target = key == "databasePath"    ? config.databasePath
                                      : key == "dataPath"      ? config.dataPath
                                      : key == "minAppVersion" ? config.minAppVersion
                                                               : config.serverTimeHost;
                target = value.get<std::string>();
            }
        } else if (key == "heartbeatSeconds" || key == "handshakeTimeoutSeconds") {
            // Fractions are allowed, so 0.5 passes; 0 does not, and one hour is the most.
            ok = value.is_number() && value.get<double>() > 0 && value.get<double>() <= 3600;
            if (ok) (key == "heartbeatSeconds" ? config.heartbeatSeconds : config.handshakeTimeoutSeconds) = value;
        } else if (key == "maxBodySize") {
            // The limit is 16777215 bytes. ReadUnsigned stores the number before the second test
            // sees it, so that test reads the new value.
            ok = ReadUnsigned<size_t>(value, config.maxBodySize, 0xFFFFFF) && config.maxBodySize > 0;
        } else if (key == "maxSessions" || key == "maxWriteQueueBytes" || key == "maxUnauthenticatedBytes" ||
                   key == "maxHttpConnections") {
            size_t& target = key == "maxSessions"               ? config.maxSessions
                             : key == "maxWriteQueueBytes"      ? config.maxWriteQueueBytes
                             : key == "maxUnauthenticatedBytes" ? config.maxUnauthenticatedBytes
                                                                : config.maxHttpConnections;
            // Zero is refused for all four caps. FitCapsToDescriptors relies on this when it
            // divides by the sum of two of them.
            ok = ReadUnsigned<size_t>(value, target) && target > 0;
        } else if (key == "syncTimeAttempts" || key == "syncTimeAttemptTimeout") {
            // The upper bound keeps the number within a signed 32-bit integer.
            ok = ReadInt(value, number) && number >= 0 && number <= std::numeric_limits<int32_t>::max();
            if (ok) (key == "syncTimeAttempts" ? config.syncTimeAttempts : config.syncTimeAttemptTimeout) = number;
        } else if (key == "rateUsSettings") {
            // Only the outer type is checked; the content goes to the client as it stands in the
            // login reply.
            ok = value.is_object();
            if (ok) config.rateUsSettings = value;
        } else if (key == "transferTokenLifetimeSeconds") {
            ok = ReadInt(value, number) && number > 0;
            if (ok) config.transferTokenLifetimeSeconds = number;
        } else if (key == "minUserNameLength" || key == "maxUserNameLength") {
            // Each length is held to 1024 on its own here. The two are compared after the loop,
            // when both have their final values.
            ok = ReadUnsigned<size_t>(
                value, key == "minUserNameLength" ? config.minUserNameLength : config.maxUserNameLength, size_t{1024});
        } else if (key == "rideLevels" || key == "starterBike" || key == "starterRider") {
            // Only the outer type is checked at this point. Levels depend on rideBots, which may
            // be read later, so CheckRideLevels looks at them after the loop.
            ok = value.is_object();
            if (ok) {
                (key == "rideLevels"    ? config.rideLevels
                 : key == "starterBike" ? config.starterBike
                                        : config.starterRider) = value;
            }
        } else if (key == "welcomeRewards") {
            // A handful of objects: every new profile gets each of them.
            ok = value.is_array() && value.size() <= 16 &&
                 std::all_of(value.begin(), value.end(), [](const Json& reward) { return reward.is_object(); });
            if (ok) config.welcomeRewards = value;
        } else if (key == "socialPictureFormats") {
            ok = value.is_object();
            // ok is carried through the loop, so a later good entry cannot hide an earlier bad one
            // or a value that was no object.
            for (const auto& [platform, format] : value.items()) ok = ok && format.is_string();
            if (ok) config.socialPictureFormats = value;
        } else if (key == "matchWaitSeconds") {
            ok = value.is_number() && value.get<double>() > 0 && value.get<double>() <= 600;
            if (ok) config.matchWaitSeconds = value;
        } else if (key == "waitUsersTime" || key == "roomTicketLifetimeSeconds") {
            // Zero is accepted for both keys, unlike matchWaitSeconds above, which must be greater
            // than zero.
            ok = ReadInt(value, number) && number >= 0 && number <= 3600;
            if (ok) (key == "waitUsersTime" ? config.waitUsersTime : config.roomTicketLifetimeSeconds) = number;
        } else if (key == "roomTicketKey" || key == "roomTicketKeyFile") {
            ok = value.is_string();
            // Stores the key or the name of its file; the file is not opened here.
            if (ok)
                (key == "roomTicketKey" ? config.roomTicketKey : config.roomTicketKeyFile) = value.get<std::string>();
        } else if (key == "rideRewards") {
            ok = value.is_object();
            if (ok) config.rideRewards = value;
        } else if (key == "startingBalances") {
            // Iterating an object visits its values, so the currency names are not checked.
            // Balances run from 0 to 2147483647, the largest signed 32-bit number.
            ok =
                value.is_object() && std::all_of(value.begin(), value.end(), [](const Json& count) {
                    return count.is_number_integer() && count.get<int64_t>() >= 0 && count.get<int64_t>() <= 2147483647;
                });
            if (ok) config.startingBalances = value;
        } else if (key == "leaderboardPageSize") {
            // The range is tested on the 64-bit number before the cast narrows it.
            ok = ReadInt(value, number) && number >= 1 && number <= kMaxLeaderboardPageSize;
            if (ok) config.leaderboardPageSize = static_cast<int32_t>(number);
        } else if (key == "bikePartTemplates") {
            // Each entry needs a rarity text and a part object; what the part holds is not
            // examined.
            ok = value.is_array() && std::all_of(value.begin(), value.end(), [](const Json& entry) {
                     return entry.is_object() && entry.value("rarity", Json()).is_string() &&
                            entry.value("part", Json()).is_object();
                 });
            if (ok) config.bikePartTemplates = value;
        } else if (key == "randomSeed") {
            ok = value.is_number_unsigned();
            if (ok) config.randomSeed = value.get<uint64_t>();
        } else if (key == "analyticsCurrencyPlatforms") {
            ok =
                value.is_array() && value.size() <= 16 && std::all_of(value.begin(), value.end(), [](const Json& name) {
                    return name.is_string() && !name.get_ref<const std::string&>().empty();
                });
            if (ok) config.analyticsCurrencyPlatforms = value;
        } else if (key == "caseBalance") {
            // The iterator is used only after the tests below show that value is an object and has
            // the key. For other types it merely needs some value.
            const auto cases = value.is_object() ? value.find("gameCases") : value.end();
            ok = value.is_object() && cases != value.end() && cases->is_array() && cases->size() <= 1024 &&
                 std::all_of(cases->begin(), cases->end(), [](const Json& record) {
                     // A case may leave out rewards, but a present one must be an array; its
                     // entries are not examined here.
                     return record.is_object() && record.value("name", Json()).is_string() &&
                            (!record.contains("rewards") || record["rewards"].is_array());
                 });
            if (ok) config.caseBalance = value;
        } else if (key == "dailyBonusAdsMultiplier") {
            ok = value.is_number() && value.get<double>() >= 0 && value.get<double>() <= 1000;
            if (ok) config.dailyBonusAdsMultiplier = value.get<double>();
        } else if (key == "adsMinViewSeconds") {
            ok = ReadInt(value, number) && number >= 0 && number <= 3600;
            if (ok) config.adsMinViewSeconds = number;
        } else if (key == "adsRewards") {
            ok =
                value.is_object() && value.size() <= 1024 && std::all_of(value.begin(), value.end(), [](const Json& r) {
                    return r.is_object() && r.value("item", Json()).is_string() &&
                           r.value("count", Json()).is_number_integer();
                });
            if (ok) config.adsRewards = value;
        } else if (key == "adsSettings") {
            ok = value.is_object();
            if (ok) config.adsSettings = value;
        } else if (key == "analyticsLogin") {
            // The strict key list matters because Login copies these entries straight into the top
            // level of its reply.
            ok = value.is_object() && AnalyticsLoginValid(value);
            if (ok) config.analyticsLogin = value;
        } else if (key == "rideBots") {
            // The bots themselves are checked by CheckRideLevels after the loop.
            ok = value.is_array();
            if (ok) config.rideBots = value;
        } else if (ReadClanConfigKey(key, value, config, ok)) {
        } else if (ReadSeasonConfigKey(key, value, config, ok)) {
        } else if (ReadQuestConfigKey(key, value, config, ok)) {
        } else if (ReadShopConfigKey(key, value, config, ok)) {
        } else if (ReadClanChatConfigKey(key, value, config, ok)) {
        } else if (ReadBattlePassConfigKey(key, value, config, ok)) {
        } else {
            // Each reader above returns true for a key it takes and reports the value through ok.
            // A key that no reader takes stops the load, so a misspelt name is not silently
            // ignored.
            error = "unknown config key \"" + key + "\"";
            return false;
        }
        if (!ok) {
            error = "config key \"" + key + "\" has a wrong value";
            return false;
        }
    }
    // Compared after the loop, since the two keys can come in either order. An empty text counts
    // as not set, so one may be given empty beside the other.
    if (!config.roomTicketKey.empty() && !config.roomTicketKeyFile.empty()) {
        error = "roomTicketKey and roomTicketKeyFile exclude each other";
        return false;
    }
    // Equal lengths pass and allow names of just that one length.
    if (config.minUserNameLength > config.maxUserNameLength) {
        error = "minUserNameLength is above maxUserNameLength";
        return false;
    }
    // Runs even when the text names no ride key, so levels and rewards the caller brought along
    // are checked against the final roster too.
    return CheckRideLevels(config, error) && CheckRideRewards(config, error);
}

// Returns an empty text when both caps fit and nothing changes; otherwise it lowers them and
// returns a message for the caller to show.
std::string FitCapsToDescriptors(GameServerConfig& config, uint64_t descriptorLimit) {
    const uint64_t wanted = uint64_t{config.maxSessions} + config.maxHttpConnections;
    // The comparison comes before the subtraction because unsigned numbers would wrap below zero.
    // At least 2 remain, one for each cap.
    const uint64_t available = descriptorLimit > kReservedDescriptors + 2 ? descriptorLimit - kReservedDescriptors : 2;
    if (wanted <= available) return {};
    // Shares the descriptors in the ratio of the caps: with 100 available, 300 sessions and 100
    // HTTP connections become 75 and 25. The floor of 1 matters for small shares, as 2 * 1 / 1000
    // would round down to 0.
    const size_t sessions = std::max<uint64_t>(1, available * config.maxSessions / wanted);
    const size_t http = std::max<uint64_t>(1, available - sessions);
    // Built before the caps are overwritten, because it shows the old and the new numbers side by
    // side.
    const std::string warning = "only " + std::to_string(descriptorLimit) + " file descriptors: maxSessions " +
                                std::to_string(config.maxSessions) + " -> " + std::to_string(sessions) +
                                ", maxHttpConnections " + std::to_string(config.maxHttpConnections) + " -> " +
                                std::to_string(http);
    config.maxSessions = sessions;
    config.maxHttpConnections = http;
    return warning;
}

bool LoadConfigFile(const std::string& path, GameServerConfig& config, std::string& error) {
    // Binary mode hands the bytes on without translating line ends.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the config file";
        return false;
    }
    std::ostringstream text;
    // An empty file leaves the text empty, and ParseConfig then reports that it is not a JSON
    // object.
    text << file.rdbuf();
    return ParseConfig(text.str(), config, error);
}

}  // namespace Tools::GameServer
