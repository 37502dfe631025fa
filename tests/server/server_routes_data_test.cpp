// Every command item of the game's data names a route the local game server answers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "engine/resources/resource_store.h"
#include "server/game_server_command_info.h"
#include "server/support/local_server_test.h"
#include "tools/game_server/game_server_fixture.h"

namespace ServerRoutesDataTests {

using Corvel::Brolt::GameServerCommandInfo;

class ServerRoutesDataTest : public ServerTests::LocalServerTest {};

TEST_F(ServerRoutesDataTest, EveryCommandItemNamesARouteOfTheLocalServer) {
    // The data directory is found through this environment variable; if it is unset the test fails
    // here instead of being skipped.
    const char* source = std::getenv("CORVEL_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    player.context().resources().set_dataRoot(std::filesystem::path(source) / "data");
    // Cleared after the data root is set and before GetItems, so that items from an earlier load
    // don't stand in for those under this root.
    Corvel::DB::DBList::Clear();
    const std::vector<Engine::Ref<GameServerCommandInfo>> items = Corvel::DB::DBList::GetItems<GameServerCommandInfo>();
    // An empty list would let the loop below pass without checking a single route.
    ASSERT_FALSE(items.empty());

    GameServerTest::Client gate;
    GameServerTest::Client connector;
    ASSERT_TRUE(gate.Open(host_->gatePort()));
    ASSERT_TRUE(connector.Open(host_->connectorPort()));
    int32_t gateRoutes = 0;
    for (const Engine::Ref<GameServerCommandInfo>& item : items) {
        SCOPED_TRACE(item->name());
        ASSERT_TRUE(item->contextInfo) << "a sent command names a context";
        // For example, connector, entryHandler and getServerTime give
        // "connector.entryHandler.getServerTime".
        const std::string route =
            item->contextInfo->server + "." + item->contextInfo->handler + "." + item->commandName;
        // Any server name other than "gate" is asked of the connector client.
        const bool onGate = item->contextInfo->server == "gate";
        gateRoutes += onGate ? 1 : 0;
        // Not logged in, with an empty body: the server may refuse it (401, 400), but it
        // knows the route.
        const auto reply = (onGate ? gate : connector).Request(route);
        // A missing reply ends the test, while a 404 marks only this item and lets the loop go on
        // to the rest.
        ASSERT_TRUE(reply.has_value()) << route;
        EXPECT_NE(GameServerTest::ErrorCode(reply), 404) << route;
    }
    EXPECT_EQ(gateRoutes, 1);
}

}  // namespace ServerRoutesDataTests
