#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tools/game_server/game_server_config.h"

namespace Tools::GameServer {

class FinishHookRegistry;
class LoginRefresherRegistry;
class Reply;
class Session;

// Sends a reply made after its command ended (once; nothing when the connection closed).
using ReplySender = std::function<void(const Reply&)>;

// What a handler answers. The dispatcher adds "messageGuid" and "result"; a failure becomes
// {"result": false, "error", "errorCode"} and nothing the handler wrote is kept.
class Reply {
public:
    // The reply's own keys, beside "result".
    Json& body() { return body_; }
    const Json& body() const { return body_; }
    // 400 bad request, 401 not logged in, 403 banned or not owned, 404 unknown, 409 conflict,
    // 410 expired, 429 too many attempts, 500 internal.
    void Fail(int32_t code, std::string error);
    bool failed() const { return errorCode_ != 0; }
    int32_t errorCode() const { return errorCode_; }
    const std::string& error() const { return error_; }
    // A key of the reply whose value is JSON text written already (a page of records written
    // straight as text rather than built as values first); it goes out after the other keys.
    // Never a key of body() nor one the dispatcher adds.
    void PutText(std::string key, std::string jsonText) { texts_.emplace_back(std::move(key), std::move(jsonText)); }
    const std::vector<std::pair<std::string, std::string>>& texts() const { return texts_; }
    // A change of the session's profile: merged key by key into the stored profile inside the
    // command's transaction, and sent back under "changes".
    void Change(const std::string& key, Json value);
    const Json& changes() const { return changes_; }
    // A record change set entry (records the client keeps apart from the profile, such as
    // bike parts), sent back under "customChanges".
    Json& customChanges() { return customChanges_; }
    const Json& customChanges() const { return customChanges_; }
    // The command's writes are committed although it fails: the record of the failure itself
    // (a wrong guess) must outlast the reply.
    void KeepWritesOnFailure() { keepWritesOnFailure_ = true; }
    bool keepsWritesOnFailure() const { return keepWritesOnFailure_; }
    // A push to the calling connection, sent right after the reply (none when the command fails).
    void PushAfterReply(std::string route, Json body) { pushes_.emplace_back(std::move(route), std::move(body)); }
    const std::vector<std::pair<std::string, Json>>& pushes() const { return pushes_; }
    // A push to every connector session of `profileId`, sent once the command's writes are
    // committed (none when the command fails), whether or not the caller is still connected.
    struct ProfilePush {
        std::string profileId;
        std::string route;
        Json body;
    };
    void PushAfterCommit(std::string profileId, std::string route, Json body) {
        commitPushes_.push_back({std::move(profileId), std::move(route), std::move(body)});
    }
    const std::vector<ProfilePush>& commitPushes() const { return commitPushes_; }
    // Work that must follow the reply and its pushes on the io thread (none when the command
    // fails or its connection closed first).
    void AfterReply(std::function<void()> work) { afterReply_.push_back(std::move(work)); }
    const std::vector<std::function<void()>>& afterReply() const { return afterReply_; }
    // Nothing is answered when the command ends: after its commit `take` gets the sender of
    // the reply, which someone makes later (its own profile changes applied by its maker).
    void Defer(std::function<void(ReplySender)> take) { defer_ = std::move(take); }
    const std::function<void(ReplySender)>& deferred() const { return defer_; }

private:
    Json body_ = Json::object();
    std::vector<std::pair<std::string, std::string>> texts_;
    Json changes_ = Json::object();
    Json customChanges_ = Json::object();
    int32_t errorCode_ = 0;
    std::string error_;
    bool keepWritesOnFailure_ = false;
    std::vector<std::pair<std::string, Json>> pushes_;
    std::vector<ProfilePush> commitPushes_;
    std::vector<std::function<void()>> afterReply_;
    std::function<void(ReplySender)> defer_;
};

using Handler = std::function<void(Session&, const Json& body, Reply&)>;

enum class Listener { Gate, Connector };

struct RouteOptions {
    Listener listener = Listener::Connector;
    // Needs a logged-in session (else 401); the handler then acts on that session's profile.
    bool needsLogin = true;
    // A banned profile may still run it (else 403).
    bool allowBanned = false;
    // Runs inside BEGIN IMMEDIATE ... COMMIT; the reply goes out only after the commit.
    bool transaction = true;
    // Changes what the player owns: a request repeated with the same "messageGuid" gets the
    // committed reply again and is not applied twice (needs login and a transaction).
    bool once = false;
};

// Routes to handlers. Adding a command is one function and one Add line; filled before the
// server starts, read-only while it runs.
class HandlerRegistry {
public:
    struct Entry {
        Handler handler;
        RouteOptions options;
    };

