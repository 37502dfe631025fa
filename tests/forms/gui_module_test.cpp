/*
 * Exercises the module base that shows forms by info type, from its per-type instance and static
 * events to cancelled requests and pooled form instances. NotingModule acts as a minimal concrete
 * module that records requests instead of showing anything, while the last test drives
 * GUIIndependentEffects with a real prefab. The extra items reach the item database through the
 * fixture's WriteExtraItems hook. Module instances are static state shared between tests, so
 * TearDown clears them. Tests advance frames with player.Step(), so a check made before a step
 * sees what the call itself did.
 */
#include "forms/gui_module.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/routine_handle.h"
#include "forms/forms_test_support.h"
#include "forms/gui_popup_info.h"
#include "widgets/effects/gui_independent_effects.h"

namespace FormsTests {
namespace GuiModuleTests {

using Forms::GUIModuleState;
using Forms::ShowOptions;

// Notes each request it is handed.
template <typename TInfo>
class NotingModule : public Forms::GUIModule<TInfo> {
public:
    using ShowData = typename Forms::GUIModule<TInfo>::ShowData;
    // Holds a copy of each request in arrival order, so a test can inspect the options and
    // arguments the base filled in.
    std::vector<ShowData> shows;
    ShowOptions GetDefaultShowOptions() const override { return ShowOptions::ShowImmediate; }

protected:
    // The empty handle means no routine is started, so Show completes without needing a frame
    // step.
    Engine::RoutineHandle StartShow(const ShowData& data) override {
        shows.push_back(data);
        return {};
    }
    Engine::RoutineHandle StartHide(const ShowData& data) override {
        (void)data;
        return {};
    }
};
using FormModule = NotingModule<Forms::GUIFormInfo>;
using PopupModule = NotingModule<Corvel::GUIPopupInfo>;

class GUIModuleTest : public FormsFixture {
protected:
    // The returned text begins with a comma because it continues a list of entries that the
    // fixture already started.
    std::string WriteExtraItems() override {
        // The items below name their types by string, so the effect types are registered before
        // anything refers to them.
        Corvel::Brolt::RegisterIndependentEffectTypes();
        WriteItem("Items/Effect", "Corvel.Brolt.GUIIndependentEffectInfo,Corvel.Brolt", "Effect",
                  R"({"layer": "Items/Layer"})");
        // This item deliberately gets no prefab file; the last test relies on that to provoke the
        // missing template error.
        WriteItem("Items/NoEffect", "Corvel.Brolt.GUIIndependentEffectInfo,Corvel.Brolt", "NoEffect",
                  R"({"layer": "Items/Layer"})");
        WriteItem("Items/Pop", "Corvel.GUIPopupInfo,Corvel.Brolt", "Pop", R"({"layer": "Items/Popups"})");
        // The appearance sits on the template root and the view on its child A, which is why the
        // journal later shows lines for both.
        Write("Items/Effect@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "EffectTemplate",
            "components": [{"type": "FormsTests.TestAppearance,FormsTests"}],
            "children": [{"name": "A", "components": [{"type": "FormsTests.TestView,FormsTests"}]}]}])");
        return R"(, {"name": "Effect", "path": "Items/Effect", "guid": "e1"},
                    {"name": "NoEffect", "path": "Items/NoEffect", "guid": "e2"},
                    {"name": "Pop", "path": "Items/Pop", "guid": "e3"})";
    }
    // The instance of each info type is static and would outlive the test's scene, so all three
    // are reset before the base fixture tears down.
    void TearDown() override {
        Forms::GUIModule<Forms::GUIFormInfo>::ResetInstance();
        Forms::GUIModule<Corvel::GUIPopupInfo>::ResetInstance();
        Forms::GUIModule<Corvel::Brolt::GUIIndependentEffectInfo>::ResetInstance();
        FormsFixture::TearDown();
    }
    Ref<Forms::GUIFormInfo> Form(const std::string& name) const {
        return Corvel::DB::DBList::GetItem<Forms::GUIFormInfo>(name);
    }
    Ref<Corvel::Brolt::GUIIndependentEffectInfo> Effect(const std::string& name) const {
        return Corvel::DB::DBList::GetItem<Corvel::Brolt::GUIIndependentEffectInfo>(name);
    }
};

TEST_F(GUIModuleTest, OneModulePerInfoTypeWithItsOwnEvents) {
    auto& first = Engine::SceneNode::Create("First").AddComponent<FormModule>();
    Engine::SceneNode& secondNode = Engine::SceneNode::Create("Second");
    secondNode.AddComponent<FormModule>();
    // The node is destroyed during the step below, so its life is checked through this Ref; the
    // plain reference must not be used after that.
    const Ref<Engine::SceneNode> second(&secondNode);
    EXPECT_EQ(Forms::GUIModule<Forms::GUIFormInfo>::instance(), &first);
    // The duplicate is switched off at once but destroyed only by the next step, and the first
    // module stays the registered instance throughout.
    EXPECT_FALSE(secondNode.activeSelf());
    player.Step();
    EXPECT_FALSE(second.IsAlive());
    EXPECT_EQ(Forms::GUIModule<Forms::GUIFormInfo>::instance(), &first);
    EXPECT_NE(first.transform().Find("Pool"), nullptr);

    // A different info type has its own instance slot, so this module survives although a form
    // module already exists.
    auto& popups = Engine::SceneNode::Create("Popups").AddComponent<PopupModule>();
    EXPECT_EQ(Forms::GUIModule<Corvel::GUIPopupInfo>::instance(), &popups);
    int32_t formShows = 0;
    int32_t popupShows = 0;
    // Both handlers capture locals by reference while the events are static, so they must be
    // removed before the test returns.
    const auto onForm = FormModule::beforeShow.Add([&formShows](Ref<Forms::GUIFormInfo>) { ++formShows; });
    const auto onPopup = PopupModule::beforeShow.Add([&popupShows](Ref<Corvel::GUIPopupInfo>) { ++popupShows; });
    FormModule::InvokeBeforeShow(Form("Page"));
    FormModule::beforeShow.Remove(onForm);
    PopupModule::beforeShow.Remove(onPopup);
    EXPECT_EQ(formShows, 1);
    EXPECT_EQ(popupShows, 0);
}

