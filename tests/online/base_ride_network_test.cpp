// The networked race controller's protocol: slots, the set-up, the ready and start
// exchange, the forced start, room notices, crash and finish events, and the receivers.
// Racers here are bikeless unless a test needs bikes.
#include "online/base_ride_network.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iomanip>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/scenes/scenes.h"
#include "bike/assembly/bike_constructor.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/lang/format.h"
#include "online/game_network_helper.h"
#include "online/realtime_events.h"
#include "online/ride_network_service.h"
#include "online/room_data.h"
#include "online/support/offline_race_support.h"
#include "race/i_player_respawn_provider.h"
#include "race/ride_player_data.h"
#include "race/ride_unit.h"

namespace BaseRideNetworkTests {

using Corvel::Brolt::BaseRideNetwork;
using Corvel::Brolt::RealtimeEvents;
using Corvel::Brolt::Ride;
using Corvel::Brolt::RideNetworkPlayerSlot;
using Corvel::Brolt::RideNetworkService;
using Corvel::Brolt::RidePlayerType;
using Engine::LogType;
using OfflineRaceTests::EventProbe;
using OfflineRaceTests::FakeNetwork;

// Whether `expected` appear in `timeline` in that order (each the start of an entry).
::testing::AssertionResult InOrder(const std::vector<std::string>& timeline, const std::vector<std::string>& expected) {
    // A single forward pass: each wanted text is searched from just after the previous match, and
    // other entries may lie between matches. Wanting "a", "c" in "a1", "b", "c2" succeeds, while
    // wanting "c", "a" fails.
    size_t at = 0;
    for (const std::string& want : expected) {
        while (at < timeline.size() && timeline[at].rfind(want, 0) != 0) ++at;
        // The scan ran off the end, so the text is absent or stands before the previous match. The
        // whole timeline goes into the message, because the order is what has to be inspected.
        if (at == timeline.size()) {
            std::string all;
            for (const std::string& line : timeline) all += "\n  " + line;
            return ::testing::AssertionFailure() << "\"" << want << "\" missing or out of order in:" << all;
        }
        // Stepping past the match keeps one entry from serving two expectations. "event
        // playerRespawn " is also the start of "event playerRespawn bot1", so a list holding both
        // needs two separate entries.
        ++at;
    }
    return ::testing::AssertionSuccess();
}

// Adds shortcuts to the shared offline fixture: a race brought to its ready in one call, look-ups
// that log nothing, and waits counted in frames.
class BaseRideNetworkTest : public OfflineRaceTests::OfflineRaceTest {
protected:
    // A race on a bare room, set up to its ready.
    BaseRideNetwork& Race(const std::vector<std::string>& users, const std::vector<std::string>& bots) {
        // The ready, and often the start, are sent while RunSetUp runs. A test that inspects those
        // events must create its probe and its network before calling this; handlers added
        // afterwards miss them.
        BaseRideNetwork& race = MakeRace();
        SetRequest(race, BareRoom(users, bots));
        RunSetUp(race);
        return race;
    }
    // Yields the first slot's id when player ids repeat. The set-up numbers racers from 1, so -1
    // cannot be mistaken for a racer.
    static int32_t RideId(const BaseRideNetwork& race, const std::string& id) {
        for (const auto& slot : race.allPlayers()) {
            if (slot->playerId() == id) return slot->stateData().playerRideId;
        }
        return -1;
    }
    // Unlike the race's own FindPlayer, a miss here adds no warning, so tests that count warnings
    // are not disturbed.
    static std::shared_ptr<RideNetworkPlayerSlot> Slot(const BaseRideNetwork& race, const std::string& id) {
        for (const auto& slot : race.allPlayers()) {
            if (slot->playerId() == id) return slot;
        }
        return nullptr;
    }
    // Frames until `done` holds, at most `limit`; whether it did.
    bool FramesUntil(const std::function<bool()>& done, int32_t limit = 1000) {
        // The condition is read before each step, so one that already holds costs no frame. The
        // default limit of 1000 frames at 0.02 s covers 20 s of race clock.
        for (int32_t i = 0; i < limit; ++i) {
            if (done()) return true;
            player.Step(0.02f);
        }
        // The last step may have been the one that fulfilled the condition, so it is read once
        // more.
        return done();
    }
    // Matches part of a message, which suits lines that end in a changing value such as "Force
    // start at: " followed by a time.
    int32_t Contains(LogType type, const std::string& part) {
        int32_t count = 0;
        for (const Engine::LogEntry& entry : player.log().entries()) {
            if (entry.type == type && entry.message.find(part) != std::string::npos) ++count;
        }
        return count;
    }
};

TEST_F(BaseRideNetworkTest, SlotKindsAndIsLocalFollowTheRoomOnEveryRead) {
    FakeNetwork& network = Network();
    auto data = std::make_shared<Corvel::Brolt::RidePlayerData>();
    data->id_ = "p";
    // The two flags choose the kind: the first makes the local player, the second a bot, and
    // neither another player. All three slots share one data record, so only the kind differs
    // between them.
    const auto me = std::make_shared<RideNetworkPlayerSlot>(data, true, false);
    const auto bot = std::make_shared<RideNetworkPlayerSlot>(data, false, true);
    const auto other = std::make_shared<RideNetworkPlayerSlot>(data, false, false);
    EXPECT_EQ(me->playerType(), RidePlayerType::LocalPlayer);
    EXPECT_EQ(bot->playerType(), RidePlayerType::Bot);
    EXPECT_EQ(other->playerType(), RidePlayerType::OtherPlayer);
    EXPECT_EQ(other->playerId(), "p");
    struct Row {
        bool inRoom, master;
        std::shared_ptr<RideNetworkPlayerSlot> slot;
        bool connected, local;
    };
    // The rule behind the rows: the local player's slot is local in every state. Another player
    // who is connected is not local, even outside a room. A bot or a disconnected player is local
    // when there is no room or when this client is its master.
    const Row rows[] = {
        {false, false, bot, false, true}, {false, false, other, false, true}, {false, true, other, true, false},
        {true, true, bot, false, true},   {true, false, bot, false, false},   {true, true, other, true, false},
        {true, true, other, false, true}, {true, false, other, false, false}, {false, false, me, false, true},
        {true, true, me, false, true},    {true, false, me, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "room " << row.inRoom << " master " << row.master << " kind "
                                        << static_cast<int>(row.slot->playerType()) << " connected " << row.connected);
        // The same slot objects are reused across rows while the network changes under them. A
        // slot that remembered its first answer would fail a later row.
        network.inRoom = row.inRoom;
        network.master = row.master;
        row.slot->connected = row.connected;
        EXPECT_EQ(row.slot->isLocal(), row.local);
    }
    // Without a game network this client owns every stray.
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&network.sceneNode()));
    other->connected = false;
    EXPECT_TRUE(bot->isLocal());
    EXPECT_TRUE(other->isLocal());
    // These are static queries, so they must answer even with no network object: master, but not
    // in a room.
    EXPECT_TRUE(BaseRideNetwork::isMaster());
    EXPECT_FALSE(BaseRideNetwork::inRoom());
}

