#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/game_server/game_server_config.h"
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/ride_finish.h"

namespace Tools::GameServer {

class ServerContext;
class Session;

// The waiting lists of the online levels: players who started a race on one level from one
// region wait together until the level's `maxPlayers` are there or `matchWaitSeconds` after the
// first came; then one room forms with bots to fill it, one race row per human is written and
// each human is sent the room with its own join ticket. Io thread only.
class RideMatchmaker {
public:
    // Runs the function on the io thread after the delay.
    using Schedule = std::function<void(std::chrono::milliseconds, std::function<void()>)>;

    RideMatchmaker(ServerContext& server, Schedule schedule);

    // Reads the ticket key from the config; false with `error` when one is given but unusable.
    bool LoadKey(std::string& error);
    // Online races need a ticket key.
    bool available() const { return !key_.empty(); }

    // The session's profile waits on the list of (level, region); `user` is its room record.
    // A profile already on that list keeps its one entry.
    void Join(uint64_t sessionId, const std::string& profileId, const std::string& level, Json user,
              const std::string& region);
    // The session's entry leaves its list.
    void SessionClosed(uint64_t sessionId);
    // Forms every waiting list's room now.
    void FormAll();
    // Drops every list without a word (the server is stopping).
    void Clear();

    // A human's finish in a room of several humans. Each client's own time is all that counts:
    // the reply waits until every human of the room still racing has reported, or the finish
    // window after the first report has passed; then the server orders the reports by their
    // times (racers without a finish after them), grants each its place and answers all.
    void ReportFinish(Session& session, const ProfileStore::RideRecord& ride, const FinishRequest& request,
                      Reply& reply);

private:
    using ListKey = std::pair<std::string, std::string>;  // level, region
    struct Waiting {
        uint64_t sessionId;
        std::string profileId;
        Json user;
    };
    struct WaitingList {
        uint64_t generation = 0;
        std::vector<Waiting> users;
    };

    struct FinishReport {
        uint64_t sessionId;
        std::string profileId;
        ProfileStore::RideRecord ride;
        FinishRequest request;
        ReplySender send;
    };
    struct RoomFinish {
        uint64_t generation = 0;
        // The room's humans whose rows were open at the first report.
        std::vector<std::string> expected;
        // Humans of the room who were given a place before this window.
        int64_t placedBefore = 0;
        std::vector<FinishReport> reports;
    };

    void DecidePlaces(const std::string& rideId);
    void Refresh(const ListKey& key);
    void Form(const ListKey& key);
    // Removes the session's entry from every list but `keep`; the lists it left are refreshed.
    void Leave(uint64_t sessionId, const std::string& profileId, const ListKey* keep);

    ServerContext& server_;
    Schedule schedule_;
    std::string key_;
    std::map<ListKey, WaitingList> lists_;
    std::map<std::string, RoomFinish> finishes_;
    uint64_t nextGeneration_ = 1;
};

}  // namespace Tools::GameServer
