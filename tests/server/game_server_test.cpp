/*
 * Checks the client's server layer without a network, using a scripted server that answers as the
 * test tells it. Tests write their items and templates first and then call CreateServer(), or
 * WriteLoader() where no server is wanted yet, because set-up reads the item data. Commands take
 * their options from those items, and push messages find their receivers through them. The server
 * instance, its events and the connect steps are static, so the state tests remove their handlers
 * and the step test resets the counter before and after.
 */
#include "server/game_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "core/json/json_values_utils.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/resources/resources.h"
#include "server/game_server_connect_steps.h"
#include "server/game_server_initializer.h"
#include "server/server_command_utils.h"
#include "server/server_middleware_info.h"
#include "server/support/server_test_support.h"

namespace GameServerTests {

using Corvel::Brolt::GameServer;
using Corvel::Brolt::GameServerCommandInfo;
using Corvel::Brolt::GameServerConnectSteps;
using Corvel::Brolt::GameServerInitializer;
using Corvel::Brolt::GameServerMessage;
using Corvel::Brolt::GameServerMessageInfo;
using Corvel::Brolt::ServerCommandUtils;
using Corvel::DB::DBList;
using Corvel::Json::JsonValuesUtils;
using Corvel::Server::ServerCommand;
using Corvel::Server::ServerCommandPtr;
using Engine::LogType;
using Engine::Ref;
using ServerTests::ScriptedGameServer;
using ServerTests::ServerTest;
using ServerTests::TraceMiddleware;

constexpr const char* kImplementation = "Corvel.DB.App.ImplementationInfo,Corvel.Brolt";

// "Off" is disabled and "Neither" takes part in no phase, so they get no clone. Lower priorities
// run first: before a command PreOnly (1), Both (2), Target (3); after it Both (1), Target (2).
TEST_F(ServerTest, MiddlewareSetUpClonesEnabledItemsUnderTheServer) {
    AddTrace("Off", R"({"enabled": false})");
    AddTrace("Neither", R"({"preProcess": false, "postProcess": false})");
    AddTrace("Both", R"({"preProcessPriority": 2, "postProcessPriority": 1})");
    AddTrace("PreOnly", R"({"preProcessPriority": 1, "postProcess": false})");
    AddTrace("Target", R"({"preProcessPriority": 3, "postProcessPriority": 2})");
    // Every platform supports it, so its own template replaces the target's.
    AddItem(
        kImplementation, "TargetVariant",
        R"({"target": {"itemName": "Target", "itemGuid": ""}, "priority": 0, "appPlatforms": {"platformSettings": []}})");
    AddTemplate("TargetVariant", kTrace, R"({"label": "Variant"})");
    ScriptedGameServer& server = CreateServer();

    std::vector<std::string> children;
    for (int32_t i = 0; i < server.transform().childCount(); ++i) {
        const Engine::Transform& child = server.transform().GetChild(i);
        children.push_back(child.sceneNode().name());
        EXPECT_EQ(child.localPosition(), Engine::Vector3(0, 0, 0)) << children.back();
    }
    // The nodes keep the order in which the items were added, since priorities sort just the two
    // lists. The last node is still named after the target, although its component comes from the
    // variant's template.
    EXPECT_EQ(children, (std::vector<std::string>{"Both", "PreOnly", "Target"}));
    // A cast to a reference throws on a wrong type, so a foreign middleware fails the test and is
    // not read as a null pointer.
    auto labels = [](const std::vector<Ref<Corvel::Server::ServerMiddleware>>& list) {
        std::vector<std::string> result;
        for (const auto& middleware : list) result.push_back(dynamic_cast<TraceMiddleware&>(*middleware).label);
        return result;
    };
    EXPECT_EQ(labels(server.preProcessors()), (std::vector<std::string>{"PreOnly", "Both", "Variant"}));
    EXPECT_EQ(labels(server.postProcessors()), (std::vector<std::string>{"Both", "Variant"}));
    EXPECT_EQ(server.preProcessors()[1].get(), server.postProcessors()[0].get());  // one clone in both lists
}

class GameServerTest : public ServerTest {
protected:
    // The item's name and its handler differ in case, which shows below that a command's context
    // option holds the item's name, "Shop".
    void AddContext() { AddItem(kContextInfo, "Shop", R"({"server": "game", "handler": "shop"})"); }
};

// One item has a context and key lists, the other leaves them out. A missing context gives no key
// at all, while missing lists become empty arrays.
TEST_F(GameServerTest, CreateCommandCopiesTheItemIntoTheOptions) {
    AddContext();
    AddCommand("buy", R"({"contextInfo": "Items/Shop", "input": ["item", "count"], "output": ["bought"],
                         "sync": true, "checkResult": true, "customTimeout": 5})");
    AddCommand("poll", R"({"background": true, "loadingScreen": true, "customTimeout": 30})");
    ScriptedGameServer& server = CreateServer();
    EXPECT_FLOAT_EQ(server.timeout, 10);

