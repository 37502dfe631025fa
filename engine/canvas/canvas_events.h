#pragma once

#include <cstdint>
#include <vector>

#include "engine/canvas/canvas_pointer_event.h"
#include "engine/core/ref.h"
#include "engine/math/vector2.h"

namespace Engine {

class Camera;
class Canvas;
class CanvasGraphic;
class PlayerContext;
class SceneNode;

// Which user interface a press at a point belongs to.
enum class CanvasPressOwner { None = 0, Canvas = 1, Widgets = 2 };

// The widget package's side of the one-owner rule: whether a camera's widgets take a
// point. The widget package registers one (CanvasEvents::set_widgetHits).
class ICanvasWidgetHits {
public:
    virtual ~ICanvasWidgetHits() = default;
    virtual bool WidgetHit(const Camera& camera, Vector2 screenPoint) = 0;
};

struct CanvasRaycastHit {
    Ref<SceneNode> node;
    Ref<CanvasGraphic> graphic;
    Ref<Canvas> canvas;
};

// One player's canvas event system. Its pointer pass runs in the early-update pass: the
// primary mouse button with hover, and each touch (while touches exist the touch-made
// primary button is left out). Each pointer's events go to the topmost graphic under it:
// - down, up and click go to the components of the hit's node that handle them, or of the
//   nearest node above that has one; a click needs down and up on the same handler and no
//   move past the drag threshold between;
// - enter and exit follow the hovered node and its parents as the pointer moves;
// - a drag starts once a pressed pointer moved more than 10 screen pixels, at the nearest
//   drag handler at or above the pressed node, and gets the drag and drag end events.
// Every call out may destroy anything: nodes are held by handle and checked after each.
class CanvasEvents {
public:
    static constexpr float kDragThreshold = 10.0f;

    explicit CanvasEvents(PlayerContext& context);

    // The current player's; InvalidOperationException without a player.
    static CanvasEvents& Current();

    // Every canvas element at the point, topmost first: overlay canvases before camera
    // ones, higher sorting orders first, then later in the draw order first. A graphic
    // qualifies when it is a raycast target, active and enabled, the point lies in its
    // rectangle and masks, and every group above it blocks raycasts.
    void RaycastAll(Vector2 screenPoint, std::vector<CanvasRaycastHit>& hits);
    // Gives the event to every component of `node` that handles `kind`, in component order;
    // false when none does.
    static bool Send(SceneNode& node, CanvasEventKind kind, CanvasPointerEvent& event);
    // The node at or above `node` with a handler of `kind`; null when none.
    static SceneNode* FindHandler(SceneNode* node, CanvasEventKind kind);

    // One owner per press across both user interfaces: the overlay canvases are asked
    // first; then, from the greatest camera depth down, each camera's widgets and its
    // camera canvases. The first hit owns the press (and the hover); the canvas events
    // leave presses the widgets own alone, and the widget cameras ask this before acting.
    CanvasPressOwner Owner(Vector2 screenPoint);
    // Not owned; the registrant clears it before it goes.
    void set_widgetHits(ICanvasWidgetHits* source) { widgetHits_ = source; }

    // The pointer pass (the early-update hook calls it).
    void Update();

private:
    struct Pointer {
        int32_t id = -1;
        bool live = false;
        Vector2 position;
        CanvasPointerEvent event;
        std::vector<Ref<SceneNode>> hovered;  // the hovered node and its parents, nearest first
        Ref<SceneNode> pressTarget;
        Ref<SceneNode> clickTarget;
        Ref<SceneNode> dragTarget;
        bool pressedNow = false;
        bool clickEligible = false;
    };
    Pointer& PointerOf(int32_t id);
    void Move(Pointer& pointer, Vector2 position, bool hover);
    void Press(Pointer& pointer);
    void Hold(Pointer& pointer);
    void Release(Pointer& pointer);
    SceneNode* TopNode(Vector2 position);

    PlayerContext& context_;
    ICanvasWidgetHits* widgetHits_ = nullptr;
    std::vector<Pointer> pointers_;
    std::vector<CanvasRaycastHit> hits_;
    std::vector<CanvasRaycastHit> canvasHits_;  // one canvas's, in draw order
    std::vector<Canvas*> roots_;
    std::vector<Ref<SceneNode>> chain_;
};

}  // namespace Engine
