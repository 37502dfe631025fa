// The race input: sources read into a state, the keyboard source, the local driver's rules
// and life cycle, the controller's binding and the alternative driver, on a race with stand-in
// bikes that record what they are handed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/scenes/scenes.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/dynamics/bike_dynamic_input.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "bike/dynamics/i_bike_wheel.h"
#include "engine/core/behaviour.h"
#include "engine/core/input_state.h"
#include "engine/core/key_code.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "race/input/bike_control_by_input.h"
#include "race/input/i_ride_input_key.h"
#include "race/input/ride_input_controller.h"
#include "race/input/ride_input_controller_test.h"
#include "race/input/ride_input_key_collection.h"
#include "race/input/ride_input_key_info.h"
#include "race/input/ride_input_state.h"
#include "race/input/ride_player_input.h"
#include "race/ride.h"
#include "race/ride_info.h"
#include "race/ride_input_mode_info.h"
#include "race/ride_unit.h"
#include "race/support/race_test_support.h"

namespace RaceInputTests {

using Corvel::Brolt::BikeDynamicInput;
using Corvel::Brolt::RideInputKeyCollection;
using Corvel::Brolt::RideInputKeyInfo;
using Corvel::Brolt::RideInputState;
using Corvel::Brolt::RidePlayerInput;
using Corvel::Brolt::RidePlayerType;
using Corvel::DB::DBList;
using Engine::KeyCode;
using Engine::Ref;
using Engine::SceneNode;
using RaceTests::TestRidePlayer;

constexpr const char* kKey = "Corvel.Brolt.RideInputKeyInfo,Corvel.Brolt";

// A source with a value the test sets; counts how often its value is read.
class StubSource : public Corvel::Brolt::IRideInputKey {
public:
    StubSource(const RideInputKeyInfo* key, float value) : key(key), current(value) {}
    const RideInputKeyInfo* info() const override { return key; }
    float value() const override {
        ++reads;
        return current;
    }
    const RideInputKeyInfo* key;
    float current;
    // It is mutable because value() is const. The test that expects 0 reads relies on value()
    // being the one place that raises it.
    mutable int32_t reads = 0;
};

// A wheel whose grounding the test sets.
class StubWheel : public Corvel::Brolt::IBikeWheel {
public:
    // The wheel keeps a reference, so it must not outlive the transform. SetGrounded passes the
    // transform of the component that owns the wheel.
    explicit StubWheel(Engine::Transform& transform) : transform_(transform) {}
    bool isGrounded() const override { return grounded; }
    Engine::Transform& transform() const override { return transform_; }
    Engine::SceneNode& sceneNode() const override { return transform_.sceneNode(); }
    float rpm() const override { return 0.0f; }
    float lastCollisionTime() const override { return 0.0f; }
    bool grounded = true;

private:
    Engine::Transform& transform_;
};

// A bike's dynamics that records every input and brake force it is handed.
class RecordingDynamic : public Engine::Behaviour, public Corvel::Brolt::IBikeDynamic {
public:
    // Before the first UpdateInput this gives a default input, since back() on an empty vector is
    // undefined.
    BikeDynamicInput lastInput() const override { return inputs.empty() ? BikeDynamicInput{} : inputs.back(); }
    Corvel::Brolt::IBikeWheel* frontWheel() const override { return front.get(); }
    Corvel::Brolt::IBikeWheel* rearWheel() const override { return rear.get(); }
    // Both base classes offer transform(), so the call is qualified with Engine::Component.
    // Unqualified, it would call this override again without end.
    Engine::Transform& transform() const override { return Engine::Component::transform(); }
    void CalculateStats(const Corvel::Brolt::BikeData&) override {}
    void UpdateInput(const BikeDynamicInput& input) override { inputs.push_back(input); }
    void ForceBrake(float force) override { brakes.push_back(force); }
    // Until the first call there are no wheels, and frontWheel() and rearWheel() return null.
    // Later calls keep the same wheels and change their grounding, both to the same value.
    void SetGrounded(bool grounded) {
        if (!front) front = std::make_unique<StubWheel>(Engine::Component::transform());
        if (!rear) rear = std::make_unique<StubWheel>(Engine::Component::transform());
        front->grounded = rear->grounded = grounded;
    }
    std::vector<BikeDynamicInput> inputs;
    std::vector<float> brakes;
    std::unique_ptr<StubWheel> front;
    std::unique_ptr<StubWheel> rear;
};

std::string Describe(const BikeDynamicInput& input) {
    return "nitro " + std::to_string(input.nitro) + " tilt " + std::to_string(input.tilt) + " torque " +
           std::to_string(input.torque) + " brakes " + std::to_string(input.brakes);
}

// Five keys and a spare, an automatic mode, the clock module and the placeholder unit; one
// local racer, a second local racer and a bot.
class RideInputTest : public RaceTests::RaceTest {
protected:
    // This only prepares the items and their paths in listed_. A test adds its own to the list and
    // then calls WriteItems, directly or through MakeRace, before it looks anything up.
    void SetUp() override {
        RaceTest::SetUp();
        // The collection is static, so sources listed by an earlier test would otherwise still
        // feed values into this one.
        RideInputKeyCollection::Reset();
        for (const char* key : {"Throttle", "Brake", "Left", "Right", "Nitro", "Spare"}) {
            WriteItem(std::string("Keys/") + key, kKey, key);
            listed_.push_back(std::string("Keys/") + key);
        }
        WriteItem("Modes/Auto", "Corvel.Brolt.RideInputModeInfo,Corvel.Brolt", "Auto", R"({"autoTorque": true})");
        listed_.push_back("Modes/Auto");
        AddModule("Clock", "Corvel.Brolt.LocalRideTimer,Corvel.Brolt");
        AddUnit();
    }
    void TearDown() override {
        // The collection holds raw pointers to the stubs. The fixture's own stubs live until after
        // TearDown, so they are unlisted here before they are destroyed.
        RideInputKeyCollection::Reset();
        RaceTest::TearDown();
    }