    // The options are compared as serialized text, so the order of the keys is part of what is
    // expected.
    struct Case {
        const char* item;
        const char* options;
        float maxTime;
    };
    // The longer of the item's and the server's time-outs wins: 5 against 10 gives 10, and 30
    // against 10 gives 30.
    const Case cases[] = {
        {"buy",
         R"({"checkResult":true,"loadingScreen":false,"sync":true,"background":false,"input":["item","count"],)"
         R"("output":["bought"],"context":"Shop","commandInfo":"buy"})",
         10},
        {"poll",
         R"({"checkResult":false,"loadingScreen":true,"sync":false,"background":true,"input":[],"output":[],)"
         R"("commandInfo":"poll"})",
         30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Ref<GameServerCommandInfo> item = DBList::GetItem<GameServerCommandInfo>(c.item);
        ASSERT_TRUE(item);
        ServerCommandPtr command = server.CreateCommand(*item);
        EXPECT_EQ(command->commandName, c.item);
        EXPECT_EQ(command->options->ToString(), c.options);
        EXPECT_FLOAT_EQ(command->maxTime, c.maxTime);
        // The options store the item's name, and the lookup by that name must lead back to the
        // very same item.
        EXPECT_EQ(ServerCommandUtils::GetServerCommandInfo(*command).get(), item.get());
        // New data holds nothing but the command's own guid.
        EXPECT_EQ(command->data->ToString(), "{\"messageGuid\":\"" + command->guid + "\"}");
        // Tests that a start function has been set; the command is not started here.
        EXPECT_TRUE(command->start);
    }
    // A plain command takes the server's time-out.
    EXPECT_FLOAT_EQ(server.CreateCommand("bare")->maxTime, 10);
}

// Reading must work on a command with no options and no result, and writing must give the same
// keys that CreateCommand uses.
TEST_F(GameServerTest, CommandUtilsReadDefaultsAndWriteOptions) {
    AddCommand("buy");
    // The item lookup needs loaded data but no server, so none is created.
    WriteLoader();
    ServerCommand command;
    EXPECT_FALSE(ServerCommandUtils::GetSyncFlag(command));
    EXPECT_FALSE(ServerCommandUtils::GetBackgroundFlag(command));
    EXPECT_EQ(ServerCommandUtils::GetErrorCode(command), 0);
    EXPECT_FALSE(ServerCommandUtils::HasErrorCode(command));
    EXPECT_FALSE(ServerCommandUtils::GetResultFlag(command));
    EXPECT_FALSE(ServerCommandUtils::GetServerCommandInfo(command));

    // A reply without a result field counts as a failure, the same as an explicit false.
    const std::pair<const char*, bool> replies[] = {
        {"{}", false}, {R"({"result": false})", false}, {R"({"result": true})", true}};
    for (const auto& [reply, flag] : replies) {
        command.result = ScriptedGameServer::Json(reply);
        EXPECT_EQ(ServerCommandUtils::GetResultFlag(command), flag) << reply;
    }

    // The keys appear in the order in which they are first written, so moving these calls would
    // change the expected text.
    ServerCommandUtils::SetSyncFlag(command, true);
    ServerCommandUtils::SetBackgroundFlag(command, true);
    ServerCommandUtils::SetCheckResultFlag(command, true);
    ServerCommandUtils::SetLoadingScreenFlag(command, false);
    ServerCommandUtils::SetInputKeys(command, {"a"});
    ServerCommandUtils::SetOutputKeys(command, {"b", "c"});
    ServerCommandUtils::SetErrorCode(command, 161);
    ServerCommandUtils::SetServerCommandInfo(command, *DBList::GetItem<GameServerCommandInfo>("buy"));
    EXPECT_EQ(command.options->ToString(),
              R"({"sync":true,"background":true,"checkResult":true,"loadingScreen":false,"input":["a"],)"
              R"("output":["b","c"],"errorCode":161,"commandInfo":"buy"})");
    EXPECT_TRUE(ServerCommandUtils::HasErrorCode(command));
    EXPECT_EQ(ServerCommandUtils::GetServerCommandInfo(command)->name(), "buy");
    EXPECT_TRUE(ServerCommandUtils::GetSyncFlag(command));
}

// Two items claim the message name "news". The first keeps it, the second is reported as an error,
// and receivers registered for the second hear nothing.
TEST_F(GameServerTest, PushMessagesReachTheReceiversOfTheirItem) {
    AddItem(kMessageInfo, "News", R"({"messageName": "news"})");
    AddItem(kMessageInfo, "NewsAgain", R"({"messageName": "news"})");
    AddItem(kMessageInfo, "Other", R"({"messageName": "other"})");
    // Loads the items so that receivers can be attached to them before a server exists.
    WriteLoader();
    Ref<GameServerMessageInfo> news = DBList::GetItem<GameServerMessageInfo>("News");
    Ref<GameServerMessageInfo> again = DBList::GetItem<GameServerMessageInfo>("NewsAgain");
    std::vector<std::string> received;
    // Subscribed before any server exists.
    GameServer::messageEvents.AddReceiver(news, [&received](GameServerMessage message) {
        received.push_back("first " + message.action + " " + message.data->ToString());
    });
    GameServer::messageEvents.AddReceiver(
        news, [&received](GameServerMessage message) { received.push_back("second " + message.action); });
    GameServer::messageEvents.AddReceiver(again, [&received](GameServerMessage) { received.push_back("again"); });

    ScriptedGameServer& server = CreateServer();
    EXPECT_EQ(Count(LogType::Error, "Repeated server message name: news (NewsAgain)"), 1);
    ASSERT_NE(server.messagesByKeys().Find(std::string("news")), nullptr);
    EXPECT_EQ(server.messagesByKeys().Find(std::string("news"))->get(), news.get());

    // One known and one unknown name: the first reaches both receivers of "News" in the order they
    // were added, the second ends as a warning.
    server.GotMessage({"news", ScriptedGameServer::Json(R"({"n": 1})")});
    server.GotMessage({"unknown", ScriptedGameServer::Json("{}")});
    EXPECT_EQ(received, (std::vector<std::string>{R"(first news {"n":1})", "second news"}));
    EXPECT_EQ(Count(LogType::Warning, "Unknown server message: unknown"), 1);
}

TEST_F(GameServerTest, PushMessageLinesMaskSecrets) {
    AddItem(kMessageInfo, "Sync", R"({"messageName": "sync"})");
    ScriptedGameServer& server = CreateServer();
    // Turns the debug output on, so that the line with the message body is written and can be
    // checked.
    server.set_debugSettings(Corvel::DebugSettings{true, true, true});
    server.GotMessage({"sync", ScriptedGameServer::Json(R"({"token": "push-secret", "n": 2})")});
    // Just the token's value is replaced; the other field stays readable in the log.
    EXPECT_EQ(Count(LogType::Log, "New server message: sync\n{\"token\":\"***\",\"n\":2}"), 1) << AllLogText();
    EXPECT_EQ(AllLogText().find("push-secret"), std::string::npos);
}

// The answer is about a command running now, not one that ran before, so it is false again after
// the reply.
TEST_F(GameServerTest, IsCommandExecutedWhileACommandOfTheNameRuns) {
    AddCommand("buy");
    ScriptedGameServer& server = CreateServer();
    // Keeps the command in flight until the test replies by hand.
    server.defaultScript.answer = ScriptedGameServer::Answer::Never;
    const GameServerCommandInfo& item = *DBList::GetItem<GameServerCommandInfo>("buy");
    EXPECT_FALSE(server.IsCommandExecuted(item));
    ServerCommandPtr command = server.CreateCommand(item);
    command->start();
    EXPECT_TRUE(server.IsCommandExecuted(item));
    server.Reply(command, ScriptedGameServer::Json("{}"));
    // The reply is given a step of the player to take effect before the state is read again.
    player.Step();
    EXPECT_FALSE(server.IsCommandExecuted(item));
}

TEST_F(GameServerTest, StateEventsAndTheFirstServerStays) {
    int32_t inits = 0;
    int32_t changes = 0;
    // Held in variables because the same action is needed again to remove it from the static
    // event.
    Engine::Action<> onInit = [&inits] { ++inits; };
    Engine::Action<> onChange = [&changes] { ++changes; };
    Corvel::Server::ServerBase::inited.Add(onInit);
    Corvel::Server::ServerBase::stateChanged.Add(onChange);
    ScriptedGameServer& server = CreateServer();
    EXPECT_EQ(GameServer::instance(), &server);
    // Called twice on purpose: the inited event must be raised once.
    server.OnInit();
    server.OnInit();
    server.SetConnected(false);
    EXPECT_EQ(inits, 1);
    EXPECT_TRUE(server.isInited());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(server.disconnected());
    Corvel::Server::ServerBase::inited.Remove(onInit);
    Corvel::Server::ServerBase::stateChanged.Remove(onChange);

    Engine::SceneNode& second = Engine::SceneNode::Create("Second");
    // The Ref turns false when its object is destroyed, which is how the end of the duplicate is
    // seen below.
    Ref<ScriptedGameServer> duplicate(&second.AddComponent<ScriptedGameServer>());
    EXPECT_EQ(GameServer::instance(), &server);
    // The second server is switched off at once but destroyed by the next step, and the first
    // stays the instance throughout.
    EXPECT_FALSE(second.activeSelf());
    player.Step();
    EXPECT_FALSE(duplicate);
    EXPECT_EQ(GameServer::instance(), &server);
}

TEST(GameServerConnectSteps, CountsToThirteenAndRefusesMore) {
    Engine::TestPlayer player;
    // The counter is static and may hold steps from an earlier test. The handler is added after
    // this, so the reset is not counted.
    GameServerConnectSteps::Reset();
    int32_t changes = 0;
    Engine::Action<> onChange = [&changes] { ++changes; };
    GameServerConnectSteps::changed.Add(onChange);
    for (int32_t step = 1; step <= GameServerConnectSteps::MaxSteps; ++step) {
        GameServerConnectSteps::AddStep("step " + std::to_string(step));
    }
    EXPECT_EQ(GameServerConnectSteps::currentSteps(), 13);
    EXPECT_EQ(changes, 13);
    // The fourteenth step logs an error and leaves the count, the description and the number of
    // change events as they were.
    GameServerConnectSteps::AddStep("one too many");
    EXPECT_TRUE(player.log().Has(LogType::Error, "Out of max step"));
    EXPECT_EQ(GameServerConnectSteps::currentSteps(), 13);
    EXPECT_EQ(GameServerConnectSteps::currentDescription(), "step 13");
    EXPECT_EQ(changes, 13);
    // Clearing sets the count to zero and raises one more event, 13 + 1 = 14, but keeps the last
    // description.
    GameServerConnectSteps::Clear();
    EXPECT_EQ(GameServerConnectSteps::currentSteps(), 0);
    EXPECT_EQ(GameServerConnectSteps::currentDescription(), "step 13");
    EXPECT_EQ(changes, 14);
    GameServerConnectSteps::changed.Remove(onChange);
    GameServerConnectSteps::Reset();
}

// Instantiating the initializer creates its default server, and SetServer swaps it within the same
// call. No step of the player is taken in between.
TEST_F(ServerTest, InitializerReplacesTheServerAtOnce) {
    for (const char* name : {"ServerA", "ServerB"}) {
        AddItem("Corvel.Brolt.GameServerInfo,Corvel.Brolt", name);
        // The unusual time-out of 4 shows later that the fields of the template reached the
        // created server.
        AddTemplate(name, "ServerTests.ScriptedGameServer,ServerTests", R"({"timeout": 4})");
    }
    WriteLoader();
    Write("Initializer.json", R"([{"type": "Engine.SceneNode,Engine", "name": "Initializer",
        "components": [{"type": "Corvel.Brolt.GameServerInitializer,Corvel.Brolt",
                        "fields": {"defaultServer": "Items/ServerA"}}]}])");
    Ref<Engine::SceneNode> prefab = Engine::Resources::Load<Engine::SceneNode>("Initializer");
    ASSERT_TRUE(prefab);
    Engine::SceneNode& node = Engine::Object::Instantiate(*prefab);
    GameServerInitializer& initializer = *node.GetComponent<GameServerInitializer>();

    // Held as a Ref and not as a plain pointer, so that it can be tested after the server is
    // destroyed.
    Ref<GameServer> first(GameServer::instance());
    ASSERT_TRUE(first);
    EXPECT_EQ(initializer.currentServer(), first.get());
    EXPECT_EQ(first->transform().parent(), &node.transform());
    EXPECT_EQ(first->transform().localPosition(), Engine::Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(first->timeout, 4);
    EXPECT_EQ(Count(LogType::Log, "Set server: " + DBList::GetItem("ServerA").As<Engine::Object>()->ToString()), 1);

    initializer.SetServer(DBList::GetItem<Corvel::Brolt::GameServerInfo>("ServerB"));
    // The delay matters because a second server that meets a living first one is treated as a
    // duplicate and removed; the old one has to be gone for the new one to become the instance.
    EXPECT_FALSE(first);  // destroyed at once, not at the end of the frame
    ASSERT_NE(GameServer::instance(), nullptr);
    EXPECT_EQ(GameServer::instance(), initializer.currentServer());
    EXPECT_EQ(initializer.currentServerInfo()->name(), "ServerB");
    // One child means that the old server's node has left the initializer and just the new one
    // hangs under it.
    EXPECT_EQ(node.transform().childCount(), 1);
}

}  // namespace GameServerTests
