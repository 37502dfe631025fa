/*
 * Runs the counters that turn a racer's riding into quest steps against a fake bike whose wheel
 * contacts, position and rotation the tests set by hand. The fixture builds a ride with a clock
 * and two racers, and the counters sit below the ride, so stepping the player carries both time
 * and movement to them. Distance and time totals depend on the ride's start, the countdown and the
 * racer's dead and finished flags. The flip tests call the counter's bike update directly, and the
 * nitro test raises the static boost event itself. Units have to exist before a bike can be given
 * to one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bike/assembly/bike_constructor.h"
#include "bike/dynamics/bike_dynamic_nitro.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "bike/dynamics/i_bike_wheel.h"
#include "engine/core/log_entry.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "race/finish/ride_quest_steps.h"
#include "race/ride.h"
#include "race/ride_info.h"
#include "race/ride_unit.h"
#include "race/support/race_test_support.h"

namespace RideQuestStepsTests {

using Corvel::Brolt::BikeConstructor;
using Corvel::Brolt::BikeDynamicNitro;
using Corvel::Brolt::Ride;
using Corvel::Brolt::RidePlayerType;
using Corvel::Brolt::RideQuestStepsHandler;
using Corvel::Brolt::RideQuestStepsHandlerBike;
using Corvel::Brolt::RideQuestStepsHandlerBikeDistance;
using Corvel::Brolt::RideQuestStepsHandlerBikeTime;
using Corvel::Brolt::RideQuestStepsHandlerFlip;
using Corvel::Brolt::RideQuestStepsHandlerUseNitro;
using Engine::SceneNode;
using Engine::Vector3;
using Mode = RideQuestStepsHandlerBike::WheelsMode;

// A wheel whose contact the test sets.
class FakeWheel : public Corvel::Brolt::IBikeWheel {
public:
    // Keeps a reference to the component that holds this wheel as a member. The wheel has no node
    // of its own: its transform and scene node are the bike's.
    explicit FakeWheel(Engine::Component& owner) : owner_(owner) {}
    bool isGrounded() const override { return grounded; }
    Engine::Transform& transform() const override { return owner_.transform(); }
    Engine::SceneNode& sceneNode() const override { return owner_.sceneNode(); }
    float rpm() const override { return 0.0f; }
    float lastCollisionTime() const override { return 0.0f; }
    bool grounded = false;

private:
    Engine::Component& owner_;
};

// A bike's dynamics reduced to its transform and two wheels.
class FakeBike : public Engine::Behaviour, public Corvel::Brolt::IBikeDynamic {
public:
    Corvel::Brolt::BikeDynamicInput lastInput() const override { return {}; }
    Corvel::Brolt::IBikeWheel* frontWheel() const override { return &front; }
    Corvel::Brolt::IBikeWheel* rearWheel() const override { return &rear; }
    // The qualified call picks the component's transform; an unqualified one would call this
    // override again and never return.
    Engine::Transform& transform() const override { return Engine::Component::transform(); }
    void CalculateStats(const Corvel::Brolt::BikeData&) override {}
    void UpdateInput(const Corvel::Brolt::BikeDynamicInput&) override {}
    void ForceBrake(float) override {}
    void SetWheels(bool frontDown, bool rearDown) {
        front.grounded = frontDown;
        rear.grounded = rearDown;
    }

    // Mutable because the const getters above hand out non-const pointers to the wheels. Both
    // start off the ground, so a new bike counts as airborne until SetWheels is called.
    mutable FakeWheel front{*this};
    mutable FakeWheel rear{*this};
};

// A race with a clock, the local racer "me" and a bot, each with a unit; the counters sit on
// a child of the controller. The countdown lasts 1 s.
class QuestStepsTest : public RaceTests::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        AddModule("Clock", "Corvel.Brolt.LocalRideTimer,Corvel.Brolt");
        AddUnit();
        WriteItems();
        ride = &MakeRide();
        ride->InitModules(true);
        ride->set_unitInfo(Corvel::DB::DBList::GetItem<Corvel::Brolt::RideUnitInfo>("Unit"));
        // Tests that pass timer() - waitStartTime to StartRide begin with the countdown already
        // over; those that pass timer() still have this second ahead of them.
        ride->waitStartTime = 1.0f;
        me = Player("me", RidePlayerType::LocalPlayer);
        bot = Player("bot", RidePlayerType::Bot);
        ride->participants = {me, bot};
        // Needs the participants filled in, and has to come before NewBike, which assigns the bike
        // through the racer's unit.
        ride->CreateUnits();
        counters = &SceneNode::Create("Counters");
        counters->transform().SetParent(&ride->transform(), false);
        bike = &NewBike(*me);
    }
    void TearDown() override {
        // The nitro event is static and so outlives the nodes of one test, hence a reset of its
        // own beside the base tear-down.
        BikeDynamicNitro::Reset();
        RaceTest::TearDown();
    }

    // A new bike for the racer's unit, as a respawn brings.
    FakeBike& NewBike(RaceTests::TestRidePlayer& racer, float z = 0.0f) {
        SceneNode& node = SceneNode::Create("Bike");
        // The node is placed before the unit receives the bike, so the unit never holds a bike
        // that is still at the origin and about to jump to z.
        node.transform().set_position(Vector3(0, 0, z));
        BikeConstructor& constructor = node.AddComponent<BikeConstructor>();
        FakeBike& fake = node.AddComponent<FakeBike>();
        racer.unit()->set_bike(&constructor);
        return fake;
    }
    template <typename T>
    T& Counter(const std::string& key) {
        // The component exists before its key, mode or flags are filled in, so callers finish
        // setting them before the next player step or direct update.
        T& counter = counters->AddComponent<T>();
        counter.resultKey = key;
        return counter;
    }
    // Moves whatever `bike` points to. After a respawn the pointer has to be set to the new bike
    // first, or the old one would go on moving.
    void Move(float dz) {
        const Vector3 at = bike->transform().position();
        bike->transform().set_position(Vector3(at.x, at.y, at.z + dz));
    }
    // One frame: the bike moves `dz` first.
    void Frame(float dz = 1.0f) {
        // Moving comes first so that the step sees the new position within the same frame.
        // Frame(0.0f) lets time pass without any travel.
        Move(dz);
        player.Step();
    }

    RaceTests::TestRide* ride = nullptr;
    std::shared_ptr<RaceTests::TestRidePlayer> me;
    std::shared_ptr<RaceTests::TestRidePlayer> bot;
    SceneNode* counters = nullptr;
    FakeBike* bike = nullptr;
};

TEST_F(QuestStepsTest, WheelModesMatchTheGroundedWheels) {
    struct Case {
        bool front;
        bool rear;
        bool any;
        bool rearOnly;
        bool frontOnly;
        bool air;
    };
    // All four contact combinations. RearWheel and FrontWheel are exclusive: with both wheels down
    // neither holds and only AnyWheel does, so normal riding is not taken for a wheelie.
    const Case cases[] = {
        {false, false, false, false, false, true},
        {true, false, true, false, true, false},
        {false, true, true, true, false, false},
        {true, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "front " << c.front << " rear " << c.rear);
        bike->SetWheels(c.front, c.rear);
        EXPECT_EQ(RideQuestStepsHandlerBike::CanUseState(*bike, Mode::AnyWheel), c.any);
        EXPECT_EQ(RideQuestStepsHandlerBike::CanUseState(*bike, Mode::RearWheel), c.rearOnly);
        EXPECT_EQ(RideQuestStepsHandlerBike::CanUseState(*bike, Mode::FrontWheel), c.frontOnly);
        EXPECT_EQ(RideQuestStepsHandlerBike::CanUseState(*bike, Mode::Air), c.air);
        // None matches nothing, not even the row with no wheel down, which belongs to Air.
        EXPECT_FALSE(RideQuestStepsHandlerBike::CanUseState(*bike, Mode::None));
    }
}

TEST_F(QuestStepsTest, DistanceAndTimeCountOnlyTheirWheelStateAndDistanceOnlyForward) {
    auto& airDistance = Counter<RideQuestStepsHandlerBikeDistance>("air");
    airDistance.mode = Mode::Air;
    auto& rearTime = Counter<RideQuestStepsHandlerBikeTime>("wheelie");
    rearTime.mode = Mode::RearWheel;
    // A start time one whole wait in the past: at a clock of 5 s the ride is started as of 4 s,
    // and the 1 s countdown is over at once.
    ride->StartRide(ride->timer() - ride->waitStartTime);
    // One step with the bike at rest, so that the 30 moves of the first leg are all made in a
    // running race.
    player.Step();
    struct Leg {
        bool front;
        bool rear;
        float dz;
        int32_t frames;
    };
    // 30 forward and 10 backward in the air, 20 forward with both down, 90 frames (1.5 s) on
    // the rear wheel alone, 60 on the front wheel alone.
    const Leg legs[] = {{false, false, 1.0f, 30},
                        {false, false, -1.0f, 10},
                        {true, true, 1.0f, 20},
                        {false, true, 0.5f, 90},
                        {true, false, 0.5f, 60}};
    double rearSeconds = 0;
    for (const Leg& leg : legs) {
        // The contacts change before the leg's first move, so that whole frame belongs to the new
        // wheel state.
        bike->SetWheels(leg.front, leg.rear);
        for (int32_t i = 0; i < leg.frames; ++i) {
            const double before = ride->timer();
            Frame(leg.dz);
            // Adds up what the ride's clock really advanced, so the total is compared with the
            // same clock the ride uses. The looser check against 1.5 s below shows that the leg
            // had the intended length.
            if (leg.rear && !leg.front) rearSeconds += ride->timer() - before;
        }
    }
    // The 10 frames backward add nothing and take nothing away; subtracting them would leave 20.
    EXPECT_NEAR(airDistance.totalDistance, 30.0f, 1e-3f);
    EXPECT_EQ(airDistance.GetSteps(), 30);
    EXPECT_NEAR(rearTime.totalTime, rearSeconds, 1e-3);
    EXPECT_NEAR(rearSeconds, 1.5, 0.05);
    // Only whole seconds become steps: 1.5 s gives 1.
    EXPECT_EQ(rearTime.GetSteps(), 1);
}

TEST_F(QuestStepsTest, NothingCountsInTheCountdownWhileCrashedOrAfterTheFinishAndEachRespawnStartsAfresh) {
    auto& distance = Counter<RideQuestStepsHandlerBikeDistance>("distance");
    distance.mode = Mode::AnyWheel;
    bike->SetWheels(true, true);
    ride->StartRide(ride->timer());
    // The countdown: about a second of frames, none counted.
    for (int32_t i = 0; i < 30; ++i) Frame();
    // The bike moved 30 forward with both wheels down, which AnyWheel would count in a running
    // race. Exact equality is fine because nothing was ever added.
    EXPECT_EQ(distance.totalDistance, 0.0f);
    while (ride->timeBeforeStart() > 0.0f) Frame(0.0f);
    // One more frame at rest after the wait has run out, so the ten moves that follow all fall
    // within the race.
    player.Step();
    for (int32_t i = 0; i < 10; ++i) Frame();
    EXPECT_NEAR(distance.totalDistance, 10.0f, 1e-3f);

    // Crashed: the bike flies on, nothing counts.
    Ride::EditStateData(*me).dead = true;
    for (int32_t i = 0; i < 10; ++i) Frame();
    EXPECT_NEAR(distance.totalDistance, 10.0f, 1e-3f);
    // The respawn puts a new bike 100 further: the jump is not travel.
    bike = &NewBike(*me, 200.0f);
    // The new fake has both wheels up, and AnyWheel would count nothing without this.
    bike->SetWheels(true, true);
    // The racer comes alive only once the new bike is in place, and the step at rest that follows
    // lets the counter meet it there. The 5 moves then bring the total from 10 to 15.
    Ride::EditStateData(*me).dead = false;
    player.Step();
    for (int32_t i = 0; i < 5; ++i) Frame();
    EXPECT_NEAR(distance.totalDistance, 15.0f, 1e-3f);

    // The flag is set directly instead of riding to a finish line; the bike is alive, grounded and
    // still moving, so the flag alone stops the count.
    Ride::EditStateData(*me).finished = true;
    for (int32_t i = 0; i < 10; ++i) Frame();
    EXPECT_NEAR(distance.totalDistance, 15.0f, 1e-3f);
}

// Flips: the bike turns `step` degrees a frame about its right axis.
class FlipTest : public QuestStepsTest {
protected:
    // Turns about the bike's own right axis, which such a turn leaves in place, so the steps add
    // up to a pure pitch. The axis is in world space, hence the new rotation is multiplied from
    // the left. Calling UpdateBike directly leaves the clock and the ride's start out of it.
    void Turn(RideQuestStepsHandlerFlip& flip, float step, int32_t frames, bool grounded = false) {
        bike->SetWheels(grounded, false);
        for (int32_t i = 0; i < frames; ++i) {
            bike->transform().set_rotation(Engine::Quaternion::AngleAxis(step, bike->transform().right()) *
                                           bike->transform().rotation());
            flip.UpdateBike(*bike);
        }
    }
    // The turn of 11 degrees that counts toward a back flip: the bike's forward moving so that
    // forward x previous forward points along its right axis. 27 steps make 297 degrees, 28
    // make 308.
    float BackStep() {
        // Finds the sign by trying a turn of +11 degrees and looking at the result, so the tests
        // need not know which way the engine's rotations go. The bike itself is not turned.
        const Vector3 before = bike->transform().forward();
        const Vector3 turned = Engine::Quaternion::AngleAxis(11.0f, bike->transform().right()) * before;
        return Vector3::Dot(Vector3::Cross(turned, before), bike->transform().right()) > 0.0f ? 11.0f : -11.0f;
    }
};

TEST_F(FlipTest, AWholeTurnInTheAirCountsOnceAndTouchingDownFirstDiscardsIt) {
    auto& flip = Counter<RideQuestStepsHandlerFlip>("flips");
    flip.backFlip = true;
    flip.frontFlip = true;
    flip.OnBikeCreated(*bike);
    const float back = BackStep();
    // 297 degrees: no flip yet; 308: one, and the turn starts again.
    Turn(flip, back, 27);
    EXPECT_EQ(flip.flips, 0);
    Turn(flip, back, 1);
    EXPECT_EQ(flip.flips, 1);
    // Starting again from nothing, 297 degrees fall short once more. Had the sum run on from 308,
    // the very next frame would have counted another flip.
    Turn(flip, back, 27);
    EXPECT_EQ(flip.flips, 1);

    // 198 degrees, a touch of the front wheel, and from upright 198 more: no flip (kept,
    // the partial turn would have made it one).
    flip.OnBikeCreated(*bike);
    bike->transform().set_rotation(Engine::Quaternion::identity);
    Turn(flip, back, 18);
    // A step of 0 keeps the bike's direction, so the wheel contact alone is what discards the 198
    // degrees.
    Turn(flip, 0.0f, 1, true);
    bike->transform().set_rotation(Engine::Quaternion::identity);
    Turn(flip, back, 18);
    EXPECT_EQ(flip.flips, 1);
    // Ten more steps take the turn since the touch from 198 to 308 degrees: touching down clears
    // the sum but does not stop later flips from counting.
    Turn(flip, back, 10);
    EXPECT_EQ(flip.flips, 2);
}

TEST_F(FlipTest, WithOnlyBackFlipsAFrontFlipIsIgnoredButStillStartsTheTurnAgain) {
    auto& flip = Counter<RideQuestStepsHandlerFlip>("flips");
    // frontFlip keeps its default here, and the zero expected after the front flip rests on that
    // default being off.
    flip.backFlip = true;
    flip.OnBikeCreated(*bike);
    const float back = BackStep();
    Turn(flip, -back, 28);
    EXPECT_EQ(flip.flips, 0);
    // Had the front flip not reset the sum, turning back 308 would only bring it to 0.
    Turn(flip, back, 28);
    EXPECT_EQ(flip.flips, 1);
}

TEST_F(FlipTest, AFlipAngleOfZeroCountsNothingAndWarnsOnce) {
    auto& flip = Counter<RideQuestStepsHandlerFlip>("zeroFlips");
    flip.backFlip = true;
    flip.frontFlip = true;
    flip.flipAngle = 0.0f;
    flip.OnBikeCreated(*bike);
    // 40 steps make 440 degrees, more than a whole turn. Any sum reaches a threshold of 0, so
    // without special handling each frame could count as a flip.
    Turn(flip, BackStep(), 40);
    EXPECT_EQ(flip.flips, 0);
    // The name in the message is the counter's resultKey. One warning for 40 updates shows that it
    // is not repeated every frame.
    EXPECT_EQ(Count(Engine::LogType::Warning, "Flip counter zeroFlips has no flip angle; it counts nothing"), 1);
}

TEST_F(QuestStepsTest, NitroCountsOnlyTheLocalRacersBoosts) {
    auto& nitro = Counter<RideQuestStepsHandlerUseNitro>("nitro");
    // Whose boost it is follows from where its node hangs: below a racer's unit, or below nothing
    // when the parent is null.
    const auto boostOn = [](Engine::Transform* parent) -> BikeDynamicNitro& {
        SceneNode& node = SceneNode::Create("Nitro");
        if (parent != nullptr) node.transform().SetParent(parent, false);
        return node.AddComponent<BikeDynamicNitro>();
    };
    BikeDynamicNitro& mine = boostOn(&me->unit()->transform());
    BikeDynamicNitro& bots = boostOn(&bot->unit()->transform());
    BikeDynamicNitro& loose = boostOn(nullptr);
    // The event is raised by hand, so no boost has to run. The local racer's boost is sent twice
    // and makes the 2; the bot's and the one without a unit above it add nothing.
    for (BikeDynamicNitro* boost : {&mine, &bots, &loose, &mine}) {
        BikeDynamicNitro::nitroUsed.Invoke(Engine::Ref<BikeDynamicNitro>(boost));
    }
    EXPECT_EQ(nitro.counter, 2);
    EXPECT_EQ(nitro.GetSteps(), 2);
}

}  // namespace RideQuestStepsTests
