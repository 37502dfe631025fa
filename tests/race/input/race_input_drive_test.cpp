// The race input end to end on the game data: the placeholder racer unit with its perks, the
// Input race module with the keyboard bindings, and the test race's placeholder track. Key
// presses go through the engine's input state; the two bots keep the bike tests' scripted
// drivers.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/scenes/scene_info.h"
#include "app/scenes/scenes.h"
#include "app/settings/setting_info.h"
#include "app/stores/registry.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/bike_data.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "bike/bike_utils.h"
#include "bike/dynamics/bike_dynamic_controller.h"
#include "bike/dynamics/bike_dynamic_nitro.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "bike/rider/rider_data.h"
#include "bike/stat_data.h"
#include "bike/support/dynamics_track.h"
#include "bike/support/scripted_bike_driver.h"
#include "engine/core/input_state.h"
#include "engine/core/key_code.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/wait_instruction.h"
#include "engine/physics/rigidbody.h"
#include "race/input/ride_input_controller.h"
#include "race/input/ride_input_controller_test.h"
#include "race/input/ride_input_key_collection.h"
#include "race/input/ride_input_key_info.h"
#include "race/input/ride_player_input.h"
#include "race/ride.h"
#include "race/ride_info.h"
#include "race/ride_input_mode_info.h"
#include "race/ride_player_data.h"
#include "race/ride_timer.h"
#include "race/ride_unit.h"
#include "race/support/race_test_support.h"
#include "race/unit/player_durability.h"
#include "race/unit/player_nitro.h"
#include "race/unit/ride_player_perks.h"

