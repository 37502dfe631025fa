#include "app/app_enter_point.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_init_steps.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "shell_test_support.h"

namespace AppEnterPointTests {

using Corvel::Brolt::AppEnterPoint;
using Corvel::Brolt::AppInitSteps;
using Engine::LogType;
using ShellTests::ScriptedProvider;

class AppEnterPointTest : public ShellTests::ShellTest {
protected:
    // An entry point node with a loading screen; its steps are added with Step().
    void SetUp() override {
        ShellTest::SetUp();
        Fresh();
    }

    // A new entry point and a clean start-up state.
    void Fresh() {
        if (held_) Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(held_.get()));
        AppEnterPoint::Reset();
        AppInitSteps::Reset();
        player.log().Clear();
        node_ = &Engine::SceneNode::Create("EnterPoint");
        held_ = Engine::Ref<Engine::SceneNode>(node_);
        screen_ = &Engine::SceneNode::Create("LoadingScreen");
        screen_->transform().SetParent(&node_->transform());
        screen_->SetActive(false);
        point_ = &node_->AddComponent<AppEnterPoint>();
        point_->loadingScreen = Engine::Ref<Engine::SceneNode>(screen_);
    }

    ScriptedProvider& Step(const std::string& name, float weight, bool immediate = true) {
        Engine::SceneNode& child = Engine::SceneNode::Create(name);
        child.transform().SetParent(&node_->transform());
        ScriptedProvider& provider = child.AddComponent<ScriptedProvider>();
        provider.immediate = immediate;
        point_->_steps.push_back({name, weight, Engine::Ref<Engine::Object>(&child)});
        return provider;
    }

    std::vector<std::string> RecordNames() const {
        std::vector<std::string> names;
        for (const AppInitSteps::TimeStep& step : AppInitSteps::timeSteps()) names.push_back(step.name);
        return names;
    }

    Engine::SceneNode* node_ = nullptr;
    Engine::Ref<Engine::SceneNode> held_;  // the entry point's node, until it goes
    Engine::SceneNode* screen_ = nullptr;
    AppEnterPoint* point_ = nullptr;
};

// A step of weight 2 that takes three frames, after a step worth 1, in a list of total
// weight 4: each pending frame reads (1 + p * 2) / 4; the immediate steps cost no frame.
TEST_F(AppEnterPointTest, ProgressTraceOfAPendingStepBetweenImmediateOnes) {
    Step("DB", 1.0f);
    ScriptedProvider& slow = Step("Modules", 2.0f, false);
    Step("Music", 1.0f);
    Engine::Ref<Engine::SceneNode> alive(node_);

    player.Step();  // first run: start records, loading screen shown, then one frame's wait
    EXPECT_TRUE(AppEnterPoint::initStarted());
    EXPECT_TRUE(screen_->activeSelf());
    EXPECT_EQ(AppEnterPoint::initProgress(), 0.0f);
    const AppInitSteps::TimeStep& first = AppInitSteps::timeSteps().front();
    EXPECT_EQ(first.title, "Enter point start on: 0.017 s (0.017 s)");  // the first delta is its time
    EXPECT_TRUE(player.log().Has(LogType::Log, "Show GUI on: 0.017 s (0.000 s)"));

    std::vector<float> trace;
    for (float p : {0.0f, 0.25f, 0.5f}) {
        slow.progressNow = p;
        player.Step();
        trace.push_back(AppEnterPoint::initProgress());
    }
    EXPECT_EQ(trace, (std::vector<float>{0.25f, (1 + 0.25f * 2) / 4, (1 + 0.5f * 2) / 4}));
    EXPECT_EQ(point_->currentStep(), 1);

    slow.job->Finish();
    player.Step();  // the pending step finishes and the last one runs in the same frame
    EXPECT_EQ(AppEnterPoint::initProgress(), 1.0f);
    EXPECT_EQ(RecordNames(),
              (std::vector<std::string>{"Enter point start", "Show GUI", "Start DB", "Finish DB", "Start Modules",
                                        "Finish Modules", "Start Music", "Finish Music"}));
    // Finishing "Modules" took four frames after it started.
    const auto& steps = AppInitSteps::timeSteps();
    EXPECT_EQ(steps[5].title, "Finish Modules on: 0.083 s (0.050 s)");

    player.Step();
    EXPECT_TRUE(alive);  // two frames after the last step, then the node goes
    player.Step();
    EXPECT_FALSE(alive);
    EXPECT_EQ(RecordNames().back(), "Enter point finish");
    EXPECT_EQ(AppEnterPoint::initProgress(), 1.0f);
    EXPECT_FALSE(AppEnterPoint::initFailure().has_value());
}

