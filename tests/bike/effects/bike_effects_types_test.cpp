/*
 * Fills a template bike with effect components, clones it and compares the clone field by field.
 * The template has two children: Point, the target of the transform references, and Fx, which
 * carries the particle and material effects. Assets such as the clip and the material must arrive
 * as the same object, while references to nodes inside the template must lead to the clone's own
 * nodes. All values have to be set before Instantiate(), as the clone is compared with what was
 * authored up to then.
 */
#include <gtest/gtest.h>

#include "bike/effects/bike_brolt.h"
#include "bike/effects/bike_dampers.h"
#include "bike/effects/bike_engine.h"
#include "bike/effects/bike_ik.h"
#include "bike/effects/effects_test_support.h"
#include "bike/effects/material_custom_alpha.h"
#include "bike/effects/sound_hit.h"
#include "bike/effects/wheel_brolt.h"
#include "bike/effects/wheel_brolt_zone.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/scene_node.h"
#include "engine/math/animation_curve.h"
#include "engine/particles/particle_system.h"
#include "engine/render/material.h"

namespace BikeEffectsTypesTests {

using namespace EffectsTests;
using namespace Corvel::Brolt;
using Engine::Ref;
using Engine::SceneNode;
using Engine::Vector3;

using BikeEffectsTypesTest = EffectsTest;

// A template carries every effect with its authored values; a clone copies only what the
// registry stores, so each value that arrives shows a registered, stored field.
TEST_F(BikeEffectsTypesTest, ClonesOfATemplateKeepEveryAuthoredValue) {
    // Held apart from the hierarchy, so the clone's references can be compared with these very
    // objects.
    const Ref<Engine::AudioClip> clip = &Engine::AudioClip::Create("Clip", 100, 1, 1000);
    const Ref<Engine::Material> mud = &Engine::Material::Create("Standard");
    SceneNode& bike = SceneNode::CreateTemplate("Bike");
    SceneNode& point = SceneNode::CreateTemplate("Point");
    // Both children must hang below the bike before the cloning, because only then does the clone
    // get its own Point and Fx to be found by name.
    point.transform().SetParent(&bike.transform());
    SceneNode& fx = SceneNode::CreateTemplate("Fx");
    fx.transform().SetParent(&bike.transform());
    Engine::ParticleSystem& particles = fx.AddComponent<Engine::ParticleSystem>();

    BikeEngine& engine = bike.AddComponent<BikeEngine>();
    // Pick values that differ from the field's default; a value equal to it would arrive even if
    // the field were not copied.
    engine.torque = 150.0f;
    engine._idleClip = clip;
    engine._gearClip = clip;
    engine._forsageClip = clip;
    engine._revClips = {clip, clip};
    WheelBroltPuddle& puddle = fx.AddComponent<WheelBroltPuddle>();
    puddle.enableTime = 0.3f;
    puddle.disableTime = 0.7f;
    // A reference to a component on the same node, which tests remapping for components as the
    // Point targets do for transforms.
    puddle.particleSystem = &particles;
    fx.AddComponent<WheelBroltZone>().targetMaterial = mud;
    BikeBrolt& brolt = bike.AddComponent<BikeBrolt>();
    brolt.modelsKey = "mud";
    brolt.broltEnabledDefault = true;
    BikeDamperRotation& rotation = bike.AddComponent<BikeDamperRotation>();
    rotation._target = &point.transform();
    BikeDamperScale& scale = bike.AddComponent<BikeDamperScale>();
    scale._target = &point.transform();
    scale._baseScale = Vector3(2, 2, 2);
    scale._scaleFactor = Vector3(0, 1, 0);
    SoundHit& hit = bike.AddComponent<SoundHit>();
    hit._minVelocity = 4.0f;
    hit._sounds = {clip};
    MaterialCustomAlpha& alpha = fx.AddComponent<MaterialCustomAlpha>();
    // A flat curve at 0.25 from time 0 to 1, so reading it anywhere between must give 0.25.
    alpha.alpha = Engine::AnimationCurve::Constant(0.0f, 1.0f, 0.25f);
    alpha.minSpeed = 3.0f;
    alpha.maxSpeed = 5.0f;
    BikeIK& ik = bike.AddComponent<BikeIK>();
    // Pointers to the fields themselves, so the loop writes into the component. All eight get the
    // same Point, so the test shows that each is kept, not which is which. A target added here
    // belongs in the list at the end too.
    Ref<Engine::Transform>* targets[] = {&ik.lookAt,    &ik.body,     &ik.leftHand, &ik.rightHand,
                                         &ik.rightFoot, &ik.leftFoot, &ik.leftKnee, &ik.rightKnee};
    for (Ref<Engine::Transform>* target : targets) *target = &point.transform();

    SceneNode& clone = Engine::Object::Instantiate(bike);
    // Looked up under the clone, so this is the copy of Point and not the template's node.
    const Engine::Transform& clonePoint = *clone.transform().Find("Point");
    SceneNode& cloneFx = clone.transform().Find("Fx")->sceneNode();

    const BikeEngine& e = *clone.GetComponent<BikeEngine>();
    EXPECT_EQ(e.torque, 150.0f);
    EXPECT_EQ(e._idleClip, clip);
    EXPECT_EQ(e._gearClip, clip);
    EXPECT_EQ(e._forsageClip, clip);
    // For the lists only the length is compared: two entries here, one for the hit sounds.
    EXPECT_EQ(e._revClips.size(), 2u);
    const WheelBroltPuddle& p = *cloneFx.GetComponent<WheelBroltPuddle>();
    EXPECT_EQ(p.enableTime, 0.3f);
    EXPECT_EQ(p.disableTime, 0.7f);
    // Must be the particle system of the clone's Fx; one still pointing at the template would
    // drive the wrong effect.
    EXPECT_EQ(p.particleSystem.get(), cloneFx.GetComponent<Engine::ParticleSystem>());
    // The material is an asset outside the hierarchy, so the clone shares it and the same object
    // is expected.
    EXPECT_EQ(cloneFx.GetComponent<WheelBroltZone>()->targetMaterial, mud);
    EXPECT_EQ(clone.GetComponent<BikeBrolt>()->modelsKey, "mud");
    EXPECT_TRUE(clone.GetComponent<BikeBrolt>()->broltEnabledDefault);
    EXPECT_EQ(clone.GetComponent<BikeDamperRotation>()->_target.get(), &clonePoint);
    const BikeDamperScale& s = *clone.GetComponent<BikeDamperScale>();
    EXPECT_EQ(s._target.get(), &clonePoint);
    EXPECT_EQ(s._baseScale, Vector3(2, 2, 2));
    EXPECT_EQ(s._scaleFactor, Vector3(0, 1, 0));
    EXPECT_EQ(clone.GetComponent<SoundHit>()->_minVelocity, 4.0f);
    EXPECT_EQ(clone.GetComponent<SoundHit>()->_sounds.size(), 1u);
    const MaterialCustomAlpha& a = *cloneFx.GetComponent<MaterialCustomAlpha>();
    EXPECT_EQ(a.minSpeed, 3.0f);
    EXPECT_EQ(a.maxSpeed, 5.0f);
    // The curve is checked through its result at 0.5, which needs the keys to have been copied.
    EXPECT_FLOAT_EQ(a.alpha.Evaluate(0.5f), 0.25f);
    const BikeIK& k = *clone.GetComponent<BikeIK>();
    for (const Ref<Engine::Transform>* target :
         {&k.lookAt, &k.body, &k.leftHand, &k.rightHand, &k.rightFoot, &k.leftFoot, &k.leftKnee, &k.rightKnee}) {
        // Each target has to lead to the clone's Point; an empty reference or the template's Point
        // fails.
        EXPECT_EQ(target->get(), &clonePoint);
    }
}

}  // namespace BikeEffectsTypesTests