// The set-up on the test room: modules, the wait for the request, slots and units, the
// (local) room join, the track, the caches, every racer spawned, and last the ready.
TEST_F(BaseRideNetworkTest, TheSetUpRunsItsStepsInOrder) {
    EventProbe& probe = Probe();
    ListenToRaceEvents();
    // The log size at the moment of the event is stored with it, which fixes the event's place
    // between log lines and lets both be checked as one sequence.
    probe.onHeard = [&](const EventProbe::Heard& heard) {
        events_.emplace_back(player.log().entries().size(), "event " + heard.kind);
    };
    std::vector<bool> readyAtUnits;
    // The handlers below capture these pointers by reference and read them during the set-up, so
    // both must be filled before the request is given to the race.
    BaseRideNetwork* created = nullptr;
    RaceTests::ParamsProbe* params = nullptr;
    int32_t paramsAtUnits = -1, unitsCreatedFrame = -1, unitsInitedFrame = -1;
    // The flags are copied at this moment because they change later: the caller's slot is unready
    // here and becomes ready only at the end of the set-up.
    Ride::unitsCreated.Add([&] {
        for (const auto& slot : created->allPlayers()) readyAtUnits.push_back(slot->stateData().ready);
        paramsAtUnits = params->calls;
        unitsCreatedFrame = Engine::Time::frameCount();
    });
    Ride::unitsInited.Add([&] { unitsInitedFrame = Engine::Time::frameCount(); });
    BaseRideNetwork& race = MakeRace();
    created = &race;
    params = &race.sceneNode().AddComponent<RaceTests::ParamsProbe>();
    // Frames without a request let the modules come up while the set-up stays at its wait. The
    // empty player list and the absent "Force disconnect" line show that it has gone no further.
    Frames(2);
    // The modules are there, and the race waits for its request.
    EXPECT_TRUE(race.hasRideModules());
    EXPECT_NE(Ride::GetModule<RideNetworkService>(), nullptr);
    EXPECT_NE(Ride::GetModule<Corvel::Brolt::IPlayerRespawnProvider>(), nullptr);
    EXPECT_TRUE(race.players().empty());
    EXPECT_EQ(Contains(LogType::Log, "Force disconnect"), 0);

    // The request keeps a bare pointer to this local object, so it has to stay alive for as long
    // as the race may read it.
    OfflineRaceTests::TutorialLevel level;
    SetRequest(race, TestRoom());
    race.matchmakingRequest->target = &level;
    RunSetUp(race);
    // The expected texts are only the starts of entries, so "Track length: " matches whatever
    // length follows. The bots must respawn in room order, and the ready must come after all of
    // them.
    EXPECT_TRUE(
        InOrder(Timeline(), {"event clearState", "event unitsCreated", "Force disconnect from local",
                             "Join room in local", "Joined to room: False", "event unitsInited", "event playersChanged",
                             "Track length: ", "event trackCreated", "event playerRespawn ", "event playerRespawn bot1",
                             "event playerRespawn bot2", "event playerRespawn bot3", "event ready"}));
    // A join in local mode succeeds without a room, and this flag keeps the two cases apart.
    EXPECT_FALSE(race.wasConnected());
    EXPECT_EQ(race.levelInfo(), &level);
    // The room's parameters came before the units; the local leave and join had nothing to
    // wait for, so the units' records followed within the same frame.
    EXPECT_EQ(paramsAtUnits, 1);
    EXPECT_EQ(unitsInitedFrame, unitsCreatedFrame);
    // Users before bots; the bots were ready before their units were made, the caller not.
    const auto& slots = race.allPlayers();
    // The loop below indexes ids by slot position, so a wrong slot count has to stop the test
    // here.
    ASSERT_EQ(slots.size(), 4u);
    const std::vector<std::string> ids{"", "bot1", "bot2", "bot3"};
    EXPECT_EQ(readyAtUnits, (std::vector<bool>{false, true, true, true}));
    for (size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(slots[i]->playerId(), ids[i]);
        EXPECT_EQ(slots[i]->playerType(), i == 0 ? RidePlayerType::LocalPlayer : RidePlayerType::Bot);
        // Ride ids follow the slot order from 1, so the four racers get 1, 2, 3 and 4.
        EXPECT_EQ(slots[i]->stateData().playerRideId, static_cast<int32_t>(i + 1));
        ASSERT_NE(slots[i]->unit(), nullptr);
        ASSERT_NE(slots[i]->unit()->bike(), nullptr);
        const Engine::Vector3 at = slots[i]->unit()->bike()->transform().position();
        // The sideways position is the spawn of the racer's own way and is copied exactly. The
        // distance along the track may differ slightly, hence the tolerance on z alone.
        EXPECT_EQ(at.x, race.baseSpawns()[static_cast<size_t>(slots[i]->stateData().wayIndex)]);
        EXPECT_NEAR(at.z, race.startWorldZ(), 0.1f);
    }
    EXPECT_EQ(race.localPlayer(), slots[0]);
    ASSERT_NE(probe.First("ready"), nullptr);
    // Ride id 1 belongs to the first slot, the local player. The bots send no ready of their own.
    EXPECT_EQ(probe.First("ready")->senderId, 1);
    EXPECT_EQ(player.log().Count(LogType::Error), 0u);
}

