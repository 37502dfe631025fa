// The standard bot driver: its input rules, lean table, nitro budget, stuck check, crazy
// lean and emotes, on fake bikes under a test race.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bike/assembly/bike_constructor.h"
#include "bike/dynamics/bike_dynamic_nitro.h"
#include "core/json/hash.h"
#include "engine/core/log_entry.h"
#include "engine/core/random_source.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"
#include "race/bots/bots_test_support.h"
#include "race/bots/ride_bot_ai.h"
#include "race/ride.h"
#include "race/ride_custom_params.h"
#include "race/ride_player_data.h"
#include "race/ride_unit.h"
#include "race/unit/ride_unit_smiles.h"

namespace RideBotAITests {

using BotsTests::BotRacer;
using BotsTests::FakeBike;
using Corvel::Brolt::BikeDynamicInput;
using Corvel::Brolt::Ride;
using Corvel::Brolt::RideBotAI;
using Corvel::Brolt::RidePlayerType;
using Engine::LogType;

class RideBotAITest : public BotsTests::BotsTest {
protected:
    // A bot of difficulty `d` with its driver; with a bike (and a body when `body`).
    RideBotAI& Bot(float d, bool body = false, RidePlayerType type = RidePlayerType::Bot) {
        MakeBotsRide();
        AddBots("Corvel.Brolt.RideBotAI,Corvel.Brolt", {type});
        racer = Racer("bot", type);
        ride->difficulty["bot"] = d;
        CreateUnits({racer});
        Ride::unitsInited.Invoke();
        bike = &GiveBike(racer, body);
        RideBotAI* driver = racer->unit()->GetComponent<RideBotAI>();
        Ride::playerRespawn.Invoke(racer);
        return *driver;
    }
    void Pitch(float degrees) { bike->transform().set_rotation(Engine::Quaternion::Euler(degrees, 0.0f, 0.0f)); }
    void Wheels(bool front, bool rear) {
        bike->front->grounded = front;
        bike->rear->grounded = rear;
    }
    Engine::RandomSource& random() { return player.context().random(); }

    std::shared_ptr<BotRacer> racer;
    FakeBike* bike = nullptr;
};

TEST_F(RideBotAITest, BeforeTheStartItBrakesOnlyAndAfterItsFinishItIsBrakedHard) {
    RideBotAI& driver = Bot(0.5f);
    Steps(20);
    ASSERT_GE(bike->inputs.size(), 20u);
    for (const BikeDynamicInput& input : bike->inputs) EXPECT_EQ(input, (BikeDynamicInput{0, 0, 0, 1}));
    EXPECT_TRUE(bike->brakes.empty());

    StartNow();
    bike->inputs.clear();
    Steps(20);
    for (const BikeDynamicInput& input : bike->inputs) {
        EXPECT_EQ(input.torque, 1.0f);
        EXPECT_EQ(input.brakes, 0.0f);
    }
    EXPECT_TRUE(bike->brakes.empty());

    racer->state.finished = true;
    bike->inputs.clear();
    Steps(20);
    ASSERT_EQ(bike->brakes.size(), bike->inputs.size());
    for (size_t i = 0; i < bike->inputs.size(); ++i) {
        EXPECT_EQ(bike->brakes[i], RideBotAI::ForceBrake);
        // At 50 steps a second the lean is eased to -0.1 at once.
        EXPECT_EQ(bike->inputs[i], (BikeDynamicInput{0, -0.1f, 0, 1}));
    }
    EXPECT_TRUE(driver.aiStarted);
}

TEST_F(RideBotAITest, TheLeanTableChoosesByContactAndPitch) {
    struct Row {
        const char* name;
        float h;
        bool front, rear, obstacle;
        float e, k, g, expected;
    };
    const float e = 0.9f;
    const float k = 1.1f;
    const float g = -0.9f;
    for (const Row& row : std::vector<Row>{
             {"rear only, nose up past 15k", -40, false, true, false, e, k, g, e * std::abs((-40 + 15 * k) / 90) * 4},
             {"rear only, nose up within 15k", -10, false, true, false, e, k, g, g},
             {"front only, nose down past 30k", 40, true, false, false, e, k, g, -e},
             {"front only, nose down within 30k", 30, true, false, false, e, k, g, g},
             {"both grounded", -40, true, true, false, e, k, 0, 0},
             {"air, nose down", 5, false, false, false, e, k, g, -e},
             {"air, nose up past 35k", -50, false, false, false, e, k, g, e * std::abs((-50 + 35 * k) / 90)},
             {"air, nose up past 60 with an obstacle", -70, false, false, true, e, k, g,
              e * std::abs((-70 + 35 * k) / 90)},
             {"air, nose up past 35k with an obstacle", -50, false, false, true, e, k, g, g},
             {"air, within 35k but past 60", -65, false, false, false, 1.0f, 2.1f, g, std::abs((-65 + 35 * 2.1f) / 90)},
             {"air, within 35k", -20, false, false, false, e, k, g, g},
         }) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(RideBotAI::CalculateTilt(row.h, row.front, row.rear, row.obstacle, row.e, row.k, row.g),
                    row.expected, 1e-5f);
    }
}