namespace RaceInputDriveTests {

using Corvel::Brolt::BikeDynamicInput;
using Corvel::Brolt::Ride;
using Corvel::Brolt::RidePlayerType;
using Corvel::DB::DBList;
using Engine::KeyCode;
using Engine::SceneNode;
using RaceTests::TestRidePlayer;

constexpr const char* kLevel = "Start|Flat|Ramp|Bumps|Hill|Finish";
// Racer turns each name into two item names: Frame gives FixtureFrame for the part type and
// FixtureFrameModel for the part itself. The first entry is also the part that carries the respawn
// perk.
constexpr const char* kParts[] = {"Frame", "Engine", "Fork", "Swingarm", "FrontWheel", "RearWheel", "Exhaust", "Seat"};

// What one run of the race left.
struct RaceRun {
    // One entry for each physics step before the start; the step in which the race starts is left
    // out.
    std::vector<BikeDynamicInput> countdownInputs;
    BikeDynamicInput firstRaceInput;
    int32_t boosts = 0;
    bool nitroReadyBeforePress = false;
    // Stays at -1 when the set-up failed and no race was run, as does the speed below.
    float finishTime = -1.0f;
    float speedAfterFinish = -1.0f;
    bool allBrakedAfterFinish = false;
};

class RaceInputDriveTest : public RaceTests::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        BikeTests::DynamicsTrackTest::UseGameData(player);
        // The input setting's stored mode starts at its default in every test.
        Corvel::Private::Registry::ResetState();
        Corvel::Brolt::RideInputKeyCollection::Reset();
        // Comes after the switch to the game data and before the first lookup, so that the items
        // used from here on are looked up afresh.
        DBList::Clear();
        Corvel::Scenes::Reset();
        SceneNode& node = SceneNode::Create("Scenes");
        // The node stays off until the main scene is filled in, so the component does not become
        // active with that field still empty.
        node.SetActive(false);
        Corvel::Scenes& scenes = node.AddComponent<Corvel::Scenes>();
        scenes._mainScene = DBList::GetItem<Corvel::SceneInfo>("Main");
        node.SetActive(true);
        // Loading a scene would otherwise destroy the node that is doing the loading.
        Engine::Object::DontDestroyOnLoad(Engine::Ref<Engine::Object>(&node));
        scenes.LoadScene(DBList::GetItem<Corvel::SceneInfo>("TestRace"));
        // The limit turns a load that never ends into a failed assertion instead of an endless
        // loop.
        for (int32_t frames = 0; scenes.sceneLoading() && frames < 500; ++frames) player.Step();
        ASSERT_FALSE(scenes.sceneLoading());
        // The race kind the Input module serves.
        ride = &MakeRide("OfflineRide");
        // The clock is added by hand and before InitModules, so the ride has it when its modules
        // start.
        ride->sceneNode().AddComponent<Corvel::Brolt::LocalRideTimer>();
        ride->InitModules(true);
        ride->set_unitInfo(DBList::GetItem<Corvel::Brolt::RideUnitInfo>("RacerUnit"));
        ride->agreeAtOnce = true;
        // Listening for new bikes, rather than adding drivers once, also gives a bot its script
        // back when a respawn brings a new bike. The script is a constant 0.3 of torque; the local
        // racer is skipped because the keys drive it.
        Ride::playerBikeCreated.Add([this](const Ride::PlayerPtr& racer) {
            Corvel::Brolt::BikeConstructor* bike = racer->unit()->bike();
            if (bike == nullptr || racer->playerType() == RidePlayerType::LocalPlayer) return;
            bike->sceneNode().AddComponent<BikeTests::ScriptedBikeDriver>().script = {{0, {0, 0, 0.3f, 0}}};
        });
    }
    // Clears the static state that a race on the game data can leave, before the base tear-down.
    // One test calls TearDown and SetUp itself in mid-test, so the pair has to work more than once
    // in a process.
    void TearDown() override {
        Corvel::Private::Registry::ResetState();
        Corvel::Brolt::RideInputKeyCollection::Reset();
        Corvel::Scenes::Reset();
        Corvel::Brolt::BikeDynamicNitro::Reset();
        Corvel::Brolt::BikeUtils::Reset();
        RaceTest::TearDown();
    }

    std::shared_ptr<TestRidePlayer> Racer(const std::string& id, RidePlayerType type, float respawnPerk = 0) {
        auto racer = Player(id, type);
        racer->data = std::make_shared<Corvel::Brolt::RidePlayerData>();
        racer->data->bikeData_ = std::make_shared<Corvel::Brolt::BikeData>();
        for (const char* part : kParts) {
            auto data = std::make_shared<Corvel::Brolt::BikePartData>();
            const std::string name = std::string("Fixture") + part;
            data->partType = DBList::GetItem<Corvel::Brolt::BikePartType>(name);
            data->partInfo = DBList::GetItem<Corvel::Brolt::BikePartInfo>(name + "Model");
            data->styleInfo = DBList::GetItem<Corvel::Brolt::BikePartStyleInfo>("FixtureRed");
            racer->data->bikeData_->parts.push_back(data);
        }
        // Zero means no perk at all, not a perk with the value 0. The perk entry is given the part
        // it belongs to as well as its own data.
        if (respawnPerk != 0) {
            const auto& part = racer->data->bikeData_->parts.front();
            part->perks.push_back(std::make_shared<Corvel::Brolt::BikePartPerkData>(
                part, std::make_shared<Corvel::Brolt::PerkData>(
                          DBList::GetItem<Corvel::Brolt::PerkInfo>("FixtureRespawnCooldownPerk", true), respawnPerk)));
        }
        racer->data->riderData_ = std::make_shared<Corvel::Brolt::RiderData>(
            DBList::GetItem<Corvel::Brolt::RiderSuitInfo>("PlaceholderSuit"),
            DBList::GetItem<Corvel::Brolt::RiderSuitStyleInfo>("PlaceholderStyle"));
        return racer;
    }
    // The assertions in here end only this function, so a caller that goes on to use the bikes has
    // to check HasFatalFailure first, as Drive does.
    void SetUpRace(float respawnPerk = 0) {
        me = Racer("me", RidePlayerType::LocalPlayer, respawnPerk);
        // The local racer stands between the bots, so code that simply took the first participant
        // would pick the wrong one.
        ride->participants = {Racer("b1", RidePlayerType::Bot), me, Racer("b2", RidePlayerType::Bot)};
        ride->CreateUnits();
        ride->InitUnits();
        ASSERT_NE(ride->CreateTrack(kLevel, true), nullptr);
        ride->OnTrackCreated();
        const std::shared_ptr<Engine::WaitInstruction> cache = ride->PrepareCache();
        ASSERT_NE(cache, nullptr);
        // The cache has to be complete before any bike is spawned. As with the scene, the frame
        // limit makes a stalled wait fail.
        for (int32_t frames = 0; cache->keepWaiting() && frames < 200; ++frames) player.Step();
        ASSERT_FALSE(cache->keepWaiting());
        for (const Ride::PlayerPtr& racer : ride->players()) {
            // The state is reset before the spawn, so the new bike starts with a clean racer state
            // and the reset cannot undo what the spawn sets.
            Ride::ResetPlayer(*racer);
            ride->SpawnPlayer(racer);
        }
        ride->UpdatePlayersResultPosition();
    }
    // Looks the bike up on each call, because a respawn gives the unit a new one and a kept
    // reference would still mean the old.
    Corvel::Brolt::IBikeDynamic& Bike() const {
        return *me->unit()->bike()->sceneNode().GetComponent<Corvel::Brolt::IBikeDynamic>();
    }
    void Steps(int32_t steps) { BikeTests::DynamicsTrackTest::Steps(player, steps); }

    // Holds W from before the countdown, presses Space once when the nitro is ready, and
    // rides until the local racer finishes, then lets the brakes work for 3 s.
    RaceRun Drive() {
        RaceRun run;
        SetUpRace();
        // After a failed set-up the unit may have no bike, and the lines below use it without a
        // check.
        if (HasFatalFailure()) return run;
        int32_t boosts = 0;
        // The search includes inactive nodes, since a boost may be switched off while it is not in
        // use. The bots' bikes can raise the same static event, so the handler compares against
        // this one.
        const Engine::Ref<Corvel::Brolt::BikeDynamicNitro> myNitro(
            me->unit()->bike()->sceneNode().GetComponentInChildren<Corvel::Brolt::BikeDynamicNitro>(true));
        Corvel::Brolt::BikeDynamicNitro::nitroUsed.Add(
            [&](const Engine::Ref<Corvel::Brolt::BikeDynamicNitro>& nitro) { boosts += nitro == myNitro ? 1 : 0; });
        bool started = false;
        Ride::rideStart.Add([&] { started = true; });
        player.input().PressKey(KeyCode::W);
        ride->StartRide(ride->timer());
        // Ends at the start of the race, or after 400 recorded steps if it never comes. A step is
        // 0.02 s, so that is 8 s.
        while (!started && run.countdownInputs.size() < 400) {
            Steps(1);
            if (!started) run.countdownInputs.push_back(Bike().lastInput());
        }
        // The step that raised the start may still have been driven with the countdown's input, so
        // the first race input is taken one step later.
        Steps(1);
        run.firstRaceInput = Bike().lastInput();
        auto& nitroPerk =
            *me->unit()->GetComponent<Corvel::Brolt::RidePlayerPerks>()->GetPerk<Corvel::Brolt::PlayerNitro>();
        bool pressed = false;
        // At most 4000 steps, or 80 s; a racer who gets stuck then fails the finished check
        // instead of hanging the test.
        for (int32_t step = 0; step < 4000 && !me->stateData().finished; ++step) {
            if (!pressed && nitroPerk.cooldownReady()) {
                // Noted before the key goes down, because the boost itself may change it.
                run.nitroReadyBeforePress = myNitro->nitroAvailable;
                player.input().PressKey(KeyCode::Space);
                // Space is down for exactly one step. The continue below skips the ordinary step,
                // so the finish is still checked after each single one.
                Steps(1);
                player.input().ReleaseKey(KeyCode::Space);
                pressed = true;
                continue;
            }
            Steps(1);
        }
        run.boosts = boosts;
        run.finishTime = me->stateData().rideTime();
        run.allBrakedAfterFinish = true;
        for (int32_t step = 0; step < 150; ++step) {
            Steps(1);
            const BikeDynamicInput input = Bike().lastInput();
            // W is still held here, so full brakes without torque come from the finished race and
            // not from the keys. One step that differs makes the result false for good.
            run.allBrakedAfterFinish &= input.brakes == 1.0f && input.torque == 0.0f && input.nitro == 0.0f;
        }
        auto* controller = me->unit()->bike()->sceneNode().GetComponent<Corvel::Brolt::BikeDynamicController>();
        run.speedAfterFinish = controller->rigidbody()->velocity().magnitude();
        // Released so that the next Drive starts with the key up and its press is a new one.
        player.input().ReleaseKey(KeyCode::W);
        return run;
    }

    RaceTests::TestRide* ride = nullptr;
    std::shared_ptr<TestRidePlayer> me;
};