TEST_F(BaseRideNetworkTest, BotDifficultiesAndPlayerLookUps) {
    BaseRideNetwork& race = MakeRace();
    Frames(2);
    // This racer is in no slot, so it exercises the look-up both before a room exists and after
    // one is set.
    auto stranger = std::make_shared<RaceTests::TestRidePlayer>("zz", RidePlayerType::Bot);
    EXPECT_EQ(race.GetBotDifficult(stranger), 0.0f);
    EXPECT_EQ(Count(LogType::Warning, "No room data"), 1);

    auto room = BareRoom({""}, {"b", "c", "b"});
    // Difficulties pair with the bots by position: "b" has 0.3, "c" has 0.6 and the second "b" has
    // 0.9. The look-up goes by id and stops at the first match, so 0.9 is never reached.
    room->botDifficults = {0.3f, 0.6f, 0.9f};
    SetRequest(race, room);
    RunSetUp(race);
    ASSERT_EQ(race.allPlayers().size(), 4u);
    const auto& slots = race.allPlayers();
    EXPECT_EQ(race.GetBotDifficult(slots[1]), 0.3f);
    EXPECT_EQ(race.GetBotDifficult(slots[2]), 0.6f);
    // Of two bots with one id, the first one's.
    EXPECT_EQ(race.GetBotDifficult(slots[3]), 0.3f);
    // Anyone who is not a bot of this room gets zero, and once a room exists this happens without
    // the "No room data" warning.
    EXPECT_EQ(race.GetBotDifficult(slots[0]), 0.0f);
    EXPECT_EQ(race.GetBotDifficult(stranger), 0.0f);
    // The id matches a bot but the type does not, and the type decides: the answer is zero and not
    // 0.3.
    EXPECT_EQ(race.GetBotDifficult(std::make_shared<RaceTests::TestRidePlayer>("b", RidePlayerType::OtherPlayer)),
              0.0f);

    EXPECT_EQ(race.FindPlayer("c"), slots[2]);
    // With a repeated player id the first slot wins. Ride ids are unique, so code that must tell
    // the two "b" racers apart has to use the ride id.
    EXPECT_EQ(race.FindPlayer("b"), slots[1]);
    EXPECT_EQ(race.FindPlayer(slots[2]->stateData().playerRideId), slots[2]);
    EXPECT_EQ(race.FindPlayer("nobody"), nullptr);
    EXPECT_EQ(Count(LogType::Warning, "Unknown player id: nobody"), 1);
    EXPECT_EQ(race.FindPlayer(99), nullptr);
    EXPECT_EQ(Count(LogType::Warning, "Unknown ride player id: 99"), 1);

    // Events about nobody here change nothing.
    race.OnPlayerReadyEvent(Event(99, 1.0));
    race.OnStartRideEvent(Event(99, race.timer()));
    race.OnPlayerDieEvent(Event(99, race.timer()));
    race.OnPlayerFinishedEvent(Event(99, race.timer()));
    // One warning is left from the direct look-up above and each of the four handlers adds one,
    // which makes five. Every handler therefore looks the racer up before it acts.
    EXPECT_EQ(Count(LogType::Warning, "Unknown ride player id: 99"), 5);
    for (const auto& slot : slots) {
        EXPECT_FALSE(slot->stateData().dead);
        EXPECT_FALSE(slot->stateData().finished);
    }
}

TEST_F(BaseRideNetworkTest, TheReceiversAreRegisteredWhileEnabled) {
    BaseRideNetwork& race = MakeRace();
    SetRequest(race, BareRoom({""}, {}));
    RunSetUp(race);
    RideNetworkService& service = Service(race);
    // One warning per registered handler of an event about nobody.
    auto unknownWarnings = [&] {
        // Clearing the log makes each call count from zero, so the results before, during and
        // after the disabled time can be compared directly.
        player.log().Clear();
        for (const char* name :
             {"OnPlayerReadyEvent", "OnStartRideEvent", "OnPlayerDieEvent", "OnPlayerFinishedEvent"}) {
            service.SendCustomEvent(name, 99, nullptr);
        }
        return Count(LogType::Warning, "Unknown ride player id: 99");
    };
    // Reads how many handlers are attached to each room notice, so a registration left behind or
    // made twice shows up without raising the notice.
    auto notices = [] {
        return std::vector<int32_t>{RealtimeEvents::masterClientSwitched.Count(), RealtimeEvents::leftRoom.Count(),
                                    RealtimeEvents::playerConnected.Count(),
                                    RealtimeEvents::playerDisconnected.Count()};
    };
    EXPECT_EQ(unknownWarnings(), 4);
    EXPECT_EQ(notices(), (std::vector<int32_t>{1, 1, 1, 1}));
    // Disabling must remove both kinds of registration, the named race events and the room
    // notices. Otherwise a disabled race would go on reacting.
    race.set_enabled(false);
    EXPECT_EQ(unknownWarnings(), 0);
    EXPECT_EQ(notices(), (std::vector<int32_t>{0, 0, 0, 0}));
    race.set_enabled(true);
    // Four and not eight: enabling again registers each handler once, with nothing left over from
    // the first time.
    EXPECT_EQ(unknownWarnings(), 4);
    EXPECT_EQ(notices(), (std::vector<int32_t>{1, 1, 1, 1}));
}

