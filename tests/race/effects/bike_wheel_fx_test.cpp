/*
 * Checks which set of wheel sprays is switched on for the ground a wheel touches. Effects data
 * loaded from JSON pairs materials with front and rear spray prefabs; once a bike is announced
 * through the ride's event, its wheels carry an effect component with one spray set per data
 * entry. The long test moves a single bike through mud, air, a forced material and rock, so each
 * stage starts from the state the one before left behind. Real colliders and physics steps supply
 * the contacts. The last test covers wheels created without a ride or without the effects module.
 */
#include "race/bike_wheel_fx.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bike/assembly/bike_constructor.h"
#include "bike/dynamics/i_bike_wheel.h"
#include "bike/effects/wheel_brolt.h"
#include "engine/core/log_entry.h"
#include "engine/core/scene_node.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/resources/resources.h"
#include "race/effects/ride_scene_fx.h"
#include "race/ride.h"
#include "race/support/race_test_support.h"

namespace BikeWheelFXTests {

using Corvel::Brolt::BikeWheelFX;
using Corvel::Brolt::Ride;
using Corvel::Brolt::RideFXData;
using Corvel::Brolt::RideSceneFX;
using Corvel::Brolt::WheelBrolt;
using Engine::LogType;
using Engine::Material;
using Engine::Ref;
using Engine::SceneNode;
using Engine::Vector3;

// A wheel that reports no ground contact and no rotation, so the material found by the effect has
// to come from the colliders and not from this interface.
class WheelProbe : public Engine::Behaviour, public Corvel::Brolt::IBikeWheel {
public:
    bool isGrounded() const override { return false; }
    // Both bases offer this method, and the override settles it in favour of the component's. The
    // qualified call is needed, as a plain transform() would call this override again without end.
    Engine::Transform& transform() const override { return Engine::Component::transform(); }
    SceneNode& sceneNode() const override { return Engine::Component::sceneNode(); }
    float rpm() const override { return 0; }
    float lastCollisionTime() const override { return 0; }
};

// The wheel pointers are null until MakeBike fills them. They are not owned; the wheel nodes hold
// the components.
class TwoWheels : public RaceTests::DynamicProbe {
public:
    Corvel::Brolt::IBikeWheel* frontWheel() const override { return front; }
    Corvel::Brolt::IBikeWheel* rearWheel() const override { return rear; }
    WheelProbe* front = nullptr;
    WheelProbe* rear = nullptr;
};

// Effects data with Mud (listed again by the Sand entry) and Sand; Rock has no entry.
class BikeWheelFXTest : public RaceTests::RaceTest {
protected:
    // The base set-up comes first, and the data is written last with the paths of the materials
    // and sprays before it. Mud stands in both entries on purpose, to check that the first one
    // wins.
    void SetUp() override {
        RaceTest::SetUp();
        for (const char* name : {"Mud", "Sand", "Rock"}) {
            Write(std::string("Materials/") + name + ".json",
                  std::string(R"([{"type": "Engine.Material,Engine", "name": ")") + name + R"(", "fields": {}}])");
        }
        for (const char* name : {"MudFront", "MudRear", "SandFront", "SandRear"}) {
            Write(std::string("Sprays/") + name + ".json",
                  std::string(R"([{"type": "Engine.SceneNode,Engine", "name": ")") + name +
                      R"(", "components": [{"type": "Corvel.Brolt.WheelBrolt,Corvel.Brolt"}]}])");
        }
        Write("FX/Data.json", R"([{"type": "Corvel.Brolt.RideFXData,Corvel.Brolt", "name": "FX", "fields": {
            "wheelsBroltData": [
                {"materials": ["Materials/Mud"], "frontWheelBrolt": "Sprays/MudFront", "rearWheelBrolt": "Sprays/MudRear"},
                {"materials": ["Materials/Sand", "Materials/Mud"], "frontWheelBrolt": "Sprays/SandFront",
                 "rearWheelBrolt": "Sprays/SandRear"}]}}])");
        WriteItems();
    }
    // The tests compare these results by address, which relies on repeated loads of one path
    // giving the same material object.
    static Ref<Material> Named(const char* name) {
        return Engine::Resources::Load<Material>(std::string("Materials/") + name);
    }
    // The module sits below the ride's node and has to be in place before a bike is announced,
    // since it supplies the spray data for the wheels.
    RideSceneFX& MakeModule(RaceTests::TestRide& ride) {
        SceneNode& node = SceneNode::Create("FX");
        node.transform().SetParent(&ride.transform(), false);
        RideSceneFX& fx = node.AddComponent<RideSceneFX>();
        fx.Load(Engine::Resources::Load<RideFXData>("FX/Data"));
        return fx;
    }
    // A bike with two free wheels (sphere colliders) at `position`, announced as built.
    TwoWheels& MakeBike(const Vector3& position) {
        // Wheels, bike, unit and racer are linked completely before the event goes out, because
        // its listeners walk from the racer to the wheels. The wheel effects are not added here;
        // the tests find them on the wheels after the event.
        SceneNode& bike = SceneNode::Create("Bike");
        bike.transform().set_position(position);
        auto& dynamic = bike.AddComponent<TwoWheels>();
        // Looping over the addresses of the two members lets one body build both wheels; the
        // address tells which one is being made. The front wheel sits at z 1, the rear wheel at z
        // -1.
        for (WheelProbe** slot : {&dynamic.front, &dynamic.rear}) {
            SceneNode& wheel = SceneNode::Create(slot == &dynamic.front ? "Front" : "Rear");
            wheel.transform().SetParent(&bike.transform(), false);
            wheel.transform().set_localPosition({0, 0, slot == &dynamic.front ? 1.0f : -1.0f});
            wheel.AddComponent<Engine::SphereCollider>().set_radius(0.5f);
            wheel.AddComponent<Engine::Rigidbody>();
            *slot = &wheel.AddComponent<WheelProbe>();
        }
        auto& unit = SceneNode::Create("Unit").AddComponent<Corvel::Brolt::RideUnit>();
        unit.set_bike(&bike.AddComponent<Corvel::Brolt::BikeConstructor>());
        auto racer = Player("racer");
        racer->unit_ = Ref<Corvel::Brolt::RideUnit>(&unit);
        Ride::playerBikeCreated.Invoke(racer);
        return dynamic;
    }
    // A box of height 1 centred at y -0.5 has its top at y 0. The material is set on the renderer
    // of the same node as the collider, where a contact can be traced to it.
    static void Ground(const char* material, float x) {
        SceneNode& ground = SceneNode::Create(std::string("Ground") + material);
        ground.transform().set_position({x, -0.5f, 0});
        ground.AddComponent<Engine::BoxCollider>().set_size({10, 1, 10});
        ground.AddComponent<Engine::MeshRenderer>().set_sharedMaterial(Named(material));
    }
    // An empty name stands for no active set, so the tests can compare without a null check.
    static std::string Active(const BikeWheelFX& fx) {
        const WheelBrolt* set = fx.activeBrolt.get();
        return set != nullptr ? set->sceneNode().name() : "";
    }
};

