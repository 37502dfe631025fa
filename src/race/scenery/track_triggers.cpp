/*
 * Handles colliders that enter or leave trigger volumes on the track. Handlers go from the
 * collider to its rigidbody, or up through the parent nodes, to tell bikes and wheels from
 * everything else. Puddle remembers bodies between reports and brakes them in the physics step,
 * while the slide area writes straight to the wheel and the death trigger asks the current ride to
 * crash the matching racer. The start and finish markers expose their position, whose z serves as
 * their distance.
 */
#include "race/scenery/track_triggers.h"

#include <algorithm>

#include "bike/assembly/bike_constructor.h"
#include "bike/bike_rider_body.h"
#include "bike/dynamics/bike_wheel_cmp.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/module.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_player_state_data.h"
#include "race/ride_unit.h"

namespace Corvel::Brolt {

void Puddle::OnTriggerEnter(Engine::Collider& other) {
    Engine::Rigidbody* body = other.attachedRigidbody().get();
    if (body == nullptr) return;
    const Engine::SceneNode& node = body->sceneNode();
    if (node.GetComponentInParent<IBikeDynamic>() == nullptr) return;
    // A rider's body can also have an IBikeDynamic above it, so passing the previous test is not
    // enough.
    if (node.GetComponentInParent<BikeRiderBody>() != nullptr) return;
    // A body reports once per collider, and a second entry would double its drag in FixedUpdate.
    for (const Engine::Ref<Engine::Rigidbody>& listed : rigidbodies) {
        if (listed.get() == body) return;
    }
    rigidbodies.emplace_back(body);
}

// Riders need no test of their own here: OnTriggerEnter never lists them, so there is nothing to
// erase.
void Puddle::OnTriggerExit(Engine::Collider& other) {
    Engine::Rigidbody* body = other.attachedRigidbody().get();
    if (body == nullptr || body->sceneNode().GetComponentInParent<IBikeDynamic>() == nullptr) return;
    std::erase_if(rigidbodies, [body](const Engine::Ref<Engine::Rigidbody>& listed) { return listed.get() == body; });
}

void Puddle::FixedUpdate() {
    // By index: a body's force is only stored here, but the list may be edited by reports.
    for (size_t i = 0; i < rigidbodies.size(); ++i) {
        // Drag grows with speed: at the default force of 15, a velocity of 10 along z gives a
        // force of -75 along z, and a body at rest gets none. Handles of destroyed bodies are
        // passed over.
        if (Engine::Rigidbody* body = rigidbodies[i].get()) body->AddForce(body->velocity() * force * -0.5f);
    }
}

// `wheel` is cleared first, so it is null whenever the result is false. Only the body's own node
// is searched, not its parents, so a frame body without a wheel component is no target.
bool WheelSlideArea::GetSlideTarget(const Engine::Collider& collider, BikeWheelCMP*& wheel) {
    wheel = nullptr;
    const Engine::Rigidbody* body = collider.attachedRigidbody().get();
    if (body == nullptr) return false;
    wheel = body->sceneNode().GetComponent<BikeWheelCMP>();
    return wheel != nullptr;
}

void WheelSlideArea::UpdateSlide(BikeWheelCMP& wheel, float value) { wheel.slideForce = value; }

void WheelSlideArea::OnTriggerEnter(Engine::Collider& other) {
    BikeWheelCMP* wheel = nullptr;
    if (GetSlideTarget(other, wheel)) UpdateSlide(*wheel, slideForce);
}

void WheelSlideArea::OnTriggerExit(Engine::Collider& other) {
    BikeWheelCMP* wheel = nullptr;
    if (GetSlideTarget(other, wheel)) UpdateSlide(*wheel, 0.0f);
}

// The search starts at the collider's own node, so a collider without a rigidbody can match too.
// The racer is then found by comparing bike pointers.
void DeathTrigger::OnTriggerEnter(Engine::Collider& other) {
    const BikeConstructor* bike = other.sceneNode().GetComponentInParent<BikeConstructor>();
    if (bike == nullptr) return;
    Ride* ride = Ride::instance();
    if (ride == nullptr) return;
    for (const Ride::PlayerPtr& player : ride->players()) {
        if (player == nullptr) continue;
        const RideUnit* unit = player->unit();
        if (unit == nullptr || unit->bike() != bike) continue;
        // Several colliders of one bike may report in turn; a racer already marked dead is not
        // crashed again.
        if (!player->stateData().dead) {
            const Ride::PlayerPtr racer = player;  // the crash may change the list
            ride->PlayerDie(racer);
        }
        // Leaving here also matters after a crash: the loop must not advance over a list that
        // PlayerDie may have changed.
        return;
    }
}

void FinishLine::Awake() { transform_ = Engine::Ref<Engine::Transform>(&transform()); }

// Uses the handle cached in Awake and falls back to the node's transform when that handle is
// empty, as it is before Awake.
Engine::Vector3 FinishLine::position() const {
    const Engine::Transform* t = transform_.get();
    return (t != nullptr ? *t : transform()).position();
}

// The event is static and carries no argument, so listeners cannot tell which finish line was
// crossed or by what.
void FinishLine::OnTriggerEnter(Engine::Collider&) { crossed.Invoke(); }

void StartLine::Awake() { transform_ = Engine::Ref<Engine::Transform>(&transform()); }

Engine::Vector3 StartLine::position() const {
    const Engine::Transform* t = transform_.get();
    return (t != nullptr ? *t : transform()).position();
}

// The body list is registered as well as the force, so it may hold entries that OnTriggerEnter did
// not add.
void Puddle::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<Puddle>(module, "Corvel.Brolt.Puddle")
        .Base<Engine::Behaviour>()
        .Field("force", &Puddle::force)
        .Field("rigidbodies", &Puddle::rigidbodies);
}

void WheelSlideArea::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<WheelSlideArea>(module, "Corvel.Brolt.WheelSlideArea")
        .Base<Engine::Behaviour>()
        .Field("slideForce", &WheelSlideArea::slideForce);
}

void DeathTrigger::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<DeathTrigger>(module, "Corvel.Brolt.DeathTrigger").Base<Engine::Behaviour>();
}

void FinishLine::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<FinishLine>(module, "Corvel.Brolt.FinishLine")
        .Base<Engine::Behaviour>()
        .Property("position", &FinishLine::position)
        .Property("distance", &FinishLine::distance);
}

void StartLine::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<StartLine>(module, "Corvel.Brolt.StartLine")
        .Base<Engine::Behaviour>()
        .Field("respawn", &StartLine::respawn)
        .Property("position", &StartLine::position)
        .Property("distance", &StartLine::distance);
}

}  // namespace Corvel::Brolt
