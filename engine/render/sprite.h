#pragma once

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/math/rect.h"
#include "engine/math/vector4.h"
#include "engine/render/texture2d.h"

namespace Engine {

// A part of a texture drawn as a picture: its rectangle in the texture's pixels (from the
// bottom left) and a border, in pixels, that nine-slice drawing keeps unscaled
// (x left, y bottom, z right, w top).
class Sprite final : public Object {
public:
    Sprite() = default;
    Sprite(Ref<Texture2D> texture, const Rect& rect, const Vector4& border)
        : texture_(std::move(texture)), rect_(rect), border_(border) {}

    // Owned by the current player until destroyed.
    static Sprite& Create(Ref<Texture2D> texture, const Rect& rect, const Vector4& border = Vector4());

    Texture2D* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }
    const Vector4& border() const { return border_; }
    // The rectangle in texture coordinates (xMin, yMin, xMax, yMax), 0 to 1; the whole
    // texture without one.
    Vector4 uv() const;

    static void DescribeType(Reflect::Module& module);

private:
    Ref<Texture2D> texture_;
    Rect rect_;
    Vector4 border_;
};

}  // namespace Engine
