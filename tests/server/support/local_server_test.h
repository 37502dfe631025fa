#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/socket_game_server_gated.h"
#include "server/support/server_test_support.h"
#include "support/item_data_test.h"
#include "tools/game_server/game_server_host.h"

namespace ServerTests {

// The socket transport against the embedded local game server on 127.0.0.1 (ephemeral
// ports, a database in a temporary folder). Items for the gate, the connector and a few
// routes are added by AddGameItems; CreateTransport makes the transport pointing at the gate.
class LocalServerTest : public ServerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Before SetUp starts the server.
    virtual void Configure(Tools::GameServer::GameServerConfig& config) { (void)config; }
    // After the host is made, before it starts (its registries are read-only once it runs).
    virtual void BeforeStart(Tools::GameServer::GameServerHost& host) { (void)host; }

    // Contexts "GateContext", "ConnectorContext", "ProfileContext"; commands "queryEntry"
    // (gate), "getServerTime", "noSuchCommand" (connector, answered 404); the host item
    // "Gate"; the message item "TestPush" ("onTestPush").
    void AddGameItems();
    // Writes the loader and makes the transport on a new node.
    Corvel::Brolt::SocketGameServerGated& CreateTransport();

    // Steps frames of `delta` on the manual clock, sleeping 1 ms between them, until
    // `condition` holds or `limit` of real time has passed.
    bool StepUntil(const std::function<bool()>& condition, float delta = Engine::TestPlayer::kDefaultDelta,
                   std::chrono::milliseconds limit = std::chrono::milliseconds(8000));
    // Waits in real time, without frames.
    static bool WaitUntil(const std::function<bool()>& condition,
                          std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
    // Reconnects and steps until the routine has ended.
    bool ConnectNow();
    // A command from the item, started; its callback marks it.
    Corvel::Server::ServerCommandPtr Start(const std::string& item);

    // The sessions open on the connector (the gate's closes once it named the connector).
    uint64_t ConnectorSession();
    // A push of `route` with `body` sent to the session as it is.
    bool RawPush(uint64_t session, const std::string& route, const std::string& body);

    std::vector<std::string> ServerLog();

    TestSupport::TempFolder folder_;
    Tools::GameServer::GameServerConfig config_;
    std::unique_ptr<Tools::GameServer::GameServerHost> host_;
    Corvel::Brolt::SocketGameServerGated* transport_ = nullptr;

private:
    std::mutex logMutex_;
    std::vector<std::string> serverLog_;
};

}  // namespace ServerTests
