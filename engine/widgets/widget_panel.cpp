#include "engine/widgets/widget_panel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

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
    if (&node == &ancestor) return Matrix4x4::identity;
    Matrix4x4 m = Matrix4x4::TRS(node.localPosition(), node.localRotation(), node.localScale());
    for (const Transform* t = node.parent(); t != &ancestor; t = t->parent()) {
        if (t == nullptr) return ancestor.worldToLocalMatrix() * node.localToWorldMatrix();
        m = Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale()) * m;
    }
    return m;
}

// Matrix4x4::MultiplyPoint3x4 with the same sums, here where it inlines into the vertex loop.
inline Vector3 PlaceInPanel(const Matrix4x4& m, const Vector3& p) {
    return {m.m00 * p.x + m.m01 * p.y + m.m02 * p.z + m.m03, m.m10 * p.x + m.m11 * p.y + m.m12 * p.z + m.m13,
            m.m20 * p.x + m.m21 * p.y + m.m22 * p.z + m.m23};
}

void PoseOf(const Transform& t, float (&values)[10]) {
    const Vector3& p = t.localPosition();
    const Quaternion& r = t.localRotation();
    const Vector3& s = t.localScale();
    const float all[10] = {p.x, p.y, p.z, r.x, r.y, r.z, r.w, s.x, s.y, s.z};
    std::copy(std::begin(all), std::end(all), std::begin(values));
}

}  // namespace

// Whether the local poses between the widget and the panel are exactly those kept.
bool WidgetPanel::SamePoses(const Widget& widget, const Transform& panel) {
    (void)panel;  // the kept chain leads to it: re-parenting anywhere on it forgets the chain
    if (widget.poseLevels_ < 0) return false;
    for (int32_t level = 0; level < widget.poseLevels_; ++level) {
        const Widget::Pose& kept = widget.poses_[level];
        const Transform& t = *kept.transform;
        // Exact comparison of the stored floats: any write that changed a value shows.
        if (std::memcmp(&t.localPosition(), &kept.values[0], sizeof(Vector3)) != 0 ||
            std::memcmp(&t.localRotation(), &kept.values[3], sizeof(Quaternion)) != 0 ||
            std::memcmp(&t.localScale(), &kept.values[7], sizeof(Vector3)) != 0) {
            return false;
        }
    }
    return true;
}

void WidgetPanel::KeepPoses(Widget& widget, const Transform& panel) {
    // Every node of the chain reports its writes to the panel, however deep.
    int32_t level = 0;
    bool kept = true;
    for (const Transform* t = &widget.transform(); t != nullptr && t != &panel; t = t->parent(), ++level) {
        const_cast<Transform*>(t)->MarkWidgetUser();
        if (level >= Widget::kPoseLevels) {
            kept = false;  // too deep to keep: composed whenever the panel looks
            continue;
        }
        widget.poses_[level].transform = t;
        PoseOf(*t, widget.poses_[level].values);
    }
    widget.poseLevels_ = kept ? level : -1;
}

