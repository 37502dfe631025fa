#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"

namespace Engine {

class Camera;

// Marks the camera on its node as drawing widgets: orthographic, of size 1, for a root
// scaled to 2 units of height, with clip planes 10 units either side of its node.
class WidgetCamera : public Behaviour {
public:
    // The camera on the same node, or null.
    Camera* cachedCamera() const;

    // The enabled widget camera of greatest depth whose culling mask holds `layer`, or null.
    static WidgetCamera* FindCameraForLayer(int32_t layer);

    static void DescribeType(Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
