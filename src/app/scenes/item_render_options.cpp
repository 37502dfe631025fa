/*
 * Turns one set of icon options into a request by overlaying them on the renderer's defaults, and
 * switches the options' camera off between requests.
 */
#include "app/scenes/item_render_options.h"

#include "engine/reflect/module.h"
#include "engine/render/camera.h"

namespace Corvel::Brolt {

ItemRenderer::IconRequest ItemRenderOptions::CreateRequest(
    const ItemRenderer& renderer, Engine::Routine preRender,
    std::function<void(const Engine::Ref<Engine::Texture2D>&)> callback) const {
    ItemRenderer::IconRequest request = renderer.CreateDefaultRequest();
    request.width = iconWidth;
    request.height = iconHeight;
    // Overrides only with a camera that is set; an unconditional assignment would wipe out the
    // default request's camera.
    if (camera) request.camera = camera;
    request.antiAliasing = iconAntiAlising;
    request.preRender = std::move(preRender);
    request.callback = std::move(callback);
    return request;
}

// Const because only the camera changes, not the options; without a camera nothing happens.
void ItemRenderOptions::ResetState() const {
    if (Engine::Camera* own = camera.get()) own->set_enabled(false);
}

void ItemRenderOptions::DescribeType(Engine::Reflect::Module& module) {
    using O = ItemRenderOptions;
    module.Struct<O>("Corvel.Brolt.ItemRenderOptions")
        .Field("camera", &O::camera)
        .Field("iconWidth", &O::iconWidth)
        .Field("iconHeight", &O::iconHeight)
        .Field("iconAntiAlising", &O::iconAntiAlising);
}

}  // namespace Corvel::Brolt
