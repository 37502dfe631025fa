// The room client against the real room server (tools/room_server, node): each test starts
// the servers it needs on free loopback ports and drives two or three clients in this process.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/net/room_client.h"
#include "support/room_server_process.h"
#include "support/room_ticket.h"

namespace {

using namespace Engine::Net;
using Clock = std::chrono::steady_clock;
using TestSupport::RoomServerProcess;
using TestSupport::RoomTicket;

// Records every listener call as a line, and keeps what the calls carried.
class Recorder : public RoomClientListener {
public:
    // Tests compare these lines word for word and in order, so changing a text in a method below
    // means changing the expectations too.
    std::vector<std::string> calls;
    // Holds copies, because the listener methods receive references and the tests read the values
    // after the call has returned.
    struct Received {
        int32_t code;
        RoomValue data;
        RoomPlayer sender;
    };
    std::vector<Received> events;
    struct Called {
        int32_t viewId;
        std::string method;
        RoomValue::Array args;
        RoomPlayer sender;
    };
    std::vector<Called> remoteCalls;
    std::vector<RoomLobbyEntry> lobby;
    // An optional hook run inside the client's Dispatch, for tests that look at or act on the
    // client in the middle of an event.
    std::function<void()> onEvent;
    RoomDisconnectCause lastCause;
    // Shared by failed creates and failed joins; a later failure overwrites an earlier one.
    int32_t failCode = 0;
    std::string failMessage;

    void OnConnected() override { calls.push_back("connected"); }
    void OnConnectedToRegion() override { calls.push_back("region"); }
    void OnConnectFailed(const std::string& message) override { calls.push_back("connect failed: " + message); }
    void OnDisconnected(const RoomDisconnectCause& cause) override {
        lastCause = cause;
        calls.push_back("disconnected");
    }
    void OnJoinedLobby() override { calls.push_back("lobby"); }
    void OnLeftLobby() override { calls.push_back("left lobby"); }
    // Replaces the previous list, so `lobby` is the latest state and a room that is gone
    // disappears from it. Nothing is added to `calls`, so the timing of lobby updates cannot
    // disturb an exact comparison.
    void OnLobbyRooms(const std::vector<RoomLobbyEntry>& rooms) override { lobby = rooms; }
    void OnRoomCreated() override { calls.push_back("created"); }
    void OnCreateRoomFailed(int32_t code, const std::string& message) override {
        failCode = code;
        failMessage = message;
        calls.push_back("create failed");
    }
    void OnJoinedRoom() override { calls.push_back("joined"); }
    void OnJoinRoomFailed(int32_t code, const std::string& message) override {
        failCode = code;
        failMessage = message;
        calls.push_back("join failed");
    }
    void OnLeftRoom(RoomLeaveCause cause) override {
        // Indexed by the enum's value, so the names must stay in the order of RoomLeaveCause and
        // cover all its values: value 3 gives "left room: lost". A new cause needs a name here.
        static const char* kNames[] = {"left", "kicked", "room closed", "lost"};
        calls.push_back(std::string("left room: ") + kNames[static_cast<int>(cause)]);
    }
    void OnMasterSwitched(const RoomPlayer& player) override { calls.push_back("master " + player.userId); }
    void OnRoomPropertiesChanged(const std::vector<std::string>& keys) override {
        calls.push_back("room properties " + Join(keys));
    }
    void OnPlayerEntered(const RoomPlayer& player) override { calls.push_back("entered " + player.userId); }
    void OnPlayerLeft(const RoomPlayer& player) override { calls.push_back("left " + player.userId); }
    void OnPlayerPropertiesChanged(const RoomPlayer& player, const std::vector<std::string>& keys) override {
        calls.push_back("player properties " + player.userId + " " + Join(keys));
    }
    void OnEvent(int32_t code, const RoomValue& data, const RoomPlayer& sender) override {
        // Stored before the hook runs, so that the hook finds the current event at events.back().
        // Events leave `calls` alone, which keeps that list to notices about connection, lobby,
        // room and players.
        events.push_back({code, data, sender});
        if (onEvent) onEvent();
    }
    void OnRemoteCall(int32_t viewId, const std::string& method, const RoomValue::Array& args,
                      const RoomPlayer& sender) override {
        remoteCalls.push_back({viewId, method, args, sender});
    }

    // Matches a whole line and not a part of it: "room properties laps" is not found in "room
    // properties laps,track", so a test can wait for the second change after having seen the
    // first.
    bool Has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

private:
    // Keeps the order in which the client passed the keys: laps and track give "laps,track", and
    // an empty list gives an empty string.
    static std::string Join(const std::vector<std::string>& keys) {
        std::string out;
        for (const auto& key : keys) out += (out.empty() ? "" : ",") + key;
        return out;
    }
};

// A client with its recorder.
struct Peer {
    // The client is given the address of the recorder inside this object, so a Peer has to stay
    // where it was built. Helpers that return one hand out a unique_ptr for that reason.
    explicit Peer(RoomClientOptions options) : client(std::move(options)) { client.SetListener(&recorder); }
    // Declared before the client and thus destroyed after it, so the listener is still alive while
    // the client shuts down.
    Recorder recorder;
    RoomClient client;
};

// The region code has to match the one the server runs under, as the region check test shows: a
// server that answers with another code is not accepted.
RoomClientOptions OptionsFor(uint16_t port, std::string region = "local") {
    RoomClientOptions options;
    options.regions.push_back({std::move(region), "127.0.0.1", port});
    return options;
}

// Dispatches every peer until `done` holds; false after `timeout`.
bool Pump(std::initializer_list<Peer*> peers, const std::function<bool()>& done,
          std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Listener calls are made inside Dispatch, on this thread, so the recorders need no lock.
        // A peer left out of the list gets no notices meanwhile, and some tests rely on that to
        // let them pile up.
        for (Peer* peer : peers) peer->client.Dispatch();
        // Checked after a round of dispatching and before the deadline, so at least one round runs
        // and a success in the last round still counts.
        if (done()) return true;
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Dispatches for a while, for checks that something does not happen.
void PumpFor(std::initializer_list<Peer*> peers, std::chrono::milliseconds duration) {
    // The condition cannot hold, so Pump runs for the full duration; its result would be false and
    // is dropped.
    Pump(
        peers, [] { return false; }, duration);
}

// Process id and counter together, as in "room-4711-1" and then "room-4711-2", keep names apart
// between the tests of one process and between test processes running at once.
std::string UniqueRoom() {
    static int counter = 0;
    return "room-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

// Each test gets a fresh server, so rooms, player numbers and a killed process do not carry over
// to the next one.
class RoomClientInterop : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.Start({})) << server_.error(); }

