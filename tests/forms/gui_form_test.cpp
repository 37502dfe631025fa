/*
 * Checks forms below the level of layers: the callbacks kept in an argument array, how a form
 * gathers and orders its views, how it passes between shown and hidden, and how arguments and
 * saved data reach the views. The form tests share one tree in which a second form is nested under
 * a view, because views and appearances belong to the nearest form. Views write their calls to the
 * journal, and an appearance with ready off keeps a show pending until a frame finds it ready.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "core/json/hash.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/errors.h"
#include "forms/forms_test_support.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_form_utils.h"

namespace FormsTests {
namespace GuiFormTests {

using Forms::GUIForm;
using Forms::GUIFormArgArray;
using Forms::GUIFormState;
using Forms::GUIFormUtils;

// Add wraps a typed callable into one that takes Engine::Any values. The conversion happens when
// the wrapper is called, so a wrong type shows up at the call and not at Add.
TEST(GUIFormArgArrayCallbacks, CastEachArgumentAtTheCall) {
    GUIFormArgArray args;
    int32_t plain = 0;
    std::vector<int32_t> numbers;
    Ref<Engine::Object> received(nullptr);
    // received starts out null and a null argument leaves it null, so this flag is what proves
    // that the callable ran.
    bool refCalled = false;
    args.Add("plain", [&plain] { ++plain; })
        .Add<int32_t>("number", [&numbers](int32_t n) { numbers.push_back(n); })
        .Add<Ref<Engine::Object>>("node", [&](Ref<Engine::Object> node) {
            refCalled = true;
            received = node;
        });
    ASSERT_EQ(args.args.size(), 3u);
    EXPECT_EQ(args.args[0].key, "plain");
    EXPECT_EQ(args.args[1].key, "number");
    EXPECT_EQ(args.args[2].key, "node");

    (*args.Get("plain").As<std::shared_ptr<Forms::GUIFormArgCallback0>>())();
    EXPECT_EQ(plain, 1);
    // The wrapper type goes by the number of parameters: "plain" has none and is read as
    // GUIFormArgCallback0, "number" has one and is read as GUIFormArgCallback1.
    const auto number = args.Get("number").As<std::shared_ptr<Forms::GUIFormArgCallback1>>();
    (*number)(Engine::Any(7));
    EXPECT_EQ(numbers, std::vector<int32_t>{7});
    // Text and null both fail to convert to int32_t, and the throw comes before the lambda's body,
    // so numbers keeps its single 7.
    EXPECT_THROW((*number)(Engine::Any(std::string("text"))), Engine::InvalidCastException);
    EXPECT_THROW((*number)(Engine::Any()), Engine::InvalidCastException);
    EXPECT_EQ(numbers.size(), 1u);
    (*args.Get("node").As<std::shared_ptr<Forms::GUIFormArgCallback1>>())(Engine::Any());
    // For a Ref parameter null is a valid argument: it arrives as an unassigned reference and
    // nothing is thrown.
    EXPECT_TRUE(refCalled);
    EXPECT_FALSE(received.IsAssigned());

    int32_t sum = 0;
    args.Add<int32_t, int32_t, int32_t, int32_t>(
        "four", [&sum](int32_t a, int32_t b, int32_t c, int32_t d) { sum = a + b + c + d; });
    (*args.Get("four").As<std::shared_ptr<Forms::GUIFormArgCallback4>>())(1, 2, 3, 4);
    EXPECT_EQ(sum, 10);
}

// Works through the IValueTable interface. The failed lookup replaces the 3 with null, and
// listeners hear nothing from Add until MarkAsChanged is called.
TEST(GUIFormArgArrayCallbacks, MissingKeyReadsNoneAndOnlyMarkingRaisesChanged) {
    GUIFormArgArray args;
    Forms::IValueTable& table = args;
    Engine::Any value(3);
    EXPECT_FALSE(table.GetValue("x", value));
    EXPECT_TRUE(value.IsNull());
    EXPECT_TRUE(args.Get("x").IsNull());
    int32_t changes = 0;
    table.changed().Add([&changes] { ++changes; });
    args.Add("k", [] {});
    EXPECT_EQ(changes, 0);
    table.MarkAsChanged();
    EXPECT_EQ(changes, 1);
}

// A form built in code: a root with views A (2), B (0), C (0), D (1) in hierarchy order,
// and a nested form with its own view and appearance.
class FormTest : public FormsFixture {
protected:
    // The form is added before its views exist, so it can't have gathered them at that point.
    // Nested hangs under B, yet its view and appearance must not count for the outer form.
    void SetUp() override {
        FormsFixture::SetUp();
        root_ = &Engine::SceneNode::Create("Root");
        form_ = &root_->AddComponent<GUIForm>();
        const int32_t priorities[] = {2, 0, 0, 1};
        const char* names[] = {"A", "B", "C", "D"};
        for (int32_t i = 0; i < 4; ++i) {
            auto& node = Engine::SceneNode::Create(names[i]);
            node.transform().SetParent(&root_->transform(), false);
            // views_ keeps the hierarchy order, so index 0 is A and index 3 is D, while the form
            // itself serves them as B, C, D, A.
            views_.push_back(&node.AddComponent<TestView>());
            views_.back()->priority_ = priorities[i];
        }
        nested_ = &Engine::SceneNode::Create("Nested");
        nested_->transform().SetParent(&views_[1]->transform(), false);
        nestedForm_ = &nested_->AddComponent<GUIForm>();
        nestedView_ = &nested_->AddComponent<TestView>();
        nestedAppearance_ = &nested_->AddComponent<TestAppearance>();
    }

    // Lists the names in the order GetViews gives them, so one comparison covers both membership
    // and sorting.
    std::vector<std::string> ViewNames(Forms::IGUIForm& form) {
        std::vector<std::string> names;
        for (const auto& view : form.GetViews()) names.push_back(view->name());
        return names;
    }

    Engine::SceneNode* root_ = nullptr;
    GUIForm* form_ = nullptr;
    std::vector<TestView*> views_;
    Engine::SceneNode* nested_ = nullptr;
    GUIForm* nestedForm_ = nullptr;
    TestView* nestedView_ = nullptr;
    TestAppearance* nestedAppearance_ = nullptr;
};

TEST_F(FormTest, ViewsSortStablyByPriorityAndNestedFormsKeepTheirOwn) {
    EXPECT_EQ(ViewNames(*form_), (std::vector<std::string>{"B", "C", "D", "A"}));
    // The form is cast to the interface type that parent() returns, so that both sides compare as
    // the same kind of pointer.
    EXPECT_EQ(views_[0]->parent().get(), static_cast<Forms::IGUIForm*>(form_));
    EXPECT_EQ(ViewNames(*nestedForm_), std::vector<std::string>{"Nested"});
    form_->InitAppearanceComponents();
    // The one appearance in the tree sits on Nested and is left to the nested form, so the outer
    // list stays empty.
    EXPECT_TRUE(form_->appearanceComponents.empty());
    nestedForm_->InitAppearanceComponents();
    EXPECT_EQ(nestedForm_->appearanceComponents.size(), 1u);
}

// (i * 7) % 3 equals i % 3, so the expected order is 0, 3, ... 39, then 1, 4, ... 37, then 2, 5,
// ... 38. The number of views matters: common std::sort implementations use insertion sort on
// short ranges, which would hide an unstable sort.
TEST_F(FormTest, ManyViewsOfEqualPriorityKeepTheirHierarchyOrder) {
    auto& many = Engine::SceneNode::Create("Many");
    auto& form = many.AddComponent<GUIForm>();
    for (int32_t i = 0; i < 40; ++i) {
        auto& node = Engine::SceneNode::Create(std::to_string(i));
        node.transform().SetParent(&many.transform(), false);
        node.AddComponent<TestView>().priority_ = (i * 7) % 3;
    }
    std::vector<std::string> expected;
    for (int32_t priority = 0; priority < 3; ++priority) {
        for (int32_t i = 0; i < 40; ++i) {
            if ((i * 7) % 3 == priority) expected.push_back(std::to_string(i));
        }
    }
    EXPECT_EQ(ViewNames(form), expected);
}

TEST_F(FormTest, OnlyADynamicGroupSeesViewsAddedOrMovedLater) {
    for (bool dynamic : {false, true}) {
        SCOPED_TRACE(dynamic);
        form_->dynamicGroup = dynamic;
        // Gathers the views afresh, so both rounds start from the same four.
        form_->InitGroup(true);
        auto& late = Engine::SceneNode::Create("Late");
        late.transform().SetParent(&root_->transform(), false);
        late.AddComponent<TestView>().priority_ = 5;
        views_[3]->transform().SetParent(nullptr, false);
        const std::vector<std::string> names = ViewNames(*form_);
        EXPECT_EQ(std::count(names.begin(), names.end(), "Late"), dynamic ? 1 : 0);
        // Without dynamicGroup the form goes by its last gathering: Late isn't listed, and D still
        // names the form as its parent though it has left Root. A dynamic group lists Late and
        // lets D go.
        EXPECT_EQ(views_[3]->parent().get() == nullptr, dynamic);
        // Puts the tree back as it was, since the second round uses the same nodes.
        Engine::Object::DestroyImmediate(Ref<Engine::Object>(&late));
        views_[3]->transform().SetParent(&root_->transform(), false);
    }
}

TEST_F(FormTest, ShowWaitsForPendingAppearancesAndHideEndsTheWait) {
    std::vector<GUIFormState> states;
    // Reads the state at each announcement, so states holds the whole sequence and not just its
    // end.
    nestedForm_->stateChanged.Add([&] { states.push_back(nestedForm_->state()); });
    nestedForm_->Show(true);
    EXPECT_TRUE(nestedForm_->showed());
    EXPECT_EQ(states, (std::vector<GUIFormState>{GUIFormState::Showing, GUIFormState::Showed}));

    nestedAppearance_->ready = false;
    // Showing a form that is already shown starts over, and with ready off it stays in Showing.
    nestedForm_->Show(false);
    player.Frames(2);
    EXPECT_TRUE(nestedForm_->showing());
    nestedAppearance_->ready = true;
    // The flag alone changes nothing; the form moves on when a frame checks it.
    EXPECT_TRUE(nestedForm_->showing());
    player.Step();
    EXPECT_TRUE(nestedForm_->showed());

    nestedAppearance_->ready = false;
    nestedForm_->Show(false);
    // Drops the Showing entry just recorded, so that what follows belongs to Hide.
    states.clear();
    nestedForm_->Hide(false);
    nestedAppearance_->ready = true;
    player.Frames(2);
    EXPECT_TRUE(nestedForm_->hided());
    // ready turned true while the earlier show could still have been waiting. As no Showed appears
    // in the list, the hide has ended that wait.
    EXPECT_EQ(states, (std::vector<GUIFormState>{GUIFormState::Hiding, GUIFormState::Hided}));
}

// A repeated call logs an error with the view's path and doesn't reach the view's own handler, so
// four calls leave two journal entries.
TEST_F(FormTest, ViewsRefuseARepeatedShowOrHide) {
    TestView& view = *views_[0];
    view.Hide();  // never shown: hides once
    EXPECT_TRUE(view.hided());
    view.Hide();
    EXPECT_EQ(Count(Engine::LogType::Error, "already hided in Root/A/TestView"), 1);
    view.Show();
    view.Show();
    EXPECT_EQ(Count(Engine::LogType::Error, "already showed in Root/A/TestView"), 1);
    EXPECT_TRUE(view.showed());
    EXPECT_FALSE(view.hided());
    EXPECT_EQ(Journaled(), (std::vector<std::string>{"hide A", "show A"}));
}

TEST_F(FormTest, ParamsAndSavedDataReachTheRightViews) {
    // Null arguments send nothing at all, whereas the empty array below reaches the four views.
    // The nested form's view gets neither.
    GUIFormUtils::SetViewsParams(*form_, nullptr);
    EXPECT_TRUE(Journaled("params").empty());
    auto args = std::make_shared<GUIFormArgArray>();
    GUIFormUtils::SetViewsParams(*form_, args);
    EXPECT_EQ(Journaled("params"), (std::vector<std::string>{"params B", "params C", "params D", "params A"}));

    // Two savable views named List, of different classes, save apart.
    auto& list = Engine::SceneNode::Create("List");
    list.transform().SetParent(&root_->transform(), false);
    list.AddComponent<TestView>().value = "first";
    auto& other = Engine::SceneNode::Create("List");
    other.transform().SetParent(&root_->transform(), false);
    other.AddComponent<OtherView>().value = "second";
    // The calls above have already gathered the group, so the two new views have to be brought in
    // by a forced rebuild.
    form_->InitGroup(true);
    auto data = std::make_shared<Corvel::Json::Hash>();
    GUIFormUtils::SaveViewsData(*form_, data);
    // The code joins the node's name and the class name, which keeps the two List nodes from
    // overwriting each other's data.
    EXPECT_EQ(GUIFormUtils::GetDataCode(*other.GetComponent<OtherView>()), "List.OtherView");
    ASSERT_NE(data->Get("List.TestView"), nullptr);
    ASSERT_NE(data->Get("List.OtherView"), nullptr);
    EXPECT_EQ(GUIFormUtils::GetViewData(*other.GetComponent<OtherView>(), data)->Get("value")->ToString(), "second");
    EXPECT_NE(data->Get("B.TestView"), nullptr);  // created for a view with nothing to say
}

// The log starts empty, so zero entries means that Close gave neither a warning nor an error.
TEST_F(FormTest, CloseWithoutHandlerDoesNothing) {
    form_->Close();
    EXPECT_EQ(player.log().entries().size(), 0u);
}

}  // namespace GuiFormTests
}  // namespace FormsTests
