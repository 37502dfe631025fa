/*
 * Checks the open, close and wait helpers apart from working layers. A recording layer sits in the
 * registry: it stores the requests it gets, answers their callbacks at once with an empty result
 * and leaves the form records alone. A test therefore sets a record's state by hand and counts
 * which requests the helpers pass on. The form and layer infos come from item files that the
 * fixture writes before each fixture test, and the static registry is emptied on both sides of it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "engine/core/behaviour.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "forms/forms_types.h"
#include "forms/gui_extra_utils.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_popup_info.h"
#include "forms/i_gui_layer.h"
#include "support/item_data_test.h"

namespace GuiFormManagerUtilsTests {

using Corvel::GUIExtraUtils;
using Corvel::GUIPopupInfo;
using Corvel::DB::DBList;
using Corvel::Forms::CloseGUIFormParams;
using Corvel::Forms::GUIFormArgArray;
using Corvel::Forms::GUIFormManager;
using Corvel::Forms::GUIFormManagerUtils;
using Corvel::Forms::GUIFormRecord;
using Corvel::Forms::GUILayerFormState;
using Corvel::Forms::GUILayerInfo;
using Corvel::Forms::IGUIFormInfo;
using Corvel::Forms::IGUIFormLayerInfo;
using Corvel::Forms::IGUILayer;
using Corvel::Forms::OpenGUIFormParams;
using Engine::Ref;

// Records the requests it gets; form states change only when a test sets them.
class RecordingLayer : public Engine::Behaviour, public IGUILayer {
public:
    // Returned by layerInfo() as it is, so set it before the layer is registered.
    Ref<IGUIFormLayerInfo> info;
    std::vector<OpenGUIFormParams> opens;
    std::vector<CloseGUIFormParams> closes;
    std::vector<std::shared_ptr<GUIFormRecord>> records;

    Ref<IGUIFormLayerInfo> layerInfo() const override { return info; }
    // Keeps a copy of the request and answers before returning. No record is created, so a second
    // open meets the same state as the first.
    void OpenForm(const OpenGUIFormParams& params, OpenCallback callback) override {
        opens.push_back(params);
        if (callback) callback({});
    }
    void CloseForm(const CloseGUIFormParams& params, CloseCallback callback) override {
        closes.push_back(params);
        if (callback) callback({});
    }
    // Replaces what out held; it doesn't append.
    void GetRecords(std::vector<Corvel::Forms::GUIFormRecordPtr>& out) const override {
        out.assign(records.begin(), records.end());
    }
    // Leaves the records as they are; a test that wants them gone clears the list itself.
    void CloseAllForms() override {}

    // Ids are 10 plus the record's position, so the first is 10 and the second 11. Once records is
    // cleared the numbering starts at 10 again, and a new record can share its id with an old one
    // that a test still holds.
    std::shared_ptr<GUIFormRecord> AddRecord(const Ref<IGUIFormInfo>& form, GUILayerFormState state) {
        auto record = std::make_shared<GUIFormRecord>();
        record->id_ = static_cast<int32_t>(records.size()) + 10;
        record->formInfo_ = form;
        record->formState_ = state;
        records.push_back(record);
        return record;
    }
};

// A behaviour to run routines on.
class Runner : public Engine::Behaviour {};

class FormsTest : public TestSupport::ItemDataTest {
protected:
    // Types are registered before the items that name them are read, and DBList is cleared between
    // writing the files and the first GetItem, so that lookups go by the new loader list. Both
    // popups name Popups as their layer.
    void SetUp() override {
        ItemDataTest::SetUp();
        Corvel::Forms::RegisterFormTypes();
        GUIFormManager::Reset();
        WriteItem("Items/Popups", "Corvel.Forms.GUILayerInfo,Corvel.Brolt", "Popups");
        WriteItem("Items/Message", "Corvel.GUIPopupInfo,Corvel.Brolt", "Message", R"({"layer": "Items/Popups"})");
        WriteItem("Items/Other", "Corvel.GUIPopupInfo,Corvel.Brolt", "Other", R"({"layer": "Items/Popups"})");
        WriteLoader(R"([{"name": "Popups", "path": "Items/Popups", "guid": "g1"},
                        {"name": "Message", "path": "Items/Message", "guid": "g2"},
                        {"name": "Other", "path": "Items/Other", "guid": "g3"}])");
        DBList::Clear();
        message_ = DBList::GetItem<GUIPopupInfo>("Message");
        runner_ = &Engine::SceneNode::Create("Runner").AddComponent<Runner>();
    }
    // Empties the registry before the base class cleans up, so that this test's layer isn't left
    // behind in static state.
    void TearDown() override {
        GUIFormManager::Reset();
        ItemDataTest::TearDown();
    }
    // While Popups is registered, a second call would be refused and fail the check.
    RecordingLayer& RegisterLayer() {
        auto& layer = Engine::SceneNode::Create("Layer").AddComponent<RecordingLayer>();
        layer.info = DBList::GetItem<GUILayerInfo>("Popups");
        EXPECT_TRUE(GUIFormManager::AddLayer(layer.info, Ref<IGUILayer>(&layer)));
        return layer;
    }

    Ref<IGUIFormInfo> message_;
    Runner* runner_ = nullptr;
};

// The helpers finish even with nobody to ask: the close runs its callback and the wait is done as
// soon as it starts, so a caller isn't left hanging.
TEST_F(FormsTest, WithoutALayerNothingOpensAndNothingWaits) {
    GUIFormManagerUtils::SimpleOpen(message_);
    int32_t closed = 0;
    GUIFormManagerUtils::SimpleClose({{}, message_, false, [&closed] { ++closed; }});
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(GUIFormManagerUtils::FindRecord(message_), nullptr);
    Engine::RoutineHandle wait =
        runner_->StartRoutine(GUIExtraUtils::C_WaitForState(message_, GUILayerFormState::Ready));
    EXPECT_TRUE(wait.isDone());
}

// An open goes to the layer unless the form is already showing or ready; then the caller
// gets the form at once. A close goes to the layer only for a record that is not None.
TEST_F(FormsTest, SimpleOpenAndCloseAskTheLayerOnlyWhenNeeded) {
    RecordingLayer& layer = RegisterLayer();
    auto args = std::make_shared<GUIFormArgArray>();
    int32_t calls = 0;
    auto open = [&] {
        GUIFormManagerUtils::SimpleOpen({{}, message_, true, args, false, false, [&calls](const auto&) { ++calls; }});
    };
    auto close = [&] { GUIFormManagerUtils::SimpleClose({{}, message_, true, [&calls] { ++calls; }}); };

    // The callback runs although the layer isn't asked; closes stays empty, as the 0 in the first
    // row of the table confirms.
    close();  // no record
    EXPECT_EQ(calls, 1);
    open();
    ASSERT_EQ(layer.opens.size(), 1u);
    EXPECT_EQ(layer.opens[0].formInfo.get(), message_.get());
    EXPECT_EQ(layer.opens[0].argArray, args);
    EXPECT_TRUE(layer.opens[0].immediate);
    EXPECT_EQ(calls, 2);

    // Placed first and Ready, this record would mislead a lookup that took the first one instead
    // of matching the form.
    layer.AddRecord(DBList::GetItem<GUIPopupInfo>("Other"), GUILayerFormState::Ready);
    auto record = layer.AddRecord(message_, GUILayerFormState::None);
    struct Case {
        GUILayerFormState state;
        // Running totals over the whole test, not counts per row; opens already stands at 1 from
        // the call above.
        size_t opensAfter;
        size_t closesAfter;
    };
    // An open passes for None and Hiding, so opens goes 2, 3, 3, 3. A close passes for all but
    // None, so closes goes 0, 1, 2, 3.
    const Case cases[] = {
        {GUILayerFormState::None, 2, 0},
        {GUILayerFormState::Hiding, 3, 1},
        {GUILayerFormState::Showing, 3, 2},
        {GUILayerFormState::Ready, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int32_t>(c.state));
        // Set by hand because the layer never changes it, so the open and the close of one round
        // meet the same state.
        record->formState_ = c.state;
        calls = 0;
        open();
        close();
        EXPECT_EQ(layer.opens.size(), c.opensAfter);
        EXPECT_EQ(layer.closes.size(), c.closesAfter);
        // One call from the open and one from the close, whether the layer or the helper itself
        // answered.
        EXPECT_EQ(calls, 2);
    }
    EXPECT_EQ(layer.closes.back().id, record->id_);
    EXPECT_EQ(GUIFormManagerUtils::FindRecord(message_), record);
}

TEST_F(FormsTest, WaitForStatePollsTheRecordFoundAtTheStart) {
    RecordingLayer& layer = RegisterLayer();
    auto record = layer.AddRecord(message_, GUILayerFormState::Ready);
    EXPECT_TRUE(runner_->StartRoutine(GUIExtraUtils::C_WaitForState(message_, GUILayerFormState::Ready)).isDone());

    record->formState_ = GUILayerFormState::Showing;
    Engine::RoutineHandle wait =
        runner_->StartRoutine(GUIExtraUtils::C_WaitForState(message_, GUILayerFormState::Ready));
    player.Frames(3);
    EXPECT_FALSE(wait.isDone());
    // The layer drops the record and opens the form again: the wait keeps the old record.
    layer.records.clear();
    // The new record matches the old one in form and in id (10) and is already Ready, so a wait
    // that searched again would end here.
    layer.AddRecord(message_, GUILayerFormState::Ready);
    player.Frames(3);
    EXPECT_FALSE(wait.isDone());
    record->formState_ = GUILayerFormState::Ready;
    player.Step();
    EXPECT_TRUE(wait.isDone());
}

// A refusal must leave the registry as it was: the first layer stays and the count remains 1.
TEST_F(FormsTest, FormManagerRegistryRefusesDuplicates) {
    RecordingLayer& layer = RegisterLayer();
    auto& second = Engine::SceneNode::Create("Second").AddComponent<RecordingLayer>();
    second.info = layer.info;
    EXPECT_FALSE(GUIFormManager::AddLayer(layer.info, Ref<IGUILayer>(&second)));
    EXPECT_EQ(Count(Engine::LogType::Error, "Duplicate layer Popups"), 1);
    EXPECT_EQ(GUIFormManager::GetLayer(layer.info).get(), &layer);
    EXPECT_EQ(GUIFormManager::layers().size(), 1u);

    EXPECT_TRUE(GUIFormManager::RemoveLayer(layer.info));
    // The second removal finds nothing, which it reports by returning false.
    EXPECT_FALSE(GUIFormManager::RemoveLayer(layer.info));
}

// Add neither merges nor replaces keys that differ in case. The lookup returns the earlier entry,
// "a", and "b" stays hidden behind it.
TEST(GUIFormArgArray, LooksUpTheFirstEntryIgnoringCase) {
    GUIFormArgArray args;
    args.Add("Item", Engine::Any(std::string("a"))).Add("item", Engine::Any(std::string("b")));
    EXPECT_EQ(args.Get("ITEM").As<std::string>(), "a");
    EXPECT_TRUE(args.Has("item"));
    // Starts as 1 to show that a failed lookup overwrites it with null.
    Engine::Any value(1);
    EXPECT_FALSE(args.GetValue("missing", value));
    EXPECT_TRUE(value.IsNull());
    int32_t changes = 0;
    args.changed().Add([&changes] { ++changes; });
    // Adding is silent, so several entries can go in before one MarkAsChanged tells the listeners.
    args.Add("more", Engine::Any(2));
    EXPECT_EQ(changes, 0);
    args.MarkAsChanged();
    EXPECT_EQ(changes, 1);
}

}  // namespace GuiFormManagerUtilsTests
