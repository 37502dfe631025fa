// Clans. The server decides every right (member, moderator, owner), what a clan costs and
// whether it is full, from its own tables only: a member record never comes from a request.
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_set>

#include "tools/game_server/clan_chat.h"
#include "tools/game_server/clan_quests.h"
#include "tools/game_server/clan_records.h"
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/item_catalogue.h"
#include "tools/game_server/ledger.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/server_text.h"
#include "tools/game_server/session.h"
#include "tools/game_server/user_records.h"

namespace Tools::GameServer {

namespace {

// Counted in UTF-16 units, not bytes. The refusal texts in KickMember and FindClans repeat these
// numbers, so both have to change together.
constexpr size_t kMaxIdLength = 64;
constexpr size_t kMaxCountryCodeLength = 8;
constexpr size_t kMaxSearchLength = 24;

int64_t NowMs(ServerContext& server) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(server.Now().time_since_epoch()).count();
}

bool IsClanId(const std::string& text) {
    if (text.size() != 24) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// An integer of JSON (parsed as signed or unsigned) within [low, high].
std::optional<int64_t> IntegerIn(const Json& value, int64_t low, int64_t high) {
    int64_t number = 0;
    // The unsigned test comes first because the JSON library also answers yes to is_number_integer
    // for unsigned values. Comparing before the cast matters: 18446744073709551615 would otherwise
    // become -1. This needs a high of zero or more.
    if (value.is_number_unsigned()) {
        const uint64_t raw = value.get<uint64_t>();
        if (raw > static_cast<uint64_t>(high)) return std::nullopt;
        number = static_cast<int64_t>(raw);
    } else if (value.is_number_integer()) {
        number = value.get<int64_t>();
    } else {
        return std::nullopt;
    }
    if (number < low || number > high) return std::nullopt;
    return number;
}

// The caller's "globalRating", 0 when it has none.
int64_t GlobalRating(const Json& profile) {
    // A rating stored as a float or a text also counts as 0, so JoinClan refuses such a player
    // wherever the restriction is above 0.
    const auto rating = profile.find("globalRating");
    return rating != profile.end() && rating->is_number_integer() ? rating->get<int64_t>() : 0;
}

// The caller's own clan: the details, who of its members is online, the running quests
// (kept up first) and the caller's unclaimed quest rewards.
Json OwnClanRecord(ServerContext& server, const std::string& clanId, const std::string& profileId) {
    // Upkeep writes, deleting expired quests and starting new ones, so callers need a transaction
    // that may write. It has to run before AddClanQuestRecords, or the reply could list quests
    // past their deadline.
    ClanQuestUpkeep(server, clanId);
    // The clan is read by id instead of being passed in, so CreateClan and JoinClan, which call
    // this after their writes, answer with the stored row. Callers must already know that the clan
    // exists.
    const std::optional<ClanStore::Clan> clan = server.store().clans().FindClan(clanId);
    if (!clan) throw std::runtime_error("no clan");
    Json record = ClanDetailsRecord(server, *clan);
    record["onlineMembers"] = OnlineMembers(server, clan->id);
    AddClanQuestRecords(server, clan->id, profileId, record);
    return record;
}

// The clan fields of a create or edit request, checked; none with the reply failed.
std::optional<ClanStore::Clan> ReadClanFields(Session& session, const Json& body, Reply& reply) {
    const auto text = [&](const char* key) -> const std::string* {
        const auto it = body.find(key);
        return it != body.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
    };
    const std::string* name = text("clanName");
    const std::string* logo = text("clanLogo");
    const std::string* country = text("clanCountry");
    const std::string* description = text("clanDescription");
    const auto restriction = body.find("userRatingRestriction");
    const auto privateMode = body.find("privateMode");
    // One reply covers missing fields and wrong types; ranges are judged further down. A
    // restriction of 1.5 fails here, while -1 passes here and fails in IntegerIn.
    if (!name || !logo || !country || !description || restriction == body.end() || !restriction->is_number_integer() ||
        privateMode == body.end() || !privateMode->is_boolean()) {
        reply.Fail(400,
                   "clanName, clanLogo, clanCountry, userRatingRestriction, clanDescription and privateMode "
                   "are required");
        return std::nullopt;
    }
    const GameServerConfig& config = session.server().config();
    ClanStore::Clan clan;
    std::optional<std::string> cleanName =
        CleanClanText(*name, config.clanNameMinLength, config.clanNameMaxLength, true, false);
    if (!cleanName) {
        reply.Fail(400, "Invalid clan name");
        return std::nullopt;
    }
    std::optional<std::string> cleanDescription =
        CleanClanText(*description, 0, config.clanDescriptionMaxLength, false, true);
    if (!cleanDescription) {
        reply.Fail(400, "Invalid clan description");
        return std::nullopt;
    }
    const std::optional<int64_t> ratingRestriction = IntegerIn(*restriction, 0, config.clanRatingRestrictionMax);
    if (!ratingRestriction) {
        reply.Fail(400, "Invalid rating restriction");
        return std::nullopt;
    }
    const ItemCatalogue& catalogue = session.server().catalogue();
    const ItemCatalogue::Item* logoItem = catalogue.Find(*logo);
    const ItemCatalogue::Item* countryItem = catalogue.Find(*country);
    // Being in the catalogue is not enough: a country's id sent as the logo gets the same 404 as
    // an unknown id.
    if (!logoItem || logoItem->type != "ClanLogoInfo" || !countryItem || countryItem->type != "CountryInfo") {
        reply.Fail(404, "Unknown logo or country");
        return std::nullopt;
    }
    // The key is derived from the cleaned name, read back from clan because the move has emptied
    // cleanName's claim to it. NameTaken is later asked with this key. The id stays unset:
    // CreateClan makes a new one, EditClan fills in the caller's clan.
    clan.name = std::move(*cleanName);
    clan.nameKey = ClanStore::NameKey(clan.name);
    clan.logo = *logo;
    clan.country = *country;
    clan.ratingRestriction = *ratingRestriction;
    clan.description = std::move(*cleanDescription);
    clan.privateMode = privateMode->get<bool>();
    return clan;
}

// Checks membership and name before taking the price, and takes the price before writing the clan
// and its owner.
void CreateClan(Session& session, const Json& body, Reply& reply) {
    std::optional<ClanStore::Clan> clan = ReadClanFields(session, body, reply);
    if (!clan) return;
    ServerContext& server = session.server();
    ClanStore& clans = server.store().clans();
    if (clans.MemberOf(session.profileId())) {
        reply.Fail(409, "Already in a clan");
        return;
    }
    if (clans.NameTaken(clan->nameKey, std::string())) {
        reply.Fail(409, "Clan name taken");
        return;
    }
    const Json& price = server.config().clanPrice;
    const int64_t count = price.value("count", int64_t{0});
    ProfileEdit edit(session, reply);
    Ledger ledger(edit);
    // A count of 0 makes founding free and skips the ledger. When Spend refuses, the handler ends
    // before the clan and member rows are written, so no unpaid clan is stored.
    if (count > 0 && !ledger.Spend(price.value("gameResource", std::string()), count)) return;
    clan->id = NewProfileId();
    clan->createdAt = UnixSeconds(server.Now());
    clans.InsertClan(*clan);
    clans.AddMember({session.profileId(), clan->id, static_cast<int32_t>(ClanRole::Owner), NowMs(server)});
    // Has to follow both writes, since OwnClanRecord throws when the clan is not stored. Its
    // upkeep also starts the new clan's first quests, from template 0, as far as slots and
    // templates allow.
    reply.body()["clanData"] = OwnClanRecord(server, clan->id, session.profileId());
    server.Log("profile " + session.profileId() + " created clan " + clan->id);
}

// The role is tested before the fields are read, so a plain member gets 403 even for a malformed
// body. Which clan is edited follows from the caller's membership, not from the request.
void EditClan(Session& session, const Json& body, Reply& reply) {
    ClanStore& clans = session.server().store().clans();
    const std::optional<ClanStore::Member> member = clans.MemberOf(session.profileId());
    if (!member || member->role != static_cast<int32_t>(ClanRole::Owner)) {
        reply.Fail(403, "Only the clan's owner edits it");
        return;
    }
    std::optional<ClanStore::Clan> clan = ReadClanFields(session, body, reply);
    if (!clan) return;
    if (clans.NameTaken(clan->nameKey, member->clanId)) {
        reply.Fail(409, "Clan name taken");
        return;
    }
    clan->id = member->clanId;
    clans.UpdateClan(*clan);
    QueueClanChanged(session.server(), reply, member->clanId);
}

// The order of the checks decides the answer when several apply: a private clan that is also full
// gives 403, not 409, and a player already in a clan hears that first.
void JoinClan(Session& session, const Json& body, Reply& reply) {
    const auto id = body.find("clanId");
    if (id == body.end() || !id->is_string() || !IsClanId(id->get_ref<const std::string&>())) {
        reply.Fail(400, "clanId must be 24 hex digits");
        return;
    }
    ServerContext& server = session.server();
    ClanStore& clans = server.store().clans();
    const std::optional<ClanStore::Clan> clan = clans.FindClan(id->get<std::string>());
    if (!clan) {
        reply.Fail(404, "Unknown clan");
        return;
    }
    if (clans.MemberOf(session.profileId())) {
        reply.Fail(409, "Already in a clan");
        return;
    }
    if (clan->privateMode) {
        reply.Fail(403, "The clan is private");
        return;
    }
    Json profile;
    if (!server.store().LoadProfile(session.profileId(), profile)) throw std::runtime_error("no profile");
    // Equal is enough: a rating of 1500 meets a restriction of 1500, while 1499 does not.
    if (GlobalRating(profile) < clan->ratingRestriction) {
        reply.Fail(403, "Rating below the clan's restriction");
        return;
    }
    // The comparison also covers a limit lowered in the config: a clan of 60 under a limit of 50
    // keeps its members but takes nobody new until it is down to 49.
    if (clan->memberCount >= server.config().clanMaxMembers) {
        reply.Fail(409, "The clan is full");
        return;
    }
    clans.AddMember({session.profileId(), clan->id, static_cast<int32_t>(ClanRole::Member), NowMs(server)});
    reply.body()["clanData"] = OwnClanRecord(server, clan->id, session.profileId());
    QueueMemberLine(server, reply, clan->id, ChatCode::UserJoinedClan, session.profileId(), std::string());
}

// Also settles what the departure leaves behind: the last member's leaving deletes the clan and
// its quests, and a departing owner's role passes to another member.
void LeaveClan(Session& session, const Json&, Reply& reply) {
    ServerContext& server = session.server();
    ClanStore& clans = server.store().clans();
    const std::optional<ClanStore::Member> member = clans.MemberOf(session.profileId());
    if (!member) {
        reply.Fail(403, "Not in a clan");
        return;
    }
    clans.RemoveMember(session.profileId());
    DropMemberQuestRewards(server, session.profileId());
    // Read after the removal, so the caller is not in the list. Read earlier, it would still hold
    // the caller, and the clan would outlive its last member.
    const std::vector<ClanStore::Member> rest = clans.Members(member->clanId);
    if (rest.empty()) {
        clans.DeleteClan(member->clanId);
        DropClanQuests(server, member->clanId);
        server.Log("clan " + member->clanId + " deleted");
    } else if (member->role == static_cast<int32_t>(ClanRole::Owner)) {
        // Highest role, earliest joined, lowest id: the order Members gives.
        clans.SetRole(rest.front().profileId, static_cast<int32_t>(ClanRole::Owner));
    }
    QueueMemberLine(server, reply, member->clanId, ChatCode::UserLeftClan, session.profileId(), session.profileId());
}

// The caller stays in the clan and outranks whoever is removed, so unlike LeaveClan this has no
// empty clan to delete and no ownership to pass on.
void KickMember(Session& session, const Json& body, Reply& reply) {
    const auto id = body.find("memberId");
    const auto length =
        id != body.end() && id->is_string() ? Utf16Length(id->get_ref<const std::string&>()) : std::nullopt;
    if (!length || *length < 1 || *length > kMaxIdLength) {
        reply.Fail(400, "memberId must be a text of 1 to 64 characters");
        return;
    }
    ServerContext& server = session.server();
    ClanStore& clans = server.store().clans();
    const std::optional<ClanStore::Member> caller = clans.MemberOf(session.profileId());
    if (!caller) {
        reply.Fail(403, "Not in a clan");
        return;
    }
    const std::string& memberId = id->get_ref<const std::string&>();
    if (memberId == session.profileId()) {
        reply.Fail(403, "A member does not kick themselves");
        return;
    }
    const std::optional<ClanStore::Member> member = clans.MemberOf(memberId);
    // A player without a clan and one in another clan get the same 404, so the reply does not
    // reveal which it is.
    if (!member || member->clanId != caller->clanId) {
        reply.Fail(404, "Not a member of the clan");
        return;
    }
    // Roles compare as numbers, the larger ranking higher. Equal roles are refused, so two
    // moderators cannot remove each other.
    if (caller->role <= member->role) {
        reply.Fail(403, "The member's role is not below the caller's");
        return;
    }
    clans.RemoveMember(memberId);
    DropMemberQuestRewards(server, memberId);
    QueueMemberLine(server, reply, caller->clanId, ChatCode::UserLeftClan, memberId, memberId);
}

void GetClan(Session& session, const Json&, Reply& reply) {
    if (std::optional<Json> clan = OwnClanData(session)) reply.body()["clanData"] = std::move(*clan);
}

void GetClans(Session& session, const Json& body, Reply& reply) {
    const Json* ids = ReadRecordIds(body, reply);
    if (ids == nullptr) return;
    ServerContext& server = session.server();
    Json items = Json::array();
    std::unordered_set<std::string> seen;
    for (const Json& id : *ids) {
        const std::string& clanId = id.get_ref<const std::string&>();
        // insert tells whether the id is new: for A, B, A the third is skipped and does not load
        // the members' profiles again. Ids without a clan are left out as well.
        if (!seen.insert(clanId).second) continue;
        if (std::optional<ClanStore::Clan> clan = server.store().clans().FindClan(clanId))
            items.push_back(ClanDetailsRecord(server, *clan));
    }
    reply.body()["items"] = std::move(items);
}

// Offers two searches, by name or by country. countryCode is required for both, although the name
// search does not use it.
void FindClans(Session& session, const Json& body, Reply& reply) {
    const auto country = body.find("countryCode");
    const auto countryLength = country != body.end() && country->is_string()
                                   ? Utf16Length(country->get_ref<const std::string&>())
                                   : std::nullopt;
    if (!countryLength || *countryLength < 1 || *countryLength > kMaxCountryCodeLength) {
        reply.Fail(400, "countryCode must be a text of 1 to 8 characters");
        return;
    }
    const auto name = body.find("clanName");
    std::string needle;
    if (name != body.end()) {
        const auto nameLength = name->is_string() ? Utf16Length(name->get_ref<const std::string&>()) : std::nullopt;
        if (!nameLength || *nameLength > kMaxSearchLength) {
            reply.Fail(400, "clanName must be a text of at most 24 characters");
            return;
        }
        needle = ClanStore::NameKey(name->get<std::string>());
    }
    ServerContext& server = session.server();
    const GameServerConfig& config = server.config();
    ClanStore& clans = server.store().clans();
    // Asked after the field checks, so a malformed request does not use up one of the player's
    // searches, and before the clans are looked up, so a refused one costs no lookup.
    if (!clans.TakeSearch(session.profileId(), NowMs(server), config.clanSearchRateCount,
                          config.clanSearchRateSeconds)) {
        reply.Fail(429, "Too many clan searches");
        return;
    }
    const std::vector<ClanStore::Clan> found =
        needle.empty()
            ? clans.FindOpenInCountry(country->get<std::string>(), config.clanMaxMembers, config.clanSearchResults)
            : clans.FindByName(needle, config.clanSearchResults);
    Json list = Json::array();
    for (const ClanStore::Clan& clan : found) list.push_back(ClanRecord(config, clan));
    reply.body()["clans"] = std::move(list);
}

}  // namespace

// Gives none without a membership and also when the membership's clan is not stored; that second
// test keeps OwnClanRecord from throwing. Although it reads like a getter, it writes, because
// OwnClanRecord runs the quest upkeep.
std::optional<Json> OwnClanData(Session& session) {
    ServerContext& server = session.server();
    ClanStore& clans = server.store().clans();
    const std::optional<ClanStore::Member> member = clans.MemberOf(session.profileId());
    if (!member || !clans.FindClan(member->clanId)) return std::nullopt;
    return OwnClanRecord(server, member->clanId, session.profileId());
}

Json ClanRecord(const GameServerConfig& config, const ClanStore::Clan& clan) {
    // The level is the count of thresholds reached; the next level's experience is the first
    // threshold above, or the last one at the top level.
    int64_t level = 0;
    // With thresholds 0, 100 and 300, an experience of 150 reaches 0 and 100 and stops at 300:
    // level 2, next 300. At exactly 300 the level is 3 and next stays 300. The break relies on
    // ascending thresholds, which ReadClanConfigKey demands. Without a list of levels both values
    // are 0.
    int64_t next = 0;
    if (config.clanLevels.is_array()) {
        for (const Json& threshold : config.clanLevels) {
            if (!threshold.is_number_integer()) continue;
            const int64_t value = threshold.get<int64_t>();
            next = value;
            if (value > clan.exp) break;
            ++level;
        }
    }
    // The JSON library builds an object from a list whose elements are all pairs starting with a
    // text. A single element of another shape would turn the whole record into an array.
    return {{"_id", clan.id},
            {"clanName", clan.name},
            {"clanLogo", clan.logo},
            {"memberCount", clan.memberCount},
            {"maxMemberCount", config.clanMaxMembers},
            {"clanCountry", clan.country},
            {"userRatingRestriction", clan.ratingRestriction},
            {"clanDescription", clan.description},
            {"privateMode", clan.privateMode},
            {"rating", clan.rating},
            {"currentLevel", level},
            {"currentExp", clan.exp},
            {"nextLevelExp", next}};
}

Json ClanDetailsRecord(ServerContext& server, const ClanStore::Clan& clan) {
    Json record = ClanRecord(server.config(), clan);
    Json members = Json::array();
    for (const ClanStore::Member& member : server.store().clans().Members(clan.id)) {
        Json profile;
        // A member whose profile does not load or is not an object is left out, so the list can be
        // shorter than memberCount.
        if (!server.store().LoadProfile(member.profileId, profile) || !profile.is_object()) continue;
        Json user = PublicUserRecord(server, member.profileId, profile, false);
        user["role"] = member.role;
        members.push_back(std::move(user));
    }
    record["members"] = std::move(members);
    return record;
}

void RegisterClanHandlers(HandlerRegistry& registry, LoginSectionRegistry& loginSections) {
    registry.Add("clan.clanHandler.createClan", CreateClan, {.once = true});
    registry.Add("clan.clanHandler.editClan", EditClan, {.once = true});
    registry.Add("clan.clanHandler.joinClan", JoinClan, {.once = true});
    registry.Add("clan.clanHandler.leaveClan", LeaveClan, {.once = true});
    registry.Add("clan.clanHandler.kickMember", KickMember, {.once = true});
    // A transaction: the read keeps the clan's quests up.
    registry.Add("clan.clanHandler.getClan", GetClan);
    registry.Add("clan.clanHandler.getClans", GetClans, {.transaction = false});
    registry.Add("clan.clanHandler.findClans", FindClans, {.transaction = false});
    loginSections.Add("clanData", [](Session& session, const Json&) { return OwnClanData(session); });
    loginSections.Add("clanPrice", [](Session& session, const Json&) -> std::optional<Json> {
        const Json& price = session.server().config().clanPrice;
        return Json{{"count", price.value("count", int64_t{0})},
                    {"gameResource", price.value("gameResource", std::string())}};
    });
}

// The return value says whether the key belongs to clans, ok whether its value was accepted. A
// known key with a bad value therefore still gives true, with ok false. An unknown key gives false
// and leaves ok untouched, so callers have to look at the return value first.
bool ReadClanConfigKey(const std::string& key, const Json& value, GameServerConfig& config, bool& ok) {
    const auto count = [&](int64_t low, int64_t high, auto& target) {
        const std::optional<int64_t> number = IntegerIn(value, low, high);
        ok = number.has_value();
        if (ok) target = static_cast<std::decay_t<decltype(target)>>(*number);
    };
    if (key == "clanNameLength") {
        // The unsigned test rules out negative numbers before the values are read as uint64_t. [3,
        // 24] passes; [24, 3], [0, 24] and [3, 2000] do not.
        ok = value.is_array() && value.size() == 2 && value[0].is_number_unsigned() && value[1].is_number_unsigned() &&
             value[0].get<uint64_t>() >= 1 && value[0].get<uint64_t>() <= value[1].get<uint64_t>() &&
             value[1].get<uint64_t>() <= 1024;
        if (ok) {
            config.clanNameMinLength = value[0].get<size_t>();
            config.clanNameMaxLength = value[1].get<size_t>();
        }
    } else if (key == "clanDescriptionMaxLength") {
        count(0, 65536, config.clanDescriptionMaxLength);
    } else if (key == "clanRatingRestrictionMax") {
        count(0, 2147483647, config.clanRatingRestrictionMax);
    } else if (key == "clanMaxMembers") {
        count(1, 100000, config.clanMaxMembers);
    } else if (key == "clanSearchResults") {
        count(1, 1000, config.clanSearchResults);
    } else if (key == "clanPrice") {
        // Size 2 together with both keys leaves no room for an extra key. contains comes before
        // each index because indexing a constant JSON object by a missing key is undefined.
        ok = value.is_object() && value.size() == 2 && value.contains("count") &&
             IntegerIn(value["count"], 0, 2147483647) && value.contains("gameResource") &&
             value["gameResource"].is_string();
        if (ok) config.clanPrice = value;
    } else if (key == "clanSearchRate") {
        ok = ReadRateConfig(value, config.clanSearchRateCount, config.clanSearchRateSeconds);
    } else if (key == "clanQuestSlots") {
        // With 0 no new quests start, while those already running go on to their end.
        count(0, 16, config.clanQuestSlots);
    } else if (key == "clanQuests") {
        ok = value.is_array() && value.size() <= 256;
        for (const Json& quest : value) {
            // ok leads the chain so that nothing more is read after a failure, and is_object
            // precedes value(), which throws on other types. A missing field arrives as null and
            // fails its own test. An empty list passes, and FillSlots then starts nothing.
            ok = ok && quest.is_object() && quest.value("questType", Json()).is_string() &&
                 quest.value("counter", Json()).is_string() &&
                 IntegerIn(quest.value("totalSteps", Json()), 1, 1000000000) &&
                 IntegerIn(quest.value("rewardExperience", Json()), 0, 1000000000) &&
                 IntegerIn(quest.value("hours", Json()), 1, 24 * 366) && quest.value("reward", Json()).is_object() &&
                 quest["reward"].value("item", Json()).is_string() &&
                 IntegerIn(quest["reward"].value("count", Json()), 0, 2147483647);
        }
        if (ok) config.clanQuests = value;
    } else if (key == "clanLevels") {
        ok = value.is_array() && !value.empty();
        // Starting at -1 allows a first threshold of 0 but no negative one. Each has to exceed the
        // one before: 0, 100, 300 passes, 0, 100, 100 does not.
        int64_t previous = -1;
        for (const Json& threshold : value) {
            ok = ok && threshold.is_number_integer() && threshold.get<int64_t>() > previous;
            if (ok) previous = threshold.get<int64_t>();
        }
        if (ok) config.clanLevels = value;
    } else {
        return false;
    }
    return true;
}

}  // namespace Tools::GameServer
