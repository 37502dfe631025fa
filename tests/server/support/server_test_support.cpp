/*
 * Supplies the server tests with a traceable middleware, the reflection entries that let item
 * templates create it, and a fixture that writes items and templates as JSON. A test adds its
 * items first; CreateServer then writes the loader list and puts a ScriptedGameServer on a node.
 * Middleware steps append to the single list behind Trace, which the fixture empties on both sides
 * of a test. Delayed middleware answers wait in later_ until an update finds them due.
 */
#include "server/support/server_test_support.h"

#include "app/db/db_item.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/lang/errors.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/resources/resource_store.h"
#include "server/game_server_connect_steps.h"
#include "utility/reflection/corvel_types.h"

namespace ServerTests {

std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

void TraceMiddleware::PreProcess(const Corvel::Server::ServerCommandPtr& command, Callback callback) {
    // Recorded first, so a step that later throws, fails or waits still shows in the trace.
    Trace().push_back("pre " + label);
    if (onPre) onPre(*command);
    // Read after onPre, so a key the hook puts into the data already counts. The outcome is fixed
    // here: data changed while a delayed answer waits has no effect on it.
    const bool fails = preFails || (!failWhenDataHas.empty() && command->data->Get(failWhenDataHas) != nullptr);
    if (preThrows) throw Engine::InvalidOperationException("Broken middleware");
    // Handled before the delay, so with callsBackTwice set both answers come during the call and
    // preFrames is ignored.
    if (callsBackTwice) {
        callback(!fails);
        callback(!fails);
        return;
    }
    if (preFrames > 0) {
        later_.push_back({preFrames, std::move(callback), !fails});
    } else {
        callback(!fails);
    }
}

void TraceMiddleware::PostProcess(const Corvel::Server::ServerCommandPtr& command, Callback callback) {
    (void)command;
    Trace().push_back("post " + label);
    if (postFrames > 0) {
        later_.push_back({postFrames, std::move(callback), !postFails});
    } else {
        callback(!postFails);
    }
}

void TraceMiddleware::Update() {
    // Due answers are moved out of later_ before any callback runs, because a callback may lead to
    // another step of this middleware, and its push_back would invalidate the iterator. A step
    // queued that way starts counting in the next update.
    std::vector<Later> due;
    for (auto it = later_.begin(); it != later_.end();) {
        if (--it->frames <= 0) {
            due.push_back(std::move(*it));
            it = later_.erase(it);
        } else {
            ++it;
        }
    }
    for (Later& answer : due) answer.callback(answer.success);
}

void RegisterTestTypes() {
    Corvel::RegisterCorvelTypes();
    Engine::Reflect::Registry::RegisterLibrary("server tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("ServerTests");
        Engine::ComponentClass<TraceMiddleware>(module, "ServerTests.TraceMiddleware")
            .Base<Corvel::Server::ServerMiddleware>()
            .Field("label", &TraceMiddleware::label)
            .Field("preFrames", &TraceMiddleware::preFrames)
            .Field("postFrames", &TraceMiddleware::postFrames)
            .Field("preFails", &TraceMiddleware::preFails)
            .Field("postFails", &TraceMiddleware::postFails)
            .Field("skipsOnError", &TraceMiddleware::skipsOnError)
            .Field("skipsOnTimeout", &TraceMiddleware::skipsOnTimeout)
            .Field("failWhenDataHas", &TraceMiddleware::failWhenDataHas)
            .Field("preThrows", &TraceMiddleware::preThrows)
            .Field("callsBackTwice", &TraceMiddleware::callsBackTwice);
        Engine::ComponentClass<ScriptedGameServer>(module, "ServerTests.ScriptedGameServer")
            .Base<Corvel::Brolt::GameServer>();
    });
}

void ServerTest::SetUp() {
    ItemDataTest::SetUp();
    RegisterTestTypes();
    // The resets run after the base set-up here and before the base teardown below, so the server
    // state is dropped while the base fixture is still up.
    Corvel::Brolt::GameServer::Reset();
    Corvel::Brolt::GameServerConnectSteps::Reset();
    Trace().clear();
}

