/*
 * Checks three flow steps that wait: for another flow to end, for the screens to reach a given
 * state, and for a popup to go away. Each test first writes its items, prefabs and flows as JSON,
 * then calls CreateManager(), fetches a step with StepAt() and starts it by hand. Between player
 * frames it opens and closes forms or releases a hold, and reads executing() to see when the wait
 * ends. The two form tests also build a facade with a frame layer and a popup layer, whose static
 * state is cleared around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "engine/core/behaviour.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_sink.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "forms/forms_types.h"
#include "forms/gui_default_layer.h"
#include "forms/gui_form.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_frame.h"
#include "forms/gui_frames.h"
#include "forms/gui_popup_info.h"
#include "screens/flow/flow_test_support.h"
#include "screens/flow/wait_steps.h"
#include "screens/gui_game.h"

namespace WaitStepsTests {

namespace Actions = Corvel::Brolt::Actions;
namespace Forms = Corvel::Forms;

// A form appearance whose readiness the template sets: a form that is not ready stays
// Showing.
class Appearance : public Engine::Behaviour, public Forms::IFormAppearance {
public:
    // Filled from the prefab's "fields" under the registered name, so one class serves both the
    // ready forms and Slow.
    bool ready = true;
    Engine::SceneNode& sceneNode() const override { return Engine::Behaviour::sceneNode(); }
    bool isReady() const override { return ready; }
    void Show(bool) override {}
    void Hide(bool) override {}
};

// The prefabs from AddForms() name the type "WaitStepsTests.Appearance,WaitStepsTests", so the
// class and module names here must match that string.
void RegisterTypes() {
    Engine::Reflect::Registry::RegisterLibrary("wait steps tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("WaitStepsTests");
        Engine::ComponentClass<Appearance>(module, "WaitStepsTests.Appearance")
            .Base<Engine::Behaviour>()
            .Field("ready", &Appearance::ready);
    });
}

// Frames MainMenu and Shop, popups Slow (never gets Ready) and Quick; the facade registers
// the two layers.
class WaitStepsTest : public FlowTestSupport::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        Forms::RegisterFormTypes();
        RegisterTypes();
        Reset();
    }
    void TearDown() override {
        Reset();
        FlowTest::TearDown();
    }
    // The manager, both layers and GUIGame keep static state; clearing it before and after a test
    // keeps one test's forms and layers out of the next.
    static void Reset() {
        Forms::GUIFormManager::Reset();
        Corvel::GUIFrames::ResetInstance();
        Corvel::GUIPopups::ResetInstance();
        Corvel::Brolt::GUIGame::ResetState();
    }
    void AddForms() {
        AddItem("FramesLayer", "Corvel.Forms.GUILayerInfo,Corvel.Brolt");
        AddItem("PopupsLayer", "Corvel.Forms.GUILayerInfo,Corvel.Brolt");
        auto form = [&](const char* name, const char* layer, const char* info, const char* type, bool ready) {
            AddItem(name, info, std::string(R"({"layer": "Items/)") + layer + R"("})");
            Write(std::string("Items/") + name + "@Prefab.json",
                  std::string(R"([{"type": "Engine.SceneNode,Engine", "name": ")") + name +
                      R"(", "components": [{"type": ")" + type +
                      R"(,Corvel.Brolt"}, {"type": "WaitStepsTests.Appearance,WaitStepsTests", "fields": {"ready": )" +
                      (ready ? "true" : "false") + "}}]}]");
        };
        form("MainMenu", "FramesLayer", "Corvel.GUIFrameInfo,Corvel.Brolt", "Corvel.GUIFrame", true);
        form("Shop", "FramesLayer", "Corvel.GUIFrameInfo,Corvel.Brolt", "Corvel.GUIFrame", true);
        form("Slow", "PopupsLayer", "Corvel.GUIPopupInfo,Corvel.Brolt", "Corvel.GUIPopup", false);
        form("Quick", "PopupsLayer", "Corvel.GUIPopupInfo,Corvel.Brolt", "Corvel.GUIPopup", true);
    }
    // The facade with its two layers, after the loader is written.
    void CreateFacade() {
        Engine::SceneNode& node = Engine::SceneNode::Create("GUI");
        auto& game = node.AddComponent<Corvel::Brolt::GUIGame>();
        AddLayer<Corvel::GUIFrames>(node, "FramesLayer");
        AddLayer<Corvel::GUIPopups>(node, "PopupsLayer");
        // Comes last, when both layers exist and have their item references.
        game.PostInitialize();
    }
    template <typename L>
    static void AddLayer(Engine::SceneNode& parent, const char* info) {
        Engine::SceneNode& node = Engine::SceneNode::Create(info);
        node.transform().SetParent(&parent.transform(), false);
        auto& layer = node.AddComponent<L>();
        // The layer item is looked up by the same name as the node, so AddForms() must have
        // written it before.
        layer.layerReference =
            Corvel::DB::DBItemReference::Create(Corvel::DB::DBList::GetItem<Forms::GUILayerInfo>(info).get());
        layer.loadTemplateImmediate = true;
    }
    static Engine::Ref<Forms::IGUIFormInfo> Form(const char* name) {
        return Corvel::DB::DBList::GetItem<Forms::GUIFormInfo>(name);
    }
    static void Open(const char* name) { Forms::GUIFormManagerUtils::SimpleOpen(Form(name), true); }
    static void Close(const char* name) { Forms::GUIFormManagerUtils::SimpleClose(Form(name), true); }
};

TEST_F(WaitStepsTest, WaitForOtherEndsWithTheOtherFlow) {
    AddFlow("Other", {Component(kHold, R"({"hold": true})")});
    // The second step has no fields at all, which covers a wait without a target flow.
    AddFlow("W", {},
            {Node("wait", {Component("Corvel.Brolt.Actions.AppActionWaitForOther,Corvel.Brolt",
                                     R"({"targetActionInfo": "Flows/Other"})")}),
             Node("rootless", {Component("Corvel.Brolt.Actions.AppActionWaitForOther,Corvel.Brolt")})});
    CreateManager();
    auto* wait = StepAt<Actions::AppActionWaitForOther>("W", "wait");
    auto* rootless = StepAt<Actions::AppActionWaitForOther>("W", "rootless");
    // Nothing runs in Other yet, so both steps must end inside StartAction(), without a player
    // frame.
    wait->StartAction();
    rootless->StartAction();
    EXPECT_FALSE(wait->executing()) << "the other flow is idle";
    EXPECT_FALSE(rootless->executing()) << "no root";

    Root("Other")->StartAction(false);
    wait->StartAction();
    EXPECT_TRUE(wait->executing());
    // Releasing the hold lets Other finish; the wait must notice that by itself within the two
    // frames.
    StepAt<FlowTestSupport::HoldStep>("Other", "")->hold = false;
    player.Frames(2);
    EXPECT_FALSE(wait->executing());
}

TEST_F(WaitStepsTest, GUIStateWaitEndsAFrameAfterTheScreensReachTheState) {
    AddForms();
    // The wanted state is MainMenu as the current frame and an empty popup list, so a Ready popup
    // breaks it.
    AddFlow("W", {},
            {Node("state", {Component("Corvel.Brolt.Actions.AppActionWaitForGUIState,Corvel.Brolt",
                                      R"({"frames": ["Items/MainMenu"],
                                                   "popups": []})")})});
    CreateManager();
    auto* wait = StepAt<Actions::AppActionWaitForGUIState>("W", "state");
    ASSERT_NE(wait, nullptr);

    // No layers yet: no current frame, a wrong state.
    EXPECT_FALSE(wait->CalculateState());
    CreateFacade();
    wait->StartAction();
    EXPECT_TRUE(wait->executing());
    Open("Shop");
    player.Step();
    EXPECT_TRUE(wait->executing()) << "another frame on top";

    Open("MainMenu");
    Open("Slow");  // Showing, never Ready: it does not count
    // CalculateState() looks at the screens at once, while executing() changes later, as the two
    // steps below show.
    EXPECT_TRUE(wait->CalculateState());
    player.Step();
    EXPECT_TRUE(wait->executing()) << "one frame behind";
    player.Step();
    EXPECT_FALSE(wait->executing());

    // Already in the state: it ends in its start frame.
    wait->StartAction();
    EXPECT_FALSE(wait->executing());

    // A Ready popup that is not listed makes the state wrong.
    Open("Quick");
    player.Step();
    EXPECT_FALSE(wait->CalculateState());
    wait->StartAction();
    EXPECT_TRUE(wait->executing());
    // With Quick gone the state is right again, and the running wait ends without a new start.
    Close("Quick");
    player.Frames(3);
    EXPECT_FALSE(wait->executing());
}

TEST_F(WaitStepsTest, PopupWaitRunsWhileThePopupIsShown) {
    AddForms();
    AddFlow("W", {},
            {Node("popup", {Component("Corvel.Brolt.Actions.AppActionWaitPopupShowed,Corvel.Brolt",
                                      R"({"targetPopup": "Items/Slow"})")})});
    CreateManager();
    CreateFacade();
    auto* wait = StepAt<Actions::AppActionWaitPopupShowed>("W", "popup");
    wait->StartAction();
    EXPECT_FALSE(wait->executing()) << "not shown: ended in its start frame";

    // Slow stays Showing, yet it counts as shown for this step, unlike in the GUI state wait,
    // which ignores it until it is Ready.
    Open("Slow");
    wait->StartAction();
    EXPECT_TRUE(wait->executing());
    Close("Slow");
    player.Frames(3);
    EXPECT_FALSE(wait->executing());
}

}  // namespace WaitStepsTests
