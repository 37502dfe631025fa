/*
 * Measures widgets by carrying their corners through world space into another transform's space
 * and growing a box around them, and works out spring easing by stepping it one millisecond at a
 * time.
 */
#include "engine/widgets/widget_math.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/widgets/widget.h"

namespace Engine {

Bounds WidgetMath::RelativeBounds(const Transform& relativeTo, const Transform& content, bool considerInactive,
                                  bool considerChildren) {
    // Reused: measuring runs many times a frame (the placement pass) and calls no other code
    // while it holds the list.
    thread_local std::vector<Widget*> widgets;
    if (considerChildren) {
        content.sceneNode().GetComponentsInChildren<Widget>(considerInactive, widgets);
    } else {
        content.sceneNode().GetComponents<Widget>(widgets);
    }
    const Matrix4x4 toRelative = relativeTo.worldToLocalMatrix();
    bool any = false;
    Bounds bounds;
    for (const Widget* widget : widgets) {
        // GetComponents takes no activity flag, so this check filters that path; it also drops
        // disabled widgets on active nodes.
        if (!considerInactive && !widget->isActiveAndEnabled()) continue;
        const Matrix4x4 m = toRelative * widget->transform().localToWorldMatrix();
        for (const Vector3& corner : widget->localCorners()) {
            const Vector3 point = m.MultiplyPoint3x4(corner);
            // The first corner seeds the box, so a default box's own position never stretches the
            // result.
            if (!any) {
                bounds = Bounds(point, Vector3());
                any = true;
            } else {
                bounds.Encapsulate(point);
            }
        }
    }
    if (!any) return Bounds(toRelative.MultiplyPoint3x4(content.position()), Vector3());
    return bounds;
}

float WidgetMath::SpringLerp(float strength, float deltaTime) {
    // nearbyint rounds half to even in the default rounding mode.
    const auto steps = static_cast<int32_t>(std::nearbyint(static_cast<double>(std::min(deltaTime, 1.0f)) * 1000.0));
    const float s = Mathf::Clamp01(strength * 0.001f);
    float f = 0.0f;
    // Each step closes the fraction s of the remaining gap, giving about 1 − (1 − s)^steps:
    // strength 10 over 0.016 s has s = 0.01 and 16 steps, so f ≈ 0.149.
    for (int32_t i = 0; i < steps; ++i) f += s * (1.0f - f);
    return f;
}

}  // namespace Engine
