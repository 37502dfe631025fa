// Clients that misbehave on purpose: each must be refused or closed while others are served,
// and what the server holds for them stays bounded.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <asio/error.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/raw_peer.h"

namespace GameServerTest {
namespace HostileClientTests {

using Engine::Net::Pomelo::MessageType;
using Engine::Net::Pomelo::PackageType;

std::string ObjectOfKeys(size_t count) {
    std::string text = "{";
    for (size_t i = 0; i < count; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    return text + "}";
}

// A package header that announces `length` body bytes.
std::string Header(PackageType type, size_t length) {
    return {static_cast<char>(type), static_cast<char>(length >> 16), static_cast<char>((length >> 8) & 0xFF),
            static_cast<char>(length & 0xFF)};
}

std::string Notify(const std::string& route, const std::string& body) {
    std::string message;
    Engine::Net::Pomelo::EncodeMessage(MessageType::Notify, 0, route, std::nullopt, body, message);
    return *Engine::Net::Pomelo::EncodePackage(PackageType::Data, message);
}

class HostileClients : public ServerFixture {
protected:
    void Configure(GameServerConfig& config) override {
        config.heartbeatSeconds = 1;
        config.maxWriteQueueBytes = 1024 * 1024;
        config.maxUnauthenticatedBytes = 512 * 1024;
    }
    // True when a logged-in bystander's request is answered within `ms` (a hang guard).
    bool BystanderAnswered(Client& bystander, int ms = 1500) {
        return ErrorCode(bystander.Request("connector.entryHandler.getServerTime", Json::object(), ms)) == 0;
    }
};

// A body of 32,000 keys (340 KB) is refused early, before or after the handshake, while a
// second client is answered: parsing it whole with a quadratic object froze the server for
// seconds. Bodies over the member or value caps get 400 and the session stays open.
TEST_F(HostileClients, LargeJsonBodiesAreRefusedWithoutStallingOthers) {
    Client& bystander = LoggedIn("bystander");
    const std::string keys = ObjectOfKeys(32000);
    std::string manyValues = "[";
    for (int i = 0; i < 20000; ++i) manyValues += i ? ",{}" : "{}";
    manyValues += "]";
    const struct {
        const char* name;
        bool handshake;
        std::function<void(RawPeer&)> send;
        int32_t code;  // 0: closed
    } cases[] = {
        {"as a handshake", false, [&](RawPeer& p) { p.Send(PackageType::Handshake, keys); }, 0},
        {"as a request", true, [&](RawPeer& p) { p.SendRequest(1, "connector.entryHandler.getServerTime", keys); },
         400},
        {"as a request with many small values", true,
         [&](RawPeer& p) { p.SendRequest(2, "connector.entryHandler.getServerTime", "{\"a\":" + manyValues + "}"); },
         400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawPeer peer(host_->connectorPort());
        ASSERT_TRUE(peer.connected());
        if (c.handshake) {
            ASSERT_TRUE(peer.Handshake());
        }
        c.send(peer);
        EXPECT_TRUE(BystanderAnswered(bystander));
        if (c.code == 0) {
            EXPECT_TRUE(peer.WaitClosed(1500));
        } else {
            const auto reply = peer.ReadMessage(1500);
            ASSERT_TRUE(reply.has_value());
            EXPECT_EQ(Json::parse(reply->body)["errorCode"], c.code);
        }
    }
}

// A client that sends requests with large texts and never reads its replies: the replies
// queued for it stay under the cap and the session is closed.
TEST_F(HostileClients, ReplyQueueOfAClientThatNeverReadsIsBounded) {
    Client& bystander = LoggedIn("queue-bystander");
    RawPeer peer(host_->connectorPort());
    ASSERT_TRUE(peer.Handshake());
    const std::string guid(256 * 1024, 'g');
    // Replies echo the guid: 64 MiB of replies, far past what the kernel buffers take.
    for (int i = 0; i < 256 && !log_.Contains("does not read"); ++i)
        peer.SendRequest(static_cast<uint32_t>(i + 1), "connector.entryHandler.getServerTime",
                         "{\"messageGuid\":\"" + guid + "\"}");
    EXPECT_TRUE(log_.WaitFor("bytes queued for a client that does not read"));
    EXPECT_TRUE(BystanderAnswered(bystander));
}

// Only heartbeats and answered requests show a client alive: a stream of notifications
// (nothing to answer) does not keep a session open past twice the heartbeat.
TEST_F(HostileClients, PackagesOtherThanHeartbeatsDoNotKeepASessionAlive) {
    RawPeer peer(host_->connectorPort());
    ASSERT_TRUE(peer.Handshake());
    const auto start = std::chrono::steady_clock::now();
    while (!log_.Contains("no heartbeat in time") &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(4)) {
        peer.SendRaw(Notify("connector.entryHandler.getServerTime", "{}"));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(log_.Contains("no heartbeat in time"));
}

// What a connection may make the server buffer before it has logged in: a handshake is held
// to its own small limit at once, and all sessions not logged in share one budget. A
// logged-in session may still send a package past that budget.
TEST_F(HostileClients, BytesBufferedBeforeLoginAreBounded) {
    Client& bystander = LoggedIn("buffer-bystander");

    RawPeer announcing(host_->connectorPort());
    announcing.SendRaw(Header(PackageType::Handshake, 4 * 1024 * 1024 - 1) + std::string(1000, ' '));
    EXPECT_TRUE(announcing.WaitClosed(5000));  // not held until the handshake time-out (10 s)
    EXPECT_TRUE(log_.WaitFor("package longer than the limit"));

    // Each peer announces a 400 KiB request and sends 200 KiB of it: the third is over 512 KiB.
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < 3; ++i) {
        peers.push_back(std::make_unique<RawPeer>(host_->connectorPort()));
        ASSERT_TRUE(peers.back()->Handshake());
        peers.back()->SendRaw(Header(PackageType::Data, 400 * 1024) + std::string(200 * 1024, ' '));
        ASSERT_TRUE(BystanderAnswered(bystander));  // also: the server has read what was sent
    }
    EXPECT_TRUE(log_.WaitFor("the buffer for connections not logged in is full"));
    EXPECT_TRUE(peers.back()->WaitClosed(5000));

    // Closing the half-sent ones gives their budget back.
    peers.clear();
    ASSERT_TRUE(WaitUntil([&] { return host_->SessionIds().size() == 1; }));
    RawPeer late(host_->connectorPort());
    ASSERT_TRUE(late.Handshake());
    late.SendRaw(Header(PackageType::Data, 400 * 1024) + std::string(300 * 1024, ' '));
    EXPECT_FALSE(late.WaitClosed(300));

    // A large but well-formed request of a logged-in session is read and answered.
    const auto reply =
        bystander.Request("profile.profileHandler.changeUserName", {{"userName", std::string(700 * 1024, 'n')}});
    EXPECT_EQ(ErrorCode(reply), 400);
}

// Unknown routes share one counter, so distinct client routes do not grow the table.
TEST_F(HostileClients, UnknownRoutesShareOneCounter) {
    RawPeer peer(host_->connectorPort());
    ASSERT_TRUE(peer.Handshake());
    for (uint32_t i = 1; i <= 20; ++i) {
        peer.SendRequest(i, "connector.nothing." + std::to_string(i), "{}");
        ASSERT_TRUE(peer.ReadMessage().has_value());
    }
    EXPECT_EQ(host_->requestsCount("connector.nothing.1"), 0u);
    EXPECT_EQ(host_->requestsCount("<unknown route>"), 20u);
    peer.SendRequest(21, "connector.entryHandler.getServerTime", "{}");
    ASSERT_TRUE(peer.ReadMessage().has_value());
    EXPECT_EQ(host_->requestsCount("connector.entryHandler.getServerTime"), 1u);
}

// Out of file descriptors, the listener waits and retries instead of spinning on accept,
// logs it once, and takes connections again once descriptors are free.
TEST_F(HostileClients, RunningOutOfDescriptorsDoesNotSpin) {
    Client& bystander = LoggedIn("fd-bystander");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    std::vector<std::unique_ptr<RawPeer>> peers;
    // The sanitizers check an object's dynamic type the first time through a pipe of their
    // own, which cannot open once descriptors run out (a false "invalid vptr"): the error
    // kinds the server and the clients print meanwhile are named once while they still can.
    for (const asio::error_code& code :
         {asio::error_code(asio::error::eof), asio::error_code(asio::error::no_descriptors),
          asio::error_code(asio::error::host_not_found), asio::error_code(asio::error::service_not_found)})
        EXPECT_FALSE(code.message().empty());
    {
        // Room for a few descriptors more than are open now: the test's sockets and the
        // server's accepted ones use them up, and further connections wait in the backlog.
        int open = 0;
        for (int fd = 0; fd < 65536; ++fd) open += fcntl(fd, F_GETFD) != -1 ? 1 : 0;
        rlimit tight = saved;
        tight.rlim_cur = static_cast<rlim_t>(open + 16);
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
        for (int i = 0; i < 40; ++i) {
            auto peer = std::make_unique<RawPeer>(host_->connectorPort());
            if (peer->connected()) peers.push_back(std::move(peer));
        }
        ASSERT_TRUE(log_.WaitFor("accept failed"));
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        const auto cpu = [](const rusage& r) {
            return std::chrono::seconds(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
                   std::chrono::microseconds(r.ru_utime.tv_usec + r.ru_stime.tv_usec);
        };
        // A spinning accept loop takes a whole core for the 600 ms.
        EXPECT_LT(cpu(after) - cpu(before), std::chrono::milliseconds(300));
        peers.clear();
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    }
    size_t failures = 0;
    for (const auto& line : log_.lines()) failures += line.find("accept failed") != std::string::npos ? 1 : 0;
    EXPECT_EQ(failures, 1u);
    EXPECT_TRUE(log_.WaitFor("accept works again"));
    EXPECT_TRUE(BystanderAnswered(bystander));
    EXPECT_EQ(ErrorCode(Connect().Login("fd-after")), 0);
}

}  // namespace HostileClientTests
}  // namespace GameServerTest
