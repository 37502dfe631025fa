/*
 * Puts the analytics module through its whole path with items and templates written as JSON: the
 * manager builds sinks from them, and events come in by a direct call, by the server event parser
 * or inside a scripted server reply. Recording sinks append one text line per operation to a list
 * shared by the whole process, and the checks compare that list, the player log and the commands
 * the scripted server was sent. Items and templates have to be written before the module is
 * created, and consent has to be on before an event can pass. The manager, the registry and the
 * announcement callbacks keep static state, so the fixture resets them on both sides of a test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/db/db_item.h"
#include "app/settings/setting_info.h"
#include "app/stores/registry.h"
#include "core/json/hash.h"
#include "core/json/json_utils.h"
#include "economy/counters/game_counter_info.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "server/game_server.h"
#include "server/server_command.h"
#include "server/support/server_test_support.h"
#include "services/analytics/analytics_event_duplicator.h"
#include "services/analytics/analytics_manager.h"
#include "services/analytics/analytics_platform.h"
#include "services/analytics/data_consent_utils.h"
#include "services/analytics/server_analytics_manager.h"
#include "services/analytics/vantry/vantry_analytics_platform.h"
#include "services/analytics/vantry/vantry_button.h"

namespace AnalyticsTests {

namespace Analytics = Corvel::Brolt::Analytics;
using Analytics::AnalyticEventType;
using Analytics::AnalyticsEventData;
using Analytics::AnalyticsManager;
using Analytics::AnalyticsPlatform;
using Analytics::AnalyticsPlatformInfo;
using Analytics::ServerAnalyticsManager;
using Analytics::Vantry::VantryAnalyticsPlatform;
using Analytics::Vantry::VantryButton;
using Engine::LogType;
using Json = nlohmann::ordered_json;

// What the recording sinks were told, "<sink> <call> <arguments>", in order.
std::vector<std::string>& Calls() {
    // The list is a function-local static, so it outlives each test. Whatever one test records
    // stays until someone clears it, which SetUp does.
    static std::vector<std::string> calls;
    return calls;
}

// An empty reference becomes "none", so a sink whose item was not set when its Init ran would show
// up as "none init" in the list instead of dereferencing null.
std::string Name(const Engine::Ref<AnalyticsPlatformInfo>& info) { return info ? info->name() : "none"; }

// A sink that records every operation it is given.
class RecordingPlatform : public AnalyticsPlatform {
public:
    void Init() override { Calls().push_back(Name(info()) + " init"); }
    void SendSourceEvent(const std::string& eventName, const Corvel::Brolt::GameCurrencyInfo* currency, int32_t count,
                         const std::string& contextItem) override {
        Record("source", eventName, currency, count, contextItem);
    }
    void SendSinkEvent(const std::string& eventName, const Corvel::Brolt::GameCurrencyInfo* currency, int32_t count,
                       const std::string& contextItem) override {
        Record("sink", eventName, currency, count, contextItem);
    }
    void SendDesignEvent(const std::string& eventName, const Engine::Any& value) override {
        // Null is tested before the value is turned into text, so an event without a value is
        // recorded as "empty": {"value": 3} ends in "name 3" and {} in "name empty".
        Calls().push_back(Name(info()) + " design " + eventName + " " + (value.IsNull() ? "empty" : value.ToString()));
    }

private:
    // Shared by both resource operations. The currency is null when the event names one that has
    // no item, and is then written "none". The brackets keep an empty context item visible, as in
    // "Sink sink name none 0 []".
    void Record(const char* kind, const std::string& eventName, const Corvel::Brolt::GameCurrencyInfo* currency,
                int32_t count, const std::string& contextItem) {
        Calls().push_back(Name(info()) + " " + kind + " " + eventName + " " +
                          (currency != nullptr ? currency->name() : "none") + " " + std::to_string(count) + " [" +
                          contextItem + "]");
    }
};

// A sink that reports no kind.
class SilentPlatform : public AnalyticsPlatform {};

// Makes the two sinks known by name, so that a JSON template can ask for them. The type and module
// names here must agree with the "type,module" strings in kRecording and kSilent.
void RegisterTypes() {
    Engine::Reflect::Registry::RegisterLibrary("analytics tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("AnalyticsTests");
        Engine::ComponentClass<RecordingPlatform>(module, "AnalyticsTests.RecordingPlatform").Base<AnalyticsPlatform>();
        Engine::ComponentClass<SilentPlatform>(module, "AnalyticsTests.SilentPlatform").Base<AnalyticsPlatform>();
    });
}

// Type strings are written as the type name, a comma and the module name. The two constants below
// are complete component objects, ready to be spliced into a template's component list.
constexpr const char* kInfo = "Corvel.Brolt.Analytics.AnalyticsPlatformInfo,Corvel.Brolt";
constexpr const char* kRecording = R"({"type": "AnalyticsTests.RecordingPlatform,AnalyticsTests"})";
constexpr const char* kSilent = R"({"type": "AnalyticsTests.SilentPlatform,AnalyticsTests"})";

// Sink items over an item database with a default store, the desktop and Android platform
// items, the consent setting, the currency "Coins" and a scripted game server.
class AnalyticsTest : public ServerTests::ServerTest {
protected:
    // The base fixture comes up first, then the static state is cleared, and only then are items
    // added, so that nothing kept from an earlier test mixes with this one's items.
    void SetUp() override {
        ServerTest::SetUp();
        RegisterTypes();
        Corvel::Private::Registry::ResetState();
        AnalyticsManager::ResetState();
        ServerAnalyticsManager::sentEventData.Clear();
        Calls().clear();
        AddItem("Corvel.DB.DBStore,Corvel.Brolt", "Local", R"({"_isDefault": true})");
        // The tests count on "Desktop" matching the device they run on and "Android" not matching
        // it. That is how AddSink can make an item that is known but gets no sink.
        AddItem("Corvel.DB.App.AppPlatformInfo,Corvel.Brolt", "Desktop",
                R"({"enabled": true, "runtimePlatforms": ["LinuxPlayer"]})");
        AddItem("Corvel.DB.App.AppPlatformInfo,Corvel.Brolt", "Android",
                R"({"enabled": true, "runtimePlatforms": ["Android"]})");
        // A default of 0 means every test starts without consent. A test that expects events to
        // arrive has to call SetConsent(true) itself.
        AddItem("Corvel.Brolt.SettingInfo,Corvel.Brolt", "DataConsent", R"({"_defaultValue": 0})");
        AddItem("Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "Coins");
        // SentEvents filters on this command name, and VantryTest's sink refers to the item as
        // "Items/sendEvent".
        AddCommand("sendEvent", R"({"background": true})");
    }
    void TearDown() override {
        AnalyticsManager::ResetState();
        // DuplicatorTest registers a callback that captures the fixture by pointer. It has to be
        // gone before the fixture is destroyed, or the next announced event would call into a dead
        // object.
        ServerAnalyticsManager::sentEventData.Clear();
        Corvel::Private::Registry::ResetState();
        ServerTest::TearDown();
    }

    // A sink item. With `platform` ("Desktop", "Android") the template sits on an implementation
    // item for that platform; `components` is the template's component list beside its item
    // resource (empty: no template at all).
    void AddSink(const std::string& name, const std::string& platform, const std::string& components) {
        // The sink item is added in every case. `owner` is the item that carries the template:
        // "Twin" on "Desktop" gives the owner "TwinDesktop", whose target points back to "Twin".
        AddItem(kInfo, name);
        std::string owner = name;
        if (!platform.empty()) {
            owner = name + platform;
            AddItem("Corvel.DB.App.ImplementationInfo,Corvel.Brolt", owner,
                    R"({"target": {"itemName": ")" + name +
                        R"(", "itemGuid": ""}, "appPlatforms": {"platformSettings": [{"platformInfo": {"itemName": ")" +
                        platform + R"(", "itemGuid": ""}, "runtime": true, "editor": false}]}})");
        }
        // Stopping here leaves the item in the database with nothing to clone, which is the state
        // the "Broken" item is meant to be in.
        if (components.empty()) return;
        Write("Items/" + owner + "@Prefab.json",
              R"([{"type": "Engine.SceneNode,Engine", "name": "T", "components": [)"
              R"({"type": "Corvel.DB.DBResource,Corvel.Brolt", "fields": {"_itemReference": {"itemName": ")" +
                  owner + R"(", "itemGuid": ""}}}, )" + components + "]}]");
    }
    // Writes the loader and a scripted server, then makes the module.
    AnalyticsManager& CreateModule() {
        // The server has to exist before the module, and SentEvents reads through this pointer.
        // Callers look up sinks as soon as this method returns, with no frame step between, so the
        // sinks must be made while the component is being added.
        server_ = &CreateServer();
        Engine::SceneNode& node = Engine::SceneNode::Create("Analytics");
        return node.AddComponent<AnalyticsManager>();
    }
    Engine::Ref<AnalyticsPlatformInfo> Info(std::string_view name) const {
        return Corvel::DB::DBList::GetItem<AnalyticsPlatformInfo>(name);
    }
    // Consent is changed through the setting item itself, as the consent code names it by the same
    // constant. The lookup's result is used directly, so the item has to be in the database
    // already.
    void SetConsent(bool on) {
        Corvel::DB::DBList::GetItem<Corvel::Brolt::SettingInfo>(Corvel::Brolt::DataConsentUtils::kSettingName)
            ->set_boolean(on);
    }
    // Builds an event by hand, bypassing the server's parser, so that a test can pass a type the
    // parser would not produce. The event name is fixed, which is why the expected calls all
    // contain "name".
    static AnalyticsEventData Event(const Engine::Ref<AnalyticsPlatformInfo>& info, AnalyticEventType type,
                                    const std::string& record) {
        AnalyticsEventData event;
        event.platformInfo = info;
        event.eventType = type;
        event.eventName = "name";
        event.jsonEventData = Corvel::Json::Hash::FromString(record);
        return event;
    }
    // The data of every in-house command sent, as JSON.
    std::vector<Json> SentEvents() const {
        std::vector<Json> sent;
        // The server's list holds every command sent, so other commands are passed over and the
        // result keeps the order of sending.
        for (const Corvel::Server::ServerCommandPtr& command : server_->sent()) {
            if (command->commandName != "sendEvent") continue;
            // ordered_json keeps keys in insertion order and compares them in that order, so an
            // expected object has to list its keys in the order in which the sink writes them.
            Json data = Json::parse(Corvel::Json::JsonUtils::ToString(command->data));
            // The expected objects carry no message id, so it is taken out before the comparison;
            // every other field must match exactly.
            data.erase("messageGuid");
            sent.push_back(data);
        }
        return sent;
    }

    // Not owned. It is null until CreateModule runs, so SentEvents may only be called after that.
    ServerTests::ScriptedGameServer* server_ = nullptr;
};

// Six items cover the ways a sink can or cannot come about: own template, implementation for this
// device, implementation for another device, a second implementation like the first, no template,
// and a kind with no overrides.
TEST_F(AnalyticsTest, TheModuleMakesOneSinkPerSupportedItemUnderItsOwnItem) {
    AddSink("Own", "", kRecording);
    AddSink("Implemented", "Desktop", kRecording);
    AddSink("Elsewhere", "Android", kRecording);
    AddSink("Twin", "Desktop", kRecording);
    AddSink("Broken", "", "");
    AddSink("Silent", "", kSilent);
    AnalyticsManager& manager = CreateModule();

    ASSERT_NE(manager.platformsRoot(), nullptr);
    ASSERT_NE(manager.eventsRoot(), nullptr);
    EXPECT_EQ(manager.platformsRoot()->name(), "Platforms");
    EXPECT_EQ(manager.eventsRoot()->name(), "Events");
    EXPECT_EQ(manager.eventsRoot()->transform().childCount(), 0);
    // Each sink found its item before it was stored, in item order.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Own init", "Implemented init", "Twin init"}));
    struct Row {
        const char* item;
        bool made;
    };
    for (const Row& row : {Row{"Own", true}, Row{"Implemented", true}, Row{"Elsewhere", false}, Row{"Twin", true},
                           Row{"Broken", false}, Row{"Silent", true}}) {
        SCOPED_TRACE(row.item);
        const Engine::Ref<AnalyticsPlatformInfo> item = Info(row.item);
        EXPECT_EQ(AnalyticsManager::HasPlatform(item.get()), row.made);
        // The lookup is also made for items without a sink; for those the row ends on the next
        // line without using the result.
        AnalyticsPlatform* platform = AnalyticsManager::GetPlatform(item.get());
        if (!row.made) continue;
        ASSERT_NE(platform, nullptr);
        // Under "Platforms"; `info` is the configured item, for an implementation too.
        EXPECT_EQ(platform->transform().parent(), &manager.platformsRoot()->transform());
        EXPECT_EQ(platform->info().get(), item.get());
    }
    // Two items built alike are two sinks.
    EXPECT_NE(AnalyticsManager::GetPlatform(Info("Implemented").get()),
              AnalyticsManager::GetPlatform(Info("Twin").get()));
    // The four are Own, Implemented, Twin and Silent. The count also shows that the failed clone
    // of "Broken" left no node behind.
    EXPECT_EQ(manager.platformsRoot()->transform().childCount(), 4);
    // The template that does not clone: one error naming it, and the others were still made.
    int32_t errors = 0;
    for (const Engine::LogEntry& entry : player.log().entries()) {
        if (entry.type != LogType::Error) continue;
        ++errors;
        EXPECT_NE(entry.message.find("Broken"), std::string::npos) << entry.message;
    }
    // The total is exactly one, so "Elsewhere", which is only meant for another device, was passed
    // over without an error.
    EXPECT_EQ(errors, 1);
    // The first sink of a kind, a derived kind included.
    EXPECT_EQ(AnalyticsManager::GetPlatform<RecordingPlatform>(), AnalyticsManager::GetPlatform(Info("Own").get()));
    EXPECT_EQ(AnalyticsManager::GetPlatform<SilentPlatform>(), AnalyticsManager::GetPlatform(Info("Silent").get()));
    // Asking for the base type matches every sink, so the answer is the first one in item order,
    // "Own".
    EXPECT_EQ(AnalyticsManager::GetPlatform<AnalyticsPlatform>(), AnalyticsManager::GetPlatform(Info("Own").get()));
    EXPECT_EQ(AnalyticsManager::GetPlatform<VantryAnalyticsPlatform>(), nullptr);
    EXPECT_FALSE(AnalyticsManager::HasPlatform(nullptr));
}

// Events are handed straight to the sink's SendEvent, so the consent check seen here does not
// depend on the server event router.
TEST_F(AnalyticsTest, ASinkIsGivenTheOperationOfTheEventsKindWithConsentOnly) {
    AddSink("Sink", "", kRecording);
    AddSink("Silent", "", kSilent);
    CreateModule();
    const Engine::Ref<AnalyticsPlatformInfo> sink = Info("Sink");
    AnalyticsPlatform& platform = *AnalyticsManager::GetPlatform(sink.get());
    // `call` is the one line the recording sink should add. Null marks a type with no operation,
    // which must add one warning instead.
    struct Case {
        AnalyticEventType type;
        const char* record;
        const char* call;
    };
    // Fields that are absent or unknown fall back instead of stopping the event: "Pebbles" has no
    // item, so the currency is null, a missing count is 0 and a missing context item is empty. A
    // count given as the text "7" is read as 7. The value 9 lies outside the named event types.
    const Case cases[] = {
        {AnalyticEventType::ResourceSource, R"({"currency": "Coins", "count": 5, "contextItem": "Case"})",
         "Sink source name Coins 5 [Case]"},
        {AnalyticEventType::ResourceSink, R"({"currency": "Pebbles"})", "Sink sink name none 0 []"},
        {AnalyticEventType::ResourceSink, R"({"currency": "Coins", "count": "7"})", "Sink sink name Coins 7 []"},
        {AnalyticEventType::Design, "{}", "Sink design name empty"},
        {AnalyticEventType::Design, R"({"value": 3})", "Sink design name 3"},
        {AnalyticEventType::None, "{}", nullptr},
        {static_cast<AnalyticEventType>(9), "{}", nullptr},
    };
    // The round without consent comes first and expects no warning for unknown types either, so
    // consent has to be checked before the event type is looked at.
    for (bool consent : {false, true}) {
        SetConsent(consent);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.record) + (consent ? " with consent" : " without consent"));
            Calls().clear();
            const size_t warnings = player.log().Count(LogType::Warning);
            platform.SendEvent(Event(sink, c.type, c.record));
            const std::vector<std::string> expected =
                consent && c.call != nullptr ? std::vector<std::string>{c.call} : std::vector<std::string>{};
            EXPECT_EQ(Calls(), expected);
            // The log keeps growing, so only the difference counts. With consent, type None gives
            // `warnings` + 1, a design event gives `warnings` + 0, and without consent both give +
            // 0.
            EXPECT_EQ(player.log().Count(LogType::Warning), warnings + (consent && c.call == nullptr ? 1u : 0u));
        }
    }
    // Each unknown type was sent twice, but only the round with consent logged it, hence one line
    // each.
    EXPECT_EQ(Count(LogType::Warning, "Unknown event type: None"), 1);
    EXPECT_EQ(Count(LogType::Warning, "Unknown event type: 9"), 1);
    // A sink that reports no kind drops every routed kind silently.
    const size_t warnings = player.log().Count(LogType::Warning);
    AnalyticsPlatform& silent = *AnalyticsManager::GetPlatform(Info("Silent").get());
    for (AnalyticEventType type :
         {AnalyticEventType::ResourceSource, AnalyticEventType::ResourceSink, AnalyticEventType::Design})
        silent.SendEvent(Event(Info("Silent"), type, R"({"currency": "Coins", "count": 1})"));
    EXPECT_EQ(player.log().Count(LogType::Warning), warnings);
    // Turned off again, the next event stays.
    SetConsent(false);
    Calls().clear();
    platform.SendEvent(Event(sink, AnalyticEventType::Design, "{}"));
    EXPECT_TRUE(Calls().empty());
}

// Sinks "Sink" and "Copy", and "Ghost", which has no sink on this device; Copy's duplicator
// copies Sink's design events, Ghost's resource sinks and its own design events. The announced
// events are kept in `announced`, with consent given.
class DuplicatorTest : public AnalyticsTest {
protected:
    void MakeDuplicatedSinks() {
        // The duplicator is a second component in the same template as Copy's recording sink, so
        // what it copies shows up under the name "Copy".
        const std::string duplicator =
            std::string(kRecording) +
            R"(, {"type": "Corvel.Brolt.Analytics.AnalyticsEventDuplicator,Corvel.Brolt", "fields": {"events": [
                 {"platformInfo": "Items/Sink", "eventType": "Design"},
                 {"platformInfo": "Items/Ghost", "eventType": "ResourceSink"},
                 {"platformInfo": "Items/Copy", "eventType": "Design"}]}})";
        AddSink("Sink", "", kRecording);
        AddSink("Copy", "", duplicator);
        AddSink("Ghost", "Android", kRecording);
        // The duplicator's fields refer to all three items, so they are all added before the
        // module builds its sinks.
        CreateModule();
        SetConsent(true);
        ServerAnalyticsManager::sentEventData.Add(
            [this](const AnalyticsEventData& e) { announced.push_back(e.platformInfo->name() + " " + e.eventName); });
        // Drops the "init" lines that the sinks recorded while the module was being made, so a
        // test sees only its own events.
        Calls().clear();
    }
    std::vector<std::string> announced;
};

// Two lists are compared for each record: what the sinks were told and what was announced. A
// sink's own call stands before the copy, so delivery has to come before the duplicator acts.
TEST_F(DuplicatorTest, ServerEventsReachTheirSinkAndDuplicatorsCopyOnlyTheListedPairsOnce) {
    MakeDuplicatedSinks();
    struct Case {
        const char* record;
        std::vector<std::string> calls;
        std::vector<std::string> announced;
    };
    // "design" in lower case is accepted as a type. The text "3" is not, nor is a platform without
    // an item, and such records are neither delivered nor announced.
    const Case cases[] = {
        {R"({"platform": "Sink", "eventType": "design", "eventName": "d", "value": 2})",
         {"Sink design d 2", "Copy design d 2"},
         {"Sink d"}},
        {R"({"platform": "Sink", "eventType": "3", "eventName": "n"})", {}, {}},
        {R"({"platform": "Nowhere", "eventType": "Design", "eventName": "n"})", {}, {}},
        // Not a listed pair: Sink's resource sinks.
        {R"({"platform": "Sink", "eventType": "ResourceSink", "eventName": "s", "currency": "Coins", "count": 2})",
         {"Sink sink s Coins 2 []"},
         {"Sink s"}},
        // No sink for Ghost, still announced, so the duplicator forwards it.
        {R"({"platform": "Ghost", "eventType": "ResourceSink", "eventName": "g", "count": 4})",
         {"Copy sink g none 4 []"},
         {"Ghost g"}},
        {R"({"platform": "Ghost", "eventType": "Design", "eventName": "g"})", {}, {"Ghost g"}},
        // Its own sink's events are never copied back to itself.
        {R"({"platform": "Copy", "eventType": "Design", "eventName": "c"})", {"Copy design c empty"}, {"Copy c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        Calls().clear();
        // Both lists are emptied for each record, so a copy made twice would show as an extra line
        // in that record's own comparison.
        announced.clear();
        ServerAnalyticsManager::ParseAndSendEvent(Corvel::Json::Hash::FromString(c.record));
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(announced, c.announced);
    }
}

// The middleware and command items are added before MakeDuplicatedSinks, because that call also
// creates the server and the module.
TEST_F(DuplicatorTest, TheMiddlewareHandsTheRepliesEventsOnInOrder) {
    AddMiddleware("Analytics", "Corvel.Brolt.MiddlewareAnalyticsEvent,Corvel.Brolt",
                  R"({"preProcess": false, "postProcessPriority": 650})");
    AddCommand("Race");
    MakeDuplicatedSinks();
    // This reply answers the "Race" command. Its events name a platform without a sink first, to
    // show that such an event does not hold up the one after it.
    server_->defaultScript.reply = [](const Corvel::Server::ServerCommand&) {
        return ServerTests::ScriptedGameServer::Json(R"({"result": true, "analyticEvents": [
            {"platform": "Ghost", "eventType": "ResourceSink", "eventName": "first", "count": 1},
            {"platform": "Sink", "eventType": "Design", "eventName": "second"}]})");
    };
    const Corvel::Server::ServerCommandPtr command = server_->CreateCommand("Race");
    command->start();
    // There is no frame step between start and this check, so the reply and its events have been
    // handled by the time start returns.
    EXPECT_TRUE(command->finished);
    // The first event is finished, copy included, before the second is delivered.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Copy sink first none 1 []", "Sink design second empty",
                                                 "Copy design second empty"}));
    EXPECT_EQ(announced, (std::vector<std::string>{"Ghost first", "Sink second"}));
}

// The in-house sink turns its events into "sendEvent" commands, so these tests read results from
// the scripted server through SentEvents and not from the recorded calls.
class VantryTest : public AnalyticsTest {
protected:
    void AddVantry() {
        AddSink("Vantry", "",
                R"({"type": "Corvel.Brolt.Analytics.Vantry.VantryAnalyticsPlatform,Corvel.Brolt",
                    "fields": {"_commandInfo": "Items/sendEvent"}})");
    }
    // Dereferences the lookup, so it may only be used between CreateModule and a reset of the
    // manager.
    VantryAnalyticsPlatform& Vantry() { return *AnalyticsManager::GetPlatform<VantryAnalyticsPlatform>(); }
    // The id is set after the component was added, so an empty `id` really leaves the button
    // without one until its first click.
    VantryButton& Button(const std::string& name, const std::string& id = "") {
        Engine::SceneNode& node = Engine::SceneNode::Create(name);
        VantryButton& button = node.AddComponent<VantryButton>();
        button.set_id(id);
        return button;
    }
};

TEST_F(VantryTest, AnEventSendsItsNameSummedResourcesAndTagsInOrder) {
    AddVantry();
    CreateModule();
    SetConsent(true);
    VantryAnalyticsPlatform::VantryEvent full;
    full.name = "Opened";
    // "Gems" is added as 3 and later as 2, so it is sent once as 5 and keeps its first place ahead
    // of "Coins". Tags are not merged or sorted.
    full.AddResource("Gems", 3);
    full.AddTag("a");
    full.AddResource("Coins", 1);
    full.AddResource("Gems", 2);
    full.AddTag("b");
    Vantry().SendEvent(full);
    VantryAnalyticsPlatform::VantryEvent bare;
    // With nothing added, the resources and tags are still sent, as an empty object and an empty
    // list.
    bare.name = "Bare";
    Vantry().SendEvent(bare);
    Vantry().SendUIClick("Play");
    EXPECT_EQ(SentEvents(),
              (std::vector<Json>{
                  Json::parse(R"({"eventName": "Opened", "resources": {"Gems": 5, "Coins": 1}, "tags": ["a", "b"]})"),
                  Json::parse(R"({"eventName": "Bare", "resources": {}, "tags": []})"),
                  Json::parse(
                      R"({"eventName": "ButtonClick", "resources": {"UIClick": 1}, "tags": ["UI", "Button", "Play"]})"),
              }));
    // Routed server events reach no operation of the in-house sink.
    Vantry().SendEvent(Event(Info("Vantry"), AnalyticEventType::Design, "{}"));
    EXPECT_EQ(SentEvents().size(), 3u);
    // Sums are held within the int32 range.
    VantryAnalyticsPlatform::VantryEvent big;
    // Twice 2147483000 is 4294966000, above the int32 maximum of 2147483647. Plain wrapping would
    // give -1296, so the sum has to be formed in a wider type or checked before it is stored.
    big.AddResource("Up", 2147483000);
    big.AddResource("Up", 2147483000);
    big.AddResource("Down", -2147483000);
    big.AddResource("Down", -2147483000);
    int32_t up = 0, down = 0;
    ASSERT_TRUE(big.resources.TryGetValue("Up", up));
    ASSERT_TRUE(big.resources.TryGetValue("Down", down));
    EXPECT_EQ(up, 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value cannot
    // be spelled as one negated int literal.
    EXPECT_EQ(down, -2147483647 - 1);
}

TEST_F(VantryTest, WithoutConsentNothingIsSentUntilItIsGiven) {
    AddVantry();
    CreateModule();
    VantryButton& button = Button("Play");
    button.OnClick();
    Vantry().SendUIClick("Direct");
    EXPECT_TRUE(SentEvents().empty());
    SetConsent(true);
    button.OnClick();
    // One event and not three: the click and the direct call made before consent were dropped, not
    // kept for later. The assertion also guards the index on the next line.
    ASSERT_EQ(SentEvents().size(), 1u);
    EXPECT_EQ(SentEvents()[0]["tags"], Json::parse(R"(["UI", "Button", "Play"])"));
}

TEST_F(VantryTest, AButtonReportsItsIdOrKeepsItsNodesNameAndWithoutASinkWarnsOnce) {
    AddVantry();
    CreateModule();
    SetConsent(true);
    VantryButton& named = Button("Shop", "OpenShop");
    VantryButton& unnamed = Button("Garage");
    named.OnClick();
    unnamed.OnClick();
    EXPECT_EQ(unnamed.id(), "Garage");
    // The first click stored the node's name as the id. Renaming the node afterwards must not
    // change what the button reports, so the third tag stays "Garage".
    unnamed.sceneNode().set_name("Renamed");
    unnamed.OnClick();
    std::vector<std::string> thirdTags;
    // The tags are "UI", "Button" and the id, so index 2 is the id.
    for (const Json& sent : SentEvents()) thirdTags.push_back(sent["tags"][2].get<std::string>());
    EXPECT_EQ(thirdTags, (std::vector<std::string>{"OpenShop", "Garage", "Garage"}));

    // Without an in-house sink: the id is still filled, one warning per button, nothing sent.
    AnalyticsManager::ResetState();
    const size_t sent = SentEvents().size();
    VantryButton& lonely = Button("Lonely");
    VantryButton& other = Button("Other");
    for (int i = 0; i < 3; ++i) lonely.OnClick();
    other.OnClick();
    EXPECT_EQ(lonely.id(), "Lonely");
    // Three clicks on one button and one on the other make two warnings, so the note that a
    // warning was given belongs to the button and is not shared.
    EXPECT_EQ(Count(LogType::Warning, "No in-house analytics platform"), 2);
    EXPECT_EQ(SentEvents().size(), sent);
}

}  // namespace AnalyticsTests
