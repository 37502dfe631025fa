/*
 * Drives the command middlewares through their pre and post steps and checks the error code, log
 * lines, events and counters they leave. Most tests make one middleware on its own node and call
 * its steps directly on a hand-made command, so no other step interferes. The active command test
 * instead runs a whole scripted server, because there the order of the steps is the point. Tables
 * of cases cover the edge inputs, and where a middleware keeps a count, the order of the calls is
 * part of the test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "core/json/json_values_utils.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "server/middlewares/middleware_check_active_command.h"
#include "server/middlewares/middleware_check_delay.h"
#include "server/middlewares/middleware_check_input.h"
#include "server/middlewares/middleware_check_output.h"
#include "server/middlewares/middleware_check_result.h"
#include "server/middlewares/middleware_check_timeout.h"
#include "server/middlewares/middleware_command_execution_event.h"
#include "server/server_command_utils.h"
#include "server/support/server_test_support.h"

namespace MiddlewaresTests {

using Corvel::Brolt::GameServerCommandInfo;
using Corvel::Brolt::MiddlewareCheckDelay;
using Corvel::Brolt::MiddlewareCheckInput;
using Corvel::Brolt::MiddlewareCheckOutput;
using Corvel::Brolt::MiddlewareCheckResult;
using Corvel::Brolt::ServerCommandUtils;
using Corvel::Brolt::Server::MiddlewareCheckActiveCommand;
using Corvel::Brolt::Server::MiddlewareCheckTimeout;
using Corvel::Brolt::Server::MiddlewareCommandExecutionEvent;
using Corvel::DB::DBList;
using Corvel::Json::JsonValuesUtils;
using Corvel::Server::ServerCommand;
using Corvel::Server::ServerCommandPtr;
using Engine::LogType;
using Engine::Ref;
using ServerTests::ScriptedGameServer;
using ServerTests::ServerTest;

class MiddlewareTest : public ServerTest {
protected:
    // Puts the middleware on a fresh node outside the server's own list, so it sees just the
    // commands a test hands to it.
    template <typename T>
    T& Make() {
        return Engine::SceneNode::Create("Middleware").AddComponent<T>();
    }
    // Without a reply the result stays null, which stands for a command that got no answer; "{}"
    // would be an answer without keys.
    static ServerCommandPtr Command(std::string_view data = "{}", std::optional<std::string_view> reply = {}) {
        auto command = std::make_shared<ServerCommand>();
        command->commandName = "test";
        command->data = ScriptedGameServer::Json(data);
        if (reply) command->result = ScriptedGameServer::Json(*reply);
        return command;
    }
    // The item is dereferenced at once, so it must have been added and the loader written, by
    // CreateServer or WriteLoader, before this is called.
    ServerCommandPtr ItemCommand(const char* item) {
        ServerCommandPtr command = Command();
        ServerCommandUtils::SetServerCommandInfo(*command, *DBList::GetItem<GameServerCommandInfo>(item));
        return command;
    }
};

// At most one synchronous foreground command: the refused one is not sent, and only
// commands the pre step counted release the slot.
TEST_F(MiddlewareTest, CheckActiveCommandAllowsOneSynchronousForegroundCommand) {
    // Priority 50 runs before the 100 of the middleware under test, so a command with "fail" in
    // its data is stopped before it can be counted.
    AddTrace("FailsEarly", R"({"preProcessPriority": 50, "postProcess": false})", R"({"failWhenDataHas": "fail"})");
    AddMiddleware("Active", "Corvel.Brolt.Server.MiddlewareCheckActiveCommand,Corvel.Brolt",
                  R"({"preProcessPriority": 100, "postProcessPriority": 1000})");
    ScriptedGameServer& server = CreateServer();
    server.defaultScript.answer = ScriptedGameServer::Answer::Never;
    // The steps are ordered by priority: FailsEarly is at index 0 and this one at index 1. The
    // reference cast throws if that order ever changes.
    auto& active = dynamic_cast<MiddlewareCheckActiveCommand&>(*server.preProcessors().at(1));

    struct Step {
        const char* name;
        bool sync;
        bool background;
        const char* data;
        bool sent;
        int32_t code;
        int32_t countAfter;
    };
    // The steps share one slot and must stay in this order. "first" takes it and "second" is
    // refused with code 1; the background and the plain command pass without counting.
    // "failedBefore" was not counted, so its end must not free the slot, and "third" proves this
    // by being refused as well.
    const Step steps[] = {
        {"first", true, false, "{}", true, 0, 1},
        {"second", true, false, "{}", false, 1, 1},
        {"background", true, true, "{}", true, 0, 1},
        {"plain", false, false, "{}", true, 0, 1},
        {"failedBefore", true, false, R"({"fail": 1})", false, 0, 1},
        {"third", true, false, "{}", false, 1, 1},
    };
    ServerCommandPtr first;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ServerCommandPtr command = server.CreateCommand(step.name);
        ServerCommandUtils::SetSyncFlag(*command, step.sync);
        ServerCommandUtils::SetBackgroundFlag(*command, step.background);
        const Corvel::Json::HashPtr data = ScriptedGameServer::Json(step.data);
        // The keys are merged into the data the command already has, so whatever CreateCommand put
        // there is kept.
        for (const auto& [key, value] : *data) command->data->SetValue(key, value);
        const size_t sentBefore = server.sent().size();
        command->start();
        EXPECT_EQ(server.sent().size() - sentBefore, step.sent ? 1u : 0u);
        EXPECT_EQ(ServerCommandUtils::GetErrorCode(*command), step.code);
        EXPECT_EQ(active.runningCount(), step.countAfter);
        // Kept because the first command holds the slot until it is answered after the loop.
        if (!first) first = command;
    }
    // The answer takes effect in the next Step; then the post step lowers the count from 1 to 0.
    server.Reply(first, ScriptedGameServer::Json(R"({"result": true})"));
    player.Step();
    EXPECT_TRUE(first->finished);
    EXPECT_EQ(active.runningCount(), 0);
    ServerCommandPtr next = server.CreateCommand("next");
    ServerCommandUtils::SetSyncFlag(*next, true);
    next->start();
    EXPECT_EQ(ServerCommandUtils::GetErrorCode(*next), 0);
    EXPECT_EQ(active.runningCount(), 1);
}

// Keys are checked in the order given and the check stops at the first one missing, hence a single
// warning. A key that is present with a null value counts as given: with {"a": null} it is "b"
// that is reported.
TEST_F(MiddlewareTest, CheckInputFailsOnTheFirstMissingKey) {
    auto& middleware = Make<MiddlewareCheckInput>();
    EXPECT_TRUE(middleware.skipOnError());
    EXPECT_TRUE(middleware.skipOnTimeout());
    struct Case {
        std::vector<std::string> keys;
        const char* data;
        bool passes;
        const char* warned;
    };
    const Case cases[] = {
        {{}, "{}", true, nullptr},
        {{"a"}, R"({"a": 1})", true, nullptr},
        {{"a", "b"}, R"({"b": 1})", false, "a"},
        {{"a", "b"}, R"({"a": null})", false, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        player.log().Clear();
        ServerCommandPtr command = Command(c.data);
        // The case without keys leaves the option unset, to cover a command that never declared
        // its input.
        if (!c.keys.empty()) ServerCommandUtils::SetInputKeys(*command, c.keys);
        EXPECT_EQ(middleware.PreProcessImmediate(*command), c.passes);
        EXPECT_EQ(ServerCommandUtils::GetErrorCode(*command), c.passes ? 0 : 2);
        EXPECT_EQ(player.log().Count(LogType::Warning), c.passes ? 0u : 1u);
        if (c.warned) {
            EXPECT_EQ(Count(LogType::Warning, std::string("No input arg: ") + c.warned), 1);
        }
    }
}

// The same rule for the reply. A null reply lacks any key asked of it, so it fails on the first
// one, but it passes when no keys are asked for.
TEST_F(MiddlewareTest, CheckOutputFailsOnTheFirstMissingKey) {
    auto& middleware = Make<MiddlewareCheckOutput>();
    EXPECT_TRUE(middleware.skipOnError());
    EXPECT_TRUE(middleware.skipOnTimeout());
    struct Case {
        std::vector<std::string> keys;
        std::optional<std::string_view> reply;
        bool passes;
        const char* warned;
    };
    const Case cases[] = {
        {{}, std::nullopt, true, nullptr},
        {{"x"}, R"({"x": 1})", true, nullptr},
        {{"x", "y"}, R"({"x": 1})", false, "y"},
        {{"x"}, std::nullopt, false, "x"},
    };
    for (const Case& c : cases) {
        player.log().Clear();
        ServerCommandPtr command = Command("{}", c.reply);
        // Set even when empty, unlike in the input test, so an empty list is covered here.
        ServerCommandUtils::SetOutputKeys(*command, c.keys);
        EXPECT_EQ(middleware.PostProcessImmediate(*command), c.passes);
        EXPECT_EQ(ServerCommandUtils::GetErrorCode(*command), c.passes ? 0 : 3);
        if (c.warned) {
            EXPECT_EQ(Count(LogType::Warning, std::string("No output arg: ") + c.warned), 1);
        }
    }
}

// With the flag off the reply is left alone, even a null one. With it on, an error or a time-out
// forces "result" to false, a missing reply is created, and a reply without "result" gets false.
// The step returns true in all cases: it corrects the reply and does not stop the command.
TEST_F(MiddlewareTest, CheckResultLeavesABooleanResult) {
    auto& middleware = Make<MiddlewareCheckResult>();
    struct Case {
        bool checkResult;
        bool hasError;
        bool timeout;
        std::optional<std::string_view> reply;
        // Compared as text, so key order counts: an overwritten "result" keeps its place, an added
        // one goes to the end.
        const char* after;  // none: no reply
    };
    const Case cases[] = {
        {false, false, false, std::nullopt, nullptr},
        {false, true, false, R"({"result": true})", R"({"result":true})"},
        {true, false, false, std::nullopt, R"({"result":false})"},
        {true, true, false, R"({"result": true})", R"({"result":false})"},
        {true, false, true, R"({"result": true, "x": 1})", R"({"result":false,"x":1})"},
        {true, false, false, R"({"result": true})", R"({"result":true})"},
        {true, false, false, R"({"x": 1})", R"({"x":1,"result":false})"},
    };
    for (const Case& c : cases) {
        ServerCommandPtr command = Command("{}", c.reply);
        ServerCommandUtils::SetCheckResultFlag(*command, c.checkResult);
        command->hasError = c.hasError;
        command->timeout = c.timeout;
        EXPECT_TRUE(middleware.PostProcessImmediate(*command));
        if (c.after == nullptr) {
            EXPECT_EQ(command->result, nullptr);
        } else {
            ASSERT_NE(command->result, nullptr);
            EXPECT_EQ(command->result->ToString(), c.after);
        }
    }
}

TEST_F(MiddlewareTest, CheckDelayStoresTheRoundTrip) {
    auto& middleware = Make<MiddlewareCheckDelay>();
    // Some frames pass first so that the send time is not zero; otherwise a lost send time could
    // not be told from a stored one.
    player.Frames(3);
    ServerCommandPtr command = Command();
    EXPECT_TRUE(middleware.PreProcessImmediate(*command));
    const float sent = JsonValuesUtils::GetSingle(command->options, "sendTime");
    EXPECT_FLOAT_EQ(sent, Engine::Time::realtimeSinceStartup());
    player.Frames(30);
    EXPECT_TRUE(middleware.PostProcessImmediate(*command));
    EXPECT_FLOAT_EQ(JsonValuesUtils::GetSingle(command->options, "queryTime"),
                    Engine::Time::realtimeSinceStartup() - sent);
    // 30 frames at 60 a second are 0.5 seconds.
    EXPECT_NEAR(JsonValuesUtils::GetSingle(command->options, "queryTime"), 0.5f, 1e-3f);
    // Without a send time the whole time since start-up.
    ServerCommandPtr unsent = Command();
    // The missing option counts as 0, so the result is the current time minus 0.
    middleware.PostProcessImmediate(*unsent);
    EXPECT_FLOAT_EQ(JsonValuesUtils::GetSingle(unsent->options, "queryTime"), Engine::Time::realtimeSinceStartup());
}

// Started and finished are raised for a command with an item; succeed or failed come on top when
// the item has checkResult. A command without an item raises nothing but still passes.
TEST_F(MiddlewareTest, CommandExecutionEventRaisesTheItemsEvents) {
    AddCommand("Checked", R"({"checkResult": true})");
    AddCommand("Plain");
    // The items have to be loadable for ItemCommand; a server is not needed, since the steps are
    // called directly.
    WriteLoader();
    auto& middleware = Make<MiddlewareCommandExecutionEvent>();
    std::vector<std::string> events;
    // Makes a handler that writes the kind and the item's name into one shared list, so the order
    // across the four events is checked too.
    auto record = [&events](const char* kind) {
        return Engine::Action<Ref<GameServerCommandInfo>>([&events, kind](Ref<GameServerCommandInfo> item) {
            events.push_back(std::string(kind) + " " + item->name());
        });
    };
    auto started = MiddlewareCommandExecutionEvent::commandStarted.Add(record("started"));
    auto finished = MiddlewareCommandExecutionEvent::commandFinished.Add(record("finished"));
    auto succeed = MiddlewareCommandExecutionEvent::commandSucceed.Add(record("succeed"));
    auto failed = MiddlewareCommandExecutionEvent::commandFailed.Add(record("failed"));

    struct Case {
        const char* item;  // none: a command without an item
        const char* reply;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"Checked", R"({"result": true})", {"started Checked", "finished Checked", "succeed Checked"}},
        {"Checked", R"({"result": false})", {"started Checked", "finished Checked", "failed Checked"}},
        {"Plain", R"({"result": true})", {"started Plain", "finished Plain"}},
        {nullptr, R"({"result": true})", {}},
    };
    for (const Case& c : cases) {
        events.clear();
        ServerCommandPtr command = c.item ? ItemCommand(c.item) : Command();
        EXPECT_TRUE(middleware.PreProcessImmediate(*command));
        command->result = ScriptedGameServer::Json(c.reply);
        EXPECT_TRUE(middleware.PostProcessImmediate(*command));
        EXPECT_EQ(events, c.events) << (c.item ? c.item : "none");
    }
    // The events are static and outlive the test, while the handlers refer to the local list, so
    // they have to be removed before it goes.
    MiddlewareCommandExecutionEvent::commandStarted.Remove(started);
    MiddlewareCommandExecutionEvent::commandFinished.Remove(finished);
    MiddlewareCommandExecutionEvent::commandSucceed.Remove(succeed);
    MiddlewareCommandExecutionEvent::commandFailed.Remove(failed);
}

// Time-outs of synchronous foreground commands are counted until the connection drops;
// the count that reaches maxTimeouts closes it.
TEST_F(MiddlewareTest, CheckTimeoutClosesTheConnectionAfterTooManyTimeOuts) {
    AddCommand("Sync", R"({"sync": true})");
    AddCommand("Background", R"({"sync": true, "background": true})");
    AddCommand("Async");
    ScriptedGameServer& server = CreateServer();
    auto& middleware = Make<MiddlewareCheckTimeout>();
    // With the default of 1 the first counted time-out already closes the connection.
    EXPECT_EQ(middleware.maxTimeouts, 1);
    // Makes a command that looks as if it had timed out; passing false gives the same command
    // without a time-out.
    auto timedOut = [this](const char* item, bool timeout = true) {
        ServerCommandPtr command = ItemCommand(item);
        command->timeout = timeout;
        return command;
    };

    ServerCommandPtr once = timedOut("Sync");
    // The count goes to 1 and reaches the limit: the command fails with code 4 and the server is
    // disconnected.
    EXPECT_FALSE(middleware.PostProcessImmediate(*once));
    EXPECT_EQ(ServerCommandUtils::GetErrorCode(*once), 4);
    EXPECT_EQ(Count(LogType::Warning, "Disconnect by timeouts (1)"), 1);
    EXPECT_EQ(server.disconnectCalls(), 1);
    EXPECT_EQ(middleware.currentTimeouts(), 0);  // the state change reset it

    server.SetConnected(true);
    middleware.maxTimeouts = 3;
    // Three background time-outs would reach the limit of 3 if they were counted, so this also
    // proves that they are not.
    for (const char* item : {"Background", "Background", "Background", "Async"}) {
        EXPECT_TRUE(middleware.PostProcessImmediate(*timedOut(item)));
    }
    EXPECT_TRUE(middleware.PostProcessImmediate(*timedOut("Sync", false)));
    EXPECT_EQ(middleware.currentTimeouts(), 0);
    EXPECT_TRUE(middleware.PostProcessImmediate(*timedOut("Sync")));
    EXPECT_TRUE(middleware.PostProcessImmediate(*timedOut("Sync")));
    // If this cleared the count of 2, the next time-out would make it 1 and the connection would
    // stay open; instead it makes 3 and closes it.
    server.SetConnected(true);  // a state change while connected keeps the count
    EXPECT_EQ(middleware.currentTimeouts(), 2);
    ServerCommandPtr third = timedOut("Sync");
    EXPECT_FALSE(middleware.PostProcessImmediate(*third));
    EXPECT_EQ(ServerCommandUtils::GetErrorCode(*third), 4);
    EXPECT_EQ(Count(LogType::Warning, "Disconnect by timeouts (3)"), 1);
    EXPECT_EQ(server.disconnectCalls(), 2);

    // Not connected: counted, but nothing to close.
    EXPECT_TRUE(middleware.PostProcessImmediate(*timedOut("Sync")));
    EXPECT_TRUE(middleware.PostProcessImmediate(*timedOut("Sync")));
    EXPECT_TRUE(middleware.PostProcessImmediate(*timedOut("Sync")));
    // The disconnect had set the count back to 0, so these three bring it to the limit again, yet
    // the commands pass and there is no third disconnect.
    EXPECT_EQ(middleware.currentTimeouts(), 3);
    EXPECT_EQ(server.disconnectCalls(), 2);
    // The server was already disconnected, but the state is reported again, and that clears the
    // count.
    server.SetConnected(false);
    EXPECT_EQ(middleware.currentTimeouts(), 0);
}

}  // namespace MiddlewaresTests
