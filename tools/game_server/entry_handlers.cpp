// The gate route and the connector's entry commands: login, server time, online users.
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/ledger.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/server_text.h"
#include "tools/game_server/session.h"
#include "tools/game_server/social_ids.h"

namespace Tools::GameServer {

namespace {

// What a login may make the server store: client text is bounded before anything is kept.
constexpr size_t kMaxRegionCodeLength = 64;

// A text that Utf16Length gives no length for is refused like one that is too long. The limit
// itself passes: 64 units fit a limit of 64.
bool TextWithin(const std::string& text, size_t maxLength) {
    const auto length = Utf16Length(text);
    return length && *length <= maxLength;
}

// The host is the loopback address, so the answer leads a client on the same machine to the
// connector. The port is asked of the running server.
void QueryEntry(Session& session, const Json&, Reply& reply) {
    reply.body()["host"] = "127.0.0.1";
    reply.body()["port"] = session.server().connectorPort();
}

// `ids` holds the one device token; an unknown token creates a profile.
void Login(Session& session, const Json& body, Reply& reply) {
    // Every check of the request comes before the first store call, so a refused login leaves no
    // profile and no device entry behind.
    ServerContext& server = session.server();
    const GameServerConfig& config = server.config();
    const auto ids = body.find("ids");
    if (ids == body.end() || !ids->is_array() || ids->size() != 1 || !(*ids)[0].is_string()) {
        reply.Fail(400, "ids must hold exactly one token");
        return;
    }
    // A reference into body, not a copy; the type test above must come first, because get_ref
    // throws on a value of another type.
    const std::string& token = (*ids)[0].get_ref<const std::string&>();
    const auto tokenLength = Utf16Length(token);
    if (!tokenLength || *tokenLength < 1 || *tokenLength > 128) {
        reply.Fail(400, "ids must hold a token of 1 to 128 characters");
        return;
    }
    // Three outcomes: a missing key gives an empty text, a text gives itself, and any other type
    // gives nullopt, which the test below turns into a 400.
    const auto text = [&](const char* key) -> std::optional<std::string> {
        const auto it = body.find(key);
        if (it == body.end()) return std::string{};
        if (!it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    const auto defaultUserName = text("defaultUserName");
    const auto appVersion = text("appVersion");
    const auto bestRegionCode = text("bestRegionCode");
    const auto socialIds = body.find("socialIds");
    const auto initial = body.find("initial");
    if (!defaultUserName || !appVersion || !bestRegionCode || (socialIds != body.end() && !socialIds->is_array()) ||
        (initial != body.end() && !initial->is_boolean())) {
        reply.Fail(400, "A login key has the wrong type");
        return;
    }
    if (!TextWithin(*bestRegionCode, kMaxRegionCodeLength)) {
        reply.Fail(400, "bestRegionCode is longer than " + std::to_string(kMaxRegionCodeLength) + " characters");
        return;
    }
    if (socialIds != body.end()) {
        // The count is checked before the loop, so an oversized list is refused without measuring
        // its texts.
        if (socialIds->size() > kMaxSocialIds) {
            reply.Fail(400, "More than " + std::to_string(kMaxSocialIds) + " socialIds");
            return;
        }
        for (const Json& socialId : *socialIds) {
            if (!socialId.is_string() || !TextWithin(socialId.get_ref<const std::string&>(), kMaxSocialIdLength)) {
                reply.Fail(400,
                           "socialIds must be texts of at most " + std::to_string(kMaxSocialIdLength) + " characters");
                return;
            }
        }
    }

    ProfileStore& store = server.store();
    // The store is asked by the hash and is handed the hash; the token itself is not passed to it
    // here.
    const std::string tokenHash = Sha256Hex(token);
    std::string profileId;
    Json profile;
    bool created = false;
    // Both halves must hold. A device whose profile does not load takes the else branch like an
    // unknown token and is given a new profile.
    if (auto known = store.ProfileOfDevice(tokenHash); known && store.LoadProfile(*known, profile)) {
        profileId = *known;
    } else {
        profileId = NewProfileId();
        const auto name = CleanUserName(*defaultUserName, config.minUserNameLength, config.maxUserNameLength);
        profile = Json{{"userName", name ? *name : NewDefaultUserName()},
                       {"countryCode", "XX"},
                       {"sessionsCount", 0},
                       {"globalRating", 0},
                       {"maxRating", 0}};
        // This stores the bare profile. The session count, the region and later changes reach the
        // store with SaveProfile below.
        store.InsertProfile(profileId, profile, UnixSeconds(server.Now()));
        store.SetDevice(tokenHash, profileId);
        server.Log("profile " + profileId + " created");
        created = true;
    }
    // Only a login with initial set to true counts as a session, so a new profile goes from 0 to 1
    // while a login without the flag leaves the number alone.
    if (initial != body.end() && initial->get<bool>())
        profile["sessionsCount"] = profile.value("sessionsCount", int64_t{0}) + 1;
    // An absent, empty or "none" region keeps the region stored by an earlier login.
    if (!bestRegionCode->empty() && *bestRegionCode != "none") profile["regionCode"] = *bestRegionCode;
    // A wipe mark (the host's test control): this login asks the client to clear its local
    // settings, and the mark goes in this login's transaction, so the wipe happens once.
    bool clearPlayerPrefs = false;
    // Only a mark that is true asks for the wipe, but a mark of any value is removed. It is read
    // before the erase, which ends the iterator's life.
    if (const auto mark = profile.find(kClearPlayerPrefsMark); mark != profile.end()) {
        clearPlayerPrefs = mark->is_boolean() && mark->get<bool>();
        profile.erase(mark);
    }
    // The refreshers act on the session's profile, inside this transaction.
    session.Bind(profileId, tokenHash);
    ProfileEdit edit(session, reply, profile);
    for (const LoginRefresher& refresher : server.loginRefreshers().refreshers()) refresher(session, edit, created);
    // Saved after the refreshers, so what they leave in the profile is stored and is also what
    // profileData returns below.
    store.SaveProfile(profileId, profile);
    if (socialIds != body.end()) {
        // Kept as claimed: they come without proof, so nothing looks a profile up by them. The
        // set the login carries replaces the old one.
        std::vector<std::string> ids;
        // The checks above proved each entry a text, so get cannot throw here. An empty array
        // clears the kept set, while a missing key leaves it untouched.
        for (const Json& socialId : *socialIds) ids.push_back(socialId.get<std::string>());
        store.ReplaceSocialIds(profileId, ids);
    }

    Json& out = reply.body();
    out["id"] = profileId;
    out["profileData"] = profile;
    out["serverDateTime"] = FormatUtc(server.Now());
    // An empty minAppVersion turns the check off, and a version equal to the minimum is not
    // obsolete.
    out["isObsoleteVersion"] = !config.minAppVersion.empty() && CompareVersions(*appVersion, config.minAppVersion) < 0;
    out["needClearPlayerPrefs"] = clearPlayerPrefs;
    out["syncTimeAttempts"] = config.syncTimeAttempts;
    out["syncTimeAttemptTimeout"] = config.syncTimeAttemptTimeout;
    // Unset: this server's own HTTP clock.
    out["serverTimeHost"] = config.serverTimeHost.empty()
                                ? "http://127.0.0.1:" + std::to_string(server.httpPort()) + "/time"
                                : config.serverTimeHost;
    out["rateUsSettings"] = config.rateUsSettings;
    // ParseConfig admits only three keys into analyticsLogin, none of them written above, so this
    // copy cannot replace id or profileData.
    for (const auto& [key, value] : config.analyticsLogin.items()) out[key] = value;
    for (const auto& [key, section] : server.loginSections().sections()) {
        // A section that returns nothing leaves its key out of the reply; one that returns a value
        // replaces an equal key written earlier.
        if (std::optional<Json> value = section(session, body)) out[key] = std::move(*value);
    }
    server.Log("session " + std::to_string(session.id()) + " logged in as profile " + profileId);
}

void GetServerTime(Session& session, const Json&, Reply& reply) {
    reply.body()["serverDateTime"] = FormatUtc(session.server().Now());
}

void GetOnlineUsers(Session& session, const Json&, Reply& reply) {
    reply.body()["onlineUsersCount"] = session.server().OnlineUsers();
}

}  // namespace

// The two handlers that only read the clock or the port turn the transaction off and work before
// login.
void RegisterEntryHandlers(HandlerRegistry& registry) {
    registry.Add("gate.gateHandler.queryEntry", QueryEntry,
                 {.listener = Listener::Gate, .needsLogin = false, .transaction = false});
    // This handler binds the profile, so it cannot require a login itself. The transaction option
    // stays at its default, since Login makes several writes that belong together.
    registry.Add("connector.entryHandler.login", Login, {.needsLogin = false});
    registry.Add("connector.entryHandler.getServerTime", GetServerTime, {.needsLogin = false, .transaction = false});
    registry.Add("connector.entryHandler.getOnlineUsers", GetOnlineUsers, {});
}

}  // namespace Tools::GameServer
