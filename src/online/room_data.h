#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/json/json_coding.h"
#include "engine/core/ref.h"
#include "engine/lang/date_time.h"

namespace Corvel::Brolt {

class IPlayableInfo;
class RideCustomParams;
class RidePlayerData;
class RideRoomInfo;
class RideSceneInfo;

// Room lists come from the server: at most this many users and this many bots are kept.
inline constexpr size_t MaxRoomListPlayers = 32;

// What the waiting room shows. `version` grows at every change of the three lists, so a
// view can tell a new list from the one it shows.
class RoomLoadingData : public Json::IJsonDecoding {
public:
    std::shared_ptr<RidePlayerData> localPlayer;
    std::vector<std::shared_ptr<RidePlayerData>> users;
    std::vector<std::shared_ptr<RidePlayerData>> bots;
    int32_t version = 0;

    // A refresh: replaces `users` and `bots` (each empty when absent) and leaves
    // `localPlayer` and `version` alone.
    void Decode(Json::JsonView json) override;
};

// The race room as the server assigns it.
class RoomData : public Json::IJsonDecoding {
public:
    std::string roomId;
    std::vector<std::shared_ptr<RidePlayerData>> users;
    std::vector<std::shared_ptr<RidePlayerData>> bots;
    // One per kept bot, in the bots' order.
    std::vector<float> botDifficults;
    // Synchronised server time.
    Engine::DateTime createdAt;
    // Seconds after `createdAt` that clients wait for missing players.
    float waitUsersTime = 0.0f;
    Engine::Ref<RideSceneInfo> sceneInfo;
    std::string trackString;
    Engine::Ref<RideRoomInfo> roomInfo;
    // Never none after decoding.
    std::shared_ptr<RideCustomParams> customParams;
    std::string masterId;
    // The game server's signed join ticket for the realtime room; "" when absent.
    std::string ticket;

    // Every key optional: a missing or unreadable one gives its default; "createdAt"
    // defaults to the server clock's time now.
    void Decode(Json::JsonView json) override;
};

// One start attempt: the level, what its waiting room shows and the room once assigned.
class MatchmakingRequest {
public:
    const IPlayableInfo* target = nullptr;
    std::shared_ptr<RoomLoadingData> loadingData;
    // None until the start-ride push arrives.
    std::shared_ptr<RoomData> roomData;
    // Set when the request is closed: true on failure.
    bool failed = false;
    // Called once, when the request is closed, with `failed`.
    std::function<void(bool)> callback;
};

}  // namespace Corvel::Brolt
