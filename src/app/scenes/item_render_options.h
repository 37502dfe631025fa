#pragma once

#include <cstdint>

#include "engine/core/ref.h"
#include "forms/item_renderer.h"

namespace Engine {
class Camera;
}  // namespace Engine

namespace Corvel::Brolt {

// The icon options of one icon kind, set on its renderer's node: the size, the sample
// count and optionally a camera of its own.
struct ItemRenderOptions {
    Engine::Ref<Engine::Camera> camera;
    int32_t iconWidth = 512;
    int32_t iconHeight = 512;
    int32_t iconAntiAlising = 1;

    // The renderer's default request with these options applied; the depth buffer and
    // the format stay the renderer's, and so does its camera when these options have none.
    ItemRenderer::IconRequest CreateRequest(const ItemRenderer& renderer, Engine::Routine preRender,
                                            std::function<void(const Engine::Ref<Engine::Texture2D>&)> callback) const;
    // Disables the options' own camera, so it renders only while a request uses it.
    void ResetState() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
