#pragma once

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/event.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "race/mechanics/mechanism.h"

namespace Engine {
class Rigidbody;
class Transform;
}  // namespace Engine

namespace Corvel::Brolt {

// The start gate: closed (its pose at creation) at every countdown, and swung open to
// -90 degrees about x over half a second when the race starts. Its body is kinematic, so
// the swing pushes the bikes and they never push it.
class StartBlockerMechanism : public Mechanism {
public:
    static constexpr float kSwingSeconds = 0.5f;

    const Engine::Vector3& defaultPosition() const { return defaultPosition_; }
    const Engine::Quaternion& defaultRotation() const { return defaultRotation_; }
    bool swinging() const { return swing_.isRunning(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnActivate() override;
    void OnReset() override;

private:
    Engine::Routine C_Swing();

    Engine::Ref<Engine::Rigidbody> body_;
    Engine::Vector3 defaultPosition_;
    Engine::Quaternion defaultRotation_;
    Engine::RoutineHandle swing_;
    Engine::Event<>::Handler onPreStart_;
    Engine::Event<>::Handler onStart_;
};

}  // namespace Corvel::Brolt
