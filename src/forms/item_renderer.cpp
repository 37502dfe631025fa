#include "forms/item_renderer.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/texture.h"
#include "engine/render/texture2d.h"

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

void ItemRenderer::MakeTexture(IconRequest request) {
    _requests.push_back(std::move(request));
    if (_starting || _worker.isRunning()) {
        return;
    }
    // The first step runs inside the start call, and a callback there may destroy this
    // component: nothing of it is touched afterwards unless it is still alive.
    const Engine::Ref<ItemRenderer> self(this);
    _starting = true;
    Engine::RoutineHandle worker;
    try {
        worker = StartRoutine(C_MakeTextures());
    } catch (...) {
        if (self) _starting = false;
        throw;
    }
    if (self) {
        _starting = false;
        _worker = std::move(worker);
    }
}

Engine::Routine ItemRenderer::C_MakeTextures() {
    while (!_requests.empty()) {
        IconRequest request = std::move(_requests.front());
        _requests.pop_front();
        if (request.preRender.IsOpen()) {
            co_yield std::move(request.preRender);
        }
        const Engine::Ref<Engine::Texture2D> texture = Render(request);
        // The callback may queue more, or destroy this component: nothing of it is
        // touched until the frame's wait is over, which a destroyed component never sees.
        if (request.callback) request.callback(texture);
        co_yield nullptr;
    }
}

Engine::Ref<Engine::Texture2D> ItemRenderer::Render(const IconRequest& request) {
    Engine::Camera& view = *request.camera;
    view.set_enabled(true);
    if (Engine::Light* own = light.get()) own->set_enabled(true);
    Engine::RenderTexture& target =
        Engine::RenderTexture::GetTemporary(request.width, request.height, request.depthBuffer, request.antiAliasing);
    const Engine::Ref<Engine::RenderTexture> previous = view.targetTexture();
    view.set_targetTexture(Engine::Ref<Engine::RenderTexture>(&target));
    view.Render();
    Engine::Texture2D& texture = Engine::Texture2D::Create(request.width, request.height, request.format);
    texture.ReadPixels(target);
    texture.Apply();
    view.set_targetTexture(previous);
    Engine::RenderTexture::ReleaseTemporary(target);
    view.set_enabled(false);
    if (Engine::Light* own = light.get()) own->set_enabled(false);
    return Engine::Ref<Engine::Texture2D>(&texture);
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
