/*
 * Accumulates camera drag events into a scroll vector while the component is enabled. The start,
 * move and end handlers share one node filter, so a drag of an unrelated node leaves the state
 * untouched. Accepted events notify the receivers. The scroll outlives the end of a drag and a
 * disable, so the next drag continues from it until ResetScroll or a setter replaces it.
 */
#include "widgets/views/gui_view_drag.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/widgets/widget_camera.h"
#include "engine/widgets/widget_root.h"
#include "widgets/views/live_handler.h"

namespace Corvel::Brolt {

void GUIViewDrag::OnEnable() {
    // The returned handlers are kept because these events are static: OnDisable needs them to take
    // back its own subscriptions.
    _onDragStart = Engine::WidgetCamera::onDragStart.Add(LiveHandler(*this, &GUIViewDrag::OnDragStart));
    _onDrag = Engine::WidgetCamera::onDrag.Add(LiveHandler(*this, &GUIViewDrag::OnDrag));
    _onDragEnd = Engine::WidgetCamera::onDragEnd.Add(LiveHandler(*this, &GUIViewDrag::OnDragEnd));
}

void GUIViewDrag::OnDisable() {
    Engine::WidgetCamera::onDragStart.Remove(_onDragStart);
    Engine::WidgetCamera::onDrag.Remove(_onDrag);
    Engine::WidgetCamera::onDragEnd.Remove(_onDragEnd);
    // A drag end raised while disabled does not reach this component, so the flag would otherwise
    // stay true.
    _dragging = false;
}

// Not the base hook: the root is found first, then the receivers are told once.
void GUIViewDrag::OnShow() {
    _root = Engine::Ref<Engine::WidgetRoot>(sceneNode().GetComponentInParent<Engine::WidgetRoot>(true));
    MarkAsChanged();
}

bool GUIViewDrag::Concerns(const Engine::SceneNode* node) const {
    // Checked first, because an empty entry in dragObjects would otherwise equal a null node.
    if (node == nullptr) return false;
    if (node == &sceneNode()) return true;
    for (const Engine::Ref<Engine::SceneNode>& listed : dragObjects) {
        if (listed.get() == node) return true;
    }
    return false;
}

void GUIViewDrag::OnDragStart(Engine::SceneNode* node) {
    if (!Concerns(node)) return;
    _dragging = true;
    MarkAsChanged();
}

void GUIViewDrag::OnDrag(Engine::SceneNode* node, Engine::Vector2 delta) {
    if (!Concerns(node)) return;
    const Engine::WidgetRoot* root = _root.get();
    // Before the first show, or without a root above, pixels count one to one.
    const float adjustment = root != nullptr ? root->pixelSizeAdjustment() : 1.0f;
    // A delta of (10, -4) with speed (2, 1) and adjustment 0.5 adds (10, -2).
    _scroll += Engine::Vector2(delta.x * speed.x, delta.y * speed.y) * adjustment;
    MarkAsChanged();
}

void GUIViewDrag::OnDragEnd(Engine::SceneNode* node) {
    if (!Concerns(node)) return;
    _dragging = false;
    MarkAsChanged();
}

void GUIViewDrag::ResetScroll() {
    _scroll = Engine::Vector2();
    MarkAsChanged();
}

void GUIViewDrag::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewDrag;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewDrag")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("speed", &T::speed)
        .Field("dragObjects", &T::dragObjects)
        .Property("dragging", &T::dragging)
        .Property("scroll", &T::scroll, &T::set_scroll)
        .Property("scrollVector3", &T::scrollVector3, &T::set_scrollVector3)
        .Property("rotationScrollVector3", &T::rotationScrollVector3)
        .Property("scrollX", &T::scrollX, &T::set_scrollX)
        .Property("scrollY", &T::scrollY, &T::set_scrollY)
        .Method("ResetScroll", &T::ResetScroll);
}

}  // namespace Corvel::Brolt
