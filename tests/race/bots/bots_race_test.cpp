// Bots racing the placeholder track on the placeholder racer unit: every racer of the race is
// a bot driven by the bot module, and a seed decides everything they do.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/scenes/scene_info.h"
#include "app/scenes/scenes.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/bike_data.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "bike/bike_utils.h"
#include "bike/dynamics/bike_dynamic_nitro.h"
#include "bike/rider/rider_data.h"
#include "bike/support/dynamics_track.h"
#include "engine/core/key_code.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/random_source.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/core/wait_instruction.h"
#include "engine/resources/resources.h"
#include "race/bots/bots_test_support.h"
#include "race/bots/ride_bots.h"
#include "race/ride.h"
#include "race/ride_info.h"
#include "race/ride_player_data.h"
#include "race/ride_timer.h"
#include "race/ride_unit.h"
#include "race/smile_pack_info.h"
#include "race/unit/ride_unit_smiles.h"

namespace BotsRaceTests {

using Corvel::Brolt::Ride;
using Corvel::Brolt::RidePlayerType;
using Engine::LogType;

constexpr const char* kLevel = "Start|Flat|Ramp|Bumps|Hill|Finish";
constexpr const char* kBotsModule = "DB/Race/Bots@Prefab";
// Stems of item names: "Frame" leads to the part type "FixtureFrame" and the part model
// "FixtureFrameModel". A new stem needs both items in the game data.
constexpr const char* kParts[] = {"Frame", "Engine", "Fork", "Swingarm", "FrontWheel", "RearWheel", "Exhaust", "Seat"};

// What one race leaves behind, copied into plain values because the player and its scene are gone
// once RunRace returns. Two results of one seed are compared field by field.
struct RaceResult {
    // Finish order with race times (-1: not finished within the limit).
    std::vector<std::pair<std::string, double>> finishes;
    std::map<std::string, int32_t> emotesAtStart;
    // A racer gets an entry with its first death, so one that didn't die is absent rather than 0.
    std::map<std::string, int32_t> deaths;
    int32_t errors = 0;
    int32_t exceptions = 0;
    // Texts of the errors and exceptions counted above, kept so that a failing test can print
    // them.
    std::vector<std::string> problems;
};

// Makes a bot racer with emotes, a complete bike and a rider suit. Everything is looked up by item
// name, so the game data has to be in place before the call. The id goes into both the racer and
// its data, and it is also the key under which RunRace sets the difficulty.
std::shared_ptr<BotsTests::BotRacer> Racer(const std::string& id) {
    auto racer = std::make_shared<BotsTests::BotRacer>(id, RidePlayerType::Bot);
    racer->data = std::make_shared<Corvel::Brolt::RidePlayerData>();
    racer->data->id_ = id;
    racer->data->smilesPackInfo = Corvel::DB::DBList::GetItem<Corvel::Brolt::SmilePackInfo>("DefaultSmiles");
    racer->data->bikeData_ = std::make_shared<Corvel::Brolt::BikeData>();
    for (const char* part : kParts) {
        auto data = std::make_shared<Corvel::Brolt::BikePartData>();
        const std::string name = std::string("Fixture") + part;
        data->partType = Corvel::DB::DBList::GetItem<Corvel::Brolt::BikePartType>(name);
        data->partInfo = Corvel::DB::DBList::GetItem<Corvel::Brolt::BikePartInfo>(name + "Model");
        // One style for all eight parts.
        data->styleInfo = Corvel::DB::DBList::GetItem<Corvel::Brolt::BikePartStyleInfo>("FixtureRed");
        racer->data->bikeData_->parts.push_back(data);
    }
    racer->data->riderData_ = std::make_shared<Corvel::Brolt::RiderData>(
        Corvel::DB::DBList::GetItem<Corvel::Brolt::RiderSuitInfo>("PlaceholderSuit"),
        Corvel::DB::DBList::GetItem<Corvel::Brolt::RiderSuitStyleInfo>("PlaceholderStyle"));
    return racer;
}

// Wipes the static state that outlives a player, so that a race starts the same whatever ran
// before it. It also drops the ride event handlers; those added by RunRace refer to its local
// result and must be gone before that goes out of scope.
void ClearStatics() {
    RaceTests::ClearRideEvents();
    Ride::ResetStatics();
    Corvel::Scenes::Reset();
    Corvel::Brolt::BikeDynamicNitro::Reset();
    Corvel::Brolt::BikeUtils::Reset();
    Corvel::Brolt::RideUnitSmiles::ResetStatics();
    Corvel::DB::DBList::Clear();
}

// One race from set-up to 120 s of race time, in a player of its own, so that two races
// with one seed start from the same state.
RaceResult RunRace(int32_t seed, const std::string& controllerTypeName) {
    RaceResult result;
    Engine::TestPlayer player(seed);
    BotsTests::RegisterBotsTestTypes();
    // Has to stand before UseGameData, because it empties the item list that the lookups below
    // depend on.
    ClearStatics();
    BikeTests::DynamicsTrackTest::UseGameData(player);
    Engine::SceneNode& scenesNode = Engine::SceneNode::Create("Scenes");
    // Inactive until _mainScene is set, so the component wakes with its field filled in.
    scenesNode.SetActive(false);
    Corvel::Scenes& scenes = scenesNode.AddComponent<Corvel::Scenes>();
    scenes._mainScene = Corvel::DB::DBList::GetItem<Corvel::SceneInfo>("Main");
    scenesNode.SetActive(true);
    // Must come before LoadScene, or the change of scene would destroy the node that carries it
    // out.
    Engine::Object::DontDestroyOnLoad(Engine::Ref<Engine::Object>(&scenesNode));
    scenes.LoadScene(Corvel::DB::DBList::GetItem<Corvel::SceneInfo>("TestRace"));
    // Loading is spread over frames. The cap of 500 keeps a load that doesn't end from hanging the
    // test.
    for (int32_t frames = 0; scenes.sceneLoading() && frames < 500; ++frames) player.Step();

    Engine::SceneNode& node = Engine::SceneNode::Create("Ride");
    // The ride and its timer are both added before the node wakes, so the ride doesn't wake
    // without a clock beside it.
    node.SetActive(false);
    auto& ride = node.AddComponent<BotsTests::BotsRide>();
    node.AddComponent<Corvel::Brolt::LocalRideTimer>();
    node.SetActive(true);
    ride.set_unitInfo(Corvel::DB::DBList::GetItem<Corvel::Brolt::RideUnitInfo>("RacerUnit"));
    ride.agreeAtOnce = true;
    // The placeholder module, or the same one with another driver class.
    if (controllerTypeName.empty()) {
        const Engine::Ref<Engine::SceneNode> module = Engine::Resources::Load<Engine::SceneNode>(kBotsModule);
        if (module) Engine::Object::Instantiate(*module.get(), &ride.transform());
    } else {
        Engine::SceneNode& botsNode = Engine::SceneNode::Create("Bots");
        // The driver class, racer types and other fields are set while the node is inactive, so
        // the module doesn't wake with defaults.
        botsNode.SetActive(false);
        botsNode.transform().SetParent(&ride.transform(), false);
        auto& bots = botsNode.AddComponent<Corvel::Brolt::RideBots>();
        bots.controllerTypeName = controllerTypeName;
        bots.playerTypes = {RidePlayerType::Bot};
        // A straight line from (0, 0) to (1, 1) gives its input back: 0.2 stays 0.2.
        bots.difficult = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        bots.trackLayerMask = 1;
        bots.nitroEnabled = true;
        botsNode.SetActive(true);
    }
    ride.InitModules(true);

    // The keys must match the racer ids below; each id carries its value, as b2 does 0.2.
    ride.difficulty = {{"b2", 0.2f}, {"b5", 0.5f}, {"b8", 0.8f}};
    // CreateUnits works from this list, so it is filled first.
    ride.participants = {Racer("b2"), Racer("b5"), Racer("b8")};
    ride.CreateUnits();
    ride.InitUnits();
    ride.CreateTrack(kLevel, true);
    ride.OnTrackCreated();
    const std::shared_ptr<Engine::WaitInstruction> cache = ride.PrepareCache();
    // PrepareCache may return null, and then there is nothing to wait for. Otherwise the wait is
    // capped at 200 frames.
    for (int32_t frames = 0; cache != nullptr && cache->keepWaiting() && frames < 200; ++frames) player.Step();
    for (const Ride::PlayerPtr& racer : ride.players()) {
        Ride::ResetPlayer(*racer);
        ride.SpawnPlayer(racer);
    }
    ride.UpdatePlayersResultPosition();
    // Racers are appended as they finish, so the order of the list is the finish order, and a
    // racer still on the track has no entry.
    Ride::playerFinished.Add([&](const Ride::PlayerPtr& racer) {
        result.finishes.emplace_back(racer->playerId(), racer->stateData().rideTime());
    });
    Ride::playerDie.Add([&](const Ride::PlayerPtr& racer) { ++result.deaths[racer->playerId()]; });
    // Both handlers are in place before the start, since finishes and deaths are learned only
    // through these events.
    ride.StartRide(ride.timer() - ride.waitStartTime);
    for (const Ride::PlayerPtr& racer : ride.players()) {
        // Read before the first step of the race, so it holds just the emotes used up to and
        // including the start.
        result.emotesAtStart[racer->playerId()] =
            racer->unit()->GetComponent<Corvel::Brolt::RideUnitSmiles>()->currenUsages();
    }
    // Ends when everyone has finished or at 120 s of race time. Fewer finishes than racers
    // therefore means that somebody ran out of time.
    while (ride.rideTime() < 120.0f && result.finishes.size() < ride.players().size()) {
        BikeTests::DynamicsTrackTest::Steps(player, 1);
    }
    result.errors = static_cast<int32_t>(player.log().Count(LogType::Error));
    result.exceptions = static_cast<int32_t>(player.log().Count(LogType::Exception));
    for (const Engine::LogEntry& entry : player.log().entries()) {
        if (entry.type == LogType::Error || entry.type == LogType::Exception) result.problems.push_back(entry.message);
    }
    // Runs while the player still exists, after the log has been read.
    ClearStatics();
    return result;
}

class BotsRaceTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves a test early and skips the clearing at its end; this one still runs.
    void TearDown() override { ClearStatics(); }
};

