/*
 * Caches the canvas above a node: enabling fills the cache, disabling empties it, and a parent
 * change or a refresh compares it with a new lookup and notifies the subclass only on a
 * difference.
 */
#include "engine/canvas/canvas_behaviour.h"

#include "engine/canvas/canvas.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/lang/errors.h"

namespace Engine {

bool CanvasBehaviour::IsActive() const { return enabled() && sceneNode().activeInHierarchy(); }

RectTransform& CanvasBehaviour::rectTransform() const {
    Transform& t = transform();
    if (!t.isRect()) {
        throw InvalidOperationException("'" + sceneNode().name() + "' has no RectTransform");
    }
    return static_cast<RectTransform&>(t);
}

void CanvasBehaviour::OnEnable() { canvas_ = Canvas::FindCanvasAbove(sceneNode()); }

void CanvasBehaviour::OnDisable() { canvas_ = nullptr; }

void CanvasBehaviour::OnTransformParentChanged() { RefreshCanvas(); }

void CanvasBehaviour::RefreshCanvas() {
    if (!IsActive()) {
        return;
    }
    Canvas* now = Canvas::FindCanvasAbove(sceneNode());
    if (now == canvas_.get()) {
        return;
    }
    // Stored before the call, so an override that reads canvas() gets the new one, which may be
    // null.
    canvas_ = now;
    OnCanvasHierarchyChanged();
}

}  // namespace Engine
