/*
 * Extends the offline race fixture with a logged-in local player, the realtime network adapter and
 * plain room clients as the other racers. SetUp clears the process-wide state, logs in against a
 * scripted game server and only then builds the network node, so the user's id is known before the
 * network runs. A test describes the room with Room, clones a controller with MakeOnlineRace, and
 * advances the engine and the peers together with StepUntil. Race events cross the room as remote
 * calls carrying JSON text: SendEvent sends one from a peer, while HeardEvents and PeerEvent
 * decode those that a peer received.
 */
#include "online/support/room_race_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "app/app.h"
#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "app/stores/registry.h"
#include "core/json/hash.h"
#include "core/security/sync_time.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "online/game_network_helper.h"
#include "online/realtime_events.h"
#include "online/realtime_game_network.h"
#include "online/realtime_network_connector.h"
#include "online/realtime_network_regions.h"
#include "race/ride_info.h"
#include "race/ride_player_data.h"
#include "server/country_info.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/game_server_connect_steps.h"
#include "server/profile.h"
#include "server/profile_cosmetics.h"
#include "server/server_profile.h"
#include "server/support/scripted_game_server.h"
#include "social/users/local_player_data.h"
#include "support/room_ticket.h"

namespace RoomRaceTests {

namespace Net = Engine::Net;
using Corvel::Brolt::BaseRideNetwork;
using Corvel::Brolt::RoomData;

// Returns a request that is already finished, so time synchronisation needs no server. Equal start
// and finish stamps make the round trip zero, and the machine's own UTC time serves as the answer.
// The stamps are set before Finish, so whoever reacts to the finish can read them.
std::shared_ptr<Corvel::Brolt::ServerTimeRequest> InstantTime::CreateRequest(Corvel::Json::JsonView) {
    auto request = std::make_shared<Corvel::Brolt::ServerTimeRequest>();
    request->startedAt = Corvel::SyncTime::utcTimer().now();
    request->finishedAt = request->startedAt;
    request->Finish(true, Engine::DateTime::UtcNow());
    return request;
}

namespace {

// Has to run before LogIn, which adds these three component types to nodes. FixedIdentity and
// ScriptedGameServer are registered with the game's own classes as bases, so that they can take
// the place of these.
void RegisterTypes() {
    Engine::Reflect::Registry::RegisterLibrary("room race tests", [] {
        auto& module = Engine::Reflect::Registry::DefineModule("RoomRaceTests");
        Engine::ComponentClass<FixedIdentity>(module, "RoomRaceTests.FixedIdentity")
            .Base<Corvel::Brolt::ProfileUniqueIdentifier>();
        Engine::ComponentClass<InstantTime>(module, "RoomRaceTests.InstantTime").Base<Engine::Behaviour>();
        Engine::ComponentClass<ServerTests::ScriptedGameServer>(module, "RoomRaceTests.ScriptedGameServer")
            .Base<Corvel::Brolt::GameServer>();
    });
}

// Runs both before and after each test: before, to drop what an earlier test in the process left
// behind, and after, so that this login does not leak into the next one. Further static state
// touched by the login belongs here too.
void ResetProfileStatics() {
    Corvel::Brolt::ServerProfile::ResetEvents();
    Corvel::Brolt::App::reloadSettings.Clear();
    Corvel::Brolt::AppModules::Reset();
    Corvel::Brolt::Profile::Reset();
    Corvel::Brolt::LocalPlayerData::Reset();
    Corvel::Brolt::ProfileCosmeticsPick::Reset();
    Corvel::Brolt::GameServer::Reset();
    Corvel::Brolt::GameServerConnectSteps::Reset();
    Corvel::Private::Registry::ResetState();
    Corvel::SyncTime::Reset();
}

}  // namespace

// The tests share this one server and are kept apart by the room name that SetUp makes for each.
void RoomRaceTest::SetUpTestSuite() {
    server_ = new TestSupport::RoomServerProcess();
    if (!server_->Start({})) ADD_FAILURE() << server_->error();
}

void RoomRaceTest::TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
}