TEST_F(BotsRaceTest, ThreeBotsFinishThePlaceholderTrackAndOneSeedGivesOneRace) {
    for (const char* controller :
         {"Corvel.Brolt.RideBotAI,Corvel.Brolt", "Corvel.Brolt.RideBotControllerTest,Corvel.Brolt"}) {
        SCOPED_TRACE(controller);
        const RaceResult first = RunRace(59, controller);
        EXPECT_EQ(first.errors, 0);
        EXPECT_EQ(first.exceptions, 0);
        for (const std::string& problem : first.problems) ADD_FAILURE() << problem;
        // Fatal on purpose: with too few finishers, the loop below would check only those who
        // arrived, and a second race would tell nothing more.
        ASSERT_EQ(first.finishes.size(), 3u);
        for (const auto& [id, time] : first.finishes) {
            SCOPED_TRACE(id);
            EXPECT_GT(time, 0.0);
            EXPECT_LT(time, 120.0);
        }
        const RaceResult second = RunRace(59, controller);
        // Race times are compared as exact doubles with no tolerance, so the smallest drift
        // between two runs of seed 59 fails here, as does a swap in the finish order.
        EXPECT_EQ(second.finishes, first.finishes);
        EXPECT_EQ(second.emotesAtStart, first.emotesAtStart);
        EXPECT_EQ(second.deaths, first.deaths);
    }
}

