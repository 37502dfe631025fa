/*
 * Feeds quest counters from the local racer's bike and from a nitro event. The bike counters share
 * one routine that waits for the countdown to end, finds the current bike, hands it over once as a
 * starting point and then updates it every frame until a crash, the finish or the loss of the
 * bike. The distance and time counters add up per-frame differences filtered by wheel contact,
 * while the flip counter sums signed pitch changes between touchdowns. The nitro counter has no
 * routine and listens to a class-wide event while enabled. Totals live in the components and
 * survive a change of bike.
 */
#include "race/finish/ride_quest_steps.h"

#include <cmath>

#include "bike/assembly/bike_constructor.h"
#include "bike/dynamics/bike_dynamic_nitro.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "bike/dynamics/i_bike_wheel.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/reflect/module.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_unit.h"

namespace Corvel::Brolt {

namespace {

// The countdown is over.
bool Racing(const Ride* ride) { return ride != nullptr && ride->isRideStarted() && ride->timeBeforeStart() <= 0.0f; }

}  // namespace

// A missing wheel counts as not grounded, so a bike without wheels matches Air. The single-wheel
// modes need the other wheel off the ground: with both down only AnyWheel matches.
bool RideQuestStepsHandlerBike::CanUseState(const IBikeDynamic& bike, WheelsMode mode) {
    const IBikeWheel* frontWheel = bike.frontWheel();
    const IBikeWheel* rearWheel = bike.rearWheel();
    const bool front = frontWheel != nullptr && frontWheel->isGrounded();
    const bool rear = rearWheel != nullptr && rearWheel->isGrounded();
    switch (mode) {
        case WheelsMode::AnyWheel:
            return front || rear;
        case WheelsMode::RearWheel:
            return rear && !front;
        case WheelsMode::FrontWheel:
            return front && !rear;
        case WheelsMode::Air:
            return !front && !rear;
        case WheelsMode::None:
            return false;
    }
    // Reached only when mode holds a number outside the enum; such a mode matches nothing.
    return false;
}

void RideQuestStepsHandlerBike::Start() { StartRoutine(C_Bike()); }

Engine::Routine RideQuestStepsHandlerBike::C_Bike() {
    // The component can be destroyed while the routine is suspended, so the race loop tests this
    // reference after its yields before touching members.
    const Engine::Ref<RideQuestStepsHandlerBike> self(this);
    while (!Racing(Ride::instance())) co_yield nullptr;
    for (;;) {
        // Looked up again on every pass, because the ride, the racer's unit and the bike can all
        // have changed since the last bike was lost.
        Ride* ride = Ride::instance();
        if (ride == nullptr) co_return;
        // Held by its own pointer: the participants may be replaced while this runs.
        const std::shared_ptr<IRidePlayer> player = ride->localPlayer();
        if (player == nullptr || player->stateData().finished) co_return;
        // Waits out a crash one frame at a time; the bike is looked up only after the racer is
        // alive again.
        while (player->stateData().dead) {
            co_yield nullptr;
            if (!self) co_return;
        }
        // The racer's state may have changed during the wait above, so the finish is tested again.
        if (player->stateData().finished) co_return;
        RideUnit* unit = player->unit();
        BikeConstructor* constructor = unit != nullptr ? unit->bike() : nullptr;
        IBikeDynamic* bike = constructor != nullptr ? constructor->GetComponent<IBikeDynamic>() : nullptr;
        // The bike is a component of the unit's scene: it may go with any frame.
        const Engine::Ref<Engine::Component> bikeOwner(dynamic_cast<Engine::Component*>(bike));
        // No bike to measure yet: try again next frame. Without the yield this loop would spin
        // inside a single frame.
        if (!bikeOwner) {
            co_yield nullptr;
            if (!self) co_return;
            continue;
        }
        // Sets the baseline before the first update, which follows in the same frame.
        OnBikeCreated(*bike);
        // Leaving this loop does not end the routine: the outer pass waits after a crash, returns
        // after a finish, or picks up the new bike. The totals are not reset in between.
        while (bikeOwner && !player->stateData().dead && !player->stateData().finished) {
            UpdateBike(*bike);
            co_yield nullptr;
            if (!self) co_return;
        }
    }
}

void RideQuestStepsHandler::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideQuestStepsHandler>(module, "Corvel.Brolt.RideQuestStepsHandler")
        .Base<Engine::Behaviour>()
        .Field("resultKey", &RideQuestStepsHandler::resultKey)
        .Method("GetSteps", &RideQuestStepsHandler::GetSteps);
}

