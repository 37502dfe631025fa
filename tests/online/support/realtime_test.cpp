/*
 * Runs the realtime network adapter against a room server process on the loopback address, with
 * plain room clients as the other players. One server serves the whole suite; SetUp resets the
 * static state and subscribes the journal, and a test then calls MakeNetwork, which has to precede
 * ConnectRoom because the connector is created there. StepUntil drives both sides from the test's
 * thread, stepping the engine and then dispatching the peers, while Peer::Join pumps its own
 * client alone. Results are read back from the journal, the peers' recorded lines and the log.
 */
#include "online/support/realtime_test.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "online/i_game_network.h"
#include "support/room_ticket.h"

namespace RealtimeTestSupport {

namespace Net = Engine::Net;
using namespace Corvel::Brolt;

// Only prepares the client; nothing connects until Join. The region name has to match the "local"
// that Join passes to Connect. The client keeps a raw pointer to this object as its listener, so a
// Peer must not move.
Peer::Peer(uint16_t port, std::string id) : userId(std::move(id)) {
    Net::RoomClientOptions options;
    options.regions.push_back({"local", "127.0.0.1", port});
    client = std::make_unique<Net::RoomClient>(std::move(options));
    client->SetListener(this);
}

// Drops the client while this object is still a complete listener, so a callback raised during its
// destruction would still find the record vectors alive.
Peer::~Peer() { client.reset(); }

// Clears only `calls`, so Has then answers for this join; `events` and `remoteCalls` keep growing
// across joins. Nothing is returned or asserted on failure: the caller checks client->inRoom() or
// the recorded lines.
void Peer::Join(const std::string& room, int32_t maxPlayers) {
    calls.clear();
    // One deadline for all the waits: if connecting takes 9 s, joining and the clock share the
    // last second.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const auto pump = [&](const std::function<bool()>& done) {
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            client->Dispatch();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    if (client->state() == Net::RoomClientState::Disconnected) client->Connect({userId, "local"});
    pump([this] { return client->isReady(); });
    Net::RoomOptions options;
    options.maxPlayers = maxPlayers;
    client->JoinOrCreateRoom(room, options, TestSupport::RoomTicket(room, userId));
    // Leaving the JoiningRoom state counts as an end too, so a refused join returns at once
    // instead of using up the deadline.
    pump([this] { return client->inRoom() || client->state() != Net::RoomClientState::JoiningRoom; });
    // The clock, so that stamps compare.
    if (client->inRoom()) pump([this] { return client->serverTimestamp() != 0; });
}

bool Peer::Has(const std::string& line) const { return std::find(calls.begin(), calls.end(), line) != calls.end(); }

// The enum's value is the index into kNames, so the names must keep the order of RoomLeaveCause:
// value 1 gives "left room: kicked". A new cause needs a name here.
void Peer::OnLeftRoom(Net::RoomLeaveCause cause) {
    static const char* kNames[] = {"left", "kicked", "room closed", "lost"};
    calls.push_back(std::string("left room: ") + kNames[static_cast<int>(cause)]);
}

// A failed start is recorded but does not end the suite; the port check in SetUp then stops each
// test.
void RealtimeTest::SetUpTestSuite() {
    server_ = new TestSupport::RoomServerProcess();
    if (!server_->Start({})) ADD_FAILURE() << server_->error();
}

void RealtimeTest::TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
}

// Subscribe comes after the resets, since it adds its handlers to the static events that
// ResetStatics puts back.
void RealtimeTest::SetUp() {
    ItemDataTest::SetUp();
    ASSERT_NE(server_->port(), 0) << "the room server did not start";
    RealtimeEvents::ResetStatics();
    RealtimeGameNetwork::ResetStatics();
    GameNetworkHelper::Reset();
    Subscribe();
}

void RealtimeTest::Subscribe() {
    // Only the pointer to the name is captured, which holds because the names passed below are
    // string literals.
    const auto note = [this](const char* name) { return [this, name] { journal.emplace_back(name); }; };
    RealtimeEvents::connectedToRealtime.Add(note("connectedToRealtime"));
    RealtimeEvents::connectedToMaster.Add(note("connectedToMaster"));
    RealtimeEvents::failedToConnectToRealtime.Add(note("failedToConnectToRealtime"));
    RealtimeEvents::disconnectedRealtime.Add(note("disconnectedRealtime"));
    RealtimeEvents::joinedLobby.Add(note("joinedLobby"));
    RealtimeEvents::leftLobby.Add(note("leftLobby"));
    RealtimeEvents::createRoom.Add(note("createRoom"));
    RealtimeEvents::createRoomFailed.Add(note("createRoomFailed"));
    RealtimeEvents::joinedRoom.Add(note("joinedRoom"));
    RealtimeEvents::joinRoomFailed.Add(note("joinRoomFailed"));
    RealtimeEvents::leftRoom.Add(note("leftRoom"));
    RealtimeEvents::masterClientSwitched.Add(note("masterClientSwitched"));
    RealtimeEvents::roomPropertiesChanged.Add(note("roomPropertiesChanged"));
    RealtimeEvents::playerPropertiesChanged.Add(note("playerPropertiesChanged"));
    RealtimeEvents::playerConnected.Add([this](std::shared_ptr<IRoomPlayer> player) {
        journal.push_back("playerConnected " + (player ? player->userId() : std::string("null")));
    });
    RealtimeEvents::playerDisconnected.Add([this](std::shared_ptr<IRoomPlayer> player) {
        journal.push_back("playerDisconnected " + (player ? player->userId() : std::string("null")));
    });
}

