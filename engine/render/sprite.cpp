/*
 * Turns a pixel rectangle of a texture into a quad the frame can draw. A sprite read from data and
 * one made in code both go through Check, which returns its complaint as text so that either path
 * can throw its own kind of exception. At draw time AppendDrawn takes texture, uvRect, size and
 * pivot from the sprite, copies them into the frame's sprite list and leaves the entry's index and
 * world bounds in the draw.
 */
#include "engine/render/sprite.h"

#include <memory>

#include "engine/core/component_factory.h"
#include "engine/core/player_context.h"
#include "engine/core/transform.h"
#include "engine/lang/errors.h"
#include "engine/reflect/module.h"
#include "engine/reflect/type.h"
#include "engine/render/render_backend.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture2d.h"
#include "engine/resources/asset_loading.h"
#include "engine/resources/asset_reader.h"
#include "engine/resources/data_asset.h"

namespace Engine {

// Sprites are their stored fields; a rectangle outside its texture is refused.
class SpriteReader final : public AssetReader {
public:
    const Reflect::Type* BaseType() const override { return Reflect::Type::Of<Sprite>(); }
    // The base Fill has to run first: Check reads the rectangle and texture that it stores.
    void Fill(Object& asset, const AssetDescription& description, AssetLoading& loading) const override {
        AssetReader::Fill(asset, description, loading);
        const std::string problem = static_cast<Sprite&>(asset).Check();
        if (!problem.empty()) throw DataError(".fields.rect", problem);
    }
};

Sprite& Sprite::Create(const Ref<Texture2D>& texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit,
                       const Vector4& border, std::string name) {
    auto made = std::make_unique<Sprite>();
    made->set_name(std::move(name));
    made->texture_ = texture;
    made->rect_ = rect;
    made->pivot_ = pivot;
    made->pixelsPerUnit_ = pixelsPerUnit;
    made->border_ = border;
    // Checked while the sprite is still held by the unique_ptr, so a refused one is destroyed by
    // the throw and the player never owns it.
    const std::string problem = made->Check();
    if (!problem.empty()) throw ArgumentException(problem);
    Sprite& result = *made;
    PlayerContext::Require().Own(std::move(made));
    return result;
}

std::string Sprite::Check() const {
    const Texture2D* picture = texture_.get();
    // A texture described in data may not be filled yet when its sprite is (it has no size
    // then); PNG textures, what sprites come from, are whole as soon as they are read.
    if (picture == nullptr || (picture->width() == 0 && picture->height() == 0)) return "";
    // Edges may touch the texture's border: on a texture 64 wide, x 32 with width 32 ends at 64
    // and passes, while width 33 ends at 65 and is refused.
    if (rect_.x < 0 || rect_.y < 0 || rect_.width < 0 || rect_.height < 0 ||
        rect_.x + rect_.width > static_cast<float>(picture->width()) ||
        rect_.y + rect_.height > static_cast<float>(picture->height())) {
        return "Sprite " + name() + ": its rectangle lies outside its texture (" + std::to_string(picture->width()) +
               " x " + std::to_string(picture->height()) + ")";
    }
    return "";
}

Vector2 Sprite::size() const {
    // A zero or negative density falls back to 100, which keeps the division finite; 200 pixels
    // then measure 2 units.
    const float ppu = pixelsPerUnit_ > 0.0f ? pixelsPerUnit_ : 100.0f;
    return Vector2(rect_.width / ppu, rect_.height / ppu);
}

Rect Sprite::uvRect() const {
    const Texture2D* picture = texture_.get();
    // Without a usable size the whole 0-to-1 square is returned, avoiding a division by zero.
    // Otherwise x 32, width 32 on a texture 128 wide gives 0.25 and 0.25.
    if (picture == nullptr || picture->width() <= 0 || picture->height() <= 0) return Rect(0, 0, 1, 1);
    const auto w = static_cast<float>(picture->width());
    const auto h = static_cast<float>(picture->height());
    return Rect(rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h);
}

bool SpriteRenderer::AppendDrawn(RenderFrame& frame, RendererDraw& draw) const {
    const Sprite* sprite = sprite_.get();
    if (sprite == nullptr) return false;
    SpriteDraw drawn;
    drawn.texture = sprite->texture().get();
    drawn.uvRect = sprite->uvRect();
    drawn.size = sprite->size();
    drawn.pivot = sprite->pivot();
    drawn.color = color_;
    // Taken before the push, so it is the index the new entry is about to get: with 3 sprites in
    // the list it is 3.
    draw.sprite = static_cast<int32_t>(frame.sprites.size());
    frame.sprites.push_back(drawn);
    // The quad's box, placed by the node.
    const Vector3 low(-drawn.pivot.x * drawn.size.x, -drawn.pivot.y * drawn.size.y, 0.0f);
    const Vector3 high = low + Vector3(drawn.size.x, drawn.size.y, 0.0f);
    Vector3 a(1e30f, 1e30f, 1e30f);
    Vector3 b(-1e30f, -1e30f, -1e30f);
    // All four corners are needed because the node may rotate the quad. A centred 1 × 1 quad
    // turned 45° about z puts low and high on one vertical line, so those two alone would give a
    // box of zero width. The caller must have set draw.localToWorld before this.
    for (const Vector3 corner : {low, Vector3(high.x, low.y, 0), high, Vector3(low.x, high.y, 0)}) {
        const Vector3 world = draw.localToWorld.MultiplyPoint3x4(corner);
        a = Vector3::Min(a, world);
        b = Vector3::Max(b, world);
    }
    draw.bounds = Bounds((a + b) * 0.5f, b - a);
    return true;
}

void Sprite::DescribeType(Reflect::Module& module) {
    AssetClass<Sprite>(module, "Engine.Sprite")
        .Base<Object>()
        .Field("texture", &Sprite::texture_, Reflect::Private | Reflect::Stored)
        .Field("rect", &Sprite::rect_, Reflect::Private | Reflect::Stored)
        .Field("pivot", &Sprite::pivot_, Reflect::Private | Reflect::Stored)
        .Field("pixelsPerUnit", &Sprite::pixelsPerUnit_, Reflect::Private | Reflect::Stored)
        .Field("border", &Sprite::border_, Reflect::Private | Reflect::Stored);
    ComponentClass<SpriteRenderer>(module, "Engine.SpriteRenderer")
        .Base<Renderer>()
        .Property("sprite", &SpriteRenderer::sprite, &SpriteRenderer::set_sprite)
        .Property("color", &SpriteRenderer::color, &SpriteRenderer::set_color);
    // Lets sprite assets be read through SpriteReader, and so through its rectangle check.
    AssetReaders::Register(std::make_shared<SpriteReader>());
}

}  // namespace Engine
