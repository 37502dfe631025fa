#pragma once

#include "engine/core/ref.h"
#include "engine/lang/enumerable.h"

namespace Corvel::Brolt {

class RideSceneInfo;
class TrackSceneObjectInfo;
enum class TrackObjectType : int32_t;

class TrackUtils {
public:
    TrackUtils() = delete;

    // The race-scene item named like the active scene, or none; when none is found and
    // `check` is set, logs the error "No scene info with name \"<scene>\"".
    static Engine::Ref<RideSceneInfo> GetCurrentScene(bool check);
    // Every track object of the item registry (in registry order) that belongs to the scene
    // item and is of the kind, read as the sequence is walked.
    static Engine::Enumerable<Engine::Ref<TrackSceneObjectInfo>> GetSceneObjects(
        const Engine::Ref<RideSceneInfo>& sceneInfo, TrackObjectType type);
    // The same for the current scene (GetCurrentScene(true)).
    static Engine::Enumerable<Engine::Ref<TrackSceneObjectInfo>> GetSceneObjects(TrackObjectType type);
};

}  // namespace Corvel::Brolt