// The port check comes before the rest because MakeNetwork points the region at that port. The
// base SetUp has to come first, since LogIn creates nodes, reads database items and steps the
// player.
void RoomRaceTest::SetUp() {
    OfflineRaceTest::SetUp();
    ASSERT_NE(server_->port(), 0) << "the room server did not start";
    RegisterTypes();
    ResetProfileStatics();
    Corvel::Brolt::RealtimeGameNetwork::ResetStatics();
    // The process id and a counter give each test a room of its own on the shared server, for
    // example race-4711-1 and then race-4711-2.
    static int counter = 0;
    roomName_ = "race-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    LogIn();
    MakeNetwork();
}

// Takes things down in the reverse order of SetUp: the peers leave first, the static state
// follows, and the base fixture goes last.
void RoomRaceTest::TearDown() {
    peers.clear();
    Corvel::Brolt::RealtimeGameNetwork::ResetStatics();
    ResetProfileStatics();
    OfflineRaceTest::TearDown();
}

// Builds the modules that a login needs, with identity and time ahead of the profile modules. The
// login itself runs in engine frames, so this returns only when it has ended or the frame limit is
// reached.
void RoomRaceTest::LogIn() {
    Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
    root.AddComponent<Corvel::Brolt::AppModules>();
    // Keeps the root across scene loads, and with it the modules, which are its children. The game
    // server node is a root of its own and needs the same call.
    Engine::Object::DontDestroyOnLoad(Engine::Ref<Engine::Object>(&root));
    const auto module = [&root](const char* name) -> Engine::SceneNode& {
        Engine::SceneNode& node = Engine::SceneNode::Create(name);
        node.transform().SetParent(&root.transform());
        return node;
    };
    module("Identity").AddComponent<FixedIdentity>();
    Engine::SceneNode& time = module("Time");
    time.AddComponent<Corvel::Brolt::ServerTimeSynchronizer>();
    time.AddComponent<InstantTime>();
    module("App").AddComponent<Corvel::Brolt::App>();
    Engine::SceneNode& profileNode = module("Profile");
    profileNode.AddComponent<Corvel::DB::DBResource>().set_item(Corvel::DB::DBList::GetItem("Profile").get());
    auto& profile = profileNode.AddComponent<Corvel::Brolt::Profile>();
    profile.defaultCountry = Corvel::DB::DBList::GetItem<Corvel::Brolt::CountryInfo>("XX");
    auto& serverProfile = module("ServerProfile").AddComponent<Corvel::Brolt::ServerProfile>();
    serverProfile.loginCommand = Corvel::DB::DBList::GetItem<Corvel::Brolt::GameServerCommandInfo>("login");
    // No region component exists until MakeNetwork, so a short timeout keeps a login that waits
    // for the regions from using up the frames allowed below.
    serverProfile.regionCheckTimeout = 0.1f;
    Engine::SceneNode& serverNode = Engine::SceneNode::Create("GameServer");
    Engine::Object::DontDestroyOnLoad(Engine::Ref<Engine::Object>(&serverNode));
    gameServer = &serverNode.AddComponent<ServerTests::ScriptedGameServer>();
    // The answer must be scripted before Login sends the command. Its id is localId, which the
    // user name check at the end expects back. The id is pasted into the JSON unescaped, so it
    // must not contain quotes or backslashes.
    gameServer->ScriptCommand(
        "login", {ServerTests::ScriptedGameServer::Answer::AtOnce, 0, [](const Corvel::Server::ServerCommand&) {
                      return ServerTests::ScriptedGameServer::Json(std::string(R"({"result": true, "id": ")") +
                                                                   localId +
                                                                   R"(", "profileData": {"userName": "Local"}})");
                  }});
    serverProfile.Login(true);
    // At most 500 frames of 0.02 s, which is 10 s of engine time. No real waiting is needed
    // because the scripted server answers at once.
    for (int32_t i = 0; i < 500 && serverProfile.loginInProcess(); ++i) player.Step(0.02f);
    ASSERT_TRUE(serverProfile.isLoggedIn());
    ASSERT_EQ(Corvel::Brolt::GameNetworkHelper::GetUserName(), localId);
    // Drops the login's log lines so that later counts with Contains do not include them.
    // MakeNetwork runs afterwards, so its lines stay.
    player.log().Clear();
}

