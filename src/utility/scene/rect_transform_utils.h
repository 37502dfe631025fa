#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/rect_transform.h"
#include "engine/core/transform.h"
#include "engine/math/vector2.h"

namespace Corvel::Utils {

// Operations on rectangle transforms: filling the parent, turning a placement into
// anchors, sizes that ignore the anchors, an on-screen test and the rectangle children.
class RectTransformUtils {
public:
    RectTransformUtils() = delete;

    // Makes the node fill its parent on each chosen axis; the other axis keeps its anchors,
    // offsets and anchored position.
    static void Stretch(Engine::RectTransform& transform, bool horizonatal, bool vertical);
    // Turns the node's current placement into anchors that follow the parent's size, with a
    // centre pivot and no size delta or anchored position. A parent that is not a rectangle
    // transform, or that has no width or height, leaves the node as it is: a collapsed
    // container would otherwise store anchors that are not numbers.
    static void SetAnchorsWithCurrentSize(Engine::RectTransform& transform);
    // (anchorMax − anchorMin) × the parent's rectangle size; (0, 0) without a rectangle parent.
    static Engine::Vector2 GetAnchoredSize(const Engine::RectTransform& transform);
    // Sets the size delta so that the node's rectangle has `size`.
    static void SetSize(Engine::RectTransform& transform, const Engine::Vector2& size);
    // True when the node's rectangle, moved to the node's position in `screenTransform`'s
    // space, overlaps `screenTransform`'s rectangle (touching is not overlapping).
    static bool IsOnScreen(const Engine::RectTransform& transform, const Engine::RectTransform& screenTransform);

    // Empties `result`, then appends the direct children that are rectangle transforms.
    static void GetRectChildren(Engine::Transform& transform, std::vector<Engine::RectTransform*>& result);
    template <typename Predicate>
    static void GetRectChildren(Engine::Transform& transform, std::vector<Engine::RectTransform*>& result,
                                Predicate&& predicate) {
        result.clear();
        const int32_t count = transform.childCount();
        for (int32_t i = 0; i < count; ++i) {
            Engine::Transform& child = transform.GetChild(i);
            if (!child.isRect()) {
                continue;
            }
            auto* rect = static_cast<Engine::RectTransform*>(&child);
            if (predicate(rect)) {
                result.push_back(rect);
            }
        }
    }
};

}  // namespace Corvel::Utils
