// The offline race end to end: the placeholder race scene, the OfflineRide template and the
// test room (the caller and three bots), every bike driven by the bike tests' scripted driver.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/scenes/scene_info.h"
#include "app/scenes/scenes.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/support/dynamics_track.h"
#include "bike/support/scripted_bike_driver.h"
#include "core/json/hash.h"
#include "core/json/json_list.h"
#include "core/json/json_values_utils.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "online/base_ride_network.h"
#include "online/support/offline_race_support.h"
#include "race/ride_info.h"
#include "race/ride_player_type.h"
#include "race/ride_unit.h"
#include "race/support/race_test_support.h"
#include "race/track/i_track_item.h"
#include "race/track/track_item_utils.h"
#include "services/analytics/ride_analytics_manager.h"

namespace OfflineRaceEndToEndTests {

using Corvel::Brolt::BaseRideNetwork;
using Corvel::Brolt::Ride;
using Corvel::Brolt::RideNetworkPlayerSlot;
using Engine::LogType;

struct Outcome {
    std::vector<std::string> finishOrder;
    std::map<std::string, float> times;
    double localFinishAt = -1;
    double firstOtherFinishAt = -1;
    double rideFinishAt = -1;
    std::map<std::string, float> progress;
};

class OfflineRaceEndToEndTest : public OfflineRaceTests::OfflineRaceTest {
protected:
    void SetUp() override {
        OfflineRaceTest::SetUp();
        // These races are driven by scripts alone: the bot and keyboard drivers (tested on their
        // own) would take the bikes from them.
        for (const char* module : {"Bots", "Input"}) {
            if (auto info = Corvel::DB::DBList::GetItem<Corvel::Brolt::RideModuleInfo>(module)) info->enabled = false;
        }
        // Every new bike gets its racer's scripted driver.
        Ride::playerBikeCreated.Add([this](const Ride::PlayerPtr& racer) {
            Corvel::Brolt::BikeConstructor* bike = racer->unit()->bike();
            if (bike == nullptr) return;
            bike->sceneNode().AddComponent<BikeTests::ScriptedBikeDriver>().script = {
                {0, {0, 0, throttle[racer->playerId()], 0}}};
        });
    }

    // Sets up a race on the test room and rides it until it has finished (or `limit` frames).
    Outcome RideRace(int32_t limit) {
        Engine::Random::InitState(7);
        Outcome outcome;
        BaseRideNetwork& race = MakeRace();
        Frames(2);
        SetRequest(race, TestRoom());
        RunSetUp(race);
        current = &race;
        const Engine::Ref<BaseRideNetwork> alive(&race);
        auto onFinished = Ride::playerFinished.Add([&](const Ride::PlayerPtr& racer) {
            outcome.finishOrder.push_back(racer->playerId());
            if (racer == race.localPlayer()) {
                outcome.localFinishAt = race.timer();
            } else if (outcome.firstOtherFinishAt < 0) {
                outcome.firstOtherFinishAt = race.timer();
            }
        });
        auto onRideFinish = Ride::rideFinish.Add([&] { outcome.rideFinishAt = race.timer(); });
        for (int32_t step = 0; step < limit && alive && !race.isRideFinished(); ++step) {
            BikeTests::DynamicsTrackTest::Steps(player, 1);
            if (onStep) onStep(race);
        }
        Ride::playerFinished.Remove(onFinished);
        Ride::rideFinish.Remove(onRideFinish);
        for (const auto& slot : race.allPlayers()) {
            if (slot->stateData().finished) outcome.times[slot->playerId()] = slot->stateData().rideTime();
            outcome.progress[slot->playerId()] = slot->stateData().rideProgress;
        }
        return outcome;
    }
    std::shared_ptr<RideNetworkPlayerSlot> Racer(const std::string& id) const {
        for (const auto& slot : current->allPlayers()) {
            if (slot->playerId() == id) return slot;
        }
        return nullptr;
    }