// The controller registers its handlers when it is enabled, before its race's service
// (which sets the naming rule) exists; its events must still reach it under full names.
TEST_F(BaseRideNetworkTest, WithFullEventNamesTheRaceHearsItsEventsUnderItsTypeName) {
    BaseRideNetwork& race = MakeRace();
    EventProbe& probe = Probe();
    Frames(2);
    Engine::SceneNode& node = Engine::SceneNode::Create("Named");
    // The node is inactive while the component is added and its flags are set, so the service
    // becomes active with the naming rule and local mode already in place.
    node.SetActive(false);
    RideNetworkService& named = node.AddComponent<RideNetworkService>();
    named.useFullEventName = true;
    named.localMode = true;
    node.SetActive(true);
    const auto ready = RideNetworkService::Receiver(race, &BaseRideNetwork::OnPlayerReadyEvent);
    // The full name is the receiver's type, then "@", then the method. Handlers of the same method
    // on different types therefore have different names.
    EXPECT_EQ(RideNetworkService::EventName(ready), "BaseRideNetwork@OnPlayerReadyEvent");
    // Ride id 99 belongs to nobody, so a delivered event leaves a countable warning and changes
    // nothing in the race.
    named.SendCustomEvent(ready, 99);
    EXPECT_EQ(Count(LogType::Warning, "Unknown ride player id: 99"), 1);
    // Another type's handler of the same method does not hear it.
    EXPECT_EQ(probe.Count("ready"), 0);
    named.SendCustomEvent(RideNetworkService::Receiver(probe, &EventProbe::OnPlayerReadyEvent), 99);
    EXPECT_EQ(probe.Count("ready"), 1);
    // The count stays at one from the first event: the race did not hear the event addressed to
    // the probe's type.
    EXPECT_EQ(Count(LogType::Warning, "Unknown ride player id: 99"), 1);
}

// The mend: a room without the local profile id builds no local slot; the race logs it
// and leaves instead of reading a missing player and waiting for ever.
TEST_F(BaseRideNetworkTest, ARoomWithoutTheLocalPlayerIsLeftWithNothingSpawned) {
    int32_t spawns = 0;
    Ride::playerRespawn.Add([&](const Ride::PlayerPtr&) { ++spawns; });
    BaseRideNetwork& race = MakeRace();
    // The reference turns false when the race is destroyed, while the plain C++ reference would
    // dangle. Anything that may outlast the race has to ask this one first.
    const Engine::Ref<BaseRideNetwork> alive(&race);
    EventProbe& probe = Probe();
    SetRequest(race, BareRoom({"someone"}, {"b"}));
    // The usual set-up helper runs to the ready, which does not come here, so the frames are
    // stepped by hand until the race quits or 30 frames have passed.
    for (int32_t i = 0; i < 30 && alive && !alive->isRideQuited(); ++i) player.Step(0.02f);
    // Quitting and being destroyed are separate moments. The race must still exist here because
    // the checks below read it.
    ASSERT_TRUE(alive);
    EXPECT_TRUE(race.isRideQuited());
    EXPECT_EQ(Count(LogType::Error, "Local player is not in the room"), 1);
    EXPECT_EQ(race.localPlayer(), nullptr);
    EXPECT_TRUE(race.players().empty());
    EXPECT_EQ(spawns, 0);
    EXPECT_EQ(probe.Count("ready"), 0);
    // Back to the scene the race came from.
    Corvel::Scenes* scenes = Corvel::Scenes::instance();
    // Loading takes a number of frames that is not fixed. The limit turns a load that does not end
    // into a failed check instead of a hanging test.
    for (int32_t frames = 0; scenes->sceneLoading() && frames < 500; ++frames) player.Step();
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "Shop");
    EXPECT_FALSE(alive);
    EXPECT_EQ(player.log().Count(LogType::Exception), 0u);
}

// Follows one start through the race clock. With the ready sent at t0 = 1, the ride becomes ready
// at 4, after the 3 s delay, and starts at 9, after a further 5 s of countdown.
TEST_F(BaseRideNetworkTest, TheStartComesPreStartDelayAfterTheReadyAndTheCountdownAfterIt) {
    EventProbe& probe = Probe();
    BaseRideNetwork& race = MakeRace();
    ListenToRaceEvents();
    // Minus one means the event has not fired. The clock starts at zero or later, so no real time
    // can be confused with it.
    double readyAt = -1, preStartAt = -1, startAt = -1;
    Ride::rideReady.Add([&] { readyAt = race.timer(); });
    Ride::ridePreStart.Add([&] { preStartAt = race.timer(); });
    Ride::rideStart.Add([&] { startAt = race.timer(); });
    SetRequest(race, BareRoom({""}, {"b1"}));
    RunSetUp(race);
    ASSERT_NE(probe.First("ready"), nullptr);
    const double t0 = probe.First("ready")->sendedAt;
    EXPECT_EQ(probe.First("ready")->senderId, race.localPlayer()->stateData().playerRideId);
    ASSERT_NE(probe.First("start"), nullptr);
    // The start is sent while the ready is being handled and carries the same time stamp, so the
    // delay counts from the ready itself and not from a later frame.
    EXPECT_EQ(probe.First("start")->sendedAt, t0);
    // Sending the start does not make the ride ready at once; that waits for the delay to pass.
    EXPECT_EQ(readyAt, -1);

    // A second start event while waiting is ignored.
    race.OnStartRideEvent(Event(race.localPlayer()->stateData().playerRideId, t0 + 1.0));
    ASSERT_TRUE(FramesUntil([&] { return startAt >= 0; }));
    // A handler can run up to one frame after its due time, so the upper bound allows 0.02 s. The
    // small slack on the lower bound is for rounding.
    EXPECT_GE(readyAt, t0 + 3.0 - 1e-5);
    EXPECT_LT(readyAt, t0 + 3.0 + 0.02);
    EXPECT_EQ(preStartAt, readyAt);
    // The recorded time is the agreed one, t0 + 3, and not the frame on which it was noticed.
    // Clients with different frame timing thus share one race zero.
    EXPECT_DOUBLE_EQ(race.rideStartedTime(), t0 + 3.0);
    EXPECT_GE(startAt, t0 + 8.0 - 1e-6);
    EXPECT_LT(startAt, t0 + 8.0 + 0.02);
    EXPECT_EQ(Contains(LogType::Log, "Detect \"Ride ready\" at "), 1);
    // The start arrived in time, so the timeout for missing players has nothing to do.
    EXPECT_EQ(Contains(LogType::Log, "Force start at: "), 0);
    EXPECT_TRUE(
        InOrder(Timeline(), {"event rideReady", "event ridePreStart", "Detect \"Ride ready\" at ", "event rideStart"}));

    // One after the start is ignored as well.
    race.OnStartRideEvent(Event(race.localPlayer()->stateData().playerRideId, race.timer()));
    Frames(5);
    // Had the second start been accepted, the time would have moved to t0 + 4. The late one leaves
    // it alone as well.
    EXPECT_DOUBLE_EQ(race.rideStartedTime(), t0 + 3.0);
    EXPECT_EQ(Count(LogType::Warning, "Ride already started"), 0);
}

