/*
 * Holds the parts of the effect fixtures that need the engine's clock, the type registry and the
 * binding links. SetUp registers the probe's properties by name, which Bind needs to build a link
 * that writes into them.
 */
#include "bike/effects/effects_test_support.h"

#include "app/audio/sfx.h"
#include "binding/data_receiver_link_property.h"
#include "engine/core/component_factory.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "utility/reflection/corvel_types.h"

namespace EffectsTests {

// While grounded the answer moves with the clock, so the time since contact is zero.
float FakeWheel::lastCollisionTime() const { return grounded_ ? Engine::Time::time() : lastTouch_; }

void FakeWheel::SetGrounded(bool value) {
    // Only the change from grounded to airborne stores a time. Calling this with false on each
    // airborne frame keeps the first stamp, so time in the air adds up.
    if (grounded_ && !value) lastTouch_ = Engine::Time::time();
    grounded_ = value;
}

void EffectsTest::SetUp() {
    Corvel::RegisterCorvelTypes();
    Engine::Reflect::Registry::RegisterLibrary("bike effects tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("EffectsTests");
        Engine::ComponentClass<EffectProbe>(module, "EffectsTests.EffectProbe")
            .Base<Engine::Behaviour>()
            .Property("value", &EffectProbe::value, &EffectProbe::set_value)
            .Property("vector", &EffectProbe::vector, &EffectProbe::set_vector);
    });
    // Mute and queue state outlive a single test, so they are cleared both before and after.
    Corvel::Brolt::Sfx::ResetState();
    Corvel::Brolt::SfxQueue::ResetState();
}

void EffectsTest::TearDown() {
    Corvel::Brolt::Sfx::ResetState();
    Corvel::Brolt::SfxQueue::ResetState();
}

void EffectsTest::NoGravity() { Engine::Physics::set_gravity(Engine::Vector3::zero); }

EffectProbe& EffectsTest::Bind(Corvel::Delegates::PropertyDelegate property, bool vector) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Probe");
    // Kept inactive while the link gets its source and target, because waking is when it
    // subscribes. Activated earlier, it would subscribe with neither set.
    node.SetActive(false);
    EffectProbe& probe = node.AddComponent<EffectProbe>();
    if (vector) {
        auto& link = node.AddComponent<Corvel::Binding::DataReceiverLinkVector3>();
        link._sourceProperty = std::move(property);
        link._targetProperty = Corvel::Delegates::PropertyDelegate::Create(Engine::Ref<EffectProbe>(&probe), "vector");
    } else {
        auto& link = node.AddComponent<Corvel::Binding::DataReceiverLinkFloat>();
        link._sourceProperty = std::move(property);
        link._targetProperty = Corvel::Delegates::PropertyDelegate::Create(Engine::Ref<EffectProbe>(&probe), "value");
    }
    node.SetActive(true);
    return probe;
}

}  // namespace EffectsTests
