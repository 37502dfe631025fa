// The bot module: which racers get a driver, on which client it runs, and its difficulty.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "race/bots/bots_test_support.h"
#include "race/bots/i_ride_bot_controller.h"
#include "race/bots/ride_bot_ai.h"
#include "race/bots/ride_bot_controller_test.h"
#include "race/bots/ride_bots.h"
#include "race/ride.h"
#include "race/ride_unit.h"
#include "race/unit/ride_unit_smiles.h"

namespace RideBotsTests {

using BotsTests::BotRacer;
using Corvel::Brolt::Ride;
using Corvel::Brolt::RideBotAI;
using Corvel::Brolt::RideBotControllerTest;
using Corvel::Brolt::RidePlayerType;
using Engine::LogType;

// Names by which the module finds the driver class; a name that is not a bot driver leaves its
// controllerType() null.
constexpr const char* kAI = "Corvel.Brolt.RideBotAI,Corvel.Brolt";
constexpr const char* kAlternative = "Corvel.Brolt.RideBotControllerTest,Corvel.Brolt";

// Each test sets up the module and racers first and then fires the Ride events by hand, as
// assignment happens on unitsInited and playersChanged, not when a unit is made.
class RideBotsTest : public BotsTests::BotsTest {
protected:
    template <typename T>
    static T* Driver(const std::shared_ptr<BotRacer>& racer) {
        // Null when the unit has no driver of that class.
        return racer->unit()->GetComponent<T>();
    }
    // Counts through the shared interface, so either driver class is found and a second one added
    // by mistake shows up.
    static int32_t DriverCount(const std::shared_ptr<BotRacer>& racer) {
        return static_cast<int32_t>(
            racer->unit()->sceneNode().GetComponents<Corvel::Brolt::IRideBotController>().size());
    }
};

TEST_F(RideBotsTest, DriversGoToTheConfiguredKindsEnabledWhereThisClientDrivesThem) {
    for (const char* type : {kAI, kAlternative}) {
        SCOPED_TRACE(type);
        MakeBotsRide();
        AddBots(type, {RidePlayerType::Bot, RidePlayerType::Ghost});
        auto bot = Racer("bot");
        auto remoteBot = Racer("remote");
        // A racer driven elsewhere still gets its driver, only disabled, so that a later change of
        // owner just has to switch it on.
        remoteBot->local = false;
        auto ghost = Racer("ghost", RidePlayerType::Ghost);
        auto me = Racer("me", RidePlayerType::LocalPlayer);
        auto other = Racer("other", RidePlayerType::OtherPlayer);
        CreateUnits({bot, remoteBot, ghost, me, other});
        Ride::unitsInited.Invoke();
        // Repeats the assignment on units that already have a driver; adding without looking would
        // give a count of 2.
        Ride::unitsInited.Invoke();
        for (const auto& [racer, count, enabled] : std::vector<std::tuple<std::shared_ptr<BotRacer>, int32_t, bool>>{
                 {bot, 1, true}, {remoteBot, 1, false}, {ghost, 1, true}, {me, 0, false}, {other, 0, false}}) {
            SCOPED_TRACE(racer->playerId());
            // Added once, however often the module runs.
            ASSERT_EQ(DriverCount(racer), count);
            // Racers of other kinds have no driver to ask, so the enabled value in their rows is
            // not compared.
            if (count > 0) {
                EXPECT_EQ(racer->unit()->GetComponent<Corvel::Brolt::IRideBotController>()->enabled(), enabled);
            }
        }
        Engine::Object::DestroyImmediate(&ride->sceneNode());
        player.Step();
    }
}

TEST_F(RideBotsTest, TheRacesDifficultyIsMappedThroughTheRangeOntoTheCurve) {
    struct Case {
        float min, max, race, expected;
    };
    // Curve 0.1 at 0 to 0.9 at 1.
    for (const Case& c : std::vector<Case>{{0.5f, 0.5f, 0.2f, 0.1f},
                                           {0.5f, 0.5f, 0.9f, 0.1f},
                                           {0.2f, 0.6f, 0.4f, 0.5f},
                                           {0.2f, 0.6f, 0.1f, 0.1f},
                                           {0.2f, 0.6f, 1.0f, 0.9f},
                                           {0.0f, 1.0f, 0.25f, 0.3f}}) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " at " << c.race);
        MakeBotsRide();
        Corvel::Brolt::RideBots& bots = AddBots(kAI);
        // The curve and range must be in place before unitsInited, because the driver has its
        // difficulty as soon as that event returns.
        bots.difficult = Engine::AnimationCurve::Linear(0.0f, 0.1f, 1.0f, 0.9f);
        bots.minDifficult = c.min;
        bots.maxDifficult = c.max;
        auto bot = Racer("bot");
        ride->difficulty["bot"] = c.race;
        CreateUnits({bot});
        Ride::unitsInited.Invoke();
        ASSERT_NE(Driver<RideBotAI>(bot), nullptr);
        EXPECT_NEAR(Driver<RideBotAI>(bot)->difficult, c.expected, 1e-5f);
        Engine::Object::DestroyImmediate(&ride->sceneNode());
        player.Step();
    }
}