    // Tests compare the returned pointer by identity with the keys that sources and drivers hold,
    // so the items must have been written before the call.
    static const RideInputKeyInfo* Key(const char* name) { return DBList::GetItem<RideInputKeyInfo>(name).get(); }

    // The race with its units; every unit gets a recording bike.
    void MakeRace(bool withController = true) {
        // Without the controller no module binds drivers, which leaves the bikes free for a driver
        // that the test adds itself.
        if (withController) {
            WriteItem("Modules/Input", "Corvel.Brolt.RideModuleInfo,Corvel.Brolt", "Input", "{}");
            Write("Modules/Input@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "Input",
                "components": [{"type": "Corvel.Brolt.RideInputController,Corvel.Brolt",
                  "fields": {"torqueKey": "Keys/Throttle", "brakeKey": "Keys/Brake", "tiltLeftKey": "Keys/Left",
                             "tiltRightKey": "Keys/Right", "nitroKey": "Keys/Nitro"}}]}])");
            listed_.push_back("Modules/Input");
        }
        // The list is written after the last push to listed_, including the controller's module,
        // and before the lookups below.
        WriteItems();
        ride = &MakeRide();
        ride->InitModules(true);
        ride->set_unitInfo(DBList::GetItem<Corvel::Brolt::RideUnitInfo>("Unit"));
        me = Player("me", RidePlayerType::LocalPlayer);
        other = Player("other", RidePlayerType::LocalPlayer);
        bot = Player("bot", RidePlayerType::Bot);
        // The bot comes first, so code that took the first participant for the local racer would
        // show up: the alternative driver must find "me", the first local racer in this order.
        // Units are made from this list, and GiveBike needs those units.
        ride->participants = {bot, me, other};
        ride->CreateUnits();
        for (const auto& racer : {bot, me, other}) GiveBike(*racer);
    }
    // The constructor and the recorder share one node, which is how Bike() gets from the unit's
    // bike to its dynamics. A second call for the same racer puts a new bike on the unit, as a
    // rebuild does.
    RecordingDynamic& GiveBike(TestRidePlayer& racer) {
        SceneNode& node = SceneNode::Create("Bike " + racer.id);
        auto& constructor = node.AddComponent<Corvel::Brolt::BikeConstructor>();
        auto& dynamic = node.AddComponent<RecordingDynamic>();
        racer.unit()->set_bike(&constructor);
        return dynamic;
    }
    // This looks the bike up afresh on each call, so after GiveBike it returns the new recorder.
    // The racer needs a unit whose bike carries a RecordingDynamic, because the result is
    // dereferenced unchecked.
    static RecordingDynamic& Bike(const TestRidePlayer& racer) {
        return *racer.unit()->bike()->sceneNode().GetComponent<RecordingDynamic>();
    }
    // The result is null when the unit has no driver, as for the bot.
    static RidePlayerInput* Driver(const TestRidePlayer& racer) {
        return racer.unit()->GetComponent<RidePlayerInput>();
    }
    void StartRace() {
        // The start is dated back by waitStartTime, so the countdown is already over when the race
        // starts. Passing ride->timer() instead, as the countdown test does, leaves the whole wait
        // to run.
        ride->StartRide(ride->timer() - ride->waitStartTime);
        player.Step(0.02f);
        ASSERT_TRUE(RidePlayerInput::IsRacing(ride));
    }
    // One frame of exactly one physics step.
    void Step() { player.Step(0.02f); }
    // Binds the drivers and spawns the local racer.
    void Spawn() {
        // This event makes the controller put a driver on the local racers' units, so it has to
        // come before the respawn event that the driver listens for.
        Corvel::Brolt::Ride::unitsInited.Invoke();
        Step();
        Corvel::Brolt::Ride::playerRespawn.Invoke(me);
        Step();
    }
    // The reference stays valid when more sources are held, since the vector owns the stubs
    // through pointers and only those move when it grows. It ends with ReleaseAll.
    StubSource& Hold(const char* key, float value = 1.0f) {
        sources.push_back(std::make_unique<StubSource>(Key(key), value));
        RideInputKeyCollection::AddInputKey(sources.back().get());
        return *sources.back();
    }
    void ReleaseAll() {
        // Sources are unlisted before they are destroyed; the other way round the collection would
        // keep pointers to freed stubs. Between cases this also stops an old positive value from
        // winning over the next case's.
        for (const auto& source : sources) RideInputKeyCollection::RemoveInputKet(source.get());
        sources.clear();
    }

    RaceTests::TestRide* ride = nullptr;
    std::shared_ptr<TestRidePlayer> me;
    std::shared_ptr<TestRidePlayer> other;
    std::shared_ptr<TestRidePlayer> bot;
    std::vector<std::unique_ptr<StubSource>> sources;
};