TEST_F(AppEnterPointTest, EmptyListAndImmediateStepsEndInTheFrameAfterShowGUI) {
    for (const bool withSteps : {false, true}) {
        SCOPED_TRACE(withSteps);
        Fresh();
        if (withSteps) {
            Step("DB", 1.0f);
            Step("Platform", 3.0f);
        }
        Engine::Ref<Engine::SceneNode> alive(node_);
        player.Step();
        EXPECT_EQ(AppEnterPoint::initProgress(), 0.0f);
        player.Step();
        EXPECT_EQ(AppEnterPoint::initProgress(), 1.0f);
        // The steps' records come in pairs, all in the frame after "Show GUI".
        const auto& records = AppInitSteps::timeSteps();
        ASSERT_EQ(records.size(), withSteps ? 6u : 2u);
        for (size_t i = 2; i < records.size(); ++i) EXPECT_EQ(records[i].time, records[2].time);
        player.Step();
        EXPECT_TRUE(alive);
        player.Step();
        EXPECT_FALSE(alive);
    }
}

// A failed start-up stops at the failing step: the error names it, no later step runs, the
// progress stays below 1, the entry point stays, and the failure is exposed.
TEST_F(AppEnterPointTest, AFailedStepStopsStartUp) {
    struct Case {
        const char* what;
        float secondWeight;
        bool notAProvider;
        const char* failure;  // the second step's job ends failed with it
        const char* throws;   // the second step's provider throws it
        const char* step;
        const char* reason;
    };
    const Case cases[] = {
        {"job ends failed", 1, false, "the scene is missing", "", "Scene", "the scene is missing"},
        {"provider throws", 1, false, "", "no scene item", "Scene", "no scene item"},
        {"not a provider", 1, true, "", "", "Scene", "its initializer is not a start-up provider"},
        {"weights", -2, false, "", "", "", "the steps' weights sum to 0, not to a positive value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Step("DB", 1.0f);
        ScriptedProvider& second = Step("Scene", c.secondWeight);
        second.immediateFailure = c.failure;
        second.throwText = c.throws;
        if (c.notAProvider) Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&second));
        Step("Later", 1.0f);
        Engine::Ref<Engine::SceneNode> alive(node_);

        player.Frames(5);
        ASSERT_TRUE(AppEnterPoint::initFailure().has_value());
        EXPECT_EQ(AppEnterPoint::initFailure()->step, c.step);
        EXPECT_EQ(AppEnterPoint::initFailure()->reason, c.reason);
        const std::string error = *c.step == '\0' ? std::string("Start-up failed: ") + c.reason
                                                  : std::string("Start-up step \"") + c.step + "\" failed: " + c.reason;
        EXPECT_TRUE(player.log().Has(LogType::Error, error));
        const std::vector<std::string> names = RecordNames();
        EXPECT_EQ(std::count(names.begin(), names.end(), "Start Later"), 0);
        EXPECT_EQ(std::count(names.begin(), names.end(), "Finish Scene"), 0);
        EXPECT_LT(AppEnterPoint::initProgress(), 1.0f);
        EXPECT_TRUE(alive);
    }
}

}  // namespace AppEnterPointTests
