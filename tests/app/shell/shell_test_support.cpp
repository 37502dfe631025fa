/*
 * Records what test components do during start-up and gives the shell tests a fixture with clean
 * statics and generated item files. Components append to one process-wide event list, which the
 * fixture empties before and after each test. Items are added one by one, each leaving an entry in
 * `listed_`, and the loader is then built from those entries, so WriteListedLoader has to follow
 * the last AddItem or AddModule it should list.
 */
#include "shell_test_support.h"

#include "app/app_enter_point.h"
#include "app/app_init_steps.h"
#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/lang/errors.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"

namespace ShellTests {

std::vector<Event>& Events() {
    static std::vector<Event> events;
    return events;
}

std::vector<std::string> Labels() {
    std::vector<std::string> labels;
    for (const Event& event : Events()) labels.push_back(event.label);
    return labels;
}

void TimedModule::Awake() {
    // The event is recorded before the clock moves. Advancing the manual clock makes creation
    // appear to take `cost` seconds without any waiting.
    Events().push_back({label, Engine::Time::frameCount()});
    if (clock != nullptr) clock->Advance(cost);
}

void PostInitModule::PostInitialize() {
    Events().push_back({label, Engine::Time::frameCount()});
    if (destroyOnPostInit) Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(destroyOnPostInit.get()));
}

void TwoFramePlatformStart::OnInit() { initFrame_ = Engine::Time::frameCount(); }
// An OnInit in frame 7 gives false in frames 7 and 8 and true from frame 9 on.
bool TwoFramePlatformStart::done() const { return Engine::Time::frameCount() >= initFrame_ + 2; }

std::shared_ptr<Corvel::Jobs::IAsyncJob> ScriptedProvider::CreateInitJob() {
    if (!throwText.empty()) throw Engine::InvalidOperationException(throwText);
    // The job reads `progressNow` through this pointer, so the provider must outlive it. `job`
    // keeps the latest one for the test to finish; a throw above leaves the former value in place.
    job = std::make_shared<ScriptedJob>(&progressNow, immediate, immediateFailure);
    return job;
}

void ShellTest::SetUp() {
    AppTests::ItemDataTest::SetUp();
    // The templates written by AddModule name their component and its fields as text, so the type
    // name and the field names registered here must match that JSON.
    Engine::Reflect::Registry::RegisterLibrary("shell tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("ShellTests");
        Engine::ComponentClass<TimedModule>(module, "ShellTests.TimedModule")
            .Base<Engine::Behaviour>()
            .Field("label", &TimedModule::label)
            .Field("cost", &TimedModule::cost);
        Engine::ComponentClass<TwoFramePlatformStart>(module, "ShellTests.TwoFramePlatformStart")
            .Base<Corvel::Brolt::PlatformEnterPoint>();
    });
    Events().clear();
    TimedModule::clock = &player.clock();
    Corvel::Brolt::AppModules::Reset();
    Corvel::Brolt::AppEnterPoint::Reset();
    Corvel::Brolt::AppInitSteps::Reset();
    Corvel::Brolt::PlatformEnterPoint::initializerTypeList.clear();
}

void ShellTest::TearDown() {
    Corvel::Brolt::PlatformEnterPoint::initializerTypeList.clear();
    Corvel::Brolt::AppInitSteps::Reset();
    Corvel::Brolt::AppEnterPoint::Reset();
    Corvel::Brolt::AppModules::Reset();
    // The pointer leads into this test's player, so it must not outlive the fixture.
    TimedModule::clock = nullptr;
    Events().clear();
    AppTests::ItemDataTest::TearDown();
}

void ShellTest::AddItem(std::string_view path, std::string_view type, std::string_view name, std::string_view fields) {
    WriteItem(path, type, name, fields);
    // The guid is the name behind a "g": "First" gets "gFirst". Texts are inserted unescaped, so a
    // quote or backslash in them would break the JSON.
    listed_.push_back(R"({"name": ")" + std::string(name) + R"(", "path": ")" + std::string(path) + R"(", "guid": "g)" +
                      std::string(name) + "\"}");
}

void ShellTest::WriteListedLoader() {
    std::string items = "[";
    for (const std::string& item : listed_) {
        // A length above 1 means an item already follows the bracket. With nothing listed the
        // result is "[]".
        if (items.size() > 1) items += ",";
        items += item;
    }
    WriteLoader(items + "]");
}

void ShellTest::AddModule(std::string_view name, std::string_view package, int32_t priority, std::string_view label,
                          float cost, std::string_view fields) {
    const std::string path = "Modules/" + std::string(name);
    // The object stays open until AddItem gets the closing brace, so `fields` here is bare
    // `"name": value` pairs, while AddItem takes a whole object.
    std::string all = R"({"packageInfo": {"itemName": ")" + std::string(package) +
                      R"(", "itemGuid": ""}, "priority": )" + std::to_string(priority);
    if (!fields.empty()) all += ", " + std::string(fields);
    AddItem(path, "Corvel.DB.App.AppModuleInfo,Corvel.Brolt", name, all + "}");
    if (!label.empty()) {
        Write(path + "@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": ")" + std::string(name) +
                                         R"(Prefab", "components": [{"type": "ShellTests.TimedModule,ShellTests",
                                         "fields": {"label": ")" +
                                         std::string(label) + R"(", "cost": )" + std::to_string(cost) + "}}]}]");
    }
}

}  // namespace ShellTests
