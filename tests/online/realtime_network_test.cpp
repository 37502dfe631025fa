// The realtime room adapter's region check, connector and game network against the room
// server, with plain room clients as the other players.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/device/device.h"
#include "online/i_game_network.h"
#include "online/network_interfaces.h"
#include "online/support/realtime_test.h"
#include "support/room_server_process.h"
#include "support/room_ticket.h"

namespace RealtimeNetworkTests {

using namespace Corvel::Brolt;
using Engine::LogType;
using RealtimeTestSupport::Peer;
using RealtimeTestSupport::RealtimeTest;
using Strings = std::vector<std::string>;

// Marks the local player with a star, as in {"local1*", "peer1"}, so one comparison covers the
// ids, their order and which player is local.
Strings UserIds(const std::vector<std::shared_ptr<IRoomPlayer>>& players) {
    Strings ids;
    for (const auto& player : players) ids.push_back(player->userId() + (player->isLocal() ? "*" : ""));
    return ids;
}

// --- Region check ---

TEST_F(RealtimeTest, RegionCheckTriesEachTransportUntilOneReachesTheServiceAndKeepsItsRegion) {
    // The order of this list is the order of the attempts. The server is reached only with the
    // last entry, so all three are tried.
    MakeNetwork(port(), false, {RealtimeProtocol::Udp, RealtimeProtocol::Tcp, RealtimeProtocol::WebSocket});
    EXPECT_FALSE(regions->HasBestRegion());
    EXPECT_EQ(regions->GetBestRegion(), "none");
    // Plants an old saved region. It must be replaced by "local" at the end, so the result cannot
    // come from what was stored before the check.
    Engine::Preferences::SetString(RealtimeGameNetwork::kBestRegionKey, "stale");
    regions->CheckRegions();
    // Read before any step, so the flag has to be set inside CheckRegions. Otherwise the wait
    // below would end at once.
    EXPECT_TRUE(regions->IsChecking());
    ASSERT_TRUE(StepUntil([this] { return !regions->IsChecking(); }));

    for (const char* name : {"Udp", "Tcp", "WebSocket"}) {
        EXPECT_EQ(LogCount(LogType::Log, std::string("Check regions with ") + name), 1) << name;
    }
    EXPECT_EQ(LogCount(LogType::Warning, "The realtime service cannot be reached with Udp"), 1);
    EXPECT_EQ(LogCount(LogType::Warning, "The realtime service cannot be reached with Tcp"), 1);
    EXPECT_EQ(LogCount(LogType::Warning, "The realtime service cannot be reached with WebSocket"), 0);
    // The check leaves no connection behind, and the connector's own flags are not touched by it.
    EXPECT_FALSE(network->IsNetworkConnected());
    EXPECT_FALSE(connector->busy());
    EXPECT_TRUE(regions->HasBestRegion());
    EXPECT_EQ(regions->GetBestRegion(), "local");
    const auto pings = regions->GetRegionPings();
    ASSERT_EQ(pings.size(), 1U);
    EXPECT_EQ(pings[0].first, "local");
    // The time itself varies from run to run, so only the lower bound of 1 is fixed.
    EXPECT_GE(pings[0].second, 1);
    EXPECT_EQ(Engine::Preferences::GetString(RealtimeGameNetwork::kBestRegionKey), "local");
}

TEST_F(RealtimeTest, RegionCheckWithoutAServerEndsWithNoRegionAndRunsOnceAtATime) {
    // The port is a free one on the loopback address with no room server started on it, so no
    // transport can succeed.
    MakeNetwork(TestSupport::FreeLoopbackPort());
    regions->CheckRegions();
    // The second call comes while the first check is running and must be ignored. The single
    // "Check regions" line counted below shows it.
    regions->CheckRegions();
    // The client's per-request limit is 2 s; the guard is generous.
    ASSERT_TRUE(StepUntil([this] { return !regions->IsChecking(); }, std::chrono::seconds(6)));
    EXPECT_EQ(LogCount("Check regions with WebSocket"), 1);
    EXPECT_FALSE(regions->HasBestRegion());
    EXPECT_EQ(regions->GetBestRegion(), "none");
    EXPECT_TRUE(regions->GetRegionPings().empty());
    EXPECT_FALSE(connector->busy());
    // A failed check writes nothing to the preferences, not even the "none" that GetBestRegion
    // reports.
    EXPECT_FALSE(Engine::Preferences::HasKey(RealtimeGameNetwork::kBestRegionKey));
}

// --- Connector ---

TEST_F(RealtimeTest, ConnectJoinsTheRoomThenSyncsTheClockAndSeesThePeerJoin) {
    MakeNetwork(port());
    const std::string room = UniqueRoom();
    NetworkConnectData data;
    data.userName = "local1";
    data.regionCode = "local";
    data.roomData =
        std::make_shared<RoomConnectData>(RoomConnectData{room, 4, TestSupport::RoomTicket(room, "local1")});
    // The request is only accepted here, and the outcome comes over later steps. The flags are
    // nevertheless set before TryConnect returns, as the checks below read them without a step.
    ASSERT_TRUE(connector->TryConnect(data));
    // Busy: both refused, nothing changes.
    EXPECT_FALSE(connector->TryConnect(data));
    EXPECT_FALSE(connector->TryDisconnect());
    EXPECT_TRUE(connector->connecting);
    EXPECT_FALSE(connector->disconnecting);
    EXPECT_TRUE(network->IsConnecting());

    // Starts as true, the opposite of the expected value, so the check fails if the handler never
    // runs.
    bool connectedAtJoin = true;
    RealtimeEvents::joinedRoom.Add([&] { connectedAtJoin = connector->connected; });
    ASSERT_TRUE(StepUntil([this] { return !connector->busy(); }));
    // The room is new, so it is created first and joined afterwards, which also makes the local
    // player its master.
    EXPECT_EQ(journal, (Strings{"connectedToRealtime", "connectedToMaster", "createRoom", "joinedRoom"}));
    EXPECT_FALSE(connectedAtJoin);  // the clock sync came after the join
    EXPECT_TRUE(connector->connected);
    EXPECT_TRUE(network->IsInRoom());
    EXPECT_TRUE(network->IsRoomMaster());
    EXPECT_TRUE(network->IsNetworkReady());
    EXPECT_NE(network->GetNetworkTimeMilliseconds(), 0);
    EXPECT_EQ(UserIds(network->GetRoomPlayers()), (Strings{"local1*"}));
    EXPECT_EQ(LogCount(LogType::Warning, "No realtime room client"), 0);

    const size_t before = journal.size();
    Peer& peer = AddPeer("peer1");
    peer.Join(room);
    // The count reaches 2 when the peer is known. The extra 50 ms that follow let a doubled notice
    // show up before the journal is compared.
    ASSERT_TRUE(StepUntil([this] { return network->GetRoomPlayerCount() == 2; }));
    StepFor(std::chrono::milliseconds(50));
    EXPECT_EQ(JournalFrom(before), (Strings{"playerConnected peer1"}));
    EXPECT_EQ(UserIds(network->GetRoomPlayers()), (Strings{"local1*", "peer1"}));
    ASSERT_NE(network->GetRoomMasterPlayer(), nullptr);
    EXPECT_TRUE(network->GetRoomMasterPlayer()->isLocal());
}

// Rows of the connector's outcomes that end without a room.
TEST_F(RealtimeTest, ConnectOutcomesWithoutARoomEndWithEveryFlagClear) {
    // The cases below run one after another on the same network, so each starts from the state the
    // last one left. The journal is cleared between them so that whole sequences can be compared.
    MakeNetwork(port());

    // A bad ticket: the room server refuses the join, the client disconnects.
    const std::string room = UniqueRoom();
    NetworkConnectData bad;
    bad.userName = "local1";
    // The ticket is made out to "other" while the user is "local1", and this mismatch is what the
    // server refuses.
    bad.roomData = std::make_shared<RoomConnectData>(RoomConnectData{room, 4, TestSupport::RoomTicket(room, "other")});
    ASSERT_TRUE(connector->TryConnect(bad));
    ASSERT_TRUE(StepUntil([this] { return !connector->busy(); }));
    EXPECT_EQ(journal, (Strings{"connectedToRealtime", "connectedToMaster", "joinRoomFailed", "disconnectedRealtime"}));
    EXPECT_EQ(LogCount("Realtime: join room failed: 4215"), 1);
    EXPECT_FALSE(network->IsInRoom());
    EXPECT_FALSE(network->IsNetworkConnected());
    EXPECT_FALSE(connector->connecting || connector->disconnecting || connector->connected);

    // No ticket: nothing is sent, the join fails at once.
    journal.clear();
    // Copying the data shares the same roomData object through its shared_ptr. A new object is
    // therefore assigned, where editing the old one would change the first case's data as well.
    NetworkConnectData none = bad;
    none.roomData = std::make_shared<RoomConnectData>(RoomConnectData{room, 4, ""});
    ASSERT_TRUE(connector->TryConnect(none));
    ASSERT_TRUE(StepUntil([this] { return !connector->busy(); }));
    // The notices are the same as for the bad ticket. Only the log line, with -4 and "no ticket",
    // tells the local refusal from the server's.
    EXPECT_EQ(journal, (Strings{"connectedToRealtime", "connectedToMaster", "joinRoomFailed", "disconnectedRealtime"}));
    EXPECT_EQ(LogCount("Realtime: join room failed: -4 no ticket"), 1);
    EXPECT_FALSE(connector->connecting || connector->disconnecting || connector->connected);

    // A region the client does not list goes through the region check.
    journal.clear();
    // With roomData left null the connect ends at the master server. The unknown region must not
    // stop it, and no "not configured" message may appear.
    NetworkConnectData elsewhere;
    elsewhere.userName = "local1";
    elsewhere.regionCode = "mars";
    ASSERT_TRUE(connector->TryConnect(elsewhere));
    ASSERT_TRUE(StepUntil([this] { return !connector->busy(); }));
    EXPECT_EQ(journal, (Strings{"connectedToRealtime", "connectedToMaster"}));
    EXPECT_TRUE(connector->connected);
    EXPECT_TRUE(network->IsNetworkReady());
    EXPECT_EQ(LogCount("not configured"), 0);

    // Connected and ready, no room: connected at once, nothing asked of the server.
    journal.clear();
    // Cleared by hand while the client stays connected, so that the flag can be true again only if
    // this TryConnect sets it.
    connector->connected = false;
    ASSERT_TRUE(connector->TryConnect(elsewhere));
    EXPECT_FALSE(connector->connecting);
    EXPECT_TRUE(connector->connected);
    // The result was already there without a step. This pause would let a needless request to the
    // server show up in the journal.
    StepFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(network->IsConnecting(), false);
}

TEST_F(RealtimeTest, ClockAlreadyKnownWhenTheJoinIsDispatchedEndsTheSyncInItsFirstStep) {
    MakeNetwork(port());
    // A real connect comes first, so the client is in a room and its clock is known, as the
    // nonzero time confirms.
    ASSERT_TRUE(ConnectRoom(UniqueRoom(), "local1"));
    ASSERT_TRUE(connector->connected);
    ASSERT_NE(network->GetNetworkTimeMilliseconds(), 0);
    // Puts the connector back into the middle of a connect and raises the join notice by hand. No
    // step runs between the notice and the checks, so the sync must finish inside the handler's
    // own call.
    connector->connected = false;
    connector->connecting = true;
    RealtimeEvents::joinedRoom.Invoke();
    EXPECT_FALSE(connector->connecting);
    EXPECT_TRUE(connector->connected);
}

TEST_F(RealtimeTest, NoClockInTimeDisconnectsAndADisconnectDuringTheSyncEndsTheConnect) {
    TestSupport::RoomServerProcess slow;
    TestSupport::RoomServerProcess::Settings settings;
    // The server holds its clock reply back for 3000 ms, longer than the connector is willing to
    // wait, so the join succeeds but the sync does not.
    settings.extra = "\"testTimeReplyDelayMs\": 3000";
    ASSERT_TRUE(slow.Start(settings)) << slow.error();
    MakeNetwork(slow.port());
    // ConnectRoom is true here although the player ends up outside the room. It tells that the
    // connect came to an end, not that it succeeded, so the state is checked separately.
    ASSERT_TRUE(ConnectRoom(UniqueRoom(), "local1"));
    EXPECT_FALSE(connector->connected);
    EXPECT_FALSE(network->IsNetworkConnected());
    EXPECT_FALSE(network->IsInRoom());
    EXPECT_EQ(journal.back(), "disconnectedRealtime");

    // The client disconnected while the sync waits: the connect ends with the notice.
    const auto drop = RealtimeEvents::joinedRoom.Add([] { RealtimeGameNetwork::client()->Disconnect(); });
    // Starts as true so that a handler that never ran would fail the check. The connector must
    // have cleared its connecting flag by the time this handler hears of the loss.
    bool connectingAtLoss = true;
    RealtimeEvents::disconnectedRealtime.Add([&] { connectingAtLoss = connector->connecting; });
    ASSERT_TRUE(ConnectRoom(UniqueRoom(), "local1"));
    RealtimeEvents::joinedRoom.Remove(drop);
    EXPECT_FALSE(connectingAtLoss);
    // The sync stopped with it: nothing more happens once its time-out has passed.
    const size_t lines = player.log().entries().size();
    // The log is compared by its total number of lines, so a leftover sync that reported its
    // time-out would be noticed whatever its wording.
    StepFor(std::chrono::milliseconds(200));
    EXPECT_EQ(player.log().entries().size(), lines);
    EXPECT_FALSE(connector->connecting || connector->disconnecting || connector->connected);
}

// The server killed during the join (the connector sends it from its connectedToMaster
// handler, added before the test's), or during the clock sync (the clock held back): the
// connect ends as failed when the loss is dispatched, with every flag clear.
TEST_F(RealtimeTest, ServerKilledDuringTheConnectEndsItAsFailed) {
    // One row for each moment of the kill. killAt is the notice whose handler stops the server,
    // settings goes to the server as it stands, and a null failure means no failure notice is
    // looked for.
    struct Case {
        const char* name;
        Engine::Event<>* killAt;
        const char* settings;
        const char* failure;
    };
    const Case cases[] = {
        {"join", &RealtimeEvents::connectedToMaster, "", "joinRoomFailed"},
        {"clock sync", &RealtimeEvents::joinedRoom, "\"testTimeReplyDelayMs\": 3000", nullptr},
    };
    // Each case has its own server and its own network, because the kill leaves neither of them
    // usable for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::RoomServerProcess doomed;
        TestSupport::RoomServerProcess::Settings settings;
        settings.extra = c.settings;
        ASSERT_TRUE(doomed.Start(settings)) << doomed.error();
        MakeNetwork(doomed.port(), true);
        ASSERT_TRUE(StepUntil([this] { return !regions->IsChecking(); }));
        // Drops what the region check may have journalled, so the entries below belong to the room
        // connect alone.
        journal.clear();
        // The handler holds a reference to this pass's server, while the event is static and
        // outlives the pass. It has to be removed before the server object goes out of scope.
        const auto kill = c.killAt->Add([&] { doomed.Kill(); });
        bool connectingAtLoss = true;
        const auto lost = RealtimeEvents::disconnectedRealtime.Add([&] { connectingAtLoss = connector->connecting; });
        const std::string room = UniqueRoom();
        const auto wait = helper->ConnectToRoom(room, 4, TestSupport::RoomTicket(room, "local1"));
        ASSERT_NE(wait, nullptr);
        // Only the end of the wait matters here. The 15 s are a guard, not an expected duration.
        ASSERT_TRUE(StepUntil([&] { return !wait->keepWaiting(); }, std::chrono::seconds(15)));
        if (c.failure != nullptr) {
            EXPECT_NE(std::find(journal.begin(), journal.end(), c.failure), journal.end());
        }
        ASSERT_FALSE(journal.empty());
        // The loss has to be the last notice: anything after it would mean that the connect went
        // on. The journal is checked for being empty first, since back() needs an entry.
        EXPECT_EQ(journal.back(), "disconnectedRealtime") << ::testing::PrintToString(journal);
        EXPECT_FALSE(connectingAtLoss);
        EXPECT_FALSE(connector->connecting || connector->disconnecting || connector->connected);
        EXPECT_FALSE(network->IsInRoom());
        EXPECT_FALSE(network->IsConnecting());
        // Both handlers capture locals of this pass, so they are taken off before the next one
        // begins.
        c.killAt->Remove(kill);
        RealtimeEvents::disconnectedRealtime.Remove(lost);
        // The old node is gone at once, before the next pass calls MakeNetwork. The helper's
        // static state is reset too, so that it does not carry over from the destroyed node.
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(node));
        node = nullptr;
        GameNetworkHelper::Reset();
    }
}

