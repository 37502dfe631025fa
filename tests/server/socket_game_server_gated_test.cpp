/*
 * Drives the socket transport against the embedded game server: through the gate to the connector,
 * then with commands, pushes and disconnects. The server's handshake and reply modes hold, refuse
 * or swallow answers, so a test can stop the exchange at a chosen point. Replies and pushes wait
 * in the transport's queues until a frame is stepped; WaitUntil therefore lets them arrive, while
 * Step and StepUntil let them be handled. Outcomes are read from the command's flags and result,
 * the log, and the server's own counts of connections and requests.
 */
#include "server/socket_game_server_gated.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json/json_values_utils.h"
#include "engine/core/log_sink.h"
#include "engine/net/pomelo_codec.h"
#include "server/game_server_connect_steps.h"
#include "server/server_command_utils.h"
#include "server/support/local_server_test.h"

namespace SocketGameServerGatedTests {

using Corvel::Brolt::GameServer;
using Corvel::Brolt::GameServerConnectSteps;
using Corvel::Brolt::GameServerMessage;
using Corvel::Brolt::ServerCommandUtils;
using Corvel::Brolt::SocketGameServerGated;
using Corvel::Json::JsonValuesUtils;
using Corvel::Server::ServerBase;
using Corvel::Server::ServerCommandPtr;
using Engine::LogType;
using Host = Tools::GameServer::GameServerHost;
using State = SocketGameServerGated::State;

// The reply the client itself gives to a command it cannot send or whose connection is lost. It is
// compared as text, so the order of the keys matters too.
constexpr const char* kDisconnectReply = R"({"result":false,"error":"Disconnected from server","errorCode":161})";
constexpr const char* kServerTimeRoute = "connector.entryHandler.getServerTime";

// Adds to the local server fixture two counters fed by the static events of ServerBase, and
// helpers for the log and for command results.
class SocketTransportTest : public ServerTests::LocalServerTest {
protected:
    void SetUp() override {
        LocalServerTest::SetUp();
        stateChanges_ = 0;
        inits_ = 0;
        // The handlers capture this fixture while the events are static, so the tokens are kept
        // for TearDown to remove them.
        stateToken_ = ServerBase::stateChanged.Add([this] { ++stateChanges_; });
        initToken_ = ServerBase::inited.Add([this] { ++inits_; });
    }
    // The handlers go first, so events raised while the base class tears down no longer reach the
    // counters, and none stays for the next test.
    void TearDown() override {
        ServerBase::stateChanged.Remove(stateToken_);
        ServerBase::inited.Remove(initToken_);
        LocalServerTest::TearDown();
    }

    // The items have to exist before the transport is created and connects. The checks are EXPECT
    // because the ASSERT macros of GoogleTest need a function that returns void; a failed connect
    // is reported and the test goes on.
    SocketGameServerGated& Connected() {
        AddGameItems();
        SocketGameServerGated& transport = CreateTransport();
        EXPECT_TRUE(ConnectNow());
        EXPECT_TRUE(transport.connected());
        return transport;
    }

    // Matches a part of the message, for texts whose ending varies, and counts only entries of the
    // given type.
    int32_t Containing(LogType type, const std::string& text) const {
        int32_t count = 0;
        // The cast is needed because this method is const and the player's log() is not; the
        // entries are only read.
        for (const Engine::LogEntry& entry : const_cast<Engine::TestPlayer&>(player).log().entries()) {
            if (entry.type == type && entry.message.find(text) != std::string::npos) ++count;
        }
        return count;
    }
    // A command that has no result gives "null", so a test can compare the text without checking
    // the pointer first.
    static std::string ResultText(const ServerCommandPtr& command) {
        return command->result ? command->result->ToString() : std::string("null");
    }

