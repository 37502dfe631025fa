/*
 * Opens and closes frames and popups in live form layers and checks which contexts stay counted
 * and open as a result. The fixture writes its items and templates as JSON, builds one layer per
 * kind, hands the layers to the form manager and puts the context keeper on a root node. Tests
 * then act on a layer, step the player where work is deferred, and compare the counts and open
 * states folded into one short string. The remaining tests cover slow loads, scene events, the
 * start frame, the order of view hooks and how a scene's popup is read from data. The frame and
 * popup layers are also reached through static instances, so teardown resets them before the base
 * fixture goes down.
 */
#include "forms/gui_frames.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/scenes/scenes.h"
#include "engine/core/log.h"
#include "engine/core/log_sink.h"
#include "forms/forms_binding_test_support.h"
#include "forms/forms_test_support.h"
#include "forms/gui_contexts.h"
#include "forms/gui_events.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_frame.h"
#include "forms/gui_start_frame.h"
#include "race/game_scene_info.h"

namespace FormsTests {
namespace GuiFramesTests {

using Corvel::GUIContexts;
using Corvel::GUIFrames;
using Corvel::GUIPopups;
using Forms::GUIFormManagerUtils;

// Frames F1 {C1, C2} and F2 {C3} in a frame layer, the popup P {C2, C3} in a popup layer,
// and the contexts C1 to C3 in a layer of their own; all make instances inside the open.
class FramesTest : public FormsFixture {
protected:
    void SetUp() override {
        FormsFixture::SetUp();
        RegisterBindingTestTypes();
        frames = &MakeLayerOf<GUIFrames>("Layer");
        popups = &MakeLayerOf<GUIPopups>("Popups");
        contextLayer = &MakeLayerOf<Forms::GUIDefaultLayer>("Contexts");
        // The casts give the braced list a single element type; three different pointer types
        // would not compile as one list.
        for (Forms::GUIDefaultLayer* layer : {static_cast<Forms::GUIDefaultLayer*>(frames),
                                              static_cast<Forms::GUIDefaultLayer*>(popups), contextLayer}) {
            // With immediate loading, Open leaves an instance behind before it returns, so tests
            // can read counts right after it. Tests that need a load still in progress set this
            // back to false on their layer.
            layer->loadTemplateImmediate = true;
            Forms::GUIFormManager::AddLayer(layer->layerInfo(), Ref<Forms::IGUILayer>(layer));
        }
        Engine::SceneNode& root = Engine::SceneNode::Create("Root");
        root.AddComponent<Corvel::Brolt::GUIEvents>();
        contexts = &root.AddComponent<GUIContexts>();
    }
    // Writes the item files and templates, and returns the matching catalogue entries. C2 belongs
    // to both F1 and P, and C3 to both F2 and P, so a context can reach a count of 2 and must
    // survive the loss of one holder.
    std::string WriteExtraItems() override {
        const std::string frame = "Corvel.GUIFrameInfo,Corvel.Brolt";
        const std::string context = "Corvel.GUIContextInfo,Corvel.Brolt";
        WriteItem("Items/Contexts", "Corvel.Forms.GUILayerInfo,Corvel.Brolt", "Contexts");
        WriteItem("Items/F1", frame, "F1", R"({"layer": "Items/Layer", "contexts": ["Items/C1", "Items/C2"]})");
        WriteItem("Items/F2", frame, "F2", R"({"layer": "Items/Layer", "contexts": ["Items/C3"]})");
        WriteItem("Items/P", "Corvel.GUIPopupInfo,Corvel.Brolt", "P",
                  R"({"layer": "Items/Popups", "contexts": ["Items/C2", "Items/C3"]})");
        for (const char* name : {"C1", "C2", "C3"}) {
            WriteItem(std::string("Items/") + name, context, name, R"({"layer": "Items/Contexts"})");
        }
        // All six templates carry a GUIFrame, the popup and contexts included. BackWarnsAndCloses
        // depends on it for F1, since it casts the instance to that type.
        for (const char* name : {"F1", "F2", "P", "C1", "C2", "C3"}) {
            Write(std::string("Items/") + name + "@Prefab.json",
                  std::string(R"([{"type": "Engine.SceneNode,Engine", "name": ")") + name +
                      R"(Template", "components": [{"type": "Corvel.GUIFrame,Corvel.Brolt"}]}])");
        }
        WriteItem("Items/Scene", "Corvel.GameSceneInfo,Corvel.Brolt", "Scene", R"({"loadingPopup": "Items/P"})");
        // The text starts with a comma because it continues a JSON list that the caller has begun.
        // An item added above needs its own entry here, with a guid that no other entry uses.
        return R"(, {"name": "Contexts", "path": "Items/Contexts", "guid": "l4"},
                        {"name": "Scene", "path": "Items/Scene", "guid": "s1"},
                        {"name": "F1", "path": "Items/F1", "guid": "x1"},
                        {"name": "F2", "path": "Items/F2", "guid": "x2"},
                        {"name": "P", "path": "Items/P", "guid": "x3"},
                        {"name": "C1", "path": "Items/C1", "guid": "c1"},
                        {"name": "C2", "path": "Items/C2", "guid": "c2"},
                        {"name": "C3", "path": "Items/C3", "guid": "c3"})";
    }
    // The instances are static and would otherwise still refer to this test's layers when the next
    // test starts.
    void TearDown() override {
        GUIFrames::ResetInstance();
        GUIPopups::ResetInstance();
        FormsFixture::TearDown();
    }

    // Reads the count straight from the keeper's table, which is keyed by the instance id of the
    // item, hence the cast from the form info to Engine::Object. A context without an entry gives
    // 0, so an absent entry and a zero count look the same.
    int32_t Uses(const std::string& name) const {
        GUIContexts::ContextStateDate entry;
        if (!contexts->contexts.TryGetValue(dynamic_cast<const Engine::Object*>(Info(name).get())->GetInstanceID(),
                                            entry))
            return 0;
        return entry.usageCount;
    }
    // Any state but None counts as open, so a form that is still loading, showing or hiding is
    // open here too.
    bool IsOpen(const std::string& name) const {
        const Forms::GUIFormRecordPtr record = GUIFormManagerUtils::FindRecord(Info(name));
        return record != nullptr && record->formState() != Forms::GUILayerFormState::None;
    }
    // Gives count and open state for C1, C2 and C3, each followed by a space: "1o 2o 0- " means C1
    // used once and open, C2 used twice and open, C3 unused and closed. As the two are read
    // separately, a context left open without a user would show as "0o". Expected strings need the
    // trailing space.
    std::string Row() const {
        std::string row;
        for (const char* name : {"C1", "C2", "C3"}) {
            row += std::to_string(Uses(name)) + (IsOpen(name) ? "o " : "- ");
        }
        return row;
    }
    // Looks in the given layer alone and dereferences the result at once, so the form must already
    // have a record there.
    int32_t IdOf(Forms::IGUILayer& layer, const std::string& name) const {
        return GUIFormManagerUtils::FindRecord(layer, Info(name))->id();
    }

    // Borrowed pointers to components on scene nodes, filled in by SetUp for each test; the
    // fixture does not delete them.
    GUIFrames* frames = nullptr;
    GUIPopups* popups = nullptr;
    Forms::GUIDefaultLayer* contextLayer = nullptr;
    GUIContexts* contexts = nullptr;
};

