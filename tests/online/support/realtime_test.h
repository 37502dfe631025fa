#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_node.h"
#include "engine/net/room_client.h"
#include "online/game_network_helper.h"
#include "online/realtime_events.h"
#include "online/realtime_game_network.h"
#include "online/realtime_network_connector.h"
#include "online/realtime_network_regions.h"
#include "support/item_data_test.h"
#include "support/room_server_process.h"

namespace RealtimeTestSupport {

// A plain room client as the other player: records its listener calls as lines.
class Peer : public Engine::Net::RoomClientListener {
public:
    struct Event {
        int32_t code;
        Engine::Net::RoomValue data;
        std::string sender;
    };
    struct Call {
        int32_t viewId;
        std::string method;
        Engine::Net::RoomValue::Array args;
        std::string sender;
    };

    Peer(uint16_t port, std::string userId);
    ~Peer() override;

    // Connects to the region and joins or creates `room` with a ticket of its own.
    void Join(const std::string& room, int32_t maxPlayers = 4);
    bool Has(const std::string& line) const;

    std::string userId;
    std::vector<std::string> calls;
    std::vector<Event> events;
    std::vector<Call> remoteCalls;
    std::unique_ptr<Engine::Net::RoomClient> client;

    void OnConnectedToRegion() override { calls.push_back("region"); }
    void OnDisconnected(const Engine::Net::RoomDisconnectCause&) override { calls.push_back("disconnected"); }
    void OnJoinedRoom() override { calls.push_back("joined"); }
    void OnJoinRoomFailed(int32_t code, const std::string& message) override {
        calls.push_back("join failed " + std::to_string(code) + " " + message);
    }
    void OnLeftRoom(Engine::Net::RoomLeaveCause cause) override;
    void OnPlayerEntered(const Engine::Net::RoomPlayer& player) override {
        calls.push_back("entered " + player.userId);
    }
    void OnPlayerLeft(const Engine::Net::RoomPlayer& player) override { calls.push_back("left " + player.userId); }
    void OnEvent(int32_t code, const Engine::Net::RoomValue& data, const Engine::Net::RoomPlayer& sender) override {
        events.push_back({code, data, sender.userId});
    }
    void OnRemoteCall(int32_t viewId, const std::string& method, const Engine::Net::RoomValue::Array& args,
                      const Engine::Net::RoomPlayer& sender) override {
        remoteCalls.push_back({viewId, method, args, sender.userId});
    }
};

// The adapter on a test player against the room server: the helper's node with the
// notices, the game network (its region pointed at the server), the connector and the
// region check; peers are plain room clients. A room server is shared by the suite; a test
// that needs one of its own (killed, or with other settings) starts it.
class RealtimeTest : public TestSupport::ItemDataTest {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static uint16_t port() { return server_->port(); }
    // Notes every RealtimeEvents event in the journal (SetUp does it).
    void Subscribe();
    // Makes the network node for a server on `port`; `helper` adds GameNetworkHelper (whose
    // first frame starts a region check).
    Engine::SceneNode& MakeNetwork(uint16_t port, bool helper = false,
                                   std::vector<Corvel::Brolt::RealtimeProtocol> protocols = {
                                       Corvel::Brolt::RealtimeProtocol::WebSocket});
    Peer& AddPeer(const std::string& userId, uint16_t peerPort = 0);

    // Frames of 10 ms on the manual clock, the peers dispatched after each, 2 ms of sleep
    // between them, until `done` holds; false after `limit` of real time (a hang guard).
    bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));
    void StepFor(std::chrono::milliseconds duration);
    // TryConnect with a room and a ticket of `userId` for it, then frames until the connector
    // is idle.
    bool ConnectRoom(const std::string& room, const std::string& userId, bool withTicket = true);

    static std::string UniqueRoom();
    int32_t LogCount(const std::string& text) const;
    int32_t LogCount(Engine::LogType type, const std::string& text) const;
    // The journal's entries from `from` on.
    std::vector<std::string> JournalFrom(size_t from) const;

    static inline TestSupport::RoomServerProcess* server_ = nullptr;
    Engine::SceneNode* node = nullptr;
    Corvel::Brolt::RealtimeEvents* events = nullptr;
    Corvel::Brolt::RealtimeGameNetwork* network = nullptr;
    Corvel::Brolt::RealtimeNetworkConnector* connector = nullptr;
    Corvel::Brolt::RealtimeNetworkRegions* regions = nullptr;
    Corvel::Brolt::GameNetworkHelper* helper = nullptr;
    std::vector<std::unique_ptr<Peer>> peers;
    // Every RealtimeEvents event raised, by name ("playerConnected <user id>").
    std::vector<std::string> journal;
};

}  // namespace RealtimeTestSupport
