#pragma once

#include <cstdint>
#include <string>

#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "widgets/placement/placement_panel.h"

namespace Engine {
class Transform;
class Widget;
class WidgetPanel;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Brolt {

// A view of one node's size and pivot: its widget's, else its panel's, else none.
class WidgetTransform {
public:
    virtual ~WidgetTransform() = default;

    Engine::Ref<Engine::Widget> _widget;
    Engine::Ref<Engine::WidgetPanel> _panel;

    void Initialize(const Engine::Transform& node);
    void InitializeForParent(const Engine::Transform& node);
    void Clear();

    virtual Engine::Vector2 GetSize() const;
    virtual void SetSize(const Engine::Vector2& size);
    virtual Engine::Vector2 GetPivot() const;
};

// The canvas rectangle-transform model (anchors as fractions of the parent, an anchored
// position, a size delta and a pivot) applied to a widget or panel by its placement panel.
class WidgetRectTransform : public PlacementElement {
public:
    // Set from scene data.
    Engine::Vector2 _anchorMin;
    Engine::Vector2 _anchorMax{1.0f, 1.0f};
    Engine::Vector2 _anchoredPosition;
    Engine::Vector2 _sizeDelta;

    WidgetTransform _parent;

    const Engine::Vector2& anchorMin() const { return _anchorMin; }
    void set_anchorMin(const Engine::Vector2& value) { SetField(_anchorMin, value); }
    const Engine::Vector2& anchorMax() const { return _anchorMax; }
    void set_anchorMax(const Engine::Vector2& value) { SetField(_anchorMax, value); }
    const Engine::Vector2& anchoredPosition() const { return _anchoredPosition; }
    void set_anchoredPosition(const Engine::Vector2& value) { SetField(_anchoredPosition, value); }
    const Engine::Vector2& sizeDelta() const { return _sizeDelta; }
    void set_sizeDelta(const Engine::Vector2& value) { SetField(_sizeDelta, value); }
    Engine::Vector2 pivot() const { return GetSelfPivot(); }
    Engine::Vector2 offsetMin() const;
    void set_offsetMin(const Engine::Vector2& value);
    Engine::Vector2 offsetMax() const;
    void set_offsetMax(const Engine::Vector2& value);

    void OnValueChanged() { MarkAsChanged(); }
    void Stretch();
    void Default();

    void FindComponents() override;
    void UpdatePlacement() override;

    virtual Engine::Vector2 GetParentSize() const;
    virtual Engine::Vector2 GetParentPivot() const;
    virtual Engine::Vector2 GetSelfPivot() const;
    virtual void SetSelfSize(const Engine::Vector2& size) = 0;
    virtual void SetSelfPosition(const Engine::Vector2& position);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    WidgetRectTransform() = default;

private:
    void SetField(Engine::Vector2& field, const Engine::Vector2& value);
};

class WidgetWidgetRectTransform : public WidgetRectTransform {
public:
    Engine::Ref<Engine::Widget> _widget;

    void FindComponents() override;
    Engine::Vector2 GetSelfPivot() const override;
    void SetSelfSize(const Engine::Vector2& size) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

class WidgetPanelRectTransform : public WidgetRectTransform {
public:
    Engine::Ref<Engine::WidgetPanel> _panel;

    void FindComponents() override;
    void SetSelfSize(const Engine::Vector2& size) override;
    // Takes off the clip offset, so the panel's scrolled content keeps its place.
    void SetSelfPosition(const Engine::Vector2& position) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Keeps a widget the size of its parent plus a delta, whatever its own scale.
class WidgetScaleFitter : public PlacementElement {
public:
    // Set from scene data.
    Engine::Vector2 _sizeDelta;

    WidgetTransform _parent;
    Engine::Ref<Engine::Widget> _widget;

    void FindComponents() override;
    void UpdatePlacement() override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Exchanges its widget's width and height on every run: it belongs after an element of the
// same panel that sets the size on every run.
class WidgetRotateFitter : public PlacementElement {
public:
    Engine::Ref<Engine::Widget> _widget;

    void FindComponents() override;
    void UpdatePlacement() override;

    static void DescribeType(Engine::Reflect::Module& module);
};

struct RectOffset {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    RectOffset() = default;
    RectOffset(float left, float right, float top, float bottom) : left(left), right(right), top(top), bottom(bottom) {}

    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
    std::string ToString() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Which axes a layout acts on.
class UILayoutDirection {
public:
    UILayoutDirection() = delete;

    enum class Mode : int32_t { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

    static constexpr bool IsHorizontal(Mode mode) { return mode == Mode::Horizontal || mode == Mode::Both; }
    static constexpr bool IsVertical(Mode mode) { return mode == Mode::Vertical || mode == Mode::Both; }

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
