/*
 * Registers two data asset types with the reflection module, each under its full name with its
 * base class and the single resource reference it holds as a named field.
 */
#include "widgets/canvas_ui/sprite_info.h"

#include "engine/reflect/module.h"

namespace Corvel::CanvasUI {

void SpriteInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<SpriteInfo>(module, "Corvel.CanvasUI.SpriteInfo")
        .Base<Engine::DataAsset>()
        .Field("sprite", &SpriteInfo::sprite);
}

void TextureInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<TextureInfo>(module, "Corvel.CanvasUI.TextureInfo")
        .Base<Engine::DataAsset>()
        .Field("texture", &TextureInfo::texture);
}

}  // namespace Corvel::CanvasUI