// --- Game network ---

TEST_F(RealtimeTest, ThePeerMasterLeavingSwitchesTheMasterToTheLocalPlayer) {
    MakeNetwork(port());
    const std::string room = UniqueRoom();
    // The peer joins first and is therefore the master when the local player arrives.
    Peer& peer = AddPeer("peer1");
    peer.Join(room);
    ASSERT_TRUE(ConnectRoom(room, "local1"));
    ASSERT_TRUE(network->IsInRoom());
    EXPECT_FALSE(network->IsRoomMaster());
    EXPECT_EQ(network->GetRoomMasterPlayer()->userId(), "peer1");
    // The local player is listed first although the peer was in the room earlier, so the list does
    // not follow the order of joining.
    EXPECT_EQ(UserIds(network->GetRoomPlayers()), (Strings{"local1*", "peer1"}));
    const size_t before = journal.size();
    peer.client->LeaveRoom();
    ASSERT_TRUE(StepUntil([this] { return network->IsRoomMaster(); }));
    StepFor(std::chrono::milliseconds(50));
    // The order is fixed: first the player is reported gone, then the new master. The pause before
    // this would let a further notice show up.
    EXPECT_EQ(JournalFrom(before), (Strings{"playerDisconnected peer1", "masterClientSwitched"}));
    ASSERT_NE(network->GetRoomMasterPlayer(), nullptr);
    EXPECT_TRUE(network->GetRoomMasterPlayer()->isLocal());
    EXPECT_TRUE(network->GetRoomPlayers().front()->isRoomMaster());
    EXPECT_EQ(network->GetRoomPlayerCount(), 1);
}

