#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/event.h"
#include "engine/math/vector3.h"
#include "race/bots/i_ride_bot_controller.h"

namespace Engine {
struct RaycastHit;
}
namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class IBikeDynamic;
class IRidePlayer;
class Ride;
class RideBots;
class RideUnit;
class RideUnitSmiles;
class SmileInfo;

// The alternative bot driver. It estimates the floor under the bike from two downward rays,
// compares the bike's angle to the floor and to the world against limits that difficulty
// noise shifts every few seconds, decides to lean or to ride back at brain ticks spaced by
// the difficulty, backs off hills it is stuck on (or asks for a boost), and has short crazy
// periods that suppress its corrections. No nitro budget and no stuck kill.
class RideBotControllerTest : public Engine::Behaviour, public IRideBotController {
public:
    static constexpr float ForceBrake = 50.0f;

    bool enabled() const override { return Engine::Behaviour::enabled(); }
    void set_enabled(bool value) override { Engine::Behaviour::set_enabled(value); }
    void SetDifficult(float d) override { difficult = d; }

    Engine::Ref<Ride> ride;
    Engine::Ref<RideUnit> unit;
    std::shared_ptr<IRidePlayer> player;
    Engine::Ref<RideBots> rideBots;
    Engine::Ref<RideUnitSmiles> unitSmiles;
    std::vector<Engine::Ref<SmileInfo>> smiles;

    float difficult = 0.0f;
    int32_t deadsCounter = 0;
    float stuckTime = 0.0f;
    bool hasForwardObstacle = false;
    bool hasHorizontalObstacle = false;
    // Drawn at the race start like the standard driver's budget, and not used.
    int32_t nitroLeft = 0;
    // The crazy periods' overrides; only crazyRight is ever set.
    bool crazyLeft = false;
    bool crazyRight = false;
    // The estimated floor normal.
    Engine::Vector3 floorUp = Engine::Vector3::up;
    // The hill check asks to back down, or for a boost.
    bool forceRideBack = false;
    bool needNitro = false;
    // The floor's angle to the world and the forward speed the hill check measured.
    float hillAngle = 0.0f;
    float hillAvgSpeed = 0.0f;
    // The brain's last decision: left drives the brake (and the forward lean in the air),
    // right the throttle.
    bool left = false;
    bool right = false;
    // The bike's angle to the floor, degrees.
    float bikeFloorAngle = 0.0f;

    IBikeDynamic* bikeDynamic() const;
    bool bikeExist() const { return bikeDynamic() != nullptr; }

    void ClearState();
    void UseRandomSmile(float probability);
    // The floor normal from the wheels' downward rays; world up when both miss.
    Engine::Vector3 GetFloorNormal() const;
    // A ray 5 straight down against the module's track layers.
    bool RaycastWheel(const Engine::Vector3& position, Engine::RaycastHit& hit) const;

    Engine::Routine C_UpdateInput();
    Engine::Routine C_DetectHillStuck();
    Engine::Routine C_CrazyBot();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPlayerRespawn(const std::shared_ptr<IRidePlayer>& racer);
    void OnPlayerDie(const std::shared_ptr<IRidePlayer>& racer);
    void OnPlayerFinished(const std::shared_ptr<IRidePlayer>& racer);
    void OnRideStart();
    void OnSceneHide();

    Engine::Ref<Engine::Component> bikeDynamicOwner_;
    IBikeDynamic* bikeDynamic_ = nullptr;
    Engine::RoutineHandle inputRoutine_;
    Engine::RoutineHandle hillRoutine_;
    Engine::RoutineHandle crazyRoutine_;

    Engine::Action<const std::shared_ptr<IRidePlayer>&> onRespawn_, onDie_, onFinished_;
    Engine::Action<> onRideStart_, onSceneHide_;
};

}  // namespace Corvel::Brolt