    std::map<std::string, float> throttle{{"", 1.0f}, {"bot1", 0.35f}, {"bot2", 0.3f}, {"bot3", 0.32f}};
    std::function<void(BaseRideNetwork&)> onStep;
    BaseRideNetwork* current = nullptr;
};

TEST_F(OfflineRaceEndToEndTest, FourRacersRideACrashRespawnsAtItsCheckpointAndTheLocalFinishEndsTheRace) {
    OfflineRaceTests::EventProbe& probe = Probe();
    double dieSentAt = -1, respawnedAt = -1;
    bool respawnChecked = false;
    onStep = [&](BaseRideNetwork& race) {
        const auto bot = Racer("bot1");
        if (dieSentAt < 0 && race.isRideStarted() && race.rideTime() >= 6.0f) {
            ASSERT_TRUE(race.PlayerDie(bot));
            ASSERT_NE(probe.First("die"), nullptr);
            dieSentAt = probe.First("die")->sendedAt;
            EXPECT_TRUE(bot->stateData().dead);
        }
        if (respawnedAt >= 0 && !respawnChecked) {
            respawnChecked = true;
            // Beside its checkpoint's spawn marker, 0.5 above it, on its lane.
            const Engine::Vector3 at = bot->unit()->bike()->transform().position();
            const Engine::Vector3 spawn = race.GetSpawnPoint(bot->stateData().wayIndex, bot->stateData().pointId);
            EXPECT_GT(bot->stateData().pointId, 0);
            EXPECT_EQ(at.x, spawn.x);
            EXPECT_NEAR(at.y, spawn.y + 0.5f, 0.05f);
            EXPECT_NEAR(at.z, spawn.z, 0.05f);
        }
    };
    Ride::playerRespawn.Add([&](const Ride::PlayerPtr& racer) {
        if (dieSentAt >= 0 && racer->playerId() == "bot1" && respawnedAt < 0) respawnedAt = current->timer();
    });
    const Outcome outcome = RideRace(2500);
    ASSERT_NE(current, nullptr);
    BaseRideNetwork& race = *current;
    EXPECT_EQ(probe.Count("die"), 1);
    ASSERT_GE(respawnedAt, 0);
    EXPECT_GE(respawnedAt, dieSentAt + 3.0 - 1e-5);
    EXPECT_LT(respawnedAt, dieSentAt + 3.0 + 0.021);
    EXPECT_TRUE(respawnChecked);

    // The local racer finished first and ended the race at once.
    ASSERT_FALSE(outcome.finishOrder.empty());
    EXPECT_EQ(outcome.finishOrder[0], "");
    EXPECT_EQ(outcome.rideFinishAt, outcome.localFinishAt);
    EXPECT_TRUE(race.isLocalPlayerWin());
    // Every bike was driven.
    for (const auto& [id, progress] : outcome.progress) {
        SCOPED_TRACE(id);
        EXPECT_GT(progress, 0.25f);
    }
    // Each finisher was seen crossing here, at the time that stands.
    for (const auto& slot : race.allPlayers()) {
        if (!slot->stateData().finished) continue;
        EXPECT_TRUE(slot->localFinished);
        EXPECT_NEAR(slot->localRideTime, slot->stateData().rideTime(), 0.0011f);
    }
    EXPECT_EQ(probe.Count("finished"), static_cast<int32_t>(outcome.finishOrder.size()));
    EXPECT_EQ(player.log().Count(LogType::Error), 0u);
    EXPECT_EQ(player.log().Count(LogType::Exception), 0u);

    // Exit goes back to the scene the race came from.
    race.Exit();
    Corvel::Scenes* scenes = Corvel::Scenes::instance();
    ASSERT_NE(scenes, nullptr);
    for (int32_t frames = 0; scenes->sceneLoading() && frames < 500; ++frames) player.Step();
    EXPECT_EQ(scenes->currentScene(), shop);
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "Shop");
}

TEST_F(OfflineRaceEndToEndTest, WithTheLocalRacerSlowestTheRaceEndsTheGracePeriodAfterTheFirstFinish) {
    throttle[""] = 0.0f;
    throttle["bot1"] = 1.0f;
    const Outcome outcome = RideRace(3000);
    ASSERT_GE(outcome.firstOtherFinishAt, 0);
    EXPECT_EQ(outcome.finishOrder[0], "bot1");
    EXPECT_EQ(outcome.localFinishAt, -1);
    EXPECT_GE(outcome.rideFinishAt, outcome.firstOtherFinishAt + 20.0 - 1e-6);
    EXPECT_LT(outcome.rideFinishAt, outcome.firstOtherFinishAt + 20.0 + 0.021);
    EXPECT_EQ(player.log().Count(LogType::Exception), 0u);
}

TEST_F(OfflineRaceEndToEndTest, TwoRunsWithTheSameSeedFinishAlike) {
    const Outcome first = RideRace(2500);
    ASSERT_FALSE(first.finishOrder.empty());
    // Back out and in again, as a player would.
    current->Exit();
    Corvel::Scenes* scenes = Corvel::Scenes::instance();
    for (int32_t frames = 0; scenes->sceneLoading() && frames < 500; ++frames) player.Step();
    scenes->LoadScene(Corvel::DB::DBList::GetItem<Corvel::SceneInfo>("TestRace"));
    for (int32_t frames = 0; scenes->sceneLoading() && frames < 500; ++frames) player.Step();
    ASSERT_EQ(Engine::SceneManager::GetActiveScene().name(), "TestRace");
    const Outcome second = RideRace(2500);
    EXPECT_EQ(first.finishOrder, second.finishOrder);
    ASSERT_EQ(first.times.size(), second.times.size());
    // The track's moving props keep their own clocks from the scene's load, so a second race
    // in one process meets them in another phase: close, not equal. A fresh game process
    // gives one table for one seed (the game's race test).
    for (const auto& [id, time] : first.times) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(second.times.contains(id));
        EXPECT_NEAR(second.times.at(id), time, 0.2f);
    }
    for (const auto& [id, progress] : first.progress) EXPECT_NEAR(second.progress.at(id), progress, 0.05f) << id;
}

}  // namespace OfflineRaceEndToEndTests

