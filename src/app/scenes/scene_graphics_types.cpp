#include "app/scenes/scene_graphics_types.h"

#include "app/scenes/graphics_optimizer.h"
#include "app/scenes/lightmap_utils.h"
#include "app/scenes/track_model_data.h"
#include "engine/reflect/registry.h"
#include "race/ride_scene_info.h"

namespace Corvel::Brolt {

void RegisterSceneGraphicsTypes() {
    Engine::Reflect::Registry::RegisterLibrary("Corvel.SceneGraphics", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        // The race scene item is the race subsystem's; the track models refer to it.
        RideSceneInfo::DescribeType(brolt);
        LightmapUtils::DescribeType(brolt);
        TemplateLightmapData::DescribeType(brolt);
        TrackItemLightmaps::DescribeType(brolt);
        TrackLightmapScaleSettings::DescribeType(brolt);
        TrackModelData::DescribeType(brolt);
        GraphicsOptimizer::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
