// The race network service against the room server: race events and the data channel
// through the realtime messengers, with the sender the room stamped, and the room clock.
// A plain room client plays the other player.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/json/hash.h"
#include "core/json/json_object.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "online/realtime_network_data_messenger.h"
#include "online/realtime_network_event_messenger.h"
#include "online/ride_network_service.h"
#include "online/support/realtime_test.h"

namespace RideNetworkServiceRoomTests {

using namespace Corvel::Brolt;
namespace Net = Engine::Net;
using RealtimeTestSupport::Peer;
using RealtimeTestSupport::RealtimeTest;

// Hears the ready event and the racer records.
class Listener : public Engine::Behaviour {
public:
    void OnPlayerReadyEvent(const NetworkEventData& data) { events.push_back(data); }
    void OnRecord(std::span<const uint8_t> data, const std::string& sender) {
        records.emplace_back(std::vector<uint8_t>(data.begin(), data.end()), sender);
    }

    std::vector<NetworkEventData> events;
    std::vector<std::pair<std::vector<uint8_t>, std::string>> records;
};

void Register() {
    Engine::Reflect::Registry::RegisterLibrary("ride network service room tests", [] {
        auto& module = Engine::Reflect::Registry::DefineModule("RideNetworkServiceRoomTests");
        Engine::ComponentClass<Listener>(module, "RideNetworkServiceRoomTests.Listener")
            .Base<Engine::Behaviour>()
            .Method("OnPlayerReadyEvent", &Listener::OnPlayerReadyEvent);
    });
}

class RideNetworkServiceRoomTest : public RealtimeTest {
protected:
    void SetUp() override {
        RealtimeTest::SetUp();
        Register();
        RideNetworkService::ResetStatics();
        MakeNetwork(port(), true);
        ASSERT_TRUE(StepUntil([this] { return !regions->IsChecking(); }));
        room = UniqueRoom();
        ASSERT_TRUE(ConnectRoom(room, "local1"));
        peer = &AddPeer("peer1");
        peer->Join(room);
        ASSERT_TRUE(StepUntil([this] { return network->GetRoomPlayerCount() == 2; }));

        race = &Engine::SceneNode::Create("RideNetwork");
        race->SetActive(false);
        race->AddComponent<RealtimeNetworkEventMessenger>();
        race->AddComponent<RealtimeNetworkDataMessenger>();
        service = &race->AddComponent<RideNetworkService>();
        timer = &race->AddComponent<NetworkRideTimer>();
        race->SetActive(true);
        listener = &Engine::SceneNode::Create("Listener").AddComponent<Listener>();
        RideNetworkService::AddEventReceiver(RideNetworkService::Receiver(*listener, &Listener::OnPlayerReadyEvent));
        RideNetworkService::AddDataReceiver(23, RideNetworkService::DataReceiver(*listener, &Listener::OnRecord));
    }
    void TearDown() override {
        if (race != nullptr) Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(race));
        RideNetworkService::ResetStatics();
        RealtimeTest::TearDown();
    }

    std::string room;
    Peer* peer = nullptr;
    Engine::SceneNode* race = nullptr;
    RideNetworkService* service = nullptr;
    NetworkRideTimer* timer = nullptr;
    Listener* listener = nullptr;
};

