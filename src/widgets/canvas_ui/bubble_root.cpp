/*
 * Keeps a set of items inside the screen by moving their anchored positions in every LateUpdate.
 * Each pass measures the items in the space of the root canvas as if they were unshifted, joins
 * them into one content rect, then works out for each item the shift that brings it back into the
 * allowed area. Anchored position zero is the resting place on each axis that `direction` covers.
 */
#include "widgets/canvas_ui/bubble_root.h"

#include <algorithm>

#include "engine/canvas/canvas.h"
#include "engine/core/component_factory.h"
#include "utility/values/rect_utils.h"

namespace Corvel::CanvasUI {

Engine::RectTransform* BubbleRoot::Screen() {
    // Looked up only while nothing is cached; without a canvas the result is null and the next
    // call tries again.
    if (screen_.get() == nullptr) {
        if (Engine::Canvas* own = canvas()) {
            Engine::Canvas* root = own->rootCanvas();
            screen_ = &(root != nullptr ? root : own)->rectTransform();
        }
    }
    return screen_.get();
}

void BubbleRoot::OnTransformParentChanged() {
    CanvasBehaviour::OnTransformParentChanged();
    // A new parent can mean another root canvas, so the cached one is dropped.
    screen_ = nullptr;
}

Engine::Rect BubbleRoot::ItemRect(const Engine::RectTransform& screen, const Engine::RectTransform& item) const {
    const Engine::Vector3 local = screen.InverseTransformPoint(item.position());
    const Engine::Vector2 anchored = item.anchoredPosition();
    Engine::Rect rect = item.rect();
    // Taking off the anchored position removes the shift of the previous frame; otherwise the
    // correction would feed on itself. With local x 130, anchored x 30 and rect x -50, the result
    // is 50.
    rect.x += local.x - anchored.x;
    rect.y += local.y - anchored.y;
    return rect;
}

void BubbleRoot::LateUpdate() {
    Engine::RectTransform* screen = Screen();
    if (screen == nullptr || direction == UILayoutDirection::Mode::None) {
        return;
    }
    const Engine::Rect whole = screen->rect();
    // screenDeltaSize is the total margin, half on each side: a width of 1000 from -500 with a
    // delta of 40 leaves -480 to 480.
    const Engine::Rect area(whole.x + screenDeltaSize.x * 0.5f, whole.y + screenDeltaSize.y * 0.5f,
                            whole.width - screenDeltaSize.x, whole.height - screenDeltaSize.y);
    Engine::Rect content;
    bool first = true;
    for (const auto& item : items) {
        if (const Engine::RectTransform* present = item.get()) {
            const Engine::Rect rect = ItemRect(*screen, *present);
            // The first item starts the union, since an empty rect would pull the origin into it.
            content = first ? rect : Utils::RectUtils::Encapsulate(content, rect);
            first = false;
        }
    }
    const Engine::Vector3 scale = transform().localScale();
    const bool horizontal = UILayoutDirection::IsHorizontal(direction);
    const bool vertical = UILayoutDirection::IsVertical(direction);
    for (const auto& item : items) {
        Engine::RectTransform* present = item.get();
        if (present == nullptr) {
            continue;
        }
        Engine::Rect r = ItemRect(*screen, *present);
        // On a content axis each item takes the edges of the whole content, so the items shift
        // together and keep their spacing.
        if (UILayoutDirection::IsHorizontal(contentDirection)) {
            r = Engine::Rect::MinMaxRect(content.xMin(), r.yMin(), content.xMax(), r.yMax());
        }
        if (UILayoutDirection::IsVertical(contentDirection)) {
            r = Engine::Rect::MinMaxRect(r.xMin(), content.yMin(), r.xMax(), content.yMax());
        }
        // The bubble grows from its bottom: wider on both sides, taller at the top only.
        const float grow = r.width * (scale.x - 1.0f) * 0.5f;
        // At scale 1.2 a rect 100 wide and 50 high gains 10 on the left, 10 on the right and 10 at
        // the top.
        r = Engine::Rect::MinMaxRect(r.xMin() - grow, r.yMin(), r.xMax() + grow,
                                     r.yMax() + r.height * (scale.y - 1.0f));

        // Starts from the current position, so an axis outside `direction` keeps its value.
        Engine::Vector2 position = present->anchoredPosition();
        if (horizontal) {
            // The right edge is tested first and wins when the item is wider than the area. A
            // right edge at 520 against 480 gives a shift of -40.
            if (r.xMax() > area.xMax()) {
                position.x = area.xMax() - r.xMax();
            } else if (r.xMin() < area.xMin()) {
                position.x = area.xMin() - r.xMin();
            } else {
                position.x = 0.0f;
            }
        }
        if (vertical) {
            // The bottom edge wins here. Otherwise the item only moves down: a top at 310 against
            // 300 gives -10, while a top at 290 gives min(10, 0), which is 0.
            position.y = r.yMin() < area.yMin() ? area.yMin() - r.yMin() : std::min(area.yMax() - r.yMax(), 0.0f);
        }
        if (position != present->anchoredPosition()) {
            present->set_anchoredPosition(position);
        }
    }
}

void BubbleRoot::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<BubbleRoot>(module, "Corvel.CanvasUI.BubbleRoot")
        .Base<Engine::CanvasBehaviour>()
        .Field("direction", &BubbleRoot::direction)
        .Field("screenDeltaSize", &BubbleRoot::screenDeltaSize)
        .Field("contentDirection", &BubbleRoot::contentDirection)
        .Field("items", &BubbleRoot::items);
}

}  // namespace Corvel::CanvasUI