// --- Sources and state ---

TEST_F(RideInputTest, ReadingSourcesTakesTheFirstPositiveValuePerKey) {
    WriteItems();
    struct Case {
        const char* name;
        std::vector<float> throttle;
        float expected;
        std::vector<int32_t> reads;  // how often each source's value was read
    };
    // In "0 then 1" the 0 does not settle the key, so both sources are read and the result is 1.
    // In "0.5 then 1" the first value is positive, so it stands although the second is larger, and
    // the second source is not read.
    const std::vector<Case> cases = {
        {"0 then 1", {0.0f, 1.0f}, 1.0f, {1, 1}},
        {"-0.3 then 0.5", {-0.3f, 0.5f}, 0.5f, {1, 1}},
        {"0.5 then -0.3", {0.5f, -0.3f}, 0.5f, {1, 0}},
        {"0.5 then 1", {0.5f, 1.0f}, 0.5f, {1, 0}},
        {"none", {}, 0.0f, {}},
    };
    // One state serves all the cases, so a value left over from one case could leak into the next
    // if reading did not clear it.
    RideInputState state(DBList::GetItems<RideInputKeyInfo>());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (float value : c.throttle) Hold("Throttle", value);
        // A stale value from the last read is cleared first.
        state.SetValue(Key("Throttle"), 7.0f);
        // In the "none" case no source is listed, so the 7 set above can become 0 only through the
        // clearing.
        RideInputKeyCollection::ReadState(state);
        EXPECT_FLOAT_EQ(state.GetValue(Key("Throttle")), c.expected);
        // The index pairs a source with its expected count because ReleaseAll left the vector
        // empty before this case, and Hold appends in order.
        for (size_t i = 0; i < c.reads.size(); ++i) EXPECT_EQ(sources[i]->reads, c.reads[i]) << i;
        ReleaseAll();
    }
    // A source whose key is not in the state is ignored, and never read.
    RideInputState throttleOnly(std::vector<Ref<RideInputKeyInfo>>{DBList::GetItem<RideInputKeyInfo>("Throttle")});
    StubSource& brake = Hold("Brake");
    Hold("Throttle", 0.25f);
    RideInputKeyCollection::ReadState(throttleOnly);
    EXPECT_FLOAT_EQ(throttleOnly.GetValue(Key("Throttle")), 0.25f);
    // An unknown key gives a null state, while GetValue answers 0 for it, so callers can read a
    // key that the state does not hold.
    EXPECT_EQ(throttleOnly.GetState(Key("Brake")), nullptr);
    EXPECT_FLOAT_EQ(throttleOnly.GetValue(Key("Brake")), 0.0f);
    EXPECT_EQ(brake.reads, 0);
}

