/*
 * Writes flow items as JSON text into a test's data, then creates the manager that serves them.
 * AddFlow and AddItem write the item files and collect index entries in items_; CreateManager
 * turns those entries into the loader, so items have to be added before it is called. Root and
 * NodeAt then lead from a flow's name to a live node, while the probe and hold steps report into
 * one journal shared by the whole process.
 */
#include "screens/flow/flow_test_support.h"

#include "app/db/db_item.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/transform.h"
#include "engine/core/yield.h"
#include "engine/lang/culture.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "screens/flow/app_action_info.h"

namespace FlowTestSupport {

// The static outlives a test, so SetUp has to empty it or lines from an earlier test would show up
// in the next.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// `busy` is left alone here, so whether the step counts as executing after its start is up to the
// test.
void ProbeStep::OnStartAction() {
    ++starts;
    Journal().push_back("work " + tag);
}

// `hold` is read again after each resume, so a test ends the step by clearing it. If it is false
// at the start, both lines are noted with no yield between them.
Engine::Routine HoldStep::C_Action() {
    ++starts;
    Journal().push_back("start " + tag);
    while (hold) co_yield nullptr;
    Journal().push_back("end " + tag);
}

// These names and fields are what the JSON descriptions refer to, as in
// "FlowTests.ProbeStep,FlowTests": type, then module. The counters `starts` and `inits` are not
// registered, so data can't set them.
void RegisterTestTypes() {
    Engine::Reflect::Registry::RegisterLibrary("flow tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("FlowTests");
        Engine::ComponentClass<ProbeStep>(module, "FlowTests.ProbeStep")
            .Base<Corvel::Brolt::AppAction>()
            .Field("busy", &ProbeStep::busy)
            .Field("startable", &ProbeStep::startable)
            .Field("restartable", &ProbeStep::restartable)
            .Field("tag", &ProbeStep::tag);
        Engine::ComponentClass<HoldStep>(module, "FlowTests.HoldStep")
            .Base<Corvel::Brolt::Actions::AppActionRoutine>()
            .Field("hold", &HoldStep::hold)
            .Field("tag", &HoldStep::tag);
        Engine::ComponentClass<Flag>(module, "FlowTests.Flag")
            .Base<Engine::Behaviour>()
            .Field("value", &Flag::value)
            .Property("get", &Flag::get);
        // Both events are static members, so one pair serves all instances, and FlowTest clears
        // them around each test.
        Engine::ComponentClass<Signals>(module, "FlowTests.Signals")
            .Base<Engine::Behaviour>()
            .Event("ping", &Signals::ping)
            .Event("pong", &Signals::pong);
    });
}

void FlowTest::SetUp() {
    ItemDataTest::SetUp();
    RegisterTestTypes();
    Journal().clear();
    Signals::ping.Clear();
    Signals::pong.Clear();
}

void FlowTest::TearDown() {
    Signals::ping.Clear();
    Signals::pong.Clear();
    // Keeps a culture chosen by one test from carrying over to the next.
    Engine::CultureInfo::SetCurrentCulture(Engine::CultureInfo::InvariantCulture());
    Corvel::Brolt::AppActionsManager::Reset();
    ItemDataTest::TearDown();
}

// Doubled braces come out as single ones, and `fields` is pasted in unescaped, so it must already
// be a JSON object: type "A" with {} gives {"type": "A", "fields": {}}.
std::string FlowTest::Component(std::string_view type, std::string_view fields) {
    return Engine::Format(R"({{"type": "{0}", "fields": {1}}})", type, fields);
}

