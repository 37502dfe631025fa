// The realtime room adapter's race channels, its notices and the network helper's routines
// against the room server, with plain room clients as the other players.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "online/i_game_network.h"
#include "online/network_interfaces.h"
#include "online/realtime_network_data_messenger.h"
#include "online/realtime_network_event_messenger.h"
#include "online/support/realtime_test.h"
#include "support/room_ticket.h"

namespace RealtimeChannelsTests {

using namespace Corvel::Brolt;
namespace Net = Engine::Net;
using Engine::LogType;
using RealtimeTestSupport::Peer;
using RealtimeTestSupport::RealtimeTest;
using Strings = std::vector<std::string>;

// The race's side: the two messengers on a node of their own, and what they raised.
class ChannelsTest : public RealtimeTest {
protected:
    // The local player connects first and is alone in the room, then one peer joins it. Every test
    // here starts with both present, so a call to the other players has exactly one receiver. A
    // failed ASSERT in SetUp skips the test body but not TearDown.
    void SetUp() override {
        RealtimeTest::SetUp();
        MakeNetwork(port());
        room = UniqueRoom();
        ASSERT_TRUE(ConnectRoom(room, "local1"));
        peer = &AddPeer("peer1");
        peer->Join(room);
        ASSERT_TRUE(StepUntil([this] { return network->GetRoomPlayerCount() == 2; }));

        // The node stays inactive while its three components are added, so it becomes active once,
        // with all of them in place.
        race = &Engine::SceneNode::Create("RideNetwork");
        race->SetActive(false);
        eventMessenger = &race->AddComponent<RealtimeNetworkEventMessenger>();
        first = &race->AddComponent<RealtimeNetworkDataMessenger>();
        second = &race->AddComponent<RealtimeNetworkDataMessenger>();
        race->SetActive(true);
        // Both kinds of messenger write to the same list, so a test can compare arrivals across
        // them in one order. An event entry has the form "peer1: {...}".
        eventMessenger->eventReceived().Add(
            [this](const std::string& json, const std::string& sender) { received.push_back(sender + ": " + json); });
        // A data entry holds the label, code, byte count and sender, as in "first 23 64 peer1".
        // The span owns no bytes, so the content is copied into firstBytes to be compared after
        // the handler has returned.
        first->dataReceived().Add([this](uint8_t code, std::span<const uint8_t> data, const std::string& sender) {
            received.push_back("first " + std::to_string(code) + " " + std::to_string(data.size()) + " " + sender);
            firstBytes.assign(data.begin(), data.end());
        });
        second->dataReceived().Add([this](uint8_t code, std::span<const uint8_t> data, const std::string& sender) {
            received.push_back("second " + std::to_string(code) + " " + std::to_string(data.size()) + " " + sender);
        });
    }
    // The race node goes before the network that the base fixture takes down. The null check
    // covers a SetUp that stopped at a failed ASSERT before the node was made.
    void TearDown() override {
        if (race != nullptr) Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(race));
        RealtimeTest::TearDown();
    }

    std::string room;
    // Refers to the peer that AddPeer returned; the fixture does not delete it here.
    Peer* peer = nullptr;
    Engine::SceneNode* race = nullptr;
    RealtimeNetworkEventMessenger* eventMessenger = nullptr;
    RealtimeNetworkDataMessenger* first = nullptr;
    RealtimeNetworkDataMessenger* second = nullptr;
    // What the handlers heard, in order of arrival. Tests wait on its size and then compare the
    // whole list, so an extra entry fails them as well as a missing one.
    Strings received;
    std::vector<uint8_t> firstBytes;
};

