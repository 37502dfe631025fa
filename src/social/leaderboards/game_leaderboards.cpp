/*
 * Keeps one live controller per leaderboard item and hands it out by item. Awake fills the map
 * from the item database, GetLeaderboard searches it, and ClearCache clears the controllers' rows
 * without removing the controllers. The static calls go through the shared instance, so without
 * one GetLeaderboard returns null and ClearCache does nothing.
 */
#include "social/leaderboards/game_leaderboards.h"

#include <vector>

#include "app/db/app/implementation_info.h"
#include "app/db/db_resources.h"
#include "core/extra/game_extra_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Brolt {

void GameLeaderboards::Awake() {
    if (!GameExtraUtils::CheckGlobalInstance(this, _instance)) return;
    for (const Engine::Ref<GameLeaderboardInfo>& item : DB::DBList::GetItems<GameLeaderboardInfo>()) {
        if (!item) continue;
        // The template comes from the supported implementation, but the map below is keyed by the
        // original item, which is what GetLeaderboard compares with.
        const Engine::Ref<DB::IDBItem> source =
            DB::App::ImplementationUtils::GetSupportedImplementationOrSelf(Engine::Ref<DB::IDBItem>(item));
        const Engine::Ref<GameLeaderboard> prefab =
            source ? DB::DBUtils::LoadTemplate<GameLeaderboard>(source.get()) : Engine::Ref<GameLeaderboard>();
        // An item without a template is logged and skipped; the remaining items still get their
        // controllers.
        if (!prefab) {
            Engine::Log::Error("No leaderboard template for " + item->name());
            continue;
        }
        GameLeaderboard& clone = Engine::Object::Instantiate(*prefab, &transform(), false);
        clone.sceneNode().set_name(item->name());
        Utils::TransformUtils::ResetPRS(clone.transform(), &transform());
        _leaderboards.Set(item, Engine::Ref<GameLeaderboard>(&clone));
    }
}

void GameLeaderboards::OnDestroy() {
    // Only the registered module clears the shared reference; a duplicate being destroyed must
    // leave the first one in place.
    if (_instance.get() == this) _instance = {};
}

GameLeaderboard* GameLeaderboards::GetLeaderboard(const GameLeaderboardInfo* info) {
    GameLeaderboards* module = instance();
    if (module == nullptr || info == nullptr) return nullptr;
    // A linear search by address, which lets a const pointer be looked up without building a key.
    for (const auto& [item, leaderboard] : module->_leaderboards) {
        if (item.get() == info) return leaderboard.get();
    }
    return nullptr;
}

void GameLeaderboards::ClearCache() {
    GameLeaderboards* module = instance();
    if (module == nullptr) return;
    // A handler may change the map: clear a copy of its controllers.
    std::vector<Engine::Ref<GameLeaderboard>> leaderboards;
    for (const auto& [item, leaderboard] : module->_leaderboards) leaderboards.push_back(leaderboard);
    for (const Engine::Ref<GameLeaderboard>& leaderboard : leaderboards) {
        if (leaderboard) leaderboard->ClearPlayers();
    }
}

void GameLeaderboards::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GameLeaderboards>(module, "Corvel.Brolt.GameLeaderboards")
        .Base<Engine::Behaviour>()
        .Method("ClearCache", &GameLeaderboards::ClearCache);
}

}  // namespace Corvel::Brolt
