#include "engine/render/sprite.h"

#include <memory>

#include "engine/core/player_context.h"
#include "engine/reflect/module.h"
#include "engine/resources/data_asset.h"

namespace Engine {

Sprite& Sprite::Create(Ref<Texture2D> texture, const Rect& rect, const Vector4& border) {
    auto sprite = std::make_unique<Sprite>(std::move(texture), rect, border);
    Sprite& result = *sprite;
    PlayerContext::Require().Own(std::move(sprite));
    return result;
}

Vector4 Sprite::uv() const {
    const Texture2D* texture = texture_.get();
    if (texture == nullptr || texture->width() <= 0 || texture->height() <= 0) {
        return Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    }
    const auto w = static_cast<float>(texture->width());
    const auto h = static_cast<float>(texture->height());
    return Vector4(rect_.xMin() / w, rect_.yMin() / h, rect_.xMax() / w, rect_.yMax() / h);
}

void Sprite::DescribeType(Reflect::Module& module) {
    AssetClass<Sprite>(module, "Engine.Sprite")
        .Base<Object>()
        .Field("texture", &Sprite::texture_, Reflect::Private | Reflect::Stored)
        .Field("rect", &Sprite::rect_, Reflect::Private | Reflect::Stored)
        .Field("border", &Sprite::border_, Reflect::Private | Reflect::Stored);
}

}  // namespace Engine