TEST_F(RideBotAITest, ItLeansFromTheBikesPitchAndContactWithNoiseFromTheSource) {
    Bot(0.0f);
    StartNow();
    // Nose up 40 degrees on the rear wheel: lean forward, e * |(h + 15k) / 90| * 4, with
    // e and k from the step's two draws r and j (j is 0 at difficulty 0).
    Pitch(-40);
    Wheels(false, true);
    Steps(3);
    bike->inputs.clear();
    // The step's draws: r, j, then the emote chance (1: none).
    random().Script({0.5, 0.0, 1.0});
    Steps(1);
    ASSERT_EQ(bike->inputs.size(), 1u);
    const float ek = 1.0f - 0.2f * 0.5f;
    const float kk = 1.0f - 0.1f * 0.5f;
    EXPECT_NEAR(bike->inputs[0].tilt, ek * std::abs((-40 + 15 * kk) / 90) * 4, 1e-3f);
    // Nose down on the front wheel: lean back by e.
    Pitch(40);
    Wheels(true, false);
    random().Script({-1.0, 0.0, 1.0});
    Steps(1);
    ASSERT_EQ(bike->inputs.size(), 2u);
    EXPECT_NEAR(bike->inputs[1].tilt, -1.2f, 1e-5f);
}

TEST_F(RideBotAITest, TheNitroBudgetComesFromTheParametersOrTheDifficultyAndDropsOnRealBoosts) {
    // Without parameters: 1 to 3 below difficulty 0.5, else 0 to 2.
    for (const auto& [d, low, high] : std::vector<std::tuple<float, int32_t, int32_t>>{{0.3f, 1, 3}, {0.7f, 0, 2}}) {
        SCOPED_TRACE(d);
        RideBotAI& driver = Bot(d);
        std::set<int32_t> seen;
        for (int32_t seed = 0; seed < 60; ++seed) {
            random().InitState(seed);
            driver.ClearState();
            seen.insert(driver.nitroLeft);
        }
        EXPECT_EQ(*seen.begin(), low);
        EXPECT_EQ(*seen.rbegin(), high);
        EXPECT_EQ(seen.size(), 3u);
        Engine::Object::DestroyImmediate(&ride->sceneNode());
        player.Step();
    }

    // With "nitro" {"nitroUseLimit": 2}: two boosts, counted only when one starts on its own bike.
    RideBotAI& driver = Bot(0.0f);
    racer->data->customParams = std::make_shared<Corvel::Brolt::RidePlayerCustomParams>();
    racer->data->customParams->Decode(Corvel::Json::Hash::FromString(R"({"nitro": {"nitroUseLimit": 2}})"));
    Engine::SceneNode& nitroNode = Engine::SceneNode::Create("Nitro");
    nitroNode.transform().SetParent(&bike->transform(), false);
    auto& nitro = nitroNode.AddComponent<Corvel::Brolt::BikeDynamicNitro>();
    auto& elsewhere = Engine::SceneNode::Create("Other").AddComponent<Corvel::Brolt::BikeDynamicNitro>();
    StartNow();
    EXPECT_EQ(driver.nitroLeft, 2);
    Corvel::Brolt::BikeDynamicNitro::nitroUsed.Invoke(Engine::Ref<Corvel::Brolt::BikeDynamicNitro>(&elsewhere));
    EXPECT_EQ(driver.nitroLeft, 2);
    // Requests the bike refuses spend nothing.
    Steps(50 * 60);
    int32_t requests = 0;
    for (const BikeDynamicInput& input : bike->inputs) requests += input.nitro > 0 ? 1 : 0;
    EXPECT_GT(requests, 2);
    EXPECT_EQ(driver.nitroLeft, 2);
    // A bike that boosts whenever asked: exactly two.
    int32_t boosts = 0;
    bike->inputs.clear();
    for (int32_t step = 0; step < 50 * 120; ++step) {
        Steps(1);
        if (!bike->inputs.empty() && bike->inputs.back().nitro > 0) {
            ++boosts;
            Corvel::Brolt::BikeDynamicNitro::nitroUsed.Invoke(Engine::Ref<Corvel::Brolt::BikeDynamicNitro>(&nitro));
        }
    }
    EXPECT_EQ(boosts, 2);
    EXPECT_EQ(driver.nitroLeft, 0);
}

