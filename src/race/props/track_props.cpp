/*
 * Moves and animates small track props from the engine's frame, physics and trigger callbacks. The
 * components share no state and do not call one another; each works from its public fields, which
 * its DescribeType registers by name, and acts on its own node, a body or a material. SpeedUp and
 * ScrollTexture look up the component they drive once and keep a handle to it.
 * DescribeTrackPropTypes registers the whole group with one module.
 */
#include "race/props/track_props.h"

#include <cmath>

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/module.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace Corvel::Brolt {

void FanController::OnTriggerStay(Engine::Collider& other) {
    Engine::Rigidbody* body = other.sceneNode().GetComponent<Engine::Rigidbody>();
    if (body == nullptr) return;
    body->AddRelativeForce(transform().forward() * forceAmount, Engine::ForceMode::Acceleration);
}

void SpeedUp::Start() {
    body_ = Engine::Ref<Engine::Rigidbody>(sceneNode().GetComponent<Engine::Rigidbody>());
    basePosition_ = transform().localPosition();
    cached_ = true;
}

void SpeedUp::FixedUpdate() {
    // Until Start has run, basePosition_ is not the node's own position, and the test below could
    // send the node to the wrong place.
    if (!cached_) return;
    Engine::Transform& own = transform();
    // Only the local x is tested, but the whole base position is restored. With a base x of 1 and
    // a distance of 0.5, x = 1.4 is left alone and x = 1.6 sends the node back.
    if (std::fabs(own.localPosition().x - basePosition_.x) > distance) {
        own.set_localPosition(basePosition_);
    }
    if (Engine::Rigidbody* body = body_.get()) {
        // The velocity is overwritten at each physics step, so whatever a collision added does not
        // build up.
        body->set_velocity(own.forward() * speed);
    }
}

void OscilatorMove::Update() {
    const float dt = Engine::Time::deltaTime();
    x += amplitude * dt;
    Engine::Transform& own = transform();
    Engine::Vector3 position = own.position();
    // The sine gives this frame's step, not the height. At dt = 0.02 the factor is 0.08, so the
    // node moves at most 0.08 units; from dt = 0.25 on the factor stays at 1, which bounds the
    // jump after a long frame.
    position.y += Engine::Mathf::Sin(x) * Engine::Mathf::Clamp01(4.0f * dt);
    own.set_position(position);
}

void Rotator::Update() {
    // This frame's step, not a running total: 3 degrees a second over 0.02 s gives 0.06.
    ang = rotSpeed * Engine::Time::deltaTime();
    transform().Rotate(Engine::Vector3(0.0f, ang, 0.0f), Engine::Space::Self);
}

void ScrollTexture::LateUpdate() {
    // Advanced ahead of the early returns, so the scroll does not resume from an old offset when
    // the renderer is enabled again.
    uvOffset += uvAnimationRate * Engine::Time::deltaTime();
    if (!looked_) {
        renderer_ = Engine::Ref<Engine::Renderer>(sceneNode().GetComponent<Engine::Renderer>());
        // Set even when no renderer was found: the search is not repeated, and a renderer added
        // later is not picked up.
        looked_ = true;
    }
    Engine::Renderer* renderer = renderer_.get();
    if (renderer == nullptr || !renderer->enabled()) return;
    // Fetched anew each frame, so a material put in this slot later is scrolled as well.
    const Engine::Ref<Engine::Material> material = renderer->materialAt(MaterialIndex);
    if (!material) {
        if (!warned_) {
            warned_ = true;
            Engine::Log::Warning("ScrollTexture on '" + sceneNode().name() + "': its renderer has no material " +
                                     std::to_string(MaterialIndex),
                                 Engine::Ref<Engine::Object>(this));
        }
        return;
    }
    material->SetTextureOffset(shaderTextureProp, uvOffset);
}

void TimedEffect::Start() {
    if (repeatTime > 0.0f) {
        ScheduleRepeating("ApplyEffect", startTime, repeatTime);
    } else {
        Schedule("ApplyEffect", startTime);
    }
    // Both delays count from Start. With startTime 1, repeatTime 2 and duration 6, the effect is
    // applied at 1, 3 and 5, and the call due at 7 is cancelled at 6.
    Schedule("EndEffect", duration);
}

void TimedEffect::EndEffect() { CancelScheduled(); }

void FanController::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<FanController>(module, "Corvel.Brolt.FanController")
        .Base<Engine::Behaviour>()
        .Field("forceAmount", &FanController::forceAmount)
        .Field("force", &FanController::force)
        .Field("texColorUnderFan", &FanController::texColorUnderFan);
}

void SpeedUp::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<SpeedUp>(module, "Corvel.Brolt.SpeedUp")
        .Base<Engine::Behaviour>()
        .Field("speed", &SpeedUp::speed)
        .Field("distance", &SpeedUp::distance);
}

void OscilatorMove::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<OscilatorMove>(module, "Corvel.Brolt.OscilatorMove")
        .Base<Engine::Behaviour>()
        .Field("amplitude", &OscilatorMove::amplitude)
        .Field("x", &OscilatorMove::x);
}

void Rotator::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<Rotator>(module, "Corvel.Brolt.Rotator")
        .Base<Engine::Behaviour>()
        .Field("rotSpeed", &Rotator::rotSpeed)
        .Field("ang", &Rotator::ang);
}

void ScrollTexture::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ScrollTexture>(module, "Corvel.Brolt.ScrollTexture")
        .Base<Engine::Behaviour>()
        .Field("uvAnimationRate", &ScrollTexture::uvAnimationRate)
        .Field("MaterialIndex", &ScrollTexture::MaterialIndex)
        .Field("shaderTextureProp", &ScrollTexture::shaderTextureProp)
        .Field("uvOffset", &ScrollTexture::uvOffset);
}

void TimedEffect::DescribeType(Engine::Reflect::Module& module) {
    // Start schedules both methods by these same strings, so a renamed method has to be changed in
    // both places.
    Engine::ComponentClass<TimedEffect>(module, "Corvel.Brolt.TimedEffect")
        .Base<Engine::Behaviour>()
        .Field("duration", &TimedEffect::duration)
        .Field("startTime", &TimedEffect::startTime)
        .Field("repeatTime", &TimedEffect::repeatTime)
        .Method("ApplyEffect", &TimedEffect::ApplyEffect)
        .Method("EndEffect", &TimedEffect::EndEffect);
}

void DescribeTrackPropTypes(Engine::Reflect::Module& module) {
    FanController::DescribeType(module);
    SpeedUp::DescribeType(module);
    OscilatorMove::DescribeType(module);
    Rotator::DescribeType(module);
    ScrollTexture::DescribeType(module);
    TimedEffect::DescribeType(module);
}

}  // namespace Corvel::Brolt
