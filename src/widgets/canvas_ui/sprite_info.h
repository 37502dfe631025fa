#pragma once

#include "engine/core/ref.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/resources/data_asset.h"

namespace Corvel::CanvasUI {

// One sprite as a data asset, referenced from screens and bindings.
class SpriteInfo : public Engine::DataAsset {
public:
    Engine::Ref<Engine::Sprite> sprite;

    static void DescribeType(Engine::Reflect::Module& module);
};

// One texture as a data asset, referenced from screens and bindings.
class TextureInfo : public Engine::DataAsset {
public:
    Engine::Ref<Engine::Texture2D> texture;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::CanvasUI
