/*
 * Exercises the components that tie form views to data and messages: a data source view, show and
 * hide events, stack events, and two components that open forms. They are driven by direct Show
 * and Hide calls or by opening and closing forms in a layer. Effects are read from "ping" journal
 * lines that carry the target's node name, from a receiver's notes, or from the records and
 * instances of the layers. The opener tests share two registered layers and a model whose
 * properties feed the bindings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/log_sink.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/binding/gui_view_events.h"
#include "forms/binding/show_gui_form.h"
#include "forms/context/context_form.h"
#include "forms/forms_binding_test_support.h"
#include "forms/forms_test_support.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_stack_layer.h"
#include "forms/layer_event_handlers.h"

namespace FormsTests {
namespace GuiBindingViewsTests {

namespace FB = Corvel::Forms::Binding;
using Corvel::DB::DBItemReference;
using Forms::GUIFormManagerUtils;

class BindingViewsTest : public FormsFixture {
protected:
    void SetUp() override {
        FormsFixture::SetUp();
        // Messages and bindings below name members by string, such as "Ping" and "payload", so the
        // test types are registered before a test body runs.
        RegisterBindingTestTypes();
    }
    // The node name is what the journal prints after "ping", so give each target its own name to
    // keep targets and their order apart.
    MessageTarget& Target(const std::string& name) {
        return Engine::SceneNode::Create(name).AddComponent<MessageTarget>();
    }
};

TEST_F(BindingViewsTest, ADataSourceViewOffersItsValueOnlyWhileShownAndNotifiesOncePerChange) {
    auto& view = Engine::SceneNode::Create("View").AddComponent<FB::GUIViewDataSource>();
    Engine::SceneNode& node = Engine::SceneNode::Create("Receiver");
    // Kept inactive while the component is added, so that source is already set when the receiver
    // becomes active.
    node.SetActive(false);
    auto& receiver = node.AddComponent<NoteReceiver>();
    receiver.source = Ref<Engine::Object>(&view);
    node.SetActive(true);

    // Four events give four notes: activation reads "default", Show gives "value", Hide goes back
    // to "default", and MarkAsChanged while hidden notifies once more, still with "default".
    view.Show();
    view.Hide();
    view.MarkAsChanged();
    EXPECT_EQ(receiver.notes, (std::vector<std::string>{"default", "value", "default", "default"}));
}

TEST_F(BindingViewsTest, ShowAndHideEventsRunTheirMessagesInOrderWhileActiveAndEnabled) {
    MessageTarget& first = Target("first");
    MessageTarget& second = Target("second");
    Engine::SceneNode& node = Engine::SceneNode::Create("Events");
    auto& onShow = node.AddComponent<FB::GUIViewOnShowEvent>();
    onShow.messages = {Call(first, "Ping"), Call(second, "Ping")};
    auto& onHide = node.AddComponent<FB::GUIViewOnHideEvent>();
    // The reverse of the show list, so the journal shows that each component follows its own
    // order.
    onHide.messages = {Call(second, "Ping"), Call(first, "Ping")};

    // Only the matching calls run messages. onShow.Show pings first then second, onHide.Show and
    // onShow.Hide add nothing, and onHide.Hide pings second then first.
    onShow.Show();
    onHide.Show();
    onShow.Hide();
    onHide.Hide();
    EXPECT_EQ(Journaled("ping"), (std::vector<std::string>{"ping first", "ping second", "ping second", "ping first"}));

    Journal().clear();
    // With both components disabled, the same four calls must leave the journal empty.
    onShow.set_enabled(false);
    onHide.set_enabled(false);
    onShow.Show();
    onHide.Show();
    onShow.Hide();
    onHide.Hide();
    EXPECT_TRUE(Journaled("ping").empty());
}

// Gives the stack events view of every new instance messages that name their list.
class StackEventsFiller : public Forms::Events::ILayerFormCreateHandler {
public:
    // Expects at least four targets, in the order show-enqueue, show-dequeue, hide-enqueue,
    // hide-dequeue; they are indexed without a check. The pointers are not owned and must outlive
    // the handler's use.
    explicit StackEventsFiller(std::vector<MessageTarget*> targets) : targets_(std::move(targets)) {}
    void OnAfterFormCreated(const Forms::GUIFormRecordPtr& record) override {
        auto* events = record->formInstance()->sceneNode().GetComponentInChildren<FB::GUIViewStackEvents>(true);
        // Forms without the view, such as Plain, are left alone.
        if (events == nullptr) return;
        events->_showEnqueue = {Call(*targets_[0], "Ping")};
        events->_showDequeue = {Call(*targets_[1], "Ping")};
        events->_hideEnqueue = {Call(*targets_[2], "Ping")};
        events->_hideDequeue = {Call(*targets_[3], "Ping")};
    }

private:
    std::vector<MessageTarget*> targets_;
};

TEST_F(BindingViewsTest, StackEventsTellAFreshOpenAReturnACoverAndAClose) {
    // Written before the first open of Page, so that open loads this template. The events view
    // sits on a child node, which is why the filler searches the children of the form.
    Write("Items/Page@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "PageTemplate",
        "components": [{"type": "Corvel.Forms.GUIForm,Corvel.Brolt"}],
        "children": [{"name": "Events", "components": [{"type": "Corvel.Forms.Binding.GUIViewStackEvents,Corvel.Brolt"}]}]}])");
    auto& layer = MakeLayerOf<Forms::GUIStackLayer>("Layer");
    layer.loadTemplateImmediate = true;
    // Must be added before Page is opened: the lists are filled when the instance is created,
    // ahead of its first show.
    layer.AddEventHandler(std::make_shared<StackEventsFiller>(std::vector<MessageTarget*>{
        &Target("show-enqueue"), &Target("show-dequeue"), &Target("hide-enqueue"), &Target("hide-dequeue")}));

    // Page goes through four changes, each with one list. Its own open is show-enqueue, Plain
    // opening above it is hide-enqueue, Plain closing is show-dequeue, and its own close is
    // hide-dequeue.
    Open(layer, "Page", true);
    EXPECT_EQ(Journaled("ping"), std::vector<std::string>{"ping show-enqueue"});
    Journal().clear();
    Open(layer, "Plain", true);
    player.Step();
    EXPECT_EQ(Journaled("ping"), std::vector<std::string>{"ping hide-enqueue"});
    Journal().clear();
    Close(layer, GUIFormManagerUtils::FindRecord(layer, Info("Plain"))->id());
    player.Step();
    EXPECT_EQ(Journaled("ping"), std::vector<std::string>{"ping show-dequeue"});
    Journal().clear();
    Close(layer, GUIFormManagerUtils::FindRecord(layer, Info("Page"))->id());
    player.Step();
    EXPECT_EQ(Journaled("ping"), std::vector<std::string>{"ping hide-dequeue"});
}

// Two registered default layers that make instances inside the open, and a model to bind.
class OpenersTest : public BindingViewsTest {
protected:
    void SetUp() override {
        BindingViewsTest::SetUp();
        layer = &MakeLayer(true);
        popups = &MakeLayerOf<Forms::GUIDefaultLayer>("Popups");
        popups->loadTemplateImmediate = true;
        Forms::GUIFormManager::AddLayer(layerInfo_, Ref<Forms::IGUILayer>(layer));
        Forms::GUIFormManager::AddLayer(Corvel::DB::DBList::GetItem<Forms::GUILayerInfo>("Popups"),
                                        Ref<Forms::IGUILayer>(popups));
        model = &Engine::SceneNode::Create("Model").AddComponent<BindModel>();
    }
    // Looks the item up under the general DBItem type, so the same helper makes references to
    // forms ("Page") and to layers ("Popups").
    static DBItemReference Reference(const std::string& name) {
        return DBItemReference::Create(Corvel::DB::DBList::GetItem<Corvel::DB::DBItem>(name).get());
    }

    // Set in SetUp and not owned here; the components belong to their scene nodes.
    Forms::GUIDefaultLayer* layer = nullptr;
    Forms::GUIDefaultLayer* popups = nullptr;
    BindModel* model = nullptr;
};

TEST_F(OpenersTest, ShowGUIFormOpensInTheChosenLayerWithTheBoundArgumentsInOrder) {
    auto& opener = Engine::SceneNode::Create("Opener").AddComponent<FB::ShowGUIForm>();
    opener._formReference = Reference("Page");
    // Sends the form to Popups instead of the first layer; the checks look in both layers to prove
    // it.
    opener._customLayerReference = Reference("Popups");
    opener._args = {{"First", Bind(*model, "payload")}, {"Second", Bind(*model, "other")}};
    // Assigned after the bindings were made, so the expected 1 and "two" can only come from
    // reading the model when Show runs.
    model->payload_ = Engine::Any(1);
    model->other_ = Engine::Any(std::string("two"));

    opener.Show();
    EXPECT_EQ(GUIFormManagerUtils::FindRecord(*layer, Info("Page")), nullptr);
    const Forms::GUIFormRecordPtr record = GUIFormManagerUtils::FindRecord(*popups, Info("Page"));
    ASSERT_NE(record, nullptr);
    // The view on child A keeps the parameters it was last given, which shows that the arguments
    // reached the instance and not only the record.
    const Forms::GUIFormArgArrayPtr args =
        record->formInstance()->transform().Find("A")->GetComponent<TestView>()->lastParams;
    ASSERT_NE(args, nullptr);
    ASSERT_EQ(args->args.size(), 2u);
    EXPECT_EQ(args->args[0].key, "First");
    EXPECT_EQ(args->args[0].value, Engine::Any(1));
    EXPECT_EQ(args->args[1].key, "Second");
    EXPECT_EQ(args->args[1].value, Engine::Any(std::string("two")));
}

TEST_F(OpenersTest, ShowGUIFormWithoutAFormOrALayerOpensNothing) {
    struct Case {
        const char* form;
        const char* error;
    };
    for (const Case& c : {Case{"", "No form info"}, Case{"Lost", "No module for layer \"Nowhere\""}}) {
        SCOPED_TRACE(c.error);
        auto& opener = Engine::SceneNode::Create("Opener").AddComponent<FB::ShowGUIForm>();
        // A case without a form name leaves the reference at its default, reported as missing form
        // info. "Lost" does have form info, but it points to a layer that nobody registered.
        if (*c.form != '\0') opener._formReference = Reference(c.form);
        opener.Show();
        EXPECT_EQ(Count(Engine::LogType::Error, c.error), 1);
    }
    // Both layers are asked, so a failed Show must not even leave a closed record behind.
    std::vector<Forms::GUIFormRecordPtr> records;
    layer->GetRecords(records);
    EXPECT_TRUE(records.empty());
    popups->GetRecords(records);
    EXPECT_TRUE(records.empty());
}

// A close event component that counts the questions.
class CountingCloseEvent : public Engine::Behaviour, public Corvel::Forms::ContextForms::IContextFormCloseEvent {
public:
    int32_t asked = 0;
    // Returning false means that asking never closes the form under test; only the count moves.
    bool NeedClose() override {
        ++asked;
        return false;
    }
};

TEST_F(OpenersTest, ShowContextFormTakesTheCloseEventOnItsNodeOrADefaultWithItsOptions) {
    using Corvel::Forms::ContextForms::ContextForm;
    using Corvel::Forms::ContextForms::ContextFormCloseOptions;
    using Corvel::Forms::ContextForms::DefaultContextFormCloseEvent;
    model->pointNode = &Engine::SceneNode::Create("Point").transform();
    model->pointNode->set_position(Engine::Vector3(3, 4, 0));
    // The first round puts a close event on the opener's node, the second has none and must get
    // the default.
    for (const bool ownEvent : {true, false}) {
        SCOPED_TRACE(ownEvent);
        Engine::SceneNode& node = Engine::SceneNode::Create("Opener");
        auto& opener = node.AddComponent<FB::ContextForms::ShowContextForm>();
        opener.formInfo = Reference("Page");
        opener.pointProperty = Bind(*model, "point");
        opener.closeOptions = ContextFormCloseOptions::ByPress;
        // Has to be on the node before Show, which is when the opener picks its close event.
        CountingCloseEvent* own = ownEvent ? &node.AddComponent<CountingCloseEvent>() : nullptr;

        opener.Show();
        const Ref<Forms::GUIForm> form = GUIFormManagerUtils::FindFormInstance(Info("Page"));
        ASSERT_TRUE(form);
        EXPECT_EQ(form->transform().position(), Engine::Vector3(3, 4, 0));
        const auto& closeEvent = form->GetComponent<ContextForm>()->data->closeEvent;
        ASSERT_NE(closeEvent, nullptr);
        if (ownEvent) {
            // Identity is tested through behaviour: one call on the stored event must raise the
            // component's count from 0 to 1, which also shows that Show itself did not ask.
            closeEvent->NeedClose();
            EXPECT_EQ(own->asked, 1);
        } else {
            const auto* fallback = dynamic_cast<const DefaultContextFormCloseEvent*>(closeEvent.get());
            ASSERT_NE(fallback, nullptr);
            EXPECT_EQ(fallback->closeOptions, ContextFormCloseOptions::ByPress);
        }
        // Closes Page between rounds, so the second Show opens it anew instead of refreshing a
        // form that is still Ready.
        GUIFormManagerUtils::SimpleClose(Info("Page"), true);
        player.Step();
    }
}

}  // namespace GuiBindingViewsTests
}  // namespace FormsTests
