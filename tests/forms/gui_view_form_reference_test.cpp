/*
 * Tests the view that nests one form inside another: when it creates, swaps, pools and drops its
 * instance, and which arguments and events the nested form receives. The fixture builds a host
 * form with the view on a child node, and the nested views and appearance write to a journal that
 * the tests compare line by line. Setting the info only chooses the form; the instance appears
 * once the view is shown and enabled. Where destruction matters, a player step is needed before
 * its effect is visible.
 */
#include "forms/reference/gui_view_form_reference.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "forms/forms_binding_test_support.h"
#include "forms/forms_test_support.h"
#include "forms/gui_form_utils.h"
#include "forms/reference/gui_form_reference_info.h"

namespace FormsTests {
namespace GuiViewFormReferenceTests {

using Corvel::Forms::FormReference::GUIViewFormReference;
using Corvel::Forms::FormReference::IFormReferenceInitializer;

// Notes the node it is told of.
class NoteInitializer : public Engine::Behaviour, public IFormReferenceInitializer {
public:
    // The line holds the initializer's own node first and the nested form's node second, as in
    // "init Ref Page".
    void InitForm(Engine::SceneNode& node) override { Journal().push_back("init " + name() + " " + node.name()); }
};

// A host form with a form reference view on its child "Ref".
class GUIViewFormReferenceTest : public FormsFixture {
protected:
    void SetUp() override {
        FormsFixture::SetUp();
        Engine::SceneNode& host = Engine::SceneNode::Create("Host");
        hostForm = &host.AddComponent<Forms::GUIForm>();
        view = &MakeView("Ref");
    }

    // Parenting under the host lets calls made on the whole host form reach the view.
    GUIViewFormReference& MakeView(const std::string& name) {
        Engine::SceneNode& node = Engine::SceneNode::Create(name);
        node.transform().SetParent(&hostForm->transform(), false);
        return node.AddComponent<GUIViewFormReference>();
    }

    // The view must already have an instance; a child that is absent gives null instead.
    TestView* NestedView(const std::string& name) const {
        Engine::Transform* child = view->instance()->transform().Find(name);
        return child != nullptr ? child->GetComponent<TestView>() : nullptr;
    }
    // Returns an index into counters, not a count. The handler shares ownership of the number, so
    // it stays valid when the vector grows.
    int32_t StateChanges(Forms::GUIForm& form) {
        auto count = std::make_shared<int32_t>(0);
        form.stateChanged.Add([count] { ++*count; });
        counters.push_back(count);
        return static_cast<int32_t>(counters.size()) - 1;
    }

    Forms::GUIForm* hostForm = nullptr;
    GUIViewFormReference* view = nullptr;
    std::vector<std::shared_ptr<int32_t>> counters;
};

TEST_F(GUIViewFormReferenceTest, InitWithTheShownInfoKeepsTheInstanceAndItsAppearance) {
    view->set_currentGUIFormInfo(Info("Page"));
    view->Show();
    const Ref<Forms::GUIForm> first = view->instance();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->showed());
    EXPECT_EQ(first->transform().parent(), &view->transform());
    const int32_t changes = StateChanges(*first);
    Journal().clear();

