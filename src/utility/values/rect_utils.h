#pragma once

#include "engine/math/rect.h"

namespace Corvel::Utils {

// Operations on plain rectangles (x, y, width, height).
class RectUtils {
public:
    RectUtils() = delete;

    // Widens the rectangle by `space` on the left and on the right (a negative space narrows).
    static Engine::Rect AddXSpace(const Engine::Rect& rect, float space);
    // Heightens the rectangle by `space` at the bottom and at the top.
    static Engine::Rect AddYSpace(const Engine::Rect& rect, float space);
    static Engine::Rect AddSpace(const Engine::Rect& rect, float space);
    // The rectangle's size, centred in `parent`.
    static Engine::Rect CentralizeIn(const Engine::Rect& rect, const Engine::Rect& parent);
    // The largest rectangle of width ÷ height = `aspectRatio` inside `rect`, centred in it.
    // A ratio that is 0, negative or not finite has no such rectangle: it gives a zero-size
    // rectangle at the centre.
    static Engine::Rect GetChildWithAspectRatio(const Engine::Rect& rect, float aspectRatio);
    // The smallest rectangle that contains both.
    static Engine::Rect Encapsulate(const Engine::Rect& rect, const Engine::Rect& other);
};

// Cuts a rectangle into pieces side by side, taken from the left or from the right. It does
// not check its bounds: asking for more than is left gives pieces outside the area.
class HorizontalRectArea {
public:
    explicit HorizontalRectArea(const Engine::Rect& position) : _position(position) {}

    const Engine::Rect& position() const { return _position; }
    float totalWidth() const { return _position.width; }
    float usedWidth() const { return _left + _right; }
    float currentWidth() const { return _position.width - (_left + _right); }

    Engine::Rect GetLeftRect(float width);
    Engine::Rect GetRightRect(float width);
    Engine::Rect GetRect(float width, bool opposite = false) {
        return opposite ? GetRightRect(width) : GetLeftRect(width);
    }
    // The middle part not taken yet, which is then taken.
    Engine::Rect GetRemainingRect() { return GetLeftRect(currentWidth()); }

private:
    Engine::Rect _position;
    float _left = 0.0f;
    float _right = 0.0f;
};

// Cuts a rectangle into pieces one above the other, from its y on. It does not check its
// bounds: `heightLeft` may become negative.
class VerticalRectArea {
public:
    explicit VerticalRectArea(const Engine::Rect& position) : _position(position), _heightLeft(position.height) {}

    const Engine::Rect& position() const { return _position; }
    float heightLeft() const { return _heightLeft; }
    float currentY() const { return _position.y + (_position.height - _heightLeft); }

    Engine::Rect GetRect(float height);
    Engine::Rect GetRemainingRect() { return GetRect(_heightLeft); }

private:
    Engine::Rect _position;
    float _heightLeft = 0.0f;
};

}  // namespace Corvel::Utils
