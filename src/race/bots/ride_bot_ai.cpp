/*
 * Drives a racer's bike with two long-running routines that StartAI launches: C_UpdateInput passes
 * one input to DriveStep per physics step, while C_CrazyBot changes crazyTilt on its own timer.
 * They cooperate through members: the input routine adds crazyTilt to its lean and launches
 * C_StuckTimer, which kills the racer or sets stuckTime to mute that lean. aiStarted guards
 * against a second start; death and disabling clear it, and a respawn or enabling starts the
 * driver again. The bike is fetched anew after each wait, because it may be gone by then.
 */
#include "race/bots/ride_bot_ai.h"

#include <cmath>

#include "bike/dynamics/bike_dynamic_nitro.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "bike/dynamics/i_bike_wheel.h"
#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/yield.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/module.h"
#include "race/bots/bot_driving.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_custom_params.h"
#include "race/ride_player_data.h"
#include "race/ride_unit.h"
#include "utility/values/math_utils.h"

namespace Corvel::Brolt {

void RideBotAI::OnEnable() {
    RideBotDriver::OnEnable();
    onNitroUsed_ = BikeDynamicNitro::nitroUsed.Add(this, &RideBotAI::OnNitroUsed);
    // Starts at once if the racer is already alive with a bike; otherwise OnOwnRespawn makes the
    // next attempt.
    if (CanStartAI()) StartAI();
}

void RideBotAI::OnDisable() {
    RideBotDriver::OnDisable();
    // The event is static and outlives this component, so the handler added in OnEnable must be
    // taken off here.
    BikeDynamicNitro::nitroUsed.Remove(onNitroUsed_);
    // Running routines go on until the racer dies or the scene goes.
    aiStarted = false;
}

bool RideBotAI::CanStartAI() const {
    return !aiStarted && player != nullptr && !player->stateData().dead && unit && unit->bike() != nullptr;
}

void RideBotAI::StartAI() {
    aiStarted = true;
    if (!TakeBikeDynamic()) return;
    // Routines survive OnDisable, so without these stops a re-enabled driver would have two input
    // loops steering one bike.
    StopRoutine(inputRoutine_);
    inputRoutine_ = StartRoutine(C_UpdateInput());
    StopRoutine(crazyRoutine_);
    crazyRoutine_ = StartRoutine(C_CrazyBot());
}

void RideBotAI::StopDriving() {
    RideBotDriver::StopDriving();
    // Drops the handle, so that an unfinished check cannot hold back the first check of the next
    // drive.
    stuckRoutine_ = {};
}

void RideBotAI::OnOwnRespawn() {
    if (CanStartAI()) StartAI();
}

void RideBotAI::OnOwnDeath() { aiStarted = false; }

void RideBotAI::OnNitroUsed(const Engine::Ref<BikeDynamicNitro>& nitro) {
    if (!nitro || !unit) return;
    // The event reports boosts of all bikes, so the unit is compared first. The budget shrinks
    // here, when a boost is really used, and not when C_UpdateInput asks for one.
    if (nitro->GetComponentInParent<RideUnit>(true) == unit.get()) --nitroLeft;
}

int32_t RideBotAI::StartNitroBudget() const {
    const std::shared_ptr<RidePlayerData> data = player != nullptr ? player->playerData() : nullptr;
    const Json::JsonObjectPtr nitro =
        data != nullptr && data->customParams != nullptr ? data->customParams->GetParams("nitro") : nullptr;
    // A configured limit replaces the random budget entirely and skips its draw.
    return nitro != nullptr ? Json::JsonValuesUtils::GetInt32(nitro, "nitroUseLimit", 0)
                            : BotDriving::RandomNitroBudget(difficult);
}

// Nose-up pitch is answered with a positive lean that grows with the angle, nose-down pitch with a
// flat -e, and the range between with the obstacle lean g. With both wheels down the result is g
// whatever the pitch.
float RideBotAI::CalculateTilt(float h, bool frontGrounded, bool rearGrounded, bool horizontalObstacle, float e,
                               float k, float g) {
    if (frontGrounded || rearGrounded) {
        // On the rear wheel alone, with e = k = 1 and h = -33: |(-33 + 15) / 90| * 4 = 0.8.
        if (!frontGrounded && h < -15.0f * k) return e * std::abs((h + 15.0f * k) / 90.0f) * 4.0f;
        if (!rearGrounded && h > 30.0f * k) return -e;
        return g;
    }
    if (h > 0.0f) return -e;
    if (h < -35.0f * k) {
        // In the air the correction starts at -35k: h = -71 with e = k = 1 gives 36 / 90 = 0.4. An
        // obstacle ahead of the rear wheel holds it back down to -60, so the nose may stay up for
        // the climb.
        if (h < -60.0f || !horizontalObstacle) return e * std::abs((h + 35.0f * k) / 90.0f);
        return g;
    }
    if (h < -60.0f) return e * std::abs((h + 35.0f * k) / 90.0f);
    return g;
}

Engine::Routine RideBotAI::C_UpdateInput() {
    // Waiting first lets StartAI go on to C_CrazyBot, whose opening draws therefore precede the
    // ones below.
    co_yield Engine::Yield::EndOfFrame();
    IBikeDynamic* bike = bikeDynamic();
    if (bike == nullptr) co_return;
    const Engine::Ref<Engine::Transform> bikeTransform(&bike->transform());
    const Engine::Ref<Engine::Rigidbody> body(bikeTransform->GetComponent<Engine::Rigidbody>());
    float torque = 0.0f;
    float nitroWait = Engine::Random::Range(0.0f, 10.0f * difficult + 2.0f);
    // A random start spreads the bots' ray casts over different steps. 0 and 1 cast in the first
    // racing step, 2 in the second, 3 in the third; after that each cast serves four steps.
    int32_t rayCountdown = Engine::Random::Range(0, 4);
    constexpr int32_t rayPeriod = 4;
    hasForwardObstacle = false;
    hasHorizontalObstacle = false;
    floorUp = Engine::Vector3::up;
    const Engine::Ref<RideBotDriver> self(this);
    while ((bike = bikeDynamic()) != nullptr && bikeTransform) {
        const float dt = Engine::Time::fixedDeltaTime();
        const bool racing = BotDriving::IsRacing(ride.get());
        const bool finished = BotDriving::IsFinished(player.get());
        if (racing) {
            nitroWait -= dt;
            torque = 1.0f;
        }
        const IBikeWheel* frontWheel = bike->frontWheel();
        const IBikeWheel* rearWheel = bike->rearWheel();
        const bool front = frontWheel != nullptr && frontWheel->isGrounded();
        const bool rear = rearWheel != nullptr && rearWheel->isGrounded();
        floorUp = Engine::Vector3::up;
        const Engine::Vector3 up = bikeTransform->up();
        if (racing && !finished) {
            if (--rayCountdown <= 0) {
                rayCountdown = rayPeriod;
                BotDriving::CastObstacleRays(*bike, hasForwardObstacle, hasHorizontalObstacle);
            }
        }
        const float h = Utils::MathUtils::GetAngleBetween(floorUp, up, Engine::Vector3::right);
        // Both draws are made in every step, racing or not. With difficulty 0.5, j = 0.5 and r =
        // 1, e is 0.6 and k is 0.8, so the 15 degree threshold becomes 12.
        const float r = Engine::Random::Range(-1.0f, 1.0f);
        const float j = Engine::Random::Range(-difficult, difficult);
        const float e = 1.0f - 0.4f * j - 0.2f * r;
        const float k = 1.0f - 0.2f * j - 0.1f * r;
        const float g = racing && hasForwardObstacle ? -e : 0.0f;
        float lean = CalculateTilt(h, front, rear, hasHorizontalObstacle, e, k, g);
        // One stuck check at a time: a stalled bot would otherwise start one every step.
        if (racing && !finished && body && std::abs(body->velocity().z) < 0.05f &&
            (!stuckRoutine_ || stuckRoutine_.isDone())) {
            stuckRoutine_ = StartRoutine(C_StuckTimer());
            if (!self || bikeDynamic() == nullptr) co_return;
        }
        if (Engine::Time::Reached(Engine::Time::time(), stuckTime + 10.0f)) lean += crazyTilt;
        float nitro = 0.0f;
        // nitroWait runs down just while racing. After a request the next wait is up to 30 *
        // difficulty + 5, so at most 20 s at difficulty 0.5.
        if (nitroWait < 0.0f && nitroLeft >= 1) {
            nitro = 1.0f;
            nitroWait = Engine::Random::Range(0.0f, 30.0f * difficult + 5.0f);
        }
        if (!DriveStep(self, *bike, {nitro, lean, torque, 0.0f}, racing, finished, dt)) co_return;
        co_yield Engine::Yield::FixedStep();
    }
}

// Alternates a quiet spell with a short wild lean for as long as the routine lives. Each death
// delays the first cycle further: two deaths, difficulty 0.5 and u = 8 give 0.75 * 8 * 2 = 12 s.
Engine::Routine RideBotAI::C_CrazyBot() {
    crazyTilt = 0.0f;
    // The first life's wait is 0: the cycle begins within this call, without a frame.
    const float u = Engine::Random::Range(6.0f, 12.0f);
    if (deadsCounter > 0) {
        co_yield Engine::Yield::Seconds((1.0f - 0.5f * difficult) * u * static_cast<float>(deadsCounter));
    }
    while (true) {
        crazyTilt = 0.0f;
        // With difficulty 0.5, i = -0.5 and q = 0.3, the quiet spell is 0.8 * 5 = 4 s, then a lean
        // of 2 * (0.3 - 0.25) = 0.1 lasts 0.15 * 3 = 0.45 s.
        const float i = Engine::Random::Range(-1.0f, 0.0f);
        const float q = Engine::Random::Range(-difficult, difficult);
        co_yield Engine::Yield::Seconds((1.0f - std::abs(q + i)) * 5.0f);
        crazyTilt = 2.0f * (q + i * difficult);
        co_yield Engine::Yield::Seconds(std::abs(q * i) * 3.0f);
    }
}

// Compares net progress along z with the distance covered in 3 s. Rocking 0.5 back and forth three
// times ends where it began but sums to 3, so it just records stuckTime; standing still with a sum
// of 0.2 kills the racer. Progress of 1 or more changes nothing.
Engine::Routine RideBotAI::C_StuckTimer() {
    IBikeDynamic* bike = bikeDynamic();
    if (bike == nullptr) co_return;
    const Engine::Ref<Engine::Transform> bikeTransform(&bike->transform());
    const float start = bikeTransform->position().z;
    float prev = start;
    float current = start;
    float sum = 0.0f;
    const float end = Engine::Time::time() + 3.0f;
    while (true) {
        co_yield nullptr;
        // The racer may have died during the wait; ending here keeps an old check from killing the
        // next life.
        if (bikeDynamic() == nullptr || !bikeTransform) co_return;
        if (Engine::Time::Reached(Engine::Time::time(), end)) break;
        current = bikeTransform->position().z;
        sum += std::abs(current - prev);
        prev = current;
    }
    if (current - start < 1.0f) {
        if (sum < 1.0f) {
            if (ride) ride->PlayerDie(player);
        } else {
            stuckTime = Engine::Time::time();
        }
    }
}

void RideBotAI::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideBotAI>(module, "Corvel.Brolt.RideBotAI")
        .Base<Engine::Behaviour>()
        .Interface<IRideBotController>()
        .Field("difficult", &RideBotAI::difficult)
        .Field("crazyTilt", &RideBotAI::crazyTilt)
        .Field("nitroLeft", &RideBotAI::nitroLeft)
        .Field("deadsCounter", &RideBotAI::deadsCounter)
        .Field("stuckTime", &RideBotAI::stuckTime)
        .Field("hasForwardObstacle", &RideBotAI::hasForwardObstacle)
        .Field("hasHorizontalObstacle", &RideBotAI::hasHorizontalObstacle)
        .Field("floorUp", &RideBotAI::floorUp)
        .Field("aiStarted", &RideBotAI::aiStarted)
        .Method("SetDifficult", &RideBotAI::SetDifficult)
        .Method("UseRandomSmile", &RideBotAI::UseRandomSmile)
        .Method("ClearState", &RideBotAI::ClearState)
        .Method("CanStartAI", &RideBotAI::CanStartAI)
        .Method("StartAI", &RideBotAI::StartAI)
        .Method("C_UpdateInput", &RideBotAI::C_UpdateInput)
        .Method("C_CrazyBot", &RideBotAI::C_CrazyBot)
        .Method("C_StuckTimer", &RideBotAI::C_StuckTimer);
}

}  // namespace Corvel::Brolt
