// The race network service outside local mode, on a fake room network: events through the
// event messenger with the stamped sender, the data channel, the network clock and the
// room join.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/json/hash.h"
#include "core/security/sync_time.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/lang/date_time.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "online/game_network_helper.h"
#include "online/network_data_event.h"
#include "online/network_interfaces.h"
#include "online/ride_network_service.h"
#include "online/room_data.h"
#include "online/support/offline_race_support.h"
#include "support/item_data_test.h"

namespace RideNetworkRoomTests {

using Corvel::Brolt::GameNetworkHelper;
using Corvel::Brolt::NetworkDataReceiver;
using Corvel::Brolt::NetworkEventData;
using Corvel::Brolt::NetworkRideTimer;
using Corvel::Brolt::RideNetworkService;
using Corvel::Brolt::RoomData;
using Corvel::Json::Hash;
using Engine::LogType;
using OfflineRaceTests::FakeNetwork;

// Both channels: notes what is sent, and raises what the test hands it as the transport would.
class FakeMessengers : public Engine::Behaviour,
                       public Corvel::Brolt::INetworkEventMessenger,
                       public Corvel::Brolt::INetworkDataMessenger {
public:
    // Hands out the event itself, so a test can raise a message with `events_.Invoke` and read the
    // service's subscriptions with `Count()`.
    Engine::Event<const std::string&, const std::string&>& eventReceived() override { return events_; }
    void SendEvent(const std::string& json) override { sentEvents.push_back(json); }
    Corvel::Brolt::NetworkDataEvent& dataReceived() override { return data_; }
    int32_t GetSendRate() override { return 20; }
    // The span is only a view of the sender's bytes, so they are copied into a vector that a test
    // can still compare after the call has returned.
    void SendData(uint8_t code, std::span<const uint8_t> data) override {
        sentData.push_back({code, std::vector<uint8_t>(data.begin(), data.end())});
    }

    struct Sent {
        uint8_t code;
        std::vector<uint8_t> bytes;
    };
    std::vector<std::string> sentEvents;
    std::vector<Sent> sentData;
    Engine::Event<const std::string&, const std::string&> events_;
    Corvel::Brolt::NetworkDataEvent data_;
};

// A connector whose connect puts the local player (and `others`) in the fake room at once.
class FakeConnector : public Engine::Behaviour, public Corvel::Brolt::INetworkConnector {
public:
    bool IsConnecting() override { return false; }
    bool IsDisconnecting() override { return false; }
    // Everything happens inside the call: the attempt is noted first, with an empty ticket when
    // there is no room data, and then the fake room is filled. When Connect returns the player is
    // already in the room, so any delay a test measures comes from the service and not from the
    // connector.
    void Connect(const Corvel::Brolt::NetworkConnectData& data) override {
        connects.push_back({data.roomData ? data.roomData->ticket : std::string(), Engine::Time::timeAsDouble()});
        if (network != nullptr) {
            std::vector<std::string> ids{data.userName};
            ids.insert(ids.end(), others.begin(), others.end());
            network->SetRoom(ids, masterId);
        }
    }
    // Clears only the in-room flag and counts the call. The connects noted so far stay, so a test
    // can check both sides of a join that was given up.
    void Disconnect() override {
        ++disconnects;
        if (network != nullptr) network->inRoom = false;
    }

    struct Connect_ {
        std::string ticket;
        // Engine time in seconds, not real time, so it can be compared with a `timeAsDouble()`
        // reading taken before the join.
        double at;
    };
    std::vector<Connect_> connects;
    int32_t disconnects = 0;
    // Not owned. The fixture sets it before the node is activated; while it is null, Connect and
    // Disconnect only take notes.
    FakeNetwork* network = nullptr;
    // Ids added after the local player's on the next connect. Leaving this empty makes a room
    // where the local player stays alone.
    std::vector<std::string> others;
    std::string masterId;
};

// Notes the events and data it hears.
class Probe : public Engine::Behaviour {
public:
    void OnPlayerReadyEvent(const NetworkEventData& data) { events.push_back(data); }
    // Copies the bytes for the same reason as SendData above: the span need not outlive the call.
    void OnData(std::span<const uint8_t> data, const std::string& sender) {
        data_.push_back({std::vector<uint8_t>(data.begin(), data.end()), sender});
    }