TEST_F(ChannelsTest, RaceEventsAreRemoteCallsToView600CarryingTheSenderAndUnknownTargetsAreDropped) {
    // The view must exist before its id can be read, so a missing one ends the test here.
    ASSERT_TRUE(eventMessenger->realtimeView);
    EXPECT_EQ(eventMessenger->realtimeView->viewId(), 600);
    const std::string json = R"({"eventName":"OnPlayerReadyEvent","senderId":1})";
    eventMessenger->SendEvent(json);
    ASSERT_TRUE(StepUntil([this] { return !peer->remoteCalls.empty(); }));
    // This reference points into the peer's list of calls, so it is read only before the local
    // player sends another call that would make the list grow.
    const Peer::Call& call = peer->remoteCalls.front();
    EXPECT_EQ(call.viewId, 600);
    EXPECT_EQ(call.method, "OnCustomEvent");
    ASSERT_EQ(call.args.size(), 1U);
    // The type is asserted before asString reads the value. The JSON has to arrive as one text
    // argument, character for character.
    ASSERT_TRUE(call.args[0].isString());
    EXPECT_EQ(call.args[0].asString(), json);
    EXPECT_EQ(call.sender, "local1");

    // The peer's call raises the event with the peer's profile id; calls to another view or
    // method are dropped, each warned about once in the room.
    for (int i = 0; i < 2; ++i) {
        // Each bad call is sent twice, while the log may hold one warning for it. View 601 has the
        // right method but the wrong view, and "Other" has the right view but the wrong method, so
        // the two reasons for dropping are tested apart.
        peer->client->SendRemoteCall(601, "OnCustomEvent", {Net::RoomValue(std::string("a"))},
                                     Net::RoomTargets::Others());
        peer->client->SendRemoteCall(600, "Other", {Net::RoomValue(std::string("b"))}, Net::RoomTargets::Others());
    }
    peer->client->SendRemoteCall(600, "OnCustomEvent", {Net::RoomValue(std::string("{\"x\":1}"))},
                                 Net::RoomTargets::Others());
    // The valid call was sent after the four bad ones, and the test counts on one sender's calls
    // arriving in order. Once it is here the others have been handled, so a single entry shows
    // that none of them raised the event.
    ASSERT_TRUE(StepUntil([this] { return !received.empty(); }));
    EXPECT_EQ(received, (Strings{"peer1: {\"x\":1}"}));
    EXPECT_EQ(LogCount(LogType::Warning, "to view 601 dropped"), 1);
    EXPECT_EQ(LogCount(LogType::Warning, "remote call Other to view 600 dropped"), 1);

    // A text over 3 KiB is refused here.
    const size_t calls = peer->remoteCalls.size();
    // The limit is inclusive: 3 * 1024 + 1 = 3073 characters are refused with a warning, while the
    // 3072 sent next must pass.
    eventMessenger->SendEvent(std::string(3 * 1024 + 1, 'x'));
    EXPECT_EQ(LogCount(LogType::Warning, "not sent: over 3072"), 1);
    eventMessenger->SendEvent(std::string(3 * 1024, 'y'));
    // Had the refused text gone out too, it would have arrived first as call number calls + 1, and
    // the size check below would find 3073 instead of 3072.
    ASSERT_TRUE(StepUntil([&] { return peer->remoteCalls.size() == calls + 1; }));
    EXPECT_EQ(peer->remoteCalls.back().args.at(0).asString().size(), 3U * 1024U);

    // A peer that makes up method names fills no unbounded list of warnings.
    for (int i = 0; i < 100; ++i) {
        // The 100 names Made0 to Made99 are all different, so warning once per name would not
        // bound the log by itself. Only a cap on the number of warnings does.
        peer->client->SendRemoteCall(600, "Made" + std::to_string(i), {}, Net::RoomTargets::Others());
    }
    peer->client->SendRemoteCall(600, "OnCustomEvent", {Net::RoomValue(std::string("last"))},
                                 Net::RoomTargets::Others());
    // The text "last" is sent after the made-up names and serves as their end marker. It becomes
    // the second entry in received, after the valid call further up, and the warnings are counted
    // only then.
    ASSERT_TRUE(StepUntil([this] { return received.size() == 2; }));
    // Between 60 and 64 of the 100 names may be logged. The gap lets other warnings, such as the
    // two already given in this room, use up part of the limit without failing the test.
    EXPECT_LE(LogCount(LogType::Warning, "remote call Made"), 64);
    EXPECT_GE(LogCount(LogType::Warning, "remote call Made"), 60);
}

