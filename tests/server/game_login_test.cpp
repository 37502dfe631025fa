// The game's own start-up, data and modules, connected to the embedded local game server.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log_sink.h"
#include "server/game_server_connect_steps.h"
#include "server/socket_game_server_gated.h"
#include "server/support/game_start_test.h"

namespace {

using Corvel::Brolt::GameServerConnectSteps;
using Corvel::Brolt::SocketGameServerGated;
using Engine::LogType;

class GameLoginTest : public ServerTests::GameStartTest {};

TEST_F(GameLoginTest, TheGamesServerConnectsThroughTheLocalGate) {
    Corvel::Brolt::GameServer* server = StartGame();
    ASSERT_NE(dynamic_cast<SocketGameServerGated*>(server), nullptr);
    ASSERT_TRUE(Reconnect());
    EXPECT_TRUE(server->connected());
    EXPECT_TRUE(static_cast<SocketGameServerGated*>(server)->hasConnecter());
    EXPECT_EQ(Count(LogType::Warning, "Disconnect handler"), 0);
    EXPECT_EQ(host_->connectionsCount(), 2u);
}

}  // namespace
