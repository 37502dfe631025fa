#include "engine/widgets/widget_panel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/device/device.h"
#include "engine/widgets/widget.h"
#include "engine/widgets/widget_root.h"
#include "engine/widgets/widget_world.h"

namespace Engine {

namespace {

// The matrix from `node`'s space into `ancestor`'s, composed from the local poses between
// them: exact whatever the ancestor's own pose, so a moved panel re-places nothing.
Matrix4x4 RelativeMatrix(const Transform& node, const Transform& ancestor) {
    Matrix4x4 m = Matrix4x4::identity;
    for (const Transform* t = &node; t != &ancestor; t = t->parent()) {
        if (t == nullptr) return ancestor.worldToLocalMatrix() * node.localToWorldMatrix();
        m = Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale()) * m;
    }
    return m;
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::max(x0, std::min(a.x + a.width, b.x + b.width));
    const float y1 = std::max(y0, std::min(a.y + a.height, b.y + b.height));
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

WidgetPanel::~WidgetPanel() {
    for (Widget* widget : widgets_) widget->panel_ = nullptr;
}

float WidgetPanel::width() const { return clipping_ != Clipping::None ? clipRegion_.z : windowSize().x; }
float WidgetPanel::height() const { return clipping_ != Clipping::None ? clipRegion_.w : windowSize().y; }

Vector2 WidgetPanel::viewSize() const {
    if (clipping_ == Clipping::None) return windowSize();
    return {clipRegion_.z - 2.0f * clipSoftness_.x, clipRegion_.w - 2.0f * clipSoftness_.y};
}

Vector2 WidgetPanel::windowSize() const {
    const WidgetRoot* root = Root();
    const float adjustment = root != nullptr ? root->pixelSizeAdjustment() : 1.0f;
    return {static_cast<float>(Device::screenWidth()) * adjustment,
            static_cast<float>(Device::screenHeight()) * adjustment};
}

std::array<Vector3, 4> WidgetPanel::worldCorners() const {
    Vector2 center;
    Vector2 size;
    if (clipping_ != Clipping::None) {
        center = Vector2(clipRegion_.x + clipOffset_.x, clipRegion_.y + clipOffset_.y);
        size = Vector2(clipRegion_.z, clipRegion_.w);
    } else {
        size = windowSize();
    }
    const float x0 = center.x - size.x * 0.5f;
    const float x1 = center.x + size.x * 0.5f;
    const float y0 = center.y - size.y * 0.5f;
    const float y1 = center.y + size.y * 0.5f;
    const Matrix4x4 m = transform().localToWorldMatrix();
    return {m.MultiplyPoint3x4(Vector3(x0, y0, 0.0f)), m.MultiplyPoint3x4(Vector3(x0, y1, 0.0f)),
            m.MultiplyPoint3x4(Vector3(x1, y1, 0.0f)), m.MultiplyPoint3x4(Vector3(x1, y0, 0.0f))};
}

float WidgetPanel::finalAlpha() const {
    float alpha = alpha_;
    for (const WidgetPanel* p = ParentPanel(); p != nullptr; p = p->ParentPanel()) alpha *= p->alpha_;
    return alpha;
}

const std::vector<WidgetPanel*>& WidgetPanel::livePanels() { return WidgetWorld::Current().panels(); }

WidgetPanel* WidgetPanel::ParentPanel() const {
    const SceneNode* parent = sceneNode().parentNode();
    return parent != nullptr ? parent->GetComponentInParent<WidgetPanel>(true) : nullptr;
}

WidgetRoot* WidgetPanel::Root() const { return sceneNode().GetComponentInParent<WidgetRoot>(true); }

void WidgetPanel::Awake() { ClaimWidgets(); }

void WidgetPanel::OnEnable() {
    WidgetWorld& world = WidgetWorld::Current();
    order_ = world.NextOrder();
    world.panels().push_back(this);
}

void WidgetPanel::OnDisable() {
    std::vector<WidgetPanel*>& panels = WidgetWorld::Current().panels();
    panels.erase(std::remove(panels.begin(), panels.end(), this), panels.end());
}

void WidgetPanel::OnDestroy() {
    // Its widgets go to the panel above, if they live on.
    const std::vector<Widget*> members = widgets_;
    for (Widget* widget : members) widget->FindPanel(this);
}

void WidgetPanel::OnTransformParentChanged() {}

void WidgetPanel::ClaimWidgets() {
    for (Widget* widget : sceneNode().GetComponentsInChildren<Widget>(false)) {
        if (widget->isActiveAndEnabled()) widget->FindPanel();
    }
}

void WidgetPanel::Add(Widget& widget) {
    widget.panel_ = this;
    widget.order_ = WidgetWorld::Current().NextOrder();
    widget.changed_ = true;
    widgets_.push_back(&widget);
    reorder_ = true;
}

void WidgetPanel::Remove(Widget& widget) {
    widgets_.erase(std::remove(widgets_.begin(), widgets_.end(), &widget), widgets_.end());
    widget.panel_ = nullptr;
}

void WidgetPanel::Prepare() {
    matrix_ = transform().localToWorldMatrix();
    if (reorder_) {
        std::stable_sort(widgets_.begin(), widgets_.end(), [](const Widget* a, const Widget* b) {
            return a->depth_ != b->depth_ ? a->depth_ < b->depth_ : a->order_ < b->order_;
        });
        reorder_ = false;
    }

    // The clip: this panel's offset region, within every clipping panel above it (their
    // regions brought into this space as boxes).
    clip_ = Clip2D{};
    if (clipping_ != Clipping::None) {
        clip_.kind = Clip2D::Kind::Soft;
        clip_.rect = Rect(clipRegion_.x + clipOffset_.x - clipRegion_.z * 0.5f,
                          clipRegion_.y + clipOffset_.y - clipRegion_.w * 0.5f, clipRegion_.z, clipRegion_.w);
        clip_.softness = clipSoftness_;
    }
    for (const WidgetPanel* above = ParentPanel(); above != nullptr; above = above->ParentPanel()) {
        if (above->clipping_ == Clipping::None) continue;
        const Matrix4x4 toHere = RelativeMatrix(transform(), above->transform()).inverse();
        const Vector4& r = above->clipRegion_;
        const float cx = r.x + above->clipOffset_.x;
        const float cy = r.y + above->clipOffset_.y;
        Vector3 low = toHere.MultiplyPoint3x4(Vector3(cx - r.z * 0.5f, cy - r.w * 0.5f, 0.0f));
        Vector3 high = toHere.MultiplyPoint3x4(Vector3(cx + r.z * 0.5f, cy + r.w * 0.5f, 0.0f));
        const Rect region(std::min(low.x, high.x), std::min(low.y, high.y), std::fabs(high.x - low.x),
                          std::fabs(high.y - low.y));
        if (clip_.kind == Clip2D::Kind::None) {
            clip_.kind = Clip2D::Kind::Soft;
            clip_.rect = region;
            clip_.softness = above->clipSoftness_;
        } else {
            clip_.rect = Intersect(clip_.rect, region);
        }
    }

    const float alpha = finalAlpha();
    const bool alphaChanged = alpha != drawnAlpha_;
    drawnAlpha_ = alpha;
    for (Widget* widget : widgets_) {
        const Matrix4x4 toPanel = RelativeMatrix(widget->transform(), transform());
        if (!widget->changed_ && !alphaChanged && toPanel == widget->toPanel_) continue;
        widget->changed_ = false;
        widget->toPanel_ = toPanel;
        WidgetGeometry& geometry = widget->geometry_;
        geometry.Clear();
        Color color = widget->color_;
        color.a *= alpha;
        widget->OnFill(geometry, color);
        for (Vertex2D& vertex : geometry.vertices) vertex.position = toPanel.MultiplyPoint3x4(vertex.position);
        ++rebuildCount_;
    }
}

void WidgetPanel::Append(DrawList2D& list) const {
    const size_t firstBatch = list.batches.size();
    for (const Widget* widget : widgets_) {
        const WidgetGeometry& geometry = widget->geometry_;
        if (geometry.vertices.empty()) continue;
        const auto count = static_cast<int32_t>(geometry.vertices.size());
        Batch2D* batch = list.batches.size() > firstBatch ? &list.batches.back() : nullptr;
        if (batch == nullptr || batch->texture != geometry.texture ||
            batch->vertexCount + count > DrawList2D::kMaxBatchVertices) {
            batch = &list.batches.emplace_back();
            batch->texture = geometry.texture;
            batch->matrix = matrix_;
            batch->clip = clip_;
            batch->firstVertex = static_cast<int32_t>(list.vertices.size());
            batch->firstIndex = static_cast<int32_t>(list.indices.size());
        }
        const auto base = static_cast<uint16_t>(batch->vertexCount);
        list.vertices.insert(list.vertices.end(), geometry.vertices.begin(), geometry.vertices.end());
        for (const uint16_t index : geometry.indices) list.indices.push_back(static_cast<uint16_t>(base + index));
        batch->vertexCount += count;
        batch->indexCount += static_cast<int32_t>(geometry.indices.size());
    }
}

}  // namespace Engine
