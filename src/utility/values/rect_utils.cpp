/*
 * Computes rectangles for layout: padding, centring, fitting to an aspect ratio, joining, and
 * cutting strips from an area. The RectUtils functions return new rectangles, while the two area
 * types remember what has been handed out, so the order of their calls decides where each piece
 * lies.
 */
#include "utility/values/rect_utils.h"

#include <algorithm>
#include <cmath>

namespace Corvel::Utils {

Engine::Rect RectUtils::AddXSpace(const Engine::Rect& rect, float space) {
    // The origin moves by one `space` and the width grows by two, which keeps the centre: x 10 and
    // width 100 with space 5 become 5 and 110.
    return {rect.x - space, rect.y, rect.width + 2.0f * space, rect.height};
}

Engine::Rect RectUtils::AddYSpace(const Engine::Rect& rect, float space) {
    return {rect.x, rect.y - space, rect.width, rect.height + 2.0f * space};
}

Engine::Rect RectUtils::AddSpace(const Engine::Rect& rect, float space) {
    return AddYSpace(AddXSpace(rect, space), space);
}

Engine::Rect RectUtils::CentralizeIn(const Engine::Rect& rect, const Engine::Rect& parent) {
    // Only the size of `rect` matters; its position is ignored. One larger than the parent
    // overhangs equally on both sides.
    return {parent.x + (parent.width - rect.width) * 0.5f, parent.y + (parent.height - rect.height) * 0.5f, rect.width,
            rect.height};
}

Engine::Rect RectUtils::GetChildWithAspectRatio(const Engine::Rect& rect, float aspectRatio) {
    // The negated comparison also catches NaN, which a plain `<= 0` test would let through.
    if (!(aspectRatio > 0.0f) || !std::isfinite(aspectRatio)) {
        return CentralizeIn({0.0f, 0.0f, 0.0f, 0.0f}, rect);
    }
    const float width = rect.width;
    const float height = width / aspectRatio;
    // Full width is tried first and shrunk only if too tall. For 200 x 50 at ratio 2 the height
    // would be 100, so a scale of 0.5 gives 100 x 50.
    const float scale = std::min(1.0f, rect.height / height);
    return CentralizeIn({0.0f, 0.0f, width * scale, height * scale}, rect);
}

Engine::Rect RectUtils::Encapsulate(const Engine::Rect& rect, const Engine::Rect& other) {
    return Engine::Rect::MinMaxRect(std::min(rect.xMin(), other.xMin()), std::min(rect.yMin(), other.yMin()),
                                    std::max(rect.xMax(), other.xMax()), std::max(rect.yMax(), other.yMax()));
}

Engine::Rect HorizontalRectArea::GetLeftRect(float width) {
    const Engine::Rect piece{_position.x + _left, _position.y, width, _position.height};
    _left += width;
    return piece;
}

Engine::Rect HorizontalRectArea::GetRightRect(float width) {
    // Measured from the right edge inwards, independently of `_left`: in a width of 100, right
    // pieces of 20 and 10 start at 80 and 70.
    const Engine::Rect piece{_position.xMax() - _right - width, _position.y, width, _position.height};
    _right += width;
    return piece;
}

Engine::Rect VerticalRectArea::GetRect(float height) {
    // The piece is built before `_heightLeft` shrinks, so it takes the position current at the
    // call.
    const Engine::Rect piece{_position.x, currentY(), _position.width, height};
    _heightLeft -= height;
    return piece;
}

}  // namespace Corvel::Utils