    // ASSERT macros return without a value and cannot be used in a function that returns one.
    // EXPECT records the failure and the peer is returned all the same, so a test may go on with a
    // client that is not connected.
    std::unique_ptr<Peer> Connected(const std::string& user) {
        auto peer = std::make_unique<Peer>(OptionsFor(server_.port()));
        EXPECT_TRUE(peer->client.Connect({user, "local"}));
        EXPECT_TRUE(Pump({peer.get()}, [&] { return peer->client.state() == RoomClientState::ConnectedToRegion; }));
        return peer;
    }

    // Connected and in `room` (join or create), its notices so far cleared.
    std::unique_ptr<Peer> InRoom(const std::string& user, const std::string& room, RoomOptions options = {}) {
        // On return the recorder still holds the lines from connecting and joining; a test that
        // compares the list exactly from here on clears it first. The first caller for a room
        // creates it and becomes its master.
        auto peer = Connected(user);
        EXPECT_TRUE(peer->client.JoinOrCreateRoom(room, options, RoomTicket(room, user)));
        EXPECT_TRUE(Pump({peer.get()}, [&] { return peer->client.inRoom(); }))
            << ::testing::PrintToString(peer->recorder.calls);
        return peer;
    }

    // Declared before the server, so it is destroyed after it. Peers are locals of the test body
    // and are gone before either of them.
    Engine::TestPlayer player_;
    RoomServerProcess server_;
};

TEST(RoomTicket, SignsTheRoomServersFixedVector) {
    // The expiry is a fixed number and not the current time plus something, so the same inputs
    // must give the same ticket on any run. The ticket is a version, the room, the user, the
    // expiry and the signature, joined by dots.
    EXPECT_EQ(TestSupport::SignRoomTicket("0123456789abcdef01234567", "fedcba9876543210fedcba98", 2000000000),
              "v1.0123456789abcdef01234567.fedcba9876543210fedcba98.2000000000."
              "52CHaMPMvL8hiKaeozxqimWMwYeh_i92ZDLh9z9qRcI");
}

TEST_F(RoomClientInterop, RegionCheckListsTheLiveRegionAndRefusesOthers) {
    RoomClientOptions options;
    // Nothing listens on this port, so the region cannot answer and must be missing from the pings
    // below.
    options.regions.push_back({"gone", "127.0.0.1", TestSupport::FreeLoopbackPort()});
    options.regions.push_back({"local", "127.0.0.1", server_.port()});
    Peer peer(options);
    // An empty region name makes the client check the listed regions and choose one itself, which
    // shows as the CheckingRegions state right after the call.
    ASSERT_TRUE(peer.client.Connect({"user-1", ""}));
    EXPECT_EQ(peer.client.state(), RoomClientState::CheckingRegions);
    ASSERT_TRUE(Pump({&peer}, [&] { return peer.client.state() == RoomClientState::ConnectedToRegion; }));
    // Fatal on a mismatch, because the next lines index element 0.
    ASSERT_EQ(peer.client.regionPings().size(), 1u);
    EXPECT_EQ(peer.client.regionPings()[0].code, "local");
    // At least 1 is expected even though a loopback round trip can take less than a millisecond.
    EXPECT_GE(peer.client.regionPings()[0].milliseconds, 1);
    EXPECT_EQ(peer.client.currentRegion(), "local");
    EXPECT_TRUE(peer.client.isConnected());
    EXPECT_TRUE(peer.client.isReady());
    EXPECT_EQ(peer.recorder.calls, (std::vector<std::string>{"connected", "region"}));

    // A region that answers with another code is no region of ours.
    RoomClientOptions wrong;
    // This entry points at the running server, which does answer, but under the code "local".
    // Together with the closed port it covers both ways for a region to be ruled out.
    wrong.regions.push_back({"elsewhere", "127.0.0.1", server_.port()});
    wrong.regions.push_back({"closed", "127.0.0.1", TestSupport::FreeLoopbackPort()});
    Peer lost(wrong);
    ASSERT_TRUE(lost.client.Connect({"user-1", ""}));
    ASSERT_TRUE(Pump({&lost}, [&] { return lost.recorder.Has("disconnected"); }));
    // The failure comes first with its message, then the disconnect, and no "connected" line
    // appears before them.
    EXPECT_EQ(lost.recorder.calls, (std::vector<std::string>{"connect failed: no region answered", "disconnected"}));
    EXPECT_EQ(lost.client.state(), RoomClientState::Disconnected);
    EXPECT_TRUE(lost.client.regionPings().empty());
    EXPECT_EQ(lost.client.currentRegion(), "");
}

