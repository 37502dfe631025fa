/*
 * Registers both icon renderers through one library block, whose callback defines the shared
 * module and describes the part renderer and then the bike renderer in it.
 */
#include "bike/icons/icons_types.h"

#include "bike/icons/bike_data_renderer.h"
#include "bike/icons/bike_part_renderer.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"

namespace Corvel::Brolt {

void RegisterBikeIconTypes() {
    Engine::Reflect::Registry::RegisterLibrary("Corvel.BikeIcons", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        BikePartRenderer::DescribeType(brolt);
        BikeDataRenderer::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
