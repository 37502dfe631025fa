/*
 * Binds properties of a model to receivers, a translator and item models and checks what a change
 * does to a nested form, its parameters or a subscriber. The fixture's node starts inactive, so
 * components can be added and bound first, and SetActive(true) then initializes them with
 * everything in place. After that, a new value in a model field takes effect when MarkAsChanged()
 * announces it, and the results are there as soon as that call returns.
 */
#include "forms/binding/data_receiver_form_reference.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/lang/errors.h"
#include "engine/lang/shared_object.h"
#include "forms/binding/item_models.h"
#include "forms/forms_binding_test_support.h"
#include "forms/forms_test_support.h"
#include "forms/reference/gui_view_form_reference.h"

namespace FormsTests {
namespace FormReferenceBindingTests {

namespace FB = Corvel::Forms::Binding;
using Corvel::Forms::FormReference::GUIViewFormReference;

class FormReferenceBindingTest : public FormsFixture {
protected:
    void SetUp() override {
        FormsFixture::SetUp();
        // Comes before the model is made, as the tests bind its properties by name and those names
        // belong to the registered types.
        RegisterBindingTestTypes();
        model = &Engine::SceneNode::Create("Model").AddComponent<BindModel>();
        node = &Engine::SceneNode::Create("Ref");
        node->SetActive(false);
    }
    // Looks the form info up in the database by name. It is the same object that Info() gives for
    // that name, so the tests compare the two by address.
    Ref<Forms::GUIFormInfo> Form(const std::string& name) const {
        return Corvel::DB::DBList::GetItem<Forms::GUIFormInfo>(name);
    }

    BindModel* model = nullptr;
    Engine::SceneNode* node = nullptr;
};

TEST_F(FormReferenceBindingTest, ASourceChangeSwitchesTheNestedFormAndTheSameInfoDoesNothing) {
    auto& view = node->AddComponent<GUIViewFormReference>();
    auto& receiver = node->AddComponent<FB::FormReference::DataReceiverFormReference>();
    receiver._sourceProperty = Bind(*model, "form");
    model->form_ = Form("Page");
    node->SetActive(true);
    view.Show();
    ASSERT_TRUE(view.instance());
    EXPECT_EQ(view.instance()->formInfo.get(), Info("Page").get());

    // Gives the coming switch something to clear. Without these parameters the null check after it
    // would prove nothing.
    view.SetContextParams(std::make_shared<Forms::GUIFormArgArray>());
    model->form_ = Form("Plain");
    model->MarkAsChanged();
    const Ref<Forms::GUIForm> plain = view.instance();
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->formInfo.get(), Info("Plain").get());
    EXPECT_EQ(view.contextArgs, nullptr);  // cleared on change by default

    int32_t changes = 0;
    plain->stateChanged.Add([&changes] { ++changes; });
    view.SetContextParams(std::make_shared<Forms::GUIFormArgArray>());
    // The field still holds the same info, so this announcement must leave the instance, its state
    // and the new context parameters alone.
    model->MarkAsChanged();
    EXPECT_EQ(view.instance().get(), plain.get());
    EXPECT_EQ(changes, 0);
    EXPECT_NE(view.contextArgs, nullptr);
}

// The node has no GUIViewFormReference, so the receiver cannot initialize. A change in its source
// afterwards must not count as an update.
TEST_F(FormReferenceBindingTest, AReceiverWithoutAFormReferenceViewFailsAndIsNeverUpdated) {
    auto& receiver = node->AddComponent<FB::FormReference::DataReceiverFormReference>();
    receiver._sourceProperty = Bind(*model, "form");
    int32_t updates = 0;
    receiver.receiverUpdated.Add([&updates] { ++updates; });
    node->SetActive(true);
    model->form_ = Form("Page");
    model->MarkAsChanged();
    EXPECT_FALSE(receiver.initialized());
    EXPECT_EQ(updates, 0);
}

TEST_F(FormReferenceBindingTest, ParamsHandTheValuesUnderItemSoTheFirstIsRead) {
    auto& view = node->AddComponent<GUIViewFormReference>();
    view.set_currentGUIFormInfo(Info("Page"));
    auto& receiver = node->AddComponent<FB::FormReference::DataReceiverFormReferenceParams>();
    // The order matters: both values are handed over under the key "item", so the array has two
    // entries, and Get("item") finds the first of them, the payload of 1.
    receiver._params = {Bind(*model, "payload"), Bind(*model, "other")};
    model->payload_ = Engine::Any(1);
    model->other_ = Engine::Any(2);
    node->SetActive(true);
    view.Show();
    model->MarkAsChanged();

    const Forms::GUIFormArgArrayPtr args = view.instance()->transform().Find("A")->GetComponent<TestView>()->lastParams;
    ASSERT_NE(args, nullptr);
    EXPECT_EQ(args->args.size(), 2u);
    EXPECT_EQ(args->Get("item"), Engine::Any(1));
}

// The file written here is the sub-asset "Form" of the item "Page", and its reference names
// "Plain". The translator therefore turns the item Page into the form info Plain. "Loose" has no
// such sub-asset, so its translation is empty, not left at the previous form.
TEST_F(FormReferenceBindingTest, TheItemTranslatorReadsTheFormUnderTheItemsFormSubAsset) {
    Write("Items/Page@Form.json", R"([{"type": "Corvel.Forms.FormReference.GUIFormReferenceInfo,Corvel.Brolt",
        "name": "Form", "fields": {"formReference": {"itemName": "Plain", "itemGuid": "f2"}}}])");
    auto& translator = node->AddComponent<FB::FormReference::DataTranslatorDBItemGUIFormReferenceInfo>();
    translator._itemProperty = Bind(*model, "item");
    model->item_ = Form("Page");
    node->SetActive(true);
    EXPECT_EQ(translator.formInfo().get(), Info("Plain").get());

    model->item_ = Form("Loose");
    model->MarkAsChanged();
    EXPECT_FALSE(translator.formInfo());
}