TEST_F(RoomClientInterop, UnofferedTransportFailsAtTheNextDispatchWithoutASocket) {
    // The first region is a bare listener of the test's own: a connection would wait there.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // The address is zeroed, so the port is 0 and the kernel picks one; getsockname below reads it
    // back for the region list.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t size = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    RoomClientOptions options = OptionsFor(ntohs(address.sin_port), "watched");
    options.regions.push_back({"local", "127.0.0.1", server_.port()});
    Peer peer(options);
    ASSERT_TRUE(peer.client.SetTransport(RoomTransport::Udp));
    ASSERT_TRUE(peer.client.Connect({"user-1", "watched"}));
    // Connect accepts the call and returns true; the failure is held back until Dispatch, so no
    // listener method runs from inside Connect.
    EXPECT_TRUE(peer.recorder.calls.empty());
    peer.client.Dispatch();
    EXPECT_EQ(peer.recorder.calls,
              (std::vector<std::string>{"connect failed: transport not offered: Udp", "disconnected"}));
    EXPECT_EQ(peer.client.state(), RoomClientState::Disconnected);
    // Leaves time for a stray connection to reach the listener's queue before that queue is looked
    // at.
    PumpFor({&peer}, std::chrono::milliseconds(200));
    // The listener is non-blocking, so accept on an empty queue returns -1 at once instead of
    // hanging the test.
    EXPECT_LT(::accept(listener, nullptr, nullptr), 0);  // nothing ever connected
    ::close(listener);
    // With WebSocket the next connect goes through.
    ASSERT_TRUE(peer.client.SetTransport(RoomTransport::WebSocket));
    // The same client object is used again, which shows that a failed connect leaves it able to
    // start another.
    ASSERT_TRUE(peer.client.Connect({"user-1", "local"}));
    EXPECT_TRUE(Pump({&peer}, [&] { return peer.client.isReady(); }));
}

