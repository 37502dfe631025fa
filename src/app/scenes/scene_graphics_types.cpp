/*
 * Registers the lightmap, track-model and graphics-optimiser types with the reflection registry as
 * one library: the block given to RegisterLibrary defines the module, and each type then adds its
 * own description to it.
 */
#include "app/scenes/scene_graphics_types.h"

#include "app/scenes/graphics_optimizer.h"
#include "app/scenes/lightmap_utils.h"
#include "app/scenes/track_model_data.h"
#include "engine/reflect/registry.h"

namespace Corvel::Brolt {

void RegisterSceneGraphicsTypes() {
    Engine::Reflect::Registry::RegisterLibrary("Corvel.SceneGraphics", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        LightmapUtils::DescribeType(brolt);
        TemplateLightmapData::DescribeType(brolt);
        TrackItemLightmaps::DescribeType(brolt);
        TrackLightmapScaleSettings::DescribeType(brolt);
        TrackModelData::DescribeType(brolt);
        GraphicsOptimizer::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