// An item model whose one subscriber writes "sub <n>" and "unsub <n>" into the journal,
// and counts how often its list was filled.
class NotingModel : public FB::ItemModelSubscriber {
public:
    class Noter : public Corvel::Subscriptions::ISubscriber<Engine::Any> {
    public:
        void Subscribe(const Engine::Any& source) override { Journal().push_back("sub " + source.ToString()); }
        void Unsubscribe(const Engine::Any& source) override { Journal().push_back("unsub " + source.ToString()); }
    };
    int32_t fills = 0;

protected:
    // Called by the base class when it needs its subscribers. The list is filled once and kept, so
    // disabling and enabling the model reuses the same Noter.
    void InitializeSubscribers(std::vector<SubscriberPtr>& list) override {
        ++fills;
        list.push_back(std::make_shared<Noter>());
    }
};

// Setting 1 on the inactive node subscribes nothing until the activation, which gives "sub 1".
// Setting 1 again changes nothing, and 2 gives "unsub 1" and "sub 2". Disabling unsubscribes 2,
// enabling subscribes it again, and ClearItem() unsubscribes it for the last time.
TEST_F(FormReferenceBindingTest, ASubscriberModelFollowsItsItemWhileEnabled) {
    auto& itemModel = node->AddComponent<NotingModel>();
    itemModel.set_item(Engine::Any(1));
    node->SetActive(true);
    itemModel.set_item(Engine::Any(1));
    itemModel.set_item(Engine::Any(2));
    itemModel.set_enabled(false);
    itemModel.set_enabled(true);
    itemModel.ClearItem();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"sub 1", "unsub 1", "sub 2", "unsub 2", "sub 2", "unsub 2"}));
    EXPECT_EQ(itemModel.fills, 1);
}

TEST_F(FormReferenceBindingTest, ADataItemModelReadsOnlyDataItems) {
    auto& itemModel = node->AddComponent<FB::DBItemModel>();
    node->SetActive(true);
    // The item is wrapped as a plain object reference, so the model has to find the data item in
    // the object itself and not by the wrapped type.
    itemModel.set_item(Engine::Any(Ref<Engine::Object>(Form("Page").get())));
    EXPECT_EQ(itemModel.dbItem().get(), static_cast<Corvel::DB::IDBItem*>(Form("Page").get()));
    // An object that is no data item is accepted without an error, but it replaces the earlier
    // one: dbItem() turns empty.
    itemModel.set_item(Engine::Any(std::make_shared<Engine::SharedObject>()));
    EXPECT_FALSE(itemModel.dbItem());
    itemModel.ClearItem();
    EXPECT_FALSE(itemModel.dbItem());
}

// An item that announces a change only when told to, so the tests decide when the event is raised.
class Changeable : public Engine::SharedObject, public Corvel::Subscriptions::IChangeable {
public:
    Engine::Event<>& changed() override { return changed_; }
    void MarkAsChanged() override { changed_.Invoke(); }

private:
    Engine::Event<> changed_;
};

TEST_F(FormReferenceBindingTest, AChangeableModelPassesOnOnlyItsCurrentItemsChanges) {
    auto& itemModel = node->AddComponent<FB::ItemModelIChangeable>();
    int32_t stateChanges = 0;
    itemModel.itemStateChanged.Add([&stateChanges] { ++stateChanges; });
    Engine::SceneNode& receiverNode = Engine::SceneNode::Create("Receiver");
    receiverNode.SetActive(false);
    auto& receiver = receiverNode.AddComponent<NoteReceiver>();
    receiver.source = Ref<Engine::Object>(&itemModel);
    auto first = std::make_shared<Changeable>();
    auto second = std::make_shared<Changeable>();
    itemModel.set_item(Engine::Any(first));
    node->SetActive(true);
    receiverNode.SetActive(true);
    // How many notes the activation makes is left open, so the later counts are relative to this
    // one. The same is done again after the switch to the second item.
    const size_t notes = receiver.notes.size();

    first->MarkAsChanged();
    EXPECT_EQ(stateChanges, 1);
    EXPECT_EQ(receiver.notes.size(), notes + 1);

    itemModel.set_item(Engine::Any(second));
    const size_t afterSwitch = receiver.notes.size();
    // `first` is still alive and raises its event, so an unchanged count shows that the model let
    // go of it at the switch. The switch itself is no state change of an item either, so
    // stateChanges is still 1.
    first->MarkAsChanged();
    EXPECT_EQ(stateChanges, 1);
    EXPECT_EQ(receiver.notes.size(), afterSwitch);
    second->MarkAsChanged();
    EXPECT_EQ(stateChanges, 2);

    // An item that cannot announce changes is a usage error.
    EXPECT_THROW(itemModel.set_item(Engine::Any(std::make_shared<Engine::SharedObject>())),
                 Engine::InvalidCastException);
}

}  // namespace FormReferenceBindingTests
}  // namespace FormsTests
