/*
 * Runs a nitro component on a bike built from JSON and judges it by what the bodies gain in
 * velocity. Boosts start from a scripted driver's input or from a direct UseNitro call, while
 * ShowNitroEffect is exercised as the part that shows the flame without pushing. The fixture
 * counts the two static nitro events and the nitro node's children, so a test can tell a boost
 * from a mere effect. Times are compared with step counts, so the chosen lengths matter as much as
 * the forces.
 */
#include "bike/dynamics/bike_dynamic_nitro.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bike/dynamics/bike_dynamic_controller.h"
#include "bike/support/dynamics_parts.h"
#include "bike/support/scripted_bike_driver.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"

namespace BikeTests {
namespace BikeDynamicNitroTests {

using Corvel::Brolt::BikeDynamicController;
using Corvel::Brolt::BikeDynamicNitro;
using Engine::Rigidbody;
using Engine::SceneNode;
using Engine::Vector3;

// A floating bike (body of mass 2, rider of mass 1, both without gravity) with a nitro of
// power 15 under "Nitro" and a switched-off body that the boost must leave alone.
class BikeDynamicNitroTest : public DynamicsPartsTest {
protected:
    // The flame template has a position and scale far from the defaults, so a test can see that a
    // shown effect does not keep them. The events are static and report whichever nitro raises
    // them, hence counters in the fixture instead of on a bike.
    void SetUp() override {
        DynamicsPartsTest::SetUp();
        Write("Parts/Effect.json", R"([{"type": "Engine.SceneNode,Engine", "name": "Flame",
            "localPosition": {"x": 1, "y": 2, "z": 3}, "localScale": {"x": 2, "y": 2, "z": 2}}])");
        used_ = BikeDynamicNitro::nitroUsed.Add([this](const Engine::Ref<BikeDynamicNitro>&) { ++usedCount_; });
        finished_ = BikeDynamicNitro::nitroEffectFinished.Add(
            [this](const Engine::Ref<BikeDynamicNitro>&) { ++finishedCount_; });
    }