TEST_F(RideBotAITest, ABotStandingStillForThreeSecondsDiesAndOneRockingSurvivesWithoutCrazyLean) {
    // Still: dead about 3 s into the race, from one check at a time.
    RideBotAI& still = Bot(0.5f, true);
    Steps(600);  // past 10 s of game time, so that the crazy lean would show
    StartNow();
    const float started = Engine::Time::time();
    float diedAt = -1;
    Ride::playerDie.Add([&](const Ride::PlayerPtr& racer) {
        if (racer->playerId() == "bot" && diedAt < 0) diedAt = Engine::Time::time();
    });
    int32_t mostRoutines = 0;
    for (int32_t step = 0; step < 200 && diedAt < 0; ++step) {
        Steps(1);
        mostRoutines = std::max(mostRoutines, still.runningRoutineCount());
    }
    ASSERT_GE(diedAt, 0.0f);
    EXPECT_NEAR(diedAt - started, 3.0f, 0.05f);
    // Input, crazy lean and one stuck check.
    EXPECT_LE(mostRoutines, 3);
    EXPECT_EQ(still.deadsCounter, 1);
    EXPECT_FALSE(still.aiStarted);
    Engine::Object::DestroyImmediate(&ride->sceneNode());
    player.Step();
    diedAt = -1;

    // Rocking by 0.4 each frame: more than 1 m in all, less than 1 m gained.
    RideBotAI& rocking = Bot(0.0f, true);
    StartNow();
    const float rockStart = Engine::Time::time();
    rocking.crazyTilt = 5.0f;
    bool crazyShown = false;
    bool crazyMuted = true;
    for (int32_t step = 0; step < 400; ++step) {
        bike->transform().set_position({0, 0, step % 2 == 0 ? 0.4f : 0.0f});
        rocking.crazyTilt = 5.0f;
        // The step's input comes before the frame's routines, the stuck check among them.
        const float stuckBefore = rocking.stuckTime;
        Steps(1);
        const float tilt = bike->inputs.back().tilt;
        if (Engine::Time::time() - rockStart < 2.9f) crazyShown = crazyShown || tilt > 3.0f;
        if (stuckBefore > 0.0f) crazyMuted = crazyMuted && tilt < 3.0f;
    }
    EXPECT_LT(diedAt, 0.0f);
    EXPECT_TRUE(crazyShown);
    // The last of the checks that ran back to back over the 8 s.
    EXPECT_GT(rocking.stuckTime - rockStart, 5.9f);
    EXPECT_TRUE(crazyMuted);
    EXPECT_LE(rocking.runningRoutineCount(), 3);
}