namespace {

const Color& Faded(const Color& color, float alpha, Color& out) {
    out = Color(color.r, color.g, color.b, color.a * alpha);
    return out;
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
    for (Widget* widget : widgets_) {
        widget->panel_ = nullptr;
        widget->queued_ = false;
    }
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

float WidgetPanel::finalAlpha() const { return FinalAlpha(WidgetWorld::Current().panelVersion()); }

float WidgetPanel::FinalAlpha(uint64_t version) const {
    float alpha = alpha_;
    for (const WidgetPanel* p = ParentPanel(version); p != nullptr; p = p->ParentPanel(version)) alpha *= p->alpha_;
    return alpha;
}

const std::vector<WidgetPanel*>& WidgetPanel::livePanels() { return WidgetWorld::Current().panels(); }

WidgetPanel* WidgetPanel::ParentPanel() const { return ParentPanel(WidgetWorld::Current().panelVersion()); }

WidgetPanel* WidgetPanel::ParentPanel(uint64_t version) const {
    if (parentVersion_ != version) {
        const SceneNode* parent = sceneNode().parentNode();
        parent_ = parent != nullptr ? parent->GetComponentInParent<WidgetPanel>(true) : nullptr;
        parentVersion_ = version;
    }
    return parent_;
}

WidgetRoot* WidgetPanel::Root() const { return sceneNode().GetComponentInParent<WidgetRoot>(true); }

void WidgetPanel::Awake() {
    WidgetWorld::Current().PanelsMoved();
    ClaimWidgets();
}

void WidgetPanel::OnEnable() {
    own_ = &transform();
    WidgetWorld& world = WidgetWorld::Current();
    order_ = world.NextOrder();
    world.panels().push_back(this);
}

void WidgetPanel::OnDisable() {
    std::vector<WidgetPanel*>& panels = WidgetWorld::Current().panels();
    panels.erase(std::remove(panels.begin(), panels.end(), this), panels.end());
}

void WidgetPanel::OnDestroy() {
    WidgetWorld::Current().PanelsMoved();
    // Its widgets go to the panel above, if they live on.
    const std::vector<Widget*> members = widgets_;
    for (Widget* widget : members) widget->FindPanel(this);
}

void WidgetPanel::OnTransformParentChanged() { WidgetWorld::Current().PanelsMoved(); }

void WidgetPanel::ClaimWidgets() {
    for (Widget* widget : sceneNode().GetComponentsInChildren<Widget>(false)) {
        if (widget->isActiveAndEnabled()) widget->FindPanel();
    }
}

void WidgetPanel::Add(Widget& widget) {
    widget.panel_ = this;
    widget.order_ = WidgetWorld::Current().NextOrder();
    widget.changed_ = true;
    widget.filledInPlace_ = false;  // built afresh here
    widget.queued_ = false;
    if (widget.watchesFrames_) ++watchers_;
    widget.poseLevels_ = -1;  // placed anew in this panel
    posesDirty_ = true;
    widgets_.push_back(&widget);
    reorder_ = true;
    restructure_ = true;
}

void WidgetPanel::Remove(Widget& widget) {
    CopyBack(widget);
    widgets_.erase(std::remove(widgets_.begin(), widgets_.end(), &widget), widgets_.end());
    changed_.erase(std::remove(changed_.begin(), changed_.end(), &widget), changed_.end());
    visiting_.erase(std::remove(visiting_.begin(), visiting_.end(), &widget), visiting_.end());
    widget.queued_ = false;
    if (widget.watchesFrames_) --watchers_;
    widget.panel_ = nullptr;
    restructure_ = true;
}

void WidgetPanel::Prepare(float alpha, ParentMatrix& memo) {
    // Transform::localToWorldMatrix's product, with the parent's part kept across siblings.
    const Transform& own = *own_;
    float pose[10];
    PoseOf(own, pose);
    // Exact comparison of the stored floats: the same pose composes the same matrix.
    const Transform* parent = own.parent();
    const bool sameLocal = matrixKept_ && std::memcmp(pose, localPose_, sizeof(pose)) == 0;
    if (!sameLocal) {
        std::memcpy(localPose_, pose, sizeof(pose));
        local_ = Matrix4x4::TRS(own.localPosition(), own.localRotation(), own.localScale());
    }
    if (parent != nullptr) {
        if (memo.parent != parent) {
            memo.parent = parent;
            memo.world = parent->localToWorldMatrix();
        }
        if (!sameLocal || parent != keptParent_ || std::memcmp(&memo.world, &parentWorld_, sizeof(Matrix4x4)) != 0) {
            parentWorld_ = memo.world;
            matrix_ = memo.world * local_;
        }
    } else {
        matrix_ = local_;
    }
    keptParent_ = parent;
    matrixKept_ = true;
    if (reorder_) {
        std::stable_sort(widgets_.begin(), widgets_.end(), [](const Widget* a, const Widget* b) {
            return a->depth_ != b->depth_ ? a->depth_ < b->depth_ : a->order_ < b->order_;
        });
        reorder_ = false;
        restructure_ = true;
    }

    // The clip: this panel's offset region, within every clipping panel above it (their
    // regions brought into this space as boxes).
    clip_ = Clip2D::None;
    if (clipping_ != Clipping::None) {
        clip_ = Clip2D::Soft;
        clipRect_ = Rect(clipRegion_.x + clipOffset_.x - clipRegion_.z * 0.5f,
                         clipRegion_.y + clipOffset_.y - clipRegion_.w * 0.5f, clipRegion_.z, clipRegion_.w);
        clipEdge_ = clipSoftness_;
    }
    for (const WidgetPanel* above = ParentPanel(memo.panelVersion); above != nullptr;
         above = above->ParentPanel(memo.panelVersion)) {
        if (above->clipping_ == Clipping::None) continue;
        const Matrix4x4 toHere = RelativeMatrix(transform(), above->transform()).inverse();
        const Vector4& r = above->clipRegion_;
        const float cx = r.x + above->clipOffset_.x;
        const float cy = r.y + above->clipOffset_.y;
        Vector3 low = toHere.MultiplyPoint3x4(Vector3(cx - r.z * 0.5f, cy - r.w * 0.5f, 0.0f));
        Vector3 high = toHere.MultiplyPoint3x4(Vector3(cx + r.z * 0.5f, cy + r.w * 0.5f, 0.0f));
        const Rect region(std::min(low.x, high.x), std::min(low.y, high.y), std::fabs(high.x - low.x),
                          std::fabs(high.y - low.y));
        if (clip_ == Clip2D::None) {
            clip_ = Clip2D::Soft;
            clipRect_ = region;
            clipEdge_ = above->clipSoftness_;
        } else {
            clipRect_ = Intersect(clipRect_, region);
        }
    }

    const bool alphaChanged = alpha != drawnAlpha_;
    drawnAlpha_ = alpha;
    bool restructure = restructure_;
    const bool lookAtPoses = posesDirty_;
    posesDirty_ = false;
    // Unmoved and unfaded, only the changed widgets (and labels) need a visit.
    const bool visitAll = lookAtPoses || alphaChanged || watchers_ > 0;
    // The list is taken first: a widget changing while visited queues itself for next frame.
    visiting_.swap(changed_);
    changed_.clear();
    for (Widget* widget : visiting_) widget->queued_ = false;
    const std::vector<Widget*>& visit = visitAll ? widgets_ : visiting_;
    // All prepare first (labels lay out their text), then each is placed and built: one kind
    // of work at a time keeps its code in the cache across a panel of labels.
    for (Widget* widget : visit) widget->OnPrepare();
    for (Widget* widget : visit) {
        bool moved = false;
        if (lookAtPoses && !SamePoses(*widget, transform())) {
            const Matrix4x4 toPanel = RelativeMatrix(widget->transform(), transform());
            moved = !(toPanel == widget->toPanel_);
            widget->toPanel_ = toPanel;
            KeepPoses(*widget, transform());
        }
        WidgetGeometry& geometry = widget->geometry_;
        const bool recolor = widget->recolored_ || alphaChanged;
        widget->recolored_ = false;
        if (!widget->changed_ && !moved) {
            if (!recolor) continue;
            // Only the colour: the shape stands, so its colours are written where they lie, in
            // the prepared arrays when it sits there whole (its own geometry takes them back
            // from there when it is needed), so its geometry is not touched every frame.
            // Under an opaque panel the widget's own colour is passed as it lies, with no
            // copy whose alpha is written alone (a wide read of that stalls).
            Color faded;
            const Color& color = alpha == 1.0f ? widget->color_ : Faded(widget->color_, alpha, faded);
            const size_t count = geometry.vertices.size();
            const auto at = static_cast<size_t>(widget->preparedVertex_);
            if (!restructure && widget->preparedVertex_ >= 0 && count > 0 && at + count <= prepared_.vertices.size()) {
                if (Recolor(*widget, std::span<Vertex2D>(prepared_.vertices.data() + at, count), color)) {
                    widget->filledInPlace_ = true;
                    ++rebuildCount_;
                    continue;
                }
            } else {
                CopyBack(*widget);
                if (Recolor(*widget, geometry.vertices, color)) {
                    ++rebuildCount_;
                    restructure = true;  // not in the prepared arrays as one run
                    continue;
                }
            }
        }
        const Matrix4x4& toPanel = widget->toPanel_;
        const size_t vertices = geometry.vertices.size();
        const size_t indices = geometry.indices.size();
        const Texture* texture = nullptr;
        const bool hadOnePart = SolePart(geometry, texture);
        Color color = widget->color_;
        color.a *= alpha;
        // The same shape again may be written by the widget straight over its place.
        if (!restructure && hadOnePart && widget->preparedVertex_ >= 0 && vertices > 0 &&
            widget->OnFillInPlace(prepared_.vertices.data() + widget->preparedVertex_, vertices, texture, color,
                                  toPanel)) {
            widget->changed_ = false;
            widget->filledInPlace_ = true;
            ++rebuildCount_;
            continue;
        }
        widget->changed_ = false;
        widget->filledInPlace_ = false;
        geometry.Clear();
        widget->OnFill(geometry, color);
        for (Vertex2D& vertex : geometry.vertices) vertex.position = PlaceInPanel(toPanel, vertex.position);
        ++rebuildCount_;
        // The same shape again, one part of the same texture, is written over its place in the
        // prepared arrays.
        const Texture* newTexture = nullptr;
        if (restructure || !hadOnePart || !SolePart(geometry, newTexture) || widget->preparedVertex_ < 0 ||
            vertices != geometry.vertices.size() || indices != geometry.indices.size() || texture != newTexture) {
            restructure = true;
            continue;
        }
        std::copy(geometry.vertices.begin(), geometry.vertices.end(),
                  prepared_.vertices.begin() + widget->preparedVertex_);
        uint16_t* out = prepared_.indices.data() + widget->preparedIndex_;
        for (size_t i = 0; i < indices; ++i)
            out[i] = static_cast<uint16_t>(widget->preparedBase_ + geometry.indices[i]);
    }
    visiting_.clear();
    if (restructure) Restructure();
}

bool WidgetPanel::Recolor(Widget& widget, std::span<Vertex2D> vertices, const Color& color) {
    if (!widget.recolorsFlat_) return widget.OnRecolor(vertices, color);
    if (vertices.empty()) return false;
    const Color32 c = Widget::Rounded(color);
    for (Vertex2D& vertex : vertices) vertex.color = c;
    return true;
}

bool WidgetPanel::SolePart(const WidgetGeometry& geometry, const Texture*& texture) {
    if (geometry.parts.empty()) {
        texture = geometry.texture;
        return true;
    }
    if (geometry.parts.size() != 1) return false;
    const WidgetGeometry::Part& part = geometry.parts.front();
    texture = part.texture;
    return part.firstVertex == 0 && part.firstIndex == 0 &&
           static_cast<size_t>(part.vertexCount) == geometry.vertices.size() &&
           static_cast<size_t>(part.indexCount) == geometry.indices.size();
}

void WidgetPanel::CopyBack(Widget& widget) {
    if (!widget.filledInPlace_) return;
    widget.filledInPlace_ = false;
    std::vector<Vertex2D>& vertices = widget.geometry_.vertices;
    const auto at = static_cast<size_t>(widget.preparedVertex_);
    if (widget.preparedVertex_ < 0 || at + vertices.size() > prepared_.vertices.size()) {
        widget.MarkAsChanged();  // nothing to copy from: built again
        return;
    }
    std::copy_n(prepared_.vertices.begin() + static_cast<ptrdiff_t>(at), vertices.size(), vertices.begin());
}

void WidgetPanel::Restructure() {
    restructure_ = false;
    // The arrays are put together again from the widgets' own geometry.
    for (Widget* widget : widgets_) CopyBack(*widget);
    prepared_.Clear();
    for (Widget* widget : widgets_) {
        widget->preparedVertex_ = -1;
        const WidgetGeometry& geometry = widget->geometry_;
        if (geometry.vertices.empty()) continue;
        const WidgetGeometry::Part whole{geometry.texture, 0, static_cast<int32_t>(geometry.vertices.size()), 0,
                                         static_cast<int32_t>(geometry.indices.size())};
        const WidgetGeometry::Part* parts = geometry.parts.empty() ? &whole : geometry.parts.data();
        const size_t partCount = geometry.parts.empty() ? 1 : geometry.parts.size();
        // One part over the whole geometry can later be rewritten in place.
        const Texture* texture = nullptr;
        const bool sole = SolePart(geometry, texture);
        for (size_t p = 0; p < partCount; ++p) {
            const WidgetGeometry::Part& part = parts[p];
            if (part.vertexCount <= 0) continue;
            Batch2D* batch = prepared_.batches.empty() ? nullptr : &prepared_.batches.back();
            if (batch == nullptr || batch->texture != part.texture ||
                batch->vertexCount + part.vertexCount > DrawList2D::kMaxBatchVertices) {
                batch = &prepared_.batches.emplace_back();
                batch->texture = part.texture;
                batch->firstVertex = static_cast<int32_t>(prepared_.vertices.size());
                batch->firstIndex = static_cast<int32_t>(prepared_.indices.size());
            }
            // Indices count from the part's first vertex once in the batch.
            const int32_t base = batch->vertexCount - part.firstVertex;
            if (sole) {
                widget->preparedVertex_ = static_cast<int32_t>(prepared_.vertices.size());
                widget->preparedIndex_ = static_cast<int32_t>(prepared_.indices.size());
                widget->preparedBase_ = base;
            }
            const auto from = geometry.vertices.begin() + part.firstVertex;
            prepared_.vertices.insert(prepared_.vertices.end(), from, from + part.vertexCount);
            const uint16_t* indices = geometry.indices.data() + part.firstIndex;
            const size_t at = prepared_.indices.size();
            prepared_.indices.resize(at + static_cast<size_t>(part.indexCount));
            uint16_t* out = prepared_.indices.data() + at;
            for (int32_t i = 0; i < part.indexCount; ++i) out[i] = static_cast<uint16_t>(base + indices[i]);
            batch->vertexCount += part.vertexCount;
            batch->indexCount += part.indexCount;
        }
    }
}

void WidgetPanel::Append(DrawList2D& list) const {
    const auto vertexBase = static_cast<int32_t>(list.vertices.size());
    const auto indexBase = static_cast<int32_t>(list.indices.size());
    list.vertices.insert(list.vertices.end(), prepared_.vertices.begin(), prepared_.vertices.end());
    list.indices.insert(list.indices.end(), prepared_.indices.begin(), prepared_.indices.end());
    for (const Batch2D& prepared : prepared_.batches) {
        Batch2D& batch = list.batches.emplace_back(prepared);
        batch.matrix = matrix_;
        batch.clip = clip_;
        batch.clipRect = clipRect_;
        batch.softness = clipEdge_;
        batch.firstVertex += vertexBase;
        batch.firstIndex += indexBase;
    }
}

}  // namespace Engine
