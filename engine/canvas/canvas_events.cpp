/*
 * Turns one player's touches and mouse into pointer events on scene nodes. Update moves each
 * pointer first, because pressing, holding and releasing read the position and delta stored by
 * that move. The node under the pointer comes from a raycast over the sorted root canvases, and a
 * climb through its parents finds the handler. Targets chosen at the press stay with the pointer
 * until the release, so up and drag events reach them wherever the pointer has gone.
 */
#include "engine/canvas/canvas_events.h"

#include <algorithm>
#include <exception>

#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_graphic.h"
#include "engine/canvas/canvas_group.h"
#include "engine/canvas/canvas_world.h"
#include "engine/core/input_state.h"
#include "engine/core/log.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"

namespace Engine {

namespace {

// Calls the handler of `kind` that `component` is, if it is one.
bool Deliver(Component& component, CanvasEventKind kind, CanvasPointerEvent& event) {
    switch (kind) {
        case CanvasEventKind::PointerEnter:
            // The comma runs the handler, then returns true, so the result tells whether the
            // component took this kind.
            if (auto* h = dynamic_cast<ICanvasPointerEnterHandler*>(&component)) return h->OnPointerEnter(event), true;
            return false;
        case CanvasEventKind::PointerExit:
            if (auto* h = dynamic_cast<ICanvasPointerExitHandler*>(&component)) return h->OnPointerExit(event), true;
            return false;
        case CanvasEventKind::PointerDown:
            if (auto* h = dynamic_cast<ICanvasPointerDownHandler*>(&component)) return h->OnPointerDown(event), true;
            return false;
        case CanvasEventKind::PointerUp:
            if (auto* h = dynamic_cast<ICanvasPointerUpHandler*>(&component)) return h->OnPointerUp(event), true;
            return false;
        case CanvasEventKind::PointerClick:
            if (auto* h = dynamic_cast<ICanvasPointerClickHandler*>(&component)) return h->OnPointerClick(event), true;
            return false;
        case CanvasEventKind::DragStart:
            if (auto* h = dynamic_cast<ICanvasDragStartHandler*>(&component)) return h->OnDragStart(event), true;
            return false;
        case CanvasEventKind::Drag:
            if (auto* h = dynamic_cast<ICanvasDragHandler*>(&component)) return h->OnDrag(event), true;
            return false;
        case CanvasEventKind::DragEnd:
            if (auto* h = dynamic_cast<ICanvasDragEndHandler*>(&component)) return h->OnDragEnd(event), true;
            return false;
    }
    return false;
}

bool Handles(const Component& component, CanvasEventKind kind) {
    // The cast only serves the type tests below; nothing is changed through it.
    auto* c = const_cast<Component*>(&component);
    switch (kind) {
        case CanvasEventKind::PointerEnter:
            return dynamic_cast<ICanvasPointerEnterHandler*>(c) != nullptr;
        case CanvasEventKind::PointerExit:
            return dynamic_cast<ICanvasPointerExitHandler*>(c) != nullptr;
        case CanvasEventKind::PointerDown:
            return dynamic_cast<ICanvasPointerDownHandler*>(c) != nullptr;
        case CanvasEventKind::PointerUp:
            return dynamic_cast<ICanvasPointerUpHandler*>(c) != nullptr;
        case CanvasEventKind::PointerClick:
            return dynamic_cast<ICanvasPointerClickHandler*>(c) != nullptr;
        case CanvasEventKind::DragStart:
            return dynamic_cast<ICanvasDragStartHandler*>(c) != nullptr;
        case CanvasEventKind::Drag:
            return dynamic_cast<ICanvasDragHandler*>(c) != nullptr;
        case CanvasEventKind::DragEnd:
            return dynamic_cast<ICanvasDragEndHandler*>(c) != nullptr;
    }
    return false;
}

// Handlers of disabled behaviours take no events.
bool Listening(const Component& component) {
    const auto* behaviour = dynamic_cast<const Behaviour*>(&component);
    // A component that is no Behaviour has no enabled flag here, so it counts as listening.
    return behaviour == nullptr || behaviour->enabled();
}

// The graphics of one canvas that take the point, in draw order.
void Collect(SceneNode& node, bool blocks, Vector2 point, Camera* camera, Canvas& canvas,
             std::vector<CanvasRaycastHit>& hits) {
    // An inactive node drops its whole subtree from the search.
    if (!node.activeInHierarchy()) return;
    for (int32_t i = 1; i < node.componentCount(); ++i) {
        if (auto* g = dynamic_cast<CanvasGroup*>(&node.GetComponentAtIndex(i)); g != nullptr && g->enabled()) {
            // Groups are read before the graphics, so their order among the node's components
            // doesn't matter. Once false, the flag stays false for everything below; it is passed
            // by value, so siblings keep their parent's.
            blocks = blocks && g->blocksRaycasts();
        }
    }
    if (blocks) {
        for (int32_t i = 1; i < node.componentCount(); ++i) {
            auto* g = dynamic_cast<CanvasGraphic*>(&node.GetComponentAtIndex(i));
            if (g != nullptr && g->enabled() && g->raycastTarget() && g->Raycast(point, camera)) {
                hits.push_back(CanvasRaycastHit{Ref<SceneNode>(&node), Ref<CanvasGraphic>(g), Ref<Canvas>(&canvas)});
                // One hit per node at most: the first graphic that takes the point stands for it.
                break;
            }
        }
    }
    // Parents come before their children and earlier siblings before later ones. Nested canvases
    // are walked as part of the root, so their hits carry the root canvas.
    for (int32_t i = 0; i < node.childCount(); ++i) Collect(node.GetChildNode(i), blocks, point, camera, canvas, hits);
}

}  // namespace

CanvasEvents::CanvasEvents(PlayerContext& context) : context_(context) {}

CanvasEvents& CanvasEvents::Current() { return CanvasWorld::Current().events(); }

void CanvasEvents::RaycastAll(Vector2 screenPoint, std::vector<CanvasRaycastHit>& hits) {
    hits.clear();
    CanvasWorld::Of(context_).SortedRoots(roots_);
    const std::vector<Canvas*>& roots = roots_;
    // Topmost first: overlays, then camera canvases, each from the last drawn back.
    for (int32_t pass = 0; pass < 2; ++pass) {
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
            Canvas& canvas = **it;
            Camera* camera = canvas.renderMode() == CanvasRenderMode::Camera ? canvas.camera() : nullptr;
            // Pass 0 takes canvases without a camera, including those in Camera mode that have
            // none set; pass 1 takes the rest.
            if ((camera == nullptr) != (pass == 0)) continue;
            canvasHits_.clear();
            Collect(canvas.sceneNode(), true, screenPoint, camera, canvas, canvasHits_);
            // Appended in reverse to put the last drawn first: a panel and then its label in
            // canvasHits_ become label, panel in hits.
            hits.insert(hits.end(), canvasHits_.rbegin(), canvasHits_.rend());
        }
    }
}