TEST_F(RaceInputDriveTest, HeldKeysDriveTheLocalRacerThroughTheRaceAndTheNitroBoostsOnce) {
    ASSERT_NE(ride->sceneNode().GetComponentInChildren<Corvel::Brolt::RideInputController>(), nullptr);
    const RaceRun run = Drive();
    ASSERT_FALSE(HasFatalFailure());
    // The countdown: brakes and nothing else, though W is held.
    ASSERT_GT(run.countdownInputs.size(), 200u);
    // In these inputs the third value is torque and the fourth is brakes, so this is full brakes
    // and the next line's expectation is full throttle.
    for (const BikeDynamicInput& input : run.countdownInputs) ASSERT_EQ(input, (BikeDynamicInput{0, 0, 0, 1}));
    EXPECT_EQ(run.firstRaceInput, (BikeDynamicInput{0, 0, 1, 0}));
    EXPECT_TRUE(run.nitroReadyBeforePress);
    EXPECT_EQ(run.boosts, 1);
    EXPECT_TRUE(me->stateData().finished);
    EXPECT_GT(run.finishTime, 0.0f);
    EXPECT_TRUE(run.allBrakedAfterFinish);
    EXPECT_LT(run.speedAfterFinish, 0.2f);
    EXPECT_EQ(player.log().Count(Engine::LogType::Error), 0u);
    EXPECT_EQ(player.log().Count(Engine::LogType::Exception), 0u);

    // The same seed and key script give about the same finish time: the track's moving props
    // keep their own clocks, so a second race in one process meets them in another phase.
    const float first = run.finishTime;
    // Called by hand to get a second race within one test. The framework's own TearDown at the end
    // then belongs to this second SetUp.
    TearDown();
    SetUp();
    ASSERT_FALSE(HasFatalFailure());
    const RaceRun again = Drive();
    EXPECT_NEAR(again.finishTime, first, 0.2f);
    EXPECT_EQ(again.boosts, 1);
}

