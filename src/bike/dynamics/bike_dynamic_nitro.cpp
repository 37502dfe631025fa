/*
 * Runs a nitro boost as two routines that share one end time. An accepted input starts the first,
 * which announces the boost, starts the second to show the effect, and then pushes the bike's
 * bodies step by step until the time is up. The second only places a clone of the effect template
 * and removes it at the end. The flag usingNitro_ spans the first routine and stops input from
 * starting another boost meanwhile.
 */
#include "bike/dynamics/bike_dynamic_nitro.h"

#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/yield.h"
#include "engine/math/quaternion.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void BikeDynamicNitro::DynamicUpdate(const BikeDynamicInput& input) {
    if (!usingNitro_ && input.nitro > 0 && nitroAvailable) UseNitro(effectLength);
}

void BikeDynamicNitro::UseNitro(float length) { StartRoutine(&BikeDynamicNitro::C_Nitro, length); }

void BikeDynamicNitro::ShowNitroEffect(float effectEndAt) {
    StartRoutine(&BikeDynamicNitro::C_NitroEffect, effectEndAt);
}

Engine::Routine BikeDynamicNitro::C_Nitro(float length) {
    const Engine::Ref<BikeDynamicNitro> self(this);
    usingNitro_ = true;
    // The end is fixed before the event is raised, so time spent in subscribers shortens the boost
    // instead of delaying its end. A boost of 1.5 begun at 10 ends at 11.5.
    const float effectEndAt = Engine::Time::realtimeSinceStartup() + length;
    nitroUsed(self);
    // A subscriber may have destroyed this component, so the handle is checked before its members
    // are touched again.
    if (!self) co_return;
    const Engine::Ref<Engine::Rigidbody> bike(GetComponentInParent<Engine::Rigidbody>());
    ShowNitroEffect(effectEndAt);
    // The bodies are taken once per boost; one destroyed meanwhile is skipped.
    std::vector<Engine::Ref<Engine::Rigidbody>> bodies;
    for (Engine::Rigidbody* body : bike->sceneNode().GetComponentsInChildren<Engine::Rigidbody>(false)) {
        bodies.emplace_back(body);
    }
    while (!Engine::Time::Reached(Engine::Time::realtimeSinceStartup(), effectEndAt)) {
        // Worked out anew each step, so the push follows the bike as it pitches. With no
        // vectorRotation, forward (0, 0, 1) and nitroPower 15, each body gets (0, 0, 15), and
        // three bodies get 45 together.
        const Engine::Vector3 direction = Engine::Quaternion::Euler(vectorRotation) * bike->transform().forward();
        const Engine::Vector3 force = direction * nitroPower;
        for (const Engine::Ref<Engine::Rigidbody>& body : bodies) {
            if (Engine::Rigidbody* live = body.get()) live->AddForce(force);
        }
        co_yield Engine::Yield::FixedStep();
    }
    // Cleared before the event, so subscribers already see the boost as over.
    usingNitro_ = false;
    nitroEffectFinished(self);
}

Engine::Routine BikeDynamicNitro::C_NitroEffect(float effectEndAt) {
    Engine::SceneNode& effect = Engine::Object::Instantiate(*nitroEffectTemplate.operator->(), &transform());
    Engine::Transform& placed = effect.transform();
    // The clone sits exactly on this component's node, whatever placement the template had.
    placed.set_localPosition(Engine::Vector3::zero);
    placed.set_localRotation(Engine::Quaternion::identity);
    placed.set_localScale(Engine::Vector3::one);
    const Engine::Ref<Engine::SceneNode> clone(&effect);
    while (!Engine::Time::Reached(Engine::Time::realtimeSinceStartup(), effectEndAt)) co_yield nullptr;
    Engine::Object::Destroy(Engine::Ref<Engine::Object>(clone.get()));
}

void BikeDynamicNitro::Reset() {
    // The events are static, so this drops the subscribers for every bike at once, while a running
    // boost and its flag stay as they are.
    nitroUsed.Clear();
    nitroEffectFinished.Clear();
}

void BikeDynamicNitro::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<BikeDynamicNitro>(module, "Corvel.Brolt.BikeDynamicNitro")
        .Base<Engine::Behaviour>()
        .Interface<IBikeDynamicComponent>()
        .Event("nitroUsed", &BikeDynamicNitro::nitroUsed)
        .Event("nitroEffectFinished", &BikeDynamicNitro::nitroEffectFinished)
        .Field("effectLength", &BikeDynamicNitro::effectLength)
        .Field("nitroPower", &BikeDynamicNitro::nitroPower)
        .Field("cooldown", &BikeDynamicNitro::cooldown)
        .Field("powerAttenuationCurve", &BikeDynamicNitro::powerAttenuationCurve)
        .Field("nitroEffectTemplate", &BikeDynamicNitro::nitroEffectTemplate)
        .Field("vectorRotation", &BikeDynamicNitro::vectorRotation)
        .Field("nitroAvailable", &BikeDynamicNitro::nitroAvailable)
        .Property("usingNitro", &BikeDynamicNitro::usingNitro)
        .Method("UseNitro", &BikeDynamicNitro::UseNitro)
        .Method("ShowNitroEffect", &BikeDynamicNitro::ShowNitroEffect)
        .Method("C_Nitro", &BikeDynamicNitro::C_Nitro)
        .Method("C_NitroEffect", &BikeDynamicNitro::C_NitroEffect);
}

}  // namespace Corvel::Brolt