TEST_F(GUIModuleTest, TheBaseShowsWithItsDefaultsAndKeepsNoElements) {
    auto& module = Engine::SceneNode::Create("Module").AddComponent<FormModule>();
    module.Show(Form("Page"));
    ASSERT_EQ(module.shows.size(), 1u);
    EXPECT_EQ(module.shows[0].options, ShowOptions::ShowImmediate);
    EXPECT_EQ(module.shows[0].argArray, nullptr);
    // Show passed the request on but left no element behind, so the state reads None and the form
    // counts as hidden even right after being shown.
    EXPECT_EQ(module.GetState(Form("Page")), GUIModuleState::None);
    EXPECT_TRUE(module.IsHided(Form("Page")));
    EXPECT_FALSE(module.GetComponent(Form("Page")));
}

TEST_F(GUIModuleTest, StoppingAnElementCancelsOnlyARunningRequest) {
    // With no request attached, Stop has nothing to cancel and must simply leave the pointer null.
    FormModule::ElementData element;
    element.Stop();
    EXPECT_EQ(element.showData, nullptr);
    auto request = std::make_shared<FormModule::ShowData>();
    // The request is shared with the test, so its stop flag can still be read after the element
    // has let go of it.
    element.showData = request;
    element.state = GUIModuleState::Showing;
    element.Stop();
    EXPECT_TRUE(request->stop);
    EXPECT_EQ(element.showData, nullptr);
}

TEST_F(GUIModuleTest, CreateInstanceGivesAnActivePooledInstanceUnderTheModuleOrNone) {
    auto& module = Engine::SceneNode::Create("Module").AddComponent<FormModule>();
    // The module is moved off the origin so that a zero local position proves the form was placed
    // relative to its parent.
    module.transform().set_position(Engine::Vector3(4, 5, 6));
    const Ref<Forms::GUIForm> form = module.CreateInstance<Forms::GUIForm>(Form("Page"));
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->sceneNode().activeInHierarchy());
    EXPECT_EQ(form->transform().parent(), &module.transform());
    EXPECT_EQ(form->transform().localPosition(), Engine::Vector3::zero);
    // Destroying hands the form back to the pool, so the next create for the same info returns the
    // very same object.
    module.DestroyInstance(form);
    EXPECT_EQ(module.CreateInstance<Forms::GUIForm>(Form("Page")).get(), form.get());

    EXPECT_FALSE(module.CreateInstance<Forms::GUIForm>(Form("Missing")));
    EXPECT_EQ(Count(Engine::LogType::Error, "No template for Missing"), 1);
}

TEST_F(GUIModuleTest, AnEffectShowsWithItsArgumentsAndStaysUntilHidden) {
    using Corvel::Brolt::GUIIndependentEffect;
    auto& effects = Engine::SceneNode::Create("Effects").AddComponent<Corvel::Brolt::GUIIndependentEffects>();
    auto args = std::make_shared<Forms::GUIFormArgArray>();
    args->Add("price", Engine::Any(30));
    const Engine::RoutineHandle first = effects.Show(Effect("Effect"), ShowOptions::None, args);
    auto* form = effects.transform().GetComponentInChildren<GUIIndependentEffect>();
    ASSERT_NE(form, nullptr);
    const Ref<GUIIndependentEffect> live(form);
    EXPECT_EQ(form->transform().Find("A")->GetComponent<TestView>()->lastParams, args);
    // Arguments reach the view before it is shown, and the appearance starts last; the journal
    // compares the whole order.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"params A", "show A", "appear play"}));
    EXPECT_TRUE(form->showed());
    player.Step();
    EXPECT_TRUE(first.isDone());

    // The routine waits while the form shows.
    effects.Hide(live);
    EXPECT_TRUE(form->hided());
    EXPECT_FALSE(form->sceneNode().activeSelf());
    // An appearance that is not ready holds the second show open, so the routine is still running
    // after a step.
    form->GetComponent<TestAppearance>()->ready = false;
    const Engine::RoutineHandle second = effects.Show(Effect("Effect"), ShowOptions::None, args);
    EXPECT_EQ(effects.transform().GetComponentInChildren<GUIIndependentEffect>(), form);  // from the pool
    player.Step();
    EXPECT_TRUE(second.isRunning());
    // Once the appearance is ready, the routine is given two steps to finish.
    form->GetComponent<TestAppearance>()->ready = true;
    player.Step();
    player.Step();
    EXPECT_TRUE(second.isDone());
    EXPECT_TRUE(form->showed());
    EXPECT_TRUE(form->sceneNode().activeInHierarchy());

    // Hiding works on a live instance, as above; hiding by info only logs a warning.
    effects.Hide(Effect("Effect"));
    EXPECT_EQ(Count(Engine::LogType::Warning, "Doesn't support method"), 1);
    // Without a template the call returns an empty handle and logs one error, so callers can test
    // the handle.
    EXPECT_FALSE(effects.Show(Effect("NoEffect"), ShowOptions::None, args));
    EXPECT_EQ(Count(Engine::LogType::Error, "No template for NoEffect"), 1);
}

}  // namespace GuiModuleTests
}  // namespace FormsTests