TEST_F(ChannelsTest, DataIsBytesUnderItsCodeToEveryEnabledMessengerInOrder) {
    // The rate is read before anything sets it, so this is the messenger's default.
    EXPECT_EQ(first->GetSendRate(), 20);
    std::vector<uint8_t> bytes(64);
    // The values run from 0 to 63 * 3 = 189, so they fit a byte without wrapping and no two are
    // equal. A shifted, swapped or cut payload therefore cannot compare equal.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 3);
    first->SendData(23, bytes);
    ASSERT_TRUE(StepUntil([this] { return !peer->events.empty(); }));
    EXPECT_EQ(peer->events.front().code, 23);
    // asBytes is reached only when the payload really is bytes; a text form of the same data fails
    // here.
    ASSERT_TRUE(peer->events.front().data.isBytes());
    EXPECT_EQ(peer->events.front().data.asBytes().data, bytes);
    EXPECT_EQ(peer->events.front().sender, "local1");

    // A text payload is dropped with one warning for the sender in this room.
    for (int i = 0; i < 2; ++i) {
        peer->client->SendEvent(23, Net::RoomValue(std::string("text")), Net::RoomTargets::Others());
    }
    // The byte event follows the two text ones under the same code, so its arrival shows that they
    // have already been dropped.
    peer->client->SendEvent(23, Net::RoomValue(Net::RoomBytes{bytes}), Net::RoomTargets::Others());
    // One event makes two entries, because both messengers are enabled. They come in the order the
    // components were added to the node: first, then second.
    ASSERT_TRUE(StepUntil([this] { return received.size() >= 2; }));
    EXPECT_EQ(received, (Strings{"first 23 64 peer1", "second 23 64 peer1"}));
    EXPECT_EQ(firstBytes, bytes);
    EXPECT_EQ(LogCount(LogType::Warning, "event 23 from peer1 dropped: not bytes"), 1);

    // A disabled messenger receives nothing.
    received.clear();
    first->set_enabled(false);
    peer->client->SendEvent(7, Net::RoomValue(Net::RoomBytes{{1, 2, 3}}), Net::RoomTargets::Others());
    ASSERT_TRUE(StepUntil([this] { return !received.empty(); }));
    // Steps on for a while after the entry has arrived, so that a late or doubled delivery would
    // still land in received before the comparison.
    StepFor(std::chrono::milliseconds(50));
    EXPECT_EQ(received, (Strings{"second 7 3 peer1"}));
}

// --- Notices ---