    // Asking for the info already shown is a no-op: same instance, no state change and an empty
    // journal, so nothing flickers.
    view->Init(Info("Page"), false);
    EXPECT_EQ(view->instance().get(), first.get());
    EXPECT_EQ(*counters[changes], 0);
    EXPECT_TRUE(Journal().empty());
}

TEST_F(GUIViewFormReferenceTest, InitWithAnotherInfoWhileShownSwapsAtOnceKeepingOrClearingTheArguments) {
    view->set_currentGUIFormInfo(Info("Page"));
    view->Show();
    auto args = std::make_shared<Forms::GUIFormArgArray>();
    args->Add("item", Engine::Any(7));
    // Passed after Show, so the arguments reach a nested form that is already visible and are kept
    // by the view for the next one.
    view->SetContextParams(args);
    const Ref<Forms::GUIForm> page = view->instance();
    Journal().clear();

    view->Init(Info("Plain"), false);
    EXPECT_TRUE(page->hided());
    EXPECT_FALSE(page->sceneNode().activeSelf());
    ASSERT_TRUE(view->instance());
    EXPECT_EQ(view->instance()->formInfo.get(), Info("Plain").get());
    EXPECT_TRUE(view->instance()->showed());
    EXPECT_EQ(NestedView("A")->lastParams, args);
    // A swap hides the old form with "disappear now" rather than the played version that a normal
    // Hide uses.
    EXPECT_EQ(Journaled("disappear"), std::vector<std::string>{"disappear now"});

    // The second argument clears the kept arguments, so the new form starts with none.
    view->Init(Info("Page"), true);
    EXPECT_EQ(view->contextArgs, nullptr);
    ASSERT_TRUE(view->instance());
    EXPECT_TRUE(view->instance()->showed());
    EXPECT_EQ(NestedView("A")->lastParams, nullptr);
}

TEST_F(GUIViewFormReferenceTest, OuterArgumentsReachTheNestedFormOnlyWithUseFormArgs) {
    for (const bool useFormArgs : {false, true}) {
        SCOPED_TRACE(useFormArgs);
        view->useFormArgs = useFormArgs;
        view->set_currentGUIFormInfo(Info("Page"));
        // The second round brings a fresh argument array, so a nested form still holding the first
        // one would fail the comparison.
        for (int32_t show = 0; show < 2; ++show) {
            auto args = std::make_shared<Forms::GUIFormArgArray>();
            args->Add("item", Engine::Any(show));
            Forms::GUIFormUtils::SetViewsParams(*hostForm, args);
            Forms::GUIFormUtils::ShowViews(*hostForm);
            EXPECT_EQ(NestedView("A")->lastParams, useFormArgs ? args : nullptr);
            Forms::GUIFormUtils::HideViews(*hostForm);
        }
        // Drops the instance so that the next setting starts with a new nested form and not one
        // that already received arguments.
        view->ClearCurrentInstance();
    }
}

TEST_F(GUIViewFormReferenceTest, HidingDropsTheArgumentsAndPlaysTheNestedHideKeepingTheInstance) {
    view->set_currentGUIFormInfo(Info("Page"));
    view->Show();
    view->SetContextParams(std::make_shared<Forms::GUIFormArgArray>());
    const Ref<Forms::GUIForm> page = view->instance();
    Journal().clear();

    view->Hide();
    EXPECT_EQ(view->contextArgs, nullptr);
    // Nested views hide in reverse order, B before A, and the played disappearance follows them.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"hide B", "hide A", "disappear play"}));
    view->Show();
    // Hide only closes the form; the same instance is shown again.
    EXPECT_EQ(view->instance().get(), page.get());
    EXPECT_TRUE(page->showed());
}

TEST_F(GUIViewFormReferenceTest, ADisabledViewMakesItsInstanceWhenEnabledWhileShown) {
    view->set_currentGUIFormInfo(Info("Page"));
    view->set_enabled(false);
    view->Show();
    // Show is remembered while the view is disabled, but creating the instance is put off until it
    // is enabled.
    EXPECT_FALSE(view->instance());

    view->set_enabled(true);
    ASSERT_TRUE(view->instance());
    EXPECT_TRUE(view->instance()->showed());
}

TEST_F(GUIViewFormReferenceTest, PoolsTheInstanceOnlyWhenTheInfoAndTheViewAllowIt) {
    struct Case {
        const char* form;
        bool hasPool;
        bool pooled;
    };
    // Both the form info and the view must allow pooling: Page with a pool is reused, Loose is
    // refused by its info, and Page on a view with hasPool off is refused by the view.
    for (const Case& c : {Case{"Page", true, true}, Case{"Loose", true, false}, Case{"Page", false, false}}) {
        SCOPED_TRACE(std::string(c.form) + (c.hasPool ? " with pool" : " without pool"));
        view = &MakeView(std::string("Ref ") + c.form);
        view->hasPool = c.hasPool;
        view->Init(Info(c.form), false);
        view->Show();
        // A Ref survives the node's destruction, so IsAlive can be asked after the step.
        const Ref<Engine::SceneNode> first(&view->instance()->sceneNode());
        view->Init(Info("Plain"), false);
        EXPECT_FALSE(first->activeSelf());  // at once, pooled or not
        // Unpooled nodes are destroyed during this step; checking sooner would find them still
        // alive.
        player.Step();
        EXPECT_EQ(first.IsAlive(), c.pooled);
        view->Init(Info(c.form), false);
        // Returning to the first form gives the same node when it was pooled and a new one
        // otherwise.
        EXPECT_EQ(&view->instance()->sceneNode() == first.get(), c.pooled);
        view->Hide();
        view->ClearCurrentInstance();
        player.Step();
    }
}

TEST_F(GUIViewFormReferenceTest, TheInstanceTakesTheViewsLayerAndMeetsOnlyTheViewNodesInitializers) {
    view->sceneNode().set_layer(5);
    view->sceneNode().AddComponent<NoteInitializer>();
    Engine::SceneNode& child = Engine::SceneNode::Create("Child");
    child.transform().SetParent(&view->transform(), false);
    // This initializer sits below the view node and must not be called, so only the view's own one
    // may appear in the journal.
    child.AddComponent<NoteInitializer>();
    view->set_currentGUIFormInfo(Info("Page"));
    view->Show();

    const Forms::GUIForm& form = *view->instance();
    EXPECT_EQ(form.sceneNode().layer(), 5);
    // The layer is passed down to the form's children as well as its root.
    EXPECT_EQ(form.transform().Find("A")->sceneNode().layer(), 5);
    EXPECT_EQ(Journaled("init"), std::vector<std::string>{"init Ref Page"});
}

TEST_F(GUIViewFormReferenceTest, RestartAppearanceHidesAndShowsAtOnce) {
    view->set_currentGUIFormInfo(Info("Page"));
    view->Show();
    Journal().clear();
    view->RestartAppearance();
    // The appearance leads each half, followed by the views; hiding runs B then A, and showing
    // here runs in the same order.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"disappear now", "hide B", "hide A", "appear now", "show B", "show A"}));
    EXPECT_TRUE(view->instance()->showed());
}

TEST_F(GUIViewFormReferenceTest, AMissingTemplateMakesNoInstanceAndIsTriedAgainAtTheNextShow) {
    view->set_currentGUIFormInfo(Info("Missing"));
    view->Show();
    EXPECT_FALSE(view->instance());
    EXPECT_EQ(Count(Engine::LogType::Error, "No template for form Missing"), 1);
    view->Hide();

    // The template is written only after the failed attempt, so success below shows that the view
    // did not remember the failure.
    Write("Items/Missing@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "MissingTemplate",
        "components": [{"type": "Corvel.Forms.GUIForm,Corvel.Brolt"}]}])");
    view->Show();
    ASSERT_TRUE(view->instance());
    EXPECT_TRUE(view->instance()->showed());
}

TEST_F(GUIViewFormReferenceTest, AFormNestedInItselfStopsAfterOneLevel) {
    // The prefab's Inner child refers back to Lost itself, so creating it without a check would
    // nest forever.
    Write("Items/Lost@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "LostTemplate",
        "components": [{"type": "Corvel.Forms.GUIForm,Corvel.Brolt"}],
        "children": [{"name": "Inner", "components": [{"type": "Corvel.Forms.FormReference.GUIViewFormReference,Corvel.Brolt",
            "fields": {"formReference": {"itemName": "Lost", "itemGuid": "p4"}}}]}]}])");
    view->set_currentGUIFormInfo(Info("Lost"));
    view->Show();

    ASSERT_TRUE(view->instance());
    auto* inner = view->instance()->transform().Find("Inner")->GetComponent<GUIViewFormReference>();
    ASSERT_NE(inner, nullptr);
    // The inner view counts as shown but gets no instance, which ends the nesting after one level
    // with a single logged error.
    EXPECT_TRUE(inner->showed());
    EXPECT_FALSE(inner->instance());
    EXPECT_EQ(Count(Engine::LogType::Error, "Form Lost nested in itself"), 1);
}

}  // namespace GuiViewFormReferenceTests
}  // namespace FormsTests