// Returns once the region check is over, so that it cannot overlap with a test's own connection. A
// null networkRegions() counts as not ready yet, because the helper may not have run its first
// frame.
void RoomRaceTest::MakeNetwork() {
    Corvel::Brolt::RealtimeGameNetwork::SetRegionsOverride({{"local", "127.0.0.1:" + std::to_string(port())}});
    Engine::SceneNode& node = Engine::SceneNode::Create("GameNetworkHelper");
    // Inactive until all components are attached, so that the helper and the adapter find each
    // other, the log flag and the protocol list in place on activation.
    node.SetActive(false);
    node.AddComponent<Corvel::Brolt::RealtimeEvents>().log = true;
    network = &node.AddComponent<Corvel::Brolt::RealtimeGameNetwork>();
    node.AddComponent<Corvel::Brolt::RealtimeNetworkConnector>();
    node.AddComponent<Corvel::Brolt::RealtimeNetworkRegions>().protocols = {Corvel::Brolt::RealtimeProtocol::WebSocket};
    node.AddComponent<Corvel::Brolt::GameNetworkHelper>();
    node.SetActive(true);
    // The race loads scenes, and the connection has to outlive them.
    Engine::Object::DontDestroyOnLoad(Engine::Ref<Engine::Object>(&node));
    // The region check the helper starts on its first frame.
    ASSERT_TRUE(StepUntil([] {
        Corvel::Brolt::INetworkRegions* regions = Corvel::Brolt::GameNetworkHelper::networkRegions();
        return regions != nullptr && !regions->IsChecking();
    }));
}

// The controller comes without a request: the test gives it one before running it. The returned
// reference does not keep the object alive; the scene does.
BaseRideNetwork& RoomRaceTest::MakeOnlineRace() {
    const auto info = Corvel::DB::DBList::GetItem<Corvel::Brolt::RideInfo>("OnlineRide");
    EXPECT_TRUE(info);
    const Engine::Ref<BaseRideNetwork> race =
        Corvel::DB::DBUtils::InstantiateTemplate<BaseRideNetwork>(info.get(), nullptr);
    EXPECT_TRUE(race);
    return *race.get();
}

// Describes the room for the race and does not create it on the server. Its id is roomName_, so a
// peer that should meet the local player has to join that same name. The ticket is for localId
// alone, as each peer makes its own when joining.
std::shared_ptr<RoomData> RoomRaceTest::Room(const std::string& masterId, const std::vector<std::string>& users,
                                             const std::vector<std::string>& bots, float waitUsersTime,
                                             bool withBikes) {
    std::shared_ptr<RoomData> room = BareRoom(users, bots);
    room->roomId = roomName_;
    room->masterId = masterId;
    room->waitUsersTime = waitUsersTime;
    // Read from the server timer, not the local clock, so the LogIn step that synchronises it has
    // to come first.
    room->createdAt = Corvel::SyncTime::serverTimer().now();
    room->ticket = TestSupport::RoomTicket(roomName_, localId);
    // Gives the users and the bots alike the bike and rider of the first test room user. The
    // expectation only records a failure and goes on, so the second check is what keeps users[0]
    // from being read in an empty list.
    if (withBikes) {
        const std::shared_ptr<RoomData> dressed = TestRoom();
        EXPECT_FALSE(dressed->users.empty());
        if (!dressed->users.empty()) {
            for (auto* list : {&room->users, &room->bots}) {
                for (const auto& racer : *list) {
                    racer->bikeData_ = dressed->users[0]->bikeData_;
                    racer->riderData_ = dressed->users[0]->riderData_;
                }
            }
        }
    }
    return room;
}

// The peer is created on the suite's server but is in no room yet; the test calls Join on it. The
// reference survives later calls because the vector holds pointers.
RealtimeTestSupport::Peer& RoomRaceTest::AddPeer(const std::string& userId) {
    peers.push_back(std::make_unique<RealtimeTestSupport::Peer>(port(), userId));
    return *peers.back();
}

