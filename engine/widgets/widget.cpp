/*
 * Holds a widget's rectangle, colour and depth, and tells its panel what kind of work a change
 * calls for. A new size or pivot marks the geometry for rebuilding and refits the collider, a new
 * colour marks only a recolouring, and a new depth asks the panel to reorder. The first two go
 * through Queue, which lists the widget with its panel for the next frame. FindPanel ties the
 * widget to a panel, and runs when the widget is enabled or its parent changes.
 */
#include "engine/widgets/widget.h"

#include <algorithm>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_world.h"

namespace Engine {

void WidgetGeometry::AddQuad(const Vector2& low, const Vector2& high, const Vector2& uvLow, const Vector2& uvHigh,
                             const Color& bottom, const Color& top) {
    const size_t at = vertices.size();
    const auto first = static_cast<uint16_t>(at);
    const Color32 b(bottom);
    // Most quads are one colour: converted once then.
    const Color32 t = top == bottom ? b : Color32(top);
    // Sized once and written in place: quads are rebuilt every time a widget changes.
    vertices.resize(at + 4);
    Vertex2D* v = vertices.data() + at;
    // The lower corners take `b` and the upper ones `t`, so two different colours blend vertically
    // across the quad.
    v[0] = {Vector3(low.x, low.y, 0.0f), Vector2(uvLow.x, uvLow.y), b};
    v[1] = {Vector3(low.x, high.y, 0.0f), Vector2(uvLow.x, uvHigh.y), t};
    v[2] = {Vector3(high.x, high.y, 0.0f), Vector2(uvHigh.x, uvHigh.y), t};
    v[3] = {Vector3(high.x, low.y, 0.0f), Vector2(uvHigh.x, uvLow.y), b};
    const size_t atIndex = indices.size();
    indices.resize(atIndex + 6);
    uint16_t* out = indices.data() + atIndex;
    // Two triangles sharing a diagonal: with four vertices already present, the indices are 4, 5,
    // 6 and 6, 7, 4.
    out[0] = first;
    out[1] = static_cast<uint16_t>(first + 1);
    out[2] = static_cast<uint16_t>(first + 2);
    out[3] = static_cast<uint16_t>(first + 2);
    out[4] = static_cast<uint16_t>(first + 3);
    out[5] = first;
}

Color32 Widget::Rounded(const Color& color) {
    // Compared channel by channel: equal floats round alike (0 and -0 both to 0), and a NaN
    // never matches, so it is rounded afresh.
    thread_local float last[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Starts as the rounding of the zeros in `last`, so the first call needs no special case. Each
    // thread has its own pair, so no lock is needed.
    thread_local Color32 rounded(0, 0, 0, 0);
    if (color.r != last[0] || color.g != last[1] || color.b != last[2] || color.a != last[3]) {
        last[0] = color.r;
        last[1] = color.g;
        last[2] = color.b;
        last[3] = color.a;
        rounded = Color32(color);
    }
    return rounded;
}

// The panel's list holds plain pointers to widgets, so the widget has to leave before its memory
// goes.
Widget::~Widget() {
    if (panel_ != nullptr) panel_->Remove(*this);
}

void Widget::set_width(int32_t value) {
    // Clamped before the comparison, so asking for 0 on a widget already 2 wide changes nothing.
    value = std::max(2, value);
    if (value == width_) return;
    width_ = value;
    OnGeometryChanged();
}

void Widget::set_height(int32_t value) {
    value = std::max(2, value);
    if (value == height_) return;
    height_ = value;
    OnGeometryChanged();
}

void Widget::set_depth(int32_t value) {
    if (value == depth_) return;
    depth_ = value;
    if (panel_ != nullptr) panel_->reorder_ = true;
}

void Widget::set_pivot(Pivot value) {
    if (value == pivot_) return;
    pivot_ = value;
    OnGeometryChanged();
}

void Widget::set_color(Color value) {
    if (value == color_) return;
    color_ = value;
    // Leaves `changed_` alone, so that the panel can rewrite colours without a rebuild.
    recolored_ = true;
    Queue();
}

void Widget::MarkAsChanged() {
    changed_ = true;
    Queue();
}

// `queued_` keeps a widget changed several times in a frame from being listed twice. Without a
// panel only the change flags are kept.
void Widget::Queue() {
    if (panel_ != nullptr && !queued_) {
        queued_ = true;
        panel_->changed_.push_back(this);
    }
}

void Widget::set_alpha(float value) {
    Color c = color_;
    c.a = value;
    set_color(c);
}

// Switching this off leaves an existing collider at its last size.
void Widget::set_autoResizeBoxCollider(bool value) {
    autoResizeBoxCollider_ = value;
    ResizeCollider();
}

// Relies on Pivot being declared in rows of three from the top: Right is 5, so column 2 and row 1
// give (1, 0.5).
Vector2 Widget::pivotOffset() const {
    const auto index = static_cast<int32_t>(pivot_);
    const int32_t column = index % 3;
    const int32_t row = index / 3;
    return {static_cast<float>(column) * 0.5f, 1.0f - static_cast<float>(row) * 0.5f};
}

Vector2 Widget::localSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }

// A TopLeft pivot, (0, 1), on a 100 × 40 widget gives low (0, -40) and high (100, 0).
void Widget::Rectangle(Vector2& low, Vector2& high) const {
    const Vector2 pivot = pivotOffset();
    low = Vector2(-pivot.x * static_cast<float>(width_), -pivot.y * static_cast<float>(height_));
    high = Vector2(low.x + static_cast<float>(width_), low.y + static_cast<float>(height_));
}

std::array<Vector3, 4> Widget::localCorners() const {
    Vector2 low, high;
    Rectangle(low, high);
    return {Vector3(low.x, low.y, 0.0f), Vector3(low.x, high.y, 0.0f), Vector3(high.x, high.y, 0.0f),
            Vector3(high.x, low.y, 0.0f)};
}

std::array<Vector3, 4> Widget::worldCorners() const {
    std::array<Vector3, 4> corners = localCorners();
    const Matrix4x4 m = transform().localToWorldMatrix();
    for (Vector3& corner : corners) corner = m.MultiplyPoint3x4(corner);
    return corners;
}

float Widget::finalAlpha() const { return color_.a * (panel_ != nullptr ? panel_->finalAlpha() : 1.0f); }

// A disabled widget skips the search, because OnEnable makes it later.
void Widget::NotifyParentChanged() {
    if (isActiveAndEnabled()) FindPanel();
}

void Widget::OnEnable() {
    FindPanel();
    ResizeCollider();
}

void Widget::OnDisable() {
    if (panel_ != nullptr) panel_->Remove(*this);
}

void Widget::OnTransformParentChanged() {
    poseLevels_ = -1;  // the chain to the panel is not the one kept
    WidgetWorld::Current().RootsMoved();
    NotifyParentChanged();
    // Set after the search, so the flag lands on the panel the widget has now, not the one it
    // left.
    if (panel_ != nullptr) panel_->posesDirty_ = true;
}

void Widget::OnGeometryChanged() {
    MarkAsChanged();
    ResizeCollider();
}

void Widget::ResizeCollider() {
    if (!autoResizeBoxCollider_) return;
    auto* box = GetComponent<BoxCollider>();
    if (box == nullptr) box = &sceneNode().AddComponent<BoxCollider>();
    Vector2 low, high;
    Rectangle(low, high);
    box->set_size(Vector3(high.x - low.x, high.y - low.y, 0.0f));
    // The box follows the pivot: 100 × 40 hung from TopLeft is centred at (50, -20).
    box->set_center(Vector3((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, 0.0f));
}

// The search starts at the widget's own node, so a panel there wins over those above. `leaving` is
// passed over even while it is still attached to its node.
void Widget::FindPanel(const WidgetPanel* leaving) {
    WidgetPanel* found = nullptr;
    for (const SceneNode* node = &sceneNode(); node != nullptr && found == nullptr; node = node->parentNode()) {
        for (int32_t i = 0; i < node->componentCount() && found == nullptr; ++i) {
            auto* panel = dynamic_cast<WidgetPanel*>(&node->GetComponentAtIndex(i));
            if (panel != nullptr && panel != leaving) found = panel;
        }
    }
    // With the same panel found, the widget keeps its membership untouched. Otherwise it leaves
    // the old panel before joining the new one, and with none found it only leaves.
    if (found == panel_) return;
    if (panel_ != nullptr) panel_->Remove(*this);
    if (found != nullptr) found->Add(*this);
}

}  // namespace Engine