bool CanvasEvents::Send(SceneNode& node, CanvasEventKind kind, CanvasPointerEvent& event) {
    // The handlers are gathered as handles before any is called, so one that adds, removes or
    // destroys components can't upset the loop; those gone by their turn are skipped.
    std::vector<Ref<Component>> handlers;
    for (int32_t i = 1; i < node.componentCount(); ++i) {
        Component& c = node.GetComponentAtIndex(i);
        if (Handles(c, kind) && Listening(c)) handlers.emplace_back(&c);
    }
    for (const Ref<Component>& handler : handlers) {
        if (!handler) continue;
        try {
            Deliver(*handler, kind, event);
        } catch (const std::exception& error) {
            // A handler that throws a std::exception is logged, and the remaining ones still get
            // the event.
            Log::Exception(error, Ref<Object>(handler.get()));
        }
    }
    // Tells whether handlers were found, even if one threw or was destroyed before its turn.
    return !handlers.empty();
}

SceneNode* CanvasEvents::FindHandler(SceneNode* node, CanvasEventKind kind) {
    // A null start falls straight through to null, so the result of TopNode can be passed in
    // unchecked.
    for (SceneNode* n = node; n != nullptr; n = n->parentNode()) {
        for (int32_t i = 1; i < n->componentCount(); ++i) {
            const Component& c = n->GetComponentAtIndex(i);
            if (Handles(c, kind) && Listening(c)) return n;
        }
    }
    return nullptr;
}

