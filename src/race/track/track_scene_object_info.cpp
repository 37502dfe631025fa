/*
 * Registers the reflected names and fields of the records that tie track objects to a race scene.
 * TrackSceneObjectInfo is registered as an asset on top of the database item, and TrackScene as a
 * component that sits in a scene.
 */
#include "race/track/track_scene_object_info.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/resources/data_asset.h"
#include "race/track/ride_scene_info.h"

namespace Corvel::Brolt {

void TrackSceneObjectInfo::DescribeType(Engine::Reflect::Module& module) {
    // Registered ahead of the asset class, whose objectType field uses this enumeration.
    module.Enum<TrackObjectType>("Corvel.Brolt.TrackObjectType")
        .Value("None", TrackObjectType::None)
        .Value("TrackStart", TrackObjectType::TrackStart)
        .Value("TrackFinsih", TrackObjectType::TrackFinsih)
        .Value("TrackItem", TrackObjectType::TrackItem)
        .Value("TrackBackground", TrackObjectType::TrackBackground)
        .Value("Other", TrackObjectType::Other);
    // Only the database item is named as base here; the ITrackItemInfo interface is not registered
    // with it.
    Engine::AssetClass<TrackSceneObjectInfo>(module, "Corvel.Brolt.TrackSceneObjectInfo")
        .Base<DB::DBItem>()
        .Field("sceneInfo", &TrackSceneObjectInfo::sceneInfo)
        .Field("objectType", &TrackSceneObjectInfo::objectType)
        .Field("trackItemName", &TrackSceneObjectInfo::trackItemName)
        .Field("trackItemLength", &TrackSceneObjectInfo::trackItemLength);
}

void TrackScene::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<TrackScene>(module, "Corvel.Brolt.TrackScene")
        .Base<Engine::Behaviour>()
        .Field("sceneInfo", &TrackScene::sceneInfo);
}

}  // namespace Corvel::Brolt
