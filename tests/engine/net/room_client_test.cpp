#include "engine/net/room_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/net/room_protocol.h"
#include "engine/net/scripted_room_peer.h"

namespace RoomClientTests {

using namespace Engine::Net;
using TestSupport::ScriptedRoomPeer;
using Clock = std::chrono::steady_clock;

std::string Hex(std::string_view hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

// The room server's JOIN_ROOM and welcome for a room "capt" with one player (1, "user1").
const std::string kJoinRoom = Hex("0a0954426d4d37726b6167046e6f6e65");
const std::string kWelcome =
    Hex("0da777656c636f6d65de0006a16e01a16d01a172de0005a46e616d65a463617074a46f70656ec3a776697369626c65c3aa6d6178506c"
        "617965727304a170de0000a2706c91de0003a16e01a175a57573657231a170de0000a17306a163c3");
// An event from player 1.
const std::string kEvent = Hex("0da26576de0003a16317a17301a164c4020102");

// Keeps the calls as text in the order they came, so a test can compare the whole sequence. Events
// are only counted, which leaves that sequence the same however many arrive.
class Recorder : public RoomClientListener {
public:
    std::vector<std::string> calls;
    int32_t code = 0;
    std::string message;
    RoomDisconnectCause cause;
    int events = 0;

    void OnConnectedToRegion() override { calls.push_back("region"); }
    void OnDisconnected(const RoomDisconnectCause& c) override {
        cause = c;
        calls.push_back("disconnected");
    }
    void OnJoinedRoom() override { calls.push_back("joined"); }
    void OnJoinRoomFailed(int32_t c, const std::string& m) override {
        code = c;
        message = m;
        calls.push_back("join failed");
    }
    void OnLeftRoom(RoomLeaveCause c) override {
        // Indexed by the enum's value, so the names must stay in the order of RoomLeaveCause and
        // cover it.
        static const char* kNames[] = {"left", "kicked", "room closed", "lost"};
        calls.push_back(std::string("left room: ") + kNames[static_cast<int>(c)]);
    }
    void OnEvent(int32_t, const RoomValue&, const RoomPlayer&) override { ++events; }
    bool Has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
};

// Dispatches before it asks, so done sees what the callbacks just changed, and it runs at least
// once even with a timeout of zero. done is called every round, about 2 ms apart, so one with side
// effects, such as a SendEvent, repeats them until it returns true. A false return means the time
// ran out.
bool Pump(RoomClient& client, const std::function<bool()>& done,
          std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        client.Dispatch();
        if (done()) return true;
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// A client connected to the peer's region.
struct Session {
    // Returns with the join requested but not finished; the test then pumps for its outcome. The
    // checks are EXPECT because gtest's fatal ASSERT returns from the function in a way a
    // constructor does not allow.
    explicit Session(ScriptedRoomPeer& peer, std::chrono::milliseconds joinTimeout = std::chrono::seconds(5),
                     std::chrono::milliseconds idleTimeout = std::chrono::seconds(10))
        : client([&] {
              RoomClientOptions options;
              options.regions.push_back({"local", "127.0.0.1", peer.port()});
              options.joinTimeout = joinTimeout;
              options.idleTimeout = idleTimeout;
              return options;
          }()) {
        client.SetListener(&recorder);
        EXPECT_TRUE(client.Connect({"user1", "local"}));
        EXPECT_TRUE(Pump(client, [&] { return client.state() == RoomClientState::ConnectedToRegion; }));
        EXPECT_TRUE(client.JoinOrCreateRoom("capt", {}, "ticket"));
    }
    // Declared before the client and so destroyed after it, because the client is given a pointer
    // to it.
    Recorder recorder;
    RoomClient client;
};

// Reads from the client until it closes (or the peer stops).
void Drain(ScriptedRoomPeer::WebSocket& ws) {
    boost::beast::flat_buffer buffer;
    boost::system::error_code error;
    while (!error) {
        // The overload with an error code ends the loop on a close instead of throwing. Beast
        // answers pings and close frames inside a read, so a peer that drains also stays alive to
        // the client.
        ws.read(buffer, error);
        buffer.consume(buffer.size());
    }
}

// The welcome goes out only after the client has answered the JOIN_ROOM. These calls throw on
// failure, unlike the read in Drain.
void JoinAndWelcome(ScriptedRoomPeer::WebSocket& ws) {
    ws.write(boost::asio::buffer(kJoinRoom));
    boost::beast::flat_buffer buffer;
    ws.read(buffer);  // the client's answer
    ws.write(boost::asio::buffer(kWelcome));
}

TEST(RoomClient, BadMatchmakingRepliesFailTheJoinWithoutASocket) {
    Engine::TestPlayer player;
    struct Case {
        const char* name;
        int status;
        std::string body;
        int32_t code;
        std::string message;
    };
    // A refusal passes on the server's own code and text, a failed HTTP status becomes the code,
    // and a reply that cannot be used is kRoomBadReply. The 65 KiB reply is valid JSON with code
    // 1, so kRoomBadReply there can only come from its size.
    const std::vector<Case> cases = {
        {"not JSON", 200, "<html>nope</html>", kRoomBadReply, "bad reply"},
        {"a refusal", 200, R"({"code":4216,"error":"room closed"})", 4216, "room closed"},
        {"no sessionId", 200, R"({"room":{"roomId":"room1","processId":"proc1"}})", kRoomBadReply, "bad reply"},
        {"a roomId with /", 200, R"({"room":{"roomId":"../x","processId":"proc1"},"sessionId":"s"})", kRoomBadReply,
         "bad reply"},
        {"a public address with a path", 200,
         R"({"room":{"roomId":"r","processId":"p","publicAddress":"evil/x:80"},"sessionId":"s"})", kRoomBadReply,
         "bad reply"},
        {"shutting down", 503, "", 503, "HTTP 503"},
        {"a 65 KiB reply", 200, R"({"code":1,"error":")" + std::string(65 * 1024, 'x') + "\"}", kRoomBadReply,
         "bad reply"},
    };
    for (const Case& c : cases) {
        ScriptedRoomPeer peer;
        peer.matchmakeStatus = c.status;
        peer.matchmakeBody = c.body;
        Session session(peer);
        ASSERT_TRUE(Pump(session.client, [&] { return session.recorder.Has("join failed"); })) << c.name;
        EXPECT_EQ(session.recorder.code, c.code) << c.name;
        EXPECT_EQ(session.recorder.message, c.message) << c.name;
        // The reply has to be checked before a WebSocket is opened, so a bad one costs no
        // connection.
        EXPECT_EQ(peer.socketsOpened(), 0) << c.name;
        EXPECT_EQ(session.client.state(), RoomClientState::ConnectedToRegion) << c.name;
    }
}

TEST(RoomClient, JoinFailsOnSilenceAndOnAnErrorFrame) {
    Engine::TestPlayer player;
    {
        ScriptedRoomPeer peer;
        peer.matchmakeBody = ScriptedRoomPeer::Seat();
        peer.onSocket = Drain;  // accepted, but no JOIN_ROOM
        Session session(peer, std::chrono::milliseconds(500));
        // Taken after the session has asked for the join, so some of the 500 ms may be gone
        // already; the check below allows for that with 400.
        const auto start = Clock::now();
        ASSERT_TRUE(Pump(session.client, [&] { return session.recorder.Has("join failed"); }));
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(400));
        EXPECT_EQ(session.recorder.code, kRoomTimeout);
        EXPECT_EQ(session.recorder.message, "time-out");
        // The socket was opened, so the time ran out in the wait for JOIN_ROOM and not at
        // matchmaking.
        EXPECT_EQ(peer.socketsOpened(), 1);
    }
    {
        ScriptedRoomPeer peer;
        peer.matchmakeBody = ScriptedRoomPeer::Seat();
        peer.onSocket = [](ScriptedRoomPeer::WebSocket& ws) {
            ws.write(boost::asio::buffer(Hex("0bcd1077ad626164207369676e6174757265")));  // 4215 "bad signature"
            Drain(ws);
        };
        Session session(peer);
        ASSERT_TRUE(Pump(session.client, [&] { return session.recorder.Has("join failed"); }));
        EXPECT_EQ(session.recorder.code, 4215);
        EXPECT_EQ(session.recorder.message, "bad signature");
        EXPECT_EQ(session.client.state(), RoomClientState::ConnectedToRegion);
    }
}

// Once the client is in the room, losing the socket ends the whole connection, unlike a failed
// join, which returns to the region.
TEST(RoomClient, RoomSocketLostOnOversizedFrameOrSilence) {
    Engine::TestPlayer player;
    struct Case {
        const char* name;
        ScriptedRoomPeer::SocketScript script;
        std::chrono::milliseconds idle;
    };
    const std::vector<Case> cases = {
        {"a 300 KiB frame",
         [](ScriptedRoomPeer::WebSocket& ws) {
             JoinAndWelcome(ws);
             const std::string big = Hex("0da26576") + std::string(300 * 1024, '\0');
             boost::system::error_code error;
             // The client may close before all 300 KiB are written, so a failed write is tolerated
             // here.
             ws.write(boost::asio::buffer(big), error);
             Drain(ws);
         },
         std::chrono::seconds(10)},
        {"stops answering and pinging",
         [](ScriptedRoomPeer::WebSocket& ws) {
             // Beast replies to pings only while reading, and the 3 s sleep is longer than the 800
             // ms idle limit.
             JoinAndWelcome(ws);
             // Reads nothing more, so the client's pings go unanswered.
             std::this_thread::sleep_for(std::chrono::seconds(3));
         },
         std::chrono::milliseconds(800)},
    };
    for (const Case& c : cases) {
        ScriptedRoomPeer peer;
        peer.matchmakeBody = ScriptedRoomPeer::Seat();
        peer.onSocket = c.script;
        Session session(peer, std::chrono::seconds(5), c.idle);
        ASSERT_TRUE(Pump(session.client, [&] { return session.recorder.Has("joined"); })) << c.name;
        const auto joined = Clock::now();
        ASSERT_TRUE(Pump(session.client, [&] { return session.recorder.Has("disconnected"); })) << c.name;
        // The whole list is compared, so leaving the room must be reported before the disconnect,
        // and each just once.
        EXPECT_EQ(session.recorder.calls,
                  (std::vector<std::string>{"region", "joined", "left room: lost", "disconnected"}))
            << c.name;
        EXPECT_EQ(session.recorder.cause.kind, RoomDisconnectCause::Kind::RoomLost) << c.name;
        EXPECT_EQ(session.client.state(), RoomClientState::Disconnected) << c.name;
        // Holds for the silent peer only. The client may have started counting before the test saw
        // the join, so half the idle time, 400 ms, is the bound.
        if (c.idle < std::chrono::seconds(1)) {
            EXPECT_GE(Clock::now() - joined, c.idle / 2) << c.name;
        }
    }
}

// One event is sent before the close and one after; only the first may reach the listener. Close
// code 4100 is reported as a kick and leads back to the region.
TEST(RoomClient, NothingIsDispatchedFromAfterTheClose) {
    Engine::TestPlayer player;
    ScriptedRoomPeer peer;
    peer.matchmakeBody = ScriptedRoomPeer::Seat();
    peer.onSocket = [](ScriptedRoomPeer::WebSocket& ws) {
        JoinAndWelcome(ws);
        ws.write(boost::asio::buffer(kEvent));
        boost::system::error_code error;
        // Beast's close sends the frame and then waits for the client's, and after it the
        // WebSocket layer accepts no more writes, hence the raw bytes.
        ws.close(boost::beast::websocket::close_reason(4100), error);
        // A server-to-client binary frame written raw after the close frame.
        const std::string raw = Hex("82") + std::string(1, static_cast<char>(kEvent.size())) + kEvent;
        // A payload under 126 bytes needs a single length byte, here 19, and server frames carry
        // no mask. The error is ignored, since the connection may already be shut.
        boost::asio::write(ws.next_layer(), boost::asio::buffer(raw), error);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    Session session(peer);
    ASSERT_TRUE(Pump(session.client, [&] { return session.recorder.Has("left room: kicked"); }));
    // A timed wait: the condition never holds, so this dispatches for 300 ms to let a late event
    // show itself, and the false result is of no interest.
    Pump(
        session.client, [] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(session.recorder.events, 1);
    EXPECT_EQ(session.client.state(), RoomClientState::ConnectedToRegion);
    EXPECT_FALSE(session.recorder.Has("disconnected"));
}

// The peer keeps reading but does not close after the leave message, so the client has to do it
// once leaveTimeout has passed.
TEST(RoomClient, LeaveClosesTheSocketItselfWhenTheServerDoesNot) {
    Engine::TestPlayer player;
    ScriptedRoomPeer peer;
    peer.matchmakeBody = ScriptedRoomPeer::Seat();
    std::atomic<bool> leaveSeen{false};
    peer.onSocket = [&](ScriptedRoomPeer::WebSocket& ws) {
        JoinAndWelcome(ws);
        boost::beast::flat_buffer buffer;
        boost::system::error_code error;
        while (!error) {
            ws.read(buffer, error);
            const auto data = buffer.cdata();
            // The leave message is the single byte 0x0c, as EncodeLeave gives it. A flat_buffer is
            // contiguous, so data() covers the whole message.
            if (!error && data.size() == 1 && static_cast<const char*>(data.data())[0] == 12) leaveSeen = true;
            buffer.consume(buffer.size());
        }
    };
    RoomClientOptions options;
    options.regions.push_back({"local", "127.0.0.1", peer.port()});
    options.leaveTimeout = std::chrono::milliseconds(300);
    RoomClient client(options);
    Recorder recorder;
    client.SetListener(&recorder);
    ASSERT_TRUE(client.Connect({"user1", "local"}));
    ASSERT_TRUE(Pump(client, [&] { return client.isReady(); }));
    ASSERT_TRUE(client.JoinOrCreateRoom("capt", {}, "ticket"));
    // In the room at the join; the player list comes with the welcome, a notice later.
    ASSERT_TRUE(Pump(client, [&] { return client.inRoom() && client.players().size() == 1u; }));
    // True means the leave was started; the result comes later as a callback, and a second request
    // in between is refused.
    ASSERT_TRUE(client.LeaveRoom());
    EXPECT_FALSE(client.LeaveRoom());  // already leaving
    ASSERT_TRUE(Pump(client, [&] { return recorder.Has("left room: left"); }));
    EXPECT_TRUE(leaveSeen);
    EXPECT_EQ(client.state(), RoomClientState::ConnectedToRegion);
    EXPECT_TRUE(client.players().empty());
}

TEST(RoomClient, OutputPastTheBacklogLimitIsRefused) {
    Engine::TestPlayer player;
    ScriptedRoomPeer peer;
    peer.matchmakeBody = ScriptedRoomPeer::Seat();
    std::atomic<bool> release{false};
    // The script waits for release, then drains. It also watches stopping(), so a test that ends
    // early does not leave it waiting.
    peer.onSocket = [&](ScriptedRoomPeer::WebSocket& ws) {
        JoinAndWelcome(ws);
        // Reads nothing until released, so the client's output piles up.
        while (!release && !peer.stopping()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Drain(ws);
    };
    RoomClientOptions options;
    options.regions.push_back({"local", "127.0.0.1", peer.port()});
    options.maxPendingSendBytes = 64 * 1024;
    RoomClient client(options);
    Recorder recorder;
    client.SetListener(&recorder);
    ASSERT_TRUE(client.Connect({"user1", "local"}));
    ASSERT_TRUE(Pump(client, [&] { return client.isReady(); }));
    ASSERT_TRUE(client.JoinOrCreateRoom("capt", {}, "ticket"));
    ASSERT_TRUE(Pump(client, [&] { return client.inRoom(); }));
    const RoomValue payload(std::string(3000, 'x'));
    bool refused = false;
    // Bounded by time, not by a number of sends: the system's socket buffers take output first,
    // and how much they hold varies.
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!refused && Clock::now() < deadline) refused = !client.SendEvent(1, payload, RoomTargets::All());
    EXPECT_TRUE(refused);
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Warning, "too much output waiting"));
    release = true;
    // Once the peer reads again the backlog drains and sending works again.
    EXPECT_TRUE(Pump(client, [&] { return client.SendEvent(1, payload, RoomTargets::All()); }));
}

// After AttachTo the frame does the dispatching, so the test calls neither Dispatch nor Pump. The
// recorder sits outside the inner scope so it can be checked after the client is gone.
TEST(RoomClient, AttachedClientDispatchesInTheFrameAndOutlivesNothing) {
    Engine::TestPlayer player;
    Recorder recorder;
    {
        RoomClientOptions options;
        options.regions.push_back({"local", "127.0.0.1", 1});
        RoomClient client(options);
        client.SetListener(&recorder);
        client.AttachTo(player.context());
        ASSERT_TRUE(client.SetTransport(RoomTransport::Tcp));
        ASSERT_TRUE(client.Connect({"user1", "local"}));
        EXPECT_FALSE(client.SetTransport(RoomTransport::WebSocket));  // not while connecting
        // Connect returned true; its failure may reach the listener only in a frame, not from
        // inside the call.
        EXPECT_TRUE(recorder.calls.empty());
        player.Frames(1);
        EXPECT_EQ(recorder.calls, (std::vector<std::string>{"disconnected"}));
        EXPECT_EQ(recorder.cause.reason, "transport not offered: Tcp");
        EXPECT_EQ(client.state(), RoomClientState::Disconnected);
    }
    // The frame's hook outlives the client and does nothing then.
    player.Frames(1);
    EXPECT_EQ(recorder.calls.size(), 1u);
}

// A value as text, for comparing what arrived.
std::string ValueText(const RoomValue& value) {
    if (value.isNil()) return "nil";
    if (value.isBool()) return value.asBool() ? "true" : "false";
    if (value.isInt()) return std::to_string(value.asInt());
    if (value.isDouble()) return std::to_string(value.asDouble());
    if (value.isString()) return "'" + value.asString() + "'";
    // Shown as size and last byte: 64 bytes ending in 0x40 read bytes64/64, and an empty value
    // bytes0/0.
    if (value.isBytes())
        return "bytes" + std::to_string(value.asBytes().data.size()) + "/" +
               std::to_string(value.asBytes().data.empty() ? 0 : value.asBytes().data.back());
    // Whatever is left is taken as an array, written with a comma after each item, as in
    // [1,'ab',].
    std::string out = "[";
    for (const RoomValue& item : value.asArray()) out += ValueText(item) + ",";
    return out + "]";
}

// Turns the values into text inside the callback, so the record does not depend on storage the
// client may fill again for the next message.
class MessageRecorder : public RoomClientListener {
public:
    std::vector<std::string> received;
    void OnEvent(int32_t code, const RoomValue& data, const RoomPlayer& sender) override {
        received.push_back("ev " + std::to_string(code) + " " + ValueText(data) + " " + sender.userId);
    }
    void OnRemoteCall(int32_t viewId, const std::string& method, const RoomValue::Array& args,
                      const RoomPlayer& sender) override {
        received.push_back("rpc " + std::to_string(viewId) + " " + method + " " + ValueText(RoomValue(args)) + " " +
                           sender.userId);
    }
};

TEST(RoomClient, EventsAndCallsOfChangingShapesPassThroughReusedBuffersIntact) {
    // Round after round the peer sends events and calls whose values grow, shrink and change
    // kind, and the client answers each round with an event of another size: what the client
    // keeps from one message to the next (decode storage, queue slots, frame buffers) must
    // carry nothing over.
    const std::string bytes64 = Hex("c440") + std::string(63, '\x05') + "\x40";
    const std::vector<std::string> group = {
        Hex("0da2657683a16317a17301a164") + bytes64,
        Hex("0da2657682a16305a17301"),
        Hex("0da2657683a16306a17301a164a26869"),
        Hex("0da2657683a16307a17301a1649201a26162"),
        Hex("0da372706384a176cd0258a16da2476fa17301a16191a178"),
        Hex("0da372706383a176cd0259a16da453746f70a17301"),
    };
    // One text for each frame in group, in the same order. The second frame follows 64 bytes of
    // data but has none, so it must read nil; the last call follows one with an argument and must
    // show [].
    const std::vector<std::string> expected = {
        "ev 23 bytes64/64 user1", "ev 5 nil user1",          "ev 6 'hi' user1",
        "ev 7 [1,'ab',] user1",   "rpc 600 Go ['x',] user1", "rpc 601 Stop [] user1",
    };
    const std::vector<RoomValue> answers = {RoomValue(std::string(200, 'a')), RoomValue(RoomBytes{{1, 2, 3}}),
                                            RoomValue(), RoomValue(std::string(90, 'b'))};
    // Also the index into answers, so it must not exceed their four entries.
    constexpr int kRounds = 4;

    Engine::TestPlayer player;
    ScriptedRoomPeer peer;
    peer.matchmakeBody = ScriptedRoomPeer::Seat();
    std::mutex mutex;
    std::vector<std::string> answered;
    peer.onSocket = [&](ScriptedRoomPeer::WebSocket& ws) {
        JoinAndWelcome(ws);
        boost::beast::flat_buffer buffer;
        boost::system::error_code error;
        for (int round = 0; round < kRounds && !error; ++round) {
            // The six frames go out without a pause, so several can be waiting in the client at
            // once.
            for (const std::string& frame : group) ws.write(boost::asio::buffer(frame), error);
            // The client's answer; its clock requests come between.
            while (!error) {
                ws.read(buffer, error);
                const std::string frame(static_cast<const char*>(buffer.cdata().data()), buffer.size());
                buffer.consume(buffer.size());
                // An event frame starts with byte 13 and the MessagePack text "ev"; other frames
                // are passed over.
                if (frame.compare(0, 4, Hex("0da26576")) == 0) {
                    std::lock_guard lock(mutex);
                    answered.push_back(frame);
                    break;
                }
            }
        }
        Drain(ws);
    };
    MessageRecorder recorder;
    RoomClientOptions options;
    options.regions.push_back({"local", "127.0.0.1", peer.port()});
    RoomClient client(options);
    client.SetListener(&recorder);
    ASSERT_TRUE(client.Connect({"user1", "local"}));
    ASSERT_TRUE(Pump(client, [&] { return client.isReady(); }));
    ASSERT_TRUE(client.JoinOrCreateRoom("capt", {}, "ticket"));
    ASSERT_TRUE(Pump(client, [&] { return client.inRoom(); }));
    for (int round = 0; round < kRounds; ++round) {
        // Round 0 waits for 6 messages, round 1 for 12. The peer sends the next group only after
        // it has read this round's answer, so both sides move in step.
        ASSERT_TRUE(
            Pump(client, [&] { return recorder.received.size() >= group.size() * static_cast<size_t>(round + 1); }));
        ASSERT_TRUE(client.SendEvent(round, answers[static_cast<size_t>(round)], RoomTargets::All()));
    }
    ASSERT_TRUE(Pump(client, [&] {
        std::lock_guard lock(mutex);
        return answered.size() == kRounds;
    }));
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        ASSERT_GE(recorder.received.size(), group.size() * kRounds);
        const auto first = recorder.received.begin() + round * static_cast<std::ptrdiff_t>(group.size());
        const std::vector<std::string> got(first, first + static_cast<std::ptrdiff_t>(group.size()));
        EXPECT_EQ(got, expected);
        std::string frame;
        // The encoder gives the expected bytes, so a stale byte from a longer answer before it
        // would show as a difference.
        ASSERT_TRUE(
            RoomProtocol::EncodeEvent(round, answers[static_cast<size_t>(round)], RoomProtocol::Targets::All(), frame));
        std::lock_guard lock(mutex);
        EXPECT_EQ(answered[static_cast<size_t>(round)], frame);
    }
}

