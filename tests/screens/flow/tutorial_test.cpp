/*
 * Tests the tutorial's levels and hints and the flow steps that drive them, from items and flows
 * written in code. Install builds a module root with the unlock conditions, the tutorial and, on
 * request, matchmaking; Reload hands the tutorial a profile given as JSON, from which it works out
 * the current level. Hint counts live in a settings store instead, so those tests drop the stores
 * and reload to see what was saved. HintFlowTest and StartNextLevelTest add a flow around this and
 * move it on frame by frame. Items and flows are added before the manager and the modules are
 * made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_modules.h"
#include "app/build_info.h"
#include "app/db/db_item.h"
#include "app/settings/app_setting.h"
#include "app/settings/setting_info.h"
#include "app/stores/db_store.h"
#include "app/stores/registry.h"
#include "core/json/hash.h"
#include "engine/core/log_entry.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/device/device.h"
#include "engine/lang/any.h"
#include "online/server_matchmaking.h"
#include "screens/flow/flow_test_support.h"
#include "screens/flow/tutorial/tutorial.h"
#include "screens/flow/tutorial/tutorial_active_gui.h"
#include "screens/flow/tutorial/tutorial_steps.h"
#include "server/profile_data.h"
#include "server/profile_lockers.h"

namespace TutorialTests {

namespace Brolt = Corvel::Brolt;
using FlowTestSupport::HoldStep;

// Levels First and Second (Second locked by a kind of progress nobody measures), the hint
// Lean (one use) and Tip (three uses) in the store HintStore.
class TutorialTest : public FlowTestSupport::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // The module registry, the tutorial and the settings registry keep static state, so they
        // are reset both here and on the way down.
        Brolt::AppModules::Reset();
        Brolt::Tutorial::Reset();
        Corvel::Private::Registry::ResetState();
    }
    void TearDown() override {
        Brolt::AppModules::Reset();
        Brolt::Tutorial::Reset();
        Corvel::Private::Registry::ResetState();
        FlowTest::TearDown();
    }
    // Passing false leaves out both levels but keeps the hints, for the test of a tutorial with
    // nothing to play.
    void AddTutorialItems(bool levels = true) {
        AddItem("Orphan", "Corvel.Brolt.ProfileLockerInfo,Corvel.Brolt");
        if (levels) {
            AddItem("First", "Corvel.Brolt.TutorialLevelInfo,Corvel.Brolt");
            // Its lock asks for a count of 1 of Orphan on First, not for First to be completed, so
            // completing First doesn't open it.
            AddItem("Second", "Corvel.Brolt.TutorialLevelInfo,Corvel.Brolt",
                    R"({"lockItems": [{"item": "Items/First", "lockerInfo": "Items/Orphan", "count": 1}]})");
        }
        AddItem("HintStore", "Corvel.DB.DBStore,Corvel.Brolt");
        AddItem("Lean", "Corvel.Brolt.TutorialActionInfo,Corvel.Brolt",
                R"({"maxUsageCount": 1, "_store": "Items/HintStore"})");
        AddItem("Tip", "Corvel.Brolt.TutorialActionInfo,Corvel.Brolt",
                R"({"maxUsageCount": 3, "_store": "Items/HintStore"})");
    }
    // The module root with the unlock conditions and the tutorial, made now.
    Brolt::Tutorial& Install(bool matchmaking = false) {
        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        root.AddComponent<Brolt::AppModules>();
        Engine::SceneNode& lockers = Engine::SceneNode::Create("Lockers");
        // Each module's node is put under the registry's root before its component is added, so
        // the component starts in its final place.
        lockers.transform().SetParent(&root.transform());
        lockers.AddComponent<Brolt::ProfileLockers>();
        // Without matchmaking a request to start a level has no service to go to; tests that count
        // starts or failures ask for it.
        if (matchmaking) {
            Engine::SceneNode& node = Engine::SceneNode::Create("Matchmaking");
            node.transform().SetParent(&root.transform());
            node.AddComponent<Brolt::ServerMatchmaking>();
        }
        // The tutorial comes last, after the conditions that decide whether a level is locked.
        Engine::SceneNode& node = Engine::SceneNode::Create("Tutorial");
        node.transform().SetParent(&root.transform());
        tutorial_ = &node.AddComponent<Brolt::Tutorial>();
        return *tutorial_;
    }
    static void Reload(Brolt::Tutorial& tutorial, const char* profile) {
        // Profile keys have the form item@field, such as "First@isCompleted". An empty object says
        // nothing about any level, so an unlocked level counts as not completed.
        tutorial.Reload(false, Brolt::ServerProfileData(Corvel::Json::Hash::FromString(profile), "p1"));
    }
    template <typename T>
    static Engine::Ref<T> Item(const char* name) {
        return Corvel::DB::DBList::GetItem<T>(name);
    }
    int32_t UsageCount(const char* hint) const {
        const auto entry = tutorial_->GetActionEntry(Item<Brolt::TutorialActionInfo>(hint).get());
        // A missing entry gives -100, which can't be mistaken for a count: even a negative stored
        // value reads as 0.
        return entry ? entry->currentUsageCount : -100;
    }

    // Set by Install, so UsageCount may be called only after it.
    Brolt::Tutorial* tutorial_ = nullptr;
};

// Each row reloads the profile and asks the tutorial, the data states and the view for the same
// answer, then reads First through its completion entry and its playable entry. First is open
// throughout, Second is locked throughout.
TEST_F(TutorialTest, TheCurrentLevelIsTheFirstUnlockedUncompletedOneAndLockedLevelsCountAsDone) {
    AddTutorialItems();
    CreateManager();
    Brolt::Tutorial& tutorial = Install();
    auto& states = Engine::SceneNode::Create("States").AddComponent<Brolt::TutorialDataStates>();
    auto& view = Engine::SceneNode::Create("View").AddComponent<Brolt::GUIViewTutorial>();
    const auto first = Item<Brolt::TutorialLevelInfo>("First");
    const auto second = Item<Brolt::TutorialLevelInfo>("Second");
    ASSERT_TRUE(first && second);
    // The size is asserted because the next line indexes the list; the order of the items decides
    // which level comes first.
    ASSERT_EQ(tutorial.items().size(), 2u);
    EXPECT_EQ(tutorial.items()[0], first);

    struct Case {
        const char* name;
        const char* profile;
        const Brolt::IPlayableInfo* current;
        bool firstCompleted;
    };
    // In the first row First is completed and Second is locked, so the search finds no level and
    // the tutorial counts as complete. In the third row the string "yes" isn't a bool, so First
    // stays the current level.
    for (const Case& c :
         {Case{"first completed, second locked", R"({"First@isCompleted": true})", nullptr, true},
          Case{"first not completed", R"({"First@isCompleted": false})", first.get(), false},
          Case{"a value of another kind reads not completed", R"({"First@isCompleted": "yes"})", first.get(), false}}) {
        SCOPED_TRACE(c.name);
        Reload(tutorial, c.profile);
        EXPECT_EQ(tutorial.currentTutorialLevel(), c.current);
        EXPECT_EQ(states.hasUncompletedTutorialLevels(), c.current != nullptr);
        EXPECT_EQ(view.allLevelsCompleted(), c.current == nullptr);
        // The completed-items readers see the server's completion through the item.
        const std::shared_ptr<Brolt::ICompletableEntry> completion = first->GetEntry();
        ASSERT_NE(completion, nullptr);
        EXPECT_EQ(completion->info(), first.get());
        EXPECT_EQ(completion->completed(), c.firstCompleted);
        const Brolt::IPlayableBaseEntry* entry = Brolt::PlayableInfoUtils::GetEntry(first.get());
        ASSERT_NE(entry, nullptr);
        // An unlocked level can be played exactly as long as it isn't completed.
        EXPECT_EQ(entry->canPlay(), !c.firstCompleted);
        EXPECT_EQ(entry->minBikePower(), 0);
        EXPECT_EQ(entry->lockSource(), first.get());
        EXPECT_EQ(tutorial.GetLevelEntry(first.get())->index(), 0);
        // Locked: never playable, completed or not.
        EXPECT_FALSE(Brolt::PlayableInfoUtils::GetEntry(second.get())->canPlay());
    }
    // The item leads back to the module that serves it, which is the instance made by Install.
    EXPECT_EQ(first->GetModule(), &tutorial);
}

TEST_F(TutorialTest, WithoutLevelsThereIsNothingToPlayAndNothingStarts) {
    AddTutorialItems(false);
    CreateManager();
    // Matchmaking is installed on purpose: if a start were asked for, it would log the error
    // counted below. A count of zero thus means that nothing was requested, not that nobody
    // listened.
    Brolt::Tutorial& tutorial = Install(true);
    auto& states = Engine::SceneNode::Create("States").AddComponent<Brolt::TutorialDataStates>();
    Reload(tutorial, "{}");
    EXPECT_EQ(tutorial.currentTutorialLevel(), nullptr);
    EXPECT_FALSE(states.hasUncompletedTutorialLevels());
    EXPECT_TRUE(tutorial.allLevelsCompleted());
    tutorial.StartNextTutorialLevel();
    EXPECT_EQ(Count(Engine::LogType::Error, "No start-ride command"), 0);
}

// Starts once with First open and once with First completed; only the first call may reach
// matchmaking.
TEST_F(TutorialTest, TheNextLevelStartsThroughMatchmakingOnlyWhileOneIsPending) {
    AddTutorialItems();
    CreateManager();
    Brolt::Tutorial& tutorial = Install(true);
    std::vector<std::string> started;
    const auto failed = Brolt::ServerMatchmaking::startRideFailed.Add([&] { started.push_back("failed"); });
    Reload(tutorial, R"({"First@isCompleted": false})");
    tutorial.StartNextTutorialLevel();
    EXPECT_EQ(Count(Engine::LogType::Error, "No start-ride command"), 1);
    // The failure event has already been raised when the call returns, as no frame has been
    // stepped yet.
    EXPECT_EQ(started, std::vector<std::string>{"failed"});
    player.Frames(3);
    Reload(tutorial, R"({"First@isCompleted": true})");
    tutorial.StartNextTutorialLevel();
    // The count adds up over the whole test, so staying at 1 means that the second call started
    // nothing.
    EXPECT_EQ(Count(Engine::LogType::Error, "No start-ride command"), 1);
    // The handler refers to the local vector and the event is static, so it is removed before the
    // vector goes away.
    Brolt::ServerMatchmaking::startRideFailed.Remove(failed);
}

// Writes different values into the hint's settings and reloads: 2 is read as it is, while -3, a
// string and a missing value all read as 0.
TEST_F(TutorialTest, HintCountsLiveInTheirStoreAndReadZeroWhenDamaged) {
    AddTutorialItems();
    CreateManager();
    Brolt::Tutorial& tutorial = Install();
    const auto lean = Item<Brolt::TutorialActionInfo>("Lean");
    struct Case {
        const char* name;
        Engine::Any stored;
        int32_t count;
    };
    for (const Case& c : {Case{"a count", Engine::Any(int32_t{2}), 2}, Case{"negative", Engine::Any(int32_t{-3}), 0},
                          Case{"no integer", Engine::Any(std::string("x")), 0}, Case{"absent", Engine::Any(), 0}}) {
        SCOPED_TRACE(c.name);
        Corvel::DB::DBSettingsUtils::SaveSettings(lean.get(), true, [&](const std::shared_ptr<Corvel::Json::Hash>& s) {
            // Cleared first, so the value of the previous row can't survive into the row that
            // stores nothing.
            s->Clear();
            // A null Any stands for the absent value and writes no key at all.
            if (!c.stored.IsNull()) s->SetValue("count", c.stored);
        });
        Reload(tutorial, "{}");
        EXPECT_EQ(UsageCount("Lean"), c.count);
    }
    // A settings wipe starts every hint over.
    tutorial.GetActionEntry(lean.get())->currentUsageCount = 1;
    tutorial.SyncTutorialActions();
    Corvel::DB::DBSettingsUtils::ClearSettings(lean.get());
    // The wipe is announced by this event. No Reload follows, so the tutorial has to drop its
    // count in answer to the event.
    Brolt::App::reloadSettings.Invoke();
    EXPECT_EQ(UsageCount("Lean"), 0);
}

// A hint flow: "Hint" (a TutorialAction around "Hint/Target", a held routine step) and "Mark"
// (AppActionMarkTutorialAsShowed of Tip).
class HintFlowTest : public TutorialTest {
protected:
    // The flag is spliced into the JSON as a bare true or false. The target starts held, so a hint
    // goes on running until a test lets it go.
    void Build(bool dontSave) {
        AddTutorialItems();
        AddFlow("Hint", {},
                {Node("Hint",
                      {Component(
                          "Corvel.Brolt.Actions.TutorialAction,Corvel.Brolt",
                          std::string(
                              R"({"actionInfo": "Items/Lean", "targetAction": {"node": "Hint/Target"}, "dontSave": )") +
                              (dontSave ? "true" : "false") + "}")},
                      {Node("Target", {Component(kHold, R"({"hold": true, "tag": "helper"})")})}),
                 Node("Mark", {Component("Corvel.Brolt.AppActionMarkTutorialAsShowed,Corvel.Brolt",
                                         R"({"actionInfo": "Items/Tip"})")})});
        CreateManager();
        Install();
        // An empty profile is enough: hint counts come from the store and not from the profile.
        Reload(*tutorial_, "{}");
        step = StepAt<Brolt::Actions::TutorialAction>("Hint", "Hint");
        target = StepAt<HoldStep>("Hint", "Hint/Target");
        ASSERT_TRUE(step && target);
    }
    // Runs the hint once to its end.
    bool Show() {
        // A refused start returns false before any frame is stepped, so a caller can tell a spent
        // hint from one that ran.
        if (!step->StartAction()) return false;
        player.Frames(2);
        EXPECT_TRUE(step->executing());
        // Letting go of the target ends it, and the hint step ends after it within the next
        // frames. The hold is set again below so that a second Show finds the target held from its
        // start.
        target->hold = false;
        player.Frames(3);
        EXPECT_FALSE(step->executing());
        target->hold = true;
        return true;
    }
    // What a new run on the same preference store reads.
    int32_t CountOnDisk(const char* hint) {
        // Drops the stores held in memory, so that after the reload the count can only come from
        // what had been written to the preferences.
        Corvel::Private::Registry::ResetState();
        Reload(*tutorial_, "{}");
        return UsageCount(hint);
    }

    Brolt::Actions::TutorialAction* step = nullptr;
    // The step that the hint runs. Its starts counter tells how often the hint really got through.
    HoldStep* target = nullptr;
};

// Lean allows one use. The first run spends it; after a simulated restart the count is 1 and the
// step refuses to start, so the target's starts stay at 1.
TEST_F(HintFlowTest, AHintRunsItsTargetUntilItsUsesAreSpentAndEachUseIsOnDiskOnceTheTargetEnded) {
    Build(false);
    EXPECT_TRUE(step->hasInvocationsCount());
    ASSERT_TRUE(Show());
    EXPECT_EQ(target->starts, 1);
    // Looks at the raw preference text under the store's name, to show that the count was written
    // out and not just kept in memory.
    EXPECT_NE(Engine::Preferences::GetString("HintStore").find("\"count\""), std::string::npos)
        << Engine::Preferences::GetString("HintStore");
    EXPECT_EQ(CountOnDisk("Lean"), 1);
    // Spent: refused by its start check, the target never runs again.
    EXPECT_FALSE(step->hasInvocationsCount());
    EXPECT_FALSE(step->StartAction());
    player.Frames(2);
    EXPECT_EQ(target->starts, 1);
}

// The target is still held when the stores are dropped, as if the app had been killed in the
// middle of the hint. The use is counted when the target ends, so the player will see the hint
// again.
TEST_F(HintFlowTest, AKillWhileTheTargetRunsCountsNothing) {
    Build(false);
    ASSERT_TRUE(step->StartAction());
    player.Frames(2);
    EXPECT_EQ(CountOnDisk("Lean"), 0);
}

// Lean's limit is 1, yet three runs go through: with dontSave nothing is counted, so the limit is
// never reached.
TEST_F(HintFlowTest, DontSaveRunsTheTargetEveryTimeAndCountsNothing) {
    Build(true);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Show()) << i;
    EXPECT_EQ(target->starts, 3);
    EXPECT_EQ(CountOnDisk("Lean"), 0);
}

// Marking counts a use without showing anything. Two marks on Tip, whose limit is 3, give 2 both
// in memory and after the reload, and no frame is needed in between.
TEST_F(HintFlowTest, MarkingAHintAddsOneAndSaves) {
    Build(false);
    auto* mark = StepAt<Brolt::AppActionMarkTutorialAsShowed>("Hint", "Mark");
    ASSERT_NE(mark, nullptr);
    ASSERT_TRUE(mark->StartAction());
    ASSERT_TRUE(mark->StartAction());
    EXPECT_EQ(UsageCount("Tip"), 2);
    EXPECT_EQ(CountOnDisk("Tip"), 2);
}

// The next level's step, as the step "step" of a flow. The matchmaking stand-in refuses every
// start at once: no game server answers.
class StartNextLevelTest : public TutorialTest {
protected:
    // Builds a flow with the one step, its fields given as JSON. The default profile leaves First
    // open, so there is a level to start.
    Brolt::Actions::TutorialActionStartNextLevel* Build(const char* fields, bool matchmaking = true,
                                                        const char* profile = "{}") {
        AddTutorialItems();
        AddFlow("S", {},
                {Node("step", {Component("Corvel.Brolt.Actions.TutorialActionStartNextLevel,Corvel.Brolt", fields)})});
        CreateManager();
        Install(matchmaking);
        Reload(*tutorial_, profile);
        // Returns the step, null included. gtest's ASSERT macros need a void function, so each
        // test checks the pointer itself.
        return StepAt<Brolt::Actions::TutorialActionStartNextLevel>("S", "step");
    }
    // Each start the stand-in refuses.
    int32_t Starts() const { return Count(Engine::LogType::Error, "No start-ride command"); }
    // The step logs this line for a refusal that it will answer with another try.
    int32_t Retries() const { return Count(Engine::LogType::Log, "Start again"); }
};

// One step runs under three conditions: no level to start, a refusal without repeatOnFail, and no
// service. Although waitForStart is on, each run must be over after one frame, with no wait left
// behind.
TEST_F(StartNextLevelTest, WithNoLevelOrARefusalWithoutRetriesTheStepEnds) {
    auto* step = Build(R"({"waitForStart": true})");
    ASSERT_NE(step, nullptr);
    struct Case {
        const char* name;
        const char* profile;
        bool matchmaking;
        int32_t starts;
    };
    // The error count adds up over the rows, so each row compares the difference: 0, then 1, then
    // 0 again.
    int32_t before = 0;
    for (const Case& c :
         {Case{"no current level", R"({"First@isCompleted": true})", true, 0},
          Case{"refused, no repeatOnFail", "{}", true, 1}, Case{"a start the service does not take", "{}", false, 0}}) {
        SCOPED_TRACE(c.name);
        Reload(*tutorial_, c.profile);
        if (!c.matchmaking) {
            auto* matchmaking = Brolt::AppModules::GetInstance<Brolt::ServerMatchmaking>();
            ASSERT_NE(matchmaking, nullptr);
            // This row has to stay last: the service isn't put back afterwards.
            Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&matchmaking->sceneNode()));
        }
        step->StartAction();
        player.Step();
        EXPECT_FALSE(step->executing());
        EXPECT_FALSE(step->_wait);
        EXPECT_EQ(Starts() - before, c.starts);
        before = Starts();
        EXPECT_EQ(Retries(), 0);
    }
}

// The wait after a refusal doubles from 1 s to 16 s and then stays at 30 s. The tenth refusal ends
// the step with an error instead of another wait.
TEST_F(StartNextLevelTest, ALevelRefusedForGoodIsRetriedWithGrowingWaitsAndGivenUpAfterTenRefusals) {
    auto* step = Build(R"({"waitForStart": true, "repeatOnFail": true})");
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(step->StartAction());
    // Refusals at 0, 1, 3, 7, 15, 31 s, then every 30 s: 61, 91, 121 and the tenth at 151 s.
    struct Mark {
        double at;
        int32_t starts;
    };
    double now = 0;
    // The marks sit on both sides of a due time where it matters: at 2.9 s there are still two
    // starts and at 3.5 s three; at 60.5 s still six and at 61.5 s seven. Keeping some distance
    // from the due times absorbs the rounding of many 0.1 s steps.
    for (const Mark& mark : {Mark{0.5, 1}, Mark{1.5, 2}, Mark{2.9, 2}, Mark{3.5, 3}, Mark{7.5, 4}, Mark{15.5, 5},
                             Mark{31.5, 6}, Mark{60.5, 6}, Mark{61.5, 7}, Mark{91.5, 8}, Mark{121.5, 9}}) {
        while (now < mark.at) {
            player.Step(0.1f);
            now += 0.1;
        }
        SCOPED_TRACE(mark.at);
        EXPECT_EQ(Starts(), mark.starts);
        // A retry is logged with each of the first nine refusals, so both counts agree at every
        // mark.
        EXPECT_EQ(Retries(), mark.starts);
        EXPECT_TRUE(step->executing());
    }
    while (now < 152) {
        player.Step(0.1f);
        now += 0.1;
    }
    EXPECT_EQ(Starts(), 10);
    // The tenth start is refused without a retry, so there is one retry fewer than starts.
    EXPECT_EQ(Retries(), 9);
    EXPECT_EQ(Count(Engine::LogType::Error, "Tutorial level start refused 10 times"), 1)
        << ::testing::PrintToString(Messages(Engine::LogType::Error));
    EXPECT_FALSE(step->executing());
}

// The states must not report themselves as a ready source while being added, only from their first
// frame on.
TEST_F(TutorialTest, TheDataStatesNotifyFromTheirFirstFrameAndReadTheTermsSetting) {
    AddTutorialItems();
    CreateManager();
    Install();
    auto& states = Engine::SceneNode::Create("States").AddComponent<Brolt::TutorialDataStates>();
    EXPECT_FALSE(states.sourceEnabled());
    player.Step();
    EXPECT_TRUE(states.sourceEnabled());
    // The test adds no setting for the terms, and the answer is then no.
    EXPECT_FALSE(states.termsOfUseAccepted());
}

// The ride-input hint: the action of the current ride input mode, through the link executer.
TEST_F(TutorialTest, TheRideInputHintRunsTheActionOfTheCurrentInputMode) {
    // Changes the ride input setting and starts the same step under each mode. Keys and Touch have
    // an action in modeActions, Pad has none.
    AddItem("Keys", "Corvel.Brolt.RideInputModeInfo,Corvel.Brolt");
    AddItem("Touch", "Corvel.Brolt.RideInputModeInfo,Corvel.Brolt");
    AddItem("Pad", "Corvel.Brolt.RideInputModeInfo,Corvel.Brolt");
    // The default store, since the setting RideInput names no store of its own.
    AddItem("Settings", "Corvel.DB.DBStore,Corvel.Brolt", R"({"_isDefault": true})");
    AddItem("RideInput", "Corvel.Brolt.AppSettingInfo,Corvel.Brolt");
    AddItem("Modes", "Corvel.Brolt.PlatformInputModeInfo,Corvel.Brolt",
            R"({"defaultRideInput": "Items/Keys", "rideInputModes": ["Items/Keys", "Items/Touch", "Items/Pad"]})");
    // The build leads to the list of modes, and that list names Keys as the default and Pad as a
    // valid mode too. The Pad row thus tests a mode the build knows but the step has no action
    // for.
    AddItem("Build", "Corvel.Brolt.BuildInfo,Corvel.Brolt", R"({"inputMode": "Items/Modes"})");
    // Touch is listed before Keys on purpose of the check: the first row expects Keys to run, so
    // the match has to go by mode and not by position.
    AddFlow("S", {},
            {Node("input",
                  {Component("Corvel.Brolt.Actions.AppActionRideInputTutorial,Corvel.Brolt",
                             R"({"modeActions": [{"inputMode": "Items/Touch", "action": {"node": "input/touch"}},
                                                          {"inputMode": "Items/Keys", "action": {"node": "input/keys"}}]})")},
                  {Node("touch", {Component(kProbe, R"({"tag": "touch"})")}),
                   Node("keys", {Component(kProbe, R"({"tag": "keys"})")})}),
             Node("setting", {Component("Corvel.DB.DBResource,Corvel.Brolt",
                                        R"({"_itemReference": {"itemName": "RideInput", "itemGuid": ""}})"),
                              Component("Corvel.Brolt.AppRideInputSetting,Corvel.Brolt")})});
    CreateManager();
    Install();
    auto* step = StepAt<Brolt::Actions::AppActionRideInputTutorial>("S", "input");
    const auto setting = Item<Brolt::AppSettingInfo>("RideInput");
    ASSERT_TRUE(step && setting);
    // The build whose modes the setting keeps.
    auto* input = StepAt<Brolt::AppRideInputSetting>("S", "setting");
    ASSERT_NE(input, nullptr);
    // The setting component gets its build by hand before the first mode is set.
    input->_buildInfo = Item<Brolt::BuildInfo>("Build");
    // Found as a module, under the registry's root.
    input->transform().SetParent(&tutorial_->transform().parent()->sceneNode().transform());
    struct Case {
        const char* mode;
        std::vector<std::string> journal;
    };
    // The journal isn't cleared between rows, so each row expects the earlier entries plus its
    // own. Pad adds nothing and leaves the journal as Touch left it.
    for (const Case& c : {Case{"Keys", {"work keys"}}, Case{"Touch", {"work keys", "work touch"}},
                          Case{"Pad", {"work keys", "work touch"}}}) {
        SCOPED_TRACE(c.mode);
        setting->set_item(Item<Corvel::DB::DBItem>(c.mode));
        step->StartAction();
        // The probe has written its entry by the time StartAction returns; no frame is stepped.
        EXPECT_EQ(FlowTestSupport::Journal(), c.journal);
    }
    // Comes from the Pad row alone: a mode without an action is logged once and nothing runs.
    EXPECT_EQ(Count(Engine::LogType::Log, "No action link"), 1)
        << ::testing::PrintToString(Messages(Engine::LogType::Log));
}

}  // namespace TutorialTests