// Frames replace one another while popups add up. F1 uses C1 and C2; P raises C2 to 2 and C3 to 1.
// Opening F2 drops F1's share, so C1 falls to 0, C2 to 1, and C3 rises to 2. Closing P then leaves
// F2's single use of C3.
TEST_F(FramesTest, ContextsFollowTheCurrentFrameAndTheShownPopups) {
    Open(*frames, "F1", true);
    EXPECT_EQ(Row(), "1o 1o 0- ");
    Open(*popups, "P", true);
    EXPECT_EQ(Row(), "1o 2o 1o ");
    Open(*frames, "F2", true);
    player.Step();
    EXPECT_EQ(Row(), "0- 1o 2o ");
    Close(*popups, IdOf(*popups, "P"));
    player.Step();
    EXPECT_EQ(Row(), "0- 0- 1o ");

    // The same frame shown again closes nothing.
    contexts->OnBeforeFormShow(Info("F2"));
    EXPECT_EQ(Row(), "0- 0- 1o ");

    // A context closed by someone else opens again at the next update.
    GUIFormManagerUtils::SimpleClose(Info("C3"), true);
    EXPECT_FALSE(IsOpen("C3"));
    // Showing P brings the update. C3 ends at 2 and open, which shows that the outside close had
    // left F2's use counted: one from F2, one from P.
    Open(*popups, "P", true);
    EXPECT_EQ(Row(), "0- 1o 2o ");
    Close(*popups, IdOf(*popups, "P"));
    player.Step();

    // Clearing the frame stack closes what only the last frame held.
    frames->CloseAllForms();
    player.Step();
    EXPECT_EQ(Row(), "0- 0- 0- ");
}

