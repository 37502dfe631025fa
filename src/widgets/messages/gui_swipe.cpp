/*
 * Turns drag events of the widget camera into one swipe message per drag, and holds two layout
 * helpers that work on the component's own transform or subtree. Drag start clears the running sum
 * and the fired flag, and each drag event adds to the sum until it is long enough. The helpers
 * share no state with the swipe: one derives a scale from the camera distance, the other moves
 * widget depths by the change since its last run.
 */
#include "widgets/messages/gui_swipe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/component_factory.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/reflect/module.h"
#include "engine/render/camera.h"
#include "engine/widgets/widget.h"
#include "engine/widgets/widget_camera.h"
#include "forms/binding/gui_view_events.h"
#include "widgets/views/live_handler.h"

namespace Corvel::Brolt {

void GUISwipe::OnEnable() {
    _dragStart = Engine::WidgetCamera::onDragStart.Add(LiveHandler(*this, &GUISwipe::OnDragStart));
    _drag = Engine::WidgetCamera::onDrag.Add(LiveHandler(*this, &GUISwipe::OnDrag));
}

// The events are static and outlive this component, so each handle taken in OnEnable is given back
// here and then emptied.
void GUISwipe::OnDisable() {
    Engine::WidgetCamera::onDragStart.Remove(_dragStart);
    Engine::WidgetCamera::onDrag.Remove(_drag);
    _dragStart = {};
    _drag = {};
}

void GUISwipe::OnDragStart(Engine::SceneNode* node) {
    if (!Follows(node)) return;
    swipe = false;
    currentSpeed = Engine::Vector2();
}

void GUISwipe::OnDrag(Engine::SceneNode* node, Engine::Vector2 delta) {
    if (!Follows(node) || swipe) return;
    // The sum is signed, so moving back takes distance away, and a speed of 0 leaves an axis out.
    // With speed (1, 0) and power 100, deltas (60, 5) and (50, -3) give (110, 0), which fires on
    // the second event.
    currentSpeed += Engine::Vector2(delta.x * speed.x, delta.y * speed.y);
    if (currentSpeed.magnitude() < power) return;
    // Set before the messages run, so a drag event raised by one of them is turned away above.
    swipe = true;
    Forms::Binding::InvokeMessages(*this, onSwipe);
}

void PerspectiveCameraWidgetRoot::Reset() {
    const Engine::Camera* view = camera.get();
    if (view == nullptr) return;
    const float distance = Engine::Vector3::Distance(view->transform().position(), transform().position());
    // The factor turns degrees into radians. A 60 degree view at distance 10 gives 10 × tan(30°),
    // about 5.77.
    const float k = distance * std::tan(view->fieldOfView() / 2.0f * 0.017453292f);
    transform().set_localScale(Engine::Vector3(k, k, k));
}

void LocalContextWidgetDepthLink::ResetDepth() {
    int32_t parentDepth = 0;
    if (const Engine::Transform* parent = transform().parent()) {
        // The search starts at the parent because the widgets on and below this node are the ones
        // being shifted.
        if (const auto* widget = parent->sceneNode().GetComponentInParent<Engine::Widget>(true)) {
            parentDepth = widget->depth();
        }
    }
    // Only the difference is applied: widgets at 1 and 2 go to 11 and 12 under a parent at 10,
    // then to 26 and 27 under one at 25. With no widget above, the parent depth is 0 and the
    // earlier shift is taken off again. The 64-bit type keeps the subtraction from overflowing.
    const int64_t shift = int64_t{parentDepth} - _appliedDepth;
    _appliedDepth = parentDepth;
    if (shift == 0) return;
    for (Engine::Widget* widget : sceneNode().GetComponentsInChildren<Engine::Widget>(true)) {
        const int64_t depth = widget->depth() + shift;
        widget->set_depth(static_cast<int32_t>(
            std::clamp<int64_t>(depth, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
    }
}

void GUISwipe::DescribeType(Engine::Reflect::Module& module) {
    using T = GUISwipe;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUISwipe")
        .Base<Engine::Behaviour>()
        .Field("speed", &T::speed)
        .Field("power", &T::power)
        .Field("ignoreLayers", &T::ignoreLayers)
        .Field("onSwipe", &T::onSwipe)
        .Field("currentSpeed", &T::currentSpeed, Engine::Reflect::Private)
        .Field("swipe", &T::swipe, Engine::Reflect::Private);
}

void PerspectiveCameraWidgetRoot::DescribeType(Engine::Reflect::Module& module) {
    using T = PerspectiveCameraWidgetRoot;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.PerspectiveCameraWidgetRoot")
        .Base<Engine::Behaviour>()
        .Field("camera", &T::camera)
        .Method("Reset", &T::Reset);
}

void LocalContextWidgetDepthLink::DescribeType(Engine::Reflect::Module& module) {
    using T = LocalContextWidgetDepthLink;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.LocalContextWidgetDepthLink")
        .Base<Engine::Behaviour>()
        .Field("_appliedDepth", &T::_appliedDepth, Engine::Reflect::Private)
        .Method("ResetDepth", &T::ResetDepth);
}

}  // namespace Corvel::Brolt
