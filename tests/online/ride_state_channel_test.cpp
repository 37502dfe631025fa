// The racer units' channel to the room: two clients' race network nodes, each with its
// channel, its race network service and a data messenger linked to the other's, in one
// room of the fake network. One racer has a unit on each side: side A (room user "user-a")
// drives it as its own player, side B sees it as user-a's connected racer.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bike/assembly/bike_constructor.h"
#include "engine/core/component_factory.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/event.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "online/base_ride_network.h"
#include "online/game_network_helper.h"
#include "online/network_data_event.h"
#include "online/network_interfaces.h"
#include "online/ride_network_service.h"
#include "online/ride_state_channel.h"
#include "online/support/offline_race_support.h"
#include "race/io/binary_writer.h"
#include "race/ride_player_data.h"
#include "race/unit/network_ride_unit.h"
#include "race/unit/ride_player_sync_state.h"
#include "support/item_data_test.h"

namespace RideStateChannelTests {

using Corvel::Brolt::GameNetworkHelper;
using Corvel::Brolt::NetworkRideUnit;
using Corvel::Brolt::RideNetworkPlayerSlot;
using Corvel::Brolt::RideNetworkService;
using Corvel::Brolt::RidePlayerData;
using Corvel::Brolt::RidePlayerSyncState;
using Corvel::Brolt::RideStateChannel;
using OfflineRaceTests::FakeNetwork;

constexpr int32_t kRideId = 3;

// One client's data transport: what it sends arrives at the linked messenger stamped with
// this client's room user id, as the room server would stamp it.
class LinkedMessenger : public Engine::Behaviour, public Corvel::Brolt::INetworkDataMessenger {
public:
    Corvel::Brolt::NetworkDataEvent& dataReceived() override { return data_; }
    int32_t GetSendRate() override { return 20; }
    void SendData(uint8_t code, std::span<const uint8_t> data) override {
        ++sends;
        if (peer) peer->data_.Invoke(code, data, userId);
    }

    std::string userId;
    Engine::Ref<LinkedMessenger> peer;
    int32_t sends = 0;
    Corvel::Brolt::NetworkDataEvent data_;
};

// A room racer whose ride id the test sets (a race controller numbers them otherwise).
class Racer : public RideNetworkPlayerSlot {
public:
    Racer(const std::string& userId, bool isMe) : RideNetworkPlayerSlot(Data(userId), isMe, false) {
        mutableStateData().playerRideId = kRideId;
        connected = true;
    }

private:
    static std::shared_ptr<RidePlayerData> Data(const std::string& userId) {
        auto data = std::make_shared<RidePlayerData>();
        data->id_ = userId;
        return data;
    }
};

void Register() {
    Engine::Reflect::Registry::RegisterLibrary("ride state channel tests", [] {
        auto& module = Engine::Reflect::Registry::DefineModule("RideStateChannelTests");
        Engine::ComponentClass<LinkedMessenger>(module, "RideStateChannelTests.LinkedMessenger")
            .Base<Engine::Behaviour>();
    });
}

class RideStateChannelTest : public TestSupport::ItemDataTest {
protected:
    struct Side {
        LinkedMessenger* messenger = nullptr;
        RideStateChannel* channel = nullptr;
        NetworkRideUnit* unit = nullptr;
    };

    void SetUp() override {
        ItemDataTest::SetUp();
        Register();
        RideNetworkService::ResetStatics();
        NetworkRideUnit::ResetStatics();
        GameNetworkHelper::Reset();
        Engine::SceneNode& node = Engine::SceneNode::Create("GameNetwork");
        node.SetActive(false);
        node.AddComponent<GameNetworkHelper>();
        network = &node.AddComponent<FakeNetwork>();
        node.SetActive(true);
        network->SetRoom({"user-a", "user-b"}, "user-a");

        a = MakeSide("A", "user-a", true);
        b = MakeSide("B", "user-b", false);
        a.messenger->peer = Engine::Ref<LinkedMessenger>(b.messenger);
        b.messenger->peer = Engine::Ref<LinkedMessenger>(a.messenger);
    }
    void TearDown() override {
        RideNetworkService::ResetStatics();
        NetworkRideUnit::ResetStatics();
        GameNetworkHelper::Reset();
        ItemDataTest::TearDown();
    }

