#pragma once

#include "engine/core/ref.h"

namespace Corvel::Brolt {

class RideSceneInfo;

class TrackUtils {
public:
    TrackUtils() = delete;

    // The race-scene item named like the active scene, or none; when none is found and
    // `check` is set, logs the error "No scene info with name \"<scene>\"".
    static Engine::Ref<RideSceneInfo> GetCurrentScene(bool check);
};

}  // namespace Corvel::Brolt
