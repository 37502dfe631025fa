/*
 * Checks the game's own data against expected tables: the order of its middlewares, the flags of
 * its command items, and the outcome of a command that passes through all the middlewares. Each
 * test begins with GameDataServer(), which points the resources at the real data folder, so the
 * later look-ups read that data. Only the server's replies are still scripted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "core/json/json_values_utils.h"
#include "engine/resources/resource_store.h"
#include "server/game_server_command_info.h"
#include "server/server_command_utils.h"
#include "server/server_middleware_info.h"
#include "server/support/server_test_support.h"

namespace ServerDataTests {

using Corvel::Brolt::ServerCommandUtils;
using Corvel::Json::JsonValuesUtils;
using Corvel::Server::ServerCommandPtr;
using ServerTests::ScriptedGameServer;
using ServerTests::ServerTest;

// The game's own data: the middlewares in the order docs/server.md gives.
class ServerDataTest : public ServerTest {
protected:
    // The order matters: the data root is set and the item list emptied before the server
    // component is added, so that items listed earlier do not stand in for the game's own.
    ScriptedGameServer& GameDataServer() {
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        EXPECT_NE(source, nullptr);
        // Without the environment variable the check above fails, but the test goes on with
        // "./data". An ASSERT cannot be used here, since it needs a function that returns void.
        player.context().resources().set_dataRoot(std::filesystem::path(source ? source : ".") / "data");
        Corvel::DB::DBList::Clear();
        Engine::SceneNode& node = Engine::SceneNode::Create("Server");
        return node.AddComponent<ScriptedGameServer>();
    }
    static std::vector<std::string> Names(const std::vector<Engine::Ref<Corvel::Server::ServerMiddleware>>& list) {
        std::vector<std::string> names;
        for (const auto& middleware : list) {
            names.push_back(middleware->name());
            // Each template names its own item.
            EXPECT_EQ(Corvel::DB::DBUtils::GetDBItem<Corvel::Server::ServerMiddlewareInfo>(middleware.get())->name(),
                      names.back());
        }
        return names;
    }
};

// The payment and reward middlewares share their priorities, so their order is open.
std::vector<std::string> WithPaymentFirst(std::vector<std::string> names) {
    auto reward = std::find(names.begin(), names.end(), "CheckReward");
    // The tests for the end come first, so the element after the found one is read only when it
    // exists.
    if (reward != names.end() && reward + 1 != names.end() && *(reward + 1) == "CheckPayment") {
        std::iter_swap(reward, reward + 1);
    }
    return names;
}

// A middleware can stand in both lists at different places. ActiveCommand is first before the send
// and last after it, so it encloses the whole run, and LoadingScreen is third from the start and
// third from the end.
TEST_F(ServerDataTest, TheGamesMiddlewaresRunInTheDocumentedOrder) {
    ScriptedGameServer& server = GameDataServer();
    EXPECT_EQ(WithPaymentFirst(Names(server.preProcessors())),
              (std::vector<std::string>{"ActiveCommand", "WaitForLogin", "LoadingScreen", "CheckInput", "CheckDelay",
                                        "CommandExecutionEvent", "CheckPayment", "CheckReward"}));
    EXPECT_EQ(
        WithPaymentFirst(Names(server.postProcessors())),
        (std::vector<std::string>{"CheckDelay", "CheckOutput", "CheckResult", "CheckTimeout", "SyncProfile",
                                  "CurrencyEvent", "AnalyticsEvent", "CheckPayment", "CheckReward",
                                  "CommandExecutionEvent", "LoadingScreen", "CheckErrorMessage", "ActiveCommand"}));
}

// The login's and the profile's command items: the changes and the transfer change the
// profile, wait for the login and show the loading screen.
TEST_F(ServerDataTest, TheProfileCommandItems) {
    // The returned server is not needed; the call is made for the data root it sets.
    GameDataServer();
    struct Case {
        const char* name;
        const char* context;
        bool sync, requireLogin, background;
        float customTimeout;
    };
    const Case cases[] = {
        {"login", "EntryHandler", false, false, false, 20},
        {"getOnlineUsers", "EntryHandler", false, false, true, 0},
        {"changeUserName", "ProfileHandler", true, true, false, 0},
        {"changeUserAvatar", "ProfileHandler", true, true, false, 0},
        {"changeUserBackground", "ProfileHandler", true, true, false, 0},
        {"changeUserAnimation", "ProfileHandler", true, true, false, 0},
        {"changeUserSmilePack", "ProfileHandler", true, true, false, 0},
        {"getToken", "ProfileHandler", false, true, false, 0},
        {"syncWithToken", "ProfileHandler", true, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = Corvel::DB::DBList::GetItem<Corvel::Brolt::GameServerCommandInfo>(c.name);
        // The item is dereferenced below, so a missing one ends the test here.
        ASSERT_TRUE(item);
        EXPECT_EQ(item->commandName, c.name);
        ASSERT_TRUE(item->contextInfo);
        EXPECT_EQ(item->contextInfo->name(), c.context);
        EXPECT_EQ(item->sync, c.sync);
        EXPECT_EQ(item->requireLogin, c.requireLogin);
        EXPECT_EQ(item->background, c.background);
        EXPECT_EQ(item->customTimeout, c.customTimeout);
        // These two flags have no column of their own, because in each row they equal
        // requireLogin. getToken shows that they do not follow `sync`: it is false there while
        // both flags are true. A command that breaks this pairing needs its own columns.
        EXPECT_EQ(item->checkResult, c.requireLogin);
        EXPECT_EQ(item->loadingScreen, c.requireLogin);
    }
}

TEST_F(ServerDataTest, ACommandThroughTheGamesMiddlewares) {
    ScriptedGameServer& server = GameDataServer();
    struct Case {
        const char* reply;
        bool hasError;
        int32_t code;
        bool result;
    };
    // The command demands "b" in the reply. Row 1 has it and succeeds. Row 2 lacks it, so the run
    // ends with error code 3 and a false result flag although the reply said true. Row 3 has "b"
    // but no "result", which is no error, yet the flag reads false.
    const Case cases[] = {
        {R"({"result": true, "b": 1})", false, 0, true},
        {R"({"result": true})", true, 3, false},
        {R"({"b": 1})", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // `c` refers to an element of the array, not to a copy made for the round, so the script
        // may keep the reference after the round ends.
        server.defaultScript.reply = [&c](const Corvel::Server::ServerCommand&) {
            return ScriptedGameServer::Json(c.reply);
        };
        ServerCommandPtr command = server.CreateCommand("trade");
        ServerCommandUtils::SetSyncFlag(*command, true);
        ServerCommandUtils::SetCheckResultFlag(*command, true);
        ServerCommandUtils::SetInputKeys(*command, {"a"});
        ServerCommandUtils::SetOutputKeys(*command, {"b"});
        command->data->SetValue("a", Engine::Any(int32_t{1}));
        command->start();
        ASSERT_TRUE(command->finished);
        EXPECT_EQ(command->hasError, c.hasError);
        EXPECT_EQ(ServerCommandUtils::GetErrorCode(*command), c.code);
        EXPECT_EQ(ServerCommandUtils::GetResultFlag(*command), c.result);
        // The option is there after each run, the failed one included.
        EXPECT_NE(command->options->Get("queryTime"), nullptr);
    }
    EXPECT_EQ(server.sent().size(), 3u);
    // The active-command slot was released each time.
    ServerCommandPtr missing = server.CreateCommand("trade");
    // "a" is demanded but never set, so the run stops before the send with code 2, where a missing
    // output key gave 3. The count of sent commands therefore stays at 3.
    ServerCommandUtils::SetSyncFlag(*missing, true);
    ServerCommandUtils::SetInputKeys(*missing, {"a"});
    missing->start();
    EXPECT_EQ(ServerCommandUtils::GetErrorCode(*missing), 2);
    EXPECT_EQ(server.sent().size(), 3u);
}

}  // namespace ServerDataTests
