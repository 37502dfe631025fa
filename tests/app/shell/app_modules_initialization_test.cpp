#include "app/custom_app_modules_initialization_job.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_module_initializer.h"
#include "app/app_modules.h"
#include "app/app_modules_initialization_job.h"
#include "app/db/app/app_module_info.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/resources/resources.h"
#include "shell_test_support.h"
#include "utility/scene/scene_node_utils.h"

namespace AppModulesInitializationTests {

using Corvel::Brolt::AppModuleInitializer;
using Corvel::Brolt::AppModules;
using Corvel::Brolt::AppModulesInitializationJob;
using Corvel::DB::DBList;
using Corvel::DB::App::AppPackageInfo;
using Engine::LogType;
using ShellTests::Events;
using ShellTests::Labels;

constexpr const char* kPackage = "Corvel.DB.App.AppPackageInfo,Corvel.Brolt";
constexpr const char* kPlatform = "Corvel.DB.App.AppPlatformInfo,Corvel.Brolt";
constexpr const char* kImplementation = "Corvel.DB.App.ImplementationInfo,Corvel.Brolt";

class AppModulesInitializationTest : public ShellTests::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        AddItem("Packages/App", kPackage, "App");
        AddItem("Packages/Other", kPackage, "Other");
        AddItem("Platforms/Desktop", kPlatform, "Desktop", R"({"enabled": true, "runtimePlatforms": ["LinuxPlayer"]})");
        AddItem("Platforms/Phone", kPlatform, "Phone", R"({"enabled": true, "runtimePlatforms": ["Android"]})");
    }

    static std::string OnlyOn(const char* platform) {
        return std::string(R"("appPlatforms": {"platformSettings": [{"platformInfo": {"itemName": ")") + platform +
               R"(", "itemGuid": ""}}]})";
    }
    // An implementation item of `target` for `platform`, with a template labelled `label`.
    void AddImplementation(const std::string& name, const char* target, const char* platform, const char* label) {
        AddItem(
            "Modules/" + name, kImplementation, name,
            std::string(R"({"target": {"itemName": ")") + target + R"(", "itemGuid": ""}, )" + OnlyOn(platform) + "}");
        Write("Modules/" + name + "@Prefab.json",
              std::string(R"([{"type": "Engine.SceneNode,Engine", "name": "Impl", "components": [)") +
                  R"({"type": "ShellTests.TimedModule,ShellTests", "fields": {"label": ")" + label + R"("}}]}])");
    }

    // The module root with its registry and the application package's job (asynchronous, logged).
    std::shared_ptr<Corvel::Brolt::CustomAppModulesInitializationJob> AppJob(const char* package = "App") {
        WriteListedLoader();
        root_ = &Engine::SceneNode::Create("AppModules");
        root_->AddComponent<AppModules>();
        return AppModuleInitializer::CreatePackageInitializationJob(DBList::GetItem<AppPackageInfo>(package).get(),
                                                                    &root_->transform());
    }

    Engine::SceneNode* root_ = nullptr;
};

// Ten-millisecond modules with the default budget of 1/30 s: the check before a module
// sees more than the budget only after four modules, so a frame passes after every fourth.
TEST_F(AppModulesInitializationTest, TimeSlicedCreationYieldsAfterEveryFourthTenMillisecondModule) {
    for (int i = 0; i < 9; ++i) {
        const std::string name = "M" + std::to_string(i);
        AddModule(name, "App", 10 + i, name, 0.010f);
    }
    auto job = AppJob();
    ASSERT_EQ(job->modules.size(), 9u);
    const int32_t startFrame = Engine::Time::frameCount();
    job->Start();
    EXPECT_FALSE(job->done());
    EXPECT_FLOAT_EQ(job->progress(), 4.0f / 9.0f);
    FramesUntil([&] { return job->done(); });

    std::vector<int32_t> frames;
    for (const ShellTests::Event& event : Events()) frames.push_back(event.frame - startFrame);
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 0, 0, 0, 1, 1, 1, 1, 2}));
    EXPECT_EQ(job->progress(), 1.0f);
    EXPECT_TRUE(player.log().Contains(LogType::Log, "sec with 2(2) frames"));
    EXPECT_TRUE(player.log().Has(LogType::Log, "M0 init time: 10.00 ms"));
    // The modules live under the root, found through the registry in creation order.
    EXPECT_EQ(root_->transform().childCount(), 9);
    EXPECT_EQ(AppModules::GetInstance<ShellTests::TimedModule>()->label, "M0");
}