// The node goes first and at once, while the peers, the static events and the engine under it
// still exist. It may be null, as a test need not call MakeNetwork. The static handlers capture
// this fixture, so they are reset before it goes away.
void RealtimeTest::TearDown() {
    if (node != nullptr) Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(node));
    node = nullptr;
    peers.clear();
    RealtimeEvents::ResetStatics();
    RealtimeGameNetwork::ResetStatics();
    GameNetworkHelper::Reset();
    ItemDataTest::TearDown();
}

// The region override is set before the components exist, and the node stays inactive until all of
// them are attached and configured, so activation finds the siblings, log flags and protocols in
// place. A test with a server of its own passes that server's port.
Engine::SceneNode& RealtimeTest::MakeNetwork(uint16_t serverPort, bool withHelper,
                                             std::vector<RealtimeProtocol> protocols) {
    RealtimeGameNetwork::SetRegionsOverride({{"local", "127.0.0.1:" + std::to_string(serverPort)}});
    node = &Engine::SceneNode::Create("GameNetworkHelper");
    node->SetActive(false);
    events = &node->AddComponent<RealtimeEvents>();
    events->log = true;
    network = &node->AddComponent<RealtimeGameNetwork>();
    connector = &node->AddComponent<RealtimeNetworkConnector>();
    regions = &node->AddComponent<RealtimeNetworkRegions>();
    regions->protocols = std::move(protocols);
    if (withHelper) {
        helper = &node->AddComponent<GameNetworkHelper>();
        helper->debugSettings_.log = true;
    }
    node->SetActive(true);
    return *node;
}

// Port 0 selects the suite's server. The peer is not in a room until Join is called, and the
// reference stays valid when more peers are added because the vector holds pointers.
Peer& RealtimeTest::AddPeer(const std::string& userId, uint16_t peerPort) {
    peers.push_back(std::make_unique<Peer>(peerPort != 0 ? peerPort : port(), userId));
    return *peers.back();
}

// At least one frame runs before `done` is asked, and `done` is asked before the deadline, so a
// condition met in the last frame still counts. Engine time and real time differ: with at least 2
// ms of sleep per 10 ms frame, a 10 s limit can cover up to about 50 s of engine time.
bool RealtimeTest::StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        player.Step(0.01f);
        for (const auto& peer : peers) peer->client->Dispatch();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The condition never holds, so the false that StepUntil returns is the normal end and is ignored.
// The duration is real time: 100 ms may be about 50 frames, or 0.5 s for the engine.
void RealtimeTest::StepFor(std::chrono::milliseconds duration) {
    StepUntil([] { return false; }, duration);
}

// True means that the connector became idle, not that the room was joined; the journal tells
// which. False means that the attempt was turned down at once or was still busy at the limit.
bool RealtimeTest::ConnectRoom(const std::string& room, const std::string& userId, bool withTicket) {
    NetworkConnectData data;
    data.userName = userId;
    data.regionCode = "local";
    data.roomData = std::make_shared<RoomConnectData>();
    data.roomData->roomName = room;
    data.roomData->maxPlayers = 4;
    if (withTicket) data.roomData->ticket = TestSupport::RoomTicket(room, userId);
    if (!connector->TryConnect(data)) return false;
    return StepUntil([this] { return !connector->busy(); });
}

// The process id separates test processes running side by side and the counter separates calls
// within one: process 4711 gets room-4711-1, then room-4711-2.
std::string RealtimeTest::UniqueRoom() {
    static int counter = 0;
    return "room-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

// Counts entries, not occurrences: a message containing the text twice adds one. The cast is there
// because the log is reached through a non-const player; nothing is changed.
int32_t RealtimeTest::LogCount(const std::string& text) const {
    int32_t count = 0;
    for (const Engine::LogEntry& entry : const_cast<Engine::TestPlayer&>(player).log().entries()) {
        if (entry.message.find(text) != std::string::npos) ++count;
    }
    return count;
}

int32_t RealtimeTest::LogCount(Engine::LogType type, const std::string& text) const {
    int32_t count = 0;
    for (const Engine::LogEntry& entry : const_cast<Engine::TestPlayer&>(player).log().entries()) {
        if (entry.type == type && entry.message.find(text) != std::string::npos) ++count;
    }
    return count;
}

// Meant for a size noted before an action. With three entries, 2 gives the last one and 3 or more
// gives an empty list; the check keeps the start iterator within the vector.
std::vector<std::string> RealtimeTest::JournalFrom(size_t from) const {
    return from < journal.size()
               ? std::vector<std::string>(journal.begin() + static_cast<std::ptrdiff_t>(from), journal.end())
               : std::vector<std::string>{};
}

}  // namespace RealtimeTestSupport
