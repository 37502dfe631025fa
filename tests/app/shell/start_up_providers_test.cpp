/*
 * Checks how the start-up providers turn their steps into jobs that complete, report progress and
 * fail. A test puts a provider on a new node, asks it for a job and starts that job; where the
 * step spans frames, it then steps the player until the job is done. Failures are read from the
 * job itself, except for an unknown scene reference, which throws before there is a job.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/platform_enter_point.h"
#include "app/providers/app_modules_init_provider.h"
#include "app/providers/app_modules_post_init_provider.h"
#include "app/providers/db_init_provider.h"
#include "app/providers/platform_init_provider.h"
#include "app/providers/scene_loader_init_provider.h"
#include "app/scenes/scenes.h"
#include "core/jobs/i_failable_job.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/reflect/type.h"
#include "shell_test_support.h"

namespace StartUpProvidersTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::PlatformEnterPoint;
using Corvel::Jobs::IAsyncJob;
using Corvel::Jobs::IFailableJob;
using ShellTests::Events;
using ShellTests::Labels;
using ShellTests::PostInitModule;

class StartUpProvidersTest : public ShellTests::ShellTest {
protected:
    template <typename P>
    P& Provider() {
        return Engine::SceneNode::Create("Provider").AddComponent<P>();
    }
    // An empty answer covers both a job that has not failed and one that cannot report failure, so
    // it says nothing about completion.
    static std::string FailureOf(const std::shared_ptr<IAsyncJob>& job) {
        auto* failable = dynamic_cast<IFailableJob*>(job.get());
        return failable != nullptr && failable->failed() ? failable->failureReason() : std::string();
    }
};

// The database step, the platform step with no registered types and the post-initialiser
// step with none all complete inside Start.
TEST_F(StartUpProvidersTest, ImmediateStepsCompleteInsideStart) {
    // Without a loader asset the database step fails; without a module root the
    // post-initialiser step does; both inside Start.
    for (const auto& job : {Provider<Corvel::Brolt::Providers::DBInitProvider>().CreateInitJob(),
                            Provider<Corvel::Brolt::Providers::AppModulesPostInitProvider>().CreateInitJob()}) {
        job->Start();
        // A failed step still counts as done; only the failure reason tells it from a successful
        // one.
        EXPECT_TRUE(job->done());
        EXPECT_NE(FailureOf(job), "");
    }

    // Supplies what the steps above lacked: a loader, here with the empty list "[]", and a module
    // root.
    WriteListedLoader();
    Engine::SceneNode::Create("AppModules").AddComponent<AppModules>();
    const std::vector<std::shared_ptr<IAsyncJob>> jobs = {
        Provider<Corvel::Brolt::Providers::DBInitProvider>().CreateInitJob(),
        Provider<Corvel::Brolt::Providers::PlatformInitProvider>().CreateInitJob(),
        Provider<Corvel::Brolt::Providers::AppModulesPostInitProvider>().CreateInitJob(),
    };
    for (const auto& job : jobs) {
        // Creating a job must not run it: the three jobs exist side by side, and each is still
        // unstarted at progress 0 when its turn comes.
        EXPECT_FALSE(job->started());
        EXPECT_EQ(job->progress(), 0.0f);
        job->Start();
        EXPECT_TRUE(job->done());
        EXPECT_EQ(job->progress(), 1.0f);
        EXPECT_EQ(FailureOf(job), "");
    }
}

// One post-initialiser per frame, in hierarchy order, completing in the frame after the
// last; one that destroys a later module leaves it out instead of calling a dead one.
TEST_F(StartUpProvidersTest, PostInitialisersOnePerFrame) {
    Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
    root.AddComponent<AppModules>();
    // Makes a node under `parent`, or directly under the module root, and uses the label as the
    // node name too. The returned reference lets the test change the module before the job starts.
    auto module = [&root](const char* label, Engine::Transform* parent = nullptr) -> PostInitModule& {
        Engine::SceneNode& node = Engine::SceneNode::Create(label);
        node.transform().SetParent(parent != nullptr ? parent : &root.transform());
        PostInitModule& added = node.AddComponent<PostInitModule>();
        added.label = label;
        return added;
    };
    PostInitModule& first = module("A");
    // A1 hangs below A while B is A's sibling, so the expected order A, A1, B shows a depth-first
    // walk; going level by level would reach B before A1.
    module("A1", &first.transform());
    module("B");
    PostInitModule& inactive = module("Inactive");
    inactive.sceneNode().SetActive(false);
    PostInitModule& doomed = module("Doomed");
    // A destroys Doomed while the job is already under way, so the job has to notice that a module
    // it still had to call is gone.
    first.destroyOnPostInit = Engine::Ref<Engine::SceneNode>(&doomed.sceneNode());

    auto job = Provider<Corvel::Brolt::Providers::AppModulesPostInitProvider>().CreateInitJob();
    const int32_t startFrame = Engine::Time::frameCount();
    job->Start();
    // The first reading is taken right after Start and the others after each frame, which gives
    // one entry more than the frames stepped.
    std::vector<float> progress{job->progress()};
    while (!job->done()) {
        player.Step();
        progress.push_back(job->progress());
    }
    EXPECT_EQ(Labels(), (std::vector<std::string>{"A", "A1", "B"}));
    std::vector<int32_t> frames;
    for (const auto& event : Events()) frames.push_back(event.frame - startFrame);
    // Frame 0 means that A ran inside Start itself, not in the first frame after it.
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 2}));
    // Four modules count, a quarter each: Inactive is left out, but Doomed keeps its share
    // although it is never called. Start runs A (0.25), the next frames run A1 (0.5) and B (0.75),
    // the third passes over Doomed (1.0), and the fourth completes the job, so progress reads 1
    // one frame before done.
    EXPECT_EQ(progress, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));
}

TEST_F(StartUpProvidersTest, PlatformStepWaitsForEachComponentUnderTheProvider) {
    // The platform step creates one component for each type in this static list. The fixture
    // clears the list around each test, so the entry does not reach other tests.
    PlatformEnterPoint::initializerTypeList = {Engine::Reflect::Type::Of<ShellTests::TwoFramePlatformStart>()};
    auto& provider = Provider<Corvel::Brolt::Providers::PlatformInitProvider>();
    auto job = provider.CreateInitJob();
    job->Start();
    EXPECT_EQ(job->progress(), 0.0f);
    // An assertion that stops the test, because the next line takes child 0.
    ASSERT_EQ(provider.transform().childCount(), 1);
    Engine::SceneNode& child = provider.sceneNode().GetChildNode(0);
    // The child node is named after the type without its namespace.
    EXPECT_EQ(child.name(), "TwoFramePlatformStart");
    EXPECT_TRUE(child.GetComponent<ShellTests::TwoFramePlatformStart>()->started());
    // OnInit ran inside Start, so the component is done two frames later, and the job completes in
    // that same frame with no extra one.
    EXPECT_EQ(FramesUntil([&] { return job->done(); }), 2);
}

// The first-scene step reports the loader's progress while it is below 1 and completes on
// the first frame that reads 1; a load that fails ends the step failed.
TEST_F(StartUpProvidersTest, SceneStepLoadsTheFirstSceneOrFails) {
    AddItem("Scenes/Items/First", "Corvel.SceneInfo,Corvel.Brolt", "First");
    // Missing is listed as an item but gets no scene file, so its reference resolves and only the
    // load fails. "Nowhere" below is not even listed, which is why it throws instead.
    AddItem("Scenes/Items/Missing", "Corvel.SceneInfo,Corvel.Brolt", "Missing");
    Write("Scenes/First.json", R"([{"name": "FirstRoot"}])");
    WriteListedLoader();
    Corvel::Scenes::Reset();
    Engine::SceneNode::Create("Scenes").AddComponent<Corvel::Scenes>();

    for (const char* scene : {"First", "Missing"}) {
        SCOPED_TRACE(scene);
        auto& provider = Provider<Corvel::Brolt::Providers::SceneLoaderInitProvider>();
        // Loading First replaces the scene this node was created in; without this the provider
        // would be destroyed while its job is still running.
        Engine::Object::DontDestroyOnLoad(Engine::Ref<Engine::Object>(&provider));
        provider._sceneReference.itemName = scene;
        auto job = provider.CreateInitJob();
        job->Start();
        // Unlike the immediate steps, this one is still open after Start, even when the load is
        // going to fail.
        EXPECT_FALSE(job->done());
        // The default limit of 200 frames keeps a load that never ends from hanging the test.
        FramesUntil([&] { return job->done(); });
        if (std::string(scene) == "First") {
            EXPECT_EQ(FailureOf(job), "");
            EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "First");
        } else {
            EXPECT_NE(FailureOf(job), "");
        }
    }
    // A reference to no scene item cannot make a job.
    auto& provider = Provider<Corvel::Brolt::Providers::SceneLoaderInitProvider>();
    provider._sceneReference.itemName = "Nowhere";
    EXPECT_THROW(provider.CreateInitJob(), Engine::InvalidOperationException);
    Corvel::Scenes::Reset();
}

}  // namespace StartUpProvidersTests
