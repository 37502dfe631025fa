/*
 * Exposes the fields of one leaderboard row as reflected properties. The getters read the current
 * item afresh through player() and store nothing, so they follow a change of item by themselves.
 * When the row or its user is missing, the value getters fall back to an empty string, 0 or null.
 */
#include "social/leaderboards/gui_item_view_game_leaderboard_player.h"

#include "economy/counters/game_counter_info.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "social/users/user_data.h"
#include "social/users/user_data_utils.h"

namespace Corvel::Brolt {

// Null has two causes, no row or a row without a user; the id and name getters treat them alike.
std::shared_ptr<IUserData> GUIItemViewGameLeaderboardPlayer::userData() const {
    const GameLeaderboardPlayerPtr row = player();
    return row ? row->userData : nullptr;
}

std::string GUIItemViewGameLeaderboardPlayer::profileId() const {
    const std::shared_ptr<IUserData> user = userData();
    return user ? user->id() : std::string();
}

int32_t GUIItemViewGameLeaderboardPlayer::playerIndex() const {
    const GameLeaderboardPlayerPtr row = player();
    // Index 0 shows as place 1 and index 9 as place 10, which leaves 0 free to mean no row.
    return row ? row->index + 1 : 0;
}

std::string GUIItemViewGameLeaderboardPlayer::playerName() const {
    const std::shared_ptr<IUserData> user = userData();
    return user ? user->name() : std::string();
}

int32_t GUIItemViewGameLeaderboardPlayer::playerPoints() const {
    const GameLeaderboardPlayerPtr row = player();
    return row ? row->points : 0;
}

Engine::Ref<PointType> GUIItemViewGameLeaderboardPlayer::pointType() const {
    const GameLeaderboardPlayerPtr row = player();
    return row ? row->pointType : Engine::Ref<PointType>();
}

// The temporary shared pointer from userData() lives until the call ends, so the raw pointer stays
// valid during the check.
bool GUIItemViewGameLeaderboardPlayer::isLocalPlayer() const { return UserDataUtils::IsLocalPlayer(userData().get()); }

void GUIItemViewGameLeaderboardPlayer::DescribeType(Engine::Reflect::Module& module) {
    using View = GUIItemViewGameLeaderboardPlayer;
    Engine::ComponentClass<View>(module, "Corvel.Brolt.GUIItemViewGameLeaderboardPlayer")
        .Base<GUIItemView>()
        .Property("player", &View::player)
        .Property("userData", &View::userData)
        .Property("profileId", &View::profileId)
        .Property("playerIndex", &View::playerIndex)
        .Property("playerName", &View::playerName)
        .Property("playerScore", &View::playerScore)
        .Property("playerPoints", &View::playerPoints)
        .Property("pointType", &View::pointType)
        .Property("isLocalPlayer", &View::isLocalPlayer);
}

}  // namespace Corvel::Brolt
