/*
 * Turns the server's JSON into the waiting room's lists and the assigned race room. Both decoders
 * read players through ReadPlayers, which bounds the list and drops unusable items. They overwrite
 * what they read, so an object can be decoded again without keeping old entries. A decode never
 * reports failure, so callers must check the parts they depend on.
 */
#include "online/room_data.h"

#include <utility>

#include "app/db/json_db_item_utils.h"
#include "core/json/json_coding_utils.h"
#include "core/json/json_list.h"
#include "core/json/json_object.h"
#include "core/json/json_values_utils.h"
#include "core/security/sync_time.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "race/ride_custom_params.h"
#include "race/ride_player_data.h"
#include "race/track/ride_scene_info.h"

namespace Corvel::Brolt {

namespace {

using Json::JsonValuesUtils;

// The records of the list under `key`, at most MaxRoomListPlayers of them (the rest are
// dropped with a warning); `each` sees every kept item's object beside its record. Items
// that are no object are skipped.
template <typename F>
std::vector<std::shared_ptr<RidePlayerData>> ReadPlayers(Json::JsonView json, std::string_view key, F each) {
    std::vector<std::shared_ptr<RidePlayerData>> players;
    const Engine::Any* value = json ? json->Get(key) : nullptr;
    Json::JsonListView list;
    if (value == nullptr || !Json::JsonListView::TryFrom(*value, list)) return players;
    int32_t count = list.Count();
    // The cap applies to raw items, before the non-objects are skipped. From 40 items with 2
    // non-objects among the first 32, the result holds 30 players, and items 33 and 34 don't fill
    // the gaps.
    if (static_cast<size_t>(count) > MaxRoomListPlayers) {
        Engine::Log::Warning(Engine::Format("Room list too long: {0}", count));
        count = static_cast<int32_t>(MaxRoomListPlayers);
    }
    players.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const Engine::Any item = list.Get(i);
        const Json::JsonObject* object = Json::AsJsonObject(item);
        if (object == nullptr) continue;
        auto player = std::make_shared<RidePlayerData>();
        player->Decode(object);
        // Called only for items that are kept, once each and in order, so a list built here lines
        // up with the returned one.
        each(*object);
        players.push_back(std::move(player));
    }
    return players;
}

std::vector<std::shared_ptr<RidePlayerData>> ReadPlayers(Json::JsonView json, std::string_view key) {
    return ReadPlayers(json, key, [](const Json::JsonObject&) {});
}

}  // namespace

void RoomLoadingData::Decode(Json::JsonView json) {
    // A message carrying only "users" empties `bots` too. The caller has to raise `version`
    // afterwards, as OnRefreshRoomPlayers does through LoadingDataChanged.
    users = ReadPlayers(json, "users");
    bots = ReadPlayers(json, "bots");
}

void RoomData::Decode(Json::JsonView json) {
    roomId = JsonValuesUtils::GetString(json, "roomId");
    trackString = JsonValuesUtils::GetString(json, "track");
    // Scene and kind may both end up none here; ServerMatchmaking checks them before it loads
    // anything.
    sceneInfo = DB::JsonDBItemUtils::GetDBItem<RideSceneInfo>(json, "scene");
    roomInfo = DB::JsonDBItemUtils::GetDBItem<RideRoomInfo>(json, "roomType");
    users = ReadPlayers(json, "users");
    // The callback below appends, so a second decode would otherwise leave the old difficulties in
    // front and shift every index.
    botDifficults.clear();
    bots = ReadPlayers(json, "bots", [this](const Json::JsonObject& bot) {
        // A bot without "difficult" still adds an entry, the default, so index i means the same
        // bot in both lists.
        botDifficults.push_back(JsonValuesUtils::GetSingle(&bot, "difficult"));
    });
    // An unreadable time counts as absent.
    createdAt = JsonValuesUtils::GetDateTime(json, "createdAt", SyncTime::serverTimer().now());
    waitUsersTime = JsonValuesUtils::GetSingle(json, "waitUsersTime");
    customParams = Json::JsonCodingUtils::GetDecoding<std::shared_ptr<RideCustomParams>>(json, "customParams");
    if (!customParams) customParams = std::make_shared<RideCustomParams>();
    masterId = JsonValuesUtils::GetString(json, "masterId");
    ticket = JsonValuesUtils::GetString(json, "ticket");
}

}  // namespace Corvel::Brolt