TEST_F(RideInputTest, ASourceAddedTwiceIsListedTwiceAndRemovedOneListingAtATime) {
    WriteItems();
    StubSource a(Key("Nitro"), 1.0f);
    StubSource b(Key("Nitro"), 1.0f);
    RideInputKeyCollection::AddInputKey(&a);
    RideInputKeyCollection::AddInputKey(&b);
    RideInputKeyCollection::AddInputKey(&a);
    // The list is a, b, a here. The first matching entry goes, which leaves b, a rather than a, b.
    RideInputKeyCollection::RemoveInputKet(&a);
    EXPECT_EQ(RideInputKeyCollection::inputKeys(), (std::vector<Corvel::Brolt::IRideInputKey*>{&b, &a}));
    RideInputKeyCollection::RemoveInputKet(&a);
    // The second removal already took the last entry for a, so this one finds nothing and leaves b
    // in place.
    RideInputKeyCollection::RemoveInputKet(&a);
    EXPECT_EQ(RideInputKeyCollection::inputKeys(), (std::vector<Corvel::Brolt::IRideInputKey*>{&b}));
}

TEST_F(RideInputTest, AStateKeepsTheLastKeyStateOfARepeatedItemAndHasValueMeansAboveZero) {
    WriteItems();
    const auto throttle = DBList::GetItem<RideInputKeyInfo>("Throttle");
    const auto brake = DBList::GetItem<RideInputKeyInfo>("Brake");
    // Throttle is listed at index 0 and again at index 2. Lookups by key reach index 2, so a read
    // writes 0.5 there and the entry at index 0 stays 0.
    RideInputState state(std::vector<Ref<RideInputKeyInfo>>{throttle, brake, throttle});
    ASSERT_EQ(state.states().size(), 3u);
    EXPECT_EQ(state.GetState(throttle.get()), &state.states()[2]);
    Hold("Throttle", 0.5f);
    RideInputKeyCollection::ReadState(state);
    EXPECT_FLOAT_EQ(state.states()[0].value, 0.0f);
    EXPECT_FLOAT_EQ(state.states()[2].value, 0.5f);
    for (const float value : {0.0f, -0.5f, 0.1f}) {
        state.SetValue(brake.get(), value);
        // A negative value counts as not held: 0 and -0.5 give false, 0.1 gives true.
        EXPECT_EQ(state.HasValue(brake.get()), value > 0.0f) << value;
    }
    // At this point Brake still holds 0.1 and the second Throttle entry 0.5, so the clearing has
    // something to do.
    state.ClearState();
    for (const auto& keyState : state.states()) EXPECT_FLOAT_EQ(keyState.value, 0.0f);
}