    void Add(std::string route, Handler handler, RouteOptions options = {});
    const Entry* Find(const std::string& route) const;

private:
    std::unordered_map<std::string, Entry> entries_;
};

// Top-level sections of the login reply that later commands add: key -> the section's value
// for the session just logged in (`request` is the login body).
class LoginSectionRegistry {
public:
    // None leaves the key out of the reply.
    using Section = std::function<std::optional<Json>(Session&, const Json& request)>;

    void Add(std::string key, Section section);
    const std::vector<std::pair<std::string, Section>>& sections() const { return sections_; }

private:
    std::vector<std::pair<std::string, Section>> sections_;
};

class ServerContext;

// Told on the io thread when a profile comes online (its first connector session logs in
// or binds to it) and when it goes offline (its last one closes or binds to another).
using PresenceListener = std::function<void(ServerContext&, const std::string& profileId, bool online)>;

// The built-in commands.
void RegisterEntryHandlers(HandlerRegistry& registry);
void RegisterProfileHandlers(HandlerRegistry& registry);
// The bike part routes, the login's "bikeParts" and the refresher that gives a new profile
// its starter bike.
void RegisterBikeHandlers(HandlerRegistry& registry, LoginSectionRegistry& loginSections,
                          LoginRefresherRegistry& loginRefreshers);
// Stores copies of the part records (objects with a "partType") for the profile, each with a
// new "id"; the stored records, in order. Inside the caller's transaction.
Json StoreNewBikeParts(ServerContext& server, const std::string& profileId, const Json& parts);
void RegisterSocialHandlers(HandlerRegistry& registry);
void RegisterRideHandlers(HandlerRegistry& registry);
// Other players' records.
void RegisterUserHandlers(HandlerRegistry& registry);
// The leaderboards.
void RegisterLeaderboardHandlers(HandlerRegistry& registry);
// Clans: the eight routes and the login's "clanData" and "clanPrice".
void RegisterClanHandlers(HandlerRegistry& registry, LoginSectionRegistry& loginSections);
// The clan chat: its two routes and the members' presence.
void RegisterClanChatHandlers(HandlerRegistry& registry, std::vector<PresenceListener>& presence);
// Buying with game currency and converting currencies.
void RegisterPurchaseHandlers(HandlerRegistry& registry);
// The rewards the server holds for a player to claim.
void RegisterRewardHandlers(HandlerRegistry& registry, LoginRefresherRegistry& loginRefreshers);
// The in-house analytics events.
void RegisterAnalyticsHandlers(HandlerRegistry& registry);
// Ranked seasons: two routes, the login's "seasonData" and the season change at login.
void RegisterSeasonHandlers(HandlerRegistry& registry, LoginSectionRegistry& loginSections,
                            LoginRefresherRegistry& loginRefreshers);
// The loot-case slots: the four routes, the login's "gameCaseBalance" and the finish hook
// that puts a race's case into a slot.
void RegisterCaseHandlers(HandlerRegistry& registry, LoginSectionRegistry& loginSections,
                          FinishHookRegistry& finishHooks);
// The profile and main quests: the three routes, the login refresher that fills the lists and
// the finish hook that advances them.
void RegisterQuestHandlers(HandlerRegistry& registry, LoginRefresherRegistry& loginRefreshers,
                           FinishHookRegistry& finishHooks);
// The clan quests: the claim route and the finish hook that counts a race's steps.
void RegisterClanQuestHandlers(HandlerRegistry& registry, FinishHookRegistry& finishHooks);
// The battle pass: its two routes, the login's "battlePass" and the finish hook that adds a
// race's points.
void RegisterBattlePassHandlers(HandlerRegistry& registry, LoginSectionRegistry& loginSections,
                                FinishHookRegistry& finishHooks);
// The daily bonuses: the two routes and the login refresher that gives a bonus its first row.
void RegisterDailyBonusHandlers(HandlerRegistry& registry, LoginRefresherRegistry& loginRefreshers);
// The rewarded-advert grant (tools/game_server/ad_views.h checks its token).
void RegisterAdsHandlers(HandlerRegistry& registry, LoginSectionRegistry& loginSections);
// The shop: its two routes and the login's "shopData".
void RegisterShopHandlers(HandlerRegistry& registry, LoginSectionRegistry& loginSections);
// The rider equip route.
void RegisterRiderHandlers(HandlerRegistry& registry);
class ItemCatalogue;
// The rider look of a player's public record: the suit of "currentRiderData" with its stored
// "<suit>@style" (its style of lowest index when none or a foreign one is stored);
// `starterRider` without a suit.
Json RiderLook(const ItemCatalogue& catalogue, const Json& profile, const Json& starterRider);

}  // namespace Tools::GameServer
