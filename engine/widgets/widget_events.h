#pragma once

#include <cstdint>
#include <vector>

#include "engine/canvas/canvas_events.h"
#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/widgets/widget_camera.h"

namespace Engine {

class BoxCollider;
class Camera;
class Component;
class PlayerContext;
class SceneNode;
class Transform;
class Widget;
class WidgetPanel;
class WidgetRoot;
class WidgetScrollView;

// One player's widget events: the UI ray cast, the pointer pass and the keyboard focus.
//
// The pass runs once a frame in the early-update pass, right after the canvas UI's, so every
// Update of the frame sees its presses, clicks and drags delivered. Pointers are the primary
// mouse button and each touch; while touches exist the touch-made primary button is left
// out, so a finger presses once. For one pointer:
// - press: "OnPress"(true) to the hit node, which becomes the selected one;
// - moving further than the camera's threshold from where it began: "OnDragStart", then
//   "OnDrag"(delta in screen pixels) in each frame it moves; the nearest scroll view above
//   the pressed node moves with it;
// - release: "OnPress"(false), then "OnDragEnd" after a drag, else "OnClick" when the
//   release is over the pressed node.
// Each message is raised first on WidgetCamera's static event of its name. Keys going down
// go to the selected node as "OnKey". A press the canvas UI owns (CanvasEvents::Owner) is
// not seen here. Every call out may destroy anything: nodes are held by handle and checked
// after each call.
class WidgetEvents final : public ICanvasWidgetHits {
public:
    explicit WidgetEvents(PlayerContext& context);
    ~WidgetEvents() override;
    WidgetEvents(const WidgetEvents&) = delete;
    WidgetEvents& operator=(const WidgetEvents&) = delete;

    // Which pointers a ray cast is for: cameras with useMouse or useTouch off skip them.
    enum class Source { Any, Mouse, Touch };

    // Widget cameras from the greatest camera depth down; the first with a hit wins.
    bool Raycast(Vector2 screenPoint, Engine::WidgetHit& hit, Source source = Source::Any);
    // One camera's best hit at the point: an enabled BoxCollider on an active node of a layer
    // in the camera's event mask, under a widget root, whose box (at the node's current pose)
    // the camera's ray crosses inside its pixel rectangle, with the point inside the regions
    // of the clipping panels at and above it. Ordered by the nearest panel's depth, then the
    // widget depth, highest first, then by distance.
    bool RaycastCamera(WidgetCamera& camera, Vector2 screenPoint, Engine::WidgetHit& hit);
    // The canvas UI's question for the one-owner rule.
    bool WidgetHit(const Camera& camera, Vector2 screenPoint) override;

    SceneNode* selected() const { return selected_.get(); }
    void Select(SceneNode* node);

    // A scroll view's press was released from code while a pointer dragged it: that drag ends
    // now (a drag end to the pressed node) and the press gives no click.
    void DragReleased(const WidgetScrollView& view);

    // The pointer pass (the early-update hook calls it).
    void Update();

private:
    struct Pointer {
        int32_t id = -1;  // a finger, or -1 for the mouse
        bool touch = false;
        bool down = false;
        bool dragging = false;
        bool dragStopped = false;  // the drag was ended from code; the press still holds
        float threshold = 0.0f;
        Vector2 pressPosition;
        Vector2 last;  // where the last drag event was
        Ref<SceneNode> pressed;
        Ref<WidgetScrollView> scroll;
    };
    // Only Update adds pointers, so references into the list hold across calls out.
    Pointer& PointerOf(int32_t id, bool touch);
    void Press(Pointer& pointer, Vector2 position);
    void Hold(Pointer& pointer, Vector2 position);
    void Release(Pointer& pointer, Vector2 position);
    // A segment from `from` (t = 0) to `to` (t = 1): the camera's in world space, or in a
    // node's own space.
    struct Ray {
        Vector3 from;
        Vector3 to;
    };
    // The widget roots' trees in walk order (each root's nodes depth first, children in
    // order), with each node's box colliders in component order. A ray cast reads activity,
    // layers, enabled flags, poses and boxes live; only the shape of the trees is kept, and
    // it holds while the roots are the same, each root's node lives and every node has the
    // version it had.
    struct FlatNode {
        const SceneNode* node = nullptr;
        const Transform* transform = nullptr;
        uint32_t version = 0;
        int32_t parent = -1;  // the parent's entry, -1 for a root
        int32_t end = 0;      // one past the subtree's last entry
        int32_t firstBox = 0;
        int32_t boxCount = 0;
    };
    // What the walk reads of an entry only at a root or a hit, kept beside it so the walk's
    // own entries stay small: a root's node by handle; for a hit's order and clipping, the
    // node's own first panel and widget, and the nearest entry at or above it with a panel
    // (-1 when none is in its root's tree).
    struct FlatRare {
        Ref<SceneNode> root;
        const WidgetPanel* panel = nullptr;
        const Widget* widget = nullptr;
        int32_t panelEntry = -1;
    };
    void Flatten(const SceneNode& node, int32_t parent);
    void Reflatten();
    void CastFlat(int32_t mask, const Ray& ray, Engine::WidgetHit& best, bool& found);
    int32_t WidgetDepth(const SceneNode& node);
    // For an entry of the copy checked in this cast (it and every entry above it).
    int32_t FlatWidgetDepth(int32_t entry);
    int32_t FlatPanelDepth(int32_t entry) const;
    bool InsideFlatClips(int32_t entry, const Vector3& point) const;
    const SceneNode* AboveRoot(int32_t entry) const;

    PlayerContext& context_;
    std::vector<Pointer> pointers_;
    std::vector<WidgetCamera*> cameras_;  // scratch: by depth
    std::vector<Widget*> widgets_;        // scratch: a node's child widgets
    std::vector<const WidgetRoot*> flatRoots_;
    std::vector<FlatNode> flat_;
    std::vector<FlatRare> flatRare_;  // one per entry of flat_
    std::vector<const BoxCollider*> flatBoxes_;
    std::vector<Ray> segments_;  // scratch: each entry's segment in its node's space
    Ref<SceneNode> selected_;
};

}  // namespace Engine
