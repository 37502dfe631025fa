// The alternative bot driver: the floor under the bike, the lean and ride-back decisions,
// the hill check, the crazy periods and the nitro switch, on fake bikes over a box floor.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/random_source.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "race/bots/bots_test_support.h"
#include "race/bots/ride_bot_controller_test.h"
#include "race/ride.h"
#include "race/ride_unit.h"

namespace RideBotControllerTestTests {

using BotsTests::BotRacer;
using BotsTests::FakeBike;
using Corvel::Brolt::BikeDynamicInput;
using Corvel::Brolt::Ride;
using Corvel::Brolt::RideBotControllerTest;
using Engine::Vector3;

// Drives one bot over box floors: Bot builds the race, module, unit and bike in that order, the
// helpers pose the bike and wheels, and stepping the player makes the driver append inputs that
// the tests read back. The bike never moves by itself, so position and pitch stay as a test sets
// them. Floors are nodes of their own outside the race, which is why Reset destroys both.
class RideBotControllerTestTest : public BotsTests::BotsTest {
protected:
    RideBotControllerTest& Bot(float d, bool nitroEnabled = false) {
        MakeBotsRide();
        Corvel::Brolt::RideBots& bots = AddBots("Corvel.Brolt.RideBotControllerTest,Corvel.Brolt");
        bots.nitroEnabled = nitroEnabled;
        racer = Racer("bot");
        ride->difficulty["bot"] = d;
        CreateUnits({racer});
        Ride::unitsInited.Invoke();
        bike = &GiveBike(racer, false);
        // GiveBike leaves the bike at the origin, level with the floor's top; two units up, the
        // downward rays start clear of it.
        bike->transform().set_position({0, 2, 0});
        Steps(1);  // the first frame: the driver finds its module and starts on the live bike
        return *racer->unit()->GetComponent<RideBotControllerTest>();
    }
    // A floor box whose top passes through the origin, turned by `pitch` about x.
    void Floor(float pitch = 0.0f, float length = 200.0f, float z = 0.0f) {
        Engine::SceneNode& node = Engine::SceneNode::Create("Floor");
        node.transform().set_rotation(Engine::Quaternion::Euler(pitch, 0, 0));
        // The box is 1 thick, so its centre goes half a unit down along its own turned axis.
        // Unturned, the centre is at y -0.5 and the top at 0. The shift by z comes after the turn,
        // so it stays a world offset.
        node.transform().set_position(node.transform().rotation() * Vector3(0, -0.5f, 0) + Vector3(0, 0, z));
        node.AddComponent<Engine::BoxCollider>().set_size({40, 1, length});
        floors.emplace_back(&node);
    }
    // The race and its floors gone, for the next case.
    void Reset() {
        // The Ride events are static, so a race left alive could still hear the next case's
        // events. Afterwards ride points at a destroyed object until Bot runs again.
        Engine::Object::DestroyImmediate(&ride->sceneNode());
        for (const Engine::Ref<Engine::SceneNode>& floor : floors) {
            if (floor) Engine::Object::DestroyImmediate(floor.get());
        }
        floors.clear();
        player.Step();
    }
    void Pitch(float degrees) { bike->transform().set_rotation(Engine::Quaternion::Euler(degrees, 0.0f, 0.0f)); }
    void Wheels(bool grounded) { bike->front->grounded = bike->rear->grounded = grounded; }
    // Needs at least one recorded input, since back() on an empty vector is undefined; step the
    // race first.
    const BikeDynamicInput& Last() const { return bike->inputs.back(); }