TEST_F(RaceInputDriveTest, ChangingTheInputModeSwitchesAutoTorqueFromTheNextPhysicsStep) {
    SetUpRace();
    ride->StartRide(ride->timer() - ride->waitStartTime);
    Steps(5);
    // No key is pressed in this test, so any torque that appears later comes from the input mode
    // alone.
    EXPECT_EQ(Bike().lastInput().torque, 0.0f);
    auto setting = DBList::GetItem<Corvel::Brolt::SettingInfo>("RideInput", true);
    setting->set_item(DBList::GetItem<Corvel::DB::DBItem>("RideInputAutoThrottle"));
    // A single physics step is enough, so the running driver takes up the new mode without a
    // restart of the race.
    Steps(1);
    EXPECT_EQ(Bike().lastInput(), (BikeDynamicInput{0, 0, 1, 0}));
    setting->set_item(DBList::GetItem<Corvel::DB::DBItem>("RideInputButtons"));
    Steps(1);
    // Going back also has to remove the torque at once; the brakes stay at 0 because the race is
    // running.
    EXPECT_EQ(Bike().lastInput(), (BikeDynamicInput{0, 0, 0, 0}));
}

// The alternative driver in place of the local one: the automatic throttle mode does not
// apply to it, so the brake alone still reverses.
TEST_F(RaceInputDriveTest, TheAlternativeDriverIgnoresTheAutomaticThrottle) {
    SetUpRace();
    // The scene going away stops the local driver.
    Corvel::Scenes::SceneHide.Invoke();
    me->unit()->GetComponent<Corvel::Brolt::RidePlayerInput>()->set_enabled(false);
    auto setting = DBList::GetItem<Corvel::Brolt::SettingInfo>("RideInput", true);
    setting->set_item(DBList::GetItem<Corvel::DB::DBItem>("RideInputAutoThrottle"));
    auto& driver = ride->sceneNode().AddComponent<Corvel::Brolt::RideInputControllerTest>();
    // This driver gets its setting and keys by hand, and they have to be in place before the first
    // step reads them.
    driver.inputSettingInfo = setting;
    driver.torqueKey = DBList::GetItem<Corvel::Brolt::RideInputKeyInfo>("RideInputThrottle");
    driver.brakeKey = DBList::GetItem<Corvel::Brolt::RideInputKeyInfo>("RideInputBrake");
    driver.nitroKey = DBList::GetItem<Corvel::Brolt::RideInputKeyInfo>("RideInputNitro");
    ride->StartRide(ride->timer() - ride->waitStartTime);
    player.input().PressKey(KeyCode::S);
    Steps(20);
    ASSERT_TRUE(driver.running());
    // The driver does know the automatic mode, so the torque below shows that it leaves the mode
    // unused, not that the setting failed to arrive.
    EXPECT_TRUE(driver.inputMode->autoTorque);
    // The brake key alone gives half torque backward and no braking; automatic throttle would have
    // asked for torque forward.
    EXPECT_EQ(Bike().lastInput().torque, -0.5f);
    EXPECT_EQ(Bike().lastInput().brakes, 0.0f);
    player.input().ReleaseKey(KeyCode::S);
}

