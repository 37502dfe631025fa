#pragma once

#include <cstdint>
#include <string>

#include "app/db/db_item.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "race/track/i_track_item.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class RideSceneInfo;

enum class TrackObjectType : int32_t {
    None = 0,
    TrackStart = 1,
    TrackFinsih = 2,
    TrackItem = 3,
    TrackBackground = 4,
    Other = 5
};

// One track object a race scene offers; its template carries a TrackItemCustom.
class TrackSceneObjectInfo : public DB::DBItem, public virtual ITrackItemInfo {
public:
    Engine::Ref<RideSceneInfo> sceneInfo;
    TrackObjectType objectType = TrackObjectType::None;
    // The name level strings use; may be empty.
    std::string trackItemName;
    float trackItemLength = 0.0f;

    // `trackItemName` as stored, even when empty.
    std::string itemName() const override { return trackItemName; }
    float length() const override { return trackItemLength; }

    static void DescribeType(Engine::Reflect::Module& module);
};

// Names the race-scene item of the scene it sits in.
class TrackScene : public Engine::Behaviour {
public:
    Engine::Ref<RideSceneInfo> sceneInfo;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