    // Builds the bike and points the members at its parts; a second call redirects them to the new
    // bike. The argument is pasted unquoted into the JSON, so it must be a complete JSON object.
    SceneNode& Bike(const std::string& vectorRotation = R"({"x": 0, "y": 0, "z": 0})") {
        const std::string body =
            R"({"type": "Engine.Rigidbody,Engine", "fields": {"useGravity": false, "angularDrag": 0,
                                     "mass": )";
        SceneNode& bike = Spawn(R"({"name": "Bike", "components": [)" + body + R"(2}},
            {"type": "Corvel.Brolt.BikeDynamicController,Corvel.Brolt"}],
          "children": [{"name": "Rider", "localPosition": {"x": 0, "y": 5, "z": 0}, "components": [)" +
                                body + R"(1}}]},
                       {"name": "Off", "active": false, "components": [)" +
                                body + R"(1}}]},
                       {"name": "Nitro", "components": [{"type": "Corvel.Brolt.BikeDynamicNitro,Corvel.Brolt",
                          "fields": {"nitroPower": 15, "nitroEffectTemplate": "Parts/Effect", "vectorRotation": )" +
                                vectorRotation + "}}]}]}");
        nitro_ = Child(bike, "Nitro").GetComponent<BikeDynamicNitro>();
        rider_ = Child(bike, "Rider").GetComponent<Rigidbody>();
        body_ = bike.GetComponent<Rigidbody>();
        driver_ = &bike.AddComponent<ScriptedBikeDriver>();
        return bike;
    }
    // The velocity the rider gained in each of `steps` steps.
    std::vector<Vector3> Gains(int32_t steps) {
        // Measures differences around single steps, so a push that is missing, doubled or late
        // shows up at its own index instead of vanishing in a total.
        std::vector<Vector3> gains;
        for (int32_t i = 0; i < steps; ++i) {
            const Vector3 before = rider_->velocity();
            Steps(1);
            gains.push_back(rider_->velocity() - before);
        }
        return gains;
    }
    // The nitro node is created without children, so its child count equals the number of effects
    // being shown.
    int32_t Effects() const { return nitro_->transform().childCount(); }

    BikeDynamicNitro* nitro_ = nullptr;
    Rigidbody* rider_ = nullptr;
    Rigidbody* body_ = nullptr;
    ScriptedBikeDriver* driver_ = nullptr;
    int32_t usedCount_ = 0;
    int32_t finishedCount_ = 0;
    Engine::Event<const Engine::Ref<BikeDynamicNitro>&>::Handler used_, finished_;
};

// 15 N on 1 kg for one 0.02 s step.
constexpr float kGain = 15 * 0.02f;

TEST_F(BikeDynamicNitroTest, ABoostPushesEveryBodyOncePerStepWithTheSameForceFromTheStepOfTheRequest) {
    Bike();
    nitro_->nitroAvailable = true;
    // Off the step grid, so that no step's check of the end falls on it.
    nitro_->effectLength = 1.49f;
    // The request lasts for one scripted step: it appears at step 3 and is withdrawn at step 4, so
    // the boost must carry on without the input being held.
    driver_->script = {{0, {0, 0, 0, 0}}, {3, {1, 0, 0, 0}}, {4, {0, 0, 0, 0}}};
    Steps(4);  // the driver asks at the end of its fourth step
    EXPECT_TRUE(nitro_->usingNitro());
    EXPECT_EQ(usedCount_, 1);
    EXPECT_EQ(Effects(), 1);
    // Eighty steps reach past the 75 expected pushes (1.49 / 0.02 = 74.5, rounded up), leaving
    // five in which the gain must be exactly zero.
    const std::vector<Vector3> gains = Gains(80);
    // 1.49 s of real time at one step per frame: 75 pushes, the first acting in the next step.
    int32_t pushed = 0;
    for (size_t i = 0; i < gains.size(); ++i) {
        SCOPED_TRACE(i);
        if (i < 75) {
            EXPECT_NEAR(gains[i].z, kGain, 1e-5f);
            ++pushed;
        } else {
            EXPECT_EQ(gains[i], Vector3::zero);
        }
    }
    EXPECT_EQ(pushed, 75);
    EXPECT_FALSE(nitro_->usingNitro());
    EXPECT_EQ(usedCount_, 1);
    EXPECT_EQ(finishedCount_, 1);
    // The bike body got the same force on twice the mass.
    EXPECT_NEAR(body_->velocity().z, 75 * kGain / 2, 1e-3f);
    EXPECT_EQ(Child(driver_->sceneNode(), "Off").GetComponent<Rigidbody>()->velocity(), Vector3::zero);
    Steps(1);
    EXPECT_EQ(Effects(), 0);
}

// Holds the request down from step 0. While nitroAvailable keeps its default nothing starts, and
// once it is set the held request must not restart a boost that is still running.
TEST_F(BikeDynamicNitroTest, RequestsWithoutNitroOrDuringABoostStartNothing) {
    Bike();
    driver_->script = {{0, {1, 0, 0, 0}}};
    Steps(10);
    EXPECT_FALSE(nitro_->usingNitro());
    EXPECT_EQ(usedCount_, 0);
    EXPECT_EQ(rider_->velocity(), Vector3::zero);
    nitro_->nitroAvailable = true;
    // The effect length is left at its default here. The boost must outlast 70 steps (1.4 s) but
    // end within 80 (1.6 s), and nitroAvailable is not set again for the second boost.
    Steps(70);
    EXPECT_EQ(usedCount_, 1);
    EXPECT_EQ(finishedCount_, 0);
    Steps(10);
    // The first boost ended and the held request started the next one.
    EXPECT_EQ(finishedCount_, 1);
    EXPECT_EQ(usedCount_, 2);
}

// Pairs the JSON text of a vectorRotation with the unit vector along which the push is expected.
struct DirectionCase {
    const char* rotation;
    Vector3 direction;
};

TEST_F(BikeDynamicNitroTest, TheBoostFollowsTheBikesForwardTurnedByTheVectorRotation) {
    // A turn of -30 about x lifts the forward axis to (0, sin 30, cos 30); a turn of 90 about y
    // swings it from +z to +x.
    const DirectionCase cases[] = {
        {R"({"x": 0, "y": 0, "z": 0})", {0, 0, 1}},
        {R"({"x": -30, "y": 0, "z": 0})", {0, 0.5f, 0.8660254f}},
        {R"({"x": 0, "y": 90, "z": 0})", {1, 0, 0}},
    };
    for (const DirectionCase& c : cases) {
        SCOPED_TRACE(c.rotation);
        SceneNode& bike = Bike(c.rotation);
        // Calls the boost directly, without a driver request and with nitroAvailable at its
        // default. For the -30 case the single step must give y = 0.5 × 0.3 = 0.15 and z ≈ 0.26.
        nitro_->UseNitro(1);
        const Vector3 gain = Gains(1)[0];
        EXPECT_NEAR(gain.x, c.direction.x * kGain, 1e-5f);
        EXPECT_NEAR(gain.y, c.direction.y * kGain, 1e-5f);
        EXPECT_NEAR(gain.z, c.direction.z * kGain, 1e-5f);
        // Removes the bike at once, so the next case does not share the scene with the bodies of
        // this one.
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&bike));
    }
}

TEST_F(BikeDynamicNitroTest, AnEffectWhoseTimeHasPassedShowsForOneFrameAndPushesNothing) {
    Bike();
    Steps(1);
    // The end time lies a second in the past, yet the effect must exist right after the call and
    // go with the next step.
    nitro_->ShowNitroEffect(Engine::Time::realtimeSinceStartup() - 1);
    ASSERT_EQ(Effects(), 1);
    const Engine::Transform& flame = nitro_->transform().GetChild(0);
    // The template says (1, 2, 3) and scale 2, so these checks hold only if the shown effect is
    // reset to sit exactly on the nitro node.
    EXPECT_EQ(flame.localPosition(), Vector3::zero);
    EXPECT_EQ(flame.localScale(), Vector3::one);
    EXPECT_EQ(flame.localRotation(), Engine::Quaternion::identity);
    EXPECT_FALSE(nitro_->usingNitro());
    const std::vector<Vector3> gains = Gains(1);
    EXPECT_EQ(gains[0], Vector3::zero);
    EXPECT_EQ(Effects(), 0);
    // Showing an effect does not count as using nitro, even though the flame was there.
    EXPECT_EQ(usedCount_, 0);
}

// The end is set 0.5 s ahead and looked at from both sides: after 20 steps (0.4 s) the flame must
// still be there, after 30 (0.6 s) it must be gone. The rider's zero velocity shows that the
// effect brings no force with it.
TEST_F(BikeDynamicNitroTest, AnAnnouncedEffectLastsUntilItsRealTime) {
    Bike();
    nitro_->ShowNitroEffect(Engine::Time::realtimeSinceStartup() + 0.5f);
    Steps(20);
    EXPECT_EQ(Effects(), 1);
    Steps(10);
    EXPECT_EQ(Effects(), 0);
    EXPECT_EQ(rider_->velocity(), Vector3::zero);
}

}  // namespace BikeDynamicNitroTests
}  // namespace BikeTests
