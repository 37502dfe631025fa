/*
 * Holds the sizing rules of the concrete fitters, one UpdateRectTransform override for each. The
 * overrides are reached through the guarded entry of UIFitterBase, so the sizes, anchors and
 * scales they write do not start a nested update of the same fitter. Most derive the result from
 * the parent's size, while others follow a separate target or the presence of children. Nothing is
 * remembered between updates except what the rectangle itself holds.
 */
#include "widgets/canvas_ui/fitter/ui_fitters.h"

#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/math/vector3.h"
#include "engine/reflect/module.h"
#include "utility/scene/rect_transform_utils.h"

namespace Corvel::CanvasUI::Fitter {

using Utils::RectTransformUtils;

// A child that is switched off or has no rectangle takes no room. The size is that of the
// rectangle, so the child's local scale does not count.
Engine::Vector2 UIFillInFreeSpaceFitter::GetCurrentSize(const Engine::Transform& child) {
    if (!child.sceneNode().activeSelf() || !child.isRect()) return {};
    return static_cast<const Engine::RectTransform&>(child).rect().size();
}

// Adds up the siblings on both axes, leaving out the fitter's own node, whose size is the one
// being computed. The caller uses just the sum along its mode's axis, where the siblings are taken
// to stand one after another.
Engine::Vector2 UIFillInFreeSpaceFitter::GetBarredSize(Engine::Transform& parent, const Engine::Transform& me) {
    Engine::Vector2 barred;
    for (int32_t i = 0; i < parent.childCount(); ++i) {
        const Engine::Transform& child = parent.GetChild(i);
        if (&child != &me) barred += GetCurrentSize(child);
    }
    return barred;
}

void UIFillInFreeSpaceFitter::UpdateRectTransform(Engine::RectTransform& r) {
    Engine::Transform* parent = r.parent();
    if (parent == nullptr || !parent->isRect() || mode == Mode::None) return;
    const Engine::Vector2 parentSize = GetParentSize();
    const Engine::Vector2 barred = GetBarredSize(*parent, r);
    Engine::Vector2 size = r.rect().size();
    Engine::Vector2 position = r.anchoredPosition();
    if (mode == Mode::Horizontal) {
        // With a parent 500 wide, siblings of 120 and 80 and a deltaSize.x of -10, the width
        // becomes 290. Gaps between siblings are not part of the sum, so a negative deltaSize is
        // the way to leave room for them.
        size.x = parentSize.x - barred.x + deltaSize.x;
        if (resetPosition) position.x = 0.0f;
    } else {
        size.y = parentSize.y - barred.y + deltaSize.y;
        if (resetPosition) position.y = 0.0f;
    }
    r.set_anchoredPosition(position);
    RectTransformUtils::SetSize(r, size);
}

// The two limits are switched on separately. The upper one is applied last and so wins when they
// conflict: with min 300 and max 200, a current value of 100 is first raised to 300 and then cut
// to 200.
float UIMinMaxSizeFitter::Clamp(float current, float min, float max) const {
    if (useMin && current <= min) current = min;
    if (useMax && current >= max) current = max;
    return current;
}

void UIMinMaxSizeFitter::UpdateRectTransform(Engine::RectTransform& r) {
    const Engine::Vector2 parentSize = GetParentSize();
    Engine::Vector2 size = r.rect().size();
    Engine::Vector2 position = r.anchoredPosition();
    Engine::Vector2 min = r.anchorMin();
    Engine::Vector2 max = r.anchorMax();
    // The cast relies on DirectionMode having the same numbers as UILayoutDirection::Mode.
    const auto direction = static_cast<UILayoutDirection::Mode>(directionMode);
    if (UILayoutDirection::IsHorizontal(direction)) {
        // A parent 800 wide with a deltaSize.x of -40 gives 760, which a maximum of 600 cuts to
        // 600. The anchors on this axis are then set to span the whole parent; an axis outside the
        // direction gets back the values read above.
        size.x = Clamp(parentSize.x + deltaSize.x, minSize.x, maxSize.x);
        position.x = anchoredPosition.x;
        min.x = 0.0f;
        max.x = 1.0f;
    }
    if (UILayoutDirection::IsVertical(direction)) {
        size.y = Clamp(parentSize.y + deltaSize.y, minSize.y, maxSize.y);
        position.y = anchoredPosition.y;
        min.y = 0.0f;
        max.y = 1.0f;
    }
    // The size goes by the anchors as they still are, so the first update after a change
    // of anchors is off by their span; the next one is exact.
    RectTransformUtils::SetSize(r, size);
    r.set_anchoredPosition(position);
    r.set_anchorMin(min);
    r.set_anchorMax(max);
}

void UIRotatedFitter::UpdateRectTransform(Engine::RectTransform& r) {
    const Engine::Vector2 p = GetParentSize();
    const Engine::Vector2 span = r.anchorMax() - r.anchorMin();
    // The rectangle's size is the parent's size times the anchor span plus sizeDelta, so this
    // gives it the parent's width and height swapped. In an 800 x 600 parent with anchors from 0
    // to 1, sizeDelta is (-200, 200) and the rectangle is 600 x 800. That fills the parent once
    // the node is turned by 90 degrees; the rotation itself is not set here.
    r.set_sizeDelta(Engine::Vector2(p.y - p.x * span.x, p.x - p.y * span.y));
    if (resetPosition) r.set_anchoredPosition(Engine::Vector2());
}

// Keeps the rectangle at targetSize and fits it to the parent by scale instead of by size.
void UISaveSizeAndScaleFitter::UpdateRectTransform(Engine::RectTransform& r) {
    const Engine::Vector2 p = GetParentSize();
    r.set_anchorMin(Engine::Vector2(0.0f, 0.0f));
    r.set_anchorMax(Engine::Vector2(1.0f, 1.0f));
    // A target of zero or less marks the axis as having none, which also keeps the divisions below
    // away from zero.
    const bool hasX = targetSize.x > 0.0f;
    const bool hasY = targetSize.y > 0.0f;
    // For a 1000 x 500 parent, a 400 x 250 target and no delta, the factors are 2.5 and 2. With
    // separateScale each axis takes its own and the parent is filled; otherwise both take the
    // smaller, 2, and the result covers 800 x 500 without overflowing.
    const float kx = hasX ? (p.x + deltaSize.x) / targetSize.x : 0.0f;
    const float ky = hasY ? (p.y + deltaSize.y) / targetSize.y : 0.0f;
    Engine::Vector3 scale = r.localScale();
    if (separateScale) {
        if (hasX) scale.x = kx;
        if (hasY) scale.y = ky;
    } else if (hasX || hasY) {
        // An axis without a target takes no part in the uniform factor and keeps its scale.
        const float k = hasX && hasY ? (kx < ky ? kx : ky) : (hasX ? kx : ky);
        if (hasX) scale.x = k;
        if (hasY) scale.y = k;
    }
    r.set_localScale(scale);
    // This works because the anchors were set to span the parent above: the parent's size cancels
    // out and leaves exactly targetSize. With narrower anchors the size would come out smaller.
    r.set_sizeDelta(targetSize - p);
    if (resetPosition) r.set_anchoredPosition(anchoredPosition);
}

// Gives the size that covers the wanted length after scaling: a length of 300 at scale 0.5 needs
// 600. A scale of zero or less has no usable answer and yields 0.
float UIScaleFitter::CalculateScaledSize(float size, float deltaSize, float scale) {
    return scale <= 0.0f ? 0.0f : (size + deltaSize) / scale;
}

// The two modes are opposites: StretchScale leaves the size and changes the scale, and the other
// branch leaves the scale and changes the size to make up for it.
void UIScaleFitter::UpdateRectTransform(Engine::RectTransform& r) {
    if (mode == Mode::None) return;
    Engine::Vector2 p = GetParentSize();
    // Measures against the part of the parent between the anchors: anchors from 0.25 to 0.75 in a
    // parent 1000 wide give 500.
    if (includeAnchors) p = Engine::Vector2::Scale(p, r.anchorMax() - r.anchorMin());
    if (mode == Mode::StretchScale) {
        const Engine::Vector2 s = r.rect().size();
        // The lower bound of 0.001 keeps the division finite for a rectangle that has no size yet.
        const float kx = (p.x + deltaSize.x) / (s.x > 0.001f ? s.x : 0.001f);
        const float ky = (p.y + deltaSize.y) / (s.y > 0.001f ? s.y : 0.001f);
        // The smaller factor keeps the whole rectangle inside the area. For a 600 x 400 area and a
        // 300 x 100 rectangle the factors are 2 and 4, so both axes get 2.
        const float k = kx < ky ? kx : ky;
        r.set_localScale(Engine::Vector3(k, k, 1.0f));
    } else {
        const Engine::Vector3& scale = r.localScale();
        RectTransformUtils::SetSize(r, Engine::Vector2(CalculateScaledSize(p.x, deltaSize.x, scale.x),
                                                       CalculateScaledSize(p.y, deltaSize.y, scale.y)));
    }
    if (resetPosition) r.set_anchoredPosition(anchoredPosition);
}

// The children's sizes play no part. One active child with a rectangle is enough to give the
// chosen axes their targetSize, and without one they shrink to 0; the loop therefore stops at the
// first match.
void UISizeByChildrenFitter::UpdateRectTransform(Engine::RectTransform& r) {
    const Engine::Vector2 current = r.rect().size();
    bool any = false;
    for (int32_t i = 0; i < r.childCount() && !any; ++i) {
        const Engine::Transform& child = r.GetChild(i);
        any = child.sceneNode().activeSelf() && child.isRect();
    }
    Engine::Vector2 size = current;
    if (UILayoutDirection::IsHorizontal(directionMode)) size.x = any ? targetSize.x : 0.0f;
    if (UILayoutDirection::IsVertical(directionMode)) size.y = any ? targetSize.y : 0.0f;
    // A size that has practically not changed is not written again, so repeated layout passes
    // leave a settled rectangle alone. The comparison uses the squared length of the difference.
    if (Engine::Vector2::SqrMagnitude(size - current) >= 9.9999994e-11f) RectTransformUtils::SetSize(r, size);
}

// Copies the size of another rectangle, not the parent's, and does nothing while no target is set.
void UIStretchFitter::UpdateRectTransform(Engine::RectTransform& r) {
    if (!target || stretchMode == StretchMode::None) return;
    const Engine::Vector2 t = target->rect().size();
    const auto flags = static_cast<int32_t>(stretchMode);
    // The mode is read as bits, 1 for the width and 2 for the height, so a value with both bits
    // set runs both lines. A target 200 wide with a deltaSize.x of 20 gives 220.
    if ((flags & 1) != 0) r.SetSizeWithCurrentAnchors(Engine::RectTransformAxis::Horizontal, t.x + deltaSize.x);
    if ((flags & 2) != 0) r.SetSizeWithCurrentAnchors(Engine::RectTransformAxis::Vertical, t.y + deltaSize.y);
}

void UIFillInFreeSpaceFitter::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<UIFillInFreeSpaceFitter>(module, "Corvel.CanvasUI.Fitter.UIFillInFreeSpaceFitter")
        .Base<UIFitterBase>()
        .Field("mode", &UIFillInFreeSpaceFitter::mode)
        .Field("deltaSize", &UIFillInFreeSpaceFitter::deltaSize)
        .Field("resetPosition", &UIFillInFreeSpaceFitter::resetPosition);
    module.Enum<Mode>("Corvel.CanvasUI.Fitter.UIFillInFreeSpaceFitter+Mode")
        .Value("None", Mode::None)
        .Value("Horizontal", Mode::Horizontal)
        .Value("Vertical", Mode::Vertical);
}