    struct Heard {
        std::vector<uint8_t> bytes;
        std::string sender;
    };
    std::vector<NetworkEventData> events;
    std::vector<Heard> data_;
};

// The event handler is registered under its method name, the same text an event carries as
// `eventName`. OnData needs no entry here, because data receivers are found by their code and not
// by a name.
void Register() {
    Engine::Reflect::Registry::RegisterLibrary("ride network room tests", [] {
        auto& module = Engine::Reflect::Registry::DefineModule("RideNetworkRoomTests");
        Engine::ComponentClass<FakeMessengers>(module, "RideNetworkRoomTests.FakeMessengers").Base<Engine::Behaviour>();
        Engine::ComponentClass<FakeConnector>(module, "RideNetworkRoomTests.FakeConnector").Base<Engine::Behaviour>();
        Engine::ComponentClass<Probe>(module, "RideNetworkRoomTests.Probe")
            .Base<Engine::Behaviour>()
            .Method("OnPlayerReadyEvent", &Probe::OnPlayerReadyEvent);
    });
}

class RideNetworkRoomTest : public TestSupport::ItemDataTest {
protected:
    // The service's receivers and the helper's state are static, so they are reset here as well as
    // in TearDown; a receiver left by one test would otherwise be heard in the next.
    void SetUp() override {
        ItemDataTest::SetUp();
        Register();
        OfflineRaceTests::RegisterOfflineRaceTestTypes();
        RideNetworkService::ResetStatics();
        GameNetworkHelper::Reset();
        Engine::SceneNode& node = Engine::SceneNode::Create("GameNetwork");
        // The node stays inactive while it is put together, so the connector has its network
        // before any component is enabled.
        node.SetActive(false);
        node.AddComponent<GameNetworkHelper>();
        network = &node.AddComponent<FakeNetwork>();
        connector = &node.AddComponent<FakeConnector>();
        connector->network = network;
        node.SetActive(true);
    }
    // The statics go before the base fixture is torn down, in the same order as in SetUp.
    void TearDown() override {
        RideNetworkService::ResetStatics();
        GameNetworkHelper::Reset();
        ItemDataTest::TearDown();
    }