// Runs a frame first, then asks `done`, then looks at the deadline, so success in the last frame
// is not lost. Race time can outrun real time: each 0.02 s frame costs at least 2 ms, so 1 s of
// real time may hold up to about 500 frames, or 10 s of race. The limit therefore says nothing
// exact about race time.
bool RoomRaceTest::StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        player.Step(0.02f);
        for (const auto& peer : peers) peer->client->Dispatch();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Sends the id and the stamp exactly as given, so a test can send late, repeated or foreign
// events. The target is the others, so the call does not show up among the sending peer's own. The
// local race sees it only after further frames, for example through StepUntil.
void RoomRaceTest::SendEvent(RealtimeTestSupport::Peer& peer, const std::string& name, int32_t senderId,
                             double sendedAt) {
    Corvel::Json::Hash event;
    event.SetValue("eventName", Engine::Any(name));
    event.SetValue("senderId", Engine::Any(senderId));
    event.SetValue("sendedAt", Engine::Any(sendedAt));
    peer.client->SendRemoteCall(kRaceEventsView, "OnCustomEvent", {Net::RoomValue(event.ToString())},
                                Net::RoomTargets::Others());
}

// Lists the event names in order of arrival, repeats included. Calls on another view or with
// another method are passed over, but an event whose text cannot be parsed or has no string name
// is listed as "?", so that it shows up when a test compares the whole list.
std::vector<std::string> RoomRaceTest::HeardEvents(const RealtimeTestSupport::Peer& peer) {
    std::vector<std::string> names;
    for (const RealtimeTestSupport::Peer::Call& call : peer.remoteCalls) {
        if (call.viewId != kRaceEventsView || call.method != "OnCustomEvent" || call.args.empty() ||
            !call.args[0].isString()) {
            continue;
        }
        const auto event = Corvel::Json::Hash::FromString(call.args[0].asString());
        const Engine::Any* name = event != nullptr ? event->Get("eventName") : nullptr;
        names.push_back(name != nullptr && name->Is<std::string>() ? name->As<std::string>() : std::string("?"));
    }
    return names;
}

// Gives the first event of that name with all its fields, or null when the peer has none; a later
// event of the same name is not reachable this way. Unlike HeardEvents it does not look at the
// method name, and it skips unreadable events.
std::shared_ptr<Corvel::Json::Hash> RoomRaceTest::PeerEvent(const RealtimeTestSupport::Peer& peer,
                                                            const std::string& name) {
    for (const RealtimeTestSupport::Peer::Call& call : peer.remoteCalls) {
        if (call.viewId != kRaceEventsView || call.args.empty() || !call.args[0].isString()) continue;
        auto event = Corvel::Json::Hash::FromString(call.args[0].asString());
        const Engine::Any* value = event != nullptr ? event->Get("eventName") : nullptr;
        if (value != nullptr && value->Is<std::string>() && value->As<std::string>() == name) return event;
    }
    return nullptr;
}

// Translates a player id into the number that the race uses for that racer. -1 means that no slot
// has the id, which is also the answer before the controller has filled its slots.
int32_t RoomRaceTest::RideId(const BaseRideNetwork& race, const std::string& id) {
    for (const auto& slot : race.allPlayers()) {
        if (slot->playerId() == id) return slot->stateData().playerRideId;
    }
    return -1;
}

// Null when no slot has the id. The shared pointer keeps the slot alive for the test even if the
// race lets go of it.
std::shared_ptr<Corvel::Brolt::RideNetworkPlayerSlot> RoomRaceTest::Slot(const BaseRideNetwork& race,
                                                                         const std::string& id) {
    for (const auto& slot : race.allPlayers()) {
        if (slot->playerId() == id) return slot;
    }
    return nullptr;
}

// Returns a count, not a yes or no. Type and text must match in the same entry, and an entry
// counts once however often it holds the text.
int32_t RoomRaceTest::Contains(Engine::LogType type, const std::string& part) {
    int32_t count = 0;
    for (const Engine::LogEntry& entry : player.log().entries()) {
        if (entry.type == type && entry.message.find(part) != std::string::npos) ++count;
    }
    return count;
}

}  // namespace RoomRaceTests
