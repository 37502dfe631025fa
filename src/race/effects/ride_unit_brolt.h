#pragma once

#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_node.h"
#include "engine/lang/delegate.h"
#include "engine/math/animation_curve.h"
#include "engine/math/color.h"
#include "engine/render/material.h"
#include "race/ride_unit.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class BikeWheelFX;
class IRidePlayer;
class Rider;
class RideSceneFX;

// Tints the racer's mud-capable bike models and its rider (the ragdoll after a crash) with
// the race scene's mud colour and a mud strength in a material property, once per frame.
class RideUnitBrolt : public RideUnitComponent {
public:
    Engine::AnimationCurve alphaCurve;
    float startAlpha = 0.0f;
    float endAlpha = 1.0f;
    std::string materialProperty;
    float targetBroltValue = 0.0f;
    float currentBroltValue = 0.0f;
    float broltAlpha = 0.0f;
    Engine::Color materialColor{0.5f, 0.5f, 0.5f, 1.0f};
    Engine::Ref<RideSceneFX> module;

    void Init() override;
    void UpdateMaterial(Engine::Material* material) const;

    void OnEnable() override;
    void OnDisable() override;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    void OnPlayerRespawn(const std::shared_ptr<IRidePlayer>& player);
    void OnPlayerDie(const std::shared_ptr<IRidePlayer>& player);

    Engine::Routine C_Wheel(Engine::Ref<BikeWheelFX> wheel);
    Engine::Routine C_Bike(Engine::Ref<Engine::SceneNode> bike);
    Engine::Routine C_Rider(Engine::Ref<Rider> rider);

    Engine::Action<const std::shared_ptr<IRidePlayer>&> onRespawn_, onDie_;
};

}  // namespace Corvel::Brolt