void UIMinMaxSizeFitter::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<UIMinMaxSizeFitter>(module, "Corvel.CanvasUI.Fitter.UIMinMaxSizeFitter")
        .Base<UIFitterBase>()
        .Field("directionMode", &UIMinMaxSizeFitter::directionMode)
        .Field("deltaSize", &UIMinMaxSizeFitter::deltaSize)
        .Field("anchoredPosition", &UIMinMaxSizeFitter::anchoredPosition)
        .Field("useMin", &UIMinMaxSizeFitter::useMin)
        .Field("minSize", &UIMinMaxSizeFitter::minSize)
        .Field("useMax", &UIMinMaxSizeFitter::useMax)
        .Field("maxSize", &UIMinMaxSizeFitter::maxSize);
    // UpdateRectTransform converts this enum by number to the shared layout direction, so a value
    // added here needs a counterpart with the same number there.
    module.Enum<DirectionMode>("Corvel.CanvasUI.Fitter.UIMinMaxSizeFitter+DirectionMode")
        .Value("None", DirectionMode::None)
        .Value("Horizontal", DirectionMode::Horizontal)
        .Value("Vertical", DirectionMode::Vertical)
        .Value("Both", DirectionMode::Both);
}

void UIRotatedFitter::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<UIRotatedFitter>(module, "Corvel.CanvasUI.Fitter.UIRotatedFitter")
        .Base<UIFitterBase>()
        .Field("resetPosition", &UIRotatedFitter::resetPosition);
}