    // A client's race network node and its unit of the racer; `drivesRacer`: this client
    // drives it, else user-a does.
    Side MakeSide(const std::string& name, const std::string& userId, bool drivesRacer) {
        Side side;
        Engine::SceneNode& node = Engine::SceneNode::Create("RideNetwork " + name);
        node.SetActive(false);
        side.messenger = &node.AddComponent<LinkedMessenger>();
        side.messenger->userId = userId;
        node.AddComponent<RideNetworkService>();
        side.channel = &node.AddComponent<RideStateChannel>();
        node.SetActive(true);

        Engine::SceneNode& unitNode = Engine::SceneNode::Create("Unit " + name);
        unitNode.SetActive(false);
        side.unit = &unitNode.AddComponent<NetworkRideUnit>();
        side.unit->set_ridePlayer(std::make_shared<Racer>("user-a", drivesRacer));
        side.unit->set_networkService(side.channel, side.channel);
        unitNode.SetActive(true);
        return side;
    }
    // A bike under `unit` with its main body at `at`, without gravity.
    static void GiveBike(NetworkRideUnit& unit, Engine::Vector3 at) {
        Engine::SceneNode& node = Engine::SceneNode::Create("Bike");
        node.SetActive(false);
        node.transform().SetParent(&unit.transform(), false);
        node.transform().set_position(at);
        auto& constructor = node.AddComponent<Corvel::Brolt::BikeConstructor>();
        Engine::Rigidbody& body = node.AddComponent<Engine::Rigidbody>();
        body.set_useGravity(false);
        body.set_isKinematic(true);
        node.SetActive(true);
        unit.set_bike(&constructor);
        unit.OnBikeCreated();
    }
    static std::vector<uint8_t> Record(Engine::Vector3 position) {
        RidePlayerSyncState state;
        state.id = kRideId;
        state.time = 2.5;
        state.position = position;
        std::vector<uint8_t> bytes;
        Corvel::Brolt::BinaryWriter writer(bytes);
        state.Write(writer);
        return bytes;
    }

    FakeNetwork* network = nullptr;
    Side a;
    Side b;
};

// The driving side's own send routine puts its bike's state on the channel; the other
// side's unit keeps it as the racer's latest record, with the sender its driver.
TEST_F(RideStateChannelTest, TheDriversRecordReachesTheOtherSidesUnit) {
    ASSERT_TRUE(a.unit->ridePlayer()->isLocal());
    ASSERT_FALSE(b.unit->ridePlayer()->isLocal());
    GiveBike(*a.unit, {1, 2, 3});
    // Side B's copy of the bike: without one its replay lets every record go.
    GiveBike(*b.unit, {0, 0, 0});
    for (int i = 0; i < 3 && a.messenger->sends == 0; ++i) player.Step(0.02f);
    ASSERT_GE(a.messenger->sends, 1);
    EXPECT_EQ(b.messenger->sends, 0);

    EXPECT_EQ(b.unit->dropped().sender, 0);
    EXPECT_EQ(b.unit->dropped().size, 0);
    EXPECT_EQ(b.unit->dropped().values, 0);
    ASSERT_TRUE(b.unit->lastState.has_value());
    EXPECT_EQ(b.unit->lastState->id, kRideId);
    EXPECT_EQ(b.unit->lastState->position, Engine::Vector3(1, 2, 3));
    EXPECT_EQ(b.unit->dropped().sender, 0);
    EXPECT_EQ(b.unit->dropped().size, 0);
}

// The data receivers are process-wide, so in this one process each side's channel hears
// what either messenger hands over; each case checks the unit of the client it is meant for.
TEST_F(RideStateChannelTest, ARecordFromASenderWhoDoesNotDriveTheRacerIsRefused) {
    struct Case {
        const char* what;
        bool toDriver;  // the record is about the driver's own racer, sent by side B
        std::string sender;
    };
    const std::vector<Case> cases = {
        {"side B sends a record of the racer side A drives", true, "user-b"},
        {"another room user claims the racer", false, "user-c"},
        {"a record without a stamped sender", false, ""},
    };
    const std::vector<uint8_t> record = Record({4, 5, 6});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetworkRideUnit& unit = c.toDriver ? *a.unit : *b.unit;
        const int32_t dropped = unit.dropped().sender;
        if (c.toDriver) {
            b.channel->SendData(NetworkRideUnit::SyncUnitDataCode, record);
            EXPECT_EQ(b.messenger->sends, 1);
        } else {
            b.messenger->data_.Invoke(NetworkRideUnit::SyncUnitDataCode, std::span<const uint8_t>(record), c.sender);
        }
        EXPECT_EQ(unit.dropped().sender, dropped + 1);
        EXPECT_FALSE(unit.lastState.has_value());
    }
    // The driver's record, handed over the same way, is kept.
    b.messenger->data_.Invoke(NetworkRideUnit::SyncUnitDataCode, std::span<const uint8_t>(record), "user-a");
    ASSERT_TRUE(b.unit->lastState.has_value());
    EXPECT_EQ(b.unit->lastState->position, Engine::Vector3(4, 5, 6));
}

}  // namespace RideStateChannelTests