TEST_F(BaseRideNetworkTest, AStartFarFromTheClockStartsPreStartDelayAfterTheLocalClock) {
    FakeNetwork& network = Network();
    // The other player is the master here, so this client waits for that player's start and does
    // not send one itself.
    network.SetRoom({"", "p2"}, "p2");
    BaseRideNetwork& race = MakeRace();
    SetRequest(race, BareRoom({"", "p2"}, {}));
    RunSetUp(race);
    Frames(3);
    ASSERT_FALSE(race.isRideStarted());
    const double now = race.timer();
    // The stamp lies 10 s ahead of the local clock. With the clock at 2, the event says 12 and
    // asks for a start at 15; the race distrusts that and starts at 5.
    race.OnStartRideEvent(Event(RideId(race, "p2"), now + 10.0, "p2"));
    // The warning names the start time that was asked for, delay included, and then the local
    // clock.
    EXPECT_EQ(Count(LogType::Warning, Engine::Format("Detect network timer error: {0}/{1}", now + 13.0, now)), 1);
    ASSERT_TRUE(FramesUntil([&] { return race.isRideStarted(); }));
    EXPECT_DOUBLE_EQ(race.rideStartedTime(), now + 3.0);
}

TEST_F(BaseRideNetworkTest, AloneInARoomTheMasterStartsOnItsOwnReady) {
    FakeNetwork& network = Network();
    // The room data names "gone" as a racer, but the network room does not hold that player. It
    // gets a slot that is not connected.
    network.SetRoom({""}, "");
    EventProbe& probe = Probe();
    BaseRideNetwork& race = Race({"", "gone"}, {"b1"});
    EXPECT_TRUE(race.wasConnected());
    EXPECT_EQ(Count(LogType::Log, "Joined to room: True"), 1);
    ASSERT_NE(probe.First("start"), nullptr);
    EXPECT_EQ(probe.First("start")->sendedAt, probe.First("ready")->sendedAt);
    // A racer who is absent cannot send a ready, so it is counted as ready; otherwise the start
    // would wait for it in vain.
    EXPECT_FALSE(Slot(race, "gone")->connected);
    EXPECT_TRUE(Slot(race, "gone")->stateData().ready);
}

TEST_F(BaseRideNetworkTest, AConnectedUnreadyPlayerHoldsTheStartUntilItIsReady) {
    FakeNetwork& network = Network();
    network.SetRoom({"", "p2"}, "");
    EventProbe& probe = Probe();
    BaseRideNetwork& race = Race({"", "p2"}, {"b1"});
    EXPECT_TRUE(Slot(race, "p2")->connected);
    // These frames have to end before the forced start, or the silent player would be kicked and
    // the start would be sent for another reason.
    Frames(100);
    EXPECT_EQ(probe.Count("start"), 0);
    race.OnPlayerReadyEvent(Event(RideId(race, "p2"), race.timer(), "p2"));
    // The slot keeps the time stamped in the event. It equals the clock here only because the
    // event was built in the same frame.
    EXPECT_EQ(Slot(race, "p2")->readyAt, race.timer());
    // Handling the last missing ready sends the start within the same call, with no frame between.
    EXPECT_EQ(probe.Count("start"), 1);
    EXPECT_TRUE(network.kicked.empty());
}

TEST_F(BaseRideNetworkTest, AForcedStartAsMasterKicksTheLaggersAndTheirDepartureStarts) {
    FakeNetwork& network = Network();
    network.SetRoom({"", "p2", "p3"}, "");
    EventProbe& probe = Probe();
    // The four racers cover every state at the timeout: this client ready, "p2" connected but
    // silent, "p3" ready, and "p4" not in the network room at all.
    BaseRideNetwork& race = Race({"", "p2", "p3", "p4"}, {});
    const double readyAt = probe.First("ready")->sendedAt;
    race.OnPlayerReadyEvent(Event(RideId(race, "p3"), race.timer(), "p3"));
    double forcedAt = -1;
    ASSERT_TRUE(FramesUntil([&] {
        // The clock is noted at the first check that finds the log line. Checks come once per
        // frame, so the noted time can be up to one frame late.
        if (forcedAt < 0 && Contains(LogType::Log, "Force start at: ") > 0) forcedAt = race.timer();
        return forcedAt >= 0;
    }));
    // The wait for others lasts 5 s from the local ready: a ready at 1 forces the start at 6. The
    // upper bound adds one frame and a little rounding.
    EXPECT_GE(forcedAt, readyAt + 5.0 - 1e-6);
    EXPECT_LT(forcedAt, readyAt + 5.0 + 0.021);
    // "p3" is spared because it is ready and "p4" because it is not connected; only a connected,
    // unready player is kicked.
    EXPECT_EQ(network.kicked, (std::vector<std::string>{"p2"}));
    EXPECT_EQ(Count(LogType::Log, "Kick player with lags: p2"), 1);
    // Once kicked, "p2" counts as ready like any absent racer, which removes the last obstacle to
    // the start.
    EXPECT_TRUE(Slot(race, "p2")->stateData().ready);
    EXPECT_EQ(probe.Count("start"), 1);
    EXPECT_TRUE(FramesUntil([&] { return race.isRideStarted(); }));
}