TEST_F(RideNetworkServiceRoomTest, EventsAndRecordsCrossTheRoomWithTheStampedSender) {
    // Ours: delivered here inside the send, and to the peer with the header.
    service->SendCustomEvent(RideNetworkService::Receiver(*listener, &Listener::OnPlayerReadyEvent), 1);
    ASSERT_EQ(listener->events.size(), 1U);
    ASSERT_TRUE(StepUntil([this] { return !peer->remoteCalls.empty(); }));
    const Peer::Call& call = peer->remoteCalls.front();
    EXPECT_EQ(call.method, "OnCustomEvent");
    EXPECT_EQ(call.sender, "local1");
    ASSERT_EQ(call.args.size(), 1U);
    // The text reads back as what the local receiver got.
    listener->events.clear();
    service->ReceiveEvent(call.args[0].asString(), "x");
    ASSERT_EQ(listener->events.size(), 1U);
    EXPECT_EQ(listener->events[0].name, "OnPlayerReadyEvent");
    EXPECT_EQ(listener->events[0].senderId, 1);
    listener->events.clear();
    listener->events.push_back({});

    // The peer's: stamped with the peer's profile id, whatever the text says.
    peer->client->SendRemoteCall(
        600, "OnCustomEvent",
        {Net::RoomValue(
            std::string(R"({"eventName":"OnPlayerReadyEvent","senderId":2,"sendedAt":4.5,"senderUserId":"local1"})"))},
        Net::RoomTargets::Others());
    ASSERT_TRUE(StepUntil([this] { return listener->events.size() == 2; }));
    EXPECT_EQ(listener->events[1].senderUserId, "peer1");
    EXPECT_EQ(listener->events[1].senderId, 2);
    EXPECT_DOUBLE_EQ(listener->events[1].sendedAt, 4.5);
    EXPECT_NEAR(listener->events[1].receivedAt, service->networkTime(), 0.05);

    // A send time past any number is dropped with the warning; one sent as text reads 0.
    const auto send = [&](const std::string& sendedAt) {
        peer->client->SendRemoteCall(
            600, "OnCustomEvent",
            {Net::RoomValue(R"({"eventName":"OnPlayerReadyEvent","senderId":2,"sendedAt":)" + sendedAt + "}")},
            Net::RoomTargets::Others());
    };
    send("1e400");
    send(R"("4.5")");
    ASSERT_TRUE(StepUntil([this] { return listener->events.size() == 3; }));
    EXPECT_EQ(listener->events[2].sendedAt, 0.0);
    EXPECT_EQ(LogCount(Engine::LogType::Warning, "send time is no finite number"), 1);

    // Records both ways, code 279 sent as 23.
    Net::RoomBytes bytes;
    bytes.data.assign(64, 9);
    peer->client->SendEvent(23, Net::RoomValue(bytes), Net::RoomTargets::Others(), true);
    ASSERT_TRUE(StepUntil([this] { return !listener->records.empty(); }));
    EXPECT_EQ(listener->records[0].first, bytes.data);
    EXPECT_EQ(listener->records[0].second, "peer1");
    service->SendData(279, bytes.data);
    ASSERT_TRUE(StepUntil([this] { return !peer->events.empty(); }));
    EXPECT_EQ(peer->events[0].code, 23);
    EXPECT_EQ(peer->events[0].sender, "local1");
    ASSERT_TRUE(peer->events[0].data.isBytes());
    EXPECT_EQ(peer->events[0].data.asBytes().data, bytes.data);
    EXPECT_EQ(service->dataSendRate(), 20);
}

// Read at the synchronisation: the network clock then runs on the process-wide local timer,
// which a test player drives from its manual clock, while the peer's estimate runs on the
// machine's steady clock.
TEST_F(RideNetworkServiceRoomTest, TheClockIsTheRoomClock) {
    ASSERT_TRUE(StepUntil([this] { return peer->client->serverTimestamp() != 0; }));
    const double before = service->networkTime();
    ASSERT_TRUE(service->SyncNetworkTime());
    const double ours = service->networkTime();
    const double theirs = peer->client->serverTime();
    EXPECT_NEAR(ours, theirs, 0.010);
    EXPECT_NE(ours, before);
    EXPECT_DOUBLE_EQ(timer->timer(), service->networkTime());
}

// A payload made as a plain object, not the system's own kind, still goes out as its JSON.
TEST_F(RideNetworkServiceRoomTest, APlainObjectPayloadGoesOutAsJson) {
    auto payload = std::make_shared<Corvel::Json::JsonObject>();
    payload->SetValue("item", Engine::Any(std::string("Smile1")));
    service->SendCustomEvent(RideNetworkService::Receiver(*listener, &Listener::OnPlayerReadyEvent), 4, payload);
    ASSERT_TRUE(StepUntil([this] { return !peer->remoteCalls.empty(); }));
    const Peer::Call& call = peer->remoteCalls.front();
    ASSERT_EQ(call.args.size(), 1U);
    ASSERT_TRUE(call.args[0].isString());
    const auto event = Corvel::Json::Hash::FromString(call.args[0].asString());
    ASSERT_NE(event, nullptr) << call.args[0].asString();
    std::string name;
    std::string item;
    ASSERT_NE(event->Get("eventName"), nullptr);
    ASSERT_NE(event->Get("item"), nullptr);
    EXPECT_TRUE(event->Get("eventName")->TryGet(name));
    EXPECT_TRUE(event->Get("item")->TryGet(item));
    EXPECT_EQ(name, "OnPlayerReadyEvent");
    EXPECT_EQ(item, "Smile1");
}

// Out of the room the racer records are dropped without a word, however often sent.
TEST_F(RideNetworkServiceRoomTest, RecordsSentOutOfTheRoomAreDroppedQuietly) {
    const auto wait = service->DisconnectFromNetwork();
    ASSERT_NE(wait, nullptr);
    ASSERT_TRUE(StepUntil([&] { return !wait->keepWaiting() && !network->IsInRoom(); }));
    const size_t before = player.log().entries().size();
    const std::vector<uint8_t> bytes(64, 5);
    for (int i = 0; i < 3; ++i) service->SendData(23, bytes);
    for (size_t i = before; i < player.log().entries().size(); ++i) ADD_FAILURE() << player.log().entries()[i].message;
}

}  // namespace RideNetworkServiceRoomTests
