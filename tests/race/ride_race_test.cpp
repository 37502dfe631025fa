/*
 * Runs a race on a small built track and checks progress, checkpoints, crashes, respawns,
 * finishing and the policies that choose a respawn point. The fixture writes the modules and
 * items, creates the ride, and leaves each test to call SetUpRace() and then Start(). Tests move
 * bikes by hand and step frames so that the ride reads the new positions into each racer's state.
 * The ride's static events are written to a shared journal, which shows what happened and in which
 * order. Tests that loop over rows call ClearRideState() between them, since a started race
 * refuses a second start.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bike/assembly/bike_constructor.h"
#include "bike/bike_data.h"
#include "bike/layer.h"
#include "bike/rider/rider.h"
#include "core/json/hash.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/lang/errors.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "race/main_player_respawn_provider.h"
#include "race/player_spawn_utils.h"
#include "race/ride.h"
#include "race/ride_custom_params.h"
#include "race/ride_finish_point.h"
#include "race/ride_info.h"
#include "race/ride_player_data.h"
#include "race/ride_unit.h"
#include "race/support/race_test_support.h"
#include "race/track/track_item_base.h"
#include "race/track/track_markers.h"
#include "race/track/track_scene_items.h"

namespace RideRaceTests {

using Corvel::Brolt::BikeConstructor;
using Corvel::Brolt::Ride;
using Corvel::Brolt::RideFinishPoint;
using Corvel::Brolt::RidePlayerType;
using Corvel::Brolt::RideUnit;
using Corvel::Brolt::TrackItemCustom;
using Corvel::Brolt::TrackSceneItems;
using Engine::LogType;
using Engine::SceneNode;
using Engine::Vector3;
using RaceTests::Journal;
using RaceTests::TestRidePlayer;
using Names = std::vector<std::string>;

// Piece i covers z from 40 * i to 40 * (i + 1), so a bike at z 90 is on piece 2 (80 to 120).
constexpr float kPiece = 40.0f;

// A running race on a track of five 40-long pieces along z from 0: piece 0 holds the start
// line (z 10), piece 4 the finish (z 170), pieces 1 to 3 a spawn marker 2 in and 1 up.
// Racers: "me" (local) and "bot" (a bot), each with a unit whose bike is an empty
// BikeConstructor body and no rider records (no rider is built). Lanes x 0 and 3.
class RideRaceTest : public RaceTests::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        // ride->timer() reads this module; without a clock it stays at 0 and no delay would run
        // out.
        AddModule("Clock", "Corvel.Brolt.LocalRideTimer,Corvel.Brolt");
        // Without parameters it has no policy: every respawn takes the checkpoint.
        AddModule("Respawn", "Corvel.Brolt.MainPlayerRespawnProvider,Corvel.Brolt");
        WriteItem("Units/Unit", "Corvel.Brolt.RideUnitInfo,Corvel.Brolt", "Unit");
        Write("Units/Unit@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "Unit",
            "components": [{"type": "Corvel.Brolt.RideUnit,Corvel.Brolt", "fields": {"bikeTemplate": "Units/Bike"}}]}])");
        Write("Units/Bike.json", R"([{"type": "Engine.SceneNode,Engine", "name": "Bike",
            "components": [{"type": "Corvel.Brolt.BikeConstructor,Corvel.Brolt"}],
            "children": [{"name": "Body"}]}])");
        listed_.push_back("Units/Unit");
        WriteItems();
        ride = &MakeRide();
        ride->InitModules(true);
        ride->set_unitInfo(Corvel::DB::DBList::GetItem<Corvel::Brolt::RideUnitInfo>("Unit"));
        // With this set, an accepted PlayerDie() has taken effect when the call returns, which the
        // crash tests rely on. One test switches it off to look at the answers alone.
        ride->agreeAtOnce = true;
        me = Racer("me", RidePlayerType::LocalPlayer);
        bot = Racer("bot", RidePlayerType::Bot);
        ride->participants = {me, bot};
        // Subscribed here, once per test. In SetUpRace(), which some tests call once per row,
        // every further call would add another entry for each event.
        JournalEvents();
    }

    // The empty bike data is what gets the racer a bike: with bikeData_ null, the race is set up
    // without one.
    std::shared_ptr<TestRidePlayer> Racer(const std::string& id, RidePlayerType type) {
        auto racer = Player(id, type);
        racer->data = std::make_shared<Corvel::Brolt::RidePlayerData>();
        racer->data->bikeData_ = std::make_shared<Corvel::Brolt::BikeData>();
        return racer;
    }

    // Builds the track from `level` over pieces p0..p4 and sets the race up to the start.
    void SetUpRace(const std::string& level = "p0|p1|p2|p3|p4") {
        SceneNode& node = SceneNode::Create("Track");
        // The node is switched on again only when playerLines and items_ are complete.
        node.SetActive(false);
        TrackSceneItems& track = node.AddComponent<TrackSceneItems>();
        track.playerLines = {0, 3};
        for (int32_t i = 0; i < 5; ++i) {
            SceneNode& piece = SceneNode::Create("p" + std::to_string(i));
            piece.AddComponent<TrackItemCustom>().endPoint = Vector3(0, 0, kPiece);
            SceneNode* marker = nullptr;
            if (i == 0) {
                marker = &Child(piece, "Start", Vector3(0, 0, 10));
                marker->AddComponent<Corvel::Brolt::RideStartPoint>();
            } else if (i == 4) {
                marker = &Child(piece, "Finish", Vector3(0, 0, 10));
                // The finish-point test expects this collider to be gone after one frame.
                marker->AddComponent<Engine::BoxCollider>().set_isTrigger(true);
                Engine::ParticleSystem& burst = marker->AddComponent<Engine::ParticleSystem>();
                burst.main().playOnAwake = false;
                // The burst is already running when the finish point is added. The finish-point
                // test expects it silent one frame later, which a burst that was never started
                // would not prove.
                burst.Play();
                RideFinishPoint& finish = marker->AddComponent<RideFinishPoint>();
                finish.explodes.emplace_back(&burst);
            } else {
                Child(piece, "Spawn", Vector3(0, 1, 2)).AddComponent<Corvel::Brolt::RideSpawnPoint>();
            }
            // Added in piece order, so that the index in items_ agrees with the number in the node
            // name.
            track.items_.emplace_back(piece.GetComponent<TrackItemCustom>());
        }
        node.SetActive(true);
        // Units come first, then the track, then the spawning: SpawnPlayer() places a racer by a
        // track item and warns when there is none.
        ride->CreateUnits();
        ride->InitUnits();
        // A failure here only leaves SetUpRace(), as ASSERT returns from the current function; the
        // calling test would go on with racers that were not spawned.
        ASSERT_NE(ride->CreateTrack(level, true), nullptr);
        ride->OnTrackCreated();
        for (const Ride::PlayerPtr& racer : ride->players()) {
            Ride::ResetPlayer(*racer);
            ride->SpawnPlayer(racer);
        }
        // Drops the events of the set-up, so a test sees only what it causes itself.
        Journal().clear();
    }
    // The position is set after the parent, so it counts from the piece: the finish, 10 into piece
    // 4, stands at z 4 * 40 + 10 = 170.
    static SceneNode& Child(SceneNode& parent, const std::string& name, const Vector3& at) {
        SceneNode& child = SceneNode::Create(name);
        child.transform().SetParent(&parent.transform(), false);
        child.transform().set_localPosition(at);
        return child;
    }
    // Starts the race with its countdown already over.
    void Start() {
        // The start is dated back by the whole countdown, so the countdown ends now and the race
        // begins inside this call. Call it on a race that is not started, or the ride only logs a
        // warning.
        ride->StartRide(ride->timer() - ride->waitStartTime);
        Journal().clear();
    }
    // Only for racers that have a bike. The checks are EXPECT because gtest allows ASSERT only in
    // functions returning void. Ask again after a respawn, which builds a new bike and leaves the
    // old reference pointing at the wreck.
    static BikeConstructor& BikeOf(const std::shared_ptr<TestRidePlayer>& racer) {
        EXPECT_NE(racer->unit(), nullptr);
        EXPECT_NE(racer->unit()->bike(), nullptr);
        return *racer->unit()->bike();
    }
    // Changes z alone, so the lane (x) and the height stay. The racer's stored progress follows
    // only with the next frame.
    static void MoveBike(const std::shared_ptr<TestRidePlayer>& racer, float z) {
        BikeConstructor& bike = BikeOf(racer);
        Vector3 at = bike.transform().position();
        at.z = z;
        bike.transform().set_position(at);
    }
    static void JournalEvents() {
        // Builds a handler that writes the event name and the racer's id. It keeps just the
        // pointer to the name, which is fine for string literals, as they live as long as the
        // program.
        auto note = [](const char* name) {
            return [name](const Ride::PlayerPtr& p) { Journal().push_back(std::string(name) + " " + p->playerId()); };
        };
        Ride::playerBikeCreated.Add(note("playerBikeCreated"));
        Ride::playerRiderCreated.Add(note("playerRiderCreated"));
        Ride::playerRespawn.Add(note("playerRespawn"));
        Ride::playerRagdollCreated.Add(note("playerRagdollCreated"));
        Ride::playerDie.Add(note("playerDie"));
        Ride::playerFinished.Add(note("playerFinished"));
        Ride::localPlayerRespawn.Add([] { Journal().push_back("localPlayerRespawn"); });
        Ride::localPlayerFinished.Add([](const auto&) { Journal().push_back("localPlayerFinished"); });
        Ride::ridePreFinish.Add([] { Journal().push_back("ridePreFinish"); });
        Ride::rideFinish.Add([] { Journal().push_back("rideFinish"); });
    }
    // Frames of `seconds` each until `seconds` in all have passed.
    void Run(float seconds, float frame = 0.1f) {
        // The small margin absorbs the rounding of the summed frame times, which could otherwise
        // cost an extra frame. Run(1) makes ten frames of 0.1; Run(5.05f) makes 51, as the sum
        // after 50 is still short.
        for (float t = 0; t < seconds - 1e-4f; t += frame) player.Step(frame);
    }

    RaceTests::TestRide* ride = nullptr;
    std::shared_ptr<TestRidePlayer> me;
    std::shared_ptr<TestRidePlayer> bot;
};

TEST_F(RideRaceTest, ProgressAndPieceFollowTheBikeFromStartToFinish) {
    SetUpRace();
    // Before the countdown ends.
    ride->StartRide(ride->timer() + 10);
    // Halfway along the track, yet progress and piece stay 0 until the countdown is over.
    MoveBike(me, 90);
    EXPECT_EQ(ride->GetRideProgress(*me), 0.0f);
    EXPECT_EQ(ride->GetRidePointId(*me), 0);
    // Without this, Start() would be refused, because the race with the late start already counts
    // as started.
    ride->ClearRideState();
    Start();
    struct Row {
        float z;
        float progress;
        int32_t piece;
    };
    // Progress is (z - 10) / 160, held between 0 and 1: z 90 gives 80 / 160 = 0.5. The piece is z
    // / 40 without its fraction, held to 0 to 4, so z -5 gives 0 and z 400 gives 4.
    const Row rows[] = {{-5, 0, 0}, {10, 0, 0}, {50, 0.25f, 1}, {90, 0.5f, 2}, {170, 1, 4}, {400, 1, 4}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.z);
        MoveBike(me, row.z);
        EXPECT_FLOAT_EQ(ride->GetRideProgress(*me), row.progress);
        EXPECT_EQ(ride->GetRidePointId(*me), row.piece);
        // The way back from progress to z. It cannot restore a place before the start or past the
        // finish, hence the clamp to 10 and 170.
        EXPECT_FLOAT_EQ(ride->GetRidePosition(row.progress), std::clamp(row.z, 10.0f, 170.0f));
    }
    // Crashed: the stored progress and checkpoint hold wherever the wreck goes.
    MoveBike(me, 90);
    // This frame stores 0.5 in the state, which is the value the crashed racer then keeps.
    player.Step();
    EXPECT_FLOAT_EQ(me->state.rideProgress, 0.5f);
    ride->CrashPlayer(me, ride->timer());
    MoveBike(me, 160);
    player.Step();
    EXPECT_FLOAT_EQ(ride->GetRideProgress(*me), 0.5f);
    EXPECT_EQ(ride->GetRidePointId(*me), 2);
    // The piece under the bike is unknown (-1) for a crashed racer, although GetRidePointId()
    // still answers 2.
    EXPECT_EQ(me->state.currentPointId, -1);
    // Finished: 1 and the last piece.
    bot->state.finished = true;
    // The bot's bike has not left its spawn place, so the 1 and the last piece come from the
    // finished flag alone.
    EXPECT_EQ(ride->GetRideProgress(*bot), 1.0f);
    EXPECT_EQ(ride->GetRidePointId(*bot), 4);
}

TEST_F(RideRaceTest, CheckpointsAreStoredAtEveryNthPieceAndNeverGoBack) {
    struct Row {
        int32_t perCheckpoint;
        std::vector<int32_t> checkpoints;  // after each of the pieces 1, 2, 3, 4, then back at 1
    };
    // With 1, each piece is a checkpoint. With 3, pieces 1 and 2 still show 0, piece 3 is stored
    // and piece 4 is passed over. The last entry, back on piece 1, shows that a checkpoint is not
    // taken away again.
    const Row rows[] = {{1, {1, 2, 3, 4, 4}}, {3, {0, 0, 3, 3, 3}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.perCheckpoint);
        ride->itemsPerCheckpoint = row.perCheckpoint;
        SetUpRace();
        Start();
        std::vector<int32_t> seen;
        // These lie on pieces 1, 2, 3, 4 and 1 again. 165 is on the last piece but short of the
        // finish at 170.
        for (const float z : {50.0f, 90.0f, 130.0f, 165.0f, 50.0f}) {
            MoveBike(me, z);
            player.Step();
            seen.push_back(me->state.pointId);
        }
        EXPECT_EQ(seen, row.checkpoints);
        // Lets the next row start anew; its SetUpRace() resets the racers, which also sets the
        // stored checkpoint back to -1.
        ride->ClearRideState();
    }
}

TEST_F(RideRaceTest, ACrashRespawnsAfterTheDelayOnTheCheckpointLiftedAboveItsMarker) {
    struct Row {
        float cooldown;
        float delay;
    };
    // A racer with no cooldown of its own (0) waits the usual 3 s; any other value here replaces
    // it.
    const Row rows[] = {{0, 3}, {1.5f, 1.5f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cooldown);
        SetUpRace();
        Start();
        me->state.respawnCooldown = row.cooldown;
        MoveBike(me, 90);
        player.Step();
        ASSERT_EQ(me->state.pointId, 2);
        // Taken right before the crash, as the delay counts from there.
        const double crashedAt = ride->timer();
        EXPECT_TRUE(ride->PlayerDie(me));
        EXPECT_TRUE(me->state.dead);
        // The ragdoll is announced before the death, so a playerDie handler can already count on
        // it.
        EXPECT_EQ(Journal(), (Names{"playerRagdollCreated me", "playerDie me"}));
        EXPECT_EQ(BikeOf(me).sceneNode().layer(), Corvel::Brolt::Layer::Ragdoll);
        // The layer must reach the child nodes too, not just the root of the bike.
        EXPECT_EQ(BikeOf(me).transform().GetChild(0).sceneNode().layer(), Corvel::Brolt::Layer::Ragdoll);
        // Kept only to compare addresses after the respawn; it must not be dereferenced then.
        const BikeConstructor* wreck = &BikeOf(me);
        Journal().clear();
        while (me->state.dead && ride->timer() < crashedAt + 10) player.Step(0.05f);
        // The respawn can come up to one frame of 0.05 s after the delay has run out, hence the
        // tolerance.
        EXPECT_NEAR(ride->timer() - crashedAt, row.delay, 0.051);
        EXPECT_EQ(Journal(),
                  (Names{"playerBikeCreated me", "playerRiderCreated me", "playerRespawn me", "localPlayerRespawn"}));
        // A new bike, 1.0 above the marker of piece 2 (at y 1, z 82), on lane 0.
        EXPECT_NE(&BikeOf(me), wreck);
        EXPECT_EQ(BikeOf(me).transform().position(), Vector3(0, 2, 82));
        // The new bike is back on layer 0, so nothing of the ragdoll state carries over.
        EXPECT_EQ(BikeOf(me).sceneNode().layer(), 0);
        ride->ClearRideState();
    }
}

TEST_F(RideRaceTest, ACrashLongPastItsDelayRespawnsWithinTheCallAndAFinisherNever) {
    SetUpRace();
    Start();
    // The crash is dated 4 s back, past the 3 s delay, so the racer is alive again when the call
    // returns. The journal holds the crash and the respawn in one go, without localPlayerRespawn,
    // as this is the bot.
    ride->CrashPlayer(bot, ride->timer() - 4);
    EXPECT_FALSE(bot->state.dead);
    EXPECT_EQ(Journal(), (Names{"playerRagdollCreated bot", "playerDie bot", "playerBikeCreated bot",
                                "playerRiderCreated bot", "playerRespawn bot"}));
    bot->state.finished = true;
    ride->CrashPlayer(bot, ride->timer() - 4);
    // 5 s is well over the delay, so a respawn that was merely late would show.
    Run(5);
    EXPECT_TRUE(bot->state.dead);
}

TEST_F(RideRaceTest, RepeatedCrashAndFinishEventsChangeNothing) {
    SetUpRace();
    Start();
    ride->CrashPlayer(bot, ride->timer());
    Journal().clear();
    ride->CrashPlayer(bot, ride->timer());
    EXPECT_EQ(Count(LogType::Warning, "Player bot already dead"), 1);
    EXPECT_TRUE(Journal().empty());
    // Just past the 3 s delay of the first crash.
    Run(3.5f);
    EXPECT_FALSE(bot->state.dead);
    // One respawn only: a second routine would have rebuilt the bike again.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "playerRespawn bot"), 1);

    Run(1);
    ride->PlayerFinished(bot, ride->timer());
    const float time = bot->state.rideTime();
    Journal().clear();
    // A second has passed, so a repeated finish that stamped the time anew would change
    // rideTime().
    Run(1);
    ride->PlayerFinished(bot, ride->timer());
    EXPECT_EQ(Count(LogType::Warning, "Player bot already finished"), 1);
    EXPECT_EQ(bot->state.rideTime(), time);
    EXPECT_TRUE(Journal().empty());
    ride->PlayerFinished(me, ride->timer());
    // The first call has ended the race, as the local racer is done. The repeat must stop at the
    // racer's own finished flag: had it reached the end of the race again, there would be a "Ride
    // already finished" warning.
    ride->PlayerFinished(me, ride->timer());
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "rideFinish"), 1);
    EXPECT_EQ(Count(LogType::Warning, "Ride already finished"), 0);
}

TEST_F(RideRaceTest, OnlyALiveUnfinishedLocalRacerCanCrashOrFinish) {
    SetUpRace();
    Start();
    // Now an accepted request changes no state, so the racer who has just been told it may crash
    // can still be asked whether it may finish.
    ride->agreeAtOnce = false;
    EXPECT_FALSE(ride->PlayerDie(bot));
    EXPECT_FALSE(ride->RidePlayerFinished(bot));
    EXPECT_TRUE(ride->PlayerDie(me));
    EXPECT_TRUE(ride->RidePlayerFinished(me));
    // Time is logged in seconds, here 0 as the race has only just begun. The trailing space
    // belongs to the message.
    EXPECT_EQ(Count(LogType::Log, "Player \"me\" finished with time: 0 s "), 1);
    // The flags are set by hand, one at a time, to show that either is enough for a refusal.
    me->state.dead = true;
    EXPECT_FALSE(ride->PlayerDie(me));
    EXPECT_FALSE(ride->RidePlayerFinished(me));
    me->state.dead = false;
    me->state.finished = true;
    EXPECT_FALSE(ride->PlayerDie(me));
    EXPECT_FALSE(ride->RidePlayerFinished(me));
}

TEST_F(RideRaceTest, TheRaceEndsAtTheLocalFinishOrAfterTheGracePeriod) {
    struct Row {
        float wait;
        bool localFirst;      // the local racer finishes 2 s after the bot
        float finishedAfter;  // seconds after the bot's finish
    };
    // A negative wait means no grace period: the race goes on until the local racer finishes, here
    // 2 s after the bot. With 10, the bot's finish starts a 10 s countdown, which runs out in the
    // second row and is cut short by the local finish in the third.
    const Row rows[] = {{-1, false, 2}, {10, false, 10}, {10, true, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.wait);
        SCOPED_TRACE(row.localFirst);
        ride->waitFinishTime = row.wait;
        SetUpRace();
        Start();
        Run(1);
        const double botFinish = ride->timer();
        ride->PlayerFinished(bot, botFinish);
        // One entry for the bot's finish, and ridePreFinish as well where a grace period begins.
        EXPECT_EQ(Journal().size(), row.wait >= 0 ? 2u : 1u);
        if (row.wait >= 0) {
            EXPECT_FLOAT_EQ(ride->timeBeforeFinish(), row.wait);
        }
        // A negative timeBeforeFinish() is the sign that no grace period is running.
        EXPECT_EQ(ride->timeBeforeFinish() < 0, row.wait < 0);
        double finishedAt = -1;
        // 200 frames of 0.1 make 20 s, twice the longest wait, so a race that never ends fails the
        // check below instead of hanging the test.
        for (int32_t frame = 0; frame < 200 && finishedAt < 0; ++frame) {
            if (row.localFirst || row.wait < 0) {
                if (ride->timer() >= botFinish + 2 - 1e-6 && !me->state.finished)
                    ride->PlayerFinished(me, ride->timer());
            }
            // Read before the step, so a local finish in this pass is dated by the same frame. The
            // tolerance below allows for one frame more.
            if (ride->isRideFinished()) finishedAt = ride->timer();
            player.Step(0.1f);
        }
        EXPECT_NEAR(finishedAt - botFinish, row.finishedAfter, 0.11);
        if (row.wait < 0) {
            EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "ridePreFinish"), 0);
        }
        // A grace period never begins after the finish.
        Journal().clear();
        ride->FinishRide();
        EXPECT_EQ(Count(LogType::Warning, "Ride already finished"), 1);
        // The warning is counted as exactly 1 in each row, so earlier rows must leave none in the
        // log.
        player.log().Clear();
        ride->ClearRideState();
    }
}

TEST_F(RideRaceTest, ASecondFinisherBeginsNoSecondGracePeriod) {
    auto third = Racer("third", RidePlayerType::Bot);
    // Set before SetUpRace(), whose CreateUnits() takes the racers from this list.
    ride->participants = {me, bot, third};
    ride->waitFinishTime = 10;
    SetUpRace();
    Start();
    ride->PlayerFinished(bot, ride->timer());
    Run(5);
    ride->PlayerFinished(third, ride->timer());
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "ridePreFinish"), 1);
    // Together with the 5 s before, this is just over 10 s since the bot finished. Had the third
    // racer restarted the grace period, it would have about 5 s left.
    Run(5.05f);
    EXPECT_TRUE(ride->isRideFinished());
}

TEST_F(RideRaceTest, TheLocalRacerWinsWhenItLeadsTheFinishers) {
    struct Row {
        const char* what;
        std::vector<const char*> order;  // finish order
        bool win;
    };
    // "bot" is listed before "me".
    const Row rows[] = {
        {"local first, the earlier-listed racer second", {"me", "bot"}, true},
        {"the earlier-listed racer first", {"bot", "me"}, false},
        {"nobody", {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ride->participants = {bot, me};
        // No grace period, so the bot's finish alone cannot end the race before the local racer
        // arrives.
        ride->waitFinishTime = -1;
        SetUpRace();
        Start();
        EXPECT_FALSE(ride->allPlayersFinished());
        for (const char* id : row.order) {
            // A second apart, so the two finish times differ and the order is clear.
            Run(1);
            ride->PlayerFinished(std::string(id) == "me" ? me : bot, ride->timer());
        }
        EXPECT_EQ(ride->isLocalPlayerWin(), row.win);
        EXPECT_EQ(ride->finishedPlayers().size(), row.order.size());
        if (row.order.size() == 2) {
            // The list keeps the order of the participants, not of the finish: the bot comes first
            // even in the row where "me" won. Nobody may read the winner off its front.
            EXPECT_EQ(ride->finishedPlayers()[0], bot);
            EXPECT_TRUE(ride->allPlayersFinished());
        }
        ride->ClearRideState();
    }
    ride->participants = {};
    ride->CreateUnits();
    // With no racers at all, "all finished" is true.
    EXPECT_TRUE(ride->allPlayersFinished());
}

TEST_F(RideRaceTest, TheFinishPointHandsOnArrivalsAndPlaysAtTheLocalFinish) {
    SetUpRace();
    RideFinishPoint* finish = Engine::SceneManager::FindObjectOfType<RideFinishPoint>();
    ASSERT_NE(finish, nullptr);
    player.Step();
    // From here on arrivals must be noticed without the collider; the bikes below are simply set
    // down beyond the line.
    EXPECT_EQ(finish->GetComponent<Engine::Collider>(), nullptr);
    ASSERT_EQ(finish->explodes.size(), 1u);
    ASSERT_TRUE(finish->explodes[0]);
    Engine::ParticleSystem& burst = *finish->explodes[0];
    EXPECT_FALSE(burst.isPlaying());
    Start();
    EXPECT_TRUE(finish->detecting());
    MoveBike(bot, 200);
    MoveBike(me, 200);
    player.Step();
    // A second frame with both bikes past the line: the local finish must still be reported only
    // once, as counted below.
    player.Step();
    // The bot is remote here: handed over but not finished by this client.
    EXPECT_FALSE(bot->state.finished);
    EXPECT_TRUE(me->state.finished);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "localPlayerFinished"), 1);
    EXPECT_TRUE(burst.isPlaying());
    // It keeps looking while a racer is unfinished; once the bot is finished too, the next frame
    // stops it.
    EXPECT_TRUE(finish->detecting());
    ride->PlayerFinished(bot, ride->timer());
    player.Step();
    EXPECT_FALSE(finish->detecting());
}

TEST_F(RideRaceTest, AnEmptyTrackSpawnsEveryRacerAtTheOriginOnItsLane) {
    SetUpRace("");
    // At least one warning for each of the two racers.
    EXPECT_GE(Count(LogType::Warning, "No track item 0 for spawn"), 2);
    EXPECT_EQ(BikeOf(me).transform().position(), Vector3(0, 1, 0));
    EXPECT_EQ(BikeOf(bot).transform().position(), Vector3(3, 1, 0));
    Start();
    player.Step();
    // A track without length must still give a plain 0.
    EXPECT_EQ(me->state.rideProgress, 0.0f);
    ride->PlayerDie(me);
    // Just over the 3 s delay, so the respawn also has to cope with the missing checkpoint piece.
    Run(3.1f);
    EXPECT_FALSE(me->state.dead);
    // A racer reset without a checkpoint spawns there too.
    me->state.pointId = -1;
    // GetSpawnPoint() adds 0.5 to the origin, and placing the bike adds another 0.5; that is why
    // the bikes above stand at y 1.
    EXPECT_EQ(ride->GetSpawnPoint(0, -1), Vector3(0, 0.5f, 0));
}

TEST_F(RideRaceTest, ARacerWithoutRecordsIsBikeless) {
    // Has to happen before SetUpRace(), where the bike is built.
    me->data->bikeData_ = nullptr;
    SetUpRace();
    EXPECT_EQ(Count(LogType::Warning, "No bike data for me"), 1);
    EXPECT_GE(Count(LogType::Warning, "No rider data for me"), 1);
    EXPECT_EQ(me->unit()->bike(), nullptr);
    Start();
    me->state.rideProgress = 0.25f;
    player.Step();
    // With no bike to read, a frame leaves the stored progress alone instead of setting it to 0.
    EXPECT_FLOAT_EQ(me->state.rideProgress, 0.25f);
    ride->CrashPlayer(me, ride->timer());
    // A crash without a bike ends in a warning, not in a null dereference.
    EXPECT_EQ(Count(LogType::Warning, "No rider to crash"), 1);
}

TEST_F(RideRaceTest, GetPlayerFindsNoneForAnUnknownRiderAndRefusesNone) {
    SetUpRace();
    EXPECT_THROW(ride->GetPlayer(nullptr), Engine::ArgumentNullException);
    try {
        // Called a second time to read the message, which must name the offending parameter.
        ride->GetPlayer(nullptr);
    } catch (const Engine::ArgumentNullException& error) {
        EXPECT_NE(std::string(error.what()).find("rider"), std::string::npos);
    }
    SceneNode& stranger = SceneNode::Create("Stranger");
    Corvel::Brolt::Rider& rider = stranger.AddComponent<Corvel::Brolt::Rider>();
    // A rider that belongs to no racer is a normal answer (null), unlike a null argument, which
    // throws.
    EXPECT_EQ(ride->GetPlayer(&rider), nullptr);
    EXPECT_EQ(ride->GetPlayer<TestRidePlayer>(&rider), nullptr);
}

using Corvel::Brolt::BehindLeaderPlayerRespawnProvider;
using Corvel::Brolt::ClosestOpponentPlayerRespawnProvider;
using Corvel::Brolt::MainPlayerRespawnProvider;
using Corvel::Brolt::PlayerSpawnUtils;

std::shared_ptr<Corvel::Brolt::RideCustomParams> Params(const char* json) {
    auto params = std::make_shared<Corvel::Brolt::RideCustomParams>();
    params->Decode(Corvel::Json::Hash::FromString(json));
    return params;
}

// Three racers: "me" (respawning), "bot" and "lead", their bikes placed by progress.
class RespawnProviderTest : public RideRaceTest {
protected:
    void SetUp() override {
        // The base creates the ride, "me" and "bot". The third racer has to join before
        // SetUpRace(), which creates the units for the list as it then is.
        RideRaceTest::SetUp();
        lead = Racer("lead", RidePlayerType::Bot);
        ride->participants = {me, bot, lead};
        SetUpRace();
    }
    // Bikes at the progress given (the track runs 160 from z 10), then a frame to read it.
    void Place(float mine, float bots, float leads) {
        // Turns the progress formula round: 0.25 becomes z 10 + 160 * 0.25 = 50. Only useful after
        // Start(), because progress reads 0 before the race runs.
        MoveBike(me, 10 + 160 * mine);
        MoveBike(bot, 10 + 160 * bots);
        MoveBike(lead, 10 + 160 * leads);
        player.Step();
    }
    std::shared_ptr<TestRidePlayer> lead;
};

TEST_F(RespawnProviderTest, TheMainProviderReadsItsPoliciesFromTheRaceParameters) {
    MainPlayerRespawnProvider& main = SceneNode::Create("Main").AddComponent<MainPlayerRespawnProvider>();
    main.HandleCustomParams(Params(R"({"respawn": {"policies": [
        {"type": "ClosestOpponent", "minDistance": 0.1, "maxDistance": 0.5, "maxPlayerProgressForSpawn": 0.9},
        {"type": "Sideways"}, {"type": "behindLeader"}, {"type": "BehindLeader", "minPlayerProgressForSpawn": 0.2}]}})"));
    // Two of the four entries are left. Type names are matched with their case, so "behindLeader"
    // is as unknown as "Sideways"; an unknown entry is skipped with a warning and the rest still
    // load.
    ASSERT_EQ(main.providers.size(), 2u);
    EXPECT_EQ(Count(LogType::Warning, "Unknown respawn provider type \"Sideways\""), 1);
    EXPECT_EQ(Count(LogType::Warning, "Unknown respawn provider type \"behindLeader\""), 1);
    const auto* closest = dynamic_cast<ClosestOpponentPlayerRespawnProvider*>(main.providers[0].get());
    ASSERT_NE(closest, nullptr);
    EXPECT_FLOAT_EQ(closest->minDistance, 0.1f);
    EXPECT_FLOAT_EQ(closest->maxDistance, 0.5f);
    EXPECT_FLOAT_EQ(closest->maxPlayerProgressForSpawn, 0.9f);
    // The order of the parameters is kept, which matters because the policies are tried one after
    // the other.
    const auto* behind = dynamic_cast<BehindLeaderPlayerRespawnProvider*>(main.providers[1].get());
    ASSERT_NE(behind, nullptr);
    EXPECT_FLOAT_EQ(behind->minPlayerProgressForSpawn, 0.2f);
    // Not given in the parameters, so the upper bound stays at its default of 1.
    EXPECT_FLOAT_EQ(behind->maxPlayerProgressForSpawn, 1.0f);
    // Parameters without a "respawn" part drop the policies read earlier; they are not kept from
    // the call before.
    main.HandleCustomParams(Params(R"({"other": {}})"));
    EXPECT_TRUE(main.providers.empty());
    main.HandleCustomParams(nullptr);
    EXPECT_TRUE(main.providers.empty());
}

TEST_F(RespawnProviderTest, AFailedPolicyHandsOverToTheNextAndOnlyARunningRacerIsPlaced) {
    MainPlayerRespawnProvider& main = SceneNode::Create("Main").AddComponent<MainPlayerRespawnProvider>();
    main.HandleCustomParams(Params(R"({"respawn": {"policies": [
        {"type": "ClosestOpponent", "minDistance": 0.1, "maxDistance": 0.5, "maxPlayerProgressForSpawn": 1},
        {"type": "BehindLeader"}]}})"));
    // Not zero at first, so the check shows that a failed search sets the point to zero.
    Vector3 at(1, 1, 1);
    // Before the race runs.
    EXPECT_FALSE(main.FindPlayerSpawnPoint(*ride, me, at));
    EXPECT_EQ(at, Vector3::zero);
    Start();
    // The bot is 0.05 ahead, under the minDistance of 0.1. This fails the whole first policy,
    // although the leader, 0.5 ahead, is not too close.
    Place(0.25f, 0.3f, 0.75f);
    // The bot is within 0.1 of me: ClosestOpponent fails; beside the leader on my lane.
    ASSERT_TRUE(main.FindPlayerSpawnPoint(*ride, me, at));
    const Vector3 leader = BikeOf(lead).transform().position();
    EXPECT_EQ(at, Vector3(0, leader.y + 0.5f, leader.z));
    // Finished racers are not placed.
    me->state.finished = true;
    EXPECT_FALSE(main.FindPlayerSpawnPoint(*ride, me, at));
    EXPECT_EQ(at, Vector3::zero);
}

TEST_F(RespawnProviderTest, ARespawnByThePoliciesStandsHalfAUnitAboveTheProvidersPoint) {
    // Goes through the ride to the Respawn module of the fixture, which until now had no policy.
    ride->SetCustomParams(Params(R"({"respawn": {"policies": [{"type": "BehindLeader"}]}})"));
    Start();
    Place(0.1f, 0.2f, 0.6f);
    // Dated far enough back for the respawn to happen within the call.
    ride->CrashPlayer(me, ride->timer() - 10);
    ASSERT_FALSE(me->state.dead);
    const Vector3 leader = BikeOf(lead).transform().position();
    // Two lifts of 0.5: one in the provider's point above the leader, one when the bike is placed.
    // The lane stays that of the respawning racer.
    EXPECT_EQ(BikeOf(me).transform().position(), Vector3(0, leader.y + 1.0f, leader.z));
}

TEST_F(RespawnProviderTest, BehindLeaderTakesTheLeadingRivalWithinItsBounds) {
    struct Row {
        float bots, leads, min, max;
        const char* rival;  // none: fails
    };
    // Both bounds are exclusive: with a maximum of 0.8 the leader at 0.8 drops out, and with a
    // minimum of 0.4 so does the bot at 0.4. At equal progress the racer listed first, the bot, is
    // taken. Rivals at 0 do not count with a minimum of 0.
    const Row rows[] = {
        {0.4f, 0.8f, 0, 1, "lead"}, {0.4f, 0.8f, 0, 0.8f, "bot"}, {0.4f, 0.8f, 0.4f, 0.8f, nullptr},
        {0.5f, 0.5f, 0, 1, "bot"},  {0, 0, 0, 1, nullptr},
    };
    Start();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.bots << " " << row.leads << " " << row.min << " " << row.max);
        Place(0.1f, row.bots, row.leads);
        BehindLeaderPlayerRespawnProvider provider;
        provider.minPlayerProgressForSpawn = row.min;
        provider.maxPlayerProgressForSpawn = row.max;
        const auto rival = provider.FindRival(*ride, me);
        EXPECT_EQ(rival ? rival->playerId() : "none", row.rival ? row.rival : "none");
    }
    // Crashed and finished rivals are passed over.
    Place(0.1f, 0.4f, 0.8f);
    // The flags are set by hand while the bikes stay in place, so progress alone would still pick
    // these racers.
    lead->state.finished = true;
    BehindLeaderPlayerRespawnProvider provider;
    EXPECT_EQ(provider.FindRival(*ride, me), bot);
    bot->state.dead = true;
    EXPECT_EQ(provider.FindRival(*ride, me), nullptr);
}

TEST_F(RespawnProviderTest, ClosestOpponentTakesTheNearestRivalUnlessOneIsTooClose) {
    struct Row {
        float bots, leads, minD, maxD, maxP;
        const char* rival;
    };
    // "me" stands at 0.5. The nearest rival wins whatever the list order (rows 1 and 2). A bot
    // only 0.02 away is under the minimum of 0.05 and rules out the leader as well (row 3). The
    // progress limit applies to the rival: 0.6 and 0.8 both exceed 0.55 (row 4). The last two rows
    // leave no distance to choose from.
    const Row rows[] = {
        {0.6f, 0.8f, 0.05f, 0.5f, 1, "bot"},    {0.8f, 0.6f, 0.05f, 0.5f, 1, "lead"},
        {0.52f, 0.8f, 0.05f, 0.5f, 1, nullptr}, {0.6f, 0.8f, 0.05f, 0.5f, 0.55f, nullptr},
        {0.6f, 0.8f, 0.05f, 0.05f, 1, nullptr}, {0.6f, 0.8f, 0, 0, 0, nullptr},
    };
    Start();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.bots << " " << row.leads << " " << row.minD << " " << row.maxD << " "
                                        << row.maxP);
        Place(0.5f, row.bots, row.leads);
        ClosestOpponentPlayerRespawnProvider provider;
        provider.minDistance = row.minD;
        provider.maxDistance = row.maxD;
        provider.maxPlayerProgressForSpawn = row.maxP;
        const auto rival = provider.FindRival(*ride, me);
        EXPECT_EQ(rival ? rival->playerId() : "none", row.rival ? row.rival : "none");
    }
    // The defaults never find a rival.
    Place(0.5f, 0.5f, 0.5f);
    ClosestOpponentPlayerRespawnProvider defaults;
    defaults.Decode(Corvel::Json::Hash::FromString("{}"));
    EXPECT_EQ(defaults.FindRival(*ride, me), nullptr);
}

TEST_F(RespawnProviderTest, TheGroundProbeLiftsToTheHighestHit) {
    SceneNode& ground = SceneNode::Create("Ground");
    ground.AddComponent<Engine::BoxCollider>().set_size(Vector3(4, 1, 4));
    // The box is 1 high around y -0.5, so its top is at 0. The three probes lie 100 apart in x,
    // and none meets another's box.
    ground.transform().set_position(Vector3(100, -0.5f, 0));
    SceneNode& step = SceneNode::Create("Step");
    step.AddComponent<Engine::BoxCollider>().set_size(Vector3(1, 1, 1));
    step.transform().set_position(Vector3(200, 0.5f, 0));
    player.Step();
    // Hits below the point: y + 0.5; a hit above it (the step's top at 1, reached from 0.5 +
    // 0.3 up): that hit + 0.5; nothing below: the point itself.
    EXPECT_EQ(PlayerSpawnUtils::FindGroundPosition(Vector3(100, 3, 0)), Vector3(100, 3.5f, 0));
    const Vector3 lifted = PlayerSpawnUtils::FindGroundPosition(Vector3(200, 0.7f, 0));
    // The height comes from a physics hit, so it is compared with a tolerance; the cases around it
    // give the exact value.
    EXPECT_NEAR(lifted.y, 1.5f, 1e-4f);
    EXPECT_EQ(PlayerSpawnUtils::FindGroundPosition(Vector3(300, 3, 0)), Vector3(300, 3, 0));
}

}  // namespace RideRaceTests
