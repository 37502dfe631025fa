#pragma once

#include <vector>

#include "bike/dynamics/i_bike_dynamic_component.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/lang/event.h"
#include "engine/math/animation_curve.h"
#include "engine/math/vector3.h"

namespace Engine {
class Rigidbody;
class SceneNode;
}  // namespace Engine
namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The nitro boost: while it runs, every body of the bike gets the same plain force along the
// bike body's forward axis turned by vectorRotation, once per physics step, the first push in
// the step of the request. Boosts and their effect are timed on the real-time clock. The
// race's nitro perk owns the cooldown and writes nitroAvailable, nitroPower and effectLength.
class BikeDynamicNitro : public Engine::Behaviour, public IBikeDynamicComponent {
public:
    static inline Engine::Event<const Engine::Ref<BikeDynamicNitro>&> nitroUsed;
    static inline Engine::Event<const Engine::Ref<BikeDynamicNitro>&> nitroEffectFinished;

    // Seconds a boost started by input lasts.
    float effectLength = 1.5f;
    // Force added to every body each physics step of a boost.
    float nitroPower = 15.0f;
    // Kept for the data; the cooldown lives in the race's nitro perk.
    float cooldown = 5.0f;
    // Kept for the data; the boost force does not follow it.
    Engine::AnimationCurve powerAttenuationCurve;
    Engine::Ref<Engine::SceneNode> nitroEffectTemplate;
    // Euler angles in degrees.
    Engine::Vector3 vectorRotation;
    bool nitroAvailable = false;

    bool usingNitro() const { return usingNitro_; }

    // Starts a boost of effectLength when none runs, the input asks for one and nitro is
    // available.
    void DynamicUpdate(const BikeDynamicInput& input) override;
    // Starts a boost without any check.
    void UseNitro(float length);
    // Shows only the effect, until `effectEndAt` on the real-time clock.
    void ShowNitroEffect(float effectEndAt);

    Engine::Routine C_Nitro(float length);
    Engine::Routine C_NitroEffect(float effectEndAt);

    // Forgets the static events' handlers (tests).
    static void Reset();

    static void DescribeType(Engine::Reflect::Module& module);

private:
    bool usingNitro_ = false;
};

}  // namespace Corvel::Brolt