TEST_F(BaseRideNetworkTest, AForcedStartWithALaggingMasterLeavesTheNetwork) {
    FakeNetwork& network = Network();
    // The silent player is the master, so this client has no right to kick it or to send the
    // start. Leaving the network is the way out.
    network.SetRoom({"", "p2"}, "p2");
    EventProbe& probe = Probe();
    BaseRideNetwork& race = Race({"", "p2"}, {});
    ASSERT_TRUE(FramesUntil([&] { return Contains(LogType::Log, "Force start at: ") > 0; }));
    EXPECT_EQ(Count(LogType::Warning, "Master client lags: leave the realtime network"), 1);
    EXPECT_TRUE(network.kicked.empty());
    // The forced start itself sends nothing on this path, so at this moment the race has left but
    // not yet started.
    EXPECT_EQ(probe.Count("start"), 0);
    EXPECT_FALSE(race.isRideStarted());
    EXPECT_TRUE(race.isRideReady());
}

TEST_F(BaseRideNetworkTest, AForcedStartOutOfARoomChecksTheStartItself) {
    FakeNetwork& network = Network();
    // "p2" is named as master without being in the room. Every racer counts as ready, yet this
    // client is not the master and so holds the start back.
    network.SetRoom({""}, "p2");
    EventProbe& probe = Probe();
    BaseRideNetwork& race = Race({"", "p2"}, {"b1"});
    EXPECT_EQ(probe.Count("start"), 0);
    // The flag changes without any room notice, so nothing makes the race check again until the
    // timeout. Outside a room this client acts as its own master and may start.
    network.inRoom = false;
    ASSERT_TRUE(FramesUntil([&] { return probe.Count("start") > 0; }));
    EXPECT_EQ(Count(LogType::Log, "Wait for players timeout in disconnected state"), 1);
    EXPECT_TRUE(FramesUntil([&] { return race.isRideStarted(); }));
}

TEST_F(BaseRideNetworkTest, EveryRoomNoticeRefreshesTheSlotsAndChecksTheStart) {
    FakeNetwork& network = Network();
    network.SetRoom({"", "p2"}, "");
    EventProbe& probe = Probe();
    BaseRideNetwork& race = Race({"", "p2"}, {});
    int32_t changes = 0;
    // Attached after the set-up, so the change reported during the set-up is not counted.
    Ride::playersChanged.Add([&] { ++changes; });
    // A copy of the pointer is kept because the player is taken out of the fake room before some
    // of the notices that carry it.
    const std::shared_ptr<Corvel::Brolt::IRoomPlayer> p2 = network.players[1];
    const std::function<void()> notices[] = {
        [] { RealtimeEvents::masterClientSwitched.Invoke(); },
        [] { RealtimeEvents::leftRoom.Invoke(); },
        [&] { RealtimeEvents::playerConnected.Invoke(p2); },
        [&] { RealtimeEvents::playerDisconnected.Invoke(p2); },
    };
    ASSERT_EQ(probe.Count("start"), 0);
    // p2 leaves and comes back between the notices; once absent it counts as ready.
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // "p2" is absent for notices 0 and 2 and present for 1 and 3. The connected notice thus
        // comes while it is away and the disconnected one while it is there, which proves that
        // slots follow the room and not the kind of notice.
        const bool present = i % 2 == 1;
        if (present) {
            network.SetRoom({"", "p2"}, "");
        } else {
            network.Remove("p2");
        }
        notices[i]();
        EXPECT_EQ(Slot(race, "p2")->connected, present);
        // Ready is not taken back when the player returns, so a short absence cannot stop a start
        // that is already agreed.
        EXPECT_TRUE(Slot(race, "p2")->stateData().ready);
        EXPECT_EQ(changes, i + 1);
        // Each notice finds all racers ready and sends another start, so the count runs from 1 to
        // 4. Repeats do no harm because a waiting race ignores them.
        EXPECT_EQ(probe.Count("start"), i + 1);
    }
    // The first start counts.
    EXPECT_TRUE(FramesUntil([&] { return race.isRideStarted(); }));
    EXPECT_DOUBLE_EQ(race.rideStartedTime(), probe.First("start")->sendedAt + 3.0);
}

TEST_F(BaseRideNetworkTest, ACrashIsSentAndAgreedAtItsSendTime) {
    EventProbe& probe = Probe();
    BaseRideNetwork& race = Race({""}, {"b1"});
    const auto bot = Slot(race, "b1");
    Frames(3);
    double respawnedAt = -1;
    // Attached after the first spawn, so the only respawn of the bot it can see is the one that
    // follows the crash.
    Ride::playerRespawn.Add([&](const Ride::PlayerPtr& racer) {
        if (racer == bot) respawnedAt = race.timer();
    });
    // This client drives the bot, so it may report the crash. The event is sent and handled inside
    // this call, which is why the next checks need no frame.
    ASSERT_TRUE(race.PlayerDie(bot));
    ASSERT_EQ(probe.Count("die"), 1);
    EXPECT_EQ(probe.First("die")->senderId, bot->stateData().playerRideId);
    const double sentAt = probe.First("die")->sendedAt;
    EXPECT_EQ(sentAt, race.timer());
    EXPECT_TRUE(bot->stateData().dead);
    ASSERT_TRUE(FramesUntil([&] { return respawnedAt >= 0; }));
    // The respawn is due 3 s after the time stamped in the event, so clients that receive it at
    // different moments agree on when the racer returns.
    EXPECT_GE(respawnedAt, sentAt + 3.0 - 1e-5);
    EXPECT_LT(respawnedAt, sentAt + 3.0 + 0.021);
    EXPECT_FALSE(bot->stateData().dead);

    // A ghost's crash sends nothing.
    race.LocalPlayerDie(std::make_shared<RaceTests::TestRidePlayer>("ghost", RidePlayerType::Ghost));
    EXPECT_EQ(probe.Count("die"), 1);
}

