/*
 * Describes the scene graphics types to the reflection registry as one library block.
 * RegisterScenesTypes passes the registry a callback, and that callback defines a single module
 * and hands it to each type's own DescribeType, so the fields and methods of a type are listed
 * beside the type and not here.
 */
#include "app/scenes/scenes_types.h"

#include "app/scenes/item_render_options.h"
#include "app/scenes/light_manager.h"
#include "app/scenes/material_instance.h"
#include "app/scenes/render_settings_manager.h"
#include "app/scenes/scene_layer_manager.h"
#include "app/scenes/scene_render_settings.h"
#include "app/scenes/sub_scene.h"
#include "engine/reflect/registry.h"
#include "forms/item_renderer.h"

namespace Corvel::Brolt {

void RegisterScenesTypes() {
    // The two names differ: "Corvel.Scenes" names the block, while "Corvel.Brolt" is the module
    // the types join and the prefix of their reflected names, as in "Corvel.Brolt.SubScene".
    Engine::Reflect::Registry::RegisterLibrary("Corvel.Scenes", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        SceneRenderSettings::DescribeType(brolt);
        RenderSettingsManager::DescribeType(brolt);
        RenderSettingsLoader::DescribeType(brolt);
        RideSceneRenderSettingsLoader::DescribeType(brolt);
        LightManager::DescribeType(brolt);
        LightLoader::DescribeType(brolt);
        SceneLayerManager::DescribeType(brolt);
        SceneLayerComponent::DescribeType(brolt);
        SceneLayerComponentCamera::DescribeType(brolt);
        SubScene::DescribeType(brolt);
        SubSceneObject::DescribeType(brolt);
        // Described ahead of the kinds below, whose own descriptions name it as their Base.
        SubSceneComponent::DescribeType(brolt);
        SubSceneComponentCameras::DescribeType(brolt);
        SubSceneComponentGlobalCameras::DescribeType(brolt);
        SubSceneComponentSceneNodes::DescribeType(brolt);
        SubSceneComponentMessages::DescribeType(brolt);
        SubSceneInfo::DescribeType(brolt);
        MaterialInstance::DescribeType(brolt);
        ItemRenderOptions::DescribeType(brolt);
        // The icon renderer, which these types use, until the forms subsystem has a block
        // of its own.
        ItemRenderer::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
