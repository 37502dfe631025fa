/*
 * Renders a camera's view into textures from a queue of requests that a single coroutine works
 * through in order. The MakeTexture overloads fill in defaults and end in the one that queues the
 * request and, if possible, starts the worker. The request being worked on is held in `_inHand`,
 * so its callback can still be answered with an empty texture when the worker is stopped.
 */
#include "forms/item_renderer.h"

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/errors.h"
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

void ItemRenderer::MakeTexture(Engine::Routine preRender, Callback callback) {
    MakeTexture(std::move(preRender), defaultImageWidth, defaultImageHeight, std::move(callback));
}

void ItemRenderer::MakeTexture(Engine::Routine preRender, int32_t width, int32_t height, Callback callback) {
    MakeTexture(std::move(preRender), width, height, defaultDepthBuffer, defaultTextureFormat, std::move(callback));
}

void ItemRenderer::MakeTexture(Engine::Routine preRender, int32_t width, int32_t height, int32_t depthBuffer,
                               Engine::TextureFormat format, Callback callback) {
    // Starting from the defaults supplies the camera and anti-aliasing, which have no parameters
    // here.
    IconRequest request = CreateDefaultRequest();
    request.width = width;
    request.height = height;
    request.depthBuffer = depthBuffer;
    request.format = format;
    request.preRender = std::move(preRender);
    request.callback = std::move(callback);
    MakeTexture(std::move(request));
}

void ItemRenderer::MakeTexture(IconRequest request) {
    _requests.push_back(std::move(request));
    // The request just stays queued in these cases. `_starting` covers the first step of the
    // worker, which runs before `_worker` is assigned: a nested call from there must not start a
    // second one.
    if (_starting || _worker.isRunning() || !sceneNode().activeInHierarchy()) {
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
        // Without this reset, a start that threw would block later ones.
        if (self) _starting = false;
        throw;
    }
    if (self) {
        _starting = false;
        _worker = std::move(worker);
    }
}

Engine::Routine ItemRenderer::C_MakeTextures() {
    // A worker that ended on an error left its request in hand.
    DropInHand();
    while (!_requests.empty()) {
        _inHand = std::move(_requests.front());
        _requests.pop_front();
        if (_inHand->preRender.IsOpen()) {
            // The worker waits for this routine to finish before it renders. The camera is tested
            // only afterwards, as the routine may have changed the scene.
            Engine::Routine prepare = std::move(_inHand->preRender);
            co_yield std::move(prepare);
        }
        Engine::Ref<Engine::Texture2D> texture;
        if (_inHand->camera) {
            texture = Render(*_inHand);
        } else {
            Engine::Log::Exception(Engine::NullReferenceException("The icon request has no camera"),
                                   Engine::Ref<Engine::Object>(this));
        }
        Callback callback = std::move(_inHand->callback);
        // Emptied before the callback runs: if that deactivates the node, DropInHand finds nothing
        // and the callback is not called twice.
        _inHand.reset();
        // The callback may queue more, or destroy this component: nothing of it is
        // touched until the frame's wait is over, which a destroyed component never sees.
        if (callback) callback(texture);
        co_yield nullptr;
    }
}

void ItemRenderer::DropInHand() {
    if (!_inHand.has_value()) return;
    Callback callback = std::move(_inHand->callback);
    _inHand.reset();
    if (callback) callback({});
}

// Answers only the request in hand; those still queued are kept.
void ItemRenderer::OnDisable() {
    // Deactivating the node has stopped the worker; disabling the component alone does not.
    if (!sceneNode().activeInHierarchy()) DropInHand();
}

void ItemRenderer::OnDestroy() {
    const Engine::Ref<ItemRenderer> self(this);
    DropInHand();
    // Each callback may destroy or queue something, so both conditions are tested again every
    // round and each request is popped before its callback is called.
    while (self && !_requests.empty()) {
        Callback callback = std::move(_requests.front().callback);
        _requests.pop_front();
        if (callback) callback({});
    }
}

// Needs a live camera, which the worker checks beforehand. The caller receives the new texture;
// nothing here keeps or destroys it.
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
    // The pixels must be copied while the temporary target is still held, as it is released below.
    texture.ReadPixels(target);
    texture.Apply();
    // Put back before the release, so the camera is not left pointing at a target that has been
    // given up.
    view.set_targetTexture(previous);
    Engine::RenderTexture::ReleaseTemporary(target);
    view.set_enabled(false);
    if (Engine::Light* own = light.get()) own->set_enabled(false);
    return Engine::Ref<Engine::Texture2D>(&texture);
}

// Camera and light stay off between requests and are on only while Render runs, so they take no
// part in the normal drawing of the scene.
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