namespace {

// {"a", "b"} gives "a, b"; an empty list gives "", which still leaves a valid empty JSON array.
std::string Join(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

// Index 0 ends in 000000000001 and index 11 in 000000000012.
std::string Guid(size_t index) { return Engine::Format("0f10a000-0000-4000-8000-{0:000000000000}", index + 1); }

}  // namespace

std::string FlowTest::Node(std::string_view name, const std::vector<std::string>& components,
                           const std::vector<std::string>& children, bool active) {
    return Engine::Format(R"({{"name": "{0}", "active": {1}, "components": [{2}], "children": [{3}]}})", name,
                          active ? "true" : "false", Join(components), Join(children));
}

void FlowTest::AddFlow(std::string_view name, const std::vector<std::string>& components,
                       const std::vector<std::string>& children, int32_t priority, bool enabled, bool withTemplate) {
    // Taken before the push below, because it depends on the list's size. The index entry and the
    // template's item link must carry the same value.
    const std::string guid = Guid(items_.size());
    items_.push_back(Engine::Format(
        R"({{"name": "{0}", "path": "Flows/{0}", "guid": "{1}", "item": null, "components": []}})", name, guid));
    WriteItem(Engine::Format("Flows/{0}", name), "Corvel.Brolt.AppActionInfo,Corvel.Brolt", name,
              Engine::Format(R"({{"enabled": {0}, "priority": {1}}})", enabled ? "true" : "false", priority));
    // The item is already listed and written here, so a flow without a template can still be
    // looked up by name.
    if (!withTemplate) return;
    std::vector<std::string> rootComponents = {
        Component("Corvel.DB.DBResource,Corvel.Brolt",
                  Engine::Format(R"({{"_itemReference": {{"itemName": "{0}", "itemGuid": "{1}"}}}})", name, guid)),
        Component("Corvel.Brolt.AppActionRoot,Corvel.Brolt")};
    rootComponents.insert(rootComponents.end(), components.begin(), components.end());
    Write(Engine::Format("Flows/{0}@Prefab.json", name),
          Engine::Format(
              R"([{{"type": "Engine.SceneNode,Engine", "name": "{0}", "components": [{1}], "children": [{2}]}}])", name,
              Join(rootComponents), Join(children)));
}

void FlowTest::AddItem(std::string_view name, std::string_view type, std::string_view fields) {
    items_.push_back(
        Engine::Format(R"({{"name": "{0}", "path": "Items/{0}", "guid": "{1}", "item": null, "components": []}})", name,
                       Guid(items_.size())));
    WriteItem(Engine::Format("Items/{0}", name), type, name, fields);
}

Corvel::Brolt::AppActionsManager& FlowTest::CreateManager() {
    WriteLoader("[" + Join(items_) + "]");
    // Emptied after the loader is written, so lookups from here on don't meet entries held from
    // before.
    Corvel::DB::DBList::Clear();
    auto& manager = Engine::SceneNode::Create("Actions").AddComponent<Corvel::Brolt::AppActionsManager>();
    manager._debugSettings = Corvel::DebugSettings{true, true, true};
    manager_ = &manager;
    return manager;
}

Engine::Ref<Corvel::Brolt::AppActionInfo> FlowTest::Info(std::string_view name) const {
    return Corvel::DB::DBList::GetItem<Corvel::Brolt::AppActionInfo>(name);
}

Corvel::Brolt::AppActionRoot* FlowTest::Root(std::string_view name) const {
    if (manager_ == nullptr) return nullptr;
    return manager_->GetAction(Info(name).get()).get();
}

// For "A/B" the first pass looks for "A" and leaves "B"; the second finds no slash, takes the rest
// and empties the path. The first child of a name wins, and a missing one gives null.
Engine::SceneNode* FlowTest::NodeAt(std::string_view flow, std::string_view path) const {
    Corvel::Brolt::AppActionRoot* root = Root(flow);
    if (root == nullptr) return nullptr;
    Engine::SceneNode* node = &root->sceneNode();
    while (!path.empty() && node != nullptr) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        Engine::SceneNode* next = nullptr;
        for (int32_t i = 0; i < node->childCount() && next == nullptr; ++i) {
            if (node->GetChildNode(i).name() == name) next = &node->GetChildNode(i);
        }
        node = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return node;
}

std::vector<std::string> FlowTest::Messages(Engine::LogType type) const {
    std::vector<std::string> messages;
    for (const Engine::LogEntry& entry : const_cast<Engine::TestPlayer&>(player).log().entries()) {
        if (entry.type == type) messages.push_back(entry.message);
    }
    return messages;
}

}  // namespace FlowTestSupport
