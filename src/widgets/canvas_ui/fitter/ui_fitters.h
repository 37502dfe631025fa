#pragma once

#include <cstdint>

#include "engine/core/rect_transform.h"
#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "widgets/canvas_ui/fitter/ui_fitter_base.h"
#include "widgets/canvas_ui/ui_layout_direction.h"

namespace Corvel::CanvasUI::Fitter {

// Sizes the rectangle to the space its parent leaves after the other children (active
// rectangles only) on one axis.
class UIFillInFreeSpaceFitter : public UIFitterBase {
public:
    using UIFitterBase::UpdateRectTransform;

    enum class Mode : int32_t { None = 0, Horizontal = 1, Vertical = 2 };

    Mode mode = Mode::None;
    Engine::Vector2 deltaSize;
    bool resetPosition = false;

    // The summed sizes of the parent's children other than `me`.
    static Engine::Vector2 GetBarredSize(Engine::Transform& parent, const Engine::Transform& me);
    // The child's rectangle size when its node is active itself, else (0, 0).
    static Engine::Vector2 GetCurrentSize(const Engine::Transform& child);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void UpdateRectTransform(Engine::RectTransform& rectTransform) override;
};

// Follows the parent's size plus deltaSize within minSize and maxSize, anchors stretched on
// the axes it acts on (so the size is exact from the second update on).
class UIMinMaxSizeFitter : public UIFitterBase {
public:
    using UIFitterBase::UpdateRectTransform;

    enum class DirectionMode : int32_t { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

    DirectionMode directionMode = DirectionMode::None;
    Engine::Vector2 deltaSize;
    Engine::Vector2 anchoredPosition;
    bool useMin = true;
    Engine::Vector2 minSize;
    bool useMax = true;
    Engine::Vector2 maxSize;

    float Clamp(float current, float min, float max) const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void UpdateRectTransform(Engine::RectTransform& rectTransform) override;
};

// Swaps the parent's width and height, for an element turned by 90 degrees.
class UIRotatedFitter : public UIFitterBase {
public:
    using UIFitterBase::UpdateRectTransform;

    bool resetPosition = false;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void UpdateRectTransform(Engine::RectTransform& rectTransform) override;
};

// Keeps the design size targetSize and scales it to cover the parent. An axis whose target
// is 0 or less keeps its scale.
class UISaveSizeAndScaleFitter : public UIFitterBase {
public:
    using UIFitterBase::UpdateRectTransform;

    Engine::Vector2 targetSize{100.0f, 100.0f};
    Engine::Vector2 deltaSize;
    bool separateScale = false;
    bool resetPosition = false;
    Engine::Vector2 anchoredPosition;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void UpdateRectTransform(Engine::RectTransform& rectTransform) override;
};

// Covers the parent by size (undoing the local scale) or by a uniform scale.
class UIScaleFitter : public UIFitterBase {
public:
    using UIFitterBase::UpdateRectTransform;

    enum class Mode : int32_t { None = 0, StretchSize = 1, StretchScale = 2 };

    Mode mode = Mode::None;
    Engine::Vector2 deltaSize;
    bool resetPosition = false;
    Engine::Vector2 anchoredPosition;
    bool includeAnchors = false;

    // 0 when scale <= 0, else (size + deltaSize) / scale.
    static float CalculateScaledSize(float size, float deltaSize, float scale);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void UpdateRectTransform(Engine::RectTransform& rectTransform) override;
};

// Collapses to 0 on its axes without an active rectangle child, and is targetSize with one.
class UISizeByChildrenFitter : public UIFitterBase {
public:
    using UIFitterBase::UpdateRectTransform;

    UILayoutDirection::Mode directionMode = UILayoutDirection::Mode::None;
    Engine::Vector2 targetSize;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void UpdateRectTransform(Engine::RectTransform& rectTransform) override;
};

// Copies the target rectangle's size (plus deltaSize) on the flagged axes.
class UIStretchFitter : public UIFitterBase {
public:
    using UIFitterBase::UpdateRectTransform;

    enum class StretchMode : int32_t { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

    StretchMode stretchMode = StretchMode::None;
    Engine::Ref<Engine::RectTransform> target;
    Engine::Vector2 deltaSize;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void UpdateRectTransform(Engine::RectTransform& rectTransform) override;
};

}  // namespace Corvel::CanvasUI::Fitter
