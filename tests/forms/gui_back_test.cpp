/*
 * Checks which form receives a back request, and what the close buttons, message components, exit
 * button and relation manager do with the forms around them. The back tests put a stack layer and
 * a default layer under one root and either call HandleBack directly or feed a scripted Escape key
 * through the player. Handlers write to a shared journal, which a test clears just before the step
 * it measures. Layers must be registered with the form manager before SimpleOpen is called, since
 * that call is given only the form info and no layer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "binding/delegates/message_delegate.h"
#include "engine/core/application.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/scripted_input_backend.h"
#include "engine/core/transform.h"
#include "forms/extended/gui_back_component.h"
#include "forms/forms_test_support.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_form_relation_manager.h"
#include "forms/gui_stack_layer.h"

namespace FormsTests {
namespace GuiBackTests {

using Corvel::Extended::GUIBackComponent;
using Forms::GUIFormManagerUtils;
using Forms::GUILayerFormState;
using Strings = std::vector<std::string>;

// A stack layer of pages and, later in the hierarchy, a default layer of popups, under a
// root carrying the back component.
class BackKeyTest : public FormsFixture {
protected:
    void SetUp() override {
        FormsFixture::SetUp();
        root_ = &Engine::SceneNode::Create("Root");
        pages_ = &MakeLayerOf<Forms::GUIStackLayer>("Layer", &root_->transform());
        // Created after the pages layer under the same parent, so its transform is the later
        // sibling.
        popups_ = &MakeLayerOf<Forms::GUIDefaultLayer>("Popups", &root_->transform());
        // Opens then finish inside the call, which is why instances can be looked up right after
        // SimpleOpen without stepping the player.
        pages_->loadTemplateImmediate = true;
        popups_->loadTemplateImmediate = true;
        for (Forms::GUIBaseLayer* layer : std::vector<Forms::GUIBaseLayer*>{pages_, popups_}) {
            Forms::GUIFormManager::AddLayer(layer->layerInfo(), Ref<Forms::IGUILayer>(layer));
        }
        // Added once both layers stand below the root; the first test requires its list to hold
        // exactly two.
        back_ = &root_->AddComponent<GUIBackComponent>();
        // The page F: a form with a back handler of its own.
        GUIFormManagerUtils::SimpleOpen(Info("Plain"));
        // The handler sits on the form's own node, so it journals "back Plain"; PopA's handler is
        // on a child node and journals "back Handler".
        GUIFormManagerUtils::FindFormInstance(Info("Plain"))->sceneNode().AddComponent<TestBackHandler>();
    }
    // Works only for a form that has an instance with TestAppearance on its own node, as both
    // pointers are dereferenced unchecked. Setting ready to false on the result holds a later hide
    // or show halfway.
    TestAppearance& AppearanceOf(const std::string& name) {
        return *GUIFormManagerUtils::FindFormInstance(Info(name))->sceneNode().GetComponent<TestAppearance>();
    }

    Engine::SceneNode* root_ = nullptr;
    Forms::GUIStackLayer* pages_ = nullptr;
    Forms::GUIDefaultLayer* popups_ = nullptr;
    GUIBackComponent* back_ = nullptr;
};

TEST_F(BackKeyTest, ReachesTheTopmostVisibleForm) {
    ASSERT_EQ(back_->layers.size(), 2u);
    // The arrange step brings the forms into a state, handled is the expected return of
    // HandleBack, and backs lists the expected journal lines. The two can differ: a popup without
    // a handler gives true with no lines, so it uses up the request and the page below hears
    // nothing.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool handled;
        Strings backs;
    };
    // The closing case must stay last, because it empties the pages layer and the loop never opens
    // Plain again.
    const Case cases[] = {
        {"a ready popup", [&] { GUIFormManagerUtils::SimpleOpen(Info("PopA")); }, true, {"back Handler"}},
        {"the popup hiding",
         [&] {
             GUIFormManagerUtils::SimpleOpen(Info("PopA"));
             // Set before the close, so PopA stays in Hiding. A form on its way out is passed over
             // and the page gets the request.
             AppearanceOf("PopA").ready = false;
             GUIFormManagerUtils::SimpleClose(Info("PopA"));
         },
         true,
         {"back Plain"}},
        {"the popup showing",
         [&] {
             GUIFormManagerUtils::SimpleOpen(Info("PopA"));
             // Starts like the hiding case, but the second open cancels the pending close and
             // leaves PopA in Showing, where it does receive back.
             AppearanceOf("PopA").ready = false;
             GUIFormManagerUtils::SimpleClose(Info("PopA"));
             GUIFormManagerUtils::SimpleOpen(Info("PopA"));
         },
         true,
         {"back Handler"}},
        {"a popup without handler", [&] { GUIFormManagerUtils::SimpleOpen(Info("PopBare")); }, true, {}},
        {"no visible form", [&] { pages_->CloseAllForms(); }, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the popups of the previous case, including one held halfway by ready = false, so
        // each case starts with the page alone.
        popups_->CloseAllForms();
        c.arrange();
        // Cleared after arranging, so only lines caused by HandleBack are compared.
        Journal().clear();
        EXPECT_EQ(back_->HandleBack(), c.handled);
        EXPECT_EQ(Journaled("back"), c.backs);
    }
}

TEST_F(BackKeyTest, TwoPopupsGiveBackToTheOneDrawnOnTopAndTheKeyIsRead) {
    GUIFormManagerUtils::SimpleOpen(Info("PopA"));
    GUIFormManagerUtils::SimpleOpen(Info("PopB"));
    // Both popups have their handler on child 0. Distinct names let the journal tell which of the
    // two answered.
    GUIFormManagerUtils::FindFormInstance(Info("PopA"))->transform().GetChild(0).sceneNode().set_name("A handler");
    GUIFormManagerUtils::FindFormInstance(Info("PopB"))->transform().GetChild(0).sceneNode().set_name("B handler");
    // PopB was opened later, so an answer from PopA proves that sibling order decides and not the
    // order of opening.
    GUIFormManagerUtils::FindFormInstance(Info("PopA"))->transform().SetAsLastSibling();
    Journal().clear();
    auto script = std::make_shared<Engine::ScriptedInputBackend>();
    // The key is scripted at index 1, so the first Step journals nothing and the second delivers
    // it.
    script->AddKey(1, Engine::KeyCode::Escape, true);
    player.set_inputBackend(script);
    player.Step();
    EXPECT_TRUE(Journaled("back").empty());
    player.Step();
    EXPECT_EQ(Journaled("back"), Strings{"back A handler"});
}

TEST_F(BackKeyTest, CloseButtonsCloseTheNearestClosableForm) {
    // A layer form: the layer closes that record.
    GUIFormManagerUtils::SimpleOpen(Info("PopBare"));
    const Ref<Forms::GUIForm> popup = GUIFormManagerUtils::FindFormInstance(Info("PopBare"));
    auto& nested = Engine::SceneNode::Create("Nested");
    // The chain is button, nested form, PopBare. The search from the button has to go past the
    // nested form to reach the one the layer can close.
    nested.transform().SetParent(&popup->transform(), false);
    nested.AddComponent<Forms::GUIForm>();  // a nested form without close handler is skipped
    auto& buttonNode = Engine::SceneNode::Create("Button");
    buttonNode.transform().SetParent(&nested.transform(), false);
    auto& button = buttonNode.AddComponent<Corvel::Extended::GUICloseRootFormButton>();
    // With the appearance ready the hide ends inside Back, so the state can be checked without a
    // step.
    AppearanceOf("PopBare").ready = true;
    button.Back();
    // The record outlives the close with state None, which is why it can still be dereferenced.
    EXPECT_EQ(GUIFormManagerUtils::FindRecord(Info("PopBare"))->formState(), GUILayerFormState::None);

    // A form node carrying CloseFormMessage: its messages run, the layer closes nothing.
    GUIFormManagerUtils::SimpleOpen(Info("PopA"));
    const Ref<Forms::GUIForm> popA = GUIFormManagerUtils::FindFormInstance(Info("PopA"));
    auto& handler = *popA->transform().GetChild(0).sceneNode().GetComponent<TestBackHandler>();
    auto& messages = popA->sceneNode().AddComponent<Corvel::Extended::CloseFormMessage>();
    // The same message is added twice, so two pings show that the whole list runs and not just its
    // first entry.
    messages.messages.push_back(Corvel::Delegates::MessageDelegate::Create(Ref<TestBackHandler>(&handler), "Ping"));
    messages.messages.push_back(Corvel::Delegates::MessageDelegate::Create(Ref<TestBackHandler>(&handler), "Ping"));
    auto& inner = Engine::SceneNode::Create("Inner");
    inner.transform().SetParent(&popA->transform(), false);
    auto& innerButton = inner.AddComponent<Corvel::Extended::GUICloseRootFormButton>();
    Journal().clear();
    innerButton.Close();
    EXPECT_EQ(Journaled("ping"), (Strings{"ping Handler", "ping Handler"}));
    // Still Ready: the message component took the close over and the layer was not asked.
    EXPECT_EQ(GUIFormManagerUtils::FindRecord(Info("PopA"))->formState(), GUILayerFormState::Ready);

    // BackFormMessage runs its messages in order.
    auto& backMessage = inner.AddComponent<Corvel::Extended::BackFormMessage>();
    backMessage.messages.push_back(Corvel::Delegates::MessageDelegate::Create(Ref<TestBackHandler>(&handler), "Ping"));
    Journal().clear();
    backMessage.Back();
    EXPECT_EQ(Journaled("ping"), Strings{"ping Handler"});

    // Nothing that can be closed.
    auto& loose = Engine::SceneNode::Create("Loose").AddComponent<Corvel::Extended::GUICloseRootFormButton>();
    // No form stands above this node, so the close ends in one warning.
    loose.Close();
    EXPECT_EQ(Count(Engine::LogType::Warning, "No root form that can be closed"), 1);

    // The exit button logs and asks for the quit.
    auto& exit = Engine::SceneNode::Create("Exit").AddComponent<Corvel::Extended::AppExitButton>();
    exit.Exit();
    EXPECT_EQ(Count(Engine::LogType::Log, "Exit"), 1);
    // The quit is a recorded request that can be read back; the code after Exit still runs.
    EXPECT_TRUE(Engine::Application::isQuitRequested());
}

using RelationsTest = FormsFixture;

TEST_F(RelationsTest, RelatedFormsFollowTheFormsThatWantThem) {
    auto& pages = MakeLayerOf<Forms::GUIDefaultLayer>("Layer");
    auto& popups = MakeLayerOf<Forms::GUIDefaultLayer>("Popups");
    pages.loadTemplateImmediate = true;
    popups.loadTemplateImmediate = true;
    for (Forms::GUIBaseLayer* layer : std::vector<Forms::GUIBaseLayer*>{&pages, &popups}) {
        Forms::GUIFormManager::AddLayer(layer->layerInfo(), Ref<Forms::IGUILayer>(layer));
    }
    int32_t opens = 0;
    // Counts change events on the popups layer, which makes a refresh of an already open form
    // visible even though its state stays Ready.
    popups.formChanged.Add([&opens](const Ref<Forms::IGUIFormInfo>&) { ++opens; });
    auto& relations = Engine::SceneNode::Create("Relations").AddComponent<Forms::GUIFormRelationManager>();
    auto state = [](const std::string& name, const Ref<Forms::IGUIFormInfo>& info) {
        (void)name;
        // A missing record and a closed one both read as None, so the checks below hold whichever
        // of the two a form ends up as.
        const auto record = GUIFormManagerUtils::FindRecord(info);
        return record != nullptr ? record->formState() : GUILayerFormState::None;
    };

    // Already open: sent to the layer anyway (a refresh there).
    GUIFormManagerUtils::SimpleOpen(Info("PopA"));
    GUIFormManagerUtils::SimpleOpen(Info("WantsA"));
    GUIFormManagerUtils::SimpleOpen(Info("WantsAB"));
    // Forgets the opening of PopA by hand, so only what UpdateRelations sends is counted.
    opens = 0;
    relations.UpdateRelations();
    EXPECT_GT(opens, 0);  // PopA refreshed, PopB opened; Lost's layer is not registered
    EXPECT_EQ(state("PopB", Info("PopB")), GUILayerFormState::Ready);
    EXPECT_EQ(relations.activeForms.Count(), 3);

    // Records count in any state: WantsAB closed (None) still holds its relations.
    GUIFormManagerUtils::SimpleClose(Info("WantsAB"));
    relations.UpdateRelations();
    EXPECT_EQ(state("PopB", Info("PopB")), GUILayerFormState::Ready);
    // With WantsAB's record gone, PopB is closed; PopA is still wanted by WantsA.
    pages.formRecordContainer().RemoveRecord(pages.FindRecord(Info("WantsAB")).get());
    // SimpleClose had left WantsAB's record in place, and only removing that record ends its claim
    // on PopB.
    relations.UpdateRelations();
    EXPECT_EQ(state("PopB", Info("PopB")), GUILayerFormState::None);
    EXPECT_EQ(state("PopA", Info("PopA")), GUILayerFormState::Ready);
    // Once nothing wants PopA it is closed, though it was opened by hand.
    pages.CloseAllForms();
    // CloseAllForms drops the records as well, unlike SimpleClose, so no form is left to claim a
    // relation.
    relations.UpdateRelations();
    EXPECT_EQ(state("PopA", Info("PopA")), GUILayerFormState::None);
    EXPECT_EQ(relations.activeForms.Count(), 0);
}

}  // namespace GuiBackTests
}  // namespace FormsTests
