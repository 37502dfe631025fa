/*
 * Each node has at most one spring started by Begin, which retargets the one already there. Update
 * moves the node and ends the run on arrival.
 */
#include "engine/widgets/widget_panel_spring.h"

#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/widgets/widget_math.h"
#include "engine/widgets/widget_panel.h"

namespace Engine {

WidgetPanelSpring& WidgetPanelSpring::Begin(SceneNode& node, const Vector3& target, float strength) {
    WidgetPanelSpring* spring = node.GetComponent<WidgetPanelSpring>();
    if (spring == nullptr) spring = &node.AddComponent<WidgetPanelSpring>();
    spring->target = target;
    spring->strength = strength;
    spring->set_enabled(true);
    return *spring;
}

void WidgetPanelSpring::Update() {
    Transform& t = transform();
    const Vector3 before = t.localPosition();
    Vector3 after = Vector3::LerpUnclamped(before, target, WidgetMath::SpringLerp(strength, Time::unscaledDeltaTime()));
    const bool arrived = (after - target).magnitude() < kSnapDistance;
    if (arrived) after = target;
    t.set_localPosition(after);
    // The offset is set outright from the position rather than shifted by the step, so the two
    // agree after every update.
    if (WidgetPanel* panel = GetComponent<WidgetPanel>()) panel->set_clipOffset(Vector2(-after.x, -after.y));
    if (!arrived) return;
    // Disabled before the event, so a handler that calls Begin again leaves the spring running.
    set_enabled(false);
    onFinished.Invoke();
}

}  // namespace Engine