TEST_F(RaceInputDriveTest, TheRespawnPerkShortensTheLocalRacersRespawnDelay) {
    SetUpRace(25);
    ride->StartRide(ride->timer() - ride->waitStartTime);
    Steps(10);
    // The shortened delay is already in the racer's state before any crash, so the crash below
    // only has to use it.
    EXPECT_FLOAT_EQ(me->stateData().respawnCooldown, 2.4f);
    // -1 stands for not respawned yet and keeps the loop below going; if it never changes, the
    // comparison at the end fails.
    double respawnedAt = -1;
    Ride::playerRespawn.Add([&](const Ride::PlayerPtr& racer) {
        if (racer == me) respawnedAt = ride->timer();
    });
    ASSERT_TRUE(ride->PlayerDie(me));
    // No step runs between the crash and this reading, so the clock still shows the moment of the
    // crash.
    const double crashedAt = ride->timer();
    // 300 steps are 6 s, more than twice the expected delay.
    for (int32_t step = 0; step < 300 && respawnedAt < 0; ++step) Steps(1);
    // The respawn happens on a step, so it can come up to one step of 0.02 s late; the tolerance
    // is just above that.
    EXPECT_NEAR(respawnedAt - crashedAt, 2.4, 0.021);
    // Durability is full again after the respawn.
    Steps(1);
    const auto& durability =
        *me->unit()->GetComponent<Corvel::Brolt::RidePlayerPerks>()->GetPerk<Corvel::Brolt::PlayerDurability>();
    EXPECT_FLOAT_EQ(durability.durabilityProgress(), 1.0f);
}

}  // namespace RaceInputDriveTests