// A finish time reported within maxRideResultDelay of the one seen here takes the local
// one; further away the reported one stands. Frames of 1/64 s keep the race times exact.
TEST_F(BaseRideNetworkTest, AReportedFinishCloseToTheLocalSightingTakesTheLocalTime) {
    struct Case {
        double reportedAfter;
        bool local;
    };
    // The two cases lie on either side of the limit: 0.9 s apart is close enough to take the local
    // time, and 1.0 s is not.
    for (const Case& c : {Case{0.9, true}, Case{1.0, false}}) {
        SCOPED_TRACE(c.reportedAfter);
        FakeNetwork& network = Network();
        network.SetRoom({"", "p2", "p3"}, "");
        BaseRideNetwork& race = Race({"", "p2", "p3"}, {});
        const Engine::Ref<BaseRideNetwork> alive(&race);
        // Both other racers must report ready, or the race would wait for the timeout and kick
        // them.
        race.OnPlayerReadyEvent(Event(RideId(race, "p2"), race.timer(), "p2"));
        race.OnPlayerReadyEvent(Event(RideId(race, "p3"), race.timer(), "p3"));
        for (int32_t i = 0; i < 2000; ++i) {
            // Stops on a whole eighth of a second after the first second; 1.125 times 8 is 9, with
            // no remainder. Such values are exact in floating point, so the sums and comparisons
            // below need no tolerance.
            if (race.isRideStarted() && race.rideTime() > 1.0f && std::fmod(race.rideTime() * 8.0f, 1.0f) == 0.0f) {
                break;
            }
            player.Step(1.0f / 64.0f);
        }
        const auto p2 = Slot(race, "p2");
        const auto p3 = Slot(race, "p3");
        // p2 is seen crossing here; it is driven by its own client, so nothing is sent.
        const float seen = race.rideTime();
        // False means that nothing was sent, but the sighting is still stored on the slot for
        // comparison with the owner's report.
        EXPECT_FALSE(race.RidePlayerFinished(p2));
        EXPECT_TRUE(p2->localFinished);
        EXPECT_EQ(p2->localRideTime, seen);
        // Events carry network time while results are race times. This is the network time at
        // which the race clock reads zero: the agreed start plus the countdown.
        const double zero = race.rideStartedTime() + race.waitStartTime;
        // "p3" is placed between the two possible times of "p2". With a sighting at 1.125 it
        // finishes at 1.625, and "p2" gets either 1.125 or 2.125, so the order shows which time
        // was used.
        race.OnPlayerFinishedEvent(Event(RideId(race, "p3"), zero + seen + 0.5, "p3"));
        race.OnPlayerFinishedEvent(Event(RideId(race, "p2"), zero + seen + c.reportedAfter, "p2"));
        if (c.local) {
            EXPECT_EQ(p2->stateData().rideTime(), seen);
            // The report about "p3" was handled first, yet "p2" takes first place: positions
            // follow the finish times and not the order of arrival.
            EXPECT_EQ(p2->stateData().rideResultPosition, 1);
            EXPECT_EQ(p3->stateData().rideResultPosition, 2);
        } else {
            EXPECT_EQ(p2->stateData().rideTime(), seen + 1.0f);
            EXPECT_EQ(p3->stateData().rideResultPosition, 1);
            EXPECT_EQ(p2->stateData().rideResultPosition, 2);
        }
        // "p3" was not seen crossing here, so its reported time had nothing to be compared with.
        EXPECT_FALSE(p3->localFinished);
        Engine::Object::Destroy(Engine::Ref<Engine::Object>(&race.sceneNode()));
        Engine::Object::Destroy(Engine::Ref<Engine::Object>(&network.sceneNode()));
        // Destroy takes effect at the end of a frame, so one step is needed before the race can be
        // checked as gone.
        player.Step(0.02f);
        ASSERT_FALSE(alive);
        // The helper is static and outlives the scene objects, so it is reset before the next case
        // builds a new network.
        Corvel::Brolt::GameNetworkHelper::Reset();
    }
}

// The exit starts the next tutorial level instead of leaving; should that start be refused,
// the race has quit already and nothing else would take the player off its finish screen.
TEST_F(BaseRideNetworkTest, ExitStartsTheNextTutorialLevelWhenThereIsOneAndLeavesWhenItIsRefused) {
    struct Row {
        const char* what;
        // An empty value means that the callback is not called at all, which differs from an
        // answer of false.
        std::optional<bool> answer;
        const char* scene;
    };
    const Row rows[] = {
        {"no answer yet", std::nullopt, "TestRace"},
        {"started: the level's race loads instead", true, "TestRace"},
        {"refused", false, "Shop"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto& tutorial = Engine::SceneNode::Create("Tutorial").AddComponent<OfflineRaceTests::FakeTutorial>();
        OfflineRaceTests::TutorialLevel level;
        tutorial.level = &level;
        const Engine::Ref<OfflineRaceTests::FakeTutorial> tutorialAlive(&tutorial);
        BaseRideNetwork& race = Race({""}, {});
        const Engine::Ref<BaseRideNetwork> alive(&race);
        race.Exit();
        EXPECT_EQ(tutorial.starts, 1);
        // Exit hands the tutorial a callback and returns. The test holds that callback and decides
        // when, or whether, the answer arrives.
        ASSERT_TRUE(tutorial.done);
        if (row.answer) tutorial.done(*row.answer);
        Corvel::Scenes* scenes = Corvel::Scenes::instance();
        Frames(5);
        for (int32_t frames = 0; scenes->sceneLoading() && frames < 500; ++frames) player.Step();
        EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), row.scene);
        // Only the refusal changes the scene, and the race is destroyed with the old one. In the
        // other rows it is still there although it has quit.
        EXPECT_EQ(static_cast<bool>(alive), std::string(row.scene) == "TestRace");
        // The scene change takes the tutorial with the race's scene.
        if (tutorialAlive) Engine::Object::Destroy(Engine::Ref<Engine::Object>(&tutorial.sceneNode()));
        // Rows that stay in the scene leave their race behind, so it is removed by hand before the
        // next row makes another.
        if (alive) Engine::Object::Destroy(Engine::Ref<Engine::Object>(&race.sceneNode()));
        Frames(1);
    }
}

