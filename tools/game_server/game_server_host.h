#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/game_server/game_server_config.h"
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/http_override.h"
#include "tools/game_server/ledger.h"

namespace Tools::GameServer {

class Connection;

// The local game server: a gate listener (answers only the gate route) and a connector
// listener (every other route) on 127.0.0.1, speaking the socket protocol of
// engine/net/pomelo_codec.h, with profiles in SQLite.
//
// Threads: Start runs one io_context on one thread; sockets, timers, handlers and SQLite all
// run there. The test controls below may be called from any thread: they hand their work to
// the io thread and wait for it. Stop (and the destructor) closes every session and joins.
class GameServerHost {
public:
    using LogSink = std::function<void(const std::string& line)>;

    // `log` receives each log line, from the io thread; by default lines go to stderr.
    explicit GameServerHost(GameServerConfig config, LogSink log = {});
    ~GameServerHost();
    GameServerHost(const GameServerHost&) = delete;
    GameServerHost& operator=(const GameServerHost&) = delete;

    // Only before Start: later commands register here.
    HandlerRegistry& handlers();
    LoginSectionRegistry& loginSections();
    // Filled before Start, like the routes.
    LoginRefresherRegistry& loginRefreshers();

    bool Start(std::string& error);
    void Stop();
    bool running() const;
    uint16_t gatePort() const;
    uint16_t connectorPort() const;
    // The HTTP face: time, geolocation, pictures and echo (tools/game_server/http_face.h).
    uint16_t httpPort() const;

    // --- Test controls: the embedded host's C++ API only, nothing of it reachable from the network ---
    enum class ReplyMode { Answer, Hold, Never };
    enum class CloseMode { None, BeforeCommit, AfterCommit };
    enum class HandshakeMode { Answer, Hold, Refuse500, Refuse501 };

    void SetReplyDelay(const std::string& route, std::chrono::milliseconds delay);
    void SetReplyMode(const std::string& route, ReplyMode mode);
    // Sends the replies held for the route, in order.
    void ReleaseHeldReplies(const std::string& route);
    void SetCloseMode(const std::string& route, CloseMode mode);
    void SetHandshakeMode(HandshakeMode mode);
    // Called on the io thread right after a command's transaction committed, before its reply.
    void SetAfterCommitHook(std::function<void(const std::string& route)> hook);
    std::vector<uint64_t> SessionIds();
    std::vector<uint64_t> SessionsOfProfile(const std::string& profileId);
    bool SendRaw(uint64_t sessionId, const std::string& bytes);
    bool Kick(uint64_t sessionId, const std::string& reason);
    size_t Push(const std::string& profileId, const std::string& route, const Json& body);
    bool StopGate();
    bool RestartGate();
    uint64_t connectionsCount() const;
    uint64_t requestsCount(const std::string& route) const;
    void SetClockOffset(std::chrono::seconds offset);
    bool SetBanned(const std::string& profileId, bool banned);
    // Marks the profile so that its next login answers "needClearPlayerPrefs" true (once);
    // false when there is no such profile.
    bool MarkClearPlayerPrefs(const std::string& profileId);
    // Runs one connector request through the dispatch (route look-up, rights, handler, the
    // transaction) for a session logged in to `profileId`, without a socket: the reply's wire
    // text; none for a reply made later. For tests and benchmarks only.
    std::optional<std::string> DispatchAs(const std::string& profileId, const std::string& route,
                                          const std::string& body);
    // Stores `data` as the whole profile `profileId`, made when missing (no device logs in to it).
    bool PutProfile(const std::string& profileId, const Json& data);
    // Sets a clan member's stored role (no route promotes a member); false when the profile
    // is in no clan.
    bool SetClanRole(const std::string& profileId, int32_t role);
    // Every row of the clan tables (ClanStore::Snapshot).
    Json ClanTables();
    // The profile's stored in-house analytics events, oldest first: {"eventName", "resources",
    // "tags", "createdAt"}.
    std::vector<Json> AnalyticsEvents(const std::string& profileId);
    // A race's stored crash points: piece name -> crashes.
    Json CrashPoints(const std::string& raceId);
    // Answers `path` (without the query) on the HTTP face with `reply` instead of its route.
    void SetHttpOverride(const std::string& path, HttpOverride reply);
    void ClearHttpOverrides();
    // Sends the HTTP replies held for `path` (overrides with `hold`), in order.
    void ReleaseHeldHttpReplies(const std::string& path);
    // HTTP requests read for `path` (without the query) since the start.
    uint64_t httpRequestsCount(const std::string& path) const;
    // HTTP request bytes read and not yet answered, over all connections.
    size_t httpBufferedBytes() const;
    // Forms the room of every online level's waiting list now, without waiting for its window.
    void FormWaitingRooms();
    // Stores a reward for the profile to claim: {"type", "texts": {language item name: text},
    // "reward": [reward definitions], "popup"}. The definitions are drawn at once into concrete
    // items; the new reward's id, or none for an unknown profile.
    std::optional<std::string> AddServerReward(const std::string& profileId, const Json& reward);
    // Sets whether the profile holds the pass of the current battle-pass season (no route
    // sells it); false without a season or for an unknown profile.
    bool SetBattlePassOwned(const std::string& profileId, bool owned);
    // Stores the part records (objects with a "partType") as parts the profile owns, each with
    // a new id; their ids in order, or none for an unknown profile. Not equipped.
    std::optional<std::vector<std::string>> AddBikeParts(const std::string& profileId, const Json& parts);

private:
    friend class Connection;
    class Impl;
    // A test control's edit of one stored profile, in its own transaction on the io thread;
    // false when there is no such profile or the store fails (logged with `control`).
    bool EditStoredProfile(const std::string& profileId, const std::function<void(Json&)>& edit, const char* control);

    std::unique_ptr<Impl> impl_;
};

}  // namespace Tools::GameServer