void RideQuestStepsHandlerBike::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideQuestStepsHandlerBike>(module, "Corvel.Brolt.RideQuestStepsHandlerBike")
        .Base<RideQuestStepsHandler>();
    module.Enum<WheelsMode>("Corvel.Brolt.RideQuestStepsHandlerBike+WheelsMode")
        .Value("None", WheelsMode::None)
        .Value("AnyWheel", WheelsMode::AnyWheel)
        .Value("RearWheel", WheelsMode::RearWheel)
        .Value("FrontWheel", WheelsMode::FrontWheel)
        .Value("Air", WheelsMode::Air);
}

// --- Distance ---

int32_t RideQuestStepsHandlerBikeDistance::GetSteps() const { return static_cast<int32_t>(std::floor(totalDistance)); }

// Restarting from the new bike's z keeps the jump between the crash and the respawn point out of
// the total.
void RideQuestStepsHandlerBikeDistance::OnBikeCreated(IBikeDynamic& bike) { position = bike.transform().position().z; }

void RideQuestStepsHandlerBikeDistance::UpdateBike(IBikeDynamic& bike) {
    const float z = bike.transform().position().z;
    const float step = z - position;
    // With a matching mode, z going 10.0, 10.5, 10.2, 10.6 adds 0.5, nothing, then 0.4: ground
    // lost by rolling back counts again when it is regained.
    if (step > 0.0f && CanUseState(bike, mode)) totalDistance += step;
    // Moves on even when the frame did not count; otherwise the next matching frame would also add
    // the distance covered in the wrong wheel state.
    position = z;
}

void RideQuestStepsHandlerBikeDistance::DescribeType(Engine::Reflect::Module& module) {
    using T = RideQuestStepsHandlerBikeDistance;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.RideQuestStepsHandlerBikeDistance")
        .Base<RideQuestStepsHandlerBike>()
        .Field("mode", &T::mode)
        .Field("position", &T::position)
        .Field("totalDistance", &T::totalDistance);
}

// --- Time ---

int32_t RideQuestStepsHandlerBikeTime::GetSteps() const { return static_cast<int32_t>(std::floor(totalTime)); }

// Starts from the current race clock, so time spent crashed or waiting for a bike is not added.
void RideQuestStepsHandlerBikeTime::OnBikeCreated(IBikeDynamic&) {
    const Ride* ride = Ride::instance();
    currentTimer = ride != nullptr ? ride->timer() : 0.0;
}

void RideQuestStepsHandlerBikeTime::UpdateBike(IBikeDynamic& bike) {
    const Ride* ride = Ride::instance();
    // Without a ride the clock stands still, which makes the step 0.
    const double clock = ride != nullptr ? ride->timer() : currentTimer;
    // Subtracted in double and narrowed afterwards, so a large clock value does not cost the small
    // step its precision.
    const auto step = static_cast<float>(clock - currentTimer);
    if (step > 0.0f && CanUseState(bike, mode)) totalTime += step;
    currentTimer = clock;
}

void RideQuestStepsHandlerBikeTime::DescribeType(Engine::Reflect::Module& module) {
    using T = RideQuestStepsHandlerBikeTime;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.RideQuestStepsHandlerBikeTime")
        .Base<RideQuestStepsHandlerBike>()
        .Field("mode", &T::mode)
        .Field("currentTimer", &T::currentTimer)
        .Field("totalTime", &T::totalTime);
}

// --- Flips ---

void RideQuestStepsHandlerFlip::ResetState() {
    // World forward is the reference, not the bike's own direction, so the first airborne frame
    // after a touchdown adds the bike's tilt against world forward.
    sumAngle = 0.0f;
    prevDirection = Engine::Vector3::forward;
}