// Creation follows ascending priority; disabled modules, other packages' modules and modules
// that run nowhere here are left out; the platform's implementation supplies the template;
// a module without a template is skipped with an error and the others still come.
TEST_F(AppModulesInitializationTest, SelectionPriorityAndPlatformTemplates) {
    AddModule("Late", "App", 30, "Late");
    AddModule("Early", "App", 5, "Early");
    AddModule("Off", "App", 1, "Off", 0.0f, R"("enabled": false)");
    AddModule("Foreign", "Other", 2, "Foreign");
    AddModule("PhoneOnly", "App", 3, "PhoneOnly", 0.0f, OnlyOn("Phone"));
    AddModule("PhoneWithDesktopImpl", "App", 20, "PhoneOriginal", 0.0f, OnlyOn("Phone"));
    AddImplementation("PhoneWithDesktopImplDesktop", "PhoneWithDesktopImpl", "Desktop", "DesktopVariant");
    AddModule("Everywhere", "App", 25, "EverywhereOriginal");
    AddImplementation("EverywhereDesktop", "Everywhere", "Desktop", "EverywhereDesktop");
    AddModule("NoPrefab", "App", 10, "");

    auto job = AppJob();
    job->Start();
    FramesUntil([&] { return job->done(); });
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Early", "DesktopVariant", "EverywhereDesktop", "Late"}));
    EXPECT_TRUE(player.log().Has(LogType::Error, "No prefab for \"NoPrefab\""));
    EXPECT_TRUE(player.log().Has(LogType::Log,
                                 "Initialization (async) of app modules (5):\n"
                                 "[Early\nNoPrefab\nPhoneWithDesktopImpl\nEverywhere\nLate]"));
    EXPECT_EQ(root_->transform().childCount(), 4);

    // The framework's job makes the same selection, synchronously, naming clones after items.
    Events().clear();
    Engine::SceneNode& other = Engine::SceneNode::Create("Framework");
    auto framework =
        AppModulesInitializationJob::FromPackage(DBList::GetItem<AppPackageInfo>("App").get(), &other.transform());
    framework->Start();
    EXPECT_TRUE(framework->done());  // inside Start: no module job to wait for
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Early", "DesktopVariant", "EverywhereDesktop", "Late"}));
    EXPECT_EQ(other.GetChildNode(1).name(), "PhoneWithDesktopImpl");
}

// A module whose template is itself a package counts as created only once its own
// package is: the next module waits for the nested package's time-sliced creation.
TEST_F(AppModulesInitializationTest, ANestedPackageHoldsItsModuleJobUntilItIsComplete) {
    AddItem("Packages/Inner", kPackage, "Inner");
    AddItem("Modules/Nested", "Corvel.DB.App.AppModuleInfo,Corvel.Brolt", "Nested",
            R"({"packageInfo": {"itemName": "App", "itemGuid": ""}, "priority": 1})");
    Write("Modules/Nested@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "NestedRoot",
        "components": [{"type": "Corvel.Brolt.AppPackageRoot,Corvel.Brolt",
                        "fields": {"_packageReference": {"itemName": "Inner", "itemGuid": ""}}}]}])");
    AddModule("InnerA", "Inner", 1, "InnerA", 0.040f);
    AddModule("InnerB", "Inner", 2, "InnerB", 0.040f);
    AddModule("After", "App", 2, "After");

    auto job = AppJob();
    const int32_t startFrame = Engine::Time::frameCount();
    job->Start();
    FramesUntil([&] { return job->done(); });
    ASSERT_EQ(Labels(), (std::vector<std::string>{"InnerA", "InnerB", "After"}));
    EXPECT_EQ(Events()[1].frame - startFrame, 1);  // the inner job yielded after InnerA's 40 ms
    EXPECT_GE(Events()[2].frame, Events()[1].frame);
    Engine::SceneNode& nested = root_->GetChildNode(0);
    EXPECT_EQ(nested.childCount(), 2);
    EXPECT_EQ(nested.GetChildNode(0).GetComponent<ShellTests::TimedModule>()->label, "InnerA");
}

// A package that builds itself under its node, without the entry point: when the node is
// created, or in its first Start pass with `initOnStart`; synchronously, clones named
// after their items.
TEST_F(AppModulesInitializationTest, AutoInitializedPackageBuildsUnderItsOwnNode) {
    AddModule("First", "App", 1, "First");
    AddModule("Second", "App", 2, "Second");
    WriteListedLoader();
    for (const bool onStart : {false, true}) {
        SCOPED_TRACE(onStart);
        Events().clear();
        const std::string path = onStart ? "Auto/OnStart" : "Auto/OnCreation";
        Write(path + ".json", std::string(R"([{"type": "Engine.SceneNode,Engine", "name": "Auto", "components": [)") +
                                  R"({"type": "Corvel.Brolt.AppPackageAutoInitializer,Corvel.Brolt", "fields": {)" +
                                  R"("initOnStart": )" + (onStart ? "true" : "false") +
                                  R"(, "_packageReference": {"itemName": "App", "itemGuid": ""}}}]}])");
        Engine::Ref<Engine::SceneNode> prefab = Engine::Resources::Load<Engine::SceneNode>(path);
        ASSERT_TRUE(prefab);
        Engine::SceneNode& clone = Corvel::Utils::SceneNodeUtils::CloneTo(*prefab, nullptr);
        EXPECT_EQ(Labels().size(), onStart ? 0u : 2u);
        player.Step();
        EXPECT_EQ(Labels(), (std::vector<std::string>{"First", "Second"}));
        ASSERT_EQ(clone.childCount(), 2);
        EXPECT_EQ(clone.GetChildNode(0).name(), "First");
        EXPECT_TRUE(clone.keptAcrossLoads());
    }
}

}  // namespace AppModulesInitializationTests