    int32_t stateChanges_ = 0;
    // Counts how often inited fires: once for the first connect attempt, even a failed one, and
    // not again for later attempts.
    int32_t inits_ = 0;
    Engine::Event<>::Handler stateToken_;
    Engine::Event<>::Handler initToken_;
};

TEST_F(SocketTransportTest, ConnectsThroughTheGateToTheConnectorSilently) {
    SocketGameServerGated& transport = Connected();
    EXPECT_TRUE(transport.hasConnecter());
    EXPECT_FALSE(transport.connecting());
    EXPECT_EQ(transport.host(), "127.0.0.1");
    // The transport's six steps; the login adds the rest.
    EXPECT_EQ(GameServerConnectSteps::currentSteps(), 6);
    EXPECT_EQ(GameServerConnectSteps::currentDescription(), "Connection done");
    // The client closes the gate connection itself on its way to the connector, and that must not
    // be reported as a lost connection.
    EXPECT_EQ(Count(LogType::Warning, "Disconnect handler"), 0);
    EXPECT_EQ(Containing(LogType::Warning, "No connecter"), 0);
    EXPECT_EQ(Count(LogType::Log, "Connect to server"), 1);
    EXPECT_EQ(Count(LogType::Log, "Start init 127.0.0.1:" + std::to_string(host_->gatePort())), 1);
    EXPECT_EQ(Count(LogType::Log, "Start init 127.0.0.1:" + std::to_string(host_->connectorPort())), 1);
    EXPECT_EQ(inits_, 1);
    // This counts every connection made, the gate's and the connector's, while SessionIds below
    // lists those still open: two made, one left.
    EXPECT_EQ(host_->connectionsCount(), 2u);
    EXPECT_EQ(host_->requestsCount("gate.gateHandler.queryEntry"), 1u);
    // The gate connection was closed before the connector's was opened.
    EXPECT_TRUE(WaitUntil([this] { return host_->SessionIds().size() == 1; }));
}

TEST_F(SocketTransportTest, CommandsRoundTripOnTheirRoutes) {
    SocketGameServerGated& transport = Connected();
    ServerCommandPtr time = Start("getServerTime");
    ServerCommandPtr unknown = Start("noSuchCommand");
    // No frame has been stepped since the start, so the answer cannot have been handled yet.
    EXPECT_FALSE(time->done);
    ASSERT_TRUE(StepUntil([&] { return time->finished && unknown->finished; }));

    EXPECT_TRUE(ServerCommandUtils::GetResultFlag(*time));
    // The reply carries the guid of its command; with two commands in flight, this ties the answer
    // to the right one.
    EXPECT_EQ(JsonValuesUtils::GetString(time->result, "messageGuid"), time->guid);
    EXPECT_FALSE(JsonValuesUtils::GetString(time->result, "serverDateTime").empty());
    EXPECT_GE(time->transportFinishedAt, time->transportStartedAt);
    EXPECT_FALSE(time->timeout);

    // An unknown command is an ordinary answer with result false and code 404: the command
    // finishes and the connection stays open.
    EXPECT_FALSE(ServerCommandUtils::GetResultFlag(*unknown));
    EXPECT_EQ(JsonValuesUtils::GetInt32(unknown->result, "errorCode"), 404);
    EXPECT_EQ(host_->requestsCount(kServerTimeRoute), 1u);
    EXPECT_TRUE(transport.connected());
}

// Takes a command through the three phases of a connection: before any connect, between gate and
// connector, and after the connector is there.
TEST_F(SocketTransportTest, CommandWithoutAConnectorGetsTheDisconnectReply) {
    AddGameItems();
    SocketGameServerGated& transport = CreateTransport();
    // Before any connect: answered inside start, without a warning.
    ServerCommandPtr early = Start("getServerTime");
    EXPECT_TRUE(early->finished);
    EXPECT_EQ(ResultText(early), kDisconnectReply);
    EXPECT_EQ(Containing(LogType::Warning, "No connecter"), 0);

    // Between gate and connector: the gate's reply is held.
    host_->SetReplyMode("gate.gateHandler.queryEntry", Host::ReplyMode::Hold);
    // With the gate's reply held, the routine stays between the two connections for as long as the
    // test needs.
    Engine::RoutineHandle routine = transport.Reconnect();
    ASSERT_TRUE(StepUntil([&] { return host_->requestsCount("gate.gateHandler.queryEntry") == 1; }));
    // connected() is already true with the gate alone; hasConnecter() tells whether commands have
    // somewhere to go.
    ASSERT_TRUE(transport.connected());
    ASSERT_FALSE(transport.hasConnecter());
    ServerCommandPtr between = Start("getServerTime");
    // The command is finished with no frame stepped after its start, so the disconnect reply is
    // given inside the start here as well.
    EXPECT_TRUE(between->finished);
    EXPECT_EQ(ResultText(between), kDisconnectReply);
    EXPECT_EQ(Count(LogType::Warning, "No connecter"), 1);

    host_->ReleaseHeldReplies("gate.gateHandler.queryEntry");
    ASSERT_TRUE(StepUntil([&] { return routine.isDone(); }));
    EXPECT_TRUE(transport.hasConnecter());
    // Neither command reached the server, even after the connector opened: they were answered
    // locally and not kept for later.
    EXPECT_EQ(host_->requestsCount(kServerTimeRoute), 0u);
}

TEST_F(SocketTransportTest, KickFailsTheCommandsInFlightAndClearsTheSteps) {
    SocketGameServerGated& transport = Connected();
    // The route never answers, so both commands are sure to be in flight when the kick comes.
    host_->SetReplyMode(kServerTimeRoute, Host::ReplyMode::Never);
    ServerCommandPtr first = Start("getServerTime");
    ServerCommandPtr second = Start("getServerTime");
    ASSERT_TRUE(StepUntil([&] { return host_->requestsCount(kServerTimeRoute) == 2; }));
    const int32_t changesBefore = stateChanges_;

    // The session id is 0 until the connector's session can be named, and the kick needs a real
    // id.
    ASSERT_TRUE(WaitUntil([this] { return ConnectorSession() != 0; }));
    ASSERT_TRUE(host_->Kick(ConnectorSession(), "test"));
    ASSERT_TRUE(StepUntil([&] { return first->finished && second->finished; }));

    EXPECT_EQ(ResultText(first), kDisconnectReply);
    EXPECT_EQ(ResultText(second), kDisconnectReply);
    // A lost connection ends a command with a result and without the timeout flag, which tells it
    // apart from a missed deadline.
    EXPECT_FALSE(first->timeout);
    EXPECT_FALSE(transport.connected());
    EXPECT_FALSE(transport.hasConnecter());
    // The loss sets the step counter back to 0, whereas a failed connect keeps the steps it has
    // made.
    EXPECT_EQ(GameServerConnectSteps::currentSteps(), 0);
    EXPECT_GT(stateChanges_, changesBefore);
    EXPECT_EQ(Count(LogType::Warning, "Disconnect handler"), 1);
    EXPECT_EQ(Count(LogType::Log, "State changed: DISCONNECTED"), 1);
    // Not connected any more: a new command is answered at once.
    ServerCommandPtr after = Start("getServerTime");
    EXPECT_EQ(ResultText(after), kDisconnectReply);
}

TEST_F(SocketTransportTest, UnansweredHandshakeTimesOutAndTheReconnectEnds) {
    // The server accepts the connection but holds its handshake answer, so only a time limit can
    // end the attempt.
    host_->SetHandshakeMode(Host::HandshakeMode::Hold);
    AddGameItems();
    SocketGameServerGated& transport = CreateTransport();
    // Below the server's own 10 s limit, so the client's limit decides.
    transport.handshakeTimeout = 0.3f;
    // Measured in real time: an end within 5 s can come from the client's 0.3 s limit but not from
    // the server's 10 s.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(ConnectNow());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));

    EXPECT_EQ(transport.state(), State::CLOSED);  // closed silently after the failure
    EXPECT_EQ(Count(LogType::Log, "State changed: TIMEOUT"), 1);
    EXPECT_EQ(Count(LogType::Warning, "Can't connect to gate"), 1);
    EXPECT_FALSE(transport.connected());
    EXPECT_FALSE(transport.connecting());
    EXPECT_TRUE(transport.disconnected());
    // inited also fires after a failed attempt; it tells that the first attempt is over, not that
    // it succeeded.
    EXPECT_EQ(inits_, 1);
    // Only the first of the six steps was reached before the handshake failed.
    EXPECT_EQ(GameServerConnectSteps::currentSteps(), 1);
    EXPECT_EQ(host_->requestsCount("gate.gateHandler.queryEntry"), 0u);

    // The next attempt runs again; inited stays fired once.
    ASSERT_TRUE(ConnectNow());
    EXPECT_EQ(Count(LogType::Warning, "Can't connect to gate"), 2);
    EXPECT_EQ(inits_, 1);
}

// Both failures end the routine normally and leave the same transport usable: the third attempt,
// with the gate back, connects. The warnings add up over the attempts, so the second failure is
// seen as a count of 2.
TEST_F(SocketTransportTest, RefusedHandshakeOrStoppedGateEndNotConnected) {
    AddGameItems();
    SocketGameServerGated& transport = CreateTransport();
    host_->SetHandshakeMode(Host::HandshakeMode::Refuse500);
    ASSERT_TRUE(ConnectNow());
    EXPECT_EQ(Count(LogType::Warning, "Can't connect to gate"), 1);
    EXPECT_FALSE(transport.connected());

    host_->SetHandshakeMode(Host::HandshakeMode::Answer);
    ASSERT_TRUE(host_->StopGate());
    ASSERT_TRUE(ConnectNow());
    EXPECT_EQ(Count(LogType::Warning, "Can't connect to gate"), 2);
    ASSERT_TRUE(host_->RestartGate());
    ASSERT_TRUE(ConnectNow());
    EXPECT_TRUE(transport.connected());
}

TEST_F(SocketTransportTest, TwoReconnectCallsRunOneRoutine) {
    AddGameItems();
    SocketGameServerGated& transport = CreateTransport();
    Engine::RoutineHandle first = transport.Reconnect();
    Engine::RoutineHandle second = transport.Reconnect();
    // The second call returns the handle of the running routine and does not start another, so
    // both callers wait for the same end.
    EXPECT_EQ(first, second);
    ASSERT_TRUE(StepUntil([&] { return first.isDone(); }));
    EXPECT_TRUE(transport.connected());
    // One gate connection and one connector connection.
    EXPECT_EQ(host_->connectionsCount(), 2u);
    EXPECT_EQ(Count(LogType::Log, "Connect to server"), 1);
    EXPECT_EQ(inits_, 1);
    // Once it has ended, the next call starts a new one.
    Engine::RoutineHandle third = transport.Reconnect();
    EXPECT_NE(third, first);
    ASSERT_TRUE(StepUntil([&] { return third.isDone(); }));
    // Each full reconnect makes two connections, so the two routines make four.
    EXPECT_EQ(host_->connectionsCount(), 4u);
}

TEST_F(SocketTransportTest, MutedRepliesStayQueuedAndTheCommandTimesOut) {
    SocketGameServerGated& transport = Connected();
    // Set after the connect, so the limit of 1 s applies to the command below and not to the
    // connection.
    transport.timeout = 1;
    transport.muteCommandsUpdate = true;
    ServerCommandPtr command = Start("getServerTime");
    // Waits without stepping frames until the reply is in the queue. This shows that the later
    // time-out comes from the muting and not from a slow server.
    ASSERT_TRUE(WaitUntil([&] { return transport.queuedReplies() == 1; }));
    ASSERT_TRUE(StepUntil([&] { return command->finished; }, 0.25f));
    EXPECT_TRUE(command->timeout);
    EXPECT_FALSE(command->done);
    // A timed-out command has no result at all, unlike one ended by a disconnect, which gets the
    // disconnect reply.
    EXPECT_EQ(command->result, nullptr);
    // The reply is not thrown away when its command times out; it stays queued until the update is
    // unmuted.
    EXPECT_EQ(transport.queuedReplies(), 1u);
    EXPECT_EQ(Count(LogType::Warning, "Command timeout: getServerTime"), 1);

    // Unmuted, the reply finds no running command; its body is logged redacted.
    transport.muteCommandsUpdate = false;
    player.Step();
    EXPECT_EQ(transport.queuedReplies(), 0u);
    EXPECT_EQ(Containing(LogType::Warning, "Result for unknown command: {\"messageGuid\":\"" + command->guid), 1);
}

TEST_F(SocketTransportTest, ReconnectWhileConnectedFailsOnlyCommandsWithoutADeadline) {
    SocketGameServerGated& transport = Connected();
    host_->SetReplyMode(kServerTimeRoute, Host::ReplyMode::Never);
    // Created by hand because maxTime has to be changed before the command starts.
    ServerCommandPtr unbounded =
        transport.CreateCommand(*Corvel::DB::DBList::GetItem<Corvel::Brolt::GameServerCommandInfo>("getServerTime"));
    // A maxTime of 0 means no deadline: without an answer, nothing but the reconnect could end
    // this command.
    unbounded->maxTime = 0;
    unbounded->start();
    ServerCommandPtr bounded = Start("getServerTime");
    EXPECT_EQ(bounded->maxTime, 10);
    ASSERT_TRUE(StepUntil([&] { return host_->requestsCount(kServerTimeRoute) == 2; }));

    Engine::RoutineHandle routine = transport.Reconnect();
    // The reconnect ends the command that would otherwise wait forever and leaves the other one to
    // its deadline.
    ASSERT_TRUE(StepUntil([&] { return unbounded->finished; }));
    EXPECT_EQ(ResultText(unbounded), kDisconnectReply);
    EXPECT_FALSE(bounded->done);
    ASSERT_TRUE(StepUntil([&] { return routine.isDone(); }));
    EXPECT_TRUE(transport.connected());
    // A reconnect asked for by the client is not reported as a lost connection.
    EXPECT_EQ(Count(LogType::Warning, "Disconnect handler"), 0);

    // The 10 s command ends by its own time-out.
    ASSERT_TRUE(StepUntil([&] { return bounded->finished; }, 0.5f));
    EXPECT_TRUE(bounded->timeout);
    EXPECT_FALSE(bounded->done);
}

TEST_F(SocketTransportTest, PushesOfOneDrainComeBeforeItsRepliesAndBadBodiesAreDropped) {
    SocketGameServerGated& transport = Connected();
    std::vector<std::string> seen;
    // Declared before the receiver, which reads it by reference; the command is assigned further
    // down, before the first push is sent.
    ServerCommandPtr command;
    const auto receiver = [&](const GameServerMessage& message) {
        seen.push_back(message.action + " " + message.data->ToString() + (command->done ? " after" : " before"));
    };
    const auto item = Corvel::DB::DBList::GetItem<Corvel::Brolt::GameServerMessageInfo>("TestPush");
    GameServer::messageEvents.AddReceiver(item, receiver);
    // Holding the reply lets the test choose the order of arrival: reply first, pushes second, the
    // reverse of the order in which they must be handled.
    host_->SetReplyMode(kServerTimeRoute, Host::ReplyMode::Hold);
    command = Start("getServerTime");
    ASSERT_TRUE(StepUntil([&] { return host_->requestsCount(kServerTimeRoute) == 1; }));
    const uint64_t session = ConnectorSession();
    ASSERT_NE(session, 0u);

    host_->ReleaseHeldReplies(kServerTimeRoute);
    ASSERT_TRUE(WaitUntil([&] { return transport.queuedReplies() == 1; }));
    ASSERT_TRUE(RawPush(session, "onTestPush", R"({"n":1})"));
    ASSERT_TRUE(RawPush(session, "onTestPush", "[1,2]"));
    ASSERT_TRUE(WaitUntil([&] { return transport.queuedMessages() == 2; }));
    // One frame drains both queues, so the order seen here is the transport's own and not an
    // accident of timing.
    player.Step();
    // One entry for two pushes: "[1,2]" is valid JSON but a list and not an object, so it is
    // dropped with a warning. The "before" shows that the command was still open when the push was
    // delivered.
    EXPECT_EQ(seen, (std::vector<std::string>{"onTestPush {\"n\":1} before"}));
    EXPECT_TRUE(command->done);
    EXPECT_EQ(Count(LogType::Warning, "Bad server message body: onTestPush"), 1);
}

TEST_F(SocketTransportTest, PushQueueIsBoundedAndUnknownNamesAreWarned) {
    SocketGameServerGated& transport = Connected();
    int32_t received = 0;
    const auto item = Corvel::DB::DBList::GetItem<Corvel::Brolt::GameServerMessageInfo>("TestPush");
    GameServer::messageEvents.AddReceiver(item, [&](const GameServerMessage&) { ++received; });
    // The one registered receiver gives one entry, whose Callback is used below to fill the queue
    // directly.
    ASSERT_EQ(transport.messageEntries().size(), 1u);
    const SocketGameServerGated::ServerMessageEntry& entry = transport.messageEntries()[0];
    // As the socket thread would call them, between two frames.
    for (size_t i = 0; i < SocketGameServerGated::kMaxQueuedMessages + 2; ++i) entry.Callback("{}");
    // A made-up entry on the same inbox with a name that no receiver has. It counts against the
    // same limit: two calls too many above and this one make the 3 dropped messages.
    const SocketGameServerGated::ServerMessageEntry stray{{}, "nobody", entry.inbox};
    stray.Callback("{}");
    EXPECT_EQ(transport.queuedMessages(), SocketGameServerGated::kMaxQueuedMessages);
    player.Step();
    EXPECT_EQ(received, static_cast<int32_t>(SocketGameServerGated::kMaxQueuedMessages));
    EXPECT_EQ(Count(LogType::Warning, "Server message queue full: 3 messages dropped"), 1);
    // The stray message was among those dropped, so its name was never looked up.
    EXPECT_EQ(Count(LogType::Warning, "Unknown server message: nobody"), 0);

    // The frame has emptied the queue, so the same message now gets in and its unknown name is
    // warned about.
    stray.Callback("{}");
    player.Step();
    EXPECT_EQ(Count(LogType::Warning, "Unknown server message: nobody"), 1);
    // Still one warning: the number of dropped messages is reported once and not again in later
    // frames.
    EXPECT_EQ(Count(LogType::Warning, "Server message queue full: 3 messages dropped"), 1);
}

TEST_F(SocketTransportTest, BadReplyBodyIsDroppedAndTheCommandEndsByItsTimeOut) {
    SocketGameServerGated& transport = Connected();
    transport.timeout = 1;
    // The server itself stays silent, so the hand-made message below is the only answer to the
    // request.
    host_->SetReplyMode(kServerTimeRoute, Host::ReplyMode::Never);
    ServerCommandPtr command = Start("getServerTime");
    ASSERT_TRUE(StepUntil([&] { return host_->requestsCount(kServerTimeRoute) == 1; }));
    // The connector's client is new, so this is its first request: id 1. A broken server
    // answers it with a list.
    std::string message;
    ASSERT_EQ(Engine::Net::Pomelo::EncodeMessage(Engine::Net::Pomelo::MessageType::Response, 1, "", std::nullopt,
                                                 "[1,2]", message),
              Engine::Net::Pomelo::EncodeError::None);
    ASSERT_TRUE(host_->SendRaw(ConnectorSession(),
                               *Engine::Net::Pomelo::EncodePackage(Engine::Net::Pomelo::PackageType::Data, message)));
    ASSERT_TRUE(StepUntil([&] { return command->finished; }, 0.25f));
    EXPECT_EQ(Count(LogType::Warning, std::string("Bad reply body on ") + kServerTimeRoute), 1);
    // The bad reply does not end the command. It stays open after the warning until its limit of 1
    // s has passed.
    EXPECT_TRUE(command->timeout);
    EXPECT_FALSE(command->done);
}

// Covers two ways of closing from the client's side: Disconnect, which answers the open commands,
// and disabling the transport, which also drops its client.
TEST_F(SocketTransportTest, LoudDisconnectAndDisablingClose) {
    SocketGameServerGated& transport = Connected();
    host_->SetReplyMode(kServerTimeRoute, Host::ReplyMode::Never);
    ServerCommandPtr command = Start("getServerTime");
    ASSERT_TRUE(StepUntil([&] { return host_->requestsCount(kServerTimeRoute) == 1; }));
    const int32_t changesBefore = stateChanges_;
    transport.Disconnect();
    // No frame is stepped after Disconnect, so the open command is answered inside the call.
    EXPECT_TRUE(command->done);
    EXPECT_EQ(ResultText(command), kDisconnectReply);
    EXPECT_FALSE(transport.connected());
    EXPECT_EQ(GameServerConnectSteps::currentSteps(), 0);
    EXPECT_EQ(stateChanges_, changesBefore + 1);

    ASSERT_TRUE(ConnectNow());
    ASSERT_TRUE(transport.connected());
    transport.set_enabled(false);
    EXPECT_FALSE(transport.connected());
    EXPECT_EQ(transport.client(), nullptr);
    // The warning is kept for connections lost from outside; neither of the two closes here writes
    // it.
    EXPECT_EQ(Count(LogType::Warning, "Disconnect handler"), 0);
}

// A reply held by the server past its command's deadline (on the manual clock), released
// while a post step still holds the command or after the command has finished.
class LateReplyTest : public SocketTransportTest {
protected:
    // The extra items are added before Connected() creates the transport. The short limit and the
    // held reply come after it, so the connect itself runs undisturbed.
    SocketGameServerGated& ConnectedWithHeldPostStep() {
        // A second item for the same server command, which asks for the result check; it uses the
        // same route as getServerTime.
        AddItem(kCommandInfo, "checkedTime",
                R"({"commandName": "getServerTime", "contextInfo": "Items/ConnectorContext", "checkResult": true})");
        AddMiddleware("CheckResult", "Corvel.Brolt.MiddlewareCheckResult,Corvel.Brolt",
                      R"({"preProcess": false, "postProcessPriority": 300})");
        // This step writes to the trace and keeps the command in post-processing for 20 frames,
        // which gives the test time to deliver the late reply.
        AddTrace("Hold", R"({"preProcess": false, "postProcessPriority": 1000})", R"({"postFrames": 20})");
        SocketGameServerGated& transport = Connected();
        transport.timeout = 1;
        host_->SetReplyMode(kServerTimeRoute, Host::ReplyMode::Hold);
        // The gate command went through the same steps.
        ServerTests::Trace().clear();
        return transport;
    }
};

TEST_F(LateReplyTest, ReplyDuringPostProcessingIsLateAndDropped) {
    SocketGameServerGated& transport = ConnectedWithHeldPostStep();
    ServerCommandPtr command = Start("checkedTime");
    std::string seen;
    // Keeps the result as the callback finds it, so a late reply that replaced it would show.
    command->callback = [&] { seen = ResultText(command); };
    // The first trace entry marks the start of the holding step: the deadline has passed, but the
    // command is not finished yet.
    ASSERT_TRUE(StepUntil([] { return !ServerTests::Trace().empty(); }, 0.25f));
    EXPECT_TRUE(command->timeout);
    EXPECT_FALSE(command->finished);

    host_->ReleaseHeldReplies(kServerTimeRoute);
    // Waiting here steps no frames, so the 20 frames of the post step are not used up before the
    // reply arrives.
    ASSERT_TRUE(WaitUntil([&] { return transport.queuedReplies() == 1; }));
    player.Step();
    EXPECT_EQ(Count(LogType::Warning, "Late result for command getServerTime"), 1);
    ASSERT_TRUE(StepUntil([&] { return command->finished; }));
    // The command had no answer, so this result comes from the result check and not from the late
    // reply, which would also have carried a guid.
    EXPECT_EQ(seen, R"({"result":false})");
    EXPECT_FALSE(command->done);
    // While the command is in post-processing it is still known, so its reply counts as late and
    // not as unknown.
    EXPECT_EQ(Containing(LogType::Warning, "Result for unknown command"), 0);
}

TEST_F(LateReplyTest, ReplyAfterTheCommandFinishedIsUnknownAndLoggedRedacted) {
    SocketGameServerGated& transport = ConnectedWithHeldPostStep();
    ServerCommandPtr command = Start("checkedTime");
    // Runs past both the deadline and the post step, so no running command matches the guid when
    // the reply is released.
    ASSERT_TRUE(StepUntil([&] { return command->finished; }, 0.25f));

    host_->ReleaseHeldReplies(kServerTimeRoute);
    ASSERT_TRUE(WaitUntil([&] { return transport.queuedReplies() == 1; }));
    player.Step();
    EXPECT_EQ(Containing(LogType::Warning, "Result for unknown command: {\"messageGuid\":\"" + command->guid), 1);
    EXPECT_EQ(Containing(LogType::Warning, "Late result"), 0);

    // A reply carrying a secret: its value never reaches the log.
    ServerCommandPtr second = Start("getServerTime");
    ASSERT_TRUE(StepUntil([&] { return host_->requestsCount(kServerTimeRoute) == 2; }));
    std::string message;
    // The id is 2 because checkedTime was the first request of this connector client. The real
    // reply to request 2 is still held, so this is the only one to arrive.
    ASSERT_EQ(Engine::Net::Pomelo::EncodeMessage(Engine::Net::Pomelo::MessageType::Response, 2, "", std::nullopt,
                                                 R"({"messageGuid":"elsewhere","token":"s3cret-token"})", message),
              Engine::Net::Pomelo::EncodeError::None);
    ASSERT_TRUE(host_->SendRaw(ConnectorSession(),
                               *Engine::Net::Pomelo::EncodePackage(Engine::Net::Pomelo::PackageType::Data, message)));
    ASSERT_TRUE(WaitUntil([&] { return transport.queuedReplies() == 1; }));
    player.Step();
    // The guid "elsewhere" belongs to no command, so the body is logged, with the token's value
    // replaced by "***".
    EXPECT_EQ(Containing(LogType::Warning, R"(Result for unknown command: {"messageGuid":"elsewhere","token":"***"})"),
              1);
    // Searches the whole log and not just this warning, so the value may not appear in any other
    // entry either.
    EXPECT_EQ(AllLogText().find("s3cret-token"), std::string::npos);
}

}  // namespace SocketGameServerGatedTests
