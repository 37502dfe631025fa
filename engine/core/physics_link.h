#pragma once

namespace Engine {

class SceneNode;
class Transform;

// What the scene graph tells the physics world, so that the world never polls nodes.
// The player context holds at most one (made with the first physics component). Calls
// arrive on the main thread, inside the write that caused them.
class PhysicsLink {
public:
    virtual ~PhysicsLink() = default;
    // A pose or scale write to `transform`, whose subtree holds (or held) physics components.
    virtual void OnTransformWritten(Transform& transform) = 0;
    // The node's layer changed.
    virtual void OnLayerChanged(SceneNode& node) = 0;
    // The node moved under another parent (its world pose may have changed too).
    virtual void OnParentChanged(Transform& transform) = 0;
};

}  // namespace Engine