SceneNode* CanvasEvents::TopNode(Vector2 position) {
    RaycastAll(position, hits_);
    if (hits_.empty()) return nullptr;
    // Ownership costs a second raycast, so it is asked for only when a widget source is
    // registered. If the canvases don't own the point, the pointer counts as over nothing.
    if (widgetHits_ != nullptr && Owner(position) != CanvasPressOwner::Canvas) return nullptr;
    return hits_.front().node.get();
}

CanvasPressOwner CanvasEvents::Owner(Vector2 screenPoint) {
    // A local list, because TopNode calls this while hits_ still holds the result it is about to
    // read.
    std::vector<CanvasRaycastHit> hits;
    RaycastAll(screenPoint, hits);
    auto cameraOf = [](const CanvasRaycastHit& hit) -> const Camera* {
        const Canvas* canvas = hit.canvas.get();
        if (canvas == nullptr) return nullptr;
        return canvas->renderMode() == CanvasRenderMode::Camera ? canvas->camera() : nullptr;
    };
    // Overlays are sorted to the front, so if the first hit has a camera, no later one is an
    // overlay.
    if (!hits.empty() && cameraOf(hits.front()) == nullptr) return CanvasPressOwner::Canvas;  // an overlay
    std::vector<Camera*> cameras;
    for (Camera* camera : context_.render().cameras()) {
        if (camera->enabled()) cameras.push_back(camera);
    }
    // Greatest depth first; the stable sort keeps the render list's order among equal depths.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() > b->depth(); });
    for (const Camera* camera : cameras) {
        // Within one camera the widgets go before its canvases. With cameras at depths 5 and 1, a
        // widget at 5 beats a canvas at 1, and a canvas at 5 beats a widget at 1.
        if (widgetHits_ != nullptr && widgetHits_->WidgetHit(*camera, screenPoint)) return CanvasPressOwner::Widgets;
        for (const CanvasRaycastHit& hit : hits) {
            if (cameraOf(hit) == camera) return CanvasPressOwner::Canvas;
        }
    }
    return CanvasPressOwner::None;
}

CanvasEvents::Pointer& CanvasEvents::PointerOf(int32_t id) {
    for (Pointer& p : pointers_) {
        if (p.id == id) return p;
    }
    // Adding can move the vector's storage, so a reference from an earlier call must not be used
    // after this one.
    Pointer& added = pointers_.emplace_back();
    added.id = id;
    added.event.pointerId = id;
    return added;
}

void CanvasEvents::Move(Pointer& pointer, Vector2 position, bool hover) {
    // A pointer that isn't live has no earlier position to compare with. A finger lifted at (100,
    // 100) that returns at (500, 300) gets a zero delta, not (400, 200).
    pointer.event.delta = pointer.live ? position - pointer.position : Vector2();
    pointer.position = position;
    pointer.event.position = position;
    pointer.live = true;
    if (!hover) return;
    chain_.clear();
    for (SceneNode* n = TopNode(position); n != nullptr; n = n->parentNode()) chain_.emplace_back(n);
    pointer.event.entered = chain_.empty() ? Ref<SceneNode>() : chain_.front();
    auto contains = [](const std::vector<Ref<SceneNode>>& list, const SceneNode* node) {
        return std::any_of(list.begin(), list.end(), [node](const Ref<SceneNode>& r) { return r.get() == node; });
    };
    // The old list is copied because the new one is stored before any event goes out. Moving from
    // A to B, both under P, compares {A, P} with {B, P}: A gets exit, B gets enter and P gets
    // neither.
    const std::vector<Ref<SceneNode>> before = pointer.hovered;
    pointer.hovered = chain_;
    for (const Ref<SceneNode>& node : before) {
        if (node && !contains(chain_, node.get())) Send(*node, CanvasEventKind::PointerExit, pointer.event);
    }
    // Enters run from the outermost node inwards, the reverse of the exits.
    for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) {
        if (*it && !contains(before, it->get())) Send(**it, CanvasEventKind::PointerEnter, pointer.event);
    }
}

