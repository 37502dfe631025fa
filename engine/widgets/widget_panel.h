#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "engine/render/draw_list_2d.h"

namespace Engine {

class Transform;
class Widget;
struct WidgetGeometry;
class WidgetRoot;

// Groups the widgets at and below its node: it orders them by depth, keeps their geometry
// in its own space (rebuilt only for widgets that changed) and may clip them to a region.
// Panels draw in depth order into every camera whose culling mask holds their node's layer.
class WidgetPanel : public Behaviour {
public:
    enum class Clipping : int32_t { None, SoftClip };

    ~WidgetPanel() override;

    int32_t depth() const { return depth_; }
    void set_depth(int32_t value) { depth_ = value; }
    float alpha() const { return alpha_; }
    void set_alpha(float value) { alpha_ = value; }
    Clipping clipping() const { return clipping_; }
    void set_clipping(Clipping value) { clipping_ = value; }
    // Centre x, centre y, width and height in the panel's space, moved by clipOffset.
    const Vector4& clipRegion() const { return clipRegion_; }
    void set_clipRegion(const Vector4& value) { clipRegion_ = value; }
    const Vector2& clipOffset() const { return clipOffset_; }
    void set_clipOffset(const Vector2& value) { clipOffset_ = value; }
    // The width of the soft edge on each side (0 clips hard).
    const Vector2& clipSoftness() const { return clipSoftness_; }
    void set_clipSoftness(const Vector2& value) { clipSoftness_ = value; }

    // The clip region's size when clipping, else the window size.
    float width() const;
    float height() const;
    // The clip size less twice the softness when clipping, else the window size.
    Vector2 viewSize() const;
    // The screen's size in virtual pixels of the root above (screen pixels without one).
    Vector2 windowSize() const;
    // The offset clip region's corners (the window's when not clipping, around the panel's
    // origin) in world space, bottom-left first and then clockwise.
    std::array<Vector3, 4> worldCorners() const;
    // The panel's alpha × the alphas of the panels above it.
    float finalAlpha() const;

    // Active and enabled widgets drawing in this panel.
    int32_t widgetCount() const { return static_cast<int32_t>(widgets_.size()); }
    // How many widget geometries this panel has built so far.
    int32_t rebuildCount() const { return rebuildCount_; }
    // The enabled panels on active nodes, in the order they were enabled.
    static const std::vector<WidgetPanel*>& livePanels();

    static void DescribeType(Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformParentChanged() override;

private:
    friend class Widget;
    friend class WidgetWorld;

    void Add(Widget& widget);
    void Remove(Widget& widget);
    // What one frame's pass over the panels shares: the world matrix of the last parent node
    // a panel sat under (sibling panels share it: no node moves while the panels prepare),
    // and the panel version the pass runs at.
    struct ParentMatrix {
        const Transform* parent = nullptr;
        Matrix4x4 world;
        uint64_t panelVersion = 0;
    };
    // Once a frame before drawing: the order, placements, alphas and clips, then the
    // geometry of widgets that changed.
    void Prepare(float alpha, ParentMatrix& memo);
    // finalAlpha and ParentPanel at a version read once for the pass.
    float FinalAlpha(uint64_t version) const;
    WidgetPanel* ParentPanel(uint64_t version) const;
    // Appends the prepared widgets to `list` (after Prepare in the same frame).
    void Append(DrawList2D& list) const;
    // The nearest panel above this one's node, kept until panels are added, removed or moved.
    WidgetPanel* ParentPanel() const;
    WidgetRoot* Root() const;
    // Brings back into the widget's geometry the vertices it wrote straight into prepared_.
    void CopyBack(Widget& widget);
    // Concatenates the widgets' geometry in draw order into prepared_.
    void Restructure();
    // Whether the geometry is one part over all its vertices and indices, and its texture.
    // The widget's colour-only rewrite of `vertices` (Widget::OnRecolor).
    static bool Recolor(Widget& widget, std::span<Vertex2D> vertices, const Color& color);
    static bool SolePart(const WidgetGeometry& geometry, const Texture*& texture);
    static bool SamePoses(const Widget& widget, const Transform& panel);
    static void KeepPoses(Widget& widget, const Transform& panel);
    // Re-homes the widgets below this node that belong to another panel or none.
    void ClaimWidgets();

    // What every frame's pass reads of an unchanged panel comes first and together, so it
    // costs few cache lines; the widget list and the local matrix, read only when something
    // moved or changed, come last.
    alignas(64) int32_t depth_ = 0;
    float alpha_ = 1.0f;
    Clipping clipping_ = Clipping::None;
    Vector4 clipRegion_{0.0f, 0.0f, 300.0f, 200.0f};
    Vector2 clipOffset_;
    Vector2 clipSoftness_{4.0f, 4.0f};
    mutable WidgetPanel* parent_ = nullptr;
    mutable uint64_t parentVersion_ = 0;
    uint64_t order_ = 0;  // when it was last enabled
    int32_t watchers_ = 0;
    int32_t rebuildCount_ = 0;
    float drawnAlpha_ = -1.0f;  // the final alpha the geometry was built with
    bool reorder_ = false;
    bool restructure_ = true;
    // A node between its widgets and it was written (or a widget came or moved): placements
    // are compared this frame; otherwise they stand.
    bool posesDirty_ = true;
    bool matrixKept_ = false;
    const Transform* keptParent_ = nullptr;
    // Its node's transform, kept from OnEnable: read without the component's and node's lines.
    const Transform* own_ = nullptr;
    // This frame's clip and matrix, for every batch of the panel.
    Clip2D clip_ = Clip2D::None;
    Rect clipRect_;
    Vector2 clipEdge_;
    // Widgets changed since the last frame, so an unmoved, unfaded panel visits only them.
    std::vector<Widget*> changed_;
    std::vector<Widget*> visiting_;
    // The widgets' geometry in draw order, batched, without matrix or clip: what Append copies.
    DrawList2D prepared_;
    // The local pose and parent matrix matrix_ was composed from: an unmoved panel under an
    // unmoved parent keeps its matrix.
    float localPose_[10] = {};
    Matrix4x4 matrix_;
    Matrix4x4 parentWorld_;
    Matrix4x4 local_;
    std::vector<Widget*> widgets_;
};

}  // namespace Engine