TEST_F(RoomClientInterop, JoinsInOrderAndSeesTheOtherPlayer) {
    const std::string room = UniqueRoom();
    auto first = Connected("user-1");
    ASSERT_TRUE(first->client.JoinOrCreateRoom(room, {4, true, false, {}}, RoomTicket(room, "user-1")));
    // The state changes within the join call itself, before any Dispatch.
    EXPECT_EQ(first->client.state(), RoomClientState::JoiningRoom);
    ASSERT_TRUE(Pump({first.get()}, [&] { return first->client.inRoom(); }));
    // "created" comes before "joined" and only for the player whose join made the room; the second
    // player's list below lacks it.
    EXPECT_EQ(first->recorder.calls, (std::vector<std::string>{"connected", "region", "created", "joined"}));
    EXPECT_EQ(first->client.room().name, room);
    EXPECT_EQ(first->client.room().maxPlayers, 4);
    ASSERT_NE(first->client.localPlayer(), nullptr);
    EXPECT_EQ(first->client.localPlayer()->userId, "user-1");
    EXPECT_TRUE(first->client.isMaster());

    auto second = Connected("user-2");
    ASSERT_TRUE(second->client.JoinOrCreateRoom(room, {}, RoomTicket(room, "user-2")));
    // Both peers are dispatched, since the first learns of the newcomer only through its own
    // Dispatch.
    ASSERT_TRUE(Pump({first.get(), second.get()},
                     [&] { return second->client.inRoom() && first->recorder.Has("entered user-2"); }));
    EXPECT_EQ(second->recorder.calls, (std::vector<std::string>{"connected", "region", "joined"}));
    // The player already present is listed without an entered notice; the local one first.
    ASSERT_EQ(second->client.players().size(), 2u);
    EXPECT_EQ(second->client.players()[0].userId, "user-2");
    EXPECT_TRUE(second->client.players()[0].isLocal);
    EXPECT_EQ(second->client.players()[1].userId, "user-1");
    ASSERT_NE(second->client.master(), nullptr);
    EXPECT_EQ(second->client.master()->userId, "user-1");
    EXPECT_FALSE(second->client.isMaster());
    EXPECT_EQ(first->client.players().size(), 2u);

    // A ticket signed with another key is refused by the server.
    auto third = Connected("user-3");
    // Room, user and an expiry ten minutes ahead are all valid, so the key is the one thing the
    // server can object to.
    const std::string forged = TestSupport::SignRoomTicket(
        room, "user-3", std::time(nullptr) + 600, "ff0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    ASSERT_TRUE(third->client.JoinOrCreateRoom(room, {}, forged));
    ASSERT_TRUE(Pump({third.get()}, [&] { return third->recorder.Has("join failed"); }));
    EXPECT_EQ(third->recorder.failCode, 4215);
    EXPECT_EQ(third->recorder.failMessage, "bad signature");
    // A refused join ends the attempt and not the connection: the client is back in its region and
    // can try again.
    EXPECT_EQ(third->client.state(), RoomClientState::ConnectedToRegion);
}

TEST_F(RoomClientInterop, EventsAndCallsFlowBothWaysWithTheirSender) {
    const std::string room = UniqueRoom();
    auto first = InRoom("user-1", room);
    auto second = InRoom("user-2", room);
    std::vector<uint8_t> bytes(64);
    // Values wrap at 256: i = 36 gives 252 and i = 37 gives 259 - 256 = 3. The payload thus holds
    // a zero and bytes above 127, which a text encoding would damage.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(first->client.SendEvent(23, RoomValue(RoomBytes{bytes}), RoomTargets::Others()));
    ASSERT_TRUE(second->client.SendRemoteCall(600, "OnCustomEvent", {RoomValue("{\"a\":1}")}, RoomTargets::Others()));
    // The two messages travel in opposite directions, so both clients have to be dispatched.
    ASSERT_TRUE(Pump({first.get(), second.get()},
                     [&] { return !second->recorder.events.empty() && !first->recorder.remoteCalls.empty(); }));
    // A reference into the recorder's vector, good until another event is added. The checks on
    // `event` and on `call` are therefore finished before the next Pump.
    const auto& event = second->recorder.events[0];
    EXPECT_EQ(event.code, 23);
    ASSERT_TRUE(event.data.isBytes());
    EXPECT_EQ(event.data.asBytes().data, bytes);
    EXPECT_EQ(event.sender.userId, "user-1");
    // Numbers follow the order of joining: the creator is 1 and the second player 2.
    // RoomTargets::List takes these numbers, so List({1}) below means user-1.
    EXPECT_EQ(event.sender.number, 1);
    EXPECT_TRUE(first->recorder.events.empty());  // the others only
    const auto& call = first->recorder.remoteCalls[0];
    EXPECT_EQ(call.viewId, 600);
    EXPECT_EQ(call.method, "OnCustomEvent");
    ASSERT_EQ(call.args.size(), 1u);
    EXPECT_EQ(call.args[0].asString(), "{\"a\":1}");
    EXPECT_EQ(call.sender.userId, "user-2");
    EXPECT_EQ(call.sender.number, 2);

    // "All" brings the sender's own event back; a list of numbers reaches only those.
    ASSERT_TRUE(second->client.SendEvent(5, RoomValue(int64_t{42}), RoomTargets::All()));
    // Sent by player 2 to player 1 alone, so this event raises the first peer's count and not the
    // sender's.
    ASSERT_TRUE(second->client.SendEvent(6, RoomValue("only one"), RoomTargets::List({1})));
    ASSERT_TRUE(Pump({first.get(), second.get()},
                     [&] { return second->recorder.events.size() == 2 && first->recorder.events.size() == 2; }));
    EXPECT_EQ(second->recorder.events.size(), 2u);  // 23 from before, then its own 5
    EXPECT_EQ(second->recorder.events.back().code, 5);
    EXPECT_EQ(second->recorder.events.back().sender.userId, "user-2");
    // Events from one sender arrive in the order they were sent: 5 to all, then 6 to the list.
    EXPECT_EQ(first->recorder.events[0].code, 5);
    EXPECT_EQ(first->recorder.events[1].code, 6);
    // Over the server's 4 KiB a message is refused before it is sent.
    EXPECT_FALSE(first->client.SendEvent(1, RoomValue(std::string(5000, 'x')), RoomTargets::All()));
    // The refusal shows in two ways, as a false return from SendEvent and as a warning in the log.
    EXPECT_TRUE(player_.log().Contains(Engine::LogType::Warning, "over the room's limit"));
}

TEST_F(RoomClientInterop, ASenderThatLeftStillNamesItsLastEvent) {
    const std::string room = UniqueRoom();
    auto leaver = InRoom("user-1", room);
    auto stayer = InRoom("user-2", room);
    // Makes sure the leaver has seen the other player before it sends to the others.
    ASSERT_TRUE(Pump({leaver.get()}, [&] { return leaver->client.players().size() == 2; }));
    ASSERT_TRUE(leaver->client.SendEvent(9, RoomValue("bye"), RoomTargets::Others()));
    ASSERT_TRUE(leaver->client.LeaveRoom());
    // Only the leaver is dispatched here. The stayer's event and leave notice have to remain
    // undelivered until the single Dispatch below.
    ASSERT_TRUE(Pump({leaver.get()}, [&] { return leaver->recorder.Has("left room: left"); }));
    // The event and the leave wait in one batch: the sender is still in the list for the event.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<std::string> seen;
    // Records the sender's name and the size of the player list at the moment of the event. "2"
    // shows that the leave behind it has not been applied yet; after the Dispatch the list is down
    // to 1.
    stayer->recorder.onEvent = [&] {
        seen.push_back(stayer->recorder.events.back().sender.userId);
        seen.push_back(std::to_string(stayer->client.players().size()));
    };
    stayer->client.Dispatch();
    EXPECT_EQ(seen, (std::vector<std::string>{"user-1", "2"}));
    EXPECT_TRUE(stayer->recorder.Has("left user-1"));
    EXPECT_EQ(stayer->client.players().size(), 1u);
}

TEST_F(RoomClientInterop, MasterLeavingKickingClosingAndProperties) {
    const std::string room = UniqueRoom();
    auto first = InRoom("user-1", room);
    auto second = InRoom("user-2", room);
    auto third = InRoom("user-3", room);
    ASSERT_TRUE(Pump({first.get(), second.get(), third.get()},
                     [&] { return first->client.players().size() == 3 && second->client.players().size() == 3; }));

    // Properties reach the others with their changed keys; a nil value removes its key.
    ASSERT_TRUE(first->client.SetRoomProperties({{"track", RoomValue("hill")}, {"laps", RoomValue(int64_t{3})}}));
    ASSERT_TRUE(third->client.SetPlayerProperties({{"bike", RoomValue("red")}}));
    // The expected line has laps before track although they were set the other way round, so the
    // test also fixes the order in which changed keys are reported.
    ASSERT_TRUE(Pump({first.get(), second.get(), third.get()}, [&] {
        return second->recorder.Has("room properties laps,track") &&
               second->recorder.Has("player properties user-3 bike");
    }));
    EXPECT_EQ(second->client.room().properties.at("track").asString(), "hill");
    // The list begins with the local player, so for user-2 it reads user-2, user-1, user-3, and
    // index 2 is the one whose bike was set.
    EXPECT_EQ(second->client.players()[2].properties.at("bike").asString(), "red");
    // A default-constructed RoomValue is the nil that removes the key.
    ASSERT_TRUE(first->client.SetRoomProperties({{"laps", RoomValue()}}));
    ASSERT_TRUE(Pump({second.get()}, [&] { return second->recorder.Has("room properties laps"); }));
    EXPECT_EQ(second->client.room().properties.count("laps"), 0u);

    // A non-master's kick changes nothing.
    ASSERT_TRUE(second->client.Kick("user-3"));
    PumpFor({first.get(), second.get(), third.get()}, std::chrono::milliseconds(300));
    EXPECT_TRUE(third->client.inRoom());
    EXPECT_EQ(first->client.players().size(), 3u);

    // The master kicks the third: it goes back to the region; the others see it leave.
    ASSERT_TRUE(first->client.Kick("user-3"));
    ASSERT_TRUE(Pump({first.get(), second.get(), third.get()},
                     [&] { return third->recorder.Has("left room: kicked") && second->recorder.Has("left user-3"); }));
    // A kick costs the client its room but not its connection, so the same peer can try another
    // join further down.
    EXPECT_EQ(third->client.state(), RoomClientState::ConnectedToRegion);
    EXPECT_TRUE(third->client.players().empty());

    // The master leaves: the second gets the leave, then becomes master.
    second->recorder.calls.clear();
    // The second peer's list was emptied just before, so the comparison below sees the leave and
    // the change of master and nothing older.
    ASSERT_TRUE(first->client.LeaveRoom());
    // The client waits in LeavingRoom until the leave is confirmed in a later Dispatch.
    EXPECT_EQ(first->client.state(), RoomClientState::LeavingRoom);
    ASSERT_TRUE(Pump({first.get(), second.get()},
                     [&] { return first->recorder.Has("left room: left") && second->recorder.Has("master user-2"); }));
    EXPECT_EQ(second->recorder.calls, (std::vector<std::string>{"left user-1", "master user-2"}));
    EXPECT_TRUE(second->client.isMaster());
    EXPECT_EQ(first->client.state(), RoomClientState::ConnectedToRegion);

    // The new master closes the room: a newcomer is refused.
    ASSERT_TRUE(second->client.CloseRoom());
    // Waits until the closing has come back to the master, so the newcomer cannot reach the server
    // ahead of it.
    ASSERT_TRUE(Pump({second.get()}, [&] { return !second->client.room().open; }));
    ASSERT_TRUE(third->client.JoinOrCreateRoom(room, {}, RoomTicket(room, "user-3")));
    ASSERT_TRUE(Pump({third.get()}, [&] { return third->recorder.Has("join failed"); }));
    // user-3 was kicked from this room before, yet code and message must name the closed room as
    // the reason.
    EXPECT_EQ(third->recorder.failCode, 4216);
    EXPECT_EQ(third->recorder.failMessage, "room closed");
}

TEST_F(RoomClientInterop, LobbyListsVisibleRoomsOnly) {
    auto watcher = Connected("watcher");
    ASSERT_TRUE(watcher->client.JoinLobby());
    ASSERT_TRUE(Pump({watcher.get()}, [&] { return watcher->client.state() == RoomClientState::InLobby; }));
    EXPECT_TRUE(watcher->recorder.Has("lobby"));

    const std::string hidden = UniqueRoom();
    const std::string listed = UniqueRoom();
    // Joined with default options, which keep a room out of the lobby list.
    auto quiet = InRoom("user-1", hidden);
    // The third option, true here, is what puts the room in the lobby; the join order test passes
    // false in that place.
    auto shown = InRoom("user-2", listed, {4, true, true, {}});
    // Captured by reference, so each call looks at the latest list the recorder holds.
    const auto listedNow = [&] {
        for (const auto& entry : watcher->recorder.lobby) {
            if (entry.name == listed) return true;
        }
        return false;
    };
    ASSERT_TRUE(Pump({watcher.get(), quiet.get(), shown.get()}, listedNow));
    for (const auto& entry : watcher->recorder.lobby) {
        // The hidden room was made before the listed one, and the listed one is known to be
        // present here. The check therefore does not pass merely because the list is empty or too
        // old.
        EXPECT_NE(entry.name, hidden);
        if (entry.name == listed) {
            EXPECT_EQ(entry.maxPlayers, 4);
            // The bound has thirteen digits, so a time given in seconds instead of milliseconds,
            // with ten digits, would fail.
            EXPECT_GT(entry.createdAtMs, 1700000000000);
        }
    }
    ASSERT_TRUE(shown->client.LeaveRoom());
    // Its one player has left, so the room must drop out of the list the watcher receives.
    ASSERT_TRUE(Pump({watcher.get(), quiet.get(), shown.get()}, [&] { return !listedNow(); }));

    ASSERT_TRUE(watcher->client.LeaveLobby());
    ASSERT_TRUE(Pump({watcher.get()}, [&] { return watcher->recorder.Has("left lobby"); }));
    EXPECT_EQ(watcher->client.state(), RoomClientState::ConnectedToRegion);
}

TEST_F(RoomClientInterop, ClockIsZeroUntilTheRoomAnswersThenSharedAndMonotonic) {
    const std::string room = UniqueRoom();
    auto first = Connected("user-1");
    // The room exists and its clock is running before the first client joins, so both clients have
    // to arrive at a clock that neither of them starts for the other.
    auto second = InRoom("user-2", room);
    // Connected to the region but not in a room: there is no room clock to read, and 0 stands for
    // that.
    EXPECT_EQ(first->client.serverTimestamp(), 0u);
    ASSERT_TRUE(first->client.JoinOrCreateRoom(room, {}, RoomTicket(room, "user-1")));
    ASSERT_TRUE(Pump({first.get()}, [&] { return first->client.inRoom(); }));
    const auto joined = Clock::now();
    ASSERT_TRUE(Pump(
        {first.get(), second.get()}, [&] { return first->client.serverTimestamp() != 0; },
        std::chrono::milliseconds(1500)));
    EXPECT_LT(Clock::now() - joined, std::chrono::milliseconds(1500));
    // After the burst of samples both estimate the same room clock.
    PumpFor({first.get(), second.get()}, std::chrono::milliseconds(700));
    // Widened to a signed 64-bit type so that the difference can be negative: 1000 - 1003 gives -3
    // here, but 4294967293 in unsigned 32-bit arithmetic.
    const int64_t a = first->client.serverTimestamp();
    const int64_t b = second->client.serverTimestamp();
    EXPECT_LE(std::abs(a - b), 5);
    double last = 0;
    for (int i = 0; i < 1000; ++i) {
        const double now = first->client.serverTime();
        // Equal readings are allowed, since two calls can fall on the same instant; a step back is
        // not.
        ASSERT_GE(now, last);
        last = now;
    }
    // After leaving it runs on; a new join reads 0 until that room answers.
    ASSERT_TRUE(first->client.LeaveRoom());
    ASSERT_TRUE(Pump({first.get()}, [&] { return first->client.state() == RoomClientState::ConnectedToRegion; }));
    // `a` was read in the room, so a larger value now shows that the clock did not stop or reset
    // on leaving.
    EXPECT_GT(first->client.serverTimestamp(), static_cast<uint32_t>(a));
    const std::string other = UniqueRoom();
    ASSERT_TRUE(first->client.JoinOrCreateRoom(other, {}, RoomTicket(other, "user-1")));
    // The reset happens in the join call itself, before any Dispatch, so the old room's time
    // cannot be mistaken for the new one's.
    EXPECT_EQ(first->client.serverTimestamp(), 0u);
    ASSERT_TRUE(Pump({first.get()}, [&] { return first->client.inRoom(); }));
    ASSERT_TRUE(Pump({first.get()}, [&] { return first->client.serverTimestamp() != 0; }));
    // `a` was read after the old room had lived for at least the 700 ms pumped above. The clock
    // counts from the room's own start, so a room made a moment ago is still below that.
    EXPECT_LT(first->client.serverTimestamp(), static_cast<uint32_t>(a));  // a younger room
}

TEST_F(RoomClientInterop, ServerKilledLosesTheRoomInEveryClient) {
    const std::string room = UniqueRoom();
    auto first = InRoom("user-1", room);
    auto second = InRoom("user-2", room);
    server_.Kill();
    ASSERT_TRUE(Pump({first.get(), second.get()},
                     [&] { return first->recorder.Has("disconnected") && second->recorder.Has("disconnected"); }));
    // Both clients must tell the same story: the room is lost first, and the disconnect is the
    // very next line.
    for (Peer* peer : {first.get(), second.get()}) {
        const auto& calls = peer->recorder.calls;
        const auto lost = std::find(calls.begin(), calls.end(), "left room: lost");
        ASSERT_NE(lost, calls.end());
        EXPECT_EQ(*(lost + 1), "disconnected");
        // The cause depends on where the client was. In a room it is RoomLost; the stopped server
        // test below, with a client in the region only, expects RegionLost.
        EXPECT_EQ(peer->recorder.lastCause.kind, RoomDisconnectCause::Kind::RoomLost);
        EXPECT_EQ(peer->client.state(), RoomClientState::Disconnected);
        EXPECT_FALSE(peer->client.isConnected());
    }
}

TEST_F(RoomClientInterop, AJoinFromARoomLeavesItFirst) {
    const std::string first = UniqueRoom();
    const std::string second = UniqueRoom();
    auto peer = InRoom("user-1", first);
    auto other = InRoom("user-2", first);
    // Waits for this notice before the list is cleared. Otherwise it could arrive later and spoil
    // the exact comparison below.
    ASSERT_TRUE(Pump({peer.get()}, [&] { return peer->recorder.Has("entered user-2"); }));
    peer->recorder.calls.clear();
    // Called while still in the first room and without LeaveRoom; the client does the leaving
    // itself and reports it as an ordinary leave.
    ASSERT_TRUE(peer->client.JoinOrCreateRoom(second, {}, RoomTicket(second, "user-1")));
    ASSERT_TRUE(
        Pump({peer.get(), other.get()}, [&] { return peer->client.inRoom() && other->recorder.Has("left user-1"); }));
    EXPECT_EQ(peer->recorder.calls, (std::vector<std::string>{"left room: left", "created", "joined"}));
    EXPECT_EQ(peer->client.room().name, second);
    // The new room has its own player list, so user-2 from the first room must not be in it.
    EXPECT_EQ(peer->client.players().size(), 1u);
}

TEST(RoomClientInteropRegion, AStoppedServerIsTheRegionLost) {
    Engine::TestPlayer player;
    RoomServerProcess server;
    ASSERT_TRUE(server.Start({})) << server.error();
    RoomClientOptions options = OptionsFor(server.port());
    // Short enough for the 500 ms pump below to span two keep-alive periods, and for the killed
    // server to be noticed quickly.
    options.regionKeepAlive = std::chrono::milliseconds(200);
    Peer peer(options);
    // With a stored region, an empty region name in Connect goes straight there. The state is
    // ConnectingToRegion and not CheckingRegions, and no pings are recorded.
    ASSERT_TRUE(peer.client.SetStoredBestRegion("local"));
    ASSERT_TRUE(peer.client.Connect({"user-1", ""}));
    EXPECT_EQ(peer.client.state(), RoomClientState::ConnectingToRegion);  // the stored region, no check
    ASSERT_TRUE(Pump({&peer}, [&] { return peer.client.isReady(); }));
    EXPECT_TRUE(peer.client.regionPings().empty());
    PumpFor({&peer}, std::chrono::milliseconds(500));  // kept-alive pings go on answered
    EXPECT_TRUE(peer.client.isReady());
    server.Kill();
    ASSERT_TRUE(Pump({&peer}, [&] { return peer.recorder.Has("disconnected"); }));
    EXPECT_EQ(peer.recorder.lastCause.kind, RoomDisconnectCause::Kind::RegionLost);
    EXPECT_FALSE(peer.client.isConnected());
    EXPECT_EQ(peer.client.state(), RoomClientState::Disconnected);
}

TEST_F(RoomClientInterop, DisconnectFromInsideAnEventComesInALaterDispatch) {
    const std::string room = UniqueRoom();
    auto first = InRoom("user-1", room);
    auto second = InRoom("user-2", room);
    bool returned = false;
    second->recorder.onEvent = [&] {
        // Disconnect is called once only: should another event get through after it, the state no
        // longer lets it in, and the event count below shows it.
        if (second->client.state() == RoomClientState::InRoom) {
            // Called from inside the client's own Dispatch. It returns true at once, and the
            // disconnected notice must not be delivered before this handler has returned.
            EXPECT_TRUE(second->client.Disconnect());
            returned = true;
            EXPECT_FALSE(second->recorder.Has("disconnected"));
        }
    };
    ASSERT_TRUE(first->client.SendEvent(1, RoomValue(), RoomTargets::Others()));
    // A second event right behind the first, to show that whatever follows the disconnect is
    // dropped.
    ASSERT_TRUE(first->client.SendEvent(2, RoomValue(), RoomTargets::Others()));
    ASSERT_TRUE(Pump({first.get(), second.get()}, [&] { return second->recorder.Has("disconnected"); }));
    EXPECT_TRUE(returned);
    EXPECT_EQ(second->recorder.events.size(), 1u);  // nothing is delivered once the caller left
    EXPECT_EQ(second->recorder.lastCause.kind, RoomDisconnectCause::Kind::ByClient);
    // Disconnecting from within a room still reports the leave, with the same cause as LeaveRoom.
    EXPECT_TRUE(second->recorder.Has("left room: left"));
    EXPECT_EQ(second->client.state(), RoomClientState::Disconnected);
    // The others see an ordinary departure as well.
    ASSERT_TRUE(Pump({first.get()}, [&] { return first->recorder.Has("left user-2"); }));
}

TEST_F(RoomClientInterop, DestroyingWhileEventsArriveEndsEveryCall) {
    const std::string room = UniqueRoom();
    auto sender = InRoom("user-1", room);
    auto receiver = InRoom("user-2", room);
    std::atomic<bool> stop{false};
    // The receiver's recorder outlives the client: a call after its destruction would show.
    auto recorder = std::make_unique<Recorder>();
    // Replaces the Peer's own recorder, which is destroyed together with the client and could not
    // be examined afterwards.
    receiver->client.SetListener(recorder.get());
    const auto start = Clock::now();
    // Sends one event about every 10 ms for half a second, so traffic is in progress when the
    // client is destroyed.
    while (Clock::now() - start < std::chrono::milliseconds(500)) {
        sender->client.SendEvent(1, RoomValue(int64_t{1}), RoomTargets::Others());
        sender->client.Dispatch();
        receiver->client.Dispatch();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(recorder->events.empty());
    // Both counts are taken before the last send, so that event must not turn up in them either.
    const size_t seen = recorder->events.size();
    const size_t calls = recorder->calls.size();
    // Destroyed with frames still arriving; no listener call afterwards.
    sender->client.SendEvent(1, RoomValue(int64_t{2}), RoomTargets::Others());
    // Destroys the client while the separate recorder lives on. It has to happen before the test
    // ends, since `recorder` is declared later than `receiver` and would otherwise be destroyed
    // first.
    receiver.reset();
    PumpFor({sender.get()}, std::chrono::milliseconds(200));
    EXPECT_EQ(recorder->events.size(), seen);
    EXPECT_EQ(recorder->calls.size(), calls);
    // Destroying the client also ends its place in the room, which the remaining player is told
    // about.
    ASSERT_TRUE(Pump({sender.get()}, [&] { return sender->recorder.Has("left user-2"); }));
}

TEST(RoomClientInteropLimits, AFullQueueDropsEventsButKeepsRoomNotices) {
    Engine::TestPlayer player;
    RoomServerProcess server;
    // The server's message rate and send buffer limits are raised far above the test's traffic,
    // the buffer to 64 MiB, so that the client's own queue is the limit that is reached.
    ASSERT_TRUE(
        server.Start({"local", 0, "", "",
                      R"("messagesPerSecond": 100000, "messageBurst": 100000, "sendBufferLimitBytes": 67108864)"}))
        << server.error();
    const std::string room = UniqueRoom();
    // Connects and joins in one step against this test's server, whose settings differ from the
    // fixture's.
    const auto join = [&](const std::string& user) {
        auto peer = std::make_unique<Peer>(OptionsFor(server.port()));
        EXPECT_TRUE(peer->client.Connect({user, "local"}));
        EXPECT_TRUE(Pump({peer.get()}, [&] { return peer->client.isReady(); }));
        EXPECT_TRUE(peer->client.JoinOrCreateRoom(room, {}, RoomTicket(room, user)));
        EXPECT_TRUE(Pump({peer.get()}, [&] { return peer->client.inRoom(); }));
        return peer;
    };
    auto sender = join("user-1");
    auto receiver = join("user-2");
    ASSERT_TRUE(Pump({sender.get()}, [&] { return sender->client.players().size() == 2; }));
    // The receiver does not dispatch while 20,000 events come in.
    int sent = 0;
    while (sent < 20000) {
        // A false return means the event was not taken; the same number is tried again after a
        // millisecond, so 20,000 accepted events leave the loop.
        if (sender->client.SendEvent(1, RoomValue(int64_t{sent}), RoomTargets::Others())) {
            ++sent;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The sender's own copy of a last event shows the server has relayed everything before it.
    ASSERT_TRUE(sender->client.SendEvent(2, RoomValue(), RoomTargets::All()));
    ASSERT_TRUE(Pump(
        {sender.get()}, [&] { return !sender->recorder.events.empty() && sender->recorder.events.back().code == 2; },
        std::chrono::seconds(60)));
    // The third player joins only after the events were relayed, so its entry reaches the receiver
    // behind all of them.
    auto third = join("user-3");
    ASSERT_TRUE(Pump({sender.get(), third.get()}, [&] { return sender->client.players().size() == 3; }));
    // The receiver's socket thread still decodes what arrived; give it time, then dispatch once.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    // Emptied so that the warning checked below must have been logged from here on.
    player.log().Clear();
    receiver->client.Dispatch();
    // One Dispatch hands over everything that was queued, and the queue holds 10,000 events. The
    // receiver was sent 20,000 plus the last one to all, so 10,001 are dropped.
    EXPECT_EQ(receiver->recorder.events.size(), 10000u);
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Warning, "events and calls dropped"));
    // The newcomer came after every event, past the full queue, and is not lost.
    EXPECT_TRUE(Pump({receiver.get()}, [&] { return receiver->recorder.Has("entered user-3"); }));
}

TEST(RoomClientInteropScale, TwoProcessesShareOneRoomByName) {
    Engine::TestPlayer player;
    TestSupport::RedisProcess redis;
    // GTEST_SKIP returns from the test, so without redis none of the steps below run.
    if (!redis.Start()) GTEST_SKIP() << "redis-server is not installed";
    // The ports are chosen up front because each server is told its public address when it starts
    // and names it to clients that belong on that process.
    const uint16_t portA = TestSupport::FreeLoopbackPort();
    const uint16_t portB = TestSupport::FreeLoopbackPort();
    RoomServerProcess a;
    RoomServerProcess b;
    const std::string addressA = "127.0.0.1:" + std::to_string(portA);
    const std::string addressB = "127.0.0.1:" + std::to_string(portB);
    // Both servers get the same redis url and the same region code, which is what lets them find
    // each other's rooms.
    ASSERT_TRUE(a.Start({"local", portA, addressA, redis.url(), ""})) << a.error();
    ASSERT_TRUE(b.Start({"local", portB, addressB, redis.url(), ""})) << b.error();
    const std::string room = UniqueRoom();
    Peer first(OptionsFor(portA));
    Peer second(OptionsFor(portB));
    ASSERT_TRUE(first.client.Connect({"user-1", "local"}));
    ASSERT_TRUE(second.client.Connect({"user-2", "local"}));
    ASSERT_TRUE(Pump({&first, &second}, [&] { return first.client.isReady() && second.client.isReady(); }));
    ASSERT_TRUE(first.client.JoinOrCreateRoom(room, {}, RoomTicket(room, "user-1")));
    // The first player is in the room before the second asks for it, so the second process has an
    // existing room to find and does not make its own.
    ASSERT_TRUE(Pump({&first}, [&] { return first.client.inRoom(); }));
    ASSERT_TRUE(second.client.JoinOrCreateRoom(room, {}, RoomTicket(room, "user-2")));
    ASSERT_TRUE(Pump({&first, &second}, [&] { return second.client.inRoom() && first.client.players().size() == 2; }))
        << ::testing::PrintToString(second.recorder.calls);
    // The room lives on one process: both sockets went there, one of them through the public
    // address the other process named.
    const std::string joined = "join room " + room + ": player 2";
    EXPECT_NE((a.log() + b.log()).find(joined), std::string::npos) << a.log() << b.log();
    // If the first process seated player 2, the second must have logged no join to this room at
    // all.
    EXPECT_TRUE(a.log().find(joined) == std::string::npos || b.log().find("join room " + room) == std::string::npos);
    // One event in each direction shows that the two clients really share the room and not just
    // its name.
    ASSERT_TRUE(first.client.SendEvent(3, RoomValue("to b"), RoomTargets::Others()));
    ASSERT_TRUE(second.client.SendEvent(4, RoomValue("to a"), RoomTargets::Others()));
    ASSERT_TRUE(
        Pump({&first, &second}, [&] { return !first.recorder.events.empty() && !second.recorder.events.empty(); }));
    EXPECT_EQ(first.recorder.events[0].data.asString(), "to a");
    EXPECT_EQ(second.recorder.events[0].data.asString(), "to b");
}

}  // namespace