void UISaveSizeAndScaleFitter::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<UISaveSizeAndScaleFitter>(module, "Corvel.CanvasUI.Fitter.UISaveSizeAndScaleFitter")
        .Base<UIFitterBase>()
        .Field("targetSize", &UISaveSizeAndScaleFitter::targetSize)
        .Field("deltaSize", &UISaveSizeAndScaleFitter::deltaSize)
        .Field("separateScale", &UISaveSizeAndScaleFitter::separateScale)
        .Field("resetPosition", &UISaveSizeAndScaleFitter::resetPosition)
        .Field("anchoredPosition", &UISaveSizeAndScaleFitter::anchoredPosition);
}

void UIScaleFitter::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<UIScaleFitter>(module, "Corvel.CanvasUI.Fitter.UIScaleFitter")
        .Base<UIFitterBase>()
        .Field("mode", &UIScaleFitter::mode)
        .Field("deltaSize", &UIScaleFitter::deltaSize)
        .Field("resetPosition", &UIScaleFitter::resetPosition)
        .Field("anchoredPosition", &UIScaleFitter::anchoredPosition)
        .Field("includeAnchors", &UIScaleFitter::includeAnchors);
    module.Enum<Mode>("Corvel.CanvasUI.Fitter.UIScaleFitter+Mode")
        .Value("None", Mode::None)
        .Value("StretchSize", Mode::StretchSize)
        .Value("StretchScale", Mode::StretchScale);
}

