// The online racer units against the room server: one race client in the test (the local
// profile, master), two plain room clients as the other players, two bots, every racer on the
// placeholder bike. What a unit keeps of the peers' records, whose emotes and boosts cross
// the room, and who sends when a racer changes hands.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/db/db_item.h"
#include "bike/dynamics/bike_dynamic_nitro.h"
#include "core/json/hash.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/net/room_client.h"
#include "engine/net/room_value.h"
#include "engine/physics/rigidbody.h"
#include "online/base_ride_network.h"
#include "online/game_network_helper.h"
#include "online/realtime_game_network.h"
#include "online/ride_network_service.h"
#include "online/support/room_race_support.h"
#include "race/bots/i_ride_bot_controller.h"
#include "race/io/binary_reader.h"
#include "race/io/binary_writer.h"
#include "race/ride_unit.h"
#include "race/smile_pack_info.h"
#include "race/unit/network_ride_unit.h"
#include "race/unit/ride_player_sync_state.h"
#include "race/unit/ride_unit_smiles.h"

namespace OnlineRoomUnitsTests {

namespace Net = Engine::Net;
using Corvel::Brolt::BaseRideNetwork;
using Corvel::Brolt::NetworkRideUnit;
using Corvel::Brolt::RidePlayerSyncState;
using RealtimeTestSupport::Peer;

class OnlineRoomUnitsTest : public RoomRaceTests::RoomRaceTest {
protected:
    // The race as master with both peers in the room, started on their readies, past the
    // first 1.5 s in which remote bikes are driven rather than corrected.
    void StartRace() {
        race = &MakeOnlineRace();
        alive = Engine::Ref<BaseRideNetwork>(race);
        SetRequest(*race, Room(localId, {localId, "peer1", "peer2"}, {"b1", "b2"}, 30.0f, true));
        ASSERT_TRUE(StepUntil([&] { return network->IsInRoom(); }));
        first = &AddPeer("peer1");
        second = &AddPeer("peer2");
        first->Join(roomName());
        second->Join(roomName());
        ASSERT_TRUE(StepUntil([&] { return PeerEvent(*second, "OnPlayerReadyEvent") != nullptr; }));
        for (Peer* peer : {first, second}) {
            SendEvent(*peer, "OnPlayerReadyEvent", RideId(*race, peer->userId), Service(*race).networkTime());
        }
        ASSERT_TRUE(StepUntil([&] { return !alive || (race->isRideStarted() && race->rideTime() > 2.0f); }));
        ASSERT_TRUE(alive);
    }
    NetworkRideUnit& Unit(const std::string& id) {
        auto* unit = dynamic_cast<NetworkRideUnit*>(Slot(*race, id)->unit());
        EXPECT_NE(unit, nullptr) << id;
        return *unit;
    }
    // A record of racer `id` at `position`, sent by `peer` as its client sends one.
    void SendRecord(Peer& peer, const std::string& id, Engine::Vector3 position, size_t bytes = 64) {
        RidePlayerSyncState state;
        state.id = RideId(*race, id);
        state.time = Service(*race).networkTime();
        state.position = position;
        std::vector<uint8_t> buffer;
        Corvel::Brolt::BinaryWriter writer(buffer);
        state.Write(writer);
        buffer.resize(bytes);
        Net::RoomBytes record;
        record.data = std::move(buffer);
        peer.client->SendEvent(NetworkRideUnit::SyncUnitDataCode, Net::RoomValue(std::move(record)),
                               Net::RoomTargets::Others(), true);
    }
    // The racer ids of the records `peer` got from `sender`, from `from` on.
    static std::vector<int32_t> RecordIds(const Peer& peer, const std::string& sender, size_t from = 0) {
        std::vector<int32_t> ids;
        for (size_t i = from; i < peer.events.size(); ++i) {
            const Peer::Event& event = peer.events[i];
            if (event.code != NetworkRideUnit::SyncUnitDataCode || event.sender != sender || !event.data.isBytes()) {
                continue;
            }
            Corvel::Brolt::BinaryReader reader(event.data.asBytes().data);
            RidePlayerSyncState state;
            state.Read(reader);
            ids.push_back(state.id);
        }
        return ids;
    }
    static size_t Count(const std::vector<int32_t>& ids, int32_t id) {
        return static_cast<size_t>(std::count(ids.begin(), ids.end(), id));
    }
    // A race event about racer `senderId` from `peer`, with an emote name when `item` is set.
    void SendAction(Peer& peer, const std::string& name, int32_t senderId, const std::string& item = {}) {
        Corvel::Json::Hash event;
        event.SetValue("eventName", Engine::Any(name));
        event.SetValue("senderId", Engine::Any(senderId));
        event.SetValue("sendedAt", Engine::Any(Service(*race).networkTime()));
        if (!item.empty()) event.SetValue("item", Engine::Any(item));
        peer.client->SendRemoteCall(kRaceEventsView, "OnCustomEvent", {Net::RoomValue(event.ToString())},
                                    Net::RoomTargets::Others());
    }
    // (racer id, emote name or "") of every race event of that name `peer` heard, in order.
    static std::vector<std::pair<int32_t, std::string>> HeardActions(const Peer& peer, const std::string& name) {
        std::vector<std::pair<int32_t, std::string>> heard;
        for (const Peer::Call& call : peer.remoteCalls) {
            if (call.viewId != kRaceEventsView || call.args.empty() || !call.args[0].isString()) continue;
            const auto event = Corvel::Json::Hash::FromString(call.args[0].asString());
            if (event == nullptr) continue;
            std::string eventName;
            const Engine::Any* value = event->Get("eventName");
            if (value == nullptr || !value->TryGet(eventName) || eventName != name) continue;
            int32_t id = 0;
            if (const Engine::Any* sender = event->Get("senderId")) {
                if (sender->Is<int32_t>()) id = sender->As<int32_t>();
                if (sender->Is<int64_t>()) id = static_cast<int32_t>(sender->As<int64_t>());
                if (sender->Is<double>()) id = static_cast<int32_t>(sender->As<double>());
            }
            std::string item;
            if (const Engine::Any* found = event->Get("item")) found->TryGet(item);
            heard.emplace_back(id, item);
        }
        return heard;
    }
    static int32_t Effects(const NetworkRideUnit& unit) { return unit.nitro->transform().childCount(); }
    // The bot module's driver on the racer's unit, switched on.
    bool DrivenByBotModule(const std::string& id) {
        auto* driver = Slot(*race, id)->unit()->sceneNode().GetComponent<Corvel::Brolt::IRideBotController>();
        auto* behaviour = dynamic_cast<Engine::Behaviour*>(driver);
        return behaviour != nullptr && behaviour->enabled();
    }