namespace OfflineRaceEndToEndTests {

// The race's crash points: the offline race's own module, crashes made by the test at chosen
// places of the built track, read as the finish request would.
TEST_F(OfflineRaceEndToEndTest, TheLocalRacersCrashesAreCountedPerTrackPieceForTheFinishRequest) {
    using Corvel::Brolt::Analytics::RideAnalyticsManager;
    BaseRideNetwork& race = MakeRace();
    Frames(2);
    SetRequest(race, TestRoom());
    RunSetUp(race);
    for (int32_t step = 0; step < 1000 && !race.isRideStarted(); ++step) BikeTests::DynamicsTrackTest::Steps(player, 1);
    ASSERT_TRUE(race.isRideStarted());
    auto* analytics = Ride::GetModule<RideAnalyticsManager>();
    ASSERT_NE(analytics, nullptr);
    const auto& items = race.items();
    // The placeholder track: six pieces.
    ASSERT_GE(items.size(), 6u);
    const Ride::PlayerPtr local = race.localPlayer();
    Ride::PlayerPtr bot;
    for (const auto& slot : race.allPlayers()) {
        if (slot->playerType() == Corvel::Brolt::RidePlayerType::Bot) bot = slot;
    }
    ASSERT_NE(bot, nullptr);
    // Another human on the local racer's own bike: only its kind tells it apart.
    auto remote = std::make_shared<RaceTests::TestRidePlayer>("remote", Corvel::Brolt::RidePlayerType::OtherPlayer);
    remote->set_unit(local->unit());
    Corvel::Brolt::BikeConstructor* bike = local->unit()->bike();
    ASSERT_NE(bike, nullptr);
    // A crash of `racer` with the local bike half a metre into `piece`, or before the track.
    auto crash = [&](const Ride::PlayerPtr& racer, int32_t piece) {
        const float start =
            Corvel::Brolt::TrackItemUtils::GetStartPoint(*items[static_cast<size_t>(std::max(0, piece))]).z;
        Engine::Vector3 at = bike->transform().position();
        at.z = piece < 0 ? start - 5.0f : start + 0.5f;
        bike->transform().set_position(at);
        Ride::playerDie.Invoke(racer);
    };
    auto name = [&](int32_t piece) { return items[static_cast<size_t>(piece)]->itemName(); };
    struct Case {
        const char* name;
        std::vector<std::pair<Ride::PlayerPtr, int32_t>> crashes;
        std::vector<std::pair<std::string, int32_t>> points;
    };
    const Case cases[] = {
        {"none", {}, {}},
        {"three on one piece", {{local, 3}, {local, 3}, {local, 3}}, {{name(3), 3}}},
        {"on pieces 5, 2, 5", {{local, 5}, {local, 2}, {local, 5}}, {{name(5), 2}, {name(2), 1}}},
        {"before the first piece's start", {{local, -1}}, {{name(0), 1}}},
        {"a bot's and a remote racer's", {{bot, 4}, {remote, 4}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is a new race: its start empties the points of the last one.
        Ride::rideStart.Invoke();
        for (const auto& [racer, piece] : c.crashes) crash(racer, piece);
        Corvel::Json::Hash data;
        analytics->FillFinishData(data);
        const Engine::Any* list = data.Get("crashPoints");
        ASSERT_NE(list, nullptr);
        Corvel::Json::JsonListView view;
        ASSERT_TRUE(Corvel::Json::JsonListView::TryFrom(*list, view));
        std::vector<std::pair<std::string, int32_t>> points;
        for (int32_t i = 0; i < view.Count(); ++i) {
            const Corvel::Json::JsonObject* entry = Corvel::Json::AsJsonObject(view.Get(i));
            ASSERT_NE(entry, nullptr);
            points.emplace_back(Corvel::Json::JsonValuesUtils::GetString(*entry, "itemId"),
                                Corvel::Json::JsonValuesUtils::GetInt32(*entry, "crashes"));
        }
        EXPECT_EQ(points, c.points);
    }
}

}  // namespace OfflineRaceEndToEndTests
