/*
 * Provides the fakes and the fixture that offline race tests run on: a network with a room list
 * held in memory, a probe that records network events, and helpers that build and step a race.
 * SetUp clears static state and loads the shop and then the race scene. From there MakeRace
 * creates the race, SetRequest gives it a room, and RunSetUp steps frames until the local player
 * is ready. ListenToRaceEvents notes race events against the log position, which Timeline later
 * merges with the log messages.
 */
#include "online/support/offline_race_support.h"

#include <gtest/gtest.h>

#include "app/db/db_resources.h"
#include "app/scenes/scene_info.h"
#include "app/scenes/scenes.h"
#include "bike/bike_utils.h"
#include "bike/dynamics/bike_dynamic_nitro.h"
#include "bike/support/dynamics_track.h"
#include "core/json/hash.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"
#include "online/game_network_helper.h"
#include "online/realtime_events.h"
#include "race/ride_info.h"
#include "race/ride_player_data.h"

namespace OfflineRaceTests {

using Corvel::Brolt::BaseRideNetwork;
using Corvel::Brolt::Ride;
using Corvel::Brolt::RoomData;

// Returns the first player flagged as master, or null when the room has none.
std::shared_ptr<Corvel::Brolt::IRoomPlayer> FakeNetwork::GetRoomMasterPlayer() {
    for (const auto& player : players) {
        if (player->master) return player;
    }
    return nullptr;
}

std::vector<std::shared_ptr<Corvel::Brolt::IRoomPlayer>> FakeNetwork::GetRoomPlayers() {
    // Builds a new vector, converting each pointer to the interface type. Later changes to the
    // room do not alter a list already handed out, though the players in it are shared.
    return {players.begin(), players.end()};
}

void FakeNetwork::KickPlayer(const std::shared_ptr<Corvel::Brolt::IRoomPlayer>& player) {
    kicked.push_back(player->userId());
    Remove(player->userId());
    // Raised after the removal, so a handler that asks for the room's players no longer finds the
    // kicked one.
    Corvel::Brolt::RealtimeEvents::playerDisconnected.Invoke(player);
}

// The first id stands for this client. With ids user-a and user-b and master user-b, the second
// player is flagged as master and `master` is false. A master id missing from the list leaves the
// room without one.
void FakeNetwork::SetRoom(const std::vector<std::string>& ids, const std::string& masterId) {
    inRoom = true;
    players.clear();
    for (size_t i = 0; i < ids.size(); ++i) {
        players.push_back(std::make_shared<FakeRoomPlayer>(ids[i], i == 0, ids[i] == masterId));
    }
    // The empty check must come first, since ids[0] does not exist in an empty room.
    master = !ids.empty() && ids[0] == masterId;
}

void FakeNetwork::Remove(const std::string& id) {
    // Removes every player with this id and does nothing for an unknown one; `inRoom` and `master`
    // keep their values.
    std::erase_if(players, [&](const std::shared_ptr<FakeRoomPlayer>& player) { return player->id == id; });
}

int32_t EventProbe::Count(const std::string& kind) const {
    int32_t count = 0;
    for (const Heard& entry : heard) count += entry.kind == kind ? 1 : 0;
    return count;
}

// The result points into `heard`, so read it before further events are noted, as adding entries
// may move them. Null means the kind was not heard.
const EventProbe::Heard* EventProbe::First(const std::string& kind) const {
    for (const Heard& entry : heard) {
        if (entry.kind == kind) return &entry;
    }
    return nullptr;
}

void EventProbe::Note(const std::string& kind, const Corvel::Brolt::NetworkEventData& data) {
    heard.push_back({kind, data.senderId, data.sendedAt});
    // The hook runs once the entry is stored, so Count and First called from it already include
    // this event.
    if (onHeard) onHeard(heard.back());
}

void RegisterOfflineRaceTestTypes() {
    Engine::Reflect::Registry::RegisterLibrary("offline race tests", [] {
        auto& module = Engine::Reflect::Registry::DefineModule("OfflineRaceTests");
        Engine::ComponentClass<EventProbe>(module, "OfflineRaceTests.EventProbe")
            .Base<Engine::Behaviour>()
            .Method("OnPlayerReadyEvent", &EventProbe::OnPlayerReadyEvent)
            .Method("OnStartRideEvent", &EventProbe::OnStartRideEvent)
            .Method("OnPlayerDieEvent", &EventProbe::OnPlayerDieEvent)
            .Method("OnPlayerFinishedEvent", &EventProbe::OnPlayerFinishedEvent);
    });
}

void OfflineRaceTest::SetUp() {
    RaceTest::SetUp();
    RegisterOfflineRaceTestTypes();
    BikeTests::DynamicsTrackTest::UseGameData(player);
    // The item list is emptied before the first GetItem below, so those lookups do not return
    // items cached earlier.
    Corvel::DB::DBList::Clear();
    Corvel::Scenes::Reset();
    Corvel::Brolt::RideNetworkService::ResetStatics();
    Corvel::Brolt::RealtimeEvents::ResetStatics();
    Corvel::Brolt::Tutorial::Reset();
    Corvel::Brolt::GameNetworkHelper::Reset();
    Engine::SceneNode& node = Engine::SceneNode::Create("Scenes");
    // Kept inactive until the main scene is assigned, so activation does not happen with that
    // field unset.
    node.SetActive(false);
    Corvel::Scenes& scenes = node.AddComponent<Corvel::Scenes>();
    scenes._mainScene = Corvel::DB::DBList::GetItem<Corvel::SceneInfo>("Main");
    node.SetActive(true);
    // The loads below replace the scene, and the node that carries the loader has to survive them.
    Engine::Object::DontDestroyOnLoad(Engine::Ref<Engine::Object>(&node));
    shop = Corvel::DB::DBList::GetItem<Corvel::SceneInfo>("Shop");
    // The order matters: loading the shop first makes it the previous scene once the race scene is
    // in, which the last assertion checks.
    for (const char* scene : {"Shop", "TestRace"}) {
        scenes.LoadScene(Corvel::DB::DBList::GetItem<Corvel::SceneInfo>(scene));
        // The limit of 500 frames turns a load that never ends into a failed assertion instead of
        // a hang. A fatal failure in SetUp also keeps gtest from running the test body.
        for (int32_t frames = 0; scenes.sceneLoading() && frames < 500; ++frames) player.Step();
        ASSERT_FALSE(scenes.sceneLoading());
    }
    ASSERT_EQ(scenes.prevScene(), shop);
}

// The game's statics are cleared before the base fixture takes down what it set up. The nitro and
// bike helpers are reset here although SetUp does not touch them, so riding in one test leaves
// nothing in them for the next.
void OfflineRaceTest::TearDown() {
    Corvel::Scenes::Reset();
    Corvel::Brolt::BikeDynamicNitro::Reset();
    Corvel::Brolt::BikeUtils::Reset();
    Corvel::Brolt::RideNetworkService::ResetStatics();
    Corvel::Brolt::RealtimeEvents::ResetStatics();
    Corvel::Brolt::Tutorial::Reset();
    Corvel::Brolt::GameNetworkHelper::Reset();
    RaceTest::TearDown();
}

BaseRideNetwork& OfflineRaceTest::MakeRace() {
    const auto info = Corvel::DB::DBList::GetItem<Corvel::Brolt::RideInfo>("OfflineRide");
    // EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in a
    // function that returns one.
    EXPECT_TRUE(info);
    const Engine::Ref<BaseRideNetwork> race =
        Corvel::DB::DBUtils::InstantiateTemplate<BaseRideNetwork>(info.get(), nullptr);
    EXPECT_TRUE(race);
    return *race.get();
}

std::shared_ptr<RoomData> OfflineRaceTest::TestRoom() {
    const auto text = Engine::Resources::Load<Engine::TextAsset>("Race/TestRoom");
    EXPECT_TRUE(text);
    auto room = std::make_shared<RoomData>();
    // If the asset is missing, the failure is already recorded and an empty object gives a room
    // with default values.
    room->Decode(Corvel::Json::Hash::FromString(text ? text->text() : std::string("{}")));
    return room;
}

std::shared_ptr<RoomData> OfflineRaceTest::BareRoom(const std::vector<std::string>& users,
                                                    const std::vector<std::string>& bots) {
    auto room = std::make_shared<RoomData>();
    // Only the track and scene go through Decode. The players are appended afterwards, so its
    // limit on list length does not apply to them.
    room->Decode(Corvel::Json::Hash::FromString(R"({"track": "Start|Flat|Finish", "scene": "TestRace"})"));
    for (const std::string& id : users) {
        room->users.push_back(std::make_shared<Corvel::Brolt::RidePlayerData>());
        room->users.back()->id_ = id;
    }
    for (const std::string& id : bots) {
        room->bots.push_back(std::make_shared<Corvel::Brolt::RidePlayerData>());
        room->bots.back()->id_ = id;
        // Difficulties pair with bots by index, so each bot needs its own: two bots give {0.5,
        // 0.5}.
        room->botDifficults.push_back(0.5f);
    }
    return room;
}

void OfflineRaceTest::SetRequest(BaseRideNetwork& race, std::shared_ptr<RoomData> room) {
    auto request = std::make_shared<Corvel::Brolt::MatchmakingRequest>();
    request->roomData = std::move(room);
    race.matchmakingRequest = request;
}

void OfflineRaceTest::RunSetUp(BaseRideNetwork& race) {
    // A race may be destroyed while it is being set up. The reference then tests false and must be
    // checked before `race` is used in each round. That case returns without a failure, leaving
    // the test to judge it.
    const Engine::Ref<BaseRideNetwork> alive(&race);
    // At 0.02 s a step, 600 frames allow 12 seconds of game time.
    for (int32_t frames = 0; frames < 600; ++frames) {
        if (!alive) return;
        const auto& local = race.localPlayer();
        // Checked before stepping, so a race that is already ready gets no extra frame.
        if (local != nullptr && local->stateData().ready) return;
        player.Step(0.02f);
    }
    ADD_FAILURE() << "the set-up did not end";
}

// Fifty frames make one second of game time.
void OfflineRaceTest::Frames(int32_t count) {
    for (int32_t i = 0; i < count; ++i) player.Step(0.02f);
}

FakeNetwork& OfflineRaceTest::Network() {
    Engine::SceneNode& node = Engine::SceneNode::Create("GameNetwork");
    node.SetActive(false);
    node.AddComponent<Corvel::Brolt::GameNetworkHelper>();
    FakeNetwork& network = node.AddComponent<FakeNetwork>();
    node.SetActive(true);
    // Keeps the fake network alive when a test loads another scene.
    Engine::Object::DontDestroyOnLoad(Engine::Ref<Engine::Object>(&node));
    return network;
}

// Registration is static, so the probe hears these events whichever service delivers them, until
// ResetStatics clears the list.
EventProbe& OfflineRaceTest::Probe() {
    EventProbe& probe = Engine::SceneNode::Create("Probe").AddComponent<EventProbe>();
    using Service = Corvel::Brolt::RideNetworkService;
    Service::AddEventReceiver(Service::Receiver(probe, &EventProbe::OnPlayerReadyEvent));
    Service::AddEventReceiver(Service::Receiver(probe, &EventProbe::OnStartRideEvent));
    Service::AddEventReceiver(Service::Receiver(probe, &EventProbe::OnPlayerDieEvent));
    Service::AddEventReceiver(Service::Receiver(probe, &EventProbe::OnPlayerFinishedEvent));
    return probe;
}

Corvel::Brolt::RideNetworkService& OfflineRaceTest::Service(BaseRideNetwork& race) {
    auto* service = race.sceneNode().GetComponentInChildren<Corvel::Brolt::RideNetworkService>();
    EXPECT_NE(service, nullptr);
    return *service;
}

Corvel::Brolt::NetworkEventData OfflineRaceTest::Event(int32_t senderId, double sendedAt,
                                                       const std::string& senderUserId) {
    Corvel::Brolt::NetworkEventData data;
    data.senderUserId = senderUserId;
    data.senderId = senderId;
    data.sendedAt = sendedAt;
    // Equal times describe an event that arrived with no delay; name and payload stay at their
    // defaults.
    data.receivedAt = sendedAt;
    return data;
}

// Each event carries the number of log entries present when it was raised, which is the index of
// the message that came next. With messages A, B, C and an event at 1, the result is A, event, B,
// C. One cursor is enough because those numbers never fall as long as the log is not cleared in
// between.
std::vector<std::string> OfflineRaceTest::Timeline() {
    std::vector<std::string> timeline;
    const auto& entries = player.log().entries();
    size_t next = 0;
    // Runs one round past the last message to pick up events raised after it.
    for (size_t i = 0; i <= entries.size(); ++i) {
        while (next < events_.size() && events_[next].first == i) timeline.push_back(events_[next++].second);
        if (i < entries.size()) timeline.push_back(entries[i].message);
    }
    return timeline;
}

void OfflineRaceTest::ListenToRaceEvents() {
    // The lambdas keep the pointer, not a copy of the text, so a name must live as long as the
    // subscription, as string literals do.
    auto note = [this](const char* name) {
        return [this, name] { events_.emplace_back(player.log().entries().size(), std::string("event ") + name); };
    };
    auto notePlayer = [this](const char* name) {
        return [this, name](const Ride::PlayerPtr& racer) {
            events_.emplace_back(player.log().entries().size(), std::string("event ") + name + " " + racer->playerId());
        };
    };
    Ride::clearState.Add(note("clearState"));
    Ride::unitsCreated.Add(note("unitsCreated"));
    Ride::unitsInited.Add(note("unitsInited"));
    Ride::playersChanged.Add(note("playersChanged"));
    Ride::trackCreated.Add(note("trackCreated"));
    Ride::rideReady.Add(note("rideReady"));
    Ride::ridePreStart.Add(note("ridePreStart"));
    Ride::rideStart.Add(note("rideStart"));
    Ride::rideFinish.Add(note("rideFinish"));
    // This event passes the racer along, so its entry ends with the player id, for example "event
    // playerRespawn u1".
    Ride::playerRespawn.Add(notePlayer("playerRespawn"));
}

}  // namespace OfflineRaceTests
