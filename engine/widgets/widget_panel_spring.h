#pragma once

#include "engine/core/behaviour.h"
#include "engine/lang/event.h"
#include "engine/math/vector3.h"

namespace Engine {

class SceneNode;

// Eases its node's local position to `target`: each frame, while enabled, by
// WidgetMath::SpringLerp(strength, unscaled delta); within 0.01 virtual pixels it snaps there,
// disables itself and raises onFinished. A panel on the node keeps its clip offset at the
// negated position, so a scrolled window stays in place. Disabling it stops it where it is.
class WidgetPanelSpring : public Behaviour {
public:
    static constexpr float kSnapDistance = 0.01f;

    // Adds the spring to the node when missing, sets it and enables it.
    static WidgetPanelSpring& Begin(SceneNode& node, const Vector3& target, float strength);

    Vector3 target;
    float strength = 10.0f;
    Event<> onFinished;

    static void DescribeType(Reflect::Module& module);

protected:
    void Update() override;
};

}  // namespace Engine
