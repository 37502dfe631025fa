/*
 * Sizes and positions a node from its parent's size, using anchors given as fractions of the
 * parent plus offsets in units. FindComponents has to run before UpdatePlacement, as it fills the
 * refs to the parent's and the node's own components; with empty refs the parent counts as
 * zero-sized with a centred pivot. WidgetRectTransform holds the shared maths, and its widget and
 * panel variants supply how a size or position is written. Two smaller fitters adjust a widget for
 * its scale or swap its sides.
 */
#include "widgets/placement/widget_rect_transform.h"

#include <cmath>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/format.h"
#include "engine/math/mathf.h"
#include "engine/math/vector4.h"
#include "engine/widgets/widget.h"
#include "engine/widgets/widget_panel.h"
#include "widgets/placement/placement_utils.h"

namespace Corvel::Brolt {

using Engine::Vector2;

void WidgetTransform::Initialize(const Engine::Transform& node) {
    _widget = Engine::Ref<Engine::Widget>(node.sceneNode().GetComponent<Engine::Widget>());
    _panel = Engine::Ref<Engine::WidgetPanel>(node.sceneNode().GetComponent<Engine::WidgetPanel>());
}

// Cleared first, so a node that has lost its parent does not go on measuring the old one.
void WidgetTransform::InitializeForParent(const Engine::Transform& node) {
    Clear();
    if (const Engine::Transform* parent = node.parent()) Initialize(*parent);
}

void WidgetTransform::Clear() {
    _widget = nullptr;
    _panel = nullptr;
}

// A widget takes precedence over a panel on the same node. A panel that clips reports its view,
// one that does not reports the window.
Vector2 WidgetTransform::GetSize() const {
    if (const Engine::Widget* widget = _widget.get()) return widget->localSize();
    if (const Engine::WidgetPanel* panel = _panel.get()) {
        return panel->clipping() != Engine::WidgetPanel::Clipping::None ? panel->viewSize() : panel->windowSize();
    }
    return {};
}

// Unlike GetSize, this writes to both components when both are there. The widget gets whole pixels
// through ToPixels, the panel takes the size unrounded and keeps its clip centre.
void WidgetTransform::SetSize(const Vector2& size) {
    if (Engine::Widget* widget = _widget.get()) {
        widget->set_width(PlacementUtils::ToPixels(size.x, true));
        widget->set_height(PlacementUtils::ToPixels(size.y, true));
    }
    if (Engine::WidgetPanel* panel = _panel.get()) {
        const Engine::Vector4 clip = panel->clipRegion();
        panel->set_clipRegion(Engine::Vector4(clip.x, clip.y, size.x, size.y));
    }
}

Vector2 WidgetTransform::GetPivot() const {
    if (const Engine::Widget* widget = _widget.get()) return widget->pivotOffset();
    return {0.5f, 0.5f};
}

// Changes shorter than about 1e-5 are dropped without a change mark. The comparison is with the
// stored value, so a slow drift is still taken once it adds up to that.
void WidgetRectTransform::SetField(Vector2& field, const Vector2& value) {
    if ((value - field).sqrMagnitude() < 1e-10f) return;
    field = value;
    MarkAsChanged();
}

// The lower corner relative to the anchors: with an anchored x of 10, a size delta of 100 and
// pivot 0.5 it is -40, and offsetMax is 60.
Vector2 WidgetRectTransform::offsetMin() const {
    const Vector2 p = pivot();
    return {_anchoredPosition.x - _sizeDelta.x * p.x, _anchoredPosition.y - _sizeDelta.y * p.y};
}

// Moves the lower corner and leaves the upper one alone. From the values above, setting -20 gives
// a delta of 20, a size delta of 80 and an anchored x of 20, so offsetMax is still 60. The delta
// has to be taken before either field changes, as offsetMin is computed from both.
void WidgetRectTransform::set_offsetMin(const Vector2& value) {
    const Vector2 delta = value - offsetMin();
    const Vector2 p = pivot();
    _sizeDelta -= delta;
    _anchoredPosition += Vector2(delta.x * (1.0f - p.x), delta.y * (1.0f - p.y));
    MarkAsChanged();
}

Vector2 WidgetRectTransform::offsetMax() const {
    const Vector2 p = pivot();
    return {_anchoredPosition.x + _sizeDelta.x * (1.0f - p.x), _anchoredPosition.y + _sizeDelta.y * (1.0f - p.y)};
}

// The mirror case: setting 90 from the same start gives a delta of 30, a size delta of 130 and an
// anchored x of 25, so offsetMin stays at -40.
void WidgetRectTransform::set_offsetMax(const Vector2& value) {
    const Vector2 delta = value - offsetMax();
    const Vector2 p = pivot();
    _sizeDelta += delta;
    _anchoredPosition += Vector2(delta.x * p.x, delta.y * p.y);
    MarkAsChanged();
}

// Anchors spanning 0 to 1 with no size delta make UpdatePlacement yield exactly the parent's size.
void WidgetRectTransform::Stretch() {
    _anchorMin = Vector2(0.0f, 0.0f);
    _anchorMax = Vector2(1.0f, 1.0f);
    _sizeDelta = Vector2(0.0f, 0.0f);
    _anchoredPosition = Vector2(0.0f, 0.0f);
}

// Both anchors at the same point cancel the parent's size, leaving 100 by 100 under any parent.
void WidgetRectTransform::Default() {
    _anchorMin = Vector2(0.5f, 0.5f);
    _anchorMax = Vector2(0.5f, 0.5f);
    _sizeDelta = Vector2(100.0f, 100.0f);
    _anchoredPosition = Vector2(0.0f, 0.0f);
}

void WidgetRectTransform::FindComponents() { _parent.InitializeForParent(transform()); }

Vector2 WidgetRectTransform::GetParentSize() const { return _parent.GetSize(); }
Vector2 WidgetRectTransform::GetParentPivot() const { return _parent.GetPivot(); }
Vector2 WidgetRectTransform::GetSelfPivot() const { return {0.5f, 0.5f}; }

void WidgetRectTransform::SetSelfPosition(const Vector2& position) {
    Engine::Transform& node = transform();
    // Z is carried over, so placement does not alter the node's depth.
    node.set_localPosition(Engine::Vector3(position.x, position.y, node.localPosition().z));
}

// The size is the anchor span of the parent plus the size delta; the position is the self pivot's
// point within that span. For a parent 400 wide with pivot 0.5, anchors 0.25 and 0.75, a size
// delta of 20 and a self pivot of 0, the width is 220 and x is 400 * (0.25 - 0.5) = -100 plus the
// anchored x. The parent's pivot is subtracted because local positions count from it.
void WidgetRectTransform::UpdatePlacement() {
    const Vector2 s = GetParentSize();
    const Vector2 p = GetParentPivot();
    const Vector2 q = GetSelfPivot();
    const Vector2 size(s.x * _anchorMax.x - s.x * _anchorMin.x + _sizeDelta.x,
                       s.y * _anchorMax.y - s.y * _anchorMin.y + _sizeDelta.y);
    SetSelfSize(size);
    const float x =
        _anchoredPosition.x + s.x * (_anchorMin.x + Engine::Mathf::Clamp01(q.x) * (_anchorMax.x - _anchorMin.x) - p.x);
    const float y =
        _anchoredPosition.y + s.y * (_anchorMin.y + Engine::Mathf::Clamp01(q.y) * (_anchorMax.y - _anchorMin.y) - p.y);
    SetSelfPosition(Vector2(x, y));
}

// The base call fills the parent refs; without it the size would come from the size delta alone.
void WidgetWidgetRectTransform::FindComponents() {
    WidgetRectTransform::FindComponents();
    _widget = Engine::Ref<Engine::Widget>(GetComponent<Engine::Widget>());
}

Vector2 WidgetWidgetRectTransform::GetSelfPivot() const {
    const Engine::Widget* widget = _widget.get();
    return widget != nullptr ? widget->pivotOffset() : Vector2(0.5f, 0.5f);
}

// Without a widget the size is dropped, but UpdatePlacement still moves the node.
void WidgetWidgetRectTransform::SetSelfSize(const Vector2& size) {
    Engine::Widget* widget = _widget.get();
    if (widget == nullptr) return;
    widget->set_width(PlacementUtils::ToPixels(size.x, true));
    widget->set_height(PlacementUtils::ToPixels(size.y, true));
}

void WidgetPanelRectTransform::FindComponents() {
    WidgetRectTransform::FindComponents();
    _panel = Engine::Ref<Engine::WidgetPanel>(GetComponent<Engine::WidgetPanel>());
}

void WidgetPanelRectTransform::SetSelfSize(const Vector2& size) {
    Engine::WidgetPanel* panel = _panel.get();
    if (panel == nullptr) return;
    const Engine::Vector4 clip = panel->clipRegion();
    panel->set_clipRegion(Engine::Vector4(clip.x, clip.y, size.x, size.y));
}

// Subtracts the clip offset so that node position plus offset equals the requested position: for y
// = 0 and an offset of -120 the node goes to 120.
void WidgetPanelRectTransform::SetSelfPosition(const Vector2& position) {
    const Engine::WidgetPanel* panel = _panel.get();
    const Vector2 offset = panel != nullptr ? panel->clipOffset() : Vector2();
    WidgetRectTransform::SetSelfPosition(Vector2(position.x - offset.x, position.y - offset.y));
}

void WidgetScaleFitter::FindComponents() {
    _parent.InitializeForParent(transform());
    _widget = Engine::Ref<Engine::Widget>(GetComponent<Engine::Widget>());
}

// Divides by the scale so that the widget covers the wanted size once scaled: a parent of 400 with
// a size delta of 20 and a scale of 0.5 gives 840. The absolute value keeps a mirrored widget's
// size positive, and an axis with zero scale keeps its current size instead of dividing by zero.
void WidgetScaleFitter::UpdatePlacement() {
    Engine::Widget* widget = _widget.get();
    if (widget == nullptr) return;
    const Engine::Vector3 scale = transform().localScale();
    const Vector2 s = _parent.GetSize();
    const Vector2 current = widget->localSize();
    const float width = scale.x != 0.0f ? (s.x + _sizeDelta.x) / std::fabs(scale.x) : current.x;
    const float height = scale.y != 0.0f ? (s.y + _sizeDelta.y) / std::fabs(scale.y) : current.y;
    widget->set_width(PlacementUtils::ToPixels(width, true));
    widget->set_height(PlacementUtils::ToPixels(height, true));
}

void WidgetRotateFitter::FindComponents() { _widget = Engine::Ref<Engine::Widget>(GetComponent<Engine::Widget>()); }

void WidgetRotateFitter::UpdatePlacement() {
    Engine::Widget* widget = _widget.get();
    if (widget == nullptr) return;
    // Both sides are read before either is written, so the second write still has the old height.
    // Each run swaps again: 200 by 50 becomes 50 by 200, and the next run turns it back.
    const int32_t width = widget->width();
    const int32_t height = widget->height();
    widget->set_height(width);
    widget->set_width(height);
}

std::string RectOffset::ToString() const {
    return Engine::Format("(l:{0:F1}, r:{1:F1}, t:{2:F1}, b:{3:F1})", left, right, top, bottom);
}

}  // namespace Corvel::Brolt