    BaseRideNetwork* race = nullptr;
    Engine::Ref<BaseRideNetwork> alive;
    Peer* first = nullptr;
    Peer* second = nullptr;
};

TEST_F(OnlineRoomUnitsTest, EachUnitKeepsOnlyItsDriversSoundRecords) {
    ASSERT_NO_FATAL_FAILURE(StartRace());
    NetworkRideUnit& peerUnit = Unit("peer1");
    NetworkRideUnit& botUnit = Unit("b1");
    NetworkRideUnit& otherUnit = Unit("peer2");
    ASSERT_NE(peerUnit.mainBody(), nullptr);
    const Engine::Vector3 at = peerUnit.mainBody()->position();

    // The peer's own racer: its unit keeps it, the others hear it and keep nothing.
    SendRecord(*first, "peer1", at);
    ASSERT_TRUE(StepUntil([&] { return peerUnit.lastState.has_value(); }));
    EXPECT_EQ(peerUnit.lastState->position, at);
    EXPECT_EQ(otherUnit.readState.id, RideId(*race, "peer1"));
    const RidePlayerSyncState kept = *peerUnit.lastState;

    // Refused: a bot's record from a peer (the master drives the bots), a short record and
    // one with a NaN position.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    SendRecord(*first, "b1", at);
    SendRecord(*first, "peer1", at + Engine::Vector3(0, 1, 0), 63);
    SendRecord(*first, "peer1", Engine::Vector3(nan, at.y, at.z));
    ASSERT_TRUE(StepUntil([&] { return peerUnit.dropped().values == 1; }));
    EXPECT_EQ(botUnit.dropped().sender, 1);
    EXPECT_EQ(peerUnit.dropped().size, 1);
    EXPECT_EQ(botUnit.dropped().size, 1);  // every unit hears the short one
    EXPECT_EQ(peerUnit.lastState->time, kept.time);
    EXPECT_EQ(peerUnit.lastState->position, kept.position);
    EXPECT_EQ(peerUnit.dropped().sender, 0);

    // The master sends the records of its own racer and of the bots it drives; never one
    // of the peers' racers.
    const size_t from = first->events.size();
    StepUntil([] { return false; }, std::chrono::milliseconds(500));
    const std::vector<int32_t> ids = RecordIds(*first, localId, from);
    EXPECT_GE(Count(ids, RideId(*race, localId)), 3u);
    EXPECT_GE(Count(ids, RideId(*race, "b1")), 3u);
    EXPECT_GE(Count(ids, RideId(*race, "b2")), 3u);
    EXPECT_EQ(Count(ids, RideId(*race, "peer1")), 0u);
    EXPECT_EQ(Count(ids, RideId(*race, "peer2")), 0u);
}

TEST_F(OnlineRoomUnitsTest, EmotesAndBoostsCrossTheRoomOnlyFromTheClientThatDrivesTheRacer) {
    ASSERT_NO_FATAL_FAILURE(StartRace());
    const auto smile = Corvel::DB::DBList::GetItem<Corvel::Brolt::SmileInfo>("Smile1");
    ASSERT_TRUE(smile);
    NetworkRideUnit& mine = Unit(localId);
    NetworkRideUnit& bot = Unit("b1");
    NetworkRideUnit& peerUnit = Unit("peer1");
    NetworkRideUnit& otherUnit = Unit("peer2");
    for (const NetworkRideUnit* unit : {&mine, &bot, &peerUnit, &otherUnit}) {
        ASSERT_TRUE(unit->smiles);
        ASSERT_TRUE(unit->nitro);
    }

    // This client's own racer and, on the master, a bot: each emote and boost shows once here
    // (the copy delivered back locally is ignored) and reaches the peers.
    const int32_t mineEffects = Effects(mine);
    const int32_t botEffects = Effects(bot);
    for (NetworkRideUnit* unit : {&mine, &bot}) {
        unit->smiles->UseSmile(smile);
        unit->nitro->UseNitro(0.5f);
    }
    EXPECT_EQ(mine.smiles->currenUsages(), 1);
    EXPECT_EQ(bot.smiles->currenUsages(), 1);
    EXPECT_EQ(Effects(mine), mineEffects + 1);
    EXPECT_EQ(Effects(bot), botEffects + 1);
    using Heard = std::vector<std::pair<int32_t, std::string>>;
    ASSERT_TRUE(StepUntil([&] { return HeardActions(*first, "OnNitroUsedEvent").size() >= 2; }));
    EXPECT_EQ(HeardActions(*first, "OnUseSmileEvent"),
              (Heard{{RideId(*race, localId), "Smile1"}, {RideId(*race, "b1"), "Smile1"}}));
    EXPECT_EQ(HeardActions(*first, "OnNitroUsedEvent"),
              (Heard{{RideId(*race, localId), ""}, {RideId(*race, "b1"), ""}}));

    // The peer speaks for another player's racer, a bot and this client's racer: ignored. Its
    // own emote and boost show on its racer here (the boost as its effect only). Its events
    // arrive in order, so the ignored ones have come once its boost shows.
    const int32_t peerEffects = Effects(peerUnit);
    const int32_t otherEffects = Effects(otherUnit);
    for (const std::string& id : {std::string("peer2"), std::string("b1"), std::string(localId)}) {
        SendAction(*first, "OnUseSmileEvent", RideId(*race, id), "Smile1");
        SendAction(*first, "OnNitroUsedEvent", RideId(*race, id));
    }
    SendAction(*first, "OnUseSmileEvent", RideId(*race, "peer1"), "Smile1");
    SendAction(*first, "OnNitroUsedEvent", RideId(*race, "peer1"));
    ASSERT_TRUE(StepUntil([&] { return Effects(peerUnit) > peerEffects; }));
    EXPECT_EQ(peerUnit.smiles->currenUsages(), 1);
    EXPECT_EQ(peerUnit.smiles->lastSmileUsage(), smile);
    EXPECT_EQ(Effects(peerUnit), peerEffects + 1);
    EXPECT_FALSE(peerUnit.nitro->usingNitro());
    EXPECT_EQ(otherUnit.smiles->currenUsages(), 0);
    EXPECT_EQ(Effects(otherUnit), otherEffects);
    EXPECT_EQ(otherUnit.dropped().events, 2);
    EXPECT_EQ(bot.smiles->currenUsages(), 1);
    EXPECT_EQ(mine.smiles->currenUsages(), 1);
    EXPECT_EQ(Effects(bot), botEffects + 1);
    EXPECT_EQ(Effects(mine), mineEffects + 1);
    EXPECT_EQ(peerUnit.dropped().events, 0);
}

TEST_F(OnlineRoomUnitsTest, ARacerChangesHandsWhenItsPlayerOrThisClientLeavesTheRoom) {
    ASSERT_NO_FATAL_FAILURE(StartRace());
    EXPECT_FALSE(DrivenByBotModule("peer1"));
    EXPECT_FALSE(DrivenByBotModule("peer2"));

    // The first peer leaves: the master drives its racer with the bot module and sends its
    // records to the one left.
    first->client->LeaveRoom();
    ASSERT_TRUE(StepUntil([&] { return !Slot(*race, "peer1")->connected; }));
    EXPECT_TRUE(DrivenByBotModule("peer1"));
    const size_t from = second->events.size();
    StepUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_GE(Count(RecordIds(*second, localId, from), RideId(*race, "peer1")), 3u);

    // This client leaves the room: every racer is driven here, the second peer's too.
    const auto left = Corvel::Brolt::GameNetworkHelper::instance()->CheckDisconnection();
    ASSERT_TRUE(StepUntil([&] { return !network->IsInRoom() && (left == nullptr || !left->keepWaiting()); }));
    StepUntil([] { return false; }, std::chrono::milliseconds(100));
    for (const auto& slot : race->allPlayers()) EXPECT_TRUE(slot->isLocal()) << slot->playerId();
    EXPECT_TRUE(DrivenByBotModule("peer2"));
}

}  // namespace OnlineRoomUnitsTests