// An answer that comes after the race is gone changes nothing.
TEST_F(BaseRideNetworkTest, ARefusedTutorialStartAfterTheRaceIsGoneIsIgnored) {
    auto& tutorial = Engine::SceneNode::Create("Tutorial").AddComponent<OfflineRaceTests::FakeTutorial>();
    OfflineRaceTests::TutorialLevel level;
    tutorial.level = &level;
    BaseRideNetwork& race = Race({""}, {});
    race.Exit();
    ASSERT_TRUE(tutorial.done);
    // The tutorial sits on its own node and survives, so its callback can still be called after
    // the race it came from is gone.
    Engine::Object::Destroy(Engine::Ref<Engine::Object>(&race.sceneNode()));
    Frames(1);
    tutorial.done(false);
    Frames(5);
    // A callback that still acted for the dead race would show up as a scene load or as an
    // exception in the log.
    EXPECT_FALSE(Corvel::Scenes::instance()->sceneLoading());
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "TestRace");
    EXPECT_EQ(player.log().Count(LogType::Exception), 0u);
}

// What a peer may send, judged by the sender the room stamped: a ready only about its own
// racer, a start only as the room's master, a crash or a finish only about a racer it drives.
TEST_F(BaseRideNetworkTest, APeerIsHeardOnlyAboutWhatItMaySend) {
    struct Row {
        const char* what;
        bool peerMaster;
        std::string kind;
        std::string about;
        bool taken;
    };
    const Row rows[] = {
        {"ready with its own ride id", false, "OnPlayerReadyEvent", "peer", true},
        {"ready with a bot's ride id", false, "OnPlayerReadyEvent", "b1", false},
        {"start", false, "OnStartRideEvent", "peer", false},
        {"start, with the peer as master", true, "OnStartRideEvent", "peer", true},
        {"die with a bot's ride id", false, "OnPlayerDieEvent", "b1", false},
        {"die with its own ride id", false, "OnPlayerDieEvent", "peer", true},
        {"finish with the local player's ride id", false, "OnPlayerFinishedEvent", "", false},
        {"finish with its own ride id", false, "OnPlayerFinishedEvent", "peer", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FakeNetwork& network = Network();
        network.SetRoom({"", "peer"}, row.peerMaster ? "peer" : "");
        BaseRideNetwork& race = Race({"", "peer"}, {"b1"});
        const Engine::Ref<BaseRideNetwork> alive(&race);
        RideNetworkService& service = Service(race);
        // Builds the event as the text a peer would send. Seventeen significant digits carry a
        // double through text unchanged, which the exact comparison of readyAt further down
        // depends on.
        const auto Send = [&](const std::string& kind, const std::string& about, double at) {
            std::ostringstream text;
            text << std::setprecision(17) << R"({"eventName": ")" << kind << R"(", "senderId": )" << RideId(race, about)
                 << R"(, "sendedAt": )" << at << "}";
            // The sender is passed beside the text, separate from the ride id inside it. Comparing
            // the two is what lets the race refuse an event about someone else's racer.
            service.ReceiveEvent(text.str(), "peer");
        };
        const bool raceEvent = row.kind == "OnPlayerDieEvent" || row.kind == "OnPlayerFinishedEvent";
        // Crash and finish rows need a race that is under way. The peer's ready lets this client,
        // as master, start at once instead of waiting for the timeout.
        if (raceEvent) {
            Send("OnPlayerReadyEvent", "peer", race.timer());
            ASSERT_TRUE(FramesUntil([&] { return race.isRideStarted() && race.rideTime() > 0.5f; }));
        }
        const auto slot = Slot(race, row.about);
        ASSERT_NE(slot, nullptr);
        const double at = race.timer();
        const std::string warning =
            Engine::Format("Event {0} about racer {1} from peer ignored", row.kind, RideId(race, row.about));
        Send(row.kind, row.about, at);
        EXPECT_EQ(Count(LogType::Warning, warning), row.taken ? 0 : 1);
        if (row.kind == "OnPlayerReadyEvent") {
            // A bot is ready from the set-up on, so the ready flag cannot show whether the event
            // was taken. Only the stored time can tell.
            EXPECT_EQ(slot->readyAt == at, row.taken);
            EXPECT_TRUE(slot->stateData().ready);
        } else if (row.kind == "OnStartRideEvent") {
            // The 200 frames cover 4 s: enough for an accepted start to pass its 3 s delay, and
            // short of the 5 s timeout that could bring a start of its own.
            EXPECT_EQ(FramesUntil([&] { return race.isRideStarted(); }, 200), row.taken);
            if (row.taken) {
                EXPECT_DOUBLE_EQ(race.rideStartedTime(), at + 3.0);
            }
        } else if (row.kind == "OnPlayerDieEvent") {
            EXPECT_EQ(slot->stateData().dead, row.taken);
        } else {
            EXPECT_EQ(slot->stateData().finished, row.taken);
            if (row.taken) {
                const double zero = race.rideStartedTime() + race.waitStartTime;
                // The peer was not seen finishing here, so the reported time stands. The race time
                // is a float taken from a double, hence the tolerance.
                EXPECT_NEAR(slot->stateData().rideTime(), at - zero, 1e-3);
            }
        }
        // Immediate destruction leaves no old race or network for the next row, which builds new
        // ones without a frame in between.
        if (alive) Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&race.sceneNode()));
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&network.sceneNode()));
        // Ride ids repeat from row to row, so a warning left in the log could be counted for a
        // later row.
        player.log().Clear();
    }
}

}  // namespace BaseRideNetworkTests