// The direction goes to the UILayoutDirection helpers without a cast, and no enum is registered
// here, unlike in UIMinMaxSizeFitter.
void UISizeByChildrenFitter::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<UISizeByChildrenFitter>(module, "Corvel.CanvasUI.Fitter.UISizeByChildrenFitter")
        .Base<UIFitterBase>()
        .Field("directionMode", &UISizeByChildrenFitter::directionMode)
        .Field("targetSize", &UISizeByChildrenFitter::targetSize);
}

void UIStretchFitter::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<UIStretchFitter>(module, "Corvel.CanvasUI.Fitter.UIStretchFitter")
        .Base<UIFitterBase>()
        .Field("stretchMode", &UIStretchFitter::stretchMode)
        .Field("target", &UIStretchFitter::target)
        .Field("deltaSize", &UIStretchFitter::deltaSize);
    // These values are tested bit by bit in UpdateRectTransform, so their numbers matter as well
    // as their names.
    module.Enum<StretchMode>("Corvel.CanvasUI.Fitter.UIStretchFitter+StretchMode")
        .Value("None", StretchMode::None)
        .Value("Horizontal", StretchMode::Horizontal)
        .Value("Vertical", StretchMode::Vertical)
        .Value("Both", StretchMode::Both);
}

}  // namespace Corvel::CanvasUI::Fitter
