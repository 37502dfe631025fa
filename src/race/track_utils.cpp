/*
 * Looks up the race-scene item that has the active scene's name, returning an empty reference when
 * there is none and logging that only if the caller asks.
 */
#include "race/track_utils.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/lang/format.h"
#include "race/ride_scene_info.h"

namespace Corvel::Brolt {

Engine::Ref<RideSceneInfo> TrackUtils::GetCurrentScene(bool check) {
    const std::string name = Engine::SceneManager::GetActiveScene().name();
    Engine::Ref<RideSceneInfo> scene = DB::DBList::GetItem<RideSceneInfo>(name);
    if (!scene && check) {
        Engine::Log::Error(Engine::Format("No scene info with name \"{0}\"", name));
    }
    return scene;
}

}  // namespace Corvel::Brolt
