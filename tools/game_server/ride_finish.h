#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/game_server/game_server_config.h"
#include "tools/game_server/profile_store.h"

namespace Tools::GameServer {

class ProfileEdit;
class Reply;
class Session;

// The finish command's steps, apart so that other race kinds can decide the place their own
// way and grant through the same code.

// A finish request as checked against its race.
struct FinishRequest {
    // 1..participants, or -1 for a race left before the finish.
    int64_t position = -1;
    // Seconds from the end of the countdown, or -1.
    double time = -1;
    // The quest step counts under their keys, in the request's order.
    Json counters = Json::object();
    // [{"itemId", "crashes"}] in the request's order; empty when the request has none.
    Json crashPoints = Json::array();
};

// Checks the body against the open race `ride` (its level, participants and minimum time);
// on a wrong value fails `reply` with 400 or 409 and returns false.
bool ReadFinishRequest(const ProfileStore::RideRecord& ride, const Json& body, FinishRequest& request, Reply& reply);

// The config's rewards row for a place; -1 takes the unfinished row.
const Json& RewardsForPlace(const GameServerConfig& config, int64_t position);

// A finish that passed every check, as the finish hooks see it.
struct FinishedRace {
    const std::string& level;
    int64_t position;
    double time;
    const Json& participants;
    const Json& counters;
};

// Work of other features on a finish: run inside the finish's transaction after its own
// grants, on the caller's profile, in registration order. Each writes only its own keys;
// a push it wants goes out after the commit (Reply::PushAfterReply).
using FinishHook = std::function<void(ProfileEdit& edit, const FinishedRace& race, Reply& reply)>;

class FinishHookRegistry {
public:
    void Add(FinishHook hook) { hooks_.push_back(std::move(hook)); }
    const std::vector<FinishHook>& hooks() const { return hooks_; }

private:
    std::vector<FinishHook> hooks_;
};

// Marks the race finished with the request and grants `rewards` (a row of the config) to the
// session's profile: the rating change (the rating never below 0, "maxRating" raised) and the
// currencies. Fills the reply's rewards and "changes"; fails it with 409 when the race is no
// longer open. Runs inside the command's transaction; then the finish hooks.
void GrantFinish(Session& session, const ProfileStore::RideRecord& ride, const FinishRequest& request,
                 const Json& rewards, Reply& reply);

}  // namespace Tools::GameServer