TEST_F(RideBotAITest, TheCrazyCycleStartsAtOnceOnTheFirstLifeAndWaitsByTheDeathsAfterwards) {
    // The draws u, i, q: a quiet wait of (1 - |q + i|) * 5 = 2.5 s, then crazy -2 * 0.5 = -1.
    auto firstCrazy = [&](RideBotAI& driver, float from) {
        for (int32_t step = 0; step < 50 * 12; ++step) {
            Steps(1);
            if (driver.crazyTilt != 0.0f) return Engine::Time::time() - from;
        }
        return -1.0f;
    };
    random().Script({6.0, -0.5, 0.0});
    const float start = Engine::Time::time();
    RideBotAI& driver = Bot(1.0f);
    EXPECT_NEAR(firstCrazy(driver, start), 2.5f, 0.05f);
    EXPECT_EQ(driver.crazyTilt, -1.0f);

    // After a death: (1 - 0.5 d) * u * deaths = 3 s first (with u = 6), then a quiet wait of
    // at most 5 s drawn after it.
    Ride::playerDie.Invoke(racer);
    EXPECT_EQ(driver.deadsCounter, 1);
    random().Script({6.0});
    const float respawn = Engine::Time::time();
    Ride::playerRespawn.Invoke(racer);
    EXPECT_EQ(random().scriptedLeft(), 0u);
    const float afterDeath = firstCrazy(driver, respawn);
    EXPECT_GE(afterDeath, 3.0f - 0.03f);
    EXPECT_LE(afterDeath, 8.0f + 0.05f);
}

TEST_F(RideBotAITest, OnlyBotsShowEmotesAndABikeWithoutDynamicsIdlesUntilTheNextSpawn) {
    for (RidePlayerType type : {RidePlayerType::Bot, RidePlayerType::LocalPlayer}) {
        SCOPED_TRACE(static_cast<int>(type));
        Bot(0.5f, false, type);
        // Every chance succeeds.
        for (int32_t i = 0; i < 50; ++i) random().Push(0.0);
        StartNow();
        Steps(2);
        random().ClearScript();
        const auto* smiles = racer->unit()->GetComponent<Corvel::Brolt::RideUnitSmiles>();
        EXPECT_EQ(smiles->currenUsages() > 0, type == RidePlayerType::Bot);
        Engine::Object::DestroyImmediate(&ride->sceneNode());
        player.Step();
    }

    // No pack: no emotes.
    MakeBotsRide();
    AddBots("Corvel.Brolt.RideBotAI,Corvel.Brolt");
    racer = Racer("bot");
    racer->data->smilesPackInfo = {};
    CreateUnits({racer});
    Ride::unitsInited.Invoke();
    Engine::SceneNode& bare = Engine::SceneNode::Create("BareBike");
    bare.transform().SetParent(&racer->unit()->transform(), false);
    racer->unit()->set_bike(&bare.AddComponent<Corvel::Brolt::BikeConstructor>());
    Ride::playerRespawn.Invoke(racer);
    EXPECT_EQ(Count(LogType::Warning, "Bike exist but doesnt have dynamic component"), 1);
    RideBotAI& driver = *racer->unit()->GetComponent<RideBotAI>();
    EXPECT_EQ(driver.runningRoutineCount(), 0);
    for (int32_t i = 0; i < 20; ++i) random().Push(0.0);
    StartNow();
    Steps(2);
    random().ClearScript();
    EXPECT_EQ(racer->unit()->GetComponent<Corvel::Brolt::RideUnitSmiles>()->currenUsages(), 0);
    EXPECT_EQ(Count(LogType::Warning, "No smile"), 0);
    // A death, then a spawn on a real bike: driving again.
    Ride::playerDie.Invoke(racer);
    Engine::Object::DestroyImmediate(&bare);
    bike = &GiveBike(racer, false);
    Ride::playerRespawn.Invoke(racer);
    Steps(3);
    EXPECT_GE(bike->inputs.size(), 3u);
    EXPECT_EQ(Count(LogType::Warning, "Bike exist but doesnt have dynamic component"), 1);
}

}  // namespace RideBotAITests