// A popup closed while its template is still loading must neither leave a count behind nor upset
// the next opening. A leaked use would show as 2 in the later row, and a use taken off too often
// as 0.
TEST_F(FramesTest, APopupClosedBeforeItShowedKeepsItsContextsOpenWhenShownLater) {
    popups->loadTemplateImmediate = false;
    Open(*popups, "P");
    Close(*popups, IdOf(*popups, "P"));
    // These steps give the abandoned load time to finish, so a late result that still opened
    // contexts would be caught here.
    for (int32_t i = 0; i < 3; ++i) player.Step();
    EXPECT_EQ(Row(), "0- 0- 0- ");

    Open(*popups, "P");
    // The wait is capped at three steps, and the assertion below turns a load that never ends into
    // a failure instead of an endless loop.
    for (int32_t i = 0; i < 3 && !GUIFormManagerUtils::FindFormInstance(Info("P")); ++i) player.Step();
    player.Step();
    ASSERT_TRUE(GUIFormManagerUtils::FindFormInstance(Info("P")));
    EXPECT_EQ(Row(), "0- 1o 1o ");
    Close(*popups, IdOf(*popups, "P"));
    player.Step();
    EXPECT_EQ(Row(), "0- 0- 0- ");
}

TEST_F(FramesTest, TheSceneHideClearsTheFramesOnce) {
    int32_t cleared = 0;
    // The event is static and the handler writes to a local variable by reference, so it has to be
    // removed before this test returns.
    const auto handler = GUIFrames::stackCleared.Add([&cleared] { ++cleared; });
    EXPECT_EQ(GUIFrames::instance().get(), frames);
    EXPECT_FALSE(frames->GetCurrentFrameInfo());
    EXPECT_FALSE(frames->GetCurrentFrame());
    Open(*frames, "F1", true);
    // Two frames are stacked so that one clearing of the whole stack can be told from one event
    // per frame, which would count 2.
    Open(*frames, "F2", true);
    player.Step();
    EXPECT_EQ(frames->GetCurrentFrameInfo().get(), Info("F2").get());
    EXPECT_EQ(frames->GetCurrentFrame(), GUIFormManagerUtils::FindFormInstance(Info("F2")));

    Corvel::Scenes::SceneHide.Invoke();
    GUIFrames::stackCleared.Remove(handler);
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(frames->stackElements().empty());
    // An empty stack alone would not prove that the forms closed, so the state of each record is
    // checked as well.
    std::vector<Forms::GUIFormRecordPtr> records;
    frames->GetRecords(records);
    for (const Forms::GUIFormRecordPtr& record : records) {
        EXPECT_EQ(record->formState(), Forms::GUILayerFormState::None);
    }
    EXPECT_FALSE(frames->GetCurrentFrame());
}

