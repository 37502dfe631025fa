/*
 * Turns a node's children about z so that their angles divide a circle, working from the hierarchy
 * afresh in each Update. The first loop gathers the children whose own active flag is set, because
 * the angular step depends on their total; the second gives the child at index i its angle. The
 * list is a member that is refilled here and can be read through the accessor afterwards.
 */
#include "widgets/canvas_ui/layout/circle_layout_via_rotation.h"

#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/math/vector3.h"
#include "engine/reflect/module.h"

namespace Corvel::CanvasUI::Layout {

void CircleLayoutViaRotation::Update() {
    activeChildren_.clear();
    Engine::Transform& self = transform();
    for (int32_t i = 0; i < self.childCount(); ++i) {
        Engine::Transform& child = self.GetChild(i);
        if (child.sceneNode().activeSelf()) activeChildren_.emplace_back(&child);
    }
    if (activeChildren_.empty()) return;
    // Writing a rotation calls no game code; the handles are checked all the same.
    const double span = static_cast<double>(activeChildren_.size()) * multiplier;
    for (size_t i = 0; i < activeChildren_.size(); ++i) {
        // Four children with multiplier 1 get shares 0, 0.25, 0.5 and 0.75, so 0, 90, 180 and 270
        // degrees past baseOffset; multiplier 2 halves the step to 45. A multiplier of 0 would
        // divide by zero, and a negative one clamps to 0.
        const float share = span == 0.0 ? 0.0f : Engine::Mathf::Clamp01(static_cast<float>(i / span));
        const float angle = baseOffset + share * 360.0f;
        if (!activeChildren_[i]) continue;
        Engine::Transform& child = *activeChildren_[i];
        const Engine::Vector3 euler = child.localEulerAngles();
        // The read-out lies in [0, 360): the angle is compared as the nearest turn of it.
        if (Engine::Mathf::Approximately(euler.z, euler.z + Engine::Mathf::DeltaAngle(euler.z, angle))) continue;
        child.set_localEulerAngles(Engine::Vector3(euler.x, euler.y, angle));
    }
}

void CircleLayoutViaRotation::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<CircleLayoutViaRotation>(module, "Corvel.CanvasUI.Layout.CircleLayoutViaRotation")
        .Base<Engine::Behaviour>()
        .Field("baseOffset", &CircleLayoutViaRotation::baseOffset)
        .Field("multiplier", &CircleLayoutViaRotation::multiplier);
}

}  // namespace Corvel::CanvasUI::Layout
