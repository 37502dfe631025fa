#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/canvas/canvas_events.h"
#include "engine/canvas/canvas_layout.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/render/render_world.h"

namespace Engine {

class Camera;
class Canvas;
class ICanvasGlyphSource;
class CanvasGraphic;
class CanvasText;
class PlayerContext;
class RectTransform;
class SceneNode;

// True when the screen point (pixels from the bottom left) falls in the rectangle: for an
// overlay (`camera` null) directly, for a camera canvas where the camera's ray through the
// point meets the rectangle's plane.
bool CanvasRectContains(const RectTransform& rect, Vector2 screenPoint, const Camera* camera);

// One player's canvas UI: its enabled canvases, the graphics marked for a rebuild, and
// its part of each frame. In the render step (RenderWorld::onDraw2D, before the frame is
// collected) it places the root canvases, runs the layout pass, rebuilds the marked
// graphics and uploads the glyphs they rasterised; then it fills the render world's 2D lists.
//
// Drawing: root canvases in sortingOrder, then in the order they were made; inside one,
// its nodes depth-first in child order, a parent before its children, each active node's
// first enabled graphic. Overlays go into the render world's overlay, camera canvases into
// their camera's list (world space). The colour drawn is color × tint × the vertex colour,
// its alpha also × the groups' alpha; a graphic whose alpha comes to 0 is left out.
// Triangles are batched while the texture and the clip (the intersection of the masks
// above, a scissor in screen pixels) stay the same.
class CanvasWorld final {
public:
    explicit CanvasWorld(PlayerContext& context);
    ~CanvasWorld();
    CanvasWorld(const CanvasWorld&) = delete;
    CanvasWorld& operator=(const CanvasWorld&) = delete;

    static CanvasWorld& Of(PlayerContext& context);
    // The current player's; InvalidOperationException without a player.
    static CanvasWorld& Current();

    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);
    // Enabled canvases, in the order they were enabled.
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    // Enabled root canvases in drawing order.
    void SortedRoots(std::vector<Canvas*>& roots) const;

    // The layout system; its frame's pass runs in each render step before the rebuilds.
    CanvasLayout& layout() { return layout_; }
    // The event system; its pointer pass runs in each early-update pass.
    CanvasEvents& events() { return events_; }

    void Queue(CanvasGraphic& graphic);
    void Dequeue(CanvasGraphic& graphic);
    // Rebuilds the marked graphics now (a graphic marked while this runs waits for the
    // next call).
    void RebuildGraphics();

    // Where texts get their glyphs: the text engine (CanvasFontGlyphs) unless another
    // source is set (null sets a fresh one back); every text builds again on a change.
    ICanvasGlyphSource& glyphSource() { return *glyphs_; }
    void set_glyphSource(std::shared_ptr<ICanvasGlyphSource> source);

private:
    // The onDraw2D handler: places, lays out, rebuilds, then fills the lists.
    void Draw2D();
    void FillLists();
    // Marks every text under a canvas for a rebuild.
    void MarkTexts();
    void Walk(const SceneNode& node, float alpha, bool clipped, const Rect& clip, DrawList2D& list,
              const Camera* camera);
    void Emit(const CanvasGraphic& graphic, float alpha, bool clipped, const Rect& clip, DrawList2D& list);

    PlayerContext& context_;
    std::vector<Canvas*> canvases_;
    std::vector<CanvasGraphic*> queue_;
    std::vector<CanvasGraphic*> rebuilding_;
    CanvasLayout layout_;
    CanvasEvents events_;
    std::vector<Canvas*> sorted_;
    std::shared_ptr<ICanvasGlyphSource> glyphs_;
    uint64_t glyphGeneration_ = 0;
    std::vector<CanvasText*> texts_;
};

}  // namespace Engine
