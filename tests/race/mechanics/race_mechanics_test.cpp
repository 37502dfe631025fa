/*
 * Raises the race's events and checks what the components listening to them do to the scene, the
 * racers and the log. The gate tests need no race, only the events and stepped time. The others
 * share a fixture with a race, three racers and a journal that notes each crash. A test that needs
 * racers on a track calls SetUpRace first, and the journal is cleared before the part being
 * judged, so its content shows exactly what happened from then on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/bike_data.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "race/mechanics/ride_check_player_bounds.h"
#include "race/mechanics/ride_events.h"
#include "race/mechanics/ride_module_unit_template.h"
#include "race/mechanics/start_blocker_mechanism.h"
#include "race/ride.h"
#include "race/ride_finish_point.h"
#include "race/ride_player_data.h"
#include "race/ride_unit.h"
#include "race/scenery/track_triggers.h"
#include "race/support/race_test_support.h"
#include "race/track/track_item_base.h"
#include "race/track/track_markers.h"
#include "race/track/track_scene_items.h"

namespace RaceMechanicsTests {

using Corvel::Brolt::Ride;
using Corvel::Brolt::RidePlayerType;
using Engine::LogType;
using Engine::Quaternion;
using Engine::Ref;
using Engine::SceneNode;
using Engine::Vector3;
using RaceTests::Journal;
using RaceTests::TestRidePlayer;

// Start gate, on the race's events alone.
class StartGateTest : public RaceTests::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        // The pose is set before the gate is added, because this is the pose the countdown must
        // bring the node back to.
        node.transform().set_localPosition(Vector3(1, 2, 3));
        node.transform().set_localRotation(closed);
        node.AddComponent<Engine::BoxCollider>();
        body = &node.AddComponent<Engine::Rigidbody>();
        gate = &node.AddComponent<Corvel::Brolt::StartBlockerMechanism>();
    }
    // This measures how far the gate has swung, so a growing value from frame to frame means it is
    // still opening.
    float AngleFromClosed() const { return Quaternion::Angle(node.transform().localRotation(), closed); }

    const Quaternion closed = Quaternion::Euler(0, 30, 0);
    SceneNode& node = SceneNode::Create("Gate");
    Engine::Rigidbody* body = nullptr;
    Corvel::Brolt::StartBlockerMechanism* gate = nullptr;
};

TEST_F(StartGateTest, ClosedAtEveryCountdownAndOpenHalfASecondAfterTheStart) {
    // SetUp does not make the body kinematic itself, so this is the gate's doing, before any event
    // has been raised.
    EXPECT_TRUE(body->isKinematic());
    // The open pose is an absolute rotation: the 30 degrees of the closed pose are not kept in it.
    const Quaternion open = Quaternion::Euler(-90, 0, 0);
    // The first countdown finds a gate that was not opened yet. The second finds it open and moved
    // to (9, 9, 9), and has to restore both position and rotation.
    for (int32_t round = 0; round < 2; ++round) {
        Ride::ridePreStart.Invoke();
        EXPECT_FALSE(gate->isActivated) << round;
        EXPECT_EQ(node.transform().localPosition(), Vector3(1, 2, 3)) << round;
        EXPECT_EQ(node.transform().localRotation(), closed) << round;
        player.Frames(3, 0.1f);
        EXPECT_EQ(node.transform().localRotation(), closed) << round;

        Ride::rideStart.Invoke();
        EXPECT_TRUE(gate->isActivated);
        float last = 0.0f;
        // Four frames reach 0.4 s, still inside the half second, so the angle must grow with each
        // one. The two frames after the loop bring it to 0.6 s.
        for (int32_t frame = 0; frame < 4; ++frame) {
            player.Step(0.1f);
            const float angle = AngleFromClosed();
            EXPECT_GT(angle, last) << round << " " << frame;  // swinging
            last = angle;
        }
        player.Frames(2, 0.1f);  // past the half second
        EXPECT_EQ(node.transform().localRotation(), open) << round;
        EXPECT_FALSE(gate->swinging()) << round;
        // The gate was knocked meanwhile; the countdown puts it back.
        node.transform().set_localPosition(Vector3(9, 9, 9));
    }
}

TEST_F(StartGateTest, ActivateTwiceOrResetUnopenedDoesNothing) {
    node.transform().set_localPosition(Vector3(5, 5, 5));
    gate->Reset();  // never opened
    // A reset without an opening leaves the node where it is and does not pull it back to (1, 2,
    // 3).
    EXPECT_EQ(node.transform().localPosition(), Vector3(5, 5, 5));

    gate->Activate();
    player.Frames(3, 0.1f);
    const Quaternion midway = node.transform().localRotation();
    gate->Activate();  // no restart from closed
    EXPECT_EQ(node.transform().localRotation(), midway);
    player.Frames(3, 0.1f);
    // This is 0.6 s after the first Activate but only 0.3 s after the second. Had the second call
    // restarted the swing, the gate would still be on its way.
    EXPECT_EQ(node.transform().localRotation(), Quaternion::Euler(-90, 0, 0));

    // Disabled, it no longer follows the race.
    gate->set_enabled(false);
    Ride::ridePreStart.Invoke();
    EXPECT_TRUE(gate->isActivated);
}

constexpr float kPiece = 40.0f;
constexpr float kRise = 20.0f;

// A race over five pieces p0..p4 of 40 along z, each 20 higher than the last (so a piece's
// box bottom, 40 below its start, is above the track's bottom from p2 on); racers "me"
// (local), "remote" and "bot", with empty BikeConstructor bikes.
class RaceComponentsTest : public RaceTests::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        // Nothing falls on its own, so the heights in the bounds cases stay as they are set.
        Engine::Physics::set_gravity(Vector3::zero);
        WriteItem("Units/Unit", "Corvel.Brolt.RideUnitInfo,Corvel.Brolt", "Unit");
        Write("Units/Unit@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "Unit",
            "components": [{"type": "Corvel.Brolt.RideUnit,Corvel.Brolt", "fields": {"bikeTemplate": "Units/Bike"}}]}])");
        Write("Units/Bike.json", R"([{"type": "Engine.SceneNode,Engine", "name": "Bike",
            "components": [{"type": "Corvel.Brolt.BikeConstructor,Corvel.Brolt"}]}])");
        listed_.push_back("Units/Unit");
        WriteItem("Levels/Base", "RaceTests.BaseLevel,RaceTests", "Base");
        listed_.push_back("Levels/Base");
        WriteItems();
        ride = &MakeRide();
        ride->InitModules(true);
        ride->set_unitInfo(Corvel::DB::DBList::GetItem<Corvel::Brolt::RideUnitInfo>("Unit"));
        ride->agreeAtOnce = true;
        me = Racer("me", RidePlayerType::LocalPlayer);
        remote = Racer("remote", RidePlayerType::OtherPlayer);
        bot = Racer("bot", RidePlayerType::Bot);
        ride->participants = {me, remote, bot};
        // Each crash leaves one line naming the racer, so comparing the whole journal shows who
        // crashed and that it happened once.
        Ride::playerDie.Add([](const Ride::PlayerPtr& p) { Journal().push_back("playerDie " + p->playerId()); });
    }

    static std::shared_ptr<TestRidePlayer> Racer(const std::string& id, RidePlayerType type) {
        auto racer = Player(id, type);
        racer->data = std::make_shared<Corvel::Brolt::RidePlayerData>();
        racer->data->bikeData_ = std::make_shared<Corvel::Brolt::BikeData>();
        return racer;
    }

    void SetUpRace() {
        SceneNode& node = SceneNode::Create("Track");
        // The node stays inactive until items_ is filled, so the track becomes active with its
        // five pieces already in place.
        node.SetActive(false);
        Corvel::Brolt::TrackSceneItems& track = node.AddComponent<Corvel::Brolt::TrackSceneItems>();
        track.playerLines = {0, 3, 6};
        for (int32_t i = 0; i < 5; ++i) {
            SceneNode& piece = SceneNode::Create("p" + std::to_string(i));
            // A piece ends 40 further along z and 20 higher than it starts, so in a chain p3
            // starts at height 60 and z 120.
            piece.AddComponent<Corvel::Brolt::TrackItemCustom>().endPoint = Vector3(0, kRise, kPiece);
            if (i == 0) Child(piece, "Start").AddComponent<Corvel::Brolt::RideStartPoint>();
            if (i == 4) Child(piece, "Finish").AddComponent<Corvel::Brolt::RideFinishPoint>();
            track.items_.emplace_back(piece.GetComponent<Corvel::Brolt::TrackItemCustom>());
        }
        node.SetActive(true);
        // Units come first, then the track, and the racers are spawned last, when there is both a
        // unit to spawn and a track to stand on.
        ride->CreateUnits();
        ride->InitUnits();
        ASSERT_NE(ride->CreateTrack("p0|p1|p2|p3|p4", true), nullptr);
        ride->OnTrackCreated();
        for (const Ride::PlayerPtr& racer : ride->players()) Respawn(racer);
        // Whatever was noted during the setup is dropped, so tests count from a spawned race.
        Journal().clear();
    }
    static SceneNode& Child(SceneNode& parent, const std::string& name) {
        SceneNode& child = SceneNode::Create(name);
        child.transform().SetParent(&parent.transform(), false);
        child.transform().set_localPosition(Vector3(0, 1, 10));
        return child;
    }
    // The state is reset before the spawn, so a racer that crashed in an earlier case starts alive
    // again.
    void Respawn(const Ride::PlayerPtr& racer) {
        Ride::ResetPlayer(*racer);
        ride->SpawnPlayer(racer);
    }
    // The bike is put over the middle of p3, at z 140, whatever pointId says. The piece it is
    // checked against follows from pointId, not from where it is.
    static void PlaceBike(const std::shared_ptr<TestRidePlayer>& racer, float y, int32_t pointId) {
        ASSERT_NE(racer->unit(), nullptr);
        ASSERT_NE(racer->unit()->bike(), nullptr);
        racer->unit()->bike()->transform().set_position(Vector3(0, y, kPiece * 3 + 20));
        racer->state.currentPointId = pointId;
    }

    RaceTests::TestRide* ride = nullptr;
    std::shared_ptr<TestRidePlayer> me;
    std::shared_ptr<TestRidePlayer> remote;
    std::shared_ptr<TestRidePlayer> bot;
};

TEST_F(RaceComponentsTest, BoundsCheckCrashesOnlyALiveLocalBikeBelowTheTrackOrItsPiece) {
    SetUpRace();
    SceneNode::Create("Check").AddComponent<Corvel::Brolt::RideCheckPlayerBounds>();
    const float bottom = ride->GetSceneBounds().min().y;
    // p0 starts at height 0 and its box reaches 40 down, which makes this the lowest point of the
    // track.
    ASSERT_FLOAT_EQ(bottom, -40.0f);
    struct Case {
        const char* what;
        char who;  // 'm' me, 'r' remote, 'b' bot
        float y;
        int32_t pointId;
        bool dead;
        bool bikeless;
        const char* warning;  // none: not crashed
    };
    // p3 starts at 60 and its box reaches 40 down to 20, so a bike at 10 is below it and one at 30
    // is not. Exactly on the bottom at -40 does not count as out. The ids -1 and 5 name no piece,
    // so a bike at 10 is measured against the track alone and passes.
    const Case cases[] = {
        {"below the track", 'm', bottom - 0.1f, 3, false, false, "Player out of scene bounds"},
        {"on the track's bottom", 'm', bottom, 0, false, false, nullptr},
        {"below its piece", 'm', 10.0f, 3, false, false, "Player out of p3 bounds"},
        {"above its piece", 'm', 30.0f, 3, false, false, nullptr},
        {"no piece", 'm', 10.0f, -1, false, false, nullptr},
        {"past the pieces", 'm', 10.0f, 5, false, false, nullptr},
        {"remote", 'r', bottom - 10.0f, 3, false, false, nullptr},
        {"bot", 'b', bottom - 10.0f, 3, false, false, nullptr},
        {"already crashed", 'm', bottom - 10.0f, 3, true, false, nullptr},
        {"bikeless", 'm', bottom - 10.0f, 3, false, true, nullptr},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<TestRidePlayer> racer = c.who == 'm' ? me : c.who == 'r' ? remote : bot;
        // The respawn comes first, since its reset would undo the position, point and crash flag
        // that the case sets. It also follows a case that left the racer crashed.
        Respawn(racer);
        PlaceBike(racer, c.y, c.pointId);
        racer->state.dead = c.dead;
        if (c.bikeless) racer->unit()->set_bike(nullptr);
        Journal().clear();
        player.log().Clear();
        Ride::rideStart.Invoke();  // the check's first pass runs at once
        if (c.warning != nullptr) {
            EXPECT_TRUE(player.log().Has(LogType::Warning, c.warning)) << c.what;
            EXPECT_EQ(Journal(), std::vector<std::string>{"playerDie " + racer->playerId()}) << c.what;
            EXPECT_TRUE(racer->state.dead) << c.what;
        } else {
            // "out of" occurs in both warnings, so this rules out the track's and the piece's
            // alike. No frame is stepped in the loop, so the pass run by rideStart is the one
            // being judged.
            EXPECT_FALSE(player.log().Contains(LogType::Warning, "out of")) << c.what;
            EXPECT_TRUE(Journal().empty()) << c.what;
        }
        racer->state.dead = false;
    }
}

TEST_F(RaceComponentsTest, BoundsCheckRunsOncePerDelay) {
    SetUpRace();
    SceneNode::Create("Check").AddComponent<Corvel::Brolt::RideCheckPlayerBounds>().delay = 1.0f;
    // The first pass runs at once, while the bike is still in place, and the next is due a second
    // later.
    Ride::rideStart.Invoke();
    player.Step(0.1f);
    // Height -50 is below the track's bottom at -40, so the next pass is bound to find it. After
    // 0.9 s there has been none; two more frames pass the full second.
    PlaceBike(me, -50.0f, 0);
    for (int32_t frame = 0; frame < 8; ++frame) player.Step(0.1f);  // 0.9 s
    EXPECT_FALSE(me->state.dead);
    player.Frames(2, 0.1f);
    EXPECT_TRUE(me->state.dead);
    EXPECT_EQ(Journal(), std::vector<std::string>{"playerDie me"});
}

TEST_F(RaceComponentsTest, LevelEventsCarryTheRacesLevel) {
    const RaceTests::BaseLevel* level = Corvel::DB::DBList::GetItem<RaceTests::BaseLevel>("Base").get();
    ASSERT_NE(level, nullptr);
    ride->level = level;
    // The pointer is taken through ride->level, in the interface type that the events hand out, so
    // the comparisons below are between like pointers.
    const Corvel::Brolt::IPlayableInfo* raced = ride->level;
    Corvel::Brolt::RideEvents& events = SceneNode::Create("Events").AddComponent<Corvel::Brolt::RideEvents>();
    std::vector<std::string> heard;
    auto note = [&heard](const char* name) {
        return [&heard, name](const Corvel::Brolt::IPlayableInfo* info) {
            heard.push_back(std::string(name) + (info != nullptr ? " level" : " none"));
        };
    };
    Corvel::Brolt::RideEvents::rideLevelPreStart.Add(note("preStart"));
    Corvel::Brolt::RideEvents::rideLevelStart.Add(note("start"));
    Corvel::Brolt::RideEvents::rideLevelFinish.Add(note("finish"));
    Corvel::Brolt::RideEvents::rideLevelStart.Add(
        [&](const Corvel::Brolt::IPlayableInfo* info) { EXPECT_EQ(info, raced); });
    Ride::ridePreStart.Invoke();
    Ride::rideStart.Invoke();
    Ride::rideFinish.Invoke();
    EXPECT_EQ(heard, (std::vector<std::string>{"preStart level", "start level", "finish level"}));
    EXPECT_EQ(Corvel::Brolt::RideEvents::GetLevelInfo(), raced);
    events.set_enabled(false);
    Ride::rideStart.Invoke();
    // With the component disabled the race's start is no longer passed on, so the count stays at
    // three.
    EXPECT_EQ(heard.size(), 3u);
    // The handlers hold references to locals of this test and sit on static events, so they must
    // be gone before the next test raises one.
    Corvel::Brolt::RideEvents::ResetStatics();
}

TEST_F(RaceComponentsTest, UnitTemplatesGoOncePerParticipantOfTheChosenKinds) {
    SceneNode& tag = SceneNode::CreateTemplate("Tag");
    // The template gets an offset and a double scale on purpose, so the zero position and unit
    // scale found on the clones must come from the module and not from the template.
    tag.transform().set_localPosition(Vector3(5, 5, 5));
    tag.transform().set_localScale(Vector3(2, 2, 2));
    tag.AddComponent<RaceTests::ModuleProbe>();
    Corvel::Brolt::RideModuleUnitTemplate& module =
        SceneNode::Create("BotTag").AddComponent<Corvel::Brolt::RideModuleUnitTemplate>();
    // Of the four participants two are bots and one is a remote racer, which makes three clones;
    // the local racer gets none.
    module.playerTypes = {RidePlayerType::Bot, RidePlayerType::OtherPlayer};
    module.template_ = Ref<SceneNode>(&tag);
    auto second = Racer("bot2", RidePlayerType::Bot);
    ride->participants = {me, bot, remote, second};

    ride->CreateUnits();
    EXPECT_EQ(Journal().size(), 3u);  // one wake-up per clone
    for (const auto& racer : {bot, remote, second}) {
        Corvel::Brolt::RideUnit* unit = racer->unit();
        ASSERT_NE(unit, nullptr);
        const Engine::Transform* clone = nullptr;
        for (int32_t i = 0; i < unit->transform().childCount(); ++i) {
            // The clone is recognised by its probe, since a unit may have other children too.
            if (unit->transform().GetChild(i).sceneNode().GetComponent<RaceTests::ModuleProbe>() != nullptr)
                clone = &unit->transform().GetChild(i);
        }
        ASSERT_NE(clone, nullptr) << racer->playerId();
        EXPECT_EQ(clone->localPosition(), Vector3::zero);
        EXPECT_EQ(clone->localRotation(), Quaternion::identity);
        EXPECT_EQ(clone->localScale(), Vector3::one);
    }
    for (int32_t i = 0; i < me->unit()->transform().childCount(); ++i) {
        EXPECT_EQ(me->unit()->transform().GetChild(i).sceneNode().GetComponent<RaceTests::ModuleProbe>(), nullptr);
    }
    // All four participants are recorded here, the local racer included, although it got no clone.
    EXPECT_EQ(module.players.size(), 4u);

    Journal().clear();
    ride->CreateUnits();  // the same participants again
    // No probe woke up, so no second clone was made for a racer that already had one.
    EXPECT_TRUE(Journal().empty());
}

TEST_F(RaceComponentsTest, ADeathVolumeCrashesTheRacerOfTheBikeEnteringItOnce) {
    SetUpRace();
    SceneNode& volume = SceneNode::Create("Death");
    volume.transform().set_position(Vector3(100, 0, 100));
    Engine::BoxCollider& box = volume.AddComponent<Engine::BoxCollider>();
    box.set_size(Vector3(10, 10, 10));
    box.set_isTrigger(true);
    volume.AddComponent<Corvel::Brolt::DeathTrigger>();
    // A collider on a child of the bike, as the bike's parts have.
    auto enter = [&](const std::shared_ptr<TestRidePlayer>& racer) {
        Corvel::Brolt::BikeConstructor* bike = racer->unit()->bike();
        ASSERT_NE(bike, nullptr);
        // The body sits on the bike and the collider on a child, so the volume meets the part and
        // has to find the racer by way of the bike above it.
        Engine::Rigidbody& body = bike->sceneNode().AddComponent<Engine::Rigidbody>();
        body.set_isKinematic(true);
        SceneNode& part = SceneNode::Create("Part");
        part.transform().SetParent(&bike->transform(), false);
        part.AddComponent<Engine::SphereCollider>().set_radius(0.5f);
        // One step with the bike still outside makes the move that follows an entry. The two
        // frames after it keep the bike inside, which must not crash the racer again.
        player.Step(0.02f);
        bike->transform().set_position(Vector3(100, 0, 100));
        player.Frames(2, 0.02f);
    };
    SceneNode& ball = SceneNode::Create("Ball");  // no bike above it
    ball.AddComponent<Engine::Rigidbody>().set_isKinematic(true);
    ball.AddComponent<Engine::SphereCollider>().set_radius(0.5f);
    player.Step(0.02f);
    ball.transform().set_position(Vector3(100, 0, 100));
    player.Frames(2, 0.02f);
    // The ball did enter the volume, but no racer belongs to it, so nothing is noted.
    EXPECT_TRUE(Journal().empty());

    // The flag is set before the bike enters, so the volume meets a racer who has crashed already
    // and must not raise playerDie for it.
    me->state.dead = true;  // already crashed
    enter(me);
    EXPECT_TRUE(Journal().empty());

    Respawn(me);
    enter(me);
    EXPECT_EQ(Journal(), std::vector<std::string>{"playerDie me"});
    EXPECT_TRUE(me->state.dead);
}

}  // namespace RaceMechanicsTests