// The keyboard bindings come from data by key name and feed 1 while any of their keys is
// held through the engine's input; they are listed only while enabled.
TEST_F(RideInputTest, KeyboardBindingsReadTheirKeyCodesByNameAndFollowTheEnginesInput) {
    WriteItem("Keys/Emote", "Corvel.Brolt.KeyboardInputKeyInfo,Corvel.Brolt", "Emote",
              R"({"anyKey": true, "keys": ["Alpha1", "Keypad1"]})");
    listed_.push_back("Keys/Emote");
    WriteItem("Modules/Keyboard", "Corvel.Brolt.RideModuleInfo,Corvel.Brolt", "Keyboard", "{}");
    Write("Modules/Keyboard@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "Keyboard",
        "components": [{"type": "Corvel.Brolt.BikeControlByInput,Corvel.Brolt",
          "fields": {"inputKeys": [{"info": "Keys/Throttle", "keys": ["W", "UpArrow"]},
                                   {"info": "Keys/Nitro", "keys": ["Space"]}]}}]}])");
    listed_.push_back("Modules/Keyboard");
    WriteItems();
    // The key codes are written by name in the data, so "Alpha1" has to arrive as KeyCode::Alpha1,
    // in the order written.
    const auto emote = DBList::GetItem<Corvel::Brolt::KeyboardInputKeyInfo>("Emote");
    ASSERT_TRUE(emote);
    EXPECT_TRUE(emote->anyKey);
    EXPECT_EQ(emote->keys, (std::vector<KeyCode>{KeyCode::Alpha1, KeyCode::Keypad1}));

    ride = &MakeRide();
    // This brings the keyboard component into the scene below the race. Its bindings are then
    // listed in the order of the data, Throttle before Nitro, without units or a started race.
    ride->InitModules(true);
    auto* keyboard = ride->sceneNode().GetComponentInChildren<Corvel::Brolt::BikeControlByInput>();
    ASSERT_NE(keyboard, nullptr);
    ASSERT_EQ(keyboard->inputKeys.size(), 2u);
    EXPECT_EQ(keyboard->inputKeys[1].keys, std::vector<KeyCode>{KeyCode::Space});
    ASSERT_EQ(RideInputKeyCollection::inputKeys().size(), 2u);
    EXPECT_EQ(RideInputKeyCollection::inputKeys()[0]->info(), Key("Throttle"));
    EXPECT_EQ(RideInputKeyCollection::inputKeys()[1]->info(), Key("Nitro"));

    RideInputState state(DBList::GetItems<RideInputKeyInfo>());
    // Each call reads the sources again, so the pair shows the keyboard at that moment, Throttle
    // first and Nitro second.
    const auto read = [&] {
        RideInputKeyCollection::ReadState(state);
        return std::vector<float>{state.GetValue(Key("Throttle")), state.GetValue(Key("Nitro"))};
    };
    EXPECT_EQ(read(), (std::vector<float>{0, 0}));
    // UpArrow is the second of Throttle's two keys. With W up, it alone is enough for a value of
    // 1.
    player.input().PressKey(KeyCode::UpArrow);
    player.Step();
    EXPECT_EQ(read(), (std::vector<float>{1, 0}));
    player.input().PressKey(KeyCode::Space);
    player.input().ReleaseKey(KeyCode::UpArrow);
    player.Step();
    EXPECT_EQ(read(), (std::vector<float>{0, 1}));
    // Space is still held, so the 0 for Nitro below comes from the bindings leaving the list and
    // not from a released key.
    keyboard->set_enabled(false);
    EXPECT_TRUE(RideInputKeyCollection::inputKeys().empty());
    EXPECT_EQ(read(), (std::vector<float>{0, 0}));
}

// --- The local driver's rules ---

TEST_F(RideInputTest, TheActiveRaceRuleFollowsTheKeysAndAutoTorqueOnlyOverridesThrottleAndBrake) {
    MakeRace();
    Spawn();
    StartRace();
    struct Case {
        std::vector<const char*> held;
        bool autoTorque;
        BikeDynamicInput expected;  // nitro, tilt, torque, brakes
    };
    // Left gives tilt -1 and Right +1, so both together cancel to 0. With auto torque, holding
    // Brake, Left and Nitro gives torque 1 and brakes 0, while tilt and nitro still follow their
    // keys. "Spare" is a key that the controller's map does not name, so it moves nothing.
    const std::vector<Case> cases = {
        {{}, false, {0, 0, 0, 0}},
        {{"Throttle"}, false, {0, 0, 1, 0}},
        {{"Brake"}, false, {0, 0, 0, 1}},
        {{"Left"}, false, {0, -1, 0, 0}},
        {{"Right"}, false, {0, 1, 0, 0}},
        {{"Left", "Right"}, false, {0, 0, 0, 0}},
        {{"Nitro", "Throttle", "Brake"}, false, {1, 0, 1, 1}},
        {{}, true, {0, 0, 1, 0}},
        {{"Brake", "Left", "Nitro"}, true, {1, -1, 1, 0}},
        {{"Spare"}, false, {0, 0, 0, 0}},
    };
    RidePlayerInput* driver = Driver(*me);
    ASSERT_NE(driver, nullptr);
    for (const Case& c : cases) {
        std::string name = c.autoTorque ? "auto:" : "keys:";
        for (const char* key : c.held) name += std::string(" ") + key;
        SCOPED_TRACE(name);
        // Passing null takes the automatic mode off again, so the last case is judged by its keys
        // and not by the mode of the case before it.
        driver->SetInputMode(c.autoTorque ? DBList::GetItem<Corvel::Brolt::RideInputModeInfo>("Auto") : nullptr);
        for (const char* key : c.held) Hold(key);
        // The sources are listed before the step, because the driver reads them during it. The
        // recorder's last entry is then the input for this case.
        Step();
        EXPECT_EQ(Bike(*me).lastInput(), c.expected) << Describe(Bike(*me).lastInput());
        ReleaseAll();
    }
    // The extra braking force belongs to the time after the finish; during the race braking goes
    // through the input alone.
    EXPECT_TRUE(Bike(*me).brakes.empty());
}