TEST_F(RealtimeTest, EveryNoticeIsRaisedAndLoggedWithoutTheTicket) {
    // Raised with nobody listening: null-safe.
    RealtimeEvents::ResetStatics();
    // These 14 events carry no argument. The two that carry a player are raised separately below.
    for (Engine::Event<>* event :
         {&RealtimeEvents::connectedToRealtime, &RealtimeEvents::connectedToMaster,
          &RealtimeEvents::failedToConnectToRealtime, &RealtimeEvents::disconnectedRealtime,
          &RealtimeEvents::joinedLobby, &RealtimeEvents::leftLobby, &RealtimeEvents::createRoom,
          &RealtimeEvents::createRoomFailed, &RealtimeEvents::joinedRoom, &RealtimeEvents::joinRoomFailed,
          &RealtimeEvents::leftRoom, &RealtimeEvents::masterClientSwitched, &RealtimeEvents::roomPropertiesChanged,
          &RealtimeEvents::playerPropertiesChanged}) {
        event->Invoke();
    }
    // A null player is passed only while nothing listens. A handler that reads the player's id
    // must not be attached yet, which is why Subscribe comes afterwards.
    RealtimeEvents::playerConnected.Invoke(nullptr);
    RealtimeEvents::playerDisconnected.Invoke(nullptr);
    Subscribe();

    MakeNetwork(port());
    const std::string room = UniqueRoom();
    const std::string other = UniqueRoom();
    // The tickets are kept so that the end of the test can look for them in the log.
    const Strings tickets = {TestSupport::RoomTicket(room, "local1"), TestSupport::RoomTicket(other, "local1")};
    // The first peer is master; the second enters after the local player.
    Peer& peer = AddPeer("peer1");
    peer.Join(room);
    ASSERT_TRUE(ConnectRoom(room, "local1"));
    Net::RoomClient* client = RealtimeGameNetwork::client();
    ASSERT_NE(client, nullptr);
    Peer& late = AddPeer("peer2");
    late.Join(room);
    // The three players are peer1, the local player and peer2. When peer1 leaves next, the local
    // player becomes master and peer2 stays behind, which keeps the room alive for the failing
    // create further down.
    ASSERT_TRUE(StepUntil([this] { return network->GetRoomPlayerCount() == 3; }));
    peer.client->LeaveRoom();
    ASSERT_TRUE(StepUntil([this] { return network->IsRoomMaster(); }));
    client->SetRoomProperties({{"track", Net::RoomValue(std::string("t1"))}});
    client->SetPlayerProperties({{"bike", Net::RoomValue(int64_t{3})}});
    // Compares whole entries, so it finds only notices journalled as a bare name. An entry such as
    // "playerConnected peer2" needs the full text.
    const auto seen = [this](const char* name) { return std::count(journal.begin(), journal.end(), name) > 0; };
    // The two changes are awaited together, so the test does not depend on which notice comes
    // first.
    ASSERT_TRUE(StepUntil([&] { return seen("playerPropertiesChanged") && seen("roomPropertiesChanged"); }));
    client->LeaveRoom();
    // Each following request waits until the client is ready again, because leaving a room or
    // lobby completes over later steps and not within the call.
    ASSERT_TRUE(StepUntil([&] { return client->isReady(); }));
    client->JoinLobby();
    ASSERT_TRUE(StepUntil([&] { return client->state() == Net::RoomClientState::InLobby; }));
    client->LeaveLobby();
    ASSERT_TRUE(StepUntil([&] { return client->isReady(); }));
    // The room goes on with the second peer in it: creating it again fails.
    client->CreateRoom(room, {}, tickets[0]);
    ASSERT_TRUE(StepUntil([&] { return seen("createRoomFailed"); }));
    ASSERT_TRUE(StepUntil([&] { return client->isReady(); }));
    client->CreateRoom(other, {}, tickets[1]);
    ASSERT_TRUE(StepUntil([&] { return seen("createRoom"); }));
    // Disconnecting from inside the second room brings the disconnected notice. The connector is
    // no longer busy once this has ended, so the client can be used directly for the next connect.
    ASSERT_TRUE(connector->TryDisconnect());
    ASSERT_TRUE(StepUntil([this] { return !connector->busy(); }));
    // A connect that cannot reach the service.
    client->SetTransport(Net::RoomTransport::Udp);
    client->Connect({"local1", ""});
    ASSERT_TRUE(StepUntil([&] { return seen("failedToConnectToRealtime"); }));
    // The steps above include no failed join, so this notice is raised by hand. Its code and text
    // must turn up in the log line "join room failed: -4 no ticket".
    RealtimeEvents::RaiseJoinRoomFailed(-4, "no ticket");

    std::set<std::string> names;
    // Cuts each entry to the notice's name: "playerConnected peer2" becomes "playerConnected". An
    // entry without a space is kept whole, since find then returns npos and substr takes
    // everything.
    for (const std::string& entry : journal) names.insert(entry.substr(0, entry.find(' ')));
    // The set must match exactly: the 14 plain notices and the two with a player. Repeats
    // collapse, so a notice may come more than once, but one that is missing or unknown fails.
    EXPECT_EQ(names, (std::set<std::string>{"connectedToRealtime", "connectedToMaster", "failedToConnectToRealtime",
                                            "disconnectedRealtime", "joinedLobby", "leftLobby", "createRoom",
                                            "createRoomFailed", "joinedRoom", "joinRoomFailed", "leftRoom",
                                            "masterClientSwitched", "roomPropertiesChanged", "playerConnected",
                                            "playerDisconnected", "playerPropertiesChanged"}));
    // The local player hears of peer2 because it entered later. peer1 was in the room already, and
    // what is heard of it is its leaving.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "playerConnected peer2"), journal.end());
    EXPECT_NE(std::find(journal.begin(), journal.end(), "playerDisconnected peer1"), journal.end());

    const Strings lines = {"Realtime: connected",
                           "Realtime: connected to master, region local",
                           "Realtime: failed to connect: transport not offered: Udp",
                           "Realtime: disconnected: by client",
                           "Realtime: joined lobby",
                           "Realtime: left lobby",
                           "Realtime: room created",
                           "Realtime: create room failed: ",
                           "Realtime: joined room " + room,
                           "Realtime: join room failed: -4 no ticket",
                           "Realtime: left room: left",
                           "Realtime: master client switched to local1",
                           "Realtime: room properties changed: track",
                           "Realtime: player connected: peer2 nick name peer2",
                           "Realtime: player disconnected: peer1",
                           "Realtime: player properties changed: local1 bike"};
    // At least one line is asked for, not exactly one, because the scenario connects and joins
    // more than once.
    for (const std::string& line : lines) EXPECT_GE(LogCount(LogType::Log, line), 1) << line;
    for (const Engine::LogEntry& entry : player.log().entries()) {
        for (const std::string& ticket : tickets) {
            // Looks for the part after the ticket's last dot, so a log line holding only that end
            // of it is found too. With no dot, rfind gives npos, adding 1 wraps to 0, and the
            // whole ticket is searched for.
            EXPECT_EQ(entry.message.find(ticket.substr(ticket.rfind('.') + 1)), std::string::npos) << entry.message;
        }
    }
}

