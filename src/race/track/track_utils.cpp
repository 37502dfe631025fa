/*
 * Finds the race-scene item for the active scene and lists the track objects that belong to it.
 * The listing is a lazy sequence: SceneObjects filters the registry by scene and kind only while a
 * caller walks it.
 */
#include "race/track/track_utils.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/lang/format.h"
#include "engine/lang/generator.h"
#include "race/track/ride_scene_info.h"
#include "race/track/track_scene_object_info.h"

namespace Corvel::Brolt {

namespace {

Engine::Generator<Engine::Ref<TrackSceneObjectInfo>> SceneObjects(Engine::Ref<RideSceneInfo> sceneInfo,
                                                                  TrackObjectType type) {
    // Without this an empty scene would match the objects whose own sceneInfo is empty.
    if (!sceneInfo) co_return;
    // By position: the registry's list may be replaced while the sequence is suspended.
    for (size_t i = 0; i < DB::DBList::GetItems<TrackSceneObjectInfo>().size(); ++i) {
        const Engine::Ref<TrackSceneObjectInfo> item = DB::DBList::GetItems<TrackSceneObjectInfo>()[i];
        if (item && item->sceneInfo == sceneInfo && item->objectType == type) co_yield item;
    }
}

}  // namespace

Engine::Ref<RideSceneInfo> TrackUtils::GetCurrentScene(bool check) {
    const std::string name = Engine::SceneManager::GetActiveScene().name();
    Engine::Ref<RideSceneInfo> scene = DB::DBList::GetItem<RideSceneInfo>(name);
    if (!scene && check) {
        Engine::Log::Error(Engine::Format("No scene info with name \"{0}\"", name));
    }
    return scene;
}

Engine::Enumerable<Engine::Ref<TrackSceneObjectInfo>> TrackUtils::GetSceneObjects(
    const Engine::Ref<RideSceneInfo>& sceneInfo, TrackObjectType type) {
    // SceneObjects takes the scene by value, because its body runs after this call has returned
    // and the caller's reference may be gone.
    return Engine::Enumerable<Engine::Ref<TrackSceneObjectInfo>>::FromGenerator(&SceneObjects, sceneInfo, type);
}

Engine::Enumerable<Engine::Ref<TrackSceneObjectInfo>> TrackUtils::GetSceneObjects(TrackObjectType type) {
    // The scene is looked up now, not during the walk. If it is missing, the error is logged and
    // the sequence is empty.
    return GetSceneObjects(GetCurrentScene(true), type);
}

}  // namespace Corvel::Brolt