TEST_F(BikeWheelFXTest, EachWheelGetsOneSpraySetPerEntryAndTheTouchedGroundsSetIsEnabled) {
    RaceTests::TestRide& ride = MakeRide();
    RideSceneFX& fx = MakeModule(ride);
    // Mud is listed twice but stays with the entry that named it first; the second mention costs
    // one warning, and the Sand entry is still loaded.
    EXPECT_EQ(Count(LogType::Warning, "Material Mud in two FX entries"), 1);
    ASSERT_EQ(fx.materialsData().size(), 2u);
    EXPECT_EQ(fx.GetBroltData(Named("Mud").get()), &fx.materialsData()[0]);
    EXPECT_EQ(fx.GetBroltData(Named("Rock").get()), nullptr);

    Ground("Mud", 0);
    Ground("Rock", 50);
    // With a radius of 0.5 and a centre at 0.45 the wheels reach 0.05 into the ground, so there is
    // contact from the first physics step.
    TwoWheels& bike = MakeBike({0, 0.45f, 0});
    BikeWheelFX* front = bike.front->sceneNode().GetComponent<BikeWheelFX>();
    BikeWheelFX* rear = bike.rear->sceneNode().GetComponent<BikeWheelFX>();
    ASSERT_NE(front, nullptr);
    ASSERT_NE(rear, nullptr);
    ASSERT_EQ(front->broltList.size(), 2u);
    // The names are searched, not compared whole, so anything added to the name of a copied prefab
    // does not matter.
    EXPECT_NE(front->broltList[0]->sceneNode().name().find("MudFront"), std::string::npos);
    EXPECT_NE(rear->broltList[1]->sceneNode().name().find("SandRear"), std::string::npos);
    EXPECT_EQ(front->broltList[0]->transform().parent(), front->broltRoot.get());

    // On mud: the mud set; the sprays keep their direction while the wheel turns.
    bike.front->transform().set_rotation(Engine::Quaternion::Euler(70, 0, 0));
    for (int32_t i = 0; i < 3; ++i) player.Step(0.02f);
    EXPECT_EQ(front->contactMaterial().get(), Named("Mud").get());
    EXPECT_NE(Active(*front).find("MudFront"), std::string::npos);
    EXPECT_TRUE(front->broltList[0]->_broltEnabled);
    EXPECT_LT(Engine::Quaternion::Angle(front->broltRoot->rotation(), Engine::Quaternion::Euler(-10, 180, 0)), 0.1f);

    // In the air: the last material stays.
    for (Engine::Rigidbody* body :
         {bike.front->GetComponent<Engine::Rigidbody>(), bike.rear->GetComponent<Engine::Rigidbody>()}) {
        // Kinematic bodies are not pulled down by gravity, so the wheels stay in the air at the
        // height the bike is given.
        body->set_isKinematic(true);
    }
    bike.transform().set_position({0, 20, 0});
    for (int32_t i = 0; i < 3; ++i) player.Step(0.02f);
    EXPECT_NE(Active(*front).find("MudFront"), std::string::npos);

    // A zone's forced material holds whatever the wheel touched until the reset.
    front->SetActiveBrolt(Named("Sand"));
    for (int32_t i = 0; i < 3; ++i) player.Step(0.02f);
    EXPECT_NE(Active(*front).find("SandFront"), std::string::npos);
    EXPECT_FALSE(front->broltList[0]->_broltEnabled);
    // The reset takes effect at once: the mud set is expected without another step, taken from the
    // remembered contact.
    front->ResetActiveBrolt();
    EXPECT_NE(Active(*front).find("MudFront"), std::string::npos);

    // On rock (no entry): no set.
    for (Engine::Rigidbody* body :
         {bike.front->GetComponent<Engine::Rigidbody>(), bike.rear->GetComponent<Engine::Rigidbody>()}) {
        body->set_isKinematic(false);
    }
    bike.transform().set_position({50, 0.45f, 0});
    for (int32_t i = 0; i < 3; ++i) player.Step(0.02f);
    EXPECT_EQ(front->contactMaterial().get(), Named("Rock").get());
    // Touching a material without an entry clears the set, unlike leaving the ground, which keeps
    // the last one.
    EXPECT_EQ(Active(*front), "");
    EXPECT_FALSE(front->broltList[0]->_broltEnabled);
}

TEST_F(BikeWheelFXTest, WithoutARaceOrItsModuleTheEffectStaysOff) {
    // No ride exists yet at this point, so the effect warns and disables itself. The ride made
    // next has no effects module, which gives the second wheel a different warning and leaves it
    // without a spray root.
    auto& lonely = SceneNode::Create("Wheel").AddComponent<BikeWheelFX>();
    EXPECT_EQ(Count(LogType::Warning, "No ride"), 1);
    EXPECT_FALSE(lonely.enabled());
    MakeRide();
    auto& orphan = SceneNode::Create("Wheel").AddComponent<BikeWheelFX>();
    EXPECT_EQ(Count(LogType::Warning, "No FX module"), 1);
    EXPECT_FALSE(orphan.enabled());
    EXPECT_FALSE(orphan.broltRoot);
}

}  // namespace BikeWheelFXTests
