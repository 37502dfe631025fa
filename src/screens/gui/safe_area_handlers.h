#pragma once

#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "forms/reference/gui_form_reference_info.h"
#include "widgets/placement/placement_panel.h"
#include "widgets/placement/widget_rect_transform.h"

namespace Engine {
class Transform;
class Widget;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Brolt {

// A factor per side.
struct RectOffsetScale {
    float left = 1.0f;
    float right = 1.0f;
    float top = 1.0f;
    float bottom = 1.0f;

    static RectOffsetScale one() { return {}; }
    static void DescribeType(Engine::Reflect::Module& module);
};

// A placement element that keeps a screen root clear of the device's safe-area insets,
// with a padding and a scale per side.
class SafeAreaHandlerBase : public PlacementElement {
public:
    // Set from scene data: UI units added per side, and the factor applied to each inset.
    RectOffset _padding;
    RectOffsetScale _scale;

    const RectOffset& padding() const { return _padding; }
    const RectOffsetScale& scale() const { return _scale; }

    // Reads the insets (screen pixels) and applies them.
    void UpdatePlacement() override;
    virtual void ApplySafeArea(const RectOffset& offset) = 0;

    // UI units per screen pixel: the active height of the UI root above `transform` over the
    // screen height; 1 without a root, and 1 while the screen reports no height.
    static float GetRootScale(const Engine::Transform* transform);
    // Per side ceil(input × rootScale × scale + padding).
    static RectOffset AdjustRectOffset(const RectOffset& input, const RectOffset& padding, const RectOffsetScale& scale,
                                       float rootScale);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    SafeAreaHandlerBase() = default;
};

// Shrinks and shifts a widget rectangle by the insets on the edges it reaches, along the
// chosen axes, computed afresh every time.
class SafeAreaHandlerWidgetRectTransform : public SafeAreaHandlerBase {
public:
    UILayoutDirection::Mode _direction = UILayoutDirection::Mode::None;
    Engine::Ref<WidgetRectTransform> _rectTransform;

    void FindComponents() override;
    void ApplySafeArea(const RectOffset& offset) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Stretches the root widget of a nested form to the widget that holds it, on the chosen axes.
class FormReferenceUIWidgetStretch : public PlacementElement, public Forms::FormReference::IFormReferenceInitializer {
public:
    bool x = true;
    bool y = true;
    Engine::Ref<Engine::SceneNode> _instance;

    void InitForm(Engine::SceneNode& instance) override;
    void FindComponents() override {}
    void UpdatePlacement() override;

    static void Stretch(Engine::Widget* parentWidget, Engine::Widget* childWidget, bool x, bool y);
    // Placed before the other elements of its panel.
    static void InitPlacement(PlacementElement* childPlacement);

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
