/*
 * Drives the form manager and its helpers against working layers: layers enter a static registry,
 * forms are opened and closed through the helpers, and the outcome is read from form records,
 * callbacks and the journal. Two switches control the timing. With loadTemplateImmediate on, a
 * template loads within the open call, otherwise the record stays in Showing until later frames;
 * with an appearance's ready flag off, a show or hide stays pending. Routines started on a bare
 * behaviour and advanced by the player show at which frame a wait ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "forms/forms_test_support.h"
#include "forms/gui_extra_utils.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_stack_layer.h"

namespace FormsTests {
namespace GuiFormManagerTests {

using Corvel::GUIExtraUtils;
using Forms::GUIDefaultLayer;
using Forms::GUIFormManager;
using Forms::GUIFormManagerUtils;
using Forms::GUILayerFormState;
using Strings = std::vector<std::string>;

// Gives the tests a behaviour to start routines on, so it needs no code of its own.
class Runner : public Engine::Behaviour {};

class ManagerTest : public FormsFixture {
protected:
    Ref<Forms::IGUIFormLayerInfo> LayerItem(const std::string& name) {
        return Corvel::DB::DBList::GetItem<Forms::GUILayerInfo>(name);
    }
    // Creates a layer and registers it, checking that it wasn't refused. Pass immediate as false
    // to hold an open in Showing after the call returns.
    GUIDefaultLayer& Registered(const std::string& layerName, bool immediate = true) {
        auto& layer = MakeLayerOf<GUIDefaultLayer>(layerName);
        layer.loadTemplateImmediate = immediate;
        EXPECT_TRUE(GUIFormManager::AddLayer(layer.layerInfo(), Ref<Forms::IGUILayer>(&layer)));
        return layer;
    }
    // The callback notes whether it was given a form. It copies name because it may run well after
    // this helper has returned, for instance when a pending open is cancelled.
    Forms::GUIFormManagerUtils::SimpleOpenParams OpenParams(const std::string& name) {
        Forms::GUIFormManagerUtils::SimpleOpenParams params;
        params.formInfo = Info(name);
        params.callback = [name](const Ref<Forms::GUIForm>& form) {
            Journal().push_back("opened " + name + (form ? " form" : " none"));
        };
        return params;
    }
};

// Of the four layers under Root the scan accepts one, Popups. Layer loses its place to the one
// registered by hand, Empty has no info to be registered under, and Nowhere is inactive.
TEST_F(ManagerTest, ScanRegistersActiveLayersAndDestructionRemovesOnlyItsOwn) {
    auto& root = Engine::SceneNode::Create("Root");
    auto& pages = MakeLayerOf<GUIDefaultLayer>("Layer", &root.transform());
    auto& empty = Engine::SceneNode::Create("Empty");
    empty.transform().SetParent(&root.transform(), false);
    empty.AddComponent<GUIDefaultLayer>();
    auto& hidden = MakeLayerOf<GUIDefaultLayer>("Nowhere", &root.transform());
    hidden.sceneNode().SetActive(false);
    auto& popups = MakeLayerOf<Forms::GUIStackLayer>("Popups", &root.transform());
    // A layer for the same info elsewhere is refused.
    auto& duplicate = MakeLayerOf<GUIDefaultLayer>("Layer");
    // Registered before the manager exists, so this layer already holds the place when the scan
    // reaches the one with the same info under Root.
    EXPECT_TRUE(GUIFormManager::AddLayer(duplicate.layerInfo(), Ref<Forms::IGUILayer>(&duplicate)));
    // Adding the component runs the scan, so the whole tree has to be ready before this line.
    auto& manager = root.AddComponent<GUIFormManager>();
    EXPECT_EQ(Count(Engine::LogType::Error, "Empty layer at Root/Empty"), 1);
    EXPECT_EQ(Count(Engine::LogType::Error, "Duplicate layer Layer"), 1);
    EXPECT_EQ(GUIFormManager::GetLayer(LayerItem("Layer")).get(), static_cast<Forms::IGUILayer*>(&duplicate));
    EXPECT_FALSE(GUIFormManager::GetLayer(LayerItem("Nowhere")));
    // Layers come back in the order they were registered: duplicate, added by hand, then popups
    // from the scan.
    const std::vector<Ref<Forms::IGUILayer>> layers = GUIFormManager::layers();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[1].get(), static_cast<Forms::IGUILayer*>(&popups));
    (void)pages;

    // The manager removes what its scan added; the layer registered from elsewhere stays.
    Engine::Object::DestroyImmediate(Ref<Engine::Object>(&manager));
    EXPECT_FALSE(GUIFormManager::GetLayer(LayerItem("Popups")));
    EXPECT_EQ(GUIFormManager::GetLayer(LayerItem("Layer")).get(), static_cast<Forms::IGUILayer*>(&duplicate));

    // A dead entry reads as none and the next layer for its info replaces it quietly.
    Engine::Object::DestroyImmediate(Ref<Engine::Object>(&duplicate.sceneNode()));
    EXPECT_FALSE(GUIFormManager::GetLayer(LayerItem("Layer")));
    EXPECT_TRUE(GUIFormManager::layers().empty());
    // The scan turned pages down while duplicate held the place. Now it is accepted, and the error
    // count stays at the one from the scan.
    EXPECT_TRUE(GUIFormManager::AddLayer(pages.layerInfo(), Ref<Forms::IGUILayer>(&pages)));
    EXPECT_EQ(Count(Engine::LogType::Error, "Duplicate layer Layer"), 1);
}

// Takes requests through the states in which a form can be found. The callback runs once per open,
// with the form when there is a ready one and with none otherwise.
TEST_F(ManagerTest, SimpleOpenByRecordState) {
    // No layer registered: nothing opens, the callback runs at once with none.
    GUIFormManagerUtils::SimpleOpen(OpenParams("Page"));
    EXPECT_EQ(Journaled(), Strings{"opened Page none"});

    GUIDefaultLayer& layer = Registered("Layer");
    Journal().clear();
    auto first = std::make_shared<Forms::GUIFormArgArray>();
    auto params = OpenParams("Page");
    params.argArray = first;
    GUIFormManagerUtils::SimpleOpen(params);  // none: opens
    EXPECT_EQ(Journaled("opened"), Strings{"opened Page form"});
    const auto record = layer.FindRecord(Info("Page"));
    ASSERT_EQ(record->formState_, GUILayerFormState::Ready);
    // Kept to show further down that refreshing a ready form leaves the record's arguments as the
    // first open left them.
    const Forms::GUIFormArgArrayPtr kept = record->argArray_;

    // Ready: the views get the new arguments, the record keeps its own.
    Journal().clear();
    params.argArray = std::make_shared<Forms::GUIFormArgArray>();
    // The form is Ready, so it is refreshed in place and not opened anew. The views get their
    // arguments in view order, B before A, and the callback runs after them.
    GUIFormManagerUtils::SimpleOpen(params);
    EXPECT_EQ(Journaled(), (Strings{"params B", "params A", "opened Page form"}));
    EXPECT_EQ(record->argArray_, kept);
    EXPECT_NE(record->argArray_, params.argArray);

    // restartAppearanceOnRefresh: hidden at once and shown again, the views untouched.
    Journal().clear();
    // Without arguments the refresh sends no params to the views, so the journal shows the
    // appearance alone.
    params.argArray = nullptr;
    params.restartAppearanceOnRefresh = true;
    GUIFormManagerUtils::SimpleOpen(params);
    EXPECT_EQ(Journaled(), (Strings{"disappear now", "appear play", "opened Page form"}));
    // restartViews: every view hidden, then every view shown.
    Journal().clear();
    params.restartAppearanceOnRefresh = false;
    params.restartViews = true;
    GUIFormManagerUtils::SimpleOpen(params);
    EXPECT_EQ(Journaled(), (Strings{"hide B", "hide A", "show B", "show A", "opened Page form"}));

    // Showing while the template loads: the callback runs at once with none.
    layer.loadTemplateImmediate = false;
    Journal().clear();
    // The first call starts the load and its callback stays pending; the second finds the record
    // in Showing and is answered at once. That is why two opens give one line until the close
    // releases the other.
    GUIFormManagerUtils::SimpleOpen(OpenParams("Plain"));
    GUIFormManagerUtils::SimpleOpen(OpenParams("Plain"));
    EXPECT_EQ(Journaled(), Strings{"opened Plain none"});
    // An open the layer cancels calls back with none.
    GUIFormManagerUtils::SimpleClose(Info("Plain"));
    EXPECT_EQ(Journaled(), (Strings{"opened Plain none", "opened Plain none"}));
}

// A close calls back once whether or not there was something to close, so a caller can count on
// it: calls reaches 1 without a layer, 2 without a record and 3 after a real hide.
TEST_F(ManagerTest, SimpleCloseAndLookUps) {
    int32_t calls = 0;
    Forms::GUIFormManagerUtils::SimpleCloseParams close;
    close.formInfo = Info("Page");
    close.callback = [&calls] { ++calls; };
    GUIFormManagerUtils::SimpleClose(close);  // no layer
    EXPECT_EQ(calls, 1);
    GUIDefaultLayer& layer = Registered("Layer");
    GUIFormManagerUtils::SimpleClose(close);  // never opened
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(GUIFormManagerUtils::IsActiveForm(Info("Page")));
    EXPECT_FALSE(GUIFormManagerUtils::IsActiveForm(Info("Lost")));

    GUIFormManagerUtils::SimpleOpen(Info("Page"));
    EXPECT_TRUE(GUIFormManagerUtils::IsActiveForm(Info("Page")));
    const Ref<Forms::GUIForm> form = GUIFormManagerUtils::FindFormInstance(Info("Page"));
    ASSERT_TRUE(form);
    // Searching through the registry and searching the given layer must lead to the same instance.
    EXPECT_EQ(form, GUIFormManagerUtils::FindFormInstance(layer, Info("Page")));
    // An appearance that isn't ready holds the hide open, so the callback has to wait and calls
    // stays at 2.
    form->sceneNode().GetComponent<TestAppearance>()->ready = false;
    GUIFormManagerUtils::SimpleClose(close);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(GUIFormManagerUtils::IsActiveForm(Info("Page")));  // hiding
    form->sceneNode().GetComponent<TestAppearance>()->ready = true;
    // Setting ready isn't enough by itself; the pending hide notices it when a frame runs.
    player.Step();
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(GUIFormManagerUtils::IsActiveForm(Info("Page")));
    EXPECT_FALSE(GUIFormManagerUtils::FindFormInstance(Info("Page")));
}

// A wait ends when the form reaches the state, but also when the open behind it fails or is
// closed, so a routine doesn't hang on a form that will not arrive.
TEST_F(ManagerTest, WaitForStateEndsWhenReachedOrWhenTheOpenFails) {
    GUIDefaultLayer& layer = Registered("Layer", false);
    Runner& runner = Engine::SceneNode::Create("Runner").AddComponent<Runner>();
    // StartRoutine runs the routine up to its first pause, so a wait with nothing to wait for is
    // already done when the handle comes back.
    auto wait = [&](const std::string& name, GUILayerFormState state) {
        return runner.StartRoutine(GUIExtraUtils::C_WaitForState(Info(name), state));
    };
    EXPECT_TRUE(wait("Page", GUILayerFormState::Ready).isDone());  // no record

    // Showing, shown three frames later: ends at the first check that finds Ready.
    layer.loadTemplateImmediate = true;
    GUIFormManagerUtils::SimpleOpen(Info("Page"));
    // Taken while the form is open. The close and reopen below keep this instance, so the
    // reference stays valid.
    TestAppearance& appearance =
        *GUIFormManagerUtils::FindFormInstance(Info("Page"))->sceneNode().GetComponent<TestAppearance>();
    // With ready off, the close stays in Hiding and the open after it in Showing, which gives the
    // wait a pending state that lasts until the flag is set again.
    appearance.ready = false;
    GUIFormManagerUtils::SimpleClose(Info("Page"));
    GUIFormManagerUtils::SimpleOpen(Info("Page"));  // shows the hiding instance again
    Engine::RoutineHandle page = wait("Page", GUILayerFormState::Ready);
    player.Frames(3);
    EXPECT_FALSE(page.isDone());
    appearance.ready = true;
    player.Step();
    EXPECT_TRUE(page.isDone());
    // Switched off for the next part, where Missing has to be in Showing still when SimpleOpen
    // returns.
    layer.loadTemplateImmediate = false;
    EXPECT_TRUE(wait("Page", GUILayerFormState::Ready).isDone());  // already Ready

    // Showing, then the open fails: ends after None.
    GUIFormManagerUtils::SimpleOpen(Info("Missing"));
    Engine::RoutineHandle missing = wait("Missing", GUILayerFormState::Ready);
    // The load fails during these frames, and the wait ends although Ready was never reached.
    player.Frames(3);
    EXPECT_TRUE(missing.isDone());
    // None, then opened and failed within one frame: ends at the next check.
    layer.loadTemplateImmediate = true;
    // A record at None, left by the failed open, keeps the wait pending, whereas having no record
    // at all ended it at once.
    missing = wait("Missing", GUILayerFormState::Ready);
    EXPECT_FALSE(missing.isDone());
    GUIFormManagerUtils::SimpleOpen(Info("Missing"));
    player.Step();
    EXPECT_TRUE(missing.isDone());

    // Showing, CloseAllForms, then a new record: ends on the old record's None.
    layer.loadTemplateImmediate = false;
    GUIFormManagerUtils::SimpleOpen(Info("Plain"));
    Engine::RoutineHandle plain = wait("Plain", GUILayerFormState::Ready);
    ASSERT_FALSE(plain.isDone());
    layer.CloseAllForms();
    // CloseAllForms doesn't resume the routine, which learns of the change at its next check.
    ASSERT_FALSE(plain.isDone());
    // This starts a second record for the same form, again in Showing. A wait that looked the form
    // up anew would go on, so ending after one step shows that it follows the record it began
    // with.
    GUIFormManagerUtils::SimpleOpen(Info("Plain"));

    EXPECT_FALSE(plain.isDone());
    player.Step();
    EXPECT_TRUE(plain.isDone());
}

// Plain opens in Layer and PopA in Popups, so a check that stopped at the first layer would miss
// the hiding form.
TEST_F(ManagerTest, TransitionsAreSeenInEveryRegisteredLayer) {
    GUIDefaultLayer& pages = Registered("Layer");
    GUIDefaultLayer& popups = Registered("Popups");
    EXPECT_FALSE(GUIExtraUtils::IsAnyTransitionsNow());
    GUIFormManagerUtils::SimpleOpen(Info("Plain"));
    GUIFormManagerUtils::SimpleOpen(Info("PopA"));
    GUIFormManagerUtils::SimpleClose(Info("Plain"));
    EXPECT_FALSE(GUIExtraUtils::IsAnyTransitionsNow());  // Ready and None
    GUIFormManagerUtils::FindFormInstance(Info("PopA"))->sceneNode().GetComponent<TestAppearance>()->ready = false;
    GUIFormManagerUtils::SimpleClose(Info("PopA"));
    EXPECT_TRUE(GUIExtraUtils::IsAnyTransitionsNow());  // hiding in the second layer
    // Clears away the hiding form, so that the last check can be true only because of Plain.
    popups.CloseAllForms();
    pages.loadTemplateImmediate = false;
    GUIFormManagerUtils::SimpleOpen(Info("Plain"));
    EXPECT_TRUE(GUIExtraUtils::IsAnyTransitionsNow());  // showing
}

TEST_F(ManagerTest, RefreshViewsGoesInViewOrder) {
    Registered("Layer");
    GUIFormManagerUtils::SimpleOpen(Info("Plain"));
    // Opening the form has written entries of its own, which must go before the refresh is
    // recorded.
    Journal().clear();
    GUIExtraUtils::RefreshViews(*GUIFormManagerUtils::FindFormInstance(Info("Plain")));
    EXPECT_EQ(Journaled(), (Strings{"refresh B", "refresh A"}));
}

}  // namespace GuiFormManagerTests
}  // namespace FormsTests
