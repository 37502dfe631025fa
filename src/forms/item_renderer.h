#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/render/render_enums.h"

namespace Engine {
class Camera;
class Light;
class Texture2D;
}  // namespace Engine

namespace Corvel {

// The off-screen icon renderer: icons of items are rendered from their models at run
// time with this component's camera and light, which stay disabled except while
// rendering. Requests are worked one at a time in queue order by one routine on this
// component: the request's preparation runs to its end, the camera draws once into a
// temporary render texture that is copied into a new texture for the callback, and a
// frame passes before the next request starts; the routine ends when the queue is empty.
class ItemRenderer : public Engine::Behaviour {
public:
    static constexpr int32_t DefaultAntiAlising = 1;

    using Callback = std::function<void(const Engine::Ref<Engine::Texture2D>&)>;

    // One icon to render, passed and queued by value (the preparation routine makes it
    // move-only).
    struct IconRequest {
        int32_t width = 0;
        int32_t height = 0;
        int32_t depthBuffer = 0;
        Engine::TextureFormat format = Engine::TextureFormat::ARGB32;
        Engine::Ref<Engine::Camera> camera;
        int32_t antiAliasing = DefaultAntiAlising;
        // Run to its end before rendering (its waits pass to the engine); may be empty.
        Engine::Routine preRender;
        // Receives the finished texture; may be empty.
        Callback callback;
    };

    Engine::Ref<Engine::Camera> camera;
    Engine::Ref<Engine::Light> light;
    int32_t defaultImageWidth = 256;
    int32_t defaultImageHeight = 256;
    int32_t defaultDepthBuffer = 16;
    Engine::TextureFormat defaultTextureFormat = Engine::TextureFormat::ARGB32;

    // The configured default size, depth buffer and format, this renderer's camera,
    // anti-aliasing 1, no preparation and no callback.
    IconRequest CreateDefaultRequest() const;
    // Queues the request and starts the worker unless it is running or the renderer's node
    // is inactive (the request then waits for a call on an active renderer).
    //
    // Every request is answered once: a request whose camera is none gets no texture
    // (after the null-reference error) and the worker goes on; the request in hand when
    // the node is deactivated gets no texture, while the queued ones wait; destroying the
    // renderer answers every request left with no texture.
    void MakeTexture(IconRequest request);
    // A request with the default size, depth buffer and format, this renderer's camera and
    // anti-aliasing 1.
    void MakeTexture(Engine::Routine preRender, Callback callback);
    // The same with the given size.
    void MakeTexture(Engine::Routine preRender, int32_t width, int32_t height, Callback callback);
    // The same with everything given but the camera (this renderer's) and anti-aliasing (1).
    void MakeTexture(Engine::Routine preRender, int32_t width, int32_t height, int32_t depthBuffer,
                     Engine::TextureFormat format, Callback callback);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Engine::Routine C_MakeTextures();
    // Draws the request's camera with the camera and the light switched on for the draw
    // only; the texture is owned by the player until destroyed.
    Engine::Ref<Engine::Texture2D> Render(const IconRequest& request);

    // Answers the request in hand, if any, with no texture.
    void DropInHand();

    std::deque<IconRequest> _requests;
    // The request the worker took from the queue, until its callback is called; kept here
    // so that a worker stopped with its node can still answer it.
    std::optional<IconRequest> _inHand;
    Engine::RoutineHandle _worker;
    // Set while the worker is being started: its first step runs inside the start call,
    // and a preparation or callback queuing a request then must not start a second one.
    bool _starting = false;
};

}  // namespace Corvel
