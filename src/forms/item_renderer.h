#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/render/render_enums.h"

namespace Engine {
class Camera;
class Light;
class Texture2D;
}  // namespace Engine

namespace Corvel {

// The off-screen icon renderer: icons of items are rendered from their models at run
// time with this component's camera and light, which stay disabled except while
// rendering.
class ItemRenderer : public Engine::Behaviour {
public:
    static constexpr int32_t DefaultAntiAlising = 1;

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
        std::function<void(const Engine::Ref<Engine::Texture2D>&)> callback;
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

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
};

}  // namespace Corvel