TEST_F(RealtimeTest, DestroyingTheNetworkNodeDestroysTheClientAndRaisesNothingMore) {
    MakeNetwork(port());
    const std::string room = UniqueRoom();
    ASSERT_TRUE(ConnectRoom(room, "local1"));
    Peer& peer = AddPeer("peer1");
    peer.Join(room);
    ASSERT_TRUE(StepUntil([this] { return network->GetRoomPlayerCount() == 2; }));
    Engine::Object::Destroy(Engine::Ref<Engine::Object>(node));
    // The checks that follow are made after one step, in which the node requested for destruction
    // goes away. The fixture's pointer is then cleared, as it no longer refers to a live object.
    player.Step(0.01f);
    node = nullptr;
    EXPECT_EQ(RealtimeGameNetwork::instance(), nullptr);
    EXPECT_EQ(RealtimeGameNetwork::client(), nullptr);
    const size_t before = journal.size();
    // The server sees the socket go: the peer is told.
    ASSERT_TRUE(StepUntil([&] { return peer.Has("left local1"); }));
    // The peer is still in the room and sends to everyone, so there is traffic that a client left
    // behind could turn into a notice. The journal must stay at its earlier size.
    peer.client->SendEvent(1, Net::RoomValue(Net::RoomBytes{{1}}), Net::RoomTargets::All());
    StepFor(std::chrono::milliseconds(100));
    EXPECT_EQ(journal.size(), before);
}

// --- GameNetworkHelper ---

TEST_F(RealtimeTest, HelperChecksTheBestRegionOnceUntilReset) {
    MakeNetwork(port(), true);
    // IsChecking alone would also be false before the check has begun, so the log line written at
    // its end is awaited as well. The test never asks for this first check itself.
    ASSERT_TRUE(StepUntil([this] { return !regions->IsChecking() && LogCount("Check time: ") == 1; }));
    EXPECT_EQ(GameNetworkHelper::networkRegions(), regions);
    EXPECT_EQ(GameNetworkHelper::networkConnector(), connector);
    EXPECT_EQ(GameNetworkHelper::gameNetwork(), network);
    EXPECT_TRUE(regions->HasBestRegion());
    const auto wait = helper->CheckBestRegion();
    // Null and an already finished wait both mean that the caller has nothing to wait for. The
    // start line must still be logged once, as the region is known.
    EXPECT_TRUE(wait == nullptr || !wait->keepWaiting());
    EXPECT_EQ(LogCount("Start check best region"), 1);
    helper->ResetBestRegion();
    // Counted with no step in between, so the reset has to start the second check within the call.
    EXPECT_EQ(LogCount("Start check best region"), 2);
    ASSERT_TRUE(StepUntil([this] { return LogCount("Check time: ") == 2; }));
    EXPECT_EQ(LogCount("Check regions with WebSocket"), 2);
}

TEST_F(RealtimeTest, HelperDisconnectsOnceAndARoomConnectWaitsForIt) {
    MakeNetwork(port(), true);
    ASSERT_TRUE(StepUntil([this] { return !regions->IsChecking() && LogCount("Check time: ") == 1; }));
    // Not connected: nothing to wait for, nothing started.
    EXPECT_EQ(helper->CheckDisconnection(), nullptr);
    EXPECT_EQ(LogCount("Start disconnecting"), 0);

    // A null roomData connects to the service without joining a room, which gives the helper a
    // connection to end.
    ASSERT_TRUE(connector->TryConnect(NetworkConnectData{"local1", "", nullptr}));
    ASSERT_TRUE(StepUntil([this] { return !connector->busy(); }));
    ASSERT_TRUE(network->IsNetworkConnected());
    const size_t before = journal.size();
    // The second request joins the disconnect already running: both callers get something to wait
    // on, but the start is logged once.
    const auto first = helper->CheckDisconnection();
    const auto second = helper->CheckDisconnection();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(helper->disconnecting());
    EXPECT_EQ(LogCount("Start disconnecting from room service"), 1);
    // Asked during the disconnect: starts after it.
    const std::string room = UniqueRoom();
    // The ticket is made out to an empty user id because the helper's user name is empty here, as
    // the last check shows.
    const auto connect = helper->ConnectToRoom(room, 4, TestSupport::RoomTicket(room, ""));
    ASSERT_TRUE(StepUntil([&] { return !first->keepWaiting(); }));
    // Both waits end together, as they stand for the same disconnect.
    EXPECT_FALSE(second->keepWaiting());
    EXPECT_EQ(LogCount("Disconnected from room service"), 1);
    EXPECT_EQ(LogCount("Finish disconnecting"), 1);
    ASSERT_TRUE(StepUntil([&] { return !connect->keepWaiting(); }));
    // The order is the proof: had the room connect not waited, the notice of the disconnect would
    // not come before that of the new connection. Later entries are not compared.
    const Strings after = JournalFrom(before);
    ASSERT_GE(after.size(), 2U);
    EXPECT_EQ(after[0], "disconnectedRealtime");
    EXPECT_EQ(after[1], "connectedToRealtime");
    // No profile here: the user name is empty.
    EXPECT_EQ(GameNetworkHelper::GetUserName(), "");
}

}  // namespace RealtimeChannelsTests
