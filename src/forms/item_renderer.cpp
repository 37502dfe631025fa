#include "forms/item_renderer.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"

namespace Corvel {

ItemRenderer::IconRequest ItemRenderer::CreateDefaultRequest() const {
    IconRequest request;
    request.width = defaultImageWidth;
    request.height = defaultImageHeight;
    request.depthBuffer = defaultDepthBuffer;
    request.format = defaultTextureFormat;
    request.camera = camera;
    request.antiAliasing = DefaultAntiAlising;
    return request;
}

void ItemRenderer::Awake() {
    if (Engine::Camera* own = camera.get()) own->set_enabled(false);
    if (Engine::Light* own = light.get()) own->set_enabled(false);
}

void ItemRenderer::DescribeType(Engine::Reflect::Module& module) {
    using R = ItemRenderer;
    Engine::ComponentClass<R>(module, "Corvel.ItemRenderer")
        .Base<Engine::Behaviour>()
        .Field("camera", &R::camera)
        .Field("light", &R::light)
        .Field("defaultImageWidth", &R::defaultImageWidth)
        .Field("defaultImageHeight", &R::defaultImageHeight)
        .Field("defaultDepthBuffer", &R::defaultDepthBuffer)
        .Field("defaultTextureFormat", &R::defaultTextureFormat);
}

}  // namespace Corvel