void ServerTest::TearDown() {
    Corvel::Brolt::GameServer::Reset();
    Corvel::Brolt::GameServerConnectSteps::Reset();
    Trace().clear();
    ItemDataTest::TearDown();
}

void ServerTest::AddItem(std::string_view type, std::string_view name, std::string_view fields) {
    // Writes the item's file only. The name kept in items_ reaches the loader list when
    // WriteLoader next runs.
    WriteItem("Items/" + std::string(name), type, name, fields);
    items_.emplace_back(name);
}

void ServerTest::AddTemplate(std::string_view name, std::string_view componentType, std::string_view fields) {
    // The node is named after the item plus "Template" and sits at (3, 4, 5) rather than the
    // origin, so a test can tell whether a created copy kept or changed the position.
    Write("Items/" + std::string(name) + "@Prefab.json",
          "[{\"type\": \"Engine.SceneNode,Engine\", \"name\": \"" + std::string(name) +
              "Template\", \"localPosition\": {\"x\": 3, \"y\": 4, \"z\": 5}, \"components\": [{\"type\": \"" +
              std::string(componentType) + "\", \"fields\": " + std::string(fields) + "}]}]");
}

void ServerTest::AddMiddleware(std::string_view name, std::string_view componentType, std::string_view itemFields,
                               std::string_view componentFields) {
    AddItem(kMiddlewareInfo, name, itemFields);
    AddTemplate(name, componentType, componentFields);
}

void ServerTest::AddTrace(std::string_view name, std::string_view itemFields, std::string_view componentFields) {
    std::string fields(componentFields);
    const std::string labelField = "\"label\": \"" + std::string(name) + "\"";
    // Splices the label in as the first field. For an item A, "{}" becomes {"label": "A"}, and
    // {"preFrames": 2} becomes {"label": "A", "preFrames": 2}; substr(1) drops the old opening
    // brace. The text must start with the brace, and an empty object must be written exactly "{}",
    // or a comma is left dangling.
    fields = fields == "{}" ? "{" + labelField + "}" : "{" + labelField + ", " + fields.substr(1);
    AddMiddleware(name, kTrace, itemFields, fields);
}

void ServerTest::AddCommand(std::string_view name, std::string_view fields) {
    std::string all(fields);
    const std::string nameField = "\"commandName\": \"" + std::string(name) + "\"";
    // The same splice as in AddTrace, with the same demands on the text of `fields`.
    all = all == "{}" ? "{" + nameField + "}" : "{" + nameField + ", " + all.substr(1);
    AddItem(kCommandInfo, name, all);
}

void ServerTest::WriteLoader() {
    std::string list = "[";
    for (const std::string& name : items_) {
        // The list holds just "[" until the first entry, so a size above 1 means a comma is due.
        // Names go in unescaped and must not contain quotes or backslashes. Item A gives path
        // "Items/A" and guid "gA".
        if (list.size() > 1) list += ",";
        list += R"({"name": ")" + name + R"(", "path": "Items/)" + name + R"(", "guid": "g)" + name + "\"}";
    }
    list += "]";
    WriteLoader(list);
    Corvel::DB::DBList::Clear();
}

ScriptedGameServer& ServerTest::CreateServer() {
    // Written before the component exists, so the items are listed by the time the server is
    // created. Items added afterwards need another WriteLoader.
    WriteLoader();
    Engine::SceneNode& node = Engine::SceneNode::Create("Server");
    return node.AddComponent<ScriptedGameServer>();
}

std::string ServerTest::AllLogText() const {
    std::string text;
    for (const Engine::LogEntry& entry : const_cast<Engine::TestPlayer&>(player).log().entries()) {
        text += entry.message;
        text += "\n";
    }
    return text;
}

}  // namespace ServerTests