TEST_F(RealtimeTest, KickRemovesThePlayerBoundToTheUserIdAndOnlyTheMasterMayAsk) {
    MakeNetwork(port());
    const std::string room = UniqueRoom();
    ASSERT_TRUE(ConnectRoom(room, "local1"));
    Peer& peer = AddPeer("peer1");
    peer.Join(room);
    ASSERT_TRUE(StepUntil([this] { return network->GetRoomPlayerCount() == 2; }));

    // A user id nobody in the room has: nothing.
    network->KickPlayer(std::make_shared<RealtimeRoomPlayer>(Engine::Net::RoomPlayer{99, "ghost", {}, false}));
    StepFor(std::chrono::milliseconds(150));
    EXPECT_EQ(network->GetRoomPlayerCount(), 2);
    EXPECT_FALSE(peer.Has("left room: kicked"));
    // Nothing was asked of the server (it would refuse an unknown id with 404).
    EXPECT_EQ(LogCount("refused 'kick'"), 0);

    const size_t before = journal.size();
    // Index 1 is the peer, as the local player comes first in the list. The player must be taken
    // from the list while the peer is still in the room.
    network->KickPlayer(network->GetRoomPlayers().at(1));
    // Waits for both sides, since the kicked peer and the local player learn of it separately.
    ASSERT_TRUE(StepUntil([&] { return peer.Has("left room: kicked") && network->GetRoomPlayerCount() == 1; }));
    EXPECT_EQ(JournalFrom(before), (Strings{"playerDisconnected peer1"}));

    // Not the master: the warning, and nothing reaches the server.
    Peer& master = AddPeer("peer2");
    const std::string other = UniqueRoom();
    master.Join(other);
    // The local player has to leave the first room before it can enter the one where peer2 is
    // already master.
    ASSERT_TRUE(connector->TryDisconnect());
    ASSERT_TRUE(StepUntil([this] { return !connector->busy(); }));
    ASSERT_TRUE(ConnectRoom(other, "local1"));
    ASSERT_FALSE(network->IsRoomMaster());
    network->KickPlayer(network->GetRoomPlayers().at(1));
    EXPECT_EQ(LogCount(LogType::Warning, "Only the room master may kick"), 1);
    // The warning is written at once, but a refusal by the server would take a moment to come
    // back. The pause gives it time to reach the log before the last check.
    StepFor(std::chrono::milliseconds(150));
    EXPECT_EQ(network->GetRoomPlayerCount(), 2);
    EXPECT_TRUE(network->IsInRoom());
    EXPECT_EQ(LogCount("refused 'kick'"), 0);
}

