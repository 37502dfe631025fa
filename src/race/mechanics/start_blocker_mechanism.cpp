/*
 * Swings the start gate open in step with the race. While enabled it listens to two of Ride's
 * events: the pre-start one calls Reset and the start one calls Activate. OnReset puts back the
 * local pose that Awake stored, and OnActivate runs C_Swing from that same rotation, so Awake has
 * to come before either. The running swing is kept in swing_ and stopped before another begins.
 */
#include "race/mechanics/start_blocker_mechanism.h"

#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/module.h"
#include "race/ride.h"

namespace Corvel::Brolt {

void StartBlockerMechanism::Awake() {
    body_ = Engine::Ref<Engine::Rigidbody>(GetComponent<Engine::Rigidbody>());
    if (Engine::Rigidbody* body = body_.get()) body->set_isKinematic(true);
    defaultPosition_ = transform().localPosition();
    defaultRotation_ = transform().localRotation();
}

void StartBlockerMechanism::OnEnable() {
    onPreStart_ = Ride::ridePreStart.Add([this] { Reset(); });
    onStart_ = Ride::rideStart.Add([this] { Activate(); });
}

void StartBlockerMechanism::OnDisable() {
    // The handlers capture this, so one left in the event could be called after the gate is gone.
    Ride::ridePreStart.Remove(onPreStart_);
    Ride::rideStart.Remove(onStart_);
    onPreStart_ = {};
    onStart_ = {};
}

void StartBlockerMechanism::OnActivate() {
    if (swing_) StopRoutine(swing_);
    swing_ = StartRoutine(C_Swing());
}

void StartBlockerMechanism::OnReset() {
    // Stopped before the pose is restored, or the swing's next step would turn the gate again.
    if (swing_) StopRoutine(swing_);
    swing_ = {};
    transform().set_localPosition(defaultPosition_);
    transform().set_localRotation(defaultRotation_);
}

Engine::Routine StartBlockerMechanism::C_Swing() {
    // In double: the gate's pose, from floats of the absolute time, would change in its last
    // bits with the time the race began.
    const double startTime = Engine::Time::timeAsDouble();
    const double endTime = startTime + kSwingSeconds;
    const Engine::Quaternion startRotation = defaultRotation_;
    const Engine::Quaternion endRotation = Engine::Quaternion::Euler(-90.0f, 0.0f, 0.0f);
    for (;;) {
        const double now = Engine::Time::timeAsDouble();
        if (Engine::Time::Reached(now, endTime)) break;
        const float t = Engine::Mathf::Clamp01(static_cast<float>((now - startTime) / kSwingSeconds));
        transform().set_localRotation(Engine::Quaternion::Lerp(startRotation, endRotation, t));
        co_yield nullptr;
    }
    // The loop ends without posing the gate at t = 1: with frames at 0.48 and 0.52 s the last
    // blend is t = 0.96, and this line closes the gap.
    transform().set_localRotation(endRotation);
}

void StartBlockerMechanism::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<StartBlockerMechanism>(module, "Corvel.Brolt.StartBlockerMechanism").Base<Mechanism>();
}

}  // namespace Corvel::Brolt