// The info of the current frame follows the stack and is there as soon as the frame is opened,
// while the form itself stays empty until the template has loaded. Callers must expect that gap.
TEST_F(FramesTest, ATopFrameStillLoadingHasNoCurrentFrame) {
    frames->loadTemplateImmediate = false;
    Open(*frames, "F1");
    EXPECT_EQ(frames->GetCurrentFrameInfo().get(), Info("F1").get());
    EXPECT_FALSE(frames->GetCurrentFrame());
    for (int32_t i = 0; i < 3 && !frames->GetCurrentFrame(); ++i) player.Step();
    EXPECT_EQ(frames->GetCurrentFrame(), GUIFormManagerUtils::FindFormInstance(Info("F1")));
}

TEST_F(FramesTest, BackWarnsAndCloses) {
    Open(*frames, "F1", true);
    auto* frame = dynamic_cast<Corvel::GUIFrame*>(GUIFormManagerUtils::FindFormInstance(Info("F1")).get());
    ASSERT_NE(frame, nullptr);
    // Back on a frame still closes it, but logs one warning as well. The close is checked after a
    // step.
    frame->Back();
    player.Step();
    EXPECT_EQ(Count(Engine::LogType::Warning, "Use Close instead of Back"), 1);
    EXPECT_FALSE(IsOpen("F1"));
}

// Notes each hook as "<hook> <node name>".
class NoteFrameView : public Corvel::GUIViewFrame {
public:
    void OnCreate() override { Journal().push_back("create " + name()); }
    void OnBack() override { Journal().push_back("back " + name()); }
    void OnRestore() override { Journal().push_back("restore " + name()); }
    void OnStack() override { Journal().push_back("stack " + name()); }
};

// Each of the four sends must finish its walk over all frame views before the next begins, with
// the lower priority first.
TEST_F(FramesTest, SendViewsReachEveryFrameViewInViewOrder) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Frame");
    auto& frame = node.AddComponent<Corvel::GUIFrame>();
    // The children are added in the reverse of the expected order: "Second" comes first but has
    // priority 1, "First" has 0. A walk in hierarchy order would fail.
    for (const char* name : {"Second", "First"}) {
        Engine::SceneNode& child = Engine::SceneNode::Create(name);
        child.transform().SetParent(&node.transform(), false);
        child.AddComponent<NoteFrameView>().priority_ = std::string(name) == "First" ? 0 : 1;
        // A plain view next to each frame view shows that the sends pass over views of other
        // kinds, as it adds nothing to the journal.
        child.AddComponent<TestView>();
    }
    frame.SendViewsCreate();
    frame.SendViewsBack();
    frame.SendViewsRestore();
    frame.SendViewsStack();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"create First", "create Second", "back First", "back Second",
                                                   "restore First", "restore Second", "stack First", "stack Second"}));
}

TEST_F(FramesTest, CurrentPopupsAreTheReadyOnesAtEachWalk) {
    EXPECT_EQ(GUIPopups::instance().get(), popups);
    // Taken before any popup is open and walked again later: the sequence is worked out at each
    // ToVector, not when it is fetched.
    const auto current = popups->GetCurrentPopups();
    Open(*popups, "PopA");
    const Ref<Forms::GUIForm> form = GUIFormManagerUtils::FindFormInstance(Info("PopA"));
    ASSERT_TRUE(form);
    // The form needs an instance before its appearance can be held back, hence the first opening.
    // With ready false, the close and reopening below leave it showing instead of ready.
    form->GetComponent<TestAppearance>()->ready = false;
    Close(*popups, IdOf(*popups, "PopA"));
    Open(*popups, "PopA");
    EXPECT_TRUE(current.ToVector().empty());  // showing
    form->GetComponent<TestAppearance>()->ready = true;
    player.Step();
    EXPECT_EQ(current.ToVector(), std::vector<Ref<Forms::GUIForm>>{form});
    form->GetComponent<TestAppearance>()->ready = false;
    Close(*popups, IdOf(*popups, "PopA"));
    EXPECT_TRUE(current.ToVector().empty());  // hiding
}