TEST_F(RideInputTest, BeforeTheCountdownEndsTheBikeOnlyBrakesWhateverIsHeld) {
    MakeRace();
    // The keys are held before the driver exists. The loop below goes over the inputs recorded
    // since the bike was made, so the steps in Spawn, before StartRide, have to brake as well.
    for (const char* key : {"Throttle", "Left", "Nitro"}) Hold(key);
    Spawn();
    // Started, but the countdown runs.
    ride->StartRide(ride->timer());
    for (int32_t i = 0; i < 10; ++i) Step();
    ASSERT_TRUE(ride->isRideStarted());
    ASSERT_GT(ride->timeBeforeStart(), 0.0f);
    ASSERT_GE(Bike(*me).inputs.size(), 10u);
    for (const BikeDynamicInput& input : Bike(*me).inputs) {
        EXPECT_EQ(input, (BikeDynamicInput{0, 0, 0, 1})) << Describe(input);
    }
    // Once the countdown is over the keys count, from the next physics step.
    for (int32_t i = 0; i < 400 && ride->timeBeforeStart() > 0.0f; ++i) Step();
    // The loop above gives up after 400 steps, which is 8 seconds, so a countdown that does not
    // end fails here instead of hanging the test.
    ASSERT_EQ(ride->timeBeforeStart(), 0.0f);
    Step();
    EXPECT_EQ(Bike(*me).lastInput(), (BikeDynamicInput{1, -1, 1, 0})) << Describe(Bike(*me).lastInput());
}

TEST_F(RideInputTest, AfterTheFinishTheBikeBrakesLeansBackAndIsSlowedEveryStep) {
    MakeRace();
    Spawn();
    StartRace();
    for (const char* key : {"Throttle", "Right", "Nitro"}) Hold(key);
    // The driver goes by the racer's own state, so setting this flag is enough and the race itself
    // need not finish.
    me->state.finished = true;
    // Spawn and StartRace have already recorded inputs. Counting from here, five steps must add
    // exactly five more, one for each step.
    const size_t before = Bike(*me).inputs.size();
    for (int32_t i = 0; i < 5; ++i) Step();
    const std::vector<BikeDynamicInput>& inputs = Bike(*me).inputs;
    ASSERT_EQ(inputs.size(), before + 5);
    // At 50 steps a second the lean reaches -0.1 within the step.
    for (size_t i = before; i < inputs.size(); ++i) {
        // Right is held, so the tilt starts at 1 and eases the whole way to -0.1. The expectation
        // is spelled as that sum because in floats 1 + (-0.1 - 1) differs from -0.1 in the last
        // digits, and the comparison is exact.
        EXPECT_EQ(inputs[i], (BikeDynamicInput{0, 1.0f + (-0.1f - 1.0f), 0, 1})) << Describe(inputs[i]);
    }
    // The test leaves the controller's forceBrake as it was, so 15 is the force that applies
    // without a change.
    EXPECT_EQ(Bike(*me).brakes, std::vector<float>(5, 15.0f));
    // The after-finish rule eases by the delta of the moment: a slower step leans part way.
    BikeDynamicInput input{1, 1, 1, 0};
    player.Step(0.01f);
    RidePlayerInput::UpdateAfterFinishInput(input);
    // A delta of 0.01 is half a physics step, so the tilt covers half the way from 1 to -0.1 and
    // ends at 0.45. Torque, nitro and brakes do not ease; they take their final values at once.
    EXPECT_FLOAT_EQ(input.tilt, 1.0f + (-0.1f - 1.0f) * 0.5f);
    EXPECT_EQ(input.torque, 0.0f);
    EXPECT_EQ(input.brakes, 1.0f);
    EXPECT_EQ(input.nitro, 0.0f);
}

// --- Life cycle and binding ---