TEST(RoomClient, OperationsRefusedByTheStateQueueNothing) {
    Engine::TestPlayer player;
    RoomClientOptions options;
    options.regions.push_back({"local", "127.0.0.1", 1});
    RoomClient client(options);
    Recorder recorder;
    client.SetListener(&recorder);
    // These need a connection and return false without one. The refusal shows in the result, and
    // for the join also in a log warning, but not in a callback.
    EXPECT_FALSE(client.JoinOrCreateRoom("capt", {}, "ticket"));
    EXPECT_FALSE(client.SendEvent(1, RoomValue(), RoomTargets::All()));
    EXPECT_FALSE(client.LeaveRoom());
    EXPECT_FALSE(client.Kick("user1"));
    EXPECT_FALSE(client.Disconnect());
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Warning, "JoinOrCreateRoom refused in state Disconnected"));
    // Would deliver anything the refused calls had queued.
    client.Dispatch();
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(client.state(), RoomClientState::Disconnected);
    EXPECT_EQ(client.serverTimestamp(), 0u);
    EXPECT_EQ(client.serverTime(), 0.0);
    EXPECT_EQ(client.currentRegion(), "");
    EXPECT_EQ(client.sendRate(), 20);
    EXPECT_TRUE(client.SetSendRate(30));
    EXPECT_EQ(client.sendRate(), 30);
}

}  // namespace RoomClientTests