TEST_F(RealtimeTest, ClosedRoomRefusesANewcomer) {
    MakeNetwork(port());
    const std::string room = UniqueRoom();
    ASSERT_TRUE(ConnectRoom(room, "local1"));
    network->CloseRoom();
    // Gives the close request time to take effect on the server, as the newcomer would otherwise
    // still be let in.
    StepFor(std::chrono::milliseconds(100));
    Peer& late = AddPeer("peer3");
    late.Join(room);
    // Join has finished by the time it returns, so its outcome is read without stepping. rfind
    // with position 0 tests whether the entry starts with "join failed", and the reason must also
    // name the closed room.
    EXPECT_TRUE(std::any_of(late.calls.begin(), late.calls.end(), [](const std::string& call) {
        return call.rfind("join failed", 0) == 0 && call.find("room closed") != std::string::npos;
    })) << ::testing::PrintToString(late.calls);
    EXPECT_FALSE(late.client->inRoom());
}

TEST_F(RealtimeTest, NetworkTimeIsZeroBeforeTheJoinThenThePeersClock) {
    MakeNetwork(port());
    const std::string room = UniqueRoom();
    Peer& peer = AddPeer("peer1");
    peer.Join(room);
    // The peer's client already has a clock in this room, but the local time stays 0 until the
    // local player has joined too.
    EXPECT_EQ(network->GetNetworkTimeMilliseconds(), 0);
    EXPECT_EQ(network->GetNetworkTime(), 0.0);
    ASSERT_TRUE(ConnectRoom(room, "local1"));
    // The three readings are taken directly after one another, as any delay between them counts
    // towards the few milliseconds allowed below.
    const auto local = static_cast<uint32_t>(network->GetNetworkTimeMilliseconds());
    const uint32_t other = peer.client->serverTimestamp();
    const double seconds = network->GetNetworkTime();
    // Subtracting as unsigned and reading the result as signed keeps the comparison right across
    // the 32-bit wrap: local 2 and other 4294967295 give 3. The two clocks may differ by up to 5
    // ms either way.
    EXPECT_LE(static_cast<int32_t>(local - other), 5);
    EXPECT_GE(static_cast<int32_t>(local - other), -5);
    // Turns seconds back into whole milliseconds and keeps the low 32 bits: 12.3456 s becomes
    // 12345. The seconds were read after the milliseconds, so the result may be up to 2 ms ahead
    // but never behind.
    const auto fromSeconds = static_cast<uint32_t>(static_cast<uint64_t>(seconds * 1000.0) & 0xFFFFFFFFU);
    EXPECT_LE(static_cast<int32_t>(fromSeconds - local), 2);
    EXPECT_GE(static_cast<int32_t>(fromSeconds - local), 0);
}

}  // namespace RealtimeNetworkTests