TEST_F(BotsRaceTest, ThePlaceholderDataGivesBotsTheStandardDriverAndEmotes) {
    Engine::TestPlayer player;
    BotsTests::RegisterBotsTestTypes();
    ClearStatics();
    BikeTests::DynamicsTrackTest::UseGameData(player);
    const Engine::Ref<Engine::SceneNode> module = Engine::Resources::Load<Engine::SceneNode>(kBotsModule);
    ASSERT_TRUE(module);
    const auto* bots = module->GetComponent<Corvel::Brolt::RideBots>();
    ASSERT_NE(bots, nullptr);
    EXPECT_EQ(bots->playerTypes, std::vector<RidePlayerType>{RidePlayerType::Bot});
    EXPECT_EQ(bots->controllerTypeName, "Corvel.Brolt.RideBotAI,Corvel.Brolt");
    EXPECT_TRUE(bots->nitroEnabled);
    // Both ends and a point between them: the curve has to hand back its input, 0.3 for 0.3.
    for (const float t : {0.0f, 0.3f, 1.0f}) EXPECT_NEAR(bots->difficult.Evaluate(t), t, 1e-5f);
    auto& ride = Engine::SceneNode::Create("Ride").AddComponent<BotsTests::BotsRide>();
    // The template is enough to check the type name; whether that name leads to a real class is
    // checked on a copy placed under a ride.
    const auto& clone = Engine::Object::Instantiate(*module.get(), &ride.transform());
    ASSERT_NE(clone.GetComponent<Corvel::Brolt::RideBots>()->controllerType(), nullptr);

    const auto pack = Corvel::DB::DBList::GetItem<Corvel::Brolt::SmilePackInfo>("DefaultSmiles");
    ASSERT_TRUE(pack);
    std::vector<Engine::KeyCode> keys;
    for (const auto& smile : pack->smiles) keys.push_back(smile->keyCode);
    // The order counts too: the first emote of the pack belongs to key 1, the third to key 3.
    EXPECT_EQ(keys, (std::vector<Engine::KeyCode>{Engine::KeyCode::Alpha1, Engine::KeyCode::Alpha2,
                                                  Engine::KeyCode::Alpha3}));
    const auto unit = Corvel::DB::DBList::GetItem<Corvel::Brolt::RideUnitInfo>("RacerUnit");
    ASSERT_TRUE(unit);
    const Engine::Ref<Engine::SceneNode> unitTemplate =
        Engine::Resources::Load<Engine::SceneNode>("DB/Race/RacerUnit@Prefab");
    ASSERT_TRUE(unitTemplate);
    EXPECT_NE(unitTemplate->GetComponent<Corvel::Brolt::RideUnitSmiles>(), nullptr);
    EXPECT_EQ(player.log().Count(LogType::Error), 0u);
    // Warnings count as well, so the placeholder data must load and instantiate without a single
    // complaint.
    EXPECT_EQ(player.log().Count(LogType::Warning), 0u);
    // TearDown clears again, but only after the local player is destroyed; this call does it while
    // the player is alive.
    ClearStatics();
}

}  // namespace BotsRaceTests
