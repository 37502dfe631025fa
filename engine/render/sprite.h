#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector4.h"

namespace Engine {

class Texture2D;

// A rectangle of a texture drawn as a picture: its pixels (from the bottom left), a pivot
// (0 to 1 per axis, the point placed at the node), pixels per world unit (100 unless set)
// and a border (left, bottom, right, top, in pixels) for sliced drawing. Read from data
// (`Sprites/<name>.json`: texture, rect, pivot, pixelsPerUnit, border), where a rectangle
// outside its texture is refused, or made in code.
class Sprite final : public Object {
public:
    Sprite() = default;

    // Owned by the current player until destroyed. ArgumentException, naming the sprite,
    // when the rectangle leaves the texture.
    static Sprite& Create(const Ref<Texture2D>& texture, const Rect& rect, const Vector2& pivot = Vector2(0.5f, 0.5f),
                          float pixelsPerUnit = 100.0f, const Vector4& border = Vector4(), std::string name = "Sprite");

    const Ref<Texture2D>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    const Vector2& pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    const Vector4& border() const { return border_; }
    // The drawn size in world units: the rectangle ÷ pixels per unit.
    Vector2 size() const;
    // The rectangle in the texture's 0-to-1 coordinates.
    Rect uvRect() const;
    // Empty when the rectangle lies within the texture, else why not.
    std::string Check() const;

    static void DescribeType(Reflect::Module& module);

private:
    friend class SpriteReader;

    Ref<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100.0f;
    Vector4 border_;
};

}  // namespace Engine
