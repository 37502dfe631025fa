/*
 * Runs the steps that open and close frames, popups and helpers, and compares what they report as
 * executing with the state of the form, frame by frame. The fixture writes layers, forms and
 * templates as data; a test adds its flow, and CreateScreens then creates the manager and the
 * screens, so anything added later misses the loader. SlowAppearance stretches the transitions
 * over several frames to make the states between them visible. ParamsView stores the arguments a
 * form received in a static map, which Reset empties together with the static form managers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "engine/core/behaviour.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "forms/forms_types.h"
#include "forms/gui_default_layer.h"
#include "forms/gui_form.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_frame.h"
#include "forms/gui_frames.h"
#include "forms/gui_popup_info.h"
#include "forms/gui_view.h"
#include "screens/flow/flow_test_support.h"
#include "screens/flow/screen_steps.h"
#include "screens/gui_game.h"

namespace ScreenStepsTests {

namespace Actions = Corvel::Brolt::Actions;
namespace Forms = Corvel::Forms;
using Strings = std::vector<std::string>;

// An appearance whose show and hide take `frames` frames (none when immediate).
class SlowAppearance : public Engine::Behaviour, public Forms::IFormAppearance {
public:
    // The templates below don't set this field, so the default of 3 applies to all of them.
    int32_t frames = 3;
    int32_t left = 0;

    // The qualified call reaches the base class; without it this method would call itself without
    // end.
    Engine::SceneNode& sceneNode() const override { return Engine::Behaviour::sceneNode(); }
    bool isReady() const override { return left == 0; }
    // Show and Hide share one counter, so a hide that begins during a show starts again from
    // `frames`.
    void Show(bool immediate) override { left = immediate ? 0 : frames; }
    void Hide(bool immediate) override { left = immediate ? 0 : frames; }

protected:
    void Update() override {
        // From 3, three updates count 2, 1, 0, and isReady() turns true on the last. The guard
        // stops at 0, because a negative count would never read as ready.
        if (left > 0) --left;
    }
};

// The arguments each form's views got last, by form name.
std::map<std::string, Forms::GUIFormArgArrayPtr>& Params() {
    static std::map<std::string, Forms::GUIFormArgArrayPtr> params;
    return params;
}

// Sits on a child node of the form and finds the form by walking up its parents. Arguments are
// filed under the form's item name, and a later call replaces the earlier entry. Without a form or
// its info, nothing is recorded.
class ParamsView : public Forms::GUIView, public Forms::IGUIViewParamsHandler {
public:
    void OnParams(const Forms::GUIFormArgArrayPtr& argArray) override {
        const auto* form = sceneNode().GetComponentInParent<Forms::GUIForm>(true);
        if (form != nullptr && form->formInfo) Params()[form->formInfo->name()] = argArray;
    }
};

// The argument `key` the form's views got last, as T; T() without one.
template <typename T>
T Param(const char* form, const char* key) {
    // The [] lookup adds a null entry for a form not seen yet, hence the null check. A missing
    // argument and one equal to T() look the same to the caller.
    const Forms::GUIFormArgArrayPtr& args = Params()[form];
    return args != nullptr && args->Has(key) ? args->Get(key).As<T>() : T();
}

// The template text in SetUp refers to these components as
// "ScreenStepsTests.<type>,ScreenStepsTests", so names have to be changed in both places.
void RegisterTypes() {
    Engine::Reflect::Registry::RegisterLibrary("screen steps tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("ScreenStepsTests");
        Engine::ComponentClass<SlowAppearance>(module, "ScreenStepsTests.SlowAppearance")
            .Base<Engine::Behaviour>()
            .Field("frames", &SlowAppearance::frames);
        Engine::ComponentClass<ParamsView>(module, "ScreenStepsTests.ParamsView").Base<Forms::GUIView>();
    });
}

// Frames MainMenu, Shop and Missing (no template); popups Info and Unlock; Helper and Note in
// the helpers' layer; Lazy in a layer that loads templates over frames. Every form's
// appearance takes 3 frames.
class ScreenStepsTest : public FlowTestSupport::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        Forms::RegisterFormTypes();
        RegisterTypes();
        // The form managers are static, so state from an earlier test is dropped before this one's
        // data is written.
        Reset();
        for (const char* layer : {"FramesLayer", "PopupsLayer", "HelpersLayer", "SlowLayer"})
            AddItem(layer, "Corvel.Forms.GUILayerInfo,Corvel.Brolt");
        // Writes the item with a link to its layer and, if asked, the template. For "Shop" the
        // fields become {"layer": "Items/FramesLayer"}. The item type and the form component type
        // are separate arguments, because the helper forms use a popup's item with a plain
        // GUIForm.
        auto form = [&](const char* name, const char* layer, const char* info, const char* type, bool withTemplate) {
            AddItem(name, info, std::string(R"({"layer": "Items/)") + layer + R"("})");
            // The item stays listed without its template, so a step can name "Missing" and the
            // open has something to fail on.
            if (!withTemplate) return;
            // The root carries the form and its appearance, and the child "View" carries the
            // ParamsView, which is why that view searches upwards for its form.
            Write(std::string("Items/") + name + "@Prefab.json",
                  std::string(R"([{"type": "Engine.SceneNode,Engine", "name": ")") + name +
                      R"(", "components": [{"type": ")" + type +
                      R"(,Corvel.Brolt"}, {"type": "ScreenStepsTests.SlowAppearance,ScreenStepsTests"}],
                        "children": [{"name": "View", "components": [{"type": "ScreenStepsTests.ParamsView,ScreenStepsTests"}]}]}])");
        };
        form("MainMenu", "FramesLayer", "Corvel.GUIFrameInfo,Corvel.Brolt", "Corvel.GUIFrame", true);
        form("Shop", "FramesLayer", "Corvel.GUIFrameInfo,Corvel.Brolt", "Corvel.GUIFrame", true);
        form("Missing", "FramesLayer", "Corvel.GUIFrameInfo,Corvel.Brolt", "Corvel.GUIFrame", false);
        form("Info", "PopupsLayer", "Corvel.GUIPopupInfo,Corvel.Brolt", "Corvel.GUIPopup", true);
        form("Unlock", "PopupsLayer", "Corvel.GUIPopupInfo,Corvel.Brolt", "Corvel.GUIPopup", true);
        form("Helper", "HelpersLayer", "Corvel.GUIPopupInfo,Corvel.Brolt", "Corvel.Forms.GUIForm", true);
        form("Note", "HelpersLayer", "Corvel.GUIPopupInfo,Corvel.Brolt", "Corvel.Forms.GUIForm", true);
        form("Lazy", "SlowLayer", "Corvel.GUIPopupInfo,Corvel.Brolt", "Corvel.GUIPopup", true);
        // Not a form: it is the target that the menu unlock step passes to its popup.
        AddItem("Element", "Corvel.Brolt.GUIFrameMenuElementInfo,Corvel.Brolt");
    }
    void TearDown() override {
        // Done first, while the flow manager and the data of the test still exist.
        Reset();
        FlowTest::TearDown();
    }
    static void Reset() {
        Forms::GUIFormManager::Reset();
        Corvel::GUIFrames::ResetInstance();
        Corvel::GUIPopups::ResetInstance();
        Corvel::Brolt::GUIGame::ResetState();
        Params().clear();
    }
    // The manager, then the facade with its four layers.
    void CreateScreens() {
        // Has to come first: it writes the loader, and the item lookups below depend on it.
        CreateManager();
        Engine::SceneNode& node = Engine::SceneNode::Create("GUI");
        auto& game = node.AddComponent<Corvel::Brolt::GUIGame>();
        // The form used by helper steps that name no popup of their own.
        game._helperPopupInfo = Corvel::DB::DBList::GetItem<Corvel::GUIPopupInfo>("Helper");
        AddLayer<Corvel::GUIFrames>(node, "FramesLayer", true);
        AddLayer<Corvel::GUIPopups>(node, "PopupsLayer", true);
        AddLayer<Forms::GUIDefaultLayer>(node, "HelpersLayer", true);
        // The one layer that doesn't load at once, so a form in it has a record for a while before
        // it has an instance.
        AddLayer<Forms::GUIDefaultLayer>(node, "SlowLayer", false);
        // Called by hand, after the layers are in place under the node.
        game.PostInitialize();
    }
    template <typename L>
    static void AddLayer(Engine::SceneNode& parent, const char* info, bool immediate) {
        Engine::SceneNode& node = Engine::SceneNode::Create(info);
        // Attached before the layer component is added, so the component is created on a node that
        // is already part of the screens.
        node.transform().SetParent(&parent.transform(), false);
        auto& layer = node.AddComponent<L>();
        layer.layerReference =
            Corvel::DB::DBItemReference::Create(Corvel::DB::DBList::GetItem<Forms::GUILayerInfo>(info).get());
        layer.loadTemplateImmediate = immediate;
    }
    static Engine::Ref<Forms::IGUIFormInfo> Form(const char* name) {
        return Corvel::DB::DBList::GetItem<Forms::GUIFormInfo>(name);
    }
    // A form without a record and a record in state None both give "None", so tests can wait for
    // "closed" without telling the two apart.
    static std::string State(const char* name) {
        const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(Form(name));
        if (record == nullptr) return "None";
        switch (record->formState()) {
            case Forms::GUILayerFormState::None:
                return "None";
            case Forms::GUILayerFormState::Showing:
                return "Showing";
            case Forms::GUILayerFormState::Ready:
                return "Ready";
            case Forms::GUILayerFormState::Hiding:
                return "Hiding";
        }
        return "?";
    }
    // Null when there is no instance, which includes the time a template is still loading.
    static Forms::GUIForm* Instance(const char* name) {
        return Forms::GUIFormManagerUtils::FindFormInstance(Form(name)).get();
    }
    static void Open(const char* name) { Forms::GUIFormManagerUtils::SimpleOpen(Form(name), true); }
    static void OpenSlowly(const char* name) { Forms::GUIFormManagerUtils::SimpleOpen(Form(name), false); }
    static void CloseSlowly(const char* name) { Forms::GUIFormManagerUtils::SimpleClose(Form(name), false); }
    // Steps until `done` holds or `limit` frames have run; the frames run.
    int32_t StepUntil(const std::function<bool()>& done, int32_t limit = 30) {
        int32_t frames = 0;
        // The condition is tested before the first step, so one that already holds costs 0 frames.
        // Running into the limit isn't reported as a failure; callers check the condition again
        // afterwards.
        while (!done() && frames < limit) {
            player.Step();
            ++frames;
        }
        return frames;
    }
    // A flow "S" whose one step "step" is a `type` with `fields`.
    template <typename T>
    T* Step(const char* type, const std::string& fields) {
        // The flow must be added before CreateScreens, which writes the loader from the items
        // collected so far. The result is null if the step wasn't found, so tests assert on it
        // first.
        AddFlow("S", {}, {Node("step", {Component(type, fields)})});
        CreateScreens();
        return StepAt<T>("S", "step");
    }
};

TEST_F(ScreenStepsTest, ShowFrameEndsWhenTheFrameIsReadyAndReopensNothing) {
    auto* step = Step<Actions::AppActionShowGUIFrame>("Corvel.Brolt.Actions.AppActionShowGUIFrame,Corvel.Brolt",
                                                      R"({"frameInfo": "Items/MainMenu"})");
    ASSERT_NE(step, nullptr);

    // Closed: opened without arguments, running until Ready.
    ASSERT_TRUE(step->StartAction());
    EXPECT_TRUE(step->executing());
    EXPECT_EQ(State("MainMenu"), "Showing");
    ASSERT_NE(Instance("MainMenu"), nullptr);
    // A null entry and an empty list both mean no arguments; the lookup itself creates the null
    // entry if the view was never told of any.
    EXPECT_TRUE(Params()["MainMenu"] == nullptr || Params()["MainMenu"]->args.empty());
    StepUntil([&] { return !step->executing(); });
    EXPECT_EQ(State("MainMenu"), "Ready");

    // Ready: ends in its start frame, the same form left as it is.
    Forms::GUIForm* before = Instance("MainMenu");
    ASSERT_TRUE(step->StartAction());
    EXPECT_FALSE(step->executing());
    // The same pointer rules out a second instance, and showing() being false rules out a
    // restarted transition.
    EXPECT_EQ(Instance("MainMenu"), before);
    EXPECT_EQ(State("MainMenu"), "Ready");
    EXPECT_FALSE(before->showing());

    // No template: the open fails and the step ends with it.
    step->frameInfo = Corvel::DB::DBList::GetItem<Corvel::GUIFrameInfo>("Missing");
    // The result of the start is left open here. What counts is that the step is over within ten
    // frames and that no open record stays behind.
    step->StartAction();
    StepUntil([&] { return !step->executing(); }, 10);
    EXPECT_FALSE(step->executing());
    EXPECT_EQ(State("Missing"), "None");
}

TEST_F(ScreenStepsTest, ShowPopupRunsThroughTheTransitionsItsFlagsName) {
    // When the step must end: at its start, with the show transition, a frame after the
    // hide began, or with the hide transition.
    enum class End { AtStart, Shown, HideBegun, Hidden };
    struct Case {
        const char* name;
        bool showing, close, hiding;
        End end;
    };
    // waitForClose holds the step through the fully shown state, and adding waitForHiding
    // stretches that to the end of the hide. waitForHiding without waitForClose doesn't wait for a
    // close at all: the step ends with the show, as with waitForShowing.
    const Case cases[] = {
        {"no flag", false, false, false, End::AtStart},
        {"waitForShowing", true, false, false, End::Shown},
        {"waitForClose", false, true, false, End::HideBegun},
        {"waitForClose and waitForHiding", false, true, true, End::Hidden},
        {"waitForHiding alone", false, false, true, End::Shown},
    };
    auto* step = Step<Actions::AppActionShowPopup>("Corvel.Brolt.Actions.AppActionShowPopup,Corvel.Brolt",
                                                   R"({"popupInfo": "Items/Info"})");
    ASSERT_NE(step, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        step->waitForShowing = c.showing;
        step->waitForClose = c.close;
        step->waitForHiding = c.hiding;
        ASSERT_TRUE(step->StartAction());
        // Fetched anew in each row, because the row before closed the popup and its instance can't
        // be relied on.
        Forms::GUIForm* form = Instance("Info");
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->showing());
        if (c.end == End::AtStart) {
            EXPECT_FALSE(step->executing());
        } else {
            EXPECT_TRUE(step->executing());
            // Running through the whole show transition.
            while (form->showing()) {
                // Checked before each frame, so a step that ends while the popup is still coming
                // in fails here.
                EXPECT_TRUE(step->executing());
                player.Step();
            }
            ASSERT_TRUE(form->showed());
            if (c.end == End::Shown) {
                // Ends in the frame the transition ended, or the next.
                if (step->executing()) player.Step();
                EXPECT_FALSE(step->executing());
            } else {
                // Longer than the single frame of slack allowed elsewhere, so a step still running
                // is really waiting for the close.
                player.Frames(3);
                EXPECT_TRUE(step->executing()) << "held while fully shown";
                // A close that takes frames is needed, since an immediate one would skip the state
                // in which the last two cases differ.
                CloseSlowly("Info");
                ASSERT_TRUE(form->hiding());
                // One frame into the hide tells the two cases apart: HideBegun must be over by
                // now, while Hidden must go on until the state leaves "Hiding".
                player.Step();
                if (c.end == End::HideBegun) {
                    EXPECT_FALSE(step->executing());
                } else {
                    while (State("Info") == "Hiding") {
                        EXPECT_TRUE(step->executing());
                        player.Step();
                    }
                    // The step may notice the end of the hide one frame after the state changed,
                    // so it gets one more frame, and no more.
                    if (step->executing()) player.Step();
                    EXPECT_FALSE(step->executing());
                }
            }
        }
        // Brings the popup back to None for the next row. In the rows that wait for a close, the
        // hide has already begun or finished by now.
        CloseSlowly("Info");
        StepUntil([] { return State("Info") == "None"; });
        ASSERT_EQ(State("Info"), "None");
    }
}

TEST_F(ScreenStepsTest, ShowPopupWaitsForAnInstanceStillLoadingThenForItsTransition) {
    auto* step = Step<Actions::AppActionShowPopup>("Corvel.Brolt.Actions.AppActionShowPopup,Corvel.Brolt",
                                                   R"({"popupInfo": "Items/Lazy", "waitForShowing": true})");
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(step->StartAction());
    // The record exists as soon as the step has started, although the instance doesn't, so the
    // step has to wait through two phases: loading, then the show transition.
    ASSERT_NE(Forms::GUIFormManagerUtils::FindRecord(Form("Lazy")), nullptr);
    EXPECT_EQ(Instance("Lazy"), nullptr) << "the template loads over frames";
    EXPECT_TRUE(step->executing());
    StepUntil([] { return Instance("Lazy") != nullptr; });
    ASSERT_NE(Instance("Lazy"), nullptr);
    StepUntil([] { return State("Lazy") == "Ready"; });
    if (step->executing()) player.Step();
    EXPECT_FALSE(step->executing());

    // A popup without a layer: nothing to wait for.
    Corvel::GUIFrames::ResetInstance();
    Forms::GUIFormManager::Reset();
    // The step and its item are unchanged and only the form managers were reset, so the start must
    // still succeed and leave nothing running.
    ASSERT_TRUE(step->StartAction());
    EXPECT_FALSE(step->executing());
}

TEST_F(ScreenStepsTest, HidePopupClosesOnlyAReadyPopupAndCanWaitForItsEnd) {
    auto* step = Step<Actions::AppActionHidePopup>("Corvel.Brolt.Actions.AppActionHidePopup,Corvel.Brolt",
                                                   R"({"popupInfo": "Items/Info", "waitForHiding": true})");
    ASSERT_NE(step, nullptr);
    // Not open: nothing to do.
    ASSERT_TRUE(step->StartAction());
    EXPECT_FALSE(step->executing());

    // Showing: left alone.
    OpenSlowly("Info");
    ASSERT_EQ(State("Info"), "Showing");
    // A start that finds nothing to close still returns true, so the result says that the step
    // ran, not that a popup was closed.
    ASSERT_TRUE(step->StartAction());
    EXPECT_FALSE(step->executing());
    EXPECT_EQ(State("Info"), "Showing");

    // Ready: closed, and the step runs until the record is None.
    StepUntil([] { return State("Info") == "Ready"; });
    // The show left alone above has finished by itself, which proves that the early start didn't
    // turn it into a hide.
    ASSERT_EQ(State("Info"), "Ready");
    ASSERT_TRUE(step->StartAction());
    EXPECT_EQ(State("Info"), "Hiding");
    EXPECT_TRUE(step->executing());
    // Ends once the appearance has counted its frames down and the record is gone; the step must
    // be running at each check on the way.
    while (State("Info") != "None") {
        EXPECT_TRUE(step->executing());
        player.Step();
    }
    if (step->executing()) player.Step();
    EXPECT_FALSE(step->executing());
}

TEST_F(ScreenStepsTest, MenuUnlockOpensThePopupWithItsElementAndEndsAtReady) {
    auto* step = Step<Actions::AppActionShowMenuUnlock>("Corvel.Brolt.Actions.AppActionShowMenuUnlock,Corvel.Brolt",
                                                        R"({"target": "Items/Element", "popup": "Items/Unlock"})");
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(step->StartAction());
    EXPECT_TRUE(step->executing());
    const auto element = Corvel::DB::DBList::GetItem<Corvel::Brolt::GUIFrameMenuElementInfo>("Element");
    // Without this check the comparison below could pass on two nulls, since Param gives an empty
    // reference when the argument is absent.
    ASSERT_TRUE(element);
    EXPECT_EQ(Param<Engine::Ref<Corvel::DB::DBItem>>("Unlock", "item").get(), element.get());
    // Nothing closes the popup here, so the step can end within the limit only if Ready is enough
    // for it.
    StepUntil([&] { return !step->executing(); });
    EXPECT_FALSE(step->executing());
    EXPECT_EQ(State("Unlock"), "Ready") << "the step does not wait for the close";
}

TEST_F(ScreenStepsTest, HelpersShowTheirTextsOneAfterAnother) {
    AddFlow("Helpers", {},
            {Node("title", {Component("Corvel.Brolt.Actions.AppActionShowHelper,Corvel.Brolt")}),
             Node("custom",
                  {Component("Corvel.Brolt.Actions.AppActionShowHelper,Corvel.Brolt", R"({"customTextKey": "Tip"})")}),
             Node("popup", {Component("Corvel.Brolt.Actions.AppActionShowHelper,Corvel.Brolt",
                                      R"({"popupInfo": "Items/Note", "customTextKey": "Own"})")})});
    // The flow holds three steps, so it is built by hand instead of through Step, but the order is
    // the same: flow first, then the screens.
    CreateScreens();
    auto* title = StepAt<Actions::AppActionShowHelper>("Helpers", "title");
    auto* custom = StepAt<Actions::AppActionShowHelper>("Helpers", "custom");
    auto* popup = StepAt<Actions::AppActionShowHelper>("Helpers", "popup");
    ASSERT_NE(popup, nullptr);
    // The text key is the flow's name, "@" and a suffix: "Title" by default, or customTextKey if
    // the step sets one, as "Tip" does in the next check.
    EXPECT_EQ(title->text(), "Helpers@Title");
    EXPECT_EQ(custom->text(), "Helpers@Tip");

    // Started in one frame: each text is shown once the helper before it is gone.
    Strings shown;
    // Notes form and text while the form is Showing, for example "Helper Helpers@Title". A show
    // lasts several frames, so an entry equal to the last one is skipped and each show is listed
    // once.
    auto note = [&shown](const char* form) {
        const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(Form(form));
        if (record == nullptr || record->formState() != Forms::GUILayerFormState::Showing) return;
        const std::string text = Param<std::string>(form, "text");
        if (shown.empty() || shown.back() != std::string(form) + " " + text)
            shown.push_back(std::string(form) + " " + text);
    };
    for (auto* step : {title, custom, popup}) ASSERT_TRUE(step->StartAction());
    for (auto* step : {title, custom, popup}) EXPECT_TRUE(step->executing());
    // Showing and hiding take about 3 frames each, so three helpers in a row need roughly 18 and
    // some slack; 120 is just a bound that keeps a stuck step from looping forever.
    for (int32_t frame = 0; frame < 120 && (title->executing() || custom->executing() || popup->executing()); ++frame) {
        // Noted before the frame runs, so that a form which began to show in the last step is seen
        // before it can move on to Ready.
        note("Helper");
        note("Note");
        // Each helper is closed as soon as it is Ready; the step stays until it is gone.
        for (const char* form : {"Helper", "Note"}) {
            if (State(form) == "Ready") CloseSlowly(form);
        }
        player.Step();
        // A helper on screen: the step that showed it still runs.
        for (const char* form : {"Helper", "Note"}) {
            const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(Form(form));
            if (!Corvel::Brolt::GUIGame::IsPopupShowed(record)) continue;
            const std::string text = Param<std::string>(form, "text");
            // `title` and `custom` share the form "Helper", so the step behind it can be told only
            // by its text. Any other text is taken to belong to `popup`.
            const Actions::AppActionShowHelper* owner = text == "Helpers@Title" ? title
                                                        : text == "Helpers@Tip" ? custom
                                                                                : popup;
            EXPECT_TRUE(owner->executing()) << form << " " << text;
        }
    }
    // "Note" is a different form from "Helper", yet it comes last: the helpers wait for one
    // another across forms, in the order they were started.
    EXPECT_EQ(shown, Strings({"Helper Helpers@Title", "Helper Helpers@Tip", "Note Helpers@Own"}));
    // The loop can also stop at its frame limit, so this confirms that it stopped because all
    // three steps were done.
    for (auto* step : {title, custom, popup}) EXPECT_FALSE(step->executing());
}

}  // namespace ScreenStepsTests
