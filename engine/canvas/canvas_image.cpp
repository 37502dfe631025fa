/*
 * Builds the meshes of sprite and raw texture images from the node's rectangle, the colour and a
 * uv rectangle. Both share one quad helper; only a sliced sprite with a border takes the longer
 * path through a four by four vertex grid. Setters that change nothing return early and so cause
 * no rebuild.
 */
#include "engine/canvas/canvas_image.h"

#include <algorithm>

#include "engine/canvas/canvas_raw_image.h"
#include "engine/core/rect_transform.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"

namespace Engine {

namespace {

CanvasVertex At(float x, float y, float u, float v, const Color32& color) {
    CanvasVertex vertex;
    vertex.position = Vector3(x, y, 0.0f);
    vertex.uv0 = Vector4(u, v, 0.0f, 0.0f);
    vertex.color = color;
    return vertex;
}

// One quad over `r` with the uvs (xMin, yMin, xMax, yMax): bottom left, top left, top
// right, bottom right.
void Quad(CanvasMesh& mesh, const Rect& r, const Vector4& uv, const Color32& color) {
    mesh.AddQuad(At(r.xMin(), r.yMin(), uv.x, uv.y, color), At(r.xMin(), r.yMax(), uv.x, uv.w, color),
                 At(r.xMax(), r.yMax(), uv.z, uv.w, color), At(r.xMax(), r.yMin(), uv.z, uv.y, color));
}

}  // namespace

void CanvasImage::set_sprite(Sprite* value) {
    if (sprite_.get() == value) return;
    sprite_ = value;
    // The uvs and border come from the sprite, so a new one needs new vertices as well as a new
    // texture.
    SetAllDirty();
}

void CanvasImage::set_type(CanvasImageType value) {
    if (type_ == value) return;
    type_ = value;
    SetVerticesDirty();
}

Texture* CanvasImage::mainTexture() const {
    const Sprite* sprite = sprite_.get();
    return sprite != nullptr ? sprite->texture().get() : nullptr;
}

void CanvasImage::BuildMesh(CanvasMesh& mesh) {
    const Rect r = rectTransform().rect();
    const Color32 color(this->color());
    const Sprite* sprite = sprite_.get();
    Vector4 uv(0.0f, 0.0f, 1.0f, 1.0f);
    if (sprite != nullptr) {
        const Rect r01 = sprite->uvRect();
        uv = Vector4(r01.xMin(), r01.yMin(), r01.xMax(), r01.yMax());
    }
    // Without a sprite or a border there is nothing to slice, and one quad over the whole uv range
    // does.
    if (type_ != CanvasImageType::Sliced || sprite == nullptr || sprite->border() == Vector4()) {
        Quad(mesh, r, uv, color);
        return;
    }
    // The border in canvas units, shrunk alike on an axis whose two edges do not fit.
    Vector4 border = sprite->border();
    const float w = std::max(r.width, 0.0f);
    const float h = std::max(r.height, 0.0f);
    // Borders of 30 and 10 on a width of 20 give k = 0.5 and become 15 and 5: they meet and the
    // middle column has no width, where unshrunk edges would cross.
    if (border.x + border.z > w && border.x + border.z > 0.0f) {
        const float k = w / (border.x + border.z);
        border.x *= k;
        border.z *= k;
    }
    if (border.y + border.w > h && border.y + border.w > 0.0f) {
        const float k = h / (border.y + border.w);
        border.y *= k;
        border.w *= k;
    }
    const Rect pixels = sprite->rect();
    // The uv distance of one sprite pixel. With 64 pixels over u 0.25 to 0.5, a border of 16 ends
    // at u = 0.3125. An empty sprite rectangle gives 0 instead of a division by zero.
    const float du = pixels.width > 0.0f ? (uv.z - uv.x) / pixels.width : 0.0f;
    const float dv = pixels.height > 0.0f ? (uv.w - uv.y) / pixels.height : 0.0f;
    // The uvs use the unshrunk border, so a corner that lacks room is drawn smaller, not cut off.
    const Vector4& source = sprite->border();
    const float xs[4] = {r.xMin(), r.xMin() + border.x, r.xMax() - border.z, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + border.y, r.yMax() - border.w, r.yMax()};
    const float us[4] = {uv.x, uv.x + source.x * du, uv.z - source.z * du, uv.z};
    const float vs[4] = {uv.y, uv.y + source.y * dv, uv.w - source.w * dv, uv.w};
    // Indices count from here, so vertices already in the mesh do not matter.
    const int32_t first = mesh.vertexCount();
    for (int32_t j = 0; j < 4; ++j) {
        for (int32_t i = 0; i < 4; ++i) {
            mesh.AddVertex(At(xs[i], ys[j], us[i], vs[j], color));
        }
    }
    for (int32_t j = 0; j < 3; ++j) {
        for (int32_t i = 0; i < 3; ++i) {
            // Vertices lie row by row from the bottom, four to a row, so adding 4 goes one row up.
            // With first = 0 the middle cell has bl = 5 and tl = 9, giving triangles 5, 9, 10 and
            // 10, 6, 5, both wound the same way.
            const int32_t bl = first + j * 4 + i;
            const int32_t tl = bl + 4;
            mesh.AddTriangle(bl, tl, tl + 1);
            mesh.AddTriangle(tl + 1, bl + 1, bl);
        }
    }
}

void CanvasRawImage::set_texture(Texture* value) {
    if (texture_.get() == value) return;
    texture_ = value;
    SetAllDirty();
}

void CanvasRawImage::set_uvRect(const Rect& value) {
    if (uvRect_ == value) return;
    uvRect_ = value;
    SetVerticesDirty();
}

// The uv rectangle is passed on as it was set, with no clamping here.
void CanvasRawImage::BuildMesh(CanvasMesh& mesh) {
    Quad(mesh, rectTransform().rect(), Vector4(uvRect_.xMin(), uvRect_.yMin(), uvRect_.xMax(), uvRect_.yMax()),
         Color32(color()));
}

}  // namespace Engine
