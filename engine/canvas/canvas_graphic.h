#pragma once

#include <cstdint>

#include "engine/canvas/canvas_behaviour.h"
#include "engine/canvas/canvas_mesh.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"

namespace Engine {

class Camera;
class CanvasWorld;
class Texture;

// Something drawn on a canvas: it builds a mesh in its node's space, which the enabled
// mesh effects on its node may rewrite, and keeps it until it changes.
//
// Changing the colour, the rectangle's size, the picture or the text marks the graphic
// (SetVerticesDirty), and so does enabling or disabling it or one of its effects. Marked
// graphics are rebuilt at most once a frame, in the render step before the frame is
// collected: BuildMesh, then each enabled effect's ModifyMesh in component order.
//
// The colour tint (CrossFadeColor) multiplies `color` when the graphic is drawn and needs
// no rebuild, so a transition never overwrites the colour the game set.
class CanvasGraphic : public CanvasBehaviour {
public:
    ~CanvasGraphic() override;

    const Color& color() const { return color_; }
    void set_color(const Color& value);
    bool raycastTarget() const { return raycastTarget_; }
    void set_raycastTarget(bool value) { raycastTarget_ = value; }
    // The texture the mesh is drawn with; null draws plain white.
    virtual Texture* mainTexture() const { return nullptr; }

    // Fills `mesh` (cleared first by the caller) in the node's space.
    virtual void BuildMesh(CanvasMesh& mesh) = 0;
    virtual void SetVerticesDirty();
    virtual void SetMaterialDirty();
    virtual void SetAllDirty();

    // True when the screen point (pixels from the bottom left) lies in the rectangle and
    // inside every enabled rectangle mask above; `camera` is the camera of a camera
    // canvas, null for an overlay.
    virtual bool Raycast(Vector2 screenPoint, Camera* camera) const;

    // Moves the tint to `target` over `duration` seconds (of unscaled time when
    // ignoreTimeScale); 0 or less sets it at once.
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale);
    // The tint as it stands now.
    Color tint() const;

    // The mesh as last rebuilt, and how many rebuilds there were.
    const CanvasMesh& mesh() const { return mesh_; }
    int32_t rebuildCount() const { return rebuildCount_; }
    // Runs the rebuild now when the graphic is marked (the render step calls it).
    void Rebuild();

    static void DescribeType(Reflect::Module& module);

protected:
    CanvasGraphic() : CanvasBehaviour(Kind::Graphic) {}

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnRectTransformDimensionsChange() override { SetVerticesDirty(); }
    bool RequiresRectTransform() const override { return true; }

    // Marks and queues the rebuild (the dirty calls use it).
    void MarkVertices();

private:
    friend class CanvasWorld;

    Color color_ = Color::white;
    bool raycastTarget_ = true;
    bool verticesDirty_ = true;
    bool queued_ = false;
    int32_t rebuildCount_ = 0;
    CanvasMesh mesh_;
    Color tintFrom_ = Color::white;
    Color tintTo_ = Color::white;
    double tintStart_ = 0.0;
    float tintDuration_ = 0.0f;
    bool tintUnscaled_ = true;
    CanvasWorld* world_ = nullptr;  // where it is queued
};

}  // namespace Engine
