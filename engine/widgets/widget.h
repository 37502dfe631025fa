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
#include "engine/render/draw_list_2d.h"

namespace Engine {

class Texture;
class Transform;
class WidgetPanel;

// What a widget draws: triangles with one texture, or parts with a texture each (their own
// runs of vertices and indices, indices counting from the geometry's first vertex). Built in
// the widget's own space by OnFill; its panel keeps it in the panel's space.
struct WidgetGeometry {
    struct Part {
        const Texture* texture = nullptr;
        int32_t firstVertex = 0;
        int32_t vertexCount = 0;
        int32_t firstIndex = 0;
        int32_t indexCount = 0;
    };
    std::vector<Vertex2D> vertices;
    std::vector<uint16_t> indices;
    const Texture* texture = nullptr;
    std::vector<Part> parts;  // empty: one part of `texture`

    void Clear() {
        vertices.clear();
        indices.clear();
        parts.clear();
        texture = nullptr;
    }
    // One quad, corners from bottom-left clockwise, with uvs from (u0, v0) to (u1, v1) and
    // colours bottom and top.
    void AddQuad(const Vector2& low, const Vector2& high, const Vector2& uvLow, const Vector2& uvHigh,
                 const Color& bottom, const Color& top);
};

// The base of everything the widget package draws: a rectangle of `width` × `height`
// virtual pixels around its node's origin, placed by its pivot, with a colour and a draw
// depth inside its panel. A widget draws in the nearest panel at or above its node while
// it is active and enabled.
class Widget : public Behaviour {
public:
    enum class Pivot : int32_t { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

    ~Widget() override;

    int32_t width() const { return width_; }
    void set_width(int32_t value);  // at least 2
    int32_t height() const { return height_; }
    void set_height(int32_t value);  // at least 2
    int32_t depth() const { return depth_; }
    void set_depth(int32_t value);
    Pivot pivot() const { return pivot_; }
    void set_pivot(Pivot value);
    // x from 0 (left) to 1 (right), y from 0 (bottom) to 1 (top).
    Vector2 pivotOffset() const;
    const Color& color() const { return color_; }
    // By value: a colour built just before the call arrives in registers, and is not read back
    // wide from where its channels were just stored one by one (a stall).
    void set_color(Color value);
    float alpha() const { return color_.a; }
    void set_alpha(float value);
    bool autoResizeBoxCollider() const { return autoResizeBoxCollider_; }
    void set_autoResizeBoxCollider(bool value);

    Vector2 localSize() const;
    // The rectangle's corners, bottom-left first and then clockwise, in the node's space and
    // in world space.
    std::array<Vector3, 4> localCorners() const;
    std::array<Vector3, 4> worldCorners() const;
    // The panel it draws in, or null.
    WidgetPanel* panel() const { return panel_; }
    // The colour's alpha × its panel's alpha × the alphas of the panels above that one.
    float finalAlpha() const;

    // The parent-changed notification: the widget finds its panel again.
    void NotifyParentChanged();
    // Asks for the geometry to be built again at the next frame.
    void MarkAsChanged();

    static void DescribeType(Reflect::Module& module);

protected:
    Widget() = default;

    // Builds the geometry in the widget's space; `color` is the colour with the final alpha.
    virtual void OnFill(WidgetGeometry& geometry, const Color& color) = 0;
    // After a change of colour or alpha alone: writes the colours OnFill would give `color`
    // into `vertices`, the vertices OnFill last built from the same other fields (wherever
    // the panel keeps them), and returns true. False, having written nothing, when it cannot
    // tell them without building (the panel then builds it again). A class that overrides
    // OnFill overrides this too, so the two never disagree.
    virtual bool OnRecolor(std::span<Vertex2D> vertices, const Color& color) {
        (void)vertices;
        (void)color;
        return false;
    }
    // After a change, when its last geometry was one part of `texture` with `count` vertices:
    // writes the vertices OnFill would give `color` now straight into `vertices`, placed by
    // `toPanel`, and returns true, when they are again `count` vertices of that one part with
    // the indices it gave last time. False when they are not (what it wrote is then written
    // over); the panel builds it then. A widget that changes every frame saves the copies.
    virtual bool OnFillInPlace(Vertex2D* vertices, size_t count, const Texture* texture, const Color& color,
                               const Matrix4x4& toPanel) {
        (void)vertices;
        (void)count;
        (void)texture;
        (void)color;
        (void)toPanel;
        return false;
    }
    // Once a frame before its panel checks it: a widget whose look depends on more than its
    // own fields (a label's pixel size, the glyph atlas) marks itself changed here.
    virtual void OnPrepare() {}

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    // The rectangle's corners in the node's space.
    void Rectangle(Vector2& low, Vector2& high) const;
    // For widgets whose OnPrepare must run every frame (labels); call from the constructor.
    void WatchFrames() { watchesFrames_ = true; }
    // Color32(color), with the last rounding kept: widgets recoloured in one frame mostly
    // share a colour.
    static Color32 Rounded(const Color& color);
    // From OnFill: whether OnRecolor would now write one colour, Rounded(color), over every
    // vertex; the panel then writes it itself, without reading the class's own fields.
    void RecolorsFlat(bool flat) { recolorsFlat_ = flat; }

private:
    friend class WidgetPanel;
    friend class WidgetTools;

    void OnGeometryChanged();
    // Puts it on its panel's list of widgets to look at next frame.
    void Queue();
    void ResizeCollider();
    // Leaves its panel (if any) and joins the nearest one above, skipping `leaving`.
    void FindPanel(const WidgetPanel* leaving = nullptr);

    // What a frame's recolour reads and writes (set_color, then the panel's pass) shares one
    // cache line: the colour, the panel, the flags, the geometry's place in the panel's arrays
    // and its vertex count (the vector's first two pointers).
    alignas(64) Color color_ = Color::white;
    WidgetPanel* panel_ = nullptr;
    // Where its geometry sits in the panel's prepared arrays (-1: nowhere), and the batch
    // offset its indices were written with.
    int32_t preparedVertex_ = -1;
    int32_t preparedIndex_ = 0;
    int32_t preparedBase_ = 0;
    int32_t depth_ = 0;
    bool changed_ = true;
    bool recolored_ = false;  // only its colour (or alpha) changed since it was built
    bool queued_ = false;     // in its panel's list of changed widgets
    bool watchesFrames_ = false;
    // Its vertices were last written straight into the prepared arrays: geometry_ holds
    // older ones (its indices, parts and sizes stand) until the panel copies them back.
    bool filledInPlace_ = false;
    // Its colour-only rewrite is one colour over every vertex (see RecolorsFlat).
    bool recolorsFlat_ = false;
    // Kept by the panel: the geometry in the panel's space, the placement it was built at,
    // and the order the widget was enabled in.
    WidgetGeometry geometry_;
    int32_t width_ = 100;
    int32_t height_ = 100;
    Pivot pivot_ = Pivot::Center;
    bool autoResizeBoxCollider_ = false;
    int32_t poseLevels_ = -1;
    uint64_t order_ = 0;
    Matrix4x4 toPanel_;
    // The local poses between the node and its panel when toPanel_ was composed (up to
    // kPoseLevels of them), so an unmoved widget is known without composing matrices.
    struct Pose {
        const Transform* transform;
        float values[10];
    };
    static constexpr int32_t kPoseLevels = 4;
    Pose poses_[kPoseLevels] = {};
};

}  // namespace Engine
