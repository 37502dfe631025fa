#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "tools/game_server/game_server_config.h"
#include "tools/game_server/http_face.h"

namespace Tools::GameServer {

class ProfileEdit;
class ProfileStore;

// The local advert network: the HTTP face begins and completes advert views, and each
// completed view's token buys at most one advert grant. Views live in the table ad_views;
// every statement binds its values.
class AdViews {
public:
    // Open views kept at most; beyond it a new view is refused 429.
    static constexpr size_t kMaxOpenViews = 10000;
    // Views older than this are pruned on each insert.
    static constexpr int64_t kPruneAfterSeconds = 3600;
    // A token whose view began longer ago than this buys nothing (410).
    static constexpr int64_t kTokenLifetimeSeconds = 600;
    static constexpr size_t kMaxPlacementLength = 128;

    // The HTTP face's advert routes: POST /ads/views?placement=<name> and
    // POST /ads/views/<viewId>/complete; none for any other path. Io thread, outside any
    // command transaction.
    static std::optional<HttpFace::Response> Route(ProfileStore& store, const GameServerConfig& config,
                                                   std::chrono::system_clock::time_point now,
                                                   const HttpFace::Request& request);

    // The one check of every advert grant, inside the command's transaction: the token of a
    // completed, fresh, unused view of `placement`, then marked used by the caller's profile.
    // False with the reply failed: 400 for a token that is not 32 hex digits; 403 "Advert not
    // verified" for an unknown, unfinished or other placement's view; 410 for one begun over
    // ten minutes ago; 409 for one already used.
    static bool Consume(ProfileEdit& edit, const Json& token, const std::string& placement);

    // A placement name: 1 to 128 characters of [A-Za-z0-9_.-].
    static bool IsPlacement(const std::string& name);
};

}  // namespace Tools::GameServer
