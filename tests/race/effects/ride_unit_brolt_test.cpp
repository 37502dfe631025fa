/*
 * Checks the add-on that turns a dirt level into a material strength. A respawn of the unit's own
 * racer starts the work, which needs wheel effects somewhere on the bike; the next frame step
 * brings the level into range and computes the strength, and UpdateMaterial writes that to a
 * material.
 */
#include "race/effects/ride_unit_brolt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "bike/assembly/bike_constructor.h"
#include "engine/core/log_entry.h"
#include "engine/core/scene_node.h"
#include "engine/math/animation_curve.h"
#include "engine/render/material.h"
#include "race/bike_wheel_fx.h"
#include "race/ride.h"
#include "race/support/race_test_support.h"

namespace RideUnitBroltTests {

using Corvel::Brolt::Ride;
using Corvel::Brolt::RideUnit;
using Corvel::Brolt::RideUnitBrolt;
using Engine::LogType;
using Engine::SceneNode;

// A unit of racer "me" with a bike; the mud add-on on the unit's node.
class RideUnitBroltTest : public RaceTests::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        SceneNode& node = SceneNode::Create("Unit");
        // The node stays inactive until racer, bike and settings are all in place, so start-up
        // code run on activation finds them filled. Racer and unit have to point at each other,
        // since the event carries just the racer.
        node.SetActive(false);
        unit = &node.AddComponent<RideUnit>();
        me = Player("me");
        unit->set_ridePlayer(me);
        me->unit_ = Engine::Ref<RideUnit>(unit);
        bike = &SceneNode::Create("Bike").AddComponent<Corvel::Brolt::BikeConstructor>();
        unit->set_bike(bike);
        mud = &node.AddComponent<RideUnitBrolt>();
        mud->alphaCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
        mud->startAlpha = 0.2f;
        mud->endAlpha = 1.0f;
        mud->materialProperty = "_Mud";
        node.SetActive(true);
    }
    RideUnit* unit = nullptr;
    Corvel::Brolt::BikeConstructor* bike = nullptr;
    RideUnitBrolt* mud = nullptr;
    std::shared_ptr<RaceTests::TestRidePlayer> me;
};

TEST_F(RideUnitBroltTest, ARespawnWithoutWheelEffectsIsReportedAndOthersAreIgnored) {
    Ride::playerRespawn.Invoke(Player("other"));
    EXPECT_EQ(Count(LogType::Warning, "No wheels FX"), 0);
    Ride::playerRespawn.Invoke(me);
    EXPECT_EQ(Count(LogType::Warning, "No wheels FX"), 1);
}

// The curve is a straight line, so the strength is 0.2 + 0.8 × level / target: 5 of 10 gives 0.6.
// A level of 15 is cut to 10 and gives 1, -3 is raised to 0 and gives 0.2, and a target of 0 gives
// 0.2 without dividing by it.
TEST_F(RideUnitBroltTest, TheWheelRoutineKeepsTheLevelInRangeAndShapesTheStrength) {
    struct Case {
        float current, target, alpha;
    };
    SceneNode& wheel = SceneNode::Create("Wheel");
    wheel.transform().SetParent(&bike->transform(), false);
    // There is no ride here, so this effect switches itself off, but its presence below the bike
    // is enough for the respawn to find it.
    wheel.AddComponent<Corvel::Brolt::BikeWheelFX>();
    for (const Case& c : {Case{5, 10, 0.6f}, Case{15, 10, 1.0f}, Case{-3, 10, 0.2f}, Case{4, 0, 0.2f}}) {
        SCOPED_TRACE(testing::Message() << c.current << " of " << c.target);
        mud->currentBroltValue = c.current;
        mud->targetBroltValue = c.target;
        // The respawn keeps the level set just above, and the step after it lets the routine run.
        Ride::playerRespawn.Invoke(me);
        player.Step(0.02f);
        EXPECT_NEAR(mud->broltAlpha, c.alpha, 1e-5f);
        EXPECT_GE(mud->currentBroltValue, 0.0f);
        EXPECT_LE(mud->currentBroltValue, std::max(c.target, 0.0f));
    }
    EXPECT_EQ(Count(LogType::Warning, "No wheels FX"), 0);
}

TEST_F(RideUnitBroltTest, UpdateMaterialWritesTheStrengthAndTheColourWhereThereIsOne) {
    mud->broltAlpha = 0.7f;
    mud->materialColor = {0.1f, 0.2f, 0.3f, 1.0f};
    Engine::Material& tinted = Engine::Material::Create("Standard");
    tinted.SetColor("_Color", {1, 1, 1, 1});
    Engine::Material& plain = Engine::Material::Create("Standard");
    // The strength is written to both materials, the colour just to the one that already has that
    // property, and a null material is accepted without effect.
    mud->UpdateMaterial(&tinted);
    mud->UpdateMaterial(&plain);
    mud->UpdateMaterial(nullptr);
    EXPECT_FLOAT_EQ(tinted.GetFloat("_Mud"), 0.7f);
    EXPECT_FLOAT_EQ(tinted.GetColor("_Color").g, 0.2f);
    EXPECT_FLOAT_EQ(plain.GetFloat("_Mud"), 0.7f);
    EXPECT_FALSE(plain.HasProperty("_Color"));
}

}  // namespace RideUnitBroltTests
