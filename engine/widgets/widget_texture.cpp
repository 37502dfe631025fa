/*
 * Draws one texture, or part of it, as a single quad; the setters mark the widget as changed, and
 * OnRecolor tints the vertices OnFill made without building them again.
 */
#include "engine/widgets/widget_texture.h"

namespace Engine {

void WidgetTexture::set_mainTexture(const Ref<Texture>& value) {
    mainTexture_ = value;
    MarkAsChanged();
}

void WidgetTexture::set_uvRect(const Rect& value) {
    uvRect_ = value;
    MarkAsChanged();
}

void WidgetTexture::OnFill(WidgetGeometry& geometry, const Color& color) {
    RecolorsFlat(true);
    const Texture* texture = mainTexture_.get();
    if (texture == nullptr) return;
    geometry.texture = texture;
    Vector2 low, high;
    Rectangle(low, high);
    geometry.AddQuad(low, high, Vector2(uvRect_.x, uvRect_.y),
                     Vector2(uvRect_.x + uvRect_.width, uvRect_.y + uvRect_.height), color, color);
}

bool WidgetTexture::OnRecolor(std::span<Vertex2D> vertices, const Color& color) {
    // Without a texture OnFill adds no quad, so there may be nothing here to tint.
    if (vertices.empty()) return false;
    const Color32 c = Rounded(color);
    for (Vertex2D& vertex : vertices) vertex.color = c;
    return true;
}

}  // namespace Engine
