/*
 * Tests the default form layer from below: how it calls its event handlers, numbers its records,
 * takes instances from a pool and closes forms. Several tests call the layer's own steps directly
 * with records made by hand, so one step can be checked without opening a form. Handlers write to
 * a shared journal, and comparing it as a whole checks both which calls were made and their order.
 * Where pooling or destruction is deferred, the player has to run some frames before the result is
 * read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/db/db_resources.h"
#include "core/pooling/pool_utils.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "forms/forms_test_support.h"
#include "forms/gui_form_arg_array.h"

namespace FormsTests {
namespace GuiLayerTests {

using Forms::GUIDefaultLayer;
using Forms::GUIFormRecord;
using Forms::GUILayerFormState;
using Strings = std::vector<std::string>;

// Calls a function from a handler kind, for the walk tests.
class CallingHandler : public Forms::Events::ILayerFormBeforeShow {
public:
    // May be left empty, in which case the handler just journals its tag.
    std::function<void()> action;
    std::string tag;
    void OnBeforeFormShow(const Forms::GUIFormRecordPtr&) override {
        // The tag is written before the action runs, so a handler that removes itself during the
        // call still shows up in the journal.
        Journal().push_back(tag);
        if (action) action();
    }
};

using LayerTest = FormsFixture;

// Handlers may change the handler list while it is being walked. A removed handler that has not
// had its turn is not called, and one added meanwhile is reached in the same walk.
TEST_F(LayerTest, HandlerWalkReachesAddedHandlersAndSkipsNoneOnRemoval) {
    GUIDefaultLayer& layer = MakeLayer(true);
    auto record = std::make_shared<GUIFormRecord>();
    record->formInfo_ = Info("Plain");
    auto first = std::make_shared<CallingHandler>();
    auto second = std::make_shared<CallingHandler>();
    auto third = std::make_shared<CallingHandler>();
    auto late = std::make_shared<CallingHandler>();
    first->tag = "first";
    second->tag = "second";
    third->tag = "third";
    late->tag = "late";
    // Runs while the walk stands at "first": "second" goes before its turn and "late" joins at the
    // end, which leaves first, third, late.
    first->action = [&] {
        layer.RemoveEventHandler(second.get());
        layer.AddEventHandler(late);
    };
    layer.AddEventHandler(first);
    layer.AddEventHandler(second);
    layer.AddEventHandler(third);
    layer.InvokeBeforeShow(record);
    EXPECT_EQ(Journaled(), (Strings{"first", "third", "late"}));

    // Removing the handler being called does not skip the next one; twice added, twice called.
    Journal().clear();
    first->action = [&] { layer.RemoveEventHandler(first.get()); };
    // The list is now first, third, late, third. After "first" removes itself, the walk must go on
    // with "third"; stepping by a plain index would jump over it to "late".
    layer.AddEventHandler(third);
    layer.InvokeBeforeShow(record);
    EXPECT_EQ(Journaled(), (Strings{"first", "third", "late", "third"}));

    // One registration of an object of many kinds gets every kind; formChanged follows
    // state and show/hide notifications, not create or destroy.
    Journal().clear();
    // Empties the list so that the tagged handlers do not mix with the notes of the watcher.
    layer.eventHandlers.clear();
    Watch(layer);
    int32_t changed = 0;
    layer.formChanged.Add([&changed](const Ref<Forms::IGUIFormInfo>&) { ++changed; });
    layer.OnFormCreated(record);
    layer.OnFormDestroyed(record);
    EXPECT_EQ(changed, 0);
    layer.OnFormStateChanged(record);
    layer.InvokeBeforeShow(record);
    layer.InvokeAfterShow(record);
    layer.InvokeBeforeHide(record);
    layer.InvokeAfterHide(record);
    // One for the state change and one for each of the four show and hide notifications.
    EXPECT_EQ(changed, 5);
    EXPECT_EQ(Journaled(), (Strings{"created Plain", "destroyed Plain", "state Plain None", "beforeShow Plain",
                                    "afterShow Plain", "beforeHide Plain", "afterHide Plain"}));
}

// Ids are not used again after a clear, so an id kept from before it cannot match a newer record
// by chance.
TEST_F(LayerTest, RecordContainerKeepsCountingAcrossClears) {
    GUIDefaultLayer& layer = MakeLayer(true);
    Forms::FormRecordContainer& container = layer.formRecordContainer();
    EXPECT_EQ(container.GenerateFormRecordId(), 0);
    EXPECT_EQ(container.GenerateFormRecordId(), 1);
    EXPECT_EQ(container.GenerateFormRecordId(), 2);
    container.Clear();
    EXPECT_EQ(container.GenerateFormRecordId(), 3);

    Open(layer, "Plain");
    // The list starts with an unrelated record and a null to show that GetRecords replaces the
    // contents instead of adding to them.
    std::vector<Forms::GUIFormRecordPtr> records{std::make_shared<GUIFormRecord>(), nullptr};
    layer.GetRecords(records);
    ASSERT_EQ(records.size(), 1u);
    // The ids 0 to 3 were taken by the direct calls above, so the opened form gets the next one.
    EXPECT_EQ(records[0]->id(), 4);

    // A record that never got a form instance may be passed in; nothing is reported as destroyed.
    auto bare = std::make_shared<GUIFormRecord>();
    layer.DestroyInstance(bare);
    EXPECT_TRUE(Journaled("destroyed").empty());
}

TEST_F(LayerTest, InstancesComeFromThePoolNamedAndMarked) {
    GUIDefaultLayer& layer = MakeLayer(true);
    auto& root = Engine::SceneNode::Create("Root");
    auto prototype = Corvel::DB::DBUtils::LoadTemplate(Info("Plain").get());
    ASSERT_TRUE(prototype);
    // The last argument is the record id, which the form's close handler keeps and uses later.
    const Ref<Forms::GUIForm> form = layer.CreateInstance(Info("Plain"), *prototype, &root.transform(), 5);
    ASSERT_TRUE(form);
    ASSERT_TRUE(layer.poolRoot);
    EXPECT_EQ(layer.poolRoot->sceneNode().name(), "Pool");
    EXPECT_EQ(layer.poolRoot->parent(), &layer.transform());
    EXPECT_EQ(layer.poolRoot->localPosition(), Engine::Vector3::zero);
    EXPECT_TRUE(form->sceneNode().activeInHierarchy());
    EXPECT_EQ(form->transform().parent(), &root.transform());
    EXPECT_EQ(form->sceneNode().name(), "Plain");
    EXPECT_EQ(form->formInfo.get(), Info("Plain").get());
    EXPECT_EQ(Corvel::DB::DBUtils::GetDBItem(&form->sceneNode()).get(),
              static_cast<Corvel::DB::IDBItem*>(Info("Plain").get()));

    // The close handler closes record 5 whatever form it is given, and says so without a layer.
    auto* close = dynamic_cast<Forms::LayerDefaultGUIFormClose*>(form->formClose.get());
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->formId, 5);
    EXPECT_EQ(close->layer.get(), static_cast<Forms::IGUILayer*>(&layer));

    // A template without a GUIForm gets one; pooled instances come back as the same node.
    auto& bare = Engine::SceneNode::CreateTemplate("Bare");
    const Ref<Forms::GUIForm> made = layer.CreateInstance(Info("Plain"), bare, &root.transform(), 6);
    ASSERT_TRUE(made);
    Engine::SceneNode* node = &made->sceneNode();
    Corvel::Pooling::PoolUtils::Recycle(*node);
    // Comparing node addresses proves reuse: an equal name or type would also fit a fresh copy.
    EXPECT_EQ(&layer.CreateInstance(Info("Plain"), bare, &root.transform(), 7)->sceneNode(), node);
    // Recycling a form of the Loose item destroys it instead of keeping it, and the reference
    // reads as empty once a step has passed.
    auto looseTemplate = Corvel::DB::DBUtils::LoadTemplate(Info("Loose").get());
    const Ref<Forms::GUIForm> loose = layer.CreateInstance(Info("Loose"), *looseTemplate, &root.transform(), 8);
    Corvel::Pooling::PoolUtils::Recycle(loose->sceneNode());
    player.Step();
    EXPECT_FALSE(loose);
}

TEST_F(LayerTest, CloseHandlerClosesItsOwnRecordOrSaysItHasNoLayer) {
    GUIDefaultLayer& layer = MakeLayer(true);
    Open(layer, "Plain");
    Open(layer, "Page");
    auto page = layer.FindRecord(Info("Page"));
    auto plain = layer.FindRecord(Info("Plain"));
    // The handler is bound to Page's id but is then given Plain's form. Page closes and Plain
    // stays ready, so the id decides and the argument does not.
    Forms::LayerDefaultGUIFormClose close(Ref<Forms::IGUILayer>(&layer), page->id_);
    close.Close(plain->formInstance_);
    EXPECT_EQ(page->formState_, GUILayerFormState::None);
    EXPECT_EQ(plain->formState_, GUILayerFormState::Ready);
    // Destroying the layer's node empties the handler's reference to it. A close that comes later
    // must then end in a log line, as a form can outlive its layer.
    Engine::Object::DestroyImmediate(Ref<Engine::Object>(&layer.sceneNode()));
    close.Close({});
    EXPECT_EQ(Count(Engine::LogType::Log, "No parent layer"), 1);
}

TEST_F(LayerTest, AddToPoolCachesOrReportsTheMissingTemplate) {
    GUIDefaultLayer& layer = MakeLayer(true);
    std::vector<bool> answers;
    // The callback also runs when the template is missing, with false and one logged error, so a
    // caller waiting for an answer is not left hanging.
    layer.AddToPool(Info("Missing"), true, [&answers](bool ok) { answers.push_back(ok); });
    layer.AddToPool(Info("Plain"), false, [&answers](bool ok) { answers.push_back(ok); });
    // Gives the loads time to answer while the list that the callbacks write to is still in scope.
    player.Frames(3);
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_EQ(Count(Engine::LogType::Error, "No template for form Missing"), 1);
    auto prototype = Corvel::DB::DBUtils::LoadTemplate(Info("Plain").get());
    EXPECT_NE(layer.poolManager->GetPool(*prototype, false), nullptr);
}

}  // namespace GuiLayerTests
}  // namespace FormsTests
