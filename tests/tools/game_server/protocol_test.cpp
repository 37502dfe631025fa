#include <gtest/gtest.h>

#include <functional>

#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/raw_peer.h"

namespace GameServerTest {
namespace ProtocolTests {

using Engine::Net::NetWorkState;
using Engine::Net::Pomelo::PackageType;

constexpr const char* kMark = "BODY-MARK-9d1e";

class GameServerProtocol : public ServerFixture {
protected:
    void Configure(GameServerConfig& config) override {
        // A beat short enough for the silence checks, long enough for loaded test machines.
        config.heartbeatSeconds = 1;
        config.handshakeTimeoutSeconds = 0.5;
    }
    void ExpectNoLineShowsTheMark() {
        for (const auto& line : log_.lines()) EXPECT_EQ(line.find(kMark), std::string::npos) << line;
    }
};

// Each bad input ends in a close or an error reply; the log names no body; others go on.
TEST_F(GameServerProtocol, BadPeerInputIsContained) {
    struct Case {
        const char* name;
        bool handshake;
        std::function<void(RawPeer&)> send;
        int32_t code;  // 0: the server closes the connection
        const char* logged;
    };
    const std::string mark = kMark;
    const size_t oversized = 4 * 1024 * 1024 + 1;
    const Case cases[] = {
        {"garbage", false, [&](RawPeer& p) { p.SendRaw("\x7f\x00\x00\x03" + mark); }, 0, "unknown package type"},
        {"an oversized length", true,
         [&](RawPeer& p) {
             p.SendRaw(std::string{4, static_cast<char>(oversized >> 16), static_cast<char>((oversized >> 8) & 0xFF),
                                   static_cast<char>(oversized & 0xFF)});
         },
         0, "longer than the limit"},
        {"data before the handshake", false,
         [&](RawPeer& p) { p.SendRequest(1, "connector.entryHandler.getServerTime", "{\"m\":\"" + mark + "\"}"); }, 0,
         "data before the handshake"},
        {"a handshake that is not JSON", false, [&](RawPeer& p) { p.Send(PackageType::Handshake, mark); }, 0,
         "handshake is not a JSON object"},
        {"a body that is not an object", true,
         [&](RawPeer& p) { p.SendRequest(1, "connector.entryHandler.getServerTime", "[\"" + mark + "\"]"); }, 400,
         "connector.entryHandler.getServerTime failed with code 400"},
        {"a body that is not JSON", true,
         [&](RawPeer& p) { p.SendRequest(2, "profile.profileHandler.changeUserName", "{" + mark); }, 400,
         "profile.profileHandler.changeUserName failed with code 400"},
        {"a deeply nested body", true,
         [&](RawPeer& p) {
             p.SendRequest(3, "connector.entryHandler.getServerTime",
                           std::string(100000, '[') + mark + std::string(100000, ']'));
         },
         400, "failed with code 400"},
        {"a route with a line break", true,
         [&](RawPeer& p) { p.SendRequest(5, "connector.bad\nforged", "{\"m\":\"" + mark + "\"}"); }, 404,
         "connector.bad?forged failed with code 404"},
        {"an unknown route", true,
         [&](RawPeer& p) { p.SendRequest(4, "connector.nothing.here", "{\"m\":\"" + mark + "\"}"); }, 404,
         "connector.nothing.here failed with code 404"},
    };
    Client& bystander = LoggedIn("bystander");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawPeer peer(host_->connectorPort());
        ASSERT_TRUE(peer.connected());
        if (c.handshake) {
            ASSERT_TRUE(peer.Handshake());
        }
        c.send(peer);
        if (c.code == 0) {
            EXPECT_TRUE(peer.WaitClosed());
        } else {
            const auto reply = peer.ReadMessage();
            ASSERT_TRUE(reply.has_value());
            const Json body = Json::parse(reply->body);
            EXPECT_EQ(body["result"], false);
            EXPECT_EQ(body["errorCode"], c.code);
        }
        EXPECT_TRUE(log_.WaitFor(c.logged)) << c.logged;
        EXPECT_EQ(ErrorCode(bystander.Request("profile.profileHandler.changeUserName", {{"userName", "Still here"}})),
                  0);
    }
    ExpectNoLineShowsTheMark();
}

TEST_F(GameServerProtocol, HeartbeatsAndSilence) {
    RawPeer peer(host_->connectorPort());
    ASSERT_TRUE(peer.Handshake());
    auto first = peer.Read();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->first, PackageType::Heartbeat);  // one heartbeat after the acknowledgement
    for (int i = 0; i < 3; ++i) {
        peer.Send(PackageType::Heartbeat, "");
        auto answer = peer.Read();
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->first, PackageType::Heartbeat);  // each one answered
    }
    EXPECT_TRUE(peer.WaitClosed(5000));  // silent for twice the interval
    EXPECT_TRUE(log_.WaitFor("no heartbeat in time"));

    RawPeer idle(host_->connectorPort());
    EXPECT_TRUE(idle.WaitClosed(5000));  // never sent its handshake
    EXPECT_TRUE(log_.WaitFor("handshake not finished in time"));

    // The socket client's own heartbeats keep its session alive past the interval.
    Client& client = LoggedIn("beating");
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // past twice the interval
    EXPECT_EQ(ErrorCode(client.Request("connector.entryHandler.getOnlineUsers")), 0);
}

