#pragma once

#include "engine/math/bounds.h"

namespace Engine {

class Transform;

class WidgetMath {
public:
    WidgetMath() = delete;

    // The box, in `relativeTo`'s space, around the widgets on `content` (and below it with
    // `considerChildren`), active ones only unless `considerInactive`. With no widget, a
    // zero-size box at content's position in that space.
    static Bounds RelativeBounds(const Transform& relativeTo, const Transform& content, bool considerInactive,
                                 bool considerChildren = true);
    // The package's spring factor: n steps of f += s × (1 − f), n the milliseconds in
    // min(deltaTime, 1) rounded half to even, s = clamp01(strength × 0.001).
    static float SpringLerp(float strength, float deltaTime);
};

}  // namespace Engine