void RideQuestStepsHandlerFlip::OnBikeCreated(IBikeDynamic&) { ResetState(); }

void RideQuestStepsHandlerFlip::UpdateBike(IBikeDynamic& bike) {
    if (flipAngle <= 0.0f) {
        // A whole turn of no angle would count every airborne frame.
        if (!warnedAngle_) {
            warnedAngle_ = true;
            Engine::Log::Warning("Flip counter " + resultKey + " has no flip angle; it counts nothing",
                                 Engine::Ref<Engine::Object>(this));
        }
        return;
    }
    const Engine::Transform& transform = bike.transform();
    const Engine::Vector3 forward = transform.forward();
    const Engine::Vector3 right = transform.right();
    const float angle = Engine::Vector3::Angle(forward, prevDirection);
    // Angle has no sign, so the cross product against the right axis supplies it: the nose rising
    // gives a positive turn, the nose dropping a negative one.
    const float turn =
        Engine::Vector3::Dot(Engine::Vector3::Cross(forward, prevDirection), right) > 0.0f ? angle : -angle;
    sumAngle += turn;
    // With flipAngle 300, a sum of 299 gives 0 and goes on, while -310 gives 1 and completes a
    // front flip.
    const bool complete = std::floor(std::fabs(sumAngle / flipAngle)) >= 1.0f;
    if (complete) {
        // A turn in a direction that is not enabled still completes and resets the sum, but is not
        // counted.
        if (sumAngle > 0.0f ? backFlip : frontFlip) ++flips;
    }
    const IBikeWheel* front = bike.frontWheel();
    const IBikeWheel* rear = bike.rearWheel();
    const bool grounded = (front != nullptr && front->isGrounded()) || (rear != nullptr && rear->isGrounded());
    // Tested after the count, so a flip completed in the very frame of touchdown still scores. A
    // touchdown before that discards the partial turn.
    if (complete || grounded) {
        ResetState();
    } else {
        prevDirection = forward;
    }
}

void RideQuestStepsHandlerFlip::DescribeType(Engine::Reflect::Module& module) {
    using T = RideQuestStepsHandlerFlip;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.RideQuestStepsHandlerFlip")
        .Base<RideQuestStepsHandlerBike>()
        .Field("flipAngle", &T::flipAngle)
        .Field("frontFlip", &T::frontFlip)
        .Field("backFlip", &T::backFlip)
        .Field("sumAngle", &T::sumAngle)
        .Field("prevDirection", &T::prevDirection)
        .Field("flips", &T::flips);
}

// --- Nitro ---

void RideQuestStepsHandlerUseNitro::OnEnable() {
    // The handler captures this, so it has to be removed in OnDisable; boosts used while the
    // component is disabled are not counted.
    onNitroUsed_ =
        BikeDynamicNitro::nitroUsed.Add([this](const Engine::Ref<BikeDynamicNitro>& nitro) { OnNitroUsed(nitro); });
}

void RideQuestStepsHandlerUseNitro::OnDisable() {
    BikeDynamicNitro::nitroUsed.Remove(onNitroUsed_);
    onNitroUsed_ = {};
}

void RideQuestStepsHandlerUseNitro::OnNitroUsed(const Engine::Ref<BikeDynamicNitro>& nitro) {
    const Ride* ride = Ride::instance();
    if (!nitro || ride == nullptr || ride->localPlayer() == nullptr) return;
    // The event fires for any racer's nitro, so the owner is found through the unit above it and
    // compared with the local player.
    const RideUnit* unit = nitro->sceneNode().GetComponentInParent<RideUnit>(true);
    if (unit != nullptr && unit->ridePlayer() == ride->localPlayer()) ++counter;
}

void RideQuestStepsHandlerUseNitro::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideQuestStepsHandlerUseNitro>(module, "Corvel.Brolt.RideQuestStepsHandlerUseNitro")
        .Base<RideQuestStepsHandler>()
        .Field("counter", &RideQuestStepsHandlerUseNitro::counter);
}

}  // namespace Corvel::Brolt