    std::shared_ptr<BotRacer> racer;
    FakeBike* bike = nullptr;
    std::vector<Engine::Ref<Engine::SceneNode>> floors;
};

TEST_F(RideBotControllerTestTest, TheFloorNormalComesFromTheWheelsDownwardRays) {
    struct Case {
        const char* name;
        bool floor;
        float pitch, length, z;
        Vector3 expected;
    };
    // Up turned by -10 degrees about x, roughly (0, 0.985, -0.174).
    const Vector3 slope = Engine::Quaternion::Euler(-10, 0, 0) * Vector3::up;
    // In the last row the box is 1 long and centred at z 1, so it covers about 0.5 to 1.5: under
    // the front wheel at 1, not the rear at -1. One hit must then be enough for the slope.
    for (const Case& c : std::vector<Case>{{"no floor", false, 0, 0, 0, Vector3::up},
                                           {"flat", true, 0, 200, 0, Vector3::up},
                                           {"slope", true, -10, 200, 0, slope},
                                           {"front only", true, -10, 1, 1, slope}}) {
        SCOPED_TRACE(c.name);
        RideBotControllerTest& driver = Bot(0.0f);
        if (c.floor) Floor(c.pitch, c.length, c.z);
        const Vector3 normal = driver.GetFloorNormal();
        EXPECT_NEAR(normal.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(normal.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(normal.z, c.expected.z, 1e-3f);
        Reset();
    }
}

TEST_F(RideBotControllerTestTest, ANoseRaisedPastTheLimitsLeansForwardInTheAirAndBrakesOnTheGround) {
    struct Case {
        float pitch;
        bool grounded;
        BikeDynamicInput expected;
    };
    RideBotControllerTest& driver = Bot(0.0f);
    Floor();
    StartNow();
    // Inputs read nitro, tilt, torque, brakes, and a raised nose is a negative pitch. One driver
    // runs through all rows, so each must also replace the previous row's output.
    for (const Case& c : std::vector<Case>{{-45, false, {0, 1, 1, 1}},
                                           {-45, true, {0, 0, 1, 1}},
                                           {0, false, {0, -1, 1, 0}},
                                           {0, true, {0, 0, 1, 0}}}) {
        SCOPED_TRACE(testing::Message() << c.pitch << (c.grounded ? " grounded" : " in the air"));
        Pitch(c.pitch);
        Wheels(c.grounded);
        // At 50 steps a second the four rows take 0.4 s together, short of the 1 s of standing
        // still that brings a nitro request.
        Steps(5);
        EXPECT_EQ(Last(), c.expected);
    }
    EXPECT_EQ(driver.floorUp, Vector3::up);
}

TEST_F(RideBotControllerTestTest, StuckOnAHillItAsksForNitroThenRidesBackUntilItRolledTwoBack) {
    for (const bool nitroEnabled : {true, false}) {
        SCOPED_TRACE(nitroEnabled);
        RideBotControllerTest& driver = Bot(0.0f, nitroEnabled);
        Floor();
        bike->transform().set_position({0, 2, 0});
        Wheels(true);
        StartNow();
        const float start = Engine::Time::time();
        // Seconds count from the race start, not from the previous call, so times must increase;
        // an earlier time runs no step and returns the last input again.
        auto at = [&](float seconds) {
            while (Engine::Time::time() - start < seconds) Steps(1);
            return Last();
        };
        // Standing, not moving: a boost is wanted after 1 s (given only when bots may boost).
        EXPECT_EQ(at(0.9f), (BikeDynamicInput{0, 0, 1, 0}));
        EXPECT_EQ(at(2.0f), (BikeDynamicInput{nitroEnabled ? 1.0f : 0.0f, 0, 1, 0}));
        // After 3 s it backs down.
        EXPECT_EQ(at(3.5f), (BikeDynamicInput{0, 0, -0.5f, 0}));
        EXPECT_TRUE(driver.forceRideBack);
        // The ride-back began at z 0, so this is only 1.5 behind and the reverse torque must hold.
        bike->transform().set_position({0, 2, -1.5f});
        EXPECT_EQ(at(4.0f), (BikeDynamicInput{0, 0, -0.5f, 0}));
        // More than 2 behind where the ride-back began: forward again.
        bike->transform().set_position({0, 2, -2.5f});
        at(4.2f);
        EXPECT_FALSE(driver.forceRideBack);
        EXPECT_EQ(Last().torque, 1.0f);
        Reset();
    }
}

TEST_F(RideBotControllerTestTest, CrazyPeriodsSuppressCorrectionsUnlessARideBackIsForced) {
    struct Case {
        bool crazy, rideBack;
        float tilt;
    };
    // Difficulty 0.1 is still too low for crazy periods to begin by themselves, so the flags
    // written below are the only source of them.
    RideBotControllerTest& driver = Bot(0.1f);
    Floor();
    StartNow();
    Pitch(-45);
    Wheels(false);
    // With the nose up 45 degrees in the air the correction is tilt 1. Crazy alone turns it to -1,
    // a forced ride-back restores it, and the last row shows that nothing lingers once both flags
    // are cleared.
    for (const Case& c : std::vector<Case>{{false, false, 1}, {true, false, -1}, {true, true, 1}, {false, false, 1}}) {
        SCOPED_TRACE(testing::Message() << "crazy " << c.crazy << " ride back " << c.rideBack);
        driver.crazyRight = c.crazy;
        driver.forceRideBack = c.rideBack;
        Steps(2);
        EXPECT_EQ(Last().tilt, c.tilt);
    }
}

TEST_F(RideBotControllerTestTest, CrazyPeriodsComeOnlyAboveDifficultyPointOneAtOnceOnTheFirstLife) {
    // Gives the seconds until crazyRight is first seen, or -1 when the window passes without it,
    // so a negative result means no period came.
    auto firstCrazy = [&](RideBotControllerTest& driver, float seconds) {
        const float start = Engine::Time::time();
        while (Engine::Time::time() - start < seconds) {
            Steps(1);
            if (driver.crazyRight) return Engine::Time::time() - start;
        }
        return -1.0f;
    };
    EXPECT_LT(firstCrazy(Bot(0.1f), 60.0f), 0.0f);
    Reset();

    // StartNow is not called: the cycle runs from the spawn and does not wait for the race to
    // start.
    RideBotControllerTest& driver = Bot(1.0f);
    // Quiet for [5, 10] * 0.25 s, then crazy: no wait before it on the first life.
    const float first = firstCrazy(driver, 10.0f);
    EXPECT_GE(first, 0.0f);
    // The longest quiet wait is 10 * 0.25 = 2.5 s; the extra 0.05 allows for whole frames.
    EXPECT_LE(first, 2.55f);
    EXPECT_FALSE(driver.crazyLeft);

    // After a death: u * deaths * 0.5 first (u = 20 here), then the quiet wait.
    Ride::playerDie.Invoke(racer);
    // Scripted right before the respawn, so that its first draw takes the 20. With one death the
    // wait is 20 * 1 * 0.5 = 10 s, and the quiet wait of up to 2.5 s brings the limit to 12.5.
    player.context().random().Script({20.0});
    Ride::playerRespawn.Invoke(racer);
    // The flag was set when firstCrazy returned; if it survived the respawn, the next search would
    // end after one frame.
    EXPECT_FALSE(driver.crazyRight);
    const float afterDeath = firstCrazy(driver, 20.0f);
    EXPECT_GE(afterDeath, 10.0f - 0.03f);
    EXPECT_LE(afterDeath, 12.55f);
}

}  // namespace RideBotControllerTestTests
