/*
 * Steers a racer's bike through two virtual buttons, left and right, which C_UpdateInput derives
 * from the bike's angles to the floor and to world up and converts into tilt, torque and brake for
 * DriveStep. Beside it, C_DetectHillStuck watches progress each frame and asks for a boost or a
 * ride back when a climb stalls, and C_CrazyBot now and then suppresses the corrective lean. The
 * three talk through shared members: the input routine measures floorUp and the obstacle flags,
 * the hill check reads them and answers with needNitro and forceRideBack. OnOwnRespawn restarts
 * all three together.
 */
#include "race/bots/ride_bot_controller_test.h"

#include <algorithm>
#include <cmath>

#include "bike/dynamics/bike_dynamic_input.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "bike/dynamics/i_bike_wheel.h"
#include "engine/core/component_factory.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/yield.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/module.h"
#include "race/bots/bot_driving.h"
#include "race/bots/ride_bots.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "utility/values/math_utils.h"

namespace Corvel::Brolt {

namespace {

constexpr float kEpsilon = 1e-5f;

// Two wheel hits at the same point give a zero difference; returning zero avoids dividing by a
// length near 0.
Engine::Vector3 NormalizedOrZero(const Engine::Vector3& v) {
    const float length = v.magnitude();
    return length > kEpsilon ? v / length : Engine::Vector3::zero;
}

}  // namespace

void RideBotControllerTest::OnOwnRespawn() {
    if (!TakeBikeDynamic()) return;
    const Engine::Ref<RideBotControllerTest> self(this);
    StopRoutine(inputRoutine_);
    inputRoutine_ = StartRoutine(C_UpdateInput());
    // A routine runs up to its first wait inside StartRoutine, so this component is checked before
    // its members are used again.
    if (!self) return;
    StopRoutine(hillRoutine_);
    hillRoutine_ = StartRoutine(C_DetectHillStuck());
    if (!self) return;
    StopRoutine(crazyRoutine_);
    crazyRoutine_ = StartRoutine(C_CrazyBot());
}

bool RideBotControllerTest::RaycastWheel(const Engine::Vector3& position, Engine::RaycastHit& hit) const {
    // Without the bots' settings object the ray falls back to the default layers.
    const int32_t mask = rideBots ? rideBots->trackLayerMask : Engine::kDefaultRaycastLayers;
    return Engine::Physics::Raycast(position, Engine::Vector3::down, hit, 5.0f, mask);
}

// Estimates the floor under the bike from a downward ray per wheel. One hit gives that hit's
// normal, none gives world up.
Engine::Vector3 RideBotControllerTest::GetFloorNormal() const {
    const IBikeDynamic* bike = bikeDynamic();
    if (bike == nullptr) return Engine::Vector3::up;
    const IBikeWheel* frontWheel = bike->frontWheel();
    const IBikeWheel* rearWheel = bike->rearWheel();
    Engine::RaycastHit front;
    Engine::RaycastHit rear;
    const bool frontHit = frontWheel != nullptr && RaycastWheel(frontWheel->transform().position(), front);
    const bool rearHit = rearWheel != nullptr && RaycastWheel(rearWheel->transform().position(), rear);
    if (!frontHit && !rearHit) return Engine::Vector3::up;
    if (!frontHit) return rear.normal;
    if (!rearHit) return front.normal;
    const Engine::Vector3 dir = NormalizedOrZero(front.point - rear.point);
    // dir turned by -90 degrees about x: a direction along +z becomes world up.
    const Engine::Vector3 v(dir.x, dir.z, -dir.y);
    // The line between the hits weighs as much as both surface normals together, which evens out
    // small bumps. On flat ground dir is (0, 0, 1), v is (0, 1, 0), and the sum (0, 4, 0)
    // normalizes to world up.
    return NormalizedOrZero(v * 2.0f + rear.normal + front.normal);
}

Engine::Routine RideBotControllerTest::C_UpdateInput() {
    co_yield Engine::Yield::EndOfFrame();
    IBikeDynamic* bike = bikeDynamic();
    if (bike == nullptr) co_return;
    const Engine::Ref<Engine::Transform> bikeTransform(&bike->transform());
    float nitroWait = Engine::Random::Range(0.0f, 10.0f * difficult + 2.0f);
    int32_t rayCountdown = Engine::Random::Range(0, 4);
    constexpr int32_t rayPeriod = 4;
    hasForwardObstacle = false;
    hasHorizontalObstacle = false;
    floorUp = Engine::Vector3::up;
    float brainDelay = 0.0f;
    float difficultyDelay = 0.0f;
    float floorAngleNoise = 0.0f;
    float upAngleNoise = 0.0f;
    const Engine::Ref<RideBotDriver> self(this);
    while ((bike = bikeDynamic()) != nullptr && bikeTransform) {
        const float dt = Engine::Time::fixedDeltaTime();
        const float d = difficult;
        const bool racing = BotDriving::IsRacing(ride.get());
        const bool finished = BotDriving::IsFinished(player.get());
        if (racing) nitroWait -= dt;
        const IBikeWheel* frontWheel = bike->frontWheel();
        const IBikeWheel* rearWheel = bike->rearWheel();
        const bool front = frontWheel != nullptr && frontWheel->isGrounded();
        const bool rear = rearWheel != nullptr && rearWheel->isGrounded();
        const Engine::Vector3 up = bikeTransform->up();
        if (racing && !finished) {
            // The floor normal is refreshed together with the rays, so floorUp can be up to three
            // steps old between casts.
            if (--rayCountdown <= 0) {
                rayCountdown = rayPeriod;
                BotDriving::CastObstacleRays(*bike, hasForwardObstacle, hasHorizontalObstacle);
                floorUp = GetFloorNormal();
            }
        }
        // Scales noise and reaction time. Up to four deaths change nothing; at eight, difficulty
        // 0.8 is halved to 0.4.
        const float c = d / std::max(static_cast<float>(deadsCounter) * 0.25f, 1.0f);
        if (difficultyDelay > 0.0f) {
            difficultyDelay -= dt;
        } else {
            // The limits' errors are held for 5 to 10 s, so a bot misjudges steadily instead of
            // jittering. At difficulty 0.8 without deaths the floor error lies between -3.2 and
            // 6.4 degrees. The up error's upper end is then 0, so that limit can only tighten;
            // deaths raise it.
            floorAngleNoise = c * Engine::Random::Range(-5.0f * d, 10.0f * d);
            upAngleNoise = c * Engine::Random::Range(-5.0f * d, 10.0f * static_cast<float>(deadsCounter));
            difficultyDelay = Engine::Random::Range(5.0f, 10.0f);
        }
        // The arguments are in the opposite order to RideBotAI's pitch, so nose-up angles are
        // positive here.
        bikeFloorAngle = Utils::MathUtils::GetAngleBetween(up, floorUp, Engine::Vector3::right);
        const float upAngle = Utils::MathUtils::GetAngleBetween(up, Engine::Vector3::up, Engine::Vector3::right);
        // An obstacle ahead of the rear wheel loosens both limits, above all the one to world up,
        // from 25 to 80 degrees, so that a steep climb is not cut short by the correction.
        const float floorLimit = floorAngleNoise + (hasHorizontalObstacle ? 25.0f : (front || rear) ? 15.0f : 20.0f);
        const float upLimit = (hasHorizontalObstacle ? 80.0f : 25.0f) + upAngleNoise;
        // Breaking either limit calls for a lean, unless the nose already points below the floor
        // by more than floorLimit.
        const bool tooHigh = bikeFloorAngle > floorLimit || upAngle > upLimit;
        const bool notDown = bikeFloorAngle >= -floorLimit;
        bool lean = tooHigh && notDown;
        bool back = forceRideBack && !tooHigh && notDown;
        // Without forceRideBack, back comes down to crazyLeft, and either crazy flag cancels the
        // corrective lean.
        if (!forceRideBack) {
            lean = lean && !crazyLeft && !crazyRight;
            back = crazyLeft || (back && !crazyRight);
        }
        // The buttons keep their state until the delay runs out, which acts as reaction time: at
        // difficulty 0.8 without deaths it is 0.8 * (0.2 to 0.4), or 0.16 to 0.32 s.
        if (brainDelay > 0.0f) {
            brainDelay -= dt;
        } else {
            left = lean || back;
            right = !back;
            brainDelay = c * Engine::Random::Range(0.25f * d, 0.5f * d);
        }
        // Three button states occur once a decision is made. Right alone is full torque, both
        // together are full torque with the brake, and left alone is reverse at half torque
        // without the brake.
        const float o = left ? 1.0f : 0.0f;
        const float m = right ? 1.0f : 0.0f;
        const bool grounded = front && rear;
        // Tilt applies just while at least one wheel is off the ground, and left takes precedence
        // over right.
        const float tilt = o > 0.0f && !grounded ? 1.0f : (m > 0.0f && !grounded ? -1.0f : 0.0f);
        float torque = m;
        float brake = o;
        if (o > 0.0f && m <= 0.0f) {
            torque = -0.5f;
            brake = 0.0f;
        }
        bool nitroWanted = false;
        if (torque >= 0.0f) {
            // A boost asked for by the hill check leaves the timer untouched; a timed one redraws
            // it, up to 30 * d + 5. Neither is requested in reverse.
            if (needNitro) {
                nitroWanted = true;
            } else if (nitroWait < 0.0f) {
                nitroWanted = true;
                nitroWait = Engine::Random::Range(0.0f, 30.0f * d + 5.0f);
            }
        }
        const bool boost = nitroWanted && rideBots && rideBots->nitroEnabled;
        if (!DriveStep(self, *bike, {boost ? 1.0f : 0.0f, tilt, torque, brake}, racing, finished, dt)) co_return;
        co_yield Engine::Yield::FixedStep();
    }
}

// Measures average z speed since the last good moment, kept in startZ and startTime. A weak
// average first requests nitro; a lasting one, or one in front of an obstacle, sends the bike back
// for a new run-up.
Engine::Routine RideBotControllerTest::C_DetectHillStuck() {
    forceRideBack = false;
    const float raceStartZ = ride ? ride->startWorldPoint().z : 0.0f;
    float startTime = 0.0f;
    float startZ = 0.0f;
    while (true) {
        IBikeDynamic* bike = bikeDynamic();
        if (bike == nullptr) co_return;
        const Engine::Transform& bikeTransform = bike->transform();
        const Engine::Rigidbody* body = bikeTransform.GetComponent<Engine::Rigidbody>();
        hillAngle = Utils::MathUtils::GetAngleBetween(floorUp, Engine::Vector3::up, Engine::Vector3::right);
        const float z = bikeTransform.position().z;
        const float now = Engine::Time::time();
        // Kept before the window may be reset below, because both the average and the ride-back
        // test need the earlier start.
        const float oldStart = startZ;
        const float speedZ = body != nullptr ? body->velocity().z : 0.0f;
        // Less than 5 from the start line never counts as moving, so a bike that fails to get away
        // is noticed too.
        const bool moving = hillAngle < 40.0f && !forceRideBack && z - raceStartZ > 5.0f && std::abs(speedZ) > 0.5f;
        hillAvgSpeed = 0.0f;
        if (!BotDriving::IsRacing(ride.get()) || BotDriving::IsFinished(player.get()) || moving) {
            startZ = z;
            startTime = now;
            needNitro = false;
        } else {
            const float span = now - startTime;
            if (Engine::Time::Past(now, startTime + 1.0f)) {
                const float avg = (z - oldStart) / span;
                hillAvgSpeed = avg;
                // Covering 2.25 in 1.5 s averages 1.5: with an obstacle that means riding back,
                // without one it means nitro. After 3 s an average of 0.8 means riding back in
                // both cases.
                if ((Engine::Time::Past(now, startTime + 3.0f) && avg < 1.0f) ||
                    (avg < 2.0f && hasHorizontalObstacle)) {
                    // The window restarts once, on entering the ride back, so the distance rolled
                    // is measured from where it began.
                    if (!forceRideBack) {
                        startZ = z;
                        startTime = now;
                    }
                    forceRideBack = true;
                } else {
                    needNitro = true;
                }
            }
        }
        // The ride back ends after more than 2 units backwards, and not while hillAngle is
        // negative.
        if (forceRideBack && z - oldStart < -2.0f && hillAngle >= 0.0f) forceRideBack = false;
        co_yield nullptr;
    }
}

// Holds crazyRight at random moments, which keeps full torque on with no corrective lean. At
// difficulty 0.1 or less the routine ends at once with both flags cleared.
Engine::Routine RideBotControllerTest::C_CrazyBot() {
    crazyLeft = false;
    crazyRight = false;
    if (difficult <= 0.1f) co_return;
    // Falls from 0.91 just above difficulty 0.1 to 0.1 at 1 and beyond, so harder settings wait
    // less and hold longer.
    const float f = 1.0f - 0.9f * std::min(difficult, 1.0f);
    // The first life's wait is 0: the cycle begins within this call, without a frame.
    const float u = Engine::Random::Range(10.0f, 20.0f);
    // With two deaths, difficulty 0.5 and u = 12, f is 0.55 and the wait is 12 * 2 * 0.55 = 13.2
    // s.
    if (deadsCounter > 0) co_yield Engine::Yield::Seconds(u * static_cast<float>(deadsCounter) * std::max(f, 0.5f));
    while (true) {
        crazyLeft = false;
        crazyRight = false;
        // At difficulty 0.5 the pause lasts 2.75 to 5.5 s and the hold after it 0.225 to 0.45 s.
        co_yield Engine::Yield::Seconds(Engine::Random::Range(5.0f, 10.0f) * std::max(f, 0.25f));
        crazyRight = true;
        co_yield Engine::Yield::Seconds(Engine::Random::Range(0.5f, 1.0f) * (1.0f - f));
    }
}

void RideBotControllerTest::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideBotControllerTest>(module, "Corvel.Brolt.RideBotControllerTest")
        .Base<Engine::Behaviour>()
        .Interface<IRideBotController>()
        .Field("difficult", &RideBotControllerTest::difficult)
        .Field("deadsCounter", &RideBotControllerTest::deadsCounter)
        .Field("stuckTime", &RideBotControllerTest::stuckTime)
        .Field("hasForwardObstacle", &RideBotControllerTest::hasForwardObstacle)
        .Field("hasHorizontalObstacle", &RideBotControllerTest::hasHorizontalObstacle)
        .Field("nitroLeft", &RideBotControllerTest::nitroLeft)
        .Field("crazyLeft", &RideBotControllerTest::crazyLeft)
        .Field("crazyRight", &RideBotControllerTest::crazyRight)
        .Field("floorUp", &RideBotControllerTest::floorUp)
        .Field("forceRideBack", &RideBotControllerTest::forceRideBack)
        .Field("needNitro", &RideBotControllerTest::needNitro)
        .Field("hillAngle", &RideBotControllerTest::hillAngle)
        .Field("hillAvgSpeed", &RideBotControllerTest::hillAvgSpeed)
        .Field("left", &RideBotControllerTest::left)
        .Field("right", &RideBotControllerTest::right)
        .Field("bikeFloorAngle", &RideBotControllerTest::bikeFloorAngle)
        .Method("SetDifficult", &RideBotControllerTest::SetDifficult)
        .Method("UseRandomSmile", &RideBotControllerTest::UseRandomSmile)
        .Method("ClearState", &RideBotControllerTest::ClearState)
        .Method("GetFloorNormal", &RideBotControllerTest::GetFloorNormal)
        .Method("C_UpdateInput", &RideBotControllerTest::C_UpdateInput)
        .Method("C_DetectHillStuck", &RideBotControllerTest::C_DetectHillStuck)
        .Method("C_CrazyBot", &RideBotControllerTest::C_CrazyBot);
}

}  // namespace Corvel::Brolt
