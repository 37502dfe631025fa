/*
 * Tests the building of a track from a level string and its hand-over to the race controller:
 * lanes, start and finish points, pieces and scene bounds. RideTrackTest assembles a small track
 * by hand, so each expected number can be worked out from the piece lengths; PlaceholderTrackTest
 * loads the game's own race scene and also rides it. In both, CreateTrack must come before
 * OnTrackCreated, which fills the values that the tests read. ExpectHandOver holds the checks
 * shared by both fixtures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/scenes/scene_info.h"
#include "app/scenes/scenes.h"
#include "bike/bike_utils.h"
#include "bike/dynamics/bike_dynamic_nitro.h"
#include "bike/support/dynamics_track.h"
#include "bike/support/scripted_bike_driver.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/bounds.h"
#include "race/ride.h"
#include "race/ride_finish_point.h"
#include "race/support/race_test_support.h"
#include "race/track/track_base.h"
#include "race/track/track_item_bounds.h"
#include "race/track/track_item_utils.h"
#include "race/track/track_markers.h"
#include "race/track/track_scene_items.h"

namespace RideTrackTests {

using Corvel::Brolt::ITrackItem;
using Corvel::Brolt::Ride;
using Corvel::Brolt::RideFinishPoint;
using Corvel::Brolt::RideStartPoint;
using Corvel::Brolt::TrackBase;
using Corvel::Brolt::TrackItemBounds;
using Corvel::Brolt::TrackItemCustom;
using Corvel::Brolt::TrackItemUtils;
using Corvel::Brolt::TrackSceneItems;
using Engine::LogType;
using Engine::Ref;
using Engine::SceneNode;
using Engine::Vector3;
using RaceTests::Journal;

// The controller's hand-over checks that hold for any built track.
void ExpectHandOver(const Ride& ride, const TrackBase& track) {
    // The sizes are asserted first because the loop indexes both lists. The pieces are compared by
    // address: the controller must hold the very same objects in the same order.
    ASSERT_EQ(ride.items().size(), track.generatedItems().size());
    for (size_t i = 0; i < ride.items().size(); ++i) EXPECT_EQ(ride.items()[i].get(), track.generatedItems()[i].get());
    ASSERT_EQ(ride.baseSpawns().size(), track.playerLines.size());
    for (size_t i = 0; i < track.playerLines.size(); ++i) {
        // Lanes are handed over in world space: a track at x = 3 with a line at 2 gives 5.
        EXPECT_FLOAT_EQ(ride.baseSpawns()[i], track.transform().position().x + track.playerLines[i]);
    }
    EXPECT_EQ(ride.startWorldZ(), ride.startWorldPoint().z);
    EXPECT_EQ(ride.endWorldZ(), ride.endWorldPoint().z);
    const Engine::Bounds& bounds = ride.GetSceneBounds();
    // The origin belongs to the list because a missing marker is read as the origin, and the box
    // must hold it even then.
    for (const Vector3& point : {Vector3::zero, ride.startWorldPoint(), ride.endWorldPoint()}) {
        EXPECT_TRUE(bounds.Contains(point)) << point.x << " " << point.y << " " << point.z;
    }
    for (const Ref<ITrackItem>& item : ride.items()) {
        const TrackItemBounds* stored = item->sceneNode().GetComponent<TrackItemBounds>();
        ASSERT_NE(stored, nullptr);
        // Each piece's stored box is 20 wide and centred on the start point, whatever the piece
        // itself measures: a start at x = 3 gives -7 to 13.
        EXPECT_FLOAT_EQ(stored->bounds.size().x, 20.0f);
        EXPECT_FLOAT_EQ(stored->bounds.center.x, ride.startWorldPoint().x);
        EXPECT_TRUE(bounds.Contains(stored->bounds.min()));
        EXPECT_TRUE(bounds.Contains(stored->bounds.max()));
    }
}

// A scene track of pieces "start" (its start marker 5 in), "mid" and "finish" (its finish
// marker 10 in), with a race whose camera module notes its resets.
class RideTrackTest : public RaceTests::RaceTest {
protected:
    // The camera item must be written before MakeRide, which makes the controller for the race
    // kind that the items define. InitModules then brings in the probe whose resets the journal
    // shows.
    void SetUp() override {
        RaceTest::SetUp();
        AddModule("Cameras", "RaceTests.CameraProbe,RaceTests");
        WriteItems();
        ride = &MakeRide();
        ride->InitModules(true);
        // Noted in the same journal as the camera reset, so the tests can check which of the two
        // comes first.
        Ride::trackCreated.Add([] { Journal().push_back("trackCreated"); });

        SceneNode& node = SceneNode::Create("Track");
        // Inactive while it is filled, so that the builder wakes with its lines and pieces in
        // place.
        node.SetActive(false);
        // An offset from the origin, so that a mix-up of local and world positions changes the
        // results.
        node.transform().set_position(Vector3(3, 0, 0));
        builder = &node.AddComponent<TrackSceneItems>();
        builder->playerLines = {0, 2, 4};
        builder->items_.emplace_back(&Piece("start", 30, Marker::Start));
        builder->items_.emplace_back(&Piece("mid", 40, Marker::None));
        builder->items_.emplace_back(&Piece("finish", 20, Marker::Finish));
        node.SetActive(true);
    }

    enum class Marker { None, Start, Finish };
    // Makes a piece whose end point, 2 up and `length` ahead, is where the next piece is joined.
    // The marker is a child node, so it moves with the piece when the track is built.
    static TrackItemCustom& Piece(const std::string& name, float length, Marker marker) {
        SceneNode& node = SceneNode::Create(name);
        TrackItemCustom& piece = node.AddComponent<TrackItemCustom>();
        piece.endPoint = Vector3(0, 2, length);
        if (marker != Marker::None) {
            SceneNode& point = SceneNode::Create(name + "Point");
            // False keeps the marker's position relative to the piece.
            point.transform().SetParent(&node.transform(), false);
            if (marker == Marker::Start) {
                point.transform().set_localPosition(Vector3(0, 1, 5));
                point.AddComponent<RideStartPoint>();
            } else {
                point.transform().set_localPosition(Vector3(0, 1, 10));
                point.AddComponent<RideFinishPoint>();
            }
        }
        return piece;
    }
    // The journal is emptied first, so that it holds only the events of this build.
    void Build(const std::string& level) {
        Journal().clear();
        ASSERT_NE(ride->CreateTrack(level, true), nullptr);
        ride->OnTrackCreated();
    }

    RaceTests::TestRide* ride = nullptr;
    TrackSceneItems* builder = nullptr;
};

TEST_F(RideTrackTest, TheBuiltTrackIsCachedAndTheCamerasReset) {
    Build("start|mid|finish");
    EXPECT_EQ(ride->track(), builder);
    ExpectHandOver(*ride, *builder);
    EXPECT_EQ(ride->baseSpawns(), (std::vector<float>{3, 5, 7}));
    EXPECT_EQ(ride->startWorldPoint(), Vector3(3, 1, 5));
    // The finish piece begins at the end points of the two before it: z is 30 + 40 + 10 = 80, and
    // y is 2 + 2 plus the marker's own 1.
    EXPECT_EQ(ride->endWorldPoint(), Vector3(3, 5, 80));
    EXPECT_EQ(ride->startWorldZ(), 5.0f);
    EXPECT_EQ(ride->endWorldZ(), 80.0f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"trackCreated", "ResetCameras"}));
    // The box runs from 10 before the first piece to 10 past the last one.
    EXPECT_FLOAT_EQ(ride->GetSceneBounds().min().z, -10.0f);
    // The three pieces are 30 + 40 + 20 = 90 long, and 10 are added.
    EXPECT_FLOAT_EQ(ride->GetSceneBounds().max().z, 100.0f);
    EXPECT_FLOAT_EQ(ride->GetSceneBounds().min().x, -7.0f);
    EXPECT_FLOAT_EQ(ride->GetSceneBounds().max().x, 13.0f);
}

TEST_F(RideTrackTest, AMissingStartOrFinishMarkerIsLoggedAndReadAsTheOrigin) {
    struct Row {
        const char* level;
        bool start;
        bool finish;
    };
    // The rows share one controller and one builder. "mid|finish" follows "start|mid", so a start
    // marker left over from the earlier build would be found and its warning would not come.
    const Row rows[] = {
        {"mid", false, false}, {"start|mid", true, false}, {"mid|finish", false, true}, {"", false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        // The log keeps growing over the rows, so each row compares the counts before and after
        // its own build.
        const int32_t startWarnings = Count(LogType::Warning, "No ride start point");
        const int32_t finishWarnings = Count(LogType::Warning, "No ride finish point");
        Build(row.level);
        // The pieces of the previous build are gone from the scene's searches at once.
        EXPECT_EQ(Count(LogType::Warning, "No ride start point") - startWarnings, row.start ? 0 : 1);
        EXPECT_EQ(Count(LogType::Warning, "No ride finish point") - finishWarnings, row.finish ? 0 : 1);
        if (!row.start) {
            EXPECT_EQ(ride->startWorldPoint(), Vector3::zero);
        }
        if (!row.finish) {
            EXPECT_EQ(ride->endWorldPoint(), Vector3::zero);
        }
        // Holds for the empty level too: there are no pieces, but the lanes are still handed over.
        ExpectHandOver(*ride, *builder);
        EXPECT_EQ(Journal(), (std::vector<std::string>{"trackCreated", "ResetCameras"}));
    }
}

// The placeholder race scene of the game data, loaded through the game's scene loader.
class PlaceholderTrackTest : public RaceTests::RaceTest {
protected:
    static constexpr const char* kLevel = "Start|Flat|Ramp|Bumps|Hill|Finish";

    // Switches to the game data, empties the item list so that lookups read from it, and loads the
    // race scene through the game's loader before the controller is made.
    void SetUp() override {
        RaceTest::SetUp();
        BikeTests::DynamicsTrackTest::UseGameData(player);
        Corvel::DB::DBList::Clear();
        Corvel::Scenes::Reset();
        SceneNode& node = SceneNode::Create("Scenes");
        node.SetActive(false);
        Corvel::Scenes& scenes = node.AddComponent<Corvel::Scenes>();
        scenes._mainScene = Corvel::DB::DBList::GetItem<Corvel::SceneInfo>("Main");
        node.SetActive(true);
        // Loading the race scene would otherwise take the loader's node away in the middle of its
        // own work.
        Engine::Object::DontDestroyOnLoad(Ref<Engine::Object>(&node));
        scenes.LoadScene(Corvel::DB::DBList::GetItem<Corvel::SceneInfo>("TestRace"));
        // Steps frames until the load is done, 500 at most, so that a stuck load fails the
        // assertion below.
        for (int32_t frames = 0; scenes.sceneLoading() && frames < 500; ++frames) player.Step();
        ASSERT_FALSE(scenes.sceneLoading());
        // The controller and the track built later rely on the race scene being the active one.
        ASSERT_EQ(Engine::SceneManager::GetActiveScene().name(), "TestRace");
        ride = &MakeRide("");
    }
    // The loader and the bike code keep static state, which is cleared before the base fixture is
    // taken down.
    void TearDown() override {
        Corvel::Scenes::Reset();
        Corvel::Brolt::BikeDynamicNitro::Reset();
        Corvel::Brolt::BikeUtils::Reset();
        RaceTest::TearDown();
    }

    RaceTests::TestRide* ride = nullptr;
};

TEST_F(PlaceholderTrackTest, TheDefaultLevelBuildsAndIsHandedOver) {
    ASSERT_NE(ride->CreateTrack(kLevel, true), nullptr);
    ride->OnTrackCreated();
    ASSERT_NE(ride->track(), nullptr);
    // A missing start or finish marker would be logged as a warning, so a count of 0 also shows
    // that both were found.
    EXPECT_EQ(player.log().Count(LogType::Warning), 0u);
    EXPECT_EQ(player.log().Count(LogType::Error), 0u);
    EXPECT_EQ(Count(LogType::Log, "Track length: 230.000m"), 1);
    std::vector<std::string> names;
    for (const Ref<ITrackItem>& item : ride->items()) names.push_back(item->itemName());
    EXPECT_EQ(names, (std::vector<std::string>{"Start", "Flat", "Ramp", "Bumps", "Hill", "Finish"}));
    ExpectHandOver(*ride, *ride->track());
    EXPECT_EQ(ride->baseSpawns(), (std::vector<float>{0, 2, 4, 6, 8, 10, 12, 14}));
    // Both markers stand at x = 7, midway between the outer lanes at 0 and 14. From z = 10 to z =
    // 210 the ride is 200 long, out of the 230 that were logged.
    EXPECT_EQ(ride->startWorldPoint(), Vector3(7, 3, 10));
    EXPECT_EQ(ride->endWorldPoint(), Vector3(7, 3, 210));
    ASSERT_NE(ride->trackStart(), nullptr);
    EXPECT_TRUE(ride->trackStart()->cameraStartPoint);
    // One spawn marker a piece, moved out of the bikes' way.
    EXPECT_EQ(Engine::SceneManager::FindObjectsOfType<Corvel::Brolt::RideSpawnPoint>().size(), 6u);
}

TEST_F(PlaceholderTrackTest, AFullThrottleBikeOnLaneZeroRidesFromStartToFinish) {
    ASSERT_NE(ride->CreateTrack(kLevel, true), nullptr);
    ride->OnTrackCreated();
    ASSERT_FALSE(ride->baseSpawns().empty());
    // The bike is loaded directly on lane 0, without racers or units, so that only the track and
    // the bike's dynamics are tested.
    SceneNode& bike = BikeTests::DynamicsTrackTest::LoadControllerBike(
        Vector3(ride->baseSpawns()[0], BikeTests::DynamicsTrackTest::kRideHeight, ride->startWorldZ()));
    // A single entry from 0 on, with the throttle fully open for the whole ride.
    bike.AddComponent<BikeTests::ScriptedBikeDriver>().script = {{0, {0, 0, 1, 0}}};
    Ride::rideStart.Invoke();  // the start piece's gate opens at the race's start
    const float bottom = ride->GetSceneBounds().min().y;
    float lowest = bike.transform().position().y;
    int32_t steps = 0;
    // 60 s of game time at most, in fixed steps.
    constexpr int32_t kMaxSteps = 3000;
    // Ends at the finish line or at the step limit; the checks after the loop tell the two apart.
    while (bike.transform().position().z <= ride->endWorldZ() && steps < kMaxSteps) {
        BikeTests::DynamicsTrackTest::Steps(player, 1);
        // The lowest point is kept for the whole ride, since a bike that dropped through a gap
        // could otherwise go unnoticed.
        lowest = std::min(lowest, bike.transform().position().y);
        ++steps;
    }
    EXPECT_GT(bike.transform().position().z, ride->endWorldZ()) << "after " << steps << " steps";
    EXPECT_LT(steps, kMaxSteps);
    EXPECT_GT(lowest, bottom);
    EXPECT_GT(lowest, -1.0f);
    // Compared exactly: nothing on the ride may push the bike sideways off its lane.
    EXPECT_EQ(bike.transform().position().x, ride->baseSpawns()[0]);
}

}  // namespace RideTrackTests
