/*
 * Turns a stored profile into the record that other players may see, as a Json object or directly
 * as JSON text. ReadRecordIds checks a request's ids, and its caller loads the profiles and passes
 * them on to PublicUserRecord. The Json and text forms draw on the same sources: the profile for
 * name, country and rating, the store for social ids and clan membership, the config for picture
 * formats. A value missing from the profile, or of the wrong type, is replaced by a default
 * instead of failing the record. The short record is written in two places, so a change to its
 * members has to be made in both.
 */
#include "tools/game_server/user_records.h"

#include <string_view>

#include "tools/game_server/clan_records.h"
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/item_catalogue.h"
#include "tools/game_server/json_text.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/server_text.h"
#include "tools/game_server/session.h"

namespace Tools::GameServer {

namespace {

// The equipped parts still owned, in the order of the profile's part types; empty when
// nothing equipped is owned.
Json EquippedBike(ServerContext& server, const std::string& profileId, const Json& profile) {
    const auto equipped = profile.find("currentBikeData");
    Json parts = Json::array();
    if (equipped == profile.end() || !equipped->is_object()) return parts;
    for (const auto& [type, id] : equipped->items()) {
        if (!id.is_string()) continue;
        // A part id that the store does not find for this profile is skipped, so a stale entry in
        // "currentBikeData" shortens the list without failing the record.
        if (auto part = server.store().FindBikePart(profileId, id.get<std::string>()))
            parts.push_back(std::move(*part));
    }
    return parts;
}

// Works byte by byte, so a character of several UTF-8 bytes becomes several escapes: "é" (C3 A9)
// gives "%C3%A9". The unsigned type matters, as a negative char would index outside kHex.
std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

constexpr size_t kMaxIds = 200;
constexpr size_t kMaxIdLength = 64;

}  // namespace

// Returns a pointer into `body`, which must outlive its use. Null means the reply has been failed.
// One bad id refuses the whole request, while duplicates pass and are left to the caller.
const Json* ReadRecordIds(const Json& body, Reply& reply) {
    const auto ids = body.find("ids");
    if (ids == body.end() || !ids->is_array() || ids->empty() || ids->size() > kMaxIds) {
        reply.Fail(400, "ids must be an array of 1 to " + std::to_string(kMaxIds) + " ids");
        return nullptr;
    }
    for (const Json& id : *ids) {
        // The string test comes first because get_ref throws on other types. Invalid UTF-8 has no
        // length and is refused like an id that is too long.
        const auto length = id.is_string() ? Utf16Length(id.get_ref<const std::string&>()) : std::nullopt;
        if (!length || *length > kMaxIdLength) {
            reply.Fail(400, "ids must be texts of at most " + std::to_string(kMaxIdLength) + " characters");
            return nullptr;
        }
    }
    return &*ids;
}

// Only the player id is percent-encoded; the root is inserted as it is, since its own punctuation
// must survive. With a root of "R" and the id "a b", "{httpRoot}/p/{0}" becomes "R/p/a%20b".
std::string FormatSocialPictureUrl(const std::string& format, const std::string& playerId,
                                   const std::string& httpRoot) {
    // One pass over the format, so that nothing substituted is read again.
    static constexpr std::string_view kId = "{0}";
    static constexpr std::string_view kRoot = "{httpRoot}";
    const std::string_view text = format;
    std::string out;
    for (size_t i = 0; i < text.size();) {
        // Near the end of the text substr returns fewer characters and simply does not match, so
        // no separate bounds test is needed.
        if (text.substr(i, kId.size()) == kId) {
            out += PercentEncode(playerId);
            i += kId.size();
        } else if (text.substr(i, kRoot.size()) == kRoot) {
            out += httpRoot;
            i += kRoot.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

// The first social id in the store's order whose key has a text format decides the picture.
// Without one the result is empty.
std::string SocialPictureUrl(ServerContext& server, const std::string& profileId) {
    const Json& formats = server.config().socialPictureFormats;
    // Leaves before the store is queried when no picture could come of it.
    if (!formats.is_object() || formats.empty()) return {};
    for (const std::string& socialId : server.store().SocialIds(profileId)) {
        const size_t colon = socialId.find(':');
        // Ids without a colon can occur, since ReadSocialIds accepts them when it is not strict.
        if (colon == std::string::npos) continue;
        const auto format = formats.find(socialId.substr(0, colon));
        if (format == formats.end() || !format->is_string()) continue;
        const std::string httpRoot = "http://127.0.0.1:" + std::to_string(server.httpPort());
        // The id is everything behind the first colon, so "abc:1:2" looks up the format "abc" and
        // passes on "1:2", which is encoded as "1%3A2".
        return FormatSocialPictureUrl(format->get<std::string>(), socialId.substr(colon + 1), httpRoot);
    }
    return {};
}

Json PublicUserRecord(ServerContext& server, const std::string& profileId, const Json& profile, bool details) {
    const auto text = [&](const char* key) {
        const auto found = profile.find(key);
        return found != profile.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    const auto rating = profile.find("globalRating");
    // Built key by key: an initializer list copies every value once more (pages of records
    // go through here).
    Json user = Json::object();
    user.emplace("id", profileId);
    user.emplace("name", text("userName"));
    user.emplace("avatarUrl", SocialPictureUrl(server, profileId));
    user.emplace("country", text("countryCode"));
    user.emplace("rating", rating != profile.end() && rating->is_number_integer() ? Json(*rating) : Json(0));
    ClanStore& clans = server.store().clans();
    const std::optional<ClanStore::Member> member = clans.MemberOf(profileId);
    if (member) user["clanId"] = member->clanId;
    // The short record ends here, before the costlier lookups of clan, bike parts and rider.
    if (!details) return user;
    if (member) {
        // If the clan itself is not found, the record keeps its "clanId" but has no "clanData".
        if (const std::optional<ClanStore::Clan> clan = clans.FindClan(member->clanId))
            user["clanData"] = ClanRecord(server.config(), *clan);
    }
    const GameServerConfig& config = server.config();
    Json parts = EquippedBike(server, profileId, profile);
    // The starter bike stands in when nothing equipped is owned, so "bikeData" is set in each
    // detailed record. `parts` is tested before it is moved from.
    user["bikeData"] = parts.empty() ? config.starterBike : Json{{"parts", std::move(parts)}};
    const auto rider = profile.find("riderData");
    const Json fallback = rider != profile.end() && rider->is_object() ? *rider : config.starterRider;
    user["riderData"] = RiderLook(server.catalogue(), profile, fallback);
    for (const char* key : {"userBackground", "userAnimation", "userSmiles"}) {
        // `profile` is const, so the key must be known to exist before it is indexed.
        if (profile.contains(key) && profile[key].is_string()) user[key] = profile[key];
    }
    return user;
}

// Writes the members of PublicUserRecord's short form straight into `out`, without building a Json
// object. The object is left open: the closing brace is the caller's to write, after any members
// of its own.
void AppendShortUserRecordText(ServerContext& server, const std::string& profileId, const Json& profile,
                               std::string& out) {
    // The lambda returns a reference, so its fallback must be a string that outlives the call.
    static const std::string kNone;
    const auto text = [&](const char* key) -> const std::string& {
        const auto found = profile.find(key);
        return found != profile.end() && found->is_string() ? found->get_ref<const std::string&>() : kNone;
    };
    out += R"({"id":)";
    AppendJsonString(profileId, out);
    out += R"(,"name":)";
    AppendJsonString(text("userName"), out);
    out += R"(,"avatarUrl":)";
    AppendJsonString(SocialPictureUrl(server, profileId), out);
    out += R"(,"country":)";
    AppendJsonString(text("countryCode"), out);
    out += R"(,"rating":)";
    const auto rating = profile.find("globalRating");
    // As in PublicUserRecord, a rating that is missing or not an integer is written as 0.
    if (rating != profile.end() && rating->is_number_integer()) {
        AppendJsonText(*rating, out);
    } else {
        out += '0';
    }
    if (const std::optional<ClanStore::Member> member = server.store().clans().MemberOf(profileId)) {
        out += R"(,"clanId":)";
        AppendJsonString(member->clanId, out);
    }
}

}  // namespace Tools::GameServer
