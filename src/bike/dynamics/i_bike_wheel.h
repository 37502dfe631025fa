#pragma once

namespace Engine {
class SceneNode;
class Transform;
}  // namespace Engine

namespace Corvel::Brolt {

// A bike wheel as effects and drivers see it. Read it where it is looked up; the wheel is a
// component and goes with its node.
class IBikeWheel {
public:
    virtual ~IBikeWheel() = default;

    // The wheel touches something.
    virtual bool isGrounded() const = 0;
    virtual Engine::Transform& transform() const = 0;
    virtual Engine::SceneNode& sceneNode() const = 0;
    // The turn rate as each wheel kind defines it (turns per minute for body-driven wheels,
    // turns per frame for the contact model's).
    virtual float rpm() const = 0;
    // Game time, in seconds, of the last contact event.
    virtual float lastCollisionTime() const = 0;
};

}  // namespace Corvel::Brolt