namespace RealtimeNetworkTests {

// Without a game network there is no client: everything reads as not connected, warned once.
TEST_F(RealtimeTest, WithoutAGameNetworkEverythingReadsAsNotConnectedWithOneWarning) {
    // The node is put together by hand instead of through MakeNetwork, so that the connector and
    // the region check exist with no game network beside them.
    node = &Engine::SceneNode::Create("GameNetworkHelper");
    node->AddComponent<RealtimeEvents>();
    auto& lone = node->AddComponent<RealtimeNetworkConnector>();
    auto& checker = node->AddComponent<RealtimeNetworkRegions>();
    player.Step(0.01f);
    EXPECT_EQ(RealtimeGameNetwork::client(), nullptr);
    // The refused connect must leave no flag set, or the connector would stay busy with nothing to
    // end it.
    EXPECT_FALSE(lone.TryConnect(NetworkConnectData{"local1", "", nullptr}));
    EXPECT_FALSE(lone.busy());
    EXPECT_FALSE(checker.HasBestRegion());
    EXPECT_EQ(checker.GetBestRegion(), "none");
    // All the calls above share one warning, whichever component they went through.
    EXPECT_EQ(LogCount(LogType::Warning, "No realtime room client"), 1);
}

}  // namespace RealtimeNetworkTests
