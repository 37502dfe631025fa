/*
 * Covers the layers that hold open forms: a stack layer that goes forward and back, a simple layer
 * that keeps a record per request, and the GUIEvents hub that repeats layer events. Watched layers
 * write their events to a shared journal, and the tests compare both the order of those lines and
 * the resulting records. Loading templates immediately lets an open finish inside the call, while
 * leaving it off needs frames from the player. The hub's events are static, so handlers added for
 * a test must be taken off afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "forms/forms_test_support.h"
#include "forms/gui_events.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_stack_layer.h"

namespace FormsTests {
namespace GuiStackLayerTests {

using Forms::GUILayerFormState;
using Forms::GUIStackLayer;
using Strings = std::vector<std::string>;

class StackLayerTest : public FormsFixture {
protected:
    // Immediate template loading lets Open finish before it returns, so tests can check records
    // without stepping frames.
    GUIStackLayer& Stack() {
        auto& layer = MakeLayerOf<GUIStackLayer>("Layer");
        layer.loadTemplateImmediate = true;
        Watch(layer);
        return layer;
    }
    // Names run from the bottom of the stack to the top, so the last one is the form in front.
    Strings Items(const GUIStackLayer& layer) {
        Strings items;
        for (const auto& entry : layer.stackElements()) items.push_back(entry.item->name());
        return items;
    }
    // Relies on the form having a record with an instance whose first child carries the TestView;
    // a form that was never opened has neither.
    TestView& ViewA(GUIStackLayer& layer, const std::string& form) {
        return *layer.FindRecord(Info(form))
                    ->formInstance_->transform()
                    .GetChild(0)
                    .sceneNode()
                    .GetComponent<TestView>();
    }
    // A missing line gives the journal's size rather than an error, so a caller comparing
    // positions must also check the last one against the size.
    size_t IndexOf(const std::string& line) {
        const Strings journal = Journaled();
        return static_cast<size_t>(std::find(journal.begin(), journal.end(), line) - journal.begin());
    }
};

TEST_F(StackLayerTest, ForwardAndBackStepsKeepTheCoveredFormsState) {
    GUIStackLayer& layer = Stack();
    Open(layer, "Page");
    ViewA(layer, "Page").value = "kept";
    // Keeps hold of the instance so the test can change its view while the page is covered.
    const Ref<Forms::GUIForm> page = layer.FindRecord(Info("Page"))->formInstance_;
    Journal().clear();
    Open(layer, "Plain");
    // The forward step: B showing, B pushed, A hiding, A's state saved, then B shown.
    const size_t showing = IndexOf("state Plain Showing");
    const size_t enqueued = IndexOf("enqueue Plain");
    const size_t hiding = IndexOf("state Page Hiding");
    const size_t saved = IndexOf("save A kept");
    const size_t shown = IndexOf("beforeShow Plain");
    EXPECT_LT(showing, enqueued);
    EXPECT_LT(enqueued, hiding);
    EXPECT_LT(hiding, saved);
    EXPECT_LT(saved, shown);
    // The chain of comparisons above would also hold if the last line were missing, since its
    // index would be the size; this check rules that out.
    EXPECT_LT(shown, Journaled().size());
    EXPECT_EQ(Items(layer), (Strings{"Page", "Plain"}));
    EXPECT_TRUE(layer.canGoBack());
    // A covered form keeps its stack entry but is closed, so its record reads None.
    EXPECT_EQ(layer.FindRecord(Info("Page"))->formState_, GUILayerFormState::None);

    // Back: Plain popped and hidden, Page open again with its saved state.
    page->transform().GetChild(0).sceneNode().GetComponent<TestView>()->value = "stale";
    Journal().clear();
    Close(layer, layer.FindRecord(Info("Plain"))->id_);
    EXPECT_EQ(Items(layer), Strings{"Page"});
    EXPECT_FALSE(layer.canGoBack());
    EXPECT_EQ(Journaled("dequeue"), Strings{"dequeue Plain"});
    EXPECT_EQ(layer.FindRecord(Info("Page"))->formState_, GUILayerFormState::Ready);
    EXPECT_EQ(layer.FindRecord(Info("Plain"))->formState_, GUILayerFormState::None);
    EXPECT_EQ(ViewA(layer, "Page").value, "kept");
    // The saved state is used up by the restore, so the entry must no longer be marked as saved.
    EXPECT_FALSE(layer.stackElements()[0].saved);

    // Opening the top again neither pushes nor closes.
    Journal().clear();
    Open(layer, "Page");
    EXPECT_EQ(Items(layer), Strings{"Page"});
    EXPECT_TRUE(Journaled("state").empty());
    // Closing a covered (closed) form leaves the stack alone.
    Open(layer, "Plain");
    // Page is still in the stack but already closed, so the request ends as Unknown and no entry
    // is popped.
    Close(layer, layer.FindRecord(Info("Page"))->id_, "covered");
    EXPECT_EQ(Journaled("covered"), Strings{"covered Unknown"});
    EXPECT_EQ(Items(layer), (Strings{"Page", "Plain"}));

    // CloseAllForms empties the stack without dequeues.
    Journal().clear();
    // Clearing everything skips the per-form dequeue event, so a listener that tracks the stack by
    // dequeues alone would miss it.
    layer.CloseAllForms();
    EXPECT_TRUE(layer.stackElements().empty());
    EXPECT_TRUE(Journaled("dequeue").empty());
}

TEST_F(StackLayerTest, ClosingTheTopOfARepeatedFormSavesIntoTheDeeperEntry) {
    GUIStackLayer& layer = Stack();
    Open(layer, "Page");
    Open(layer, "Plain");
    // Opening a form that is deeper in the stack pushes a second entry instead of returning to the
    // first.
    Open(layer, "Page");
    EXPECT_EQ(Items(layer), (Strings{"Page", "Plain", "Page"}));
    ViewA(layer, "Page").value = "top";
    Close(layer, layer.FindRecord(Info("Page"))->id_);
    EXPECT_EQ(Items(layer), (Strings{"Page", "Plain"}));
    EXPECT_EQ(layer.FindRecord(Info("Plain"))->formState_, GUILayerFormState::Ready);
    // Closing the top Page leaves Page and Plain, and the state of the closed form lands in entry
    // 0, the other entry of the same form. The key joins the child's name with the component type;
    // only its presence is checked, not the value.
    ASSERT_TRUE(layer.stackElements()[0].saved);
    EXPECT_EQ(layer.stackElements()[0].data->Get("A.TestView") != nullptr, true);
}

TEST_F(StackLayerTest, AFailedOpenOfTheTopGoesBackToTheFormBelow) {
    GUIStackLayer& layer = Stack();
    Open(layer, "Page");
    // Deferred loading leaves the open pending, so the test can see Missing on the stack before
    // the load fails.
    layer.loadTemplateImmediate = false;
    Open(layer, "Missing");
    EXPECT_EQ(Items(layer), (Strings{"Page", "Missing"}));
    Journal().clear();
    // The failure arrives during these frames; it dequeues the failed entry and brings Page back
    // to Ready without another request.
    player.Frames(3);
    EXPECT_EQ(Journaled("open"), Strings{"open Missing Failed"});
    EXPECT_EQ(Journaled("dequeue"), Strings{"dequeue Missing"});
    EXPECT_EQ(Items(layer), Strings{"Page"});
    EXPECT_EQ(layer.FindRecord(Info("Page"))->formState_, GUILayerFormState::Ready);
}

TEST_F(StackLayerTest, SimpleLayerOpensAtOnceWithARecordPerRequest) {
    auto& layer = MakeLayerOf<Forms::GUISimpleLayer>("Layer");
    Watch(layer);
    int32_t lists = 0;
    layer.formListChanged.Add([&lists] { ++lists; });
    Open(layer, "Plain");
    Open(layer, "Plain");
    std::vector<Forms::GUIFormRecordPtr> records;
    layer.GetRecords(records);
    ASSERT_EQ(records.size(), 2u);
    // Each request gets its own record with the next id, so the same form can be open twice with
    // separate instances.
    EXPECT_EQ(records[1]->id(), records[0]->id() + 1);
    EXPECT_EQ(records[0]->formState(), GUILayerFormState::Ready);
    EXPECT_EQ(records[1]->formState(), GUILayerFormState::Ready);
    EXPECT_NE(records[0]->formInstance(), records[1]->formInstance());
    // Opening at once reports no state changes, so listeners on this layer must rely on the open
    // result.
    EXPECT_TRUE(Journaled("state").empty());
    EXPECT_EQ(Journaled("open"), (Strings{"open Plain Success form", "open Plain Success form"}));
    EXPECT_EQ(lists, 2);

    // No record has this id, so the close reports Unknown.
    Close(layer, 99);
    Open(layer, "Missing");
    EXPECT_EQ(Journaled("close"), Strings{"close Unknown"});
    EXPECT_EQ(Journaled("open Missing"), Strings{"open Missing Failed"});
    EXPECT_EQ(Count(Engine::LogType::Error, "No template for form Missing"), 1);
    // Neither the unknown close nor the failed open changed the list, so the count stays at the
    // two successful opens.
    EXPECT_EQ(lists, 2);
    // The vector still holds the two earlier records; a size of 2 shows that GetRecords replaces
    // the contents instead of appending.
    layer.GetRecords(records);
    EXPECT_EQ(records.size(), 2u);

    Close(layer, records[0]->id());
    EXPECT_EQ(Journaled("close"), (Strings{"close Unknown", "close Success"}));
    layer.GetRecords(records);
    EXPECT_EQ(records.size(), 1u);
    layer.CloseAllForms();
    layer.GetRecords(records);
    EXPECT_TRUE(records.empty());
}

class EventHubTest : public FormsFixture {
protected:
    void SetUp() override {
        FormsFixture::SetUp();
        for (auto* event : {&Corvel::Brolt::GUIEvents::beforeShow, &Corvel::Brolt::GUIEvents::afterShow,
                            &Corvel::Brolt::GUIEvents::beforeHide, &Corvel::Brolt::GUIEvents::afterHide,
                            &Corvel::Brolt::GUIEvents::beforeBack}) {
            // The name is picked by the number of handlers added so far, so this list must stay in
            // the same order as the events above.
            static const char* const names[] = {"hub beforeShow", "hub afterShow", "hub beforeHide", "hub afterHide",
                                                "hub beforeBack"};
            const std::string name = names[handlers_.size()];
            handlers_.push_back(event->Add(
                [name](const Ref<Forms::IGUIFormInfo>& info) { Journal().push_back(name + " " + info->name()); }));
            events_.push_back(event);
        }
    }
    void TearDown() override {
        // Handlers and events are parallel vectors, so index i pairs each event with its own
        // handler; the events are static and would otherwise keep calling into later tests.
        for (size_t i = 0; i < events_.size(); ++i) events_[i]->Remove(handlers_[i]);
        FormsFixture::TearDown();
    }
    template <typename L>
    L& Registered(const std::string& name) {
        auto& layer = MakeLayerOf<L>(name);
        // Registration is what lets the hub find a layer, so it has to come before the hub is
        // created.
        Forms::GUIFormManager::AddLayer(layer.layerInfo(), Ref<Forms::IGUILayer>(&layer));
        return layer;
    }

    std::vector<Corvel::Brolt::GUIEvents::FormEvent*> events_;
    std::vector<Corvel::Brolt::GUIEvents::FormEvent::Handler> handlers_;
};

TEST_F(EventHubTest, RepeatsDefaultAndStackLayersShowsHidesAndBacks) {
    auto& stack = Registered<GUIStackLayer>("Layer");
    stack.loadTemplateImmediate = true;
    auto& simple = Registered<Forms::GUISimpleLayer>("Popups");
    auto& hub = Engine::SceneNode::Create("Hub").AddComponent<Corvel::Brolt::GUIEvents>();
    // This layer joins after the hub exists, and the hub does not pick it up.
    auto& late = Registered<Forms::GUIDefaultLayer>("Nowhere");
    late.loadTemplateImmediate = true;

    Open(stack, "Page");
    EXPECT_EQ(Journaled("hub"), (Strings{"hub beforeShow Page", "hub afterShow Page"}));
    Open(simple, "PopA");
    Open(late, "Lost");
    // Still the two lines from Page: neither the simple layer nor the late default layer added
    // any.
    EXPECT_EQ(Journaled("hub").size(), 2u);
    Journal().clear();
    Open(stack, "Plain");
    Close(stack, stack.FindRecord(Info("Plain"))->id_);
    const Strings raised = Journaled("hub");
    for (const char* line :
         {"hub beforeBack Plain", "hub beforeHide Plain", "hub afterHide Plain", "hub afterShow Page"}) {
        // Each line must appear exactly once, but their relative order is left open.
        EXPECT_EQ(std::count(raised.begin(), raised.end(), line), 1) << line;
    }

    // Disabled, it is off every layer.
    hub.set_enabled(false);
    // The stack layer itself keeps working after the hub is disabled; only the repeating stops.
    Journal().clear();
    Open(stack, "Plain");
    EXPECT_TRUE(Journaled("hub").empty());
}

}  // namespace GuiStackLayerTests
}  // namespace FormsTests
