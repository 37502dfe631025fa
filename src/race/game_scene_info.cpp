/*
 * Registers the game's scene asset type for reflection, adding one popup reference to what its
 * base scene type describes.
 */
#include "race/game_scene_info.h"

#include "engine/reflect/module.h"
#include "engine/resources/data_asset.h"
#include "forms/gui_popup_info.h"

namespace Corvel {

void GameSceneInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<GameSceneInfo>(module, "Corvel.GameSceneInfo")
        .Base<SceneInfo>()
        .Field("loadingPopup", &GameSceneInfo::loadingPopup);
}

}  // namespace Corvel