TEST_F(RideBotsTest, ARacerWhoseOwnerChangesIsDrivenByItsNewOwnerAtOnce) {
    MakeBotsRide();
    AddBots(kAI);
    auto bot = Racer("bot");
    bot->local = false;
    CreateUnits({bot});
    Ride::unitsInited.Invoke();
    BotsTests::FakeBike& bike = GiveBike(bot, false);
    // Ten frames with a bike present, so the empty input list shows that the disabled driver stays
    // silent and not that it had nothing to drive.
    Steps(10);
    RideBotAI* driver = Driver<RideBotAI>(bot);
    ASSERT_NE(driver, nullptr);
    EXPECT_FALSE(driver->enabled());
    EXPECT_TRUE(bike.inputs.empty());

    // This client becomes the racer's owner.
    bot->local = true;
    // Setting local is a plain field write that notifies nobody; this event makes the module look
    // at ownership again.
    Ride::playersChanged.Invoke();
    // The existing driver is switched on, not joined by a second, so the pointer taken earlier
    // stays good.
    EXPECT_EQ(DriverCount(bot), 1);
    EXPECT_TRUE(driver->enabled());
    // The test sends no playerRespawn, so enabling must itself start the driver on the bike
    // already there.
    EXPECT_TRUE(driver->aiStarted);
    Steps(5);
    EXPECT_GE(bike.inputs.size(), 5u);

    // And gives it up again: switched off, and no longer started by a spawn.
    bot->local = false;
    Ride::playersChanged.Invoke();
    EXPECT_FALSE(driver->enabled());
    EXPECT_FALSE(driver->aiStarted);
}

TEST_F(RideBotsTest, AClassThatIsNoBotDriverAssignsNothing) {
    // RideUnitSmiles is a real component, so finding a class by name is not enough: it must also
    // be a bot driver.
    for (const std::string name :
         {"Corvel.Brolt.Nope,Corvel.Brolt", "Corvel.Brolt.RideUnitSmiles,Corvel.Brolt", "", "Corvel.Brolt.Ride"}) {
        SCOPED_TRACE(name);
        MakeBotsRide();
        Corvel::Brolt::RideBots& bots = AddBots(name);
        EXPECT_EQ(bots.controllerType(), nullptr);
        // The warning comes when the module is added, before any racer exists, and carries the
        // name, so each round counts its own.
        EXPECT_EQ(Count(LogType::Warning, "Unknown bot controller type \"" + name + "\""), 1);
        auto bot = Racer("bot");
        CreateUnits({bot});
        // Units already carry components such as the emotes, so the count is taken before the
        // events and compared, not expected to be zero.
        const int32_t components = bot->unit()->sceneNode().componentCount();
        Ride::unitsInited.Invoke();
        Ride::playersChanged.Invoke();
        EXPECT_EQ(bot->unit()->sceneNode().componentCount(), components);
        EXPECT_EQ(player.log().Count(LogType::Error), 0u);
        Engine::Object::DestroyImmediate(&ride->sceneNode());
        player.Step();
    }
}

}  // namespace RideBotsTests

namespace RideBotsTests {

// Both drivers show an emote at the start one time in four and at their finish one time in
// two, from the engine's source.
TEST_F(RideBotsTest, EmotesComeAtTheStartAndTheFinishWithTheirChances) {
    for (const char* type : {kAI, kAlternative}) {
        SCOPED_TRACE(type);
        MakeBotsRide();
        AddBots(type);
        auto bot = Racer("bot");
        // No bike is given: the emotes do not depend on one.
        CreateUnits({bot});
        Ride::unitsInited.Invoke();
        auto* smiles = bot->unit()->GetComponent<Corvel::Brolt::RideUnitSmiles>();
        // Lifts the usage limit far above the 4000 tries, so that each emote shown is counted.
        smiles->maxUsages = 1000000;
        constexpr int32_t kTries = 2000;
        for (int32_t i = 0; i < kTries; ++i) Ride::rideStart.Invoke();
        const int32_t atStart = smiles->currenUsages();
        for (int32_t i = 0; i < kTries; ++i) Ride::playerFinished.Invoke(bot);
        // The counter keeps running over both loops, so the emotes from the start are taken off.
        const int32_t atFinish = smiles->currenUsages() - atStart;
        // Four standard deviations either side.
        EXPECT_NEAR(atStart, kTries / 4, 80);
        // For 2000 tries at one half the deviation is sqrt(2000 * 0.5 * 0.5), about 22.4, and four
        // of them make 90. At one quarter it is about 19.4, hence 80 above.
        EXPECT_NEAR(atFinish, kTries / 2, 90);
        Engine::Object::DestroyImmediate(&ride->sceneNode());
        player.Step();
    }
}

}  // namespace RideBotsTests