// Runs the same steps with checking off and on. Both open F1 at the first frame, not when the
// component is added; SceneReady brings it back only with checking on.
TEST_F(FramesTest, TheStartFrameOpensAtItsFirstFrameAndAgainOnReadyWhenChecking) {
    for (const bool checking : {false, true}) {
        SCOPED_TRACE(checking);
        Engine::SceneNode& node = Engine::SceneNode::Create("Start");
        auto& start = node.AddComponent<Corvel::GUIStartFrame>();
        start.frameInfo = Corvel::DB::DBList::GetItem<Corvel::GUIFrameInfo>("F1");
        start.checking = checking;
        EXPECT_FALSE(IsOpen("F1"));
        player.Step();
        EXPECT_TRUE(IsOpen("F1"));  // immediate by default: shown within the frame
        EXPECT_TRUE(GUIFormManagerUtils::FindFormInstance(Info("F1"))->showed());

        frames->CloseAllForms();
        Corvel::Scenes::SceneReady.Invoke();
        EXPECT_EQ(IsOpen("F1"), checking);
        frames->CloseAllForms();
        // Without this, the start frame of the second pass, which has checking on, would answer
        // the SceneReady raised at the end of the test and open F1.
        Engine::Object::DestroyImmediate(Ref<Engine::Object>(&node));
    }
    // With no frame set, neither the first frame nor SceneReady may open anything, even with
    // checking on.
    Engine::SceneNode& unset = Engine::SceneNode::Create("Unset");
    unset.AddComponent<Corvel::GUIStartFrame>().checking = true;
    player.Step();
    Corvel::Scenes::SceneReady.Invoke();
    std::vector<Forms::GUIFormRecordPtr> records;
    frames->GetRecords(records);
    for (const Forms::GUIFormRecordPtr& record : records) {
        EXPECT_EQ(record->formState(), Forms::GUILayerFormState::None);
    }
}

TEST_F(FramesTest, AGUIBehaviourIsADisabledSourceThatUpdatesOnRequest) {
    auto& behaviour = Engine::SceneNode::Create("Behaviour").AddComponent<Corvel::GUIBehaviour>();
    EXPECT_FALSE(behaviour.sourceEnabled());
    Engine::SceneNode& node = Engine::SceneNode::Create("Receiver");
    // The node is inactive while the source is assigned, so the receiver already has it when it is
    // enabled.
    node.SetActive(false);
    auto& receiver = node.AddComponent<NoteReceiver>();
    receiver.source = Ref<Engine::Object>(&behaviour);
    node.SetActive(true);
    behaviour.OnDataChanged();
    // One note comes from enabling the receiver and one from OnDataChanged. Both read "default"
    // because a disabled source still notifies but supplies no value.
    EXPECT_EQ(receiver.notes, (std::vector<std::string>{"default", "default"}));
}

TEST_F(FramesTest, AScenesLoadingPopupReadsWithItsContexts) {
    const auto scene = Corvel::DB::DBList::GetItem<Corvel::GameSceneInfo>("Scene");
    ASSERT_TRUE(scene);
    ASSERT_TRUE(scene->loadingPopup);
    EXPECT_EQ(scene->loadingPopup->name(), "P");
    // Loading the scene resolves the popup and, through it, the popup's own contexts, in the order
    // the data lists them: C2, then C3.
    ASSERT_EQ(scene->loadingPopup->contexts.size(), 2u);
    EXPECT_EQ(scene->loadingPopup->contexts[1]->name(), "C3");
}

}  // namespace GuiFramesTests
}  // namespace FormsTests