void CanvasEvents::Press(Pointer& pointer) {
    CanvasPointerEvent& e = pointer.event;
    e.pressPosition = pointer.position;
    e.dragging = false;
    SceneNode* hit = TopNode(pointer.position);
    e.pressed = hit;
    e.dragged = nullptr;
    // Each kind climbs on its own, so a single press can have its down, click and drag targets on
    // three different nodes. Over empty space all of them are null.
    pointer.pressTarget = FindHandler(hit, CanvasEventKind::PointerDown);
    pointer.clickTarget = FindHandler(hit, CanvasEventKind::PointerClick);
    SceneNode* drag = FindHandler(hit, CanvasEventKind::DragStart);
    // A DragStart handler is preferred even when a node with only a Drag handler is nearer.
    pointer.dragTarget = drag != nullptr ? drag : FindHandler(hit, CanvasEventKind::Drag);
    pointer.pressedNow = true;
    pointer.clickEligible = true;
    if (pointer.pressTarget) Send(*pointer.pressTarget, CanvasEventKind::PointerDown, e);
}

void CanvasEvents::Hold(Pointer& pointer) {
    CanvasPointerEvent& e = pointer.event;
    if (!pointer.pressedNow) return;
    // Strictly greater: a move of (6, 8) has length 10 and is no drag yet, while (6, 9), about
    // 10.8, is one.
    const bool pastThreshold = (pointer.position - e.pressPosition).magnitude() > kDragThreshold;
    // Not restored until the next press, so moving back to the start doesn't bring the click back.
    if (pastThreshold) pointer.clickEligible = false;  // a drag, handled or not, is no click
    if (!e.dragging && pointer.dragTarget && pastThreshold) {
        e.dragging = true;
        e.dragged = pointer.dragTarget;
        Send(*pointer.dragTarget, CanvasEventKind::DragStart, e);
    }
    // The frame that starts the drag can also send its first Drag; a pointer that rests sends
    // none.
    if (e.dragging && pointer.dragTarget && (e.delta.x != 0.0f || e.delta.y != 0.0f)) {
        Send(*pointer.dragTarget, CanvasEventKind::Drag, e);
    }
}

void CanvasEvents::Release(Pointer& pointer) {
    CanvasPointerEvent& e = pointer.event;
    if (!pointer.pressedNow) return;
    Hold(pointer);  // a last move before the release still counts
    pointer.pressedNow = false;
    if (pointer.pressTarget) Send(*pointer.pressTarget, CanvasEventKind::PointerUp, e);
    if (pointer.clickEligible && pointer.clickTarget) {
        // Looked up again after PointerUp, whose handler may have changed the scene. The handler
        // node is compared, not the graphic: a press on a button's label and a release on its icon
        // still click the button.
        SceneNode* now = FindHandler(TopNode(pointer.position), CanvasEventKind::PointerClick);
        if (now == pointer.clickTarget.get()) Send(*now, CanvasEventKind::PointerClick, e);
    }
    if (e.dragging && pointer.dragTarget) Send(*pointer.dragTarget, CanvasEventKind::DragEnd, e);
    // Cleared only after DragEnd, so the handlers above can still read the pressed and dragged
    // nodes.
    e.dragging = false;
    e.pressed = nullptr;
    e.dragged = nullptr;
    pointer.pressTarget = nullptr;
    pointer.clickTarget = nullptr;
    pointer.dragTarget = nullptr;
}

void CanvasEvents::Update() {
    InputState& input = context_.input();
    const std::vector<Touch>& touches = input.touches();
    for (const Touch& touch : touches) {
        Pointer& pointer = PointerOf(touch.fingerId);
        Move(pointer, touch.position, true);
        if (touch.phase == TouchPhase::Began) {
            Press(pointer);
        } else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
            Release(pointer);
            // A lifted finger hovers over nothing, so the nodes it was on get their exit now. The
            // loop runs over a copy, which stays intact whatever the handlers do.
            for (const Ref<SceneNode>& node : std::vector<Ref<SceneNode>>(pointer.hovered)) {
                if (node) Send(*node, CanvasEventKind::PointerExit, pointer.event);
            }
            pointer.hovered.clear();
            pointer.live = false;
        } else {
            Hold(pointer);
        }
    }
    if (!touches.empty() && input.mouseFromTouch()) return;
    Pointer& mouse = PointerOf(-1);
    const Vector3& at = input.mousePosition();
    Move(mouse, Vector2(at.x, at.y), true);
    if (input.GetMouseButtonDown(0)) {
        Press(mouse);
    } else if (input.GetMouseButton(0)) {
        Hold(mouse);
    }
    // Not part of the chain above: a button that goes down and up within one frame gets both its
    // press and its release, and so can still click.
    if (input.GetMouseButtonUp(0)) Release(mouse);
}

}  // namespace Engine