TEST_F(GameServerProtocol, HandshakeControls) {
    for (auto [mode, code] : {std::pair{GameServerHost::HandshakeMode::Refuse500, "500"},
                              std::pair{GameServerHost::HandshakeMode::Refuse501, "501"}}) {
        SCOPED_TRACE(code);
        host_->SetHandshakeMode(mode);
        RawPeer peer(host_->connectorPort());
        peer.Send(PackageType::Handshake, "{}");
        const auto answer = peer.Read();
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->second, std::string("{\"code\":") + code + "}");
        EXPECT_TRUE(peer.WaitClosed());
    }
    host_->SetHandshakeMode(GameServerHost::HandshakeMode::Hold);
    RawPeer held(host_->connectorPort());
    held.Send(PackageType::Handshake, "{}");
    EXPECT_FALSE(held.Read(200).has_value());
    EXPECT_TRUE(held.WaitClosed(5000));  // the handshake time-out still applies
    host_->SetHandshakeMode(GameServerHost::HandshakeMode::Answer);
    RawPeer answered(host_->connectorPort());
    EXPECT_TRUE(answered.Handshake());
}

TEST_F(GameServerProtocol, ReplyControls) {
    const std::string route = "connector.entryHandler.getServerTime";
    Client& client = LoggedIn("replies");

    host_->SetReplyDelay(route, std::chrono::milliseconds(300));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ErrorCode(client.Request(route)), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    host_->SetReplyDelay(route, std::chrono::milliseconds(0));

    host_->SetReplyMode(route, GameServerHost::ReplyMode::Hold);
    std::promise<std::string> held;
    auto heldReply = held.get_future();
    ASSERT_TRUE(client.socket().Request(route, R"({"messageGuid":"held"})",
                                        [&held](const std::string& body) { held.set_value(body); }));
    EXPECT_TRUE(WaitUntil([&] { return host_->requestsCount(route) >= 2; }));
    EXPECT_EQ(heldReply.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    host_->ReleaseHeldReplies(route);
    ASSERT_EQ(heldReply.wait_for(std::chrono::seconds(3)), std::future_status::ready);
    EXPECT_NE(heldReply.get().find("\"messageGuid\":\"held\""), std::string::npos);

    host_->SetReplyMode(route, GameServerHost::ReplyMode::Never);
    EXPECT_FALSE(client.Request(route, Json::object(), 300).has_value());
    host_->SetReplyMode(route, GameServerHost::ReplyMode::Answer);
    EXPECT_EQ(ErrorCode(client.Request(route)), 0);
    EXPECT_EQ(host_->requestsCount(route), 4u);
}

// The reply never disagrees with what was stored, and a dropped session harms no other.
TEST_F(GameServerProtocol, CloseAroundTheCommit) {
    const std::string route = "profile.profileHandler.changeUserName";
    Client& other = LoggedIn("commit-other");
    for (auto [mode, stored] : {std::pair{GameServerHost::CloseMode::BeforeCommit, "Rider"},
                                std::pair{GameServerHost::CloseMode::AfterCommit, "Committed"}}) {
        SCOPED_TRACE(stored);
        host_->SetCloseMode(route, mode);
        Client& client = LoggedIn("commit-device");
        EXPECT_FALSE(client.Request(route, {{"userName", "Committed"}}, 1000).has_value());
        EXPECT_TRUE(WaitUntil([&] { return client.state() == NetWorkState::DISCONNECTED; }));
        host_->SetCloseMode(route, GameServerHost::CloseMode::None);
        EXPECT_EQ(ErrorCode(other.Request(route, {{"userName", "Other one"}})), 0);
        EXPECT_EQ((*Connect().Login("commit-device", false))["profileData"]["userName"], stored);
        host_->SetCloseMode(route, GameServerHost::CloseMode::None);
    }
    EXPECT_EQ((*Connect().Login("commit-other", false))["profileData"]["userName"], "Other one");
}

TEST_F(GameServerProtocol, KickPushAndRawBytes) {
    std::string id;
    Client& client = LoggedIn("pushed", &id);
    std::promise<std::string> pushed;
    auto pushedBody = pushed.get_future();
    client.socket().On("onTestPush", [&pushed](const std::string& body) { pushed.set_value(body); });
    EXPECT_EQ(host_->Push(id, "onTestPush", {{"n", 1}}), 1u);
    ASSERT_EQ(pushedBody.wait_for(std::chrono::seconds(3)), std::future_status::ready);
    EXPECT_EQ(pushedBody.get(), "{\"n\":1}");

    const auto sessions = host_->SessionsOfProfile(id);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_TRUE(host_->Kick(sessions[0], "test over"));
    EXPECT_TRUE(WaitUntil([&] { return client.state() == NetWorkState::DISCONNECTED; }));
    EXPECT_TRUE(log_.WaitFor("kicked"));

    // Raw bytes reach the client as they are: a package type it does not know ends its connection.
    Client& raw = LoggedIn("raw");
    std::vector<uint64_t> rawSessions;
    ASSERT_TRUE(WaitUntil([&] { return !(rawSessions = host_->SessionIds()).empty(); }));
    for (uint64_t session : rawSessions) host_->SendRaw(session, std::string("\x09\x00\x00\x00", 4));
    EXPECT_TRUE(WaitUntil([&] { return raw.state() == NetWorkState::ERROR; }));
}

TEST_F(GameServerProtocol, GateStopsAndRestarts) {
    const uint64_t before = host_->connectionsCount();
    ASSERT_TRUE(host_->StopGate());
    {
        RawPeer refused(host_->gatePort());
        EXPECT_FALSE(refused.connected());
    }
    ASSERT_TRUE(host_->RestartGate());
    Client gate;
    ASSERT_TRUE(gate.Open(host_->gatePort()));
    EXPECT_EQ(ErrorCode(gate.Request("gate.gateHandler.queryEntry", {{"platform", "Android"}})), 0);
    EXPECT_EQ(host_->connectionsCount(), before + 1);
    EXPECT_EQ(host_->requestsCount("gate.gateHandler.queryEntry"), 1u);
}

class GameServerSessionLimit : public ServerFixture {
protected:
    void Configure(GameServerConfig& config) override { config.maxSessions = 2; }
};

TEST_F(GameServerSessionLimit, RefusesSessionsAboveTheLimit) {
    Client& first = LoggedIn("limit-1");
    LoggedIn("limit-2");
    RawPeer third(host_->connectorPort());
    EXPECT_TRUE(third.WaitClosed());
    EXPECT_TRUE(log_.WaitFor("connection refused"));
    EXPECT_EQ(ErrorCode(first.Request("connector.entryHandler.getOnlineUsers")), 0);
}

}  // namespace ProtocolTests
}  // namespace GameServerTest
