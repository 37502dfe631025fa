/*
 * Runs a game server inside the test process and steps a client against it. SetUp fills the
 * configuration, lets a derived fixture change it and the host through two hooks, and starts the
 * server. For tests of the bare transport, CreateTransport must come before ConnectNow and Start,
 * which both go through transport_. The server works in real time while the player moves on a
 * manual clock, and StepUntil brings the two together.
 */
#include "server/support/local_server_test.h"

#include <thread>

#include "app/db/db_item.h"
#include "engine/core/scene_node.h"
#include "engine/net/pomelo_codec.h"

namespace ServerTests {

using Corvel::Brolt::SocketGameServerGated;

void LocalServerTest::SetUp() {
    ServerTest::SetUp();
    config_.databasePath = (folder_.path() / "profiles.db").string();
    config_.heartbeatSeconds = 1;
    // A test that counts held rewards or coins asks for the new profile's welcome reward itself.
    config_.welcomeRewards = Tools::GameServer::Json::array();
    // Called after the defaults, so a derived fixture can override them, and before the host is
    // built from the result.
    Configure(config_);
    host_ = std::make_unique<Tools::GameServer::GameServerHost>(config_, [this](const std::string& line) {
        // The server may log while the test reads, so this takes the same lock as ServerLog.
        std::lock_guard lock(logMutex_);
        serverLog_.push_back(line);
    });
    BeforeStart(*host_);
    std::string error;
    ASSERT_TRUE(host_->Start(error)) << error;
}

void LocalServerTest::TearDown() {
    // The transport's client goes before the server and the player.
    if (transport_ != nullptr) Engine::Object::DestroyImmediate(&transport_->sceneNode());
    // The component went with its node, so the pointer must not outlive it.
    transport_ = nullptr;
    host_->Stop();
    ServerTest::TearDown();
}

void LocalServerTest::AddGameItems() {
    AddItem(kContextInfo, "GateContext", R"({"server": "gate", "handler": "gateHandler"})");
    AddItem(kContextInfo, "ConnectorContext", R"({"server": "connector", "handler": "entryHandler"})");
    AddItem(kContextInfo, "ProfileContext", R"({"server": "profile", "handler": "profileHandler"})");
    AddCommand("queryEntry", R"({"contextInfo": "Items/GateContext"})");
    AddCommand("getServerTime", R"({"contextInfo": "Items/ConnectorContext"})");
    AddCommand("noSuchCommand", R"({"contextInfo": "Items/ConnectorContext"})");
    // The port is read from the host, so this can run only once SetUp has created it.
    AddItem("Corvel.Brolt.ServerHostInfo,Corvel.Brolt", "Gate",
            R"({"host": "127.0.0.1", "port": )" + std::to_string(host_->gatePort()) + "}");
    AddItem(kMessageInfo, "TestPush", R"({"messageName": "onTestPush"})");
}

SocketGameServerGated& LocalServerTest::CreateTransport() {
    WriteLoader();
    Engine::SceneNode& node = Engine::SceneNode::Create("Server");
    SocketGameServerGated& transport = node.AddComponent<SocketGameServerGated>();
    transport.serverInfo = Corvel::DB::DBList::GetItem<Corvel::Brolt::ServerHostInfo>("Gate");
    transport.gateCommandInfo = Corvel::DB::DBList::GetItem<Corvel::Brolt::GameServerCommandInfo>("queryEntry");
    transport.connectTimeout = 3;
    transport.handshakeTimeout = 3;
    // Kept for ConnectNow, Start and TearDown. There is one slot, so a test should create one
    // transport.
    transport_ = &transport;
    return transport;
}

// The condition is checked first, so one that already holds costs no step. The limit is wall-clock
// time while delta is game time: 100 turns at a delta of 0.02 move the game on by 2 seconds, yet
// may take little more than the 0.1 seconds slept. That sleep gives the server time to answer.
bool LocalServerTest::StepUntil(const std::function<bool()>& condition, float delta, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        player.Step(delta);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Does not step the player, so it suits conditions that the server fulfils by itself; one that
// needs a game frame would run into the limit.
bool LocalServerTest::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool LocalServerTest::ConnectNow() {
    Engine::RoutineHandle routine = transport_->Reconnect();
    // Also true when the attempt ended without a connection; the caller has to check the outcome.
    return StepUntil([&routine] { return routine.isDone(); });
}

Corvel::Server::ServerCommandPtr LocalServerTest::Start(const std::string& item) {
    Corvel::Server::ServerCommandPtr command =
        transport_->CreateCommand(*Corvel::DB::DBList::GetItem<Corvel::Brolt::GameServerCommandInfo>(item, true));
    command->start();
    return command;
}

uint64_t LocalServerTest::ConnectorSession() {
    const std::vector<uint64_t> sessions = host_->SessionIds();
    // Anything but exactly one session gives 0, so two open connections look the same as none.
    return sessions.size() == 1 ? sessions.front() : 0;
}

bool LocalServerTest::RawPush(uint64_t session, const std::string& route, const std::string& body) {
    std::string message;
    // A push answers no request, hence the id 0.
    if (Engine::Net::Pomelo::EncodeMessage(Engine::Net::Pomelo::MessageType::Push, 0, route, std::nullopt, body,
                                           message) != Engine::Net::Pomelo::EncodeError::None)
        return false;
    // The encoded message is wrapped in a Data package, the outer layer of the protocol. If either
    // encoding fails, the result is false and nothing is sent.
    const auto package = Engine::Net::Pomelo::EncodePackage(Engine::Net::Pomelo::PackageType::Data, message);
    return package && host_->SendRaw(session, *package);
}

std::vector<std::string> LocalServerTest::ServerLog() {
    // The copy is made under the lock, so the caller can walk through it while the server goes on
    // logging.
    std::lock_guard lock(logMutex_);
    return serverLog_;
}

}  // namespace ServerTests