    // Builds a fresh service node on each call and points `messengers` at the newest one. A test
    // that calls it twice therefore reaches only the second service's channels through that
    // member. The node is activated last, so that the messengers and the ride timer are already
    // beside the service when it is enabled.
    RideNetworkService& Service() {
        Engine::SceneNode& node = Engine::SceneNode::Create("RideNetwork");
        node.SetActive(false);
        messengers = &node.AddComponent<FakeMessengers>();
        RideNetworkService& service = node.AddComponent<RideNetworkService>();
        node.AddComponent<NetworkRideTimer>();
        node.SetActive(true);
        return service;
    }
    // Registers for the ready event only. Tests of the data channel make their own probes and
    // register those under a code.
    Probe& MakeProbe() {
        Probe& probe = Engine::SceneNode::Create("Probe").AddComponent<Probe>();
        RideNetworkService::AddEventReceiver(RideNetworkService::Receiver(probe, &Probe::OnPlayerReadyEvent));
        return probe;
    }
    // The users are blank records, so only their number matters: it is how many players the join
    // expects. `createdAt` is the server timer's reading at this call, so the room is new when the
    // join starts.
    static std::shared_ptr<RoomData> Room(const std::string& masterId, const std::string& ticket, int32_t users,
                                          float waitUsersTime) {
        auto room = std::make_shared<RoomData>();
        room->roomId = "room-1";
        for (int32_t i = 0; i < users; ++i) room->users.push_back(std::make_shared<Corvel::Brolt::RidePlayerData>());
        room->masterId = masterId;
        room->ticket = ticket;
        room->waitUsersTime = waitUsersTime;
        room->createdAt = Corvel::SyncTime::serverTimer().now();
        return room;
    }
    // Frames of 0.02 s while `wait` lasts (waits on the server clock run on real time), with
    // a hang guard of 20 s.
    void RunWhile(const std::shared_ptr<Engine::WaitInstruction>& wait) {
        // The guard reads the steady clock, since a wait that never ends would also keep the
        // engine's frames going. Running out of time is no failure in itself: the caller has to
        // check `keepWaiting()`. A null wait returns at once.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (wait != nullptr && wait->keepWaiting() && std::chrono::steady_clock::now() < until) {
            player.Step(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    FakeNetwork* network = nullptr;
    FakeConnector* connector = nullptr;
    FakeMessengers* messengers = nullptr;
};

// Local delivery happens inside SendCustomEvent: the probe's count is checked straight after the
// call, with no frame stepped between.
TEST_F(RideNetworkRoomTest, InARoomAnEventGoesToThePeersAndIsDeliveredHereFirst) {
    RideNetworkService& service = Service();
    Probe& probe = MakeProbe();
    const auto ready = RideNetworkService::Receiver(probe, &Probe::OnPlayerReadyEvent);

    // Out of a room: only here.
    service.SendCustomEvent(ready, 2);
    EXPECT_TRUE(messengers->sentEvents.empty());
    ASSERT_EQ(probe.events.size(), 1u);
    EXPECT_EQ(probe.events[0].senderUserId, GameNetworkHelper::GetUserName());

    network->SetRoom({"", "peer"}, "");
    service.SendCustomEvent(ready, 3);
    ASSERT_EQ(probe.events.size(), 2u);
    // Still one message, not two: the send made before the room was set never reached the
    // messenger.
    ASSERT_EQ(messengers->sentEvents.size(), 1u);
    // What a peer receives is what the local receivers got.
    service.ReceiveEvent(messengers->sentEvents[0], "peer");
    ASSERT_EQ(probe.events.size(), 3u);
    EXPECT_EQ(probe.events[2].name, "OnPlayerReadyEvent");
    EXPECT_EQ(probe.events[2].senderId, 3);
    // An exact comparison: the send time has to come through the JSON text without losing any
    // digits.
    EXPECT_EQ(probe.events[2].sendedAt, probe.events[1].sendedAt);
    // The sender is the id given to ReceiveEvent, not one read from the message.
    EXPECT_EQ(probe.events[2].senderUserId, "peer");
}

// Each row raises the messenger's own event, so the message takes the path through the service's
// subscription and not a direct call.
TEST_F(RideNetworkRoomTest, APeersEventCarriesItsStampedSenderAndAnUnboundedSendTimeIsDropped) {
    RideNetworkService& service = Service();
    Probe& probe = MakeProbe();
    network->SetRoom({"", "peer"}, "");
    struct Row {
        const char* what;
        std::string sendedAt;
        bool heard;
        double read;
        int32_t warnings;
    };
    // Two kinds of bad time are told apart. A quoted number is the wrong type, so it reads as 0
    // and the event is still heard. A numeric time that is too large drops the event with one
    // warning: 1e400 does not fit a double, whose limit is about 1.8e308, while 1e300 fits and is
    // refused all the same.
    const Row rows[] = {
        {"a number", "12.5", true, 12.5, 0},
        {"text", "\"12.5\"", true, 0.0, 0},
        {"out of double's range", "1e400", false, 0.0, 1},
        {"out of range, negative", "-1e400", false, 0.0, 1},
        {"past any clock", "1e300", false, 0.0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        probe.events.clear();
        // The log keeps the warnings of earlier rows, so each row counts only what it adds.
        const size_t before = player.log().Count(LogType::Warning);
        messengers->events_.Invoke(
            R"({"eventName": "OnPlayerReadyEvent", "senderId": 2, "sendedAt": )" + row.sendedAt + "}", "peer");
        EXPECT_EQ(player.log().Count(LogType::Warning) - before, static_cast<size_t>(row.warnings));
        ASSERT_EQ(probe.events.size(), row.heard ? 1u : 0u);
        if (!row.heard) continue;
        EXPECT_EQ(probe.events[0].senderUserId, "peer");
        EXPECT_EQ(probe.events[0].senderId, 2);
        EXPECT_DOUBLE_EQ(probe.events[0].sendedAt, row.read);
        // No frame is stepped between the delivery and this read, so the two clock readings must
        // agree.
        EXPECT_DOUBLE_EQ(probe.events[0].receivedAt, service.networkTime());
    }
}

// Codes are cut to one byte both when registering and when sending: 279 is 256 + 23, so it shares
// a key with 23.
TEST_F(RideNetworkRoomTest, TheDataChannelKeysByTheLowByteAndHandsOverTheSender) {
    RideNetworkService& service = Service();
    Probe& probe = Engine::SceneNode::Create("Probe").AddComponent<Probe>();
    Probe& other = Engine::SceneNode::Create("Other").AddComponent<Probe>();
    RideNetworkService::AddDataReceiver(23, RideNetworkService::DataReceiver(probe, &Probe::OnData));
    RideNetworkService::AddDataReceiver(279, RideNetworkService::DataReceiver(other, &Probe::OnData));
    const std::vector<uint8_t> bytes{1, 2, 3, 64};
    messengers->data_.Invoke(23, bytes, "peer");
    // Code 24 has no receiver, so this call must leave both probes as they are.
    messengers->data_.Invoke(24, bytes, "peer");
    ASSERT_EQ(probe.data_.size(), 1u);
    EXPECT_EQ(probe.data_[0].bytes, bytes);
    EXPECT_EQ(probe.data_[0].sender, "peer");
    ASSERT_EQ(other.data_.size(), 1u);

    // Twice registered runs twice; removed once leaves one.
    RideNetworkService::AddDataReceiver(23, RideNetworkService::DataReceiver(probe, &Probe::OnData));
    messengers->data_.Invoke(23, bytes, "peer");
    // One record from before plus two from this call, because the probe is now registered twice
    // under 23.
    EXPECT_EQ(probe.data_.size(), 3u);
    // Removal goes by owner and takes away a single registration, so the next call adds one record
    // and not two or none.
    RideNetworkService::RemoveDataReceiver(23, &probe);
    messengers->data_.Invoke(23, bytes, "peer");
    EXPECT_EQ(probe.data_.size(), 4u);

    // A destroyed owner is skipped; a receiver may remove another mid-dispatch.
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&other.sceneNode()));
    messengers->data_.Invoke(23, bytes, "peer");
    EXPECT_EQ(probe.data_.size(), 5u);

    // The code reaches the messenger already cut to 23, so the other side never sees 279.
    service.SendData(279, bytes);
    ASSERT_EQ(messengers->sentData.size(), 1u);
    EXPECT_EQ(messengers->sentData[0].code, 23);
    EXPECT_EQ(messengers->sentData[0].bytes, bytes);
    EXPECT_EQ(service.dataSendRate(), 20);
}

// The first dispatch still reaches B although A removes it there, and the second does not, which
// gives 2 and 1. In the second dispatch A removes an owner that is no longer registered, and that
// must do nothing.
TEST_F(RideNetworkRoomTest, AReceiverMayRemoveAnotherDuringADispatch) {
    Service();
    int32_t first = 0, second = 0;
    // Only the addresses of these two are used, as the keys that RemoveDataReceiver matches.
    int32_t ownerA = 0, ownerB = 0;
    RideNetworkService::AddDataReceiver(23,
                                        NetworkDataReceiver{&ownerA, [&](std::span<const uint8_t>, const std::string&) {
                                                                ++first;
                                                                RideNetworkService::RemoveDataReceiver(23, &ownerB);
                                                            }});
    RideNetworkService::AddDataReceiver(
        23, NetworkDataReceiver{&ownerB, [&](std::span<const uint8_t>, const std::string&) { ++second; }});
    const std::vector<uint8_t> bytes{7};
    messengers->data_.Invoke(23, bytes, "peer");
    messengers->data_.Invoke(23, bytes, "peer");
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
}

TEST_F(RideNetworkRoomTest, DisablingAndEnablingLeavesOneSubscriptionToEachMessenger) {
    RideNetworkService& service = Service();
    EXPECT_EQ(messengers->events_.Count(), 1);
    EXPECT_EQ(messengers->data_.Count(), 1);
    // Two rounds, so that a subscription left behind or added twice would show in the counts.
    for (int i = 0; i < 2; ++i) {
        service.set_enabled(false);
        EXPECT_EQ(messengers->events_.Count(), 0);
        EXPECT_EQ(messengers->data_.Count(), 0);
        service.set_enabled(true);
    }
    EXPECT_EQ(messengers->events_.Count(), 1);
    EXPECT_EQ(messengers->data_.Count(), 1);
}

TEST_F(RideNetworkRoomTest, TheClockReadsTheRoomClockAsUnsignedOrFallsBackToTheLocalClock) {
    RideNetworkService& service = Service();
    network->SetRoom({""}, "");
    // The value is 2^31 + 5, which as a signed int is -2147483643. Read as signed milliseconds the
    // clock would be about -2147483.643 s; read as unsigned it is 2147483.653 s.
    network->networkMs = static_cast<int32_t>(static_cast<uint32_t>(2147483653u));
    ASSERT_TRUE(service.SyncNetworkTime());
    EXPECT_NEAR(service.networkTime(), 2147483.653, 0.005);
    EXPECT_DOUBLE_EQ(service.sceneNode().GetComponent<NetworkRideTimer>()->timer(), service.networkTime());

    // No time: the warning, the device's clock, and the client leaves the network.
    RideNetworkService& lost = Service();
    // A room clock of 0 counts as no time at all, so the synchronisation inside the join fails.
    network->networkMs = 0;
    const std::shared_ptr<Engine::WaitInstruction> join = lost.JoinRoom(Room("", "t", 1, 0.0f));
    RunWhile(join);
    EXPECT_EQ(Count(LogType::Warning, "Cant sync time with fake"), 1);
    // Ticks are 100 ns each, so dividing by 1e7 gives seconds. The tolerance of 5 s covers the
    // time between the join and this reading.
    const double device = static_cast<double>(Engine::DateTime::Now().Ticks()) / 1e7;
    EXPECT_NEAR(lost.networkTime(), device, 5.0);
    EXPECT_EQ(connector->disconnects, 1);
}

TEST_F(RideNetworkRoomTest, TheJoinWaitsForTheMasterAndTheOthersThenClosesTheRoom) {
    struct Row {
        const char* what;
        std::string masterId;
        std::vector<std::string> others;
        float waitUsersTime;
        bool delayed;
        int32_t closes;
    };
    // Each room expects two users. In the last row nobody joins the local player, so the wait can
    // end only when its 0.5 s are over.
    const Row rows[] = {
        {"master, everyone there", "", {"peer"}, 30.0f, false, 1},
        {"not master", "peer", {"peer"}, 30.0f, true, 0},
        {"master, the peer never comes", "", {}, 0.5f, false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The network and the connector outlive a row, so their counters and lists are cleared
        // before the next one.
        network->inRoom = false;
        network->closes = 0;
        connector->connects.clear();
        connector->others = row.others;
        connector->masterId = row.masterId;
        network->networkMs = 1000;
        player.log().Clear();
        RideNetworkService& service = Service();
        // Two clocks are noted because two waits are checked: the delay before connecting runs on
        // engine time, the wait for the others on real time.
        const double startedAt = Engine::Time::timeAsDouble();
        const auto started = Corvel::SyncTime::LocalTicks();
        const std::shared_ptr<Engine::WaitInstruction> join =
            service.JoinRoom(Room(row.masterId, "t.sig", 2, row.waitUsersTime));
        ASSERT_NE(join, nullptr);
        RunWhile(join);
        EXPECT_FALSE(join->keepWaiting());
        EXPECT_EQ(Count(LogType::Log, "Delay for master client"), row.delayed ? 1 : 0);
        ASSERT_EQ(connector->connects.size(), 1u);
        EXPECT_EQ(connector->connects[0].ticket, "t.sig");
        // A client that is not the master connects one second of engine time later, and the master
        // connects at once.
        EXPECT_NEAR(connector->connects[0].at - startedAt, row.delayed ? 1.0 : 0.0, 0.05);
        // Only the master closes the room, also when the wait for the peer ran out.
        EXPECT_EQ(network->closes, row.closes);
        EXPECT_EQ(Count(LogType::Log, "Connect to room result: True"), 1);
        if (row.others.empty()) {
            // The wait ran out on the server clock.
            EXPECT_GE(static_cast<double>(Corvel::SyncTime::LocalTicks() - started) / 1e7, 0.5);
        }
        // The room clock gave 1000 ms, which is 1.0 s; the tolerance allows for the time the clock
        // has run on since then.
        EXPECT_NEAR(service.networkTime(), 1.0, 0.5);
        // Destroys this row's service, so that the next row's join runs with only its own.
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&service.sceneNode()));
    }
}

TEST_F(RideNetworkRoomTest, WithoutATicketOrWhenStoppedTheJoinConnectsNowhere) {
    RideNetworkService& service = Service();
    RunWhile(service.JoinRoom(Room("", "", 2, 30.0f)));
    EXPECT_EQ(Count(LogType::Warning, "No room ticket"), 1);
    EXPECT_TRUE(connector->connects.empty());
    // A join that cannot connect still ends and reports its result, so whoever waits on it is let
    // go.
    EXPECT_EQ(Count(LogType::Log, "Connect to room result: False"), 1);

    // Stopped during the master's delay: no connect ever.
    RideNetworkService& stopped = Service();
    const std::shared_ptr<Engine::WaitInstruction> join = stopped.JoinRoom(Room("peer", "t", 2, 30.0f));
    // 0.1 s is well inside the one-second delay, so the stop arrives before any connect.
    player.Step(0.1f);
    stopped.DisconnectFromNetwork();
    // Stopping ends the wait at once, without another frame.
    EXPECT_FALSE(join->keepWaiting());
    // 100 frames of 0.02 s make 2 s, past the end of the delay, so a connect that was still
    // pending would have shown by now.
    for (int i = 0; i < 100; ++i) player.Step(0.02f);
    EXPECT_TRUE(connector->connects.empty());
}

}  // namespace RideNetworkRoomTests
