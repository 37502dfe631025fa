/*
 * Builds a sprite's geometry from its atlas entry: one quad when simple, nine cells when sliced.
 * OnFill lays out positions, texture coordinates and colours, while OnRecolor rewrites only the
 * colours of vertices already laid out. The two must therefore agree on corner order and on how
 * the gradient multiplies the widget's colour. Setters store their value and mark the widget as
 * changed.
 */
#include "engine/widgets/widget_sprite.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/render/texture2d.h"
#include "engine/widgets/widget_world.h"

namespace Engine {

void WidgetSprite::set_atlas(const Ref<WidgetAtlas>& value) {
    atlas_ = value;
    MarkAsChanged();
}
void WidgetSprite::set_spriteName(const std::string& value) {
    // An equal name returns early and so does not mark the widget; the other setters mark it even
    // when the value stays the same.
    if (value == spriteName_) return;
    spriteName_ = value;
    MarkAsChanged();
}
void WidgetSprite::set_type(Type value) {
    type_ = value;
    MarkAsChanged();
}
void WidgetSprite::set_applyGradient(bool value) {
    applyGradient_ = value;
    MarkAsChanged();
}
void WidgetSprite::set_gradientTop(const Color& value) {
    gradientTop_ = value;
    MarkAsChanged();
}
void WidgetSprite::set_gradientBottom(const Color& value) {
    gradientBottom_ = value;
    MarkAsChanged();
}

bool WidgetSprite::OnRecolor(std::span<Vertex2D> vertices, const Color& color) {
    // Without vertices there is nothing to recolour, as when OnFill found no sprite or texture.
    if (vertices.empty()) return false;
    if (!applyGradient_) {
        // One colour over every vertex, sliced or not (a row's blend of two equal colours is that colour).
        const Color32 c = Rounded(color);
        for (Vertex2D& vertex : vertices) vertex.color = c;
        return true;
    }
    // A sliced sprite's rows blend by their heights: built again.
    if (type_ != Type::Simple || vertices.size() != 4) return false;
    // AddQuad's corners: bottom-left, top-left, top-right, bottom-right.
    const Color32 bottom(color * gradientBottom_);
    const Color32 top(color * gradientTop_);
    vertices[0].color = bottom;
    vertices[1].color = top;
    vertices[2].color = top;
    vertices[3].color = bottom;
    return true;
}

void WidgetSprite::OnFill(WidgetGeometry& geometry, const Color& color) {
    // Set ahead of the early returns, so it matches the gradient setting even when nothing is
    // drawn.
    RecolorsFlat(!applyGradient_);
    if (!atlas_) return;
    const WidgetSpriteData* sprite = atlas_->GetSprite(spriteName_);
    const Texture2D* texture = atlas_->texture().get();
    if (sprite == nullptr) {
        // OnFill can meet the same missing name again and again, so FirstMissing decides by atlas
        // and name whether to log it.
        if (WidgetWorld::Current().FirstMissing(atlas_->GetInstanceID(), spriteName_)) {
            Log::Warning(Format("The atlas {0} has no sprite \"{1}\"", atlas_->name(), spriteName_), Ref<Object>(this));
        }
        return;
    }
    // The sizes divide the texture coordinates below, so neither may be zero. The geometry is
    // still untouched at this point.
    if (texture == nullptr || texture->width() <= 0 || texture->height() <= 0) return;
    geometry.texture = texture;
    const float tw = static_cast<float>(texture->width());
    const float th = static_cast<float>(texture->height());

    // The trimmed margins inset the quad in proportion to the widget's size.
    Vector2 low, high;
    Rectangle(low, high);
    const float fullWidth = static_cast<float>(sprite->width + sprite->paddingLeft + sprite->paddingRight);
    const float fullHeight = static_cast<float>(sprite->height + sprite->paddingTop + sprite->paddingBottom);
    // A sprite 80 wide with 10 trimmed on each side has a full width of 100. On a widget 200 wide
    // sx is 2, so the quad is inset by 20 on each side and covers 160.
    if (fullWidth > 0.0f && fullHeight > 0.0f) {
        const float sx = (high.x - low.x) / fullWidth;
        const float sy = (high.y - low.y) / fullHeight;
        low.x += static_cast<float>(sprite->paddingLeft) * sx;
        high.x -= static_cast<float>(sprite->paddingRight) * sx;
        low.y += static_cast<float>(sprite->paddingBottom) * sy;
        high.y -= static_cast<float>(sprite->paddingTop) * sy;
    }
    // Atlas rows count from the top, texture uvs from the bottom.
    const float u0 = static_cast<float>(sprite->x) / tw;
    const float u1 = static_cast<float>(sprite->x + sprite->width) / tw;
    // In a texture 256 high, a sprite at y = 0 with height 64 gets vTop = 1 and vBottom = 0.75.
    const float vTop = 1.0f - static_cast<float>(sprite->y) / th;
    const float vBottom = 1.0f - static_cast<float>(sprite->y + sprite->height) / th;
    const Color top = applyGradient_ ? color * gradientTop_ : color;
    const Color bottom = applyGradient_ ? color * gradientBottom_ : color;

    if (type_ == Type::Simple) {
        geometry.AddQuad(low, high, Vector2(u0, vBottom), Vector2(u1, vTop), bottom, top);
        return;
    }
    // Sliced: a 4 × 4 grid of corners; borders shrink together when the widget is smaller.
    float left = static_cast<float>(sprite->borderLeft);
    float right = static_cast<float>(sprite->borderRight);
    float lower = static_cast<float>(sprite->borderBottom);
    float upper = static_cast<float>(sprite->borderTop);
    const float w = high.x - low.x;
    const float h = high.y - low.y;
    // Borders of 30 and 30 on a width of 40 are scaled by 40 / 60 to 20 each, so they meet in the
    // middle instead of crossing. The two axes shrink independently.
    if (left + right > w && left + right > 0.0f) {
        const float k = w / (left + right);
        left *= k;
        right *= k;
    }
    if (lower + upper > h && lower + upper > 0.0f) {
        const float k = h / (lower + upper);
        lower *= k;
        upper *= k;
    }
    const float xs[4] = {low.x, low.x + left, high.x - right, high.x};
    const float ys[4] = {low.y, low.y + lower, high.y - upper, high.y};
    // These use the unscaled borders, so a shrunken border still shows its whole image, squeezed
    // rather than cropped.
    const float us[4] = {u0, static_cast<float>(sprite->x + sprite->borderLeft) / tw,
                         static_cast<float>(sprite->x + sprite->width - sprite->borderRight) / tw, u1};
    const float vs[4] = {vBottom, vBottom + static_cast<float>(sprite->borderBottom) / th,
                         vTop - static_cast<float>(sprite->borderTop) / th, vTop};
    // Indices count from here, so vertices already in the geometry keep theirs. They are 16 bits
    // wide, which limits one geometry to 65536 vertices.
    const auto first = static_cast<uint16_t>(geometry.vertices.size());
    for (int32_t row = 0; row < 4; ++row) {
        // The blend follows real height, not row number: with a height of 100 and a lower border
        // of 20, the second row gets t = 0.2. A flat sprite takes the bottom colour and avoids
        // dividing by zero.
        const float t = h > 0.0f ? (ys[row] - low.y) / h : 0.0f;
        const Color32 rowColor(Color::LerpUnclamped(bottom, top, t));
        for (int32_t column = 0; column < 4; ++column) {
            geometry.vertices.push_back({Vector3(xs[column], ys[row], 0.0f), Vector2(us[column], vs[row]), rowColor});
        }
    }
    for (int32_t row = 0; row < 3; ++row) {
        for (int32_t column = 0; column < 3; ++column) {
            // A row holds four vertices, so the corner above is 4 further on. Row 1, column 2
            // gives bl = 6 and tl = 10 past first, hence the clockwise triangles 6, 10, 11 and 11,
            // 7, 6.
            const auto bl = static_cast<uint16_t>(first + row * 4 + column);
            const auto tl = static_cast<uint16_t>(bl + 4);
            for (const uint16_t i : {bl, tl, static_cast<uint16_t>(tl + 1), static_cast<uint16_t>(tl + 1),
                                     static_cast<uint16_t>(bl + 1), bl}) {
                geometry.indices.push_back(i);
            }
        }
    }
}

}  // namespace Engine