TEST_F(RideInputTest, TheControllerBindsOneSharedMapTheModeAndTheBrakeForceToEveryLocalRacer) {
    MakeRace();
    auto* controller = ride->sceneNode().GetComponentInChildren<Corvel::Brolt::RideInputController>();
    ASSERT_NE(controller, nullptr);
    // The value differs from the 15 that applies by default and is set before the event, so
    // finding 22 on a driver shows that it came from this controller.
    controller->forceBrake = 22.0f;
    // A driver already on a unit is reused, not doubled.
    other->unit()->sceneNode().AddComponent<RidePlayerInput>();
    Corvel::Brolt::Ride::unitsInited.Invoke();
    // No frame is stepped after the event, so the binding must be complete when Invoke returns.
    // The bot is no local racer and gets no driver.
    EXPECT_EQ(Driver(*bot), nullptr);
    ASSERT_NE(Driver(*me), nullptr);
    ASSERT_NE(Driver(*other), nullptr);
    EXPECT_EQ(other->unit()->sceneNode().GetComponents<RidePlayerInput>().size(), 1u);
    for (const TestRidePlayer* racer : {me.get(), other.get()}) {
        SCOPED_TRACE(racer->id);
        const RidePlayerInput& driver = *Driver(*racer);
        EXPECT_EQ(driver.forceBrake, 22.0f);
        EXPECT_EQ(driver.player.get(), racer);
        ASSERT_NE(driver.inputMap, nullptr);
        EXPECT_EQ(driver.inputMap->torqueKey.get(), Key("Throttle"));
        EXPECT_EQ(driver.inputMap->brakeKey.get(), Key("Brake"));
        EXPECT_EQ(driver.inputMap->tiltLeftKey.get(), Key("Left"));
        EXPECT_EQ(driver.inputMap->tiltRightKey.get(), Key("Right"));
        EXPECT_EQ(driver.inputMap->nitroKey.get(), Key("Nitro"));
        // The controller's data names no input mode, so the drivers are left without one.
        EXPECT_FALSE(driver.inputMode);
    }
    // Both drivers point to the same map, so a key changed in it takes effect for both racers.
    EXPECT_EQ(Driver(*me)->inputMap, Driver(*other)->inputMap);
}

TEST_F(RideInputTest, TheDriverRunsFromItsRacersSpawnToItsDeathOrTheSceneHidingOnceAtATime) {
    MakeRace();
    Corvel::Brolt::Ride::unitsInited.Invoke();
    Step();
    RidePlayerInput& driver = *Driver(*me);
    // The bike existed at the first frame: the driver started on its own.
    EXPECT_TRUE(driver.running());
    // No respawn event has been raised yet, so this single routine comes from the driver's own
    // start. The three respawns that follow must not add a second one beside it.
    EXPECT_EQ(driver.runningRoutineCount(), 1);
    for (int32_t i = 0; i < 3; ++i) Corvel::Brolt::Ride::playerRespawn.Invoke(me);
    EXPECT_EQ(driver.runningRoutineCount(), 1);
    // Another racer's events change nothing.
    Corvel::Brolt::Ride::playerDie.Invoke(other);
    EXPECT_TRUE(driver.running());
    Step();
    const size_t sent = Bike(*me).inputs.size();
    EXPECT_GT(sent, 0u);
    Corvel::Brolt::Ride::playerDie.Invoke(me);
    // The routine stops inside the event, without waiting for a frame. The step after it then
    // shows that no further input reaches the bike.
    EXPECT_FALSE(driver.running());
    Step();
    EXPECT_EQ(Bike(*me).inputs.size(), sent);
    Corvel::Brolt::Ride::playerRespawn.Invoke(me);
    Step();
    EXPECT_GT(Bike(*me).inputs.size(), sent);
    Corvel::Scenes::SceneHide.Invoke();
    EXPECT_FALSE(driver.running());
    EXPECT_EQ(driver.runningRoutineCount(), 0);
    // A disabled driver no longer listens.
    driver.set_enabled(false);
    // The same event started the driver again after the death above, so staying stopped here is
    // due to its being disabled.
    Corvel::Brolt::Ride::playerRespawn.Invoke(me);
    EXPECT_FALSE(driver.running());
}

