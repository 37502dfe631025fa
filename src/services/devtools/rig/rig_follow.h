#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/rect.h"
#include "engine/math/vector3.h"

namespace Engine {
class Rigidbody;
class Transform;
}  // namespace Engine

namespace Corvel::MotoPhysics {

// Keeps its node at the offset it had from the followed node when it was made; it moves in
// LateUpdate, after the bodies' poses are shown.
class HardFollow : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Transform> _transformToFollow;

    const Engine::Vector3& offset() const { return offset_; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    Engine::Vector3 offset_;
};

// Shows its own body's velocity in a debug GUI label.
class PrintRigidbodySpeed : public Engine::Behaviour {
public:
    Engine::Rect rect = Engine::Rect(10.0f, 10.0f, 150.0f, 100.0f);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnGUI() override;

private:
    Engine::Ref<Engine::Rigidbody> body_;
};

}  // namespace Corvel::MotoPhysics