TEST_F(RideInputTest, ADriverWithoutBikeDynamicsEndsAndSendsNothing) {
    MakeRace();
    // A bike without dynamics replaces the recording one.
    SceneNode& bare = SceneNode::Create("Bare bike");
    // The bike is swapped before the drivers are bound, so this driver does not meet the recording
    // one. Bike(*me) cannot be used in this test, since it would dereference a missing component.
    me->unit()->set_bike(&bare.AddComponent<Corvel::Brolt::BikeConstructor>());
    Hold("Throttle");
    Corvel::Brolt::Ride::unitsInited.Invoke();
    Step();
    Corvel::Brolt::Ride::playerRespawn.Invoke(me);
    Step();
    Step();
    EXPECT_FALSE(Driver(*me)->running());
    // The routine has ended, not merely gone idle: no count is left over even after the respawn
    // event asked for a new start.
    EXPECT_EQ(Driver(*me)->runningRoutineCount(), 0);
}

// --- The alternative driver ---

TEST_F(RideInputTest, TheAlternativeDriverReversesOnTheBrakeAndLeansInTheAir) {
    MakeRace(false);
    ride->sceneNode().AddComponent<Corvel::Brolt::RideInputControllerTest>();
    auto* test = ride->sceneNode().GetComponent<Corvel::Brolt::RideInputControllerTest>();
    test->torqueKey = DBList::GetItem<RideInputKeyInfo>("Throttle");
    test->brakeKey = DBList::GetItem<RideInputKeyInfo>("Brake");
    // No tilt keys are set. The lean in the cases below comes from Throttle and Brake while
    // airborne, and holding Left and Right does nothing.
    test->nitroKey = DBList::GetItem<RideInputKeyInfo>("Nitro");
    // The component was added after the units were made, so it gets a frame of its own before the
    // race starts.
    Step();
    StartRace();
    ASSERT_EQ(test->player, me);
    struct Case {
        std::vector<const char*> held;
        bool grounded;
        BikeDynamicInput expected;  // nitro, tilt, torque, brakes
    };
    // Brake alone reverses with torque -0.5 and does not brake; with Throttle held as well, torque
    // and brakes are both 1. In the air Throttle leans to -1 and Brake to 1, and with both held
    // Brake decides, giving 1.
    const std::vector<Case> cases = {
        {{"Brake"}, true, {0, 0, -0.5f, 0}},
        {{"Brake"}, false, {0, 1, -0.5f, 0}},
        {{"Throttle"}, true, {0, 0, 1, 0}},
        {{"Throttle"}, false, {0, -1, 1, 0}},
        {{"Throttle", "Brake"}, true, {0, 0, 1, 1}},
        {{"Throttle", "Brake"}, false, {0, 1, 1, 1}},
        {{"Nitro"}, true, {1, 0, 0, 0}},
        {{"Left", "Right"}, false, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::string name = c.grounded ? "ground:" : "air:";
        for (const char* key : c.held) name += std::string(" ") + key;
        SCOPED_TRACE(name);
        // The first call creates the wheels. The steps before this loop therefore ran with null
        // wheels, which the driver has to cope with.
        Bike(*me).SetGrounded(c.grounded);
        for (const char* key : c.held) Hold(key);
        Step();
        EXPECT_EQ(Bike(*me).lastInput(), c.expected) << Describe(Bike(*me).lastInput());
        ReleaseAll();
    }
    // After the finish the brake no longer reverses.
    Hold("Brake");
    Bike(*me).SetGrounded(true);
    me->state.finished = true;
    Step();
    // The lean starts from 0 this time, so the ease ends on exactly -0.1. Without the finish, the
    // same held Brake would give torque -0.5 and brakes 0.
    EXPECT_EQ(Bike(*me).lastInput(), (BikeDynamicInput{0, -0.1f, 0, 1})) << Describe(Bike(*me).lastInput());
    EXPECT_EQ(Bike(*me).brakes, std::vector<float>{15.0f});
    me->state.finished = false;
    // It follows the local racer onto a rebuilt bike.
    RecordingDynamic& rebuilt = GiveBike(*me);
    // The new recorder has no wheels until this call, and the input expected below is the one for
    // a bike on the ground.
    rebuilt.SetGrounded(true);
    Corvel::Brolt::Ride::localPlayerRespawn.Invoke();
    Step();
    // Brake has been held since before the finish check, so the reversing input must now reach the
    // new bike without a fresh key press.
    EXPECT_EQ(rebuilt.lastInput(), (BikeDynamicInput{0, 0, -0.5f, 0})) << Describe(rebuilt.lastInput());
    EXPECT_EQ(test->runningRoutineCount(), 1);
    Corvel::Brolt::Ride::playerDie.Invoke(me);
    EXPECT_FALSE(test->running());
}

}  // namespace RaceInputTests
