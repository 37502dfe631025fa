/*
 * Checks how lock conditions become counts, progress, texts and a locked or open state, from a
 * single row up to a lockable view and a scene check. The fixture writes items, locker templates
 * and the loader list as JSON, and tests fetch them by name through DBList. Each test calls
 * Install first, which creates the modules that hold the counters and lockers. Quest completion
 * and waiting rewards are read from static sets at the moment of asking, so a test can change the
 * answer between two calls on the same view.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "app/db/db_text.h"
#include "binding/delegates/message_delegate.h"
#include "core/json/hash.h"
#include "economy/counters/game_counters.h"
#include "economy/prices/payment_data.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "forms/components/gui_texture_info.h"
#include "screens/gui_game.h"
#include "screens/notices/notice_views.h"
#include "screens/notices/profile_locker_kinds.h"
#include "server/profile_data.h"
#include "server/profile_lockers.h"
#include "support/item_data_test.h"

namespace LockConditionsTests {

using Engine::Ref;
namespace Brolt = Corvel::Brolt;
using Corvel::DB::DBList;

// Both interfaces name their entry GetEntry: each gets its own bridge.
class CompletableBridge : public Brolt::ICompletable {
public:
    // The two GetEntry functions differ in return type alone, so one class cannot override both
    // directly. Forwarding to a virtual with its own name lets QuestItem answer for each
    // interface.
    std::shared_ptr<Brolt::ICompletableEntry> GetEntry() const override { return CompletionEntry(); }
    virtual std::shared_ptr<Brolt::ICompletableEntry> CompletionEntry() const = 0;
};
class RewardableBridge : public Brolt::IRewardableTarget {
public:
    std::shared_ptr<Brolt::IRewardableTargetEntry> GetEntry() const override { return RewardEntry(); }
    virtual std::shared_ptr<Brolt::IRewardableTargetEntry> RewardEntry() const = 0;
};

// A completable item with a reward entry; the test sets both.
class QuestItem : public Corvel::DB::DBItem, public CompletableBridge, public RewardableBridge {
public:
    // Keeps a plain pointer, so an entry must not outlive its quest. Nothing is cached: completed
    // looks the quest's name up on each call.
    class Completion : public Brolt::ICompletableEntry {
    public:
        explicit Completion(const QuestItem* quest) : quest_(quest) {}
        const Brolt::ICompletable* info() const override { return quest_; }
        bool completed() const override { return done.count(quest_->name()) > 0; }

    private:
        const QuestItem* quest_;
    };
    class Reward : public Brolt::IRewardableTargetEntry {
    public:
        explicit Reward(const QuestItem* quest) : quest_(quest) {}
        // An empty reference: this entry does not lead back to its quest, and what it reports is
        // hasReward.
        Ref<Corvel::DB::IDBItem> info() const override { return {}; }
        bool hasReward() const override { return pending.count(quest_->name()) > 0; }

    private:
        const QuestItem* quest_;
    };
    // The qualified call matters: a bare name() here would call this override again without end.
    const std::string& name() const override { return Corvel::DB::DBItem::name(); }
    std::shared_ptr<Brolt::ICompletableEntry> CompletionEntry() const override {
        return std::make_shared<Completion>(this);
    }
    std::shared_ptr<Brolt::IRewardableTargetEntry> RewardEntry() const override {
        return std::make_shared<Reward>(this);
    }
    // Keyed by item name and shared by all quests, so a test can set the state before any quest is
    // loaded. The sets outlive a test, which is why SetUp clears them.
    static inline std::set<std::string> done;
    static inline std::set<std::string> pending;
};

// Records the release messages it receives.
class Journal : public Engine::Behaviour {
public:
    void First() { calls.push_back("first"); }
    void Second() { calls.push_back("second"); }
    // Static, so a test reads the calls without holding the component. Entries keep the order of
    // the calls.
    static inline std::vector<std::string> calls;
};

// The names given here are what the JSON type strings refer to, as in
// "LockConditionTests.QuestItem,LockConditionTests", so this runs before any item is loaded. First
// and Second are registered by name because the message delegates are created from a method name.
void RegisterLockTestTypes() {
    Engine::Reflect::Registry::RegisterLibrary("lock condition tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("LockConditionTests");
        Engine::AssetClass<QuestItem>(module, "LockConditionTests.QuestItem").Base<Corvel::DB::DBItem>();
        Engine::ComponentClass<Journal>(module, "LockConditionTests.Journal")
            .Base<Engine::Behaviour>()
            .Method("First", &Journal::First)
            .Method("Second", &Journal::Second);
    });
}

// Locker kinds: "Counter" (with a titled view format), "CounterIcon" (icon from the target,
// no title), "Completed" and "Rewarded" (no view format); the counter "Wins" at 7 with its
// icon "Badge"; quests; a gate of two conditions.
class LockConditionsTest : public TestSupport::ItemDataTest {
protected:
    // Clears the static state first, then writes the items, and writes the loader list last,
    // because that list is built from the names gathered on the way.
    void SetUp() override {
        ItemDataTest::SetUp();
        RegisterLockTestTypes();
        Brolt::AppModules::Reset();
        Brolt::GameCountersUtils::ResetReported();
        Corvel::DB::DBText::Reset();
        QuestItem::done.clear();
        QuestItem::pending.clear();
        Journal::calls.clear();
        Brolt::GUIGame::ResetState();
        Locker("Counter", "ProfileLockerGameCounter", R"({"hasTitle": true})");
        Locker("CounterIcon", "ProfileLockerGameCounter", R"({"iconFromItem": true, "iconKey": "Badge"})");
        Locker("Completed", "ProfileLockerCompleted");
        Locker("Rewarded", "ProfileLockerRewarded");
        Item("Wins", "Corvel.Brolt.ScoreCounterInfo,Corvel.Brolt");
        Write("Items/Wins@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "Wins",
            "components": [{"type": "Corvel.Brolt.ScoreCounter,Corvel.Brolt"}]}])");
        // The counter's icon under "Badge", the locker's under the default key.
        for (const std::string holder : {"Wins@Badge", "Counter@Icon"}) {
            // The texture name is the part before '@': "Wins" for Wins@Badge, "Counter" for
            // Counter@Icon. Both assets are named Badge, so textureName is what tells a test which
            // one a row picked.
            Write(
                "Items/" + holder + ".json",
                std::string(
                    R"([{"type": "Corvel.GUITextureInfo,Corvel.Brolt", "name": "Badge", "fields": {"textureName": ")") +
                    holder.substr(0, holder.find('@')) + R"("}}])");
        }
        Item("QuestDone", "LockConditionTests.QuestItem,LockConditionTests");
        Item("QuestOpen", "LockConditionTests.QuestItem,LockConditionTests");
        // Wins stands at 7 against the 5 asked for, so that condition holds after Install and the
        // gate turns on QuestDone alone.
        Item("Gate", "Corvel.Brolt.GameLockerInfo,Corvel.Brolt",
             R"({"lockItems": [{"item": "Items/Wins", "lockerInfo": "Items/Counter", "count": 5},
                               {"item": "Items/QuestDone", "lockerInfo": "Items/Completed", "count": 1}]})");
        std::string list = "[";
        // An item's guid is "l" plus its position in names_: Counter is l0, Wins l4, Gate l7. The
        // comma goes before each entry but the first, which keeps the array valid JSON.
        for (size_t i = 0; i < names_.size(); ++i) {
            list += std::string(i == 0 ? "" : ",") + R"({"name": ")" + names_[i] + R"(", "path": "Items/)" + names_[i] +
                    R"(", "guid": "l)" + std::to_string(i) + "\"}";
        }
        // Has to follow the last Item call, since an item added later would be absent from the
        // list.
        WriteLoader(list + "]");
        // {0} takes the target's title and {1} the count, so ten Wins reads "Reach 10 wins".
        Corvel::DB::DBText::SetText("Counter@Lock", "Reach {1} {0}");
        Corvel::DB::DBText::SetText("Wins@Title", "wins");
    }
    void TearDown() override {
        Brolt::AppModules::Reset();
        Brolt::GameCountersUtils::ResetReported();
        Corvel::DB::DBText::Reset();
        ItemDataTest::TearDown();
    }
    // The order of calls matters, because the position in names_ becomes the item's guid in the
    // loader list.
    void Item(const std::string& name, const std::string& type, const std::string& fields = "{}") {
        WriteItem("Items/" + name, type, name, fields);
        names_.push_back(name);
    }
    // A locker item whose template holds the kind, the view format when given, and the
    // link back to the item.
    void Locker(const std::string& name, const std::string& kind, const std::string& format = "") {
        // Must come before the guid below is built, as it appends the name that the guid's index
        // points at.
        Item(name, "Corvel.Brolt.ProfileLockerInfo,Corvel.Brolt");
        std::string components = R"({"type": "Corvel.Brolt.)" + kind + R"(,Corvel.Brolt"})";
        if (!format.empty()) {
            components +=
                R"(, {"type": "Corvel.Brolt.ProfileLockerViewFormat,Corvel.Brolt", "fields": )" + format + "}";
        }
        // The index is that of the name just added: with one name in the list, the first locker
        // gets l0, the same guid the loader list gives it later.
        components += R"(, {"type": "Corvel.DB.DBResource,Corvel.Brolt", "fields": {"_itemReference": {"itemName": ")" +
                      name + R"(", "itemGuid": "l)" + std::to_string(names_.size() - 1) + R"("}}})";
        Write("Items/" + name + "@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": ")" + name +
                                                    R"(", "components": [)" + components + "]}]");
    }
    // Builds the module tree root first. Each child is parented before its component is added, so
    // the component joins a node that already sits under AppModules.
    void Install() {
        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        root.AddComponent<Brolt::AppModules>();
        Engine::SceneNode& counters = Engine::SceneNode::Create("GameCounters");
        counters.transform().SetParent(&root.transform());
        // Loads the profile data that puts Wins at 7, the value the expected counts and progress
        // in the tests start from.
        counters.AddComponent<Brolt::GameCounters>().Reload(
            true, Brolt::ServerProfileData(Corvel::Json::Hash::FromString(R"({"Wins@count": 7})"), "p"));
        Engine::SceneNode& lockers = Engine::SceneNode::Create("ProfileLockers");
        lockers.transform().SetParent(&root.transform());
        lockers.AddComponent<Brolt::ProfileLockers>();
    }
    // Looks both items up by name in the list SetUp wrote, and leaves the other fields of the
    // condition at their defaults.
    static Brolt::ItemLockData Condition(const char* locker, const char* item, int32_t count) {
        Brolt::ItemLockData data;
        data.lockerInfo = DBList::GetItem<Brolt::ProfileLockerInfo>(locker);
        data.item = DBList::GetItem<Corvel::DB::DBItem>(item);
        data.count = count;
        return data;
    }
    // Makes a new node per call, so an earlier row keeps its own condition while later ones are
    // built. The view is shown before it receives the data.
    Brolt::GUIItemViewItemLockData& Row(const Brolt::ItemLockData& data) {
        auto& view = Engine::SceneNode::Create("Row").AddComponent<Brolt::GUIItemViewItemLockData>();
        view.Show();
        view.SetItem(Engine::Any(data));
        return view;
    }

    std::vector<std::string> names_;
};

TEST_F(LockConditionsTest, RowsShowProgressOfEachLockerKind) {
    // The two quests are opposites: QuestDone is completed with no reward waiting, QuestOpen has a
    // reward waiting but is not completed.
    QuestItem::done = {"QuestDone"};
    QuestItem::pending = {"QuestOpen"};
    Install();
    struct Case {
        const char* label;
        Brolt::ItemLockData data;
        int32_t currentCount;
        float progress;
        // Kept apart from progress because the two disagree for a count of 0.
        bool done;
    };
    // Progress is the current count over the target, capped at 1: 7 of 10 gives 0.7, and 7 of 4
    // gives 1. A target of 0 gives progress 0, yet the condition is done, as 7 already reaches it.
    // Wins under "Rewarded" reads 0 although its counter is at 7, because that locker looks at
    // completion and reward.
    const std::vector<Case> cases = {
        {"count 0", Condition("Counter", "Wins", 0), 7, 0.0f, true},
        {"counter at 7 of 10", Condition("Counter", "Wins", 10), 7, 0.7f, false},
        {"counter past its count", Condition("Counter", "Wins", 4), 7, 1.0f, true},
        {"completed item", Condition("Completed", "QuestDone", 1), 1, 1.0f, true},
        {"uncompleted item", Condition("Completed", "QuestOpen", 1), 0, 0.0f, false},
        {"rewarded: completable, not completed", Condition("Rewarded", "QuestOpen", 1), 0, 0.0f, false},
        {"rewarded: completed, reward collected", Condition("Rewarded", "QuestDone", 1), 1, 1.0f, true},
        {"rewarded: not a rewardable target", Condition("Rewarded", "Wins", 1), 0, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto& row = Row(c.data);
        EXPECT_EQ(row.currentCount(), c.currentCount);
        EXPECT_FLOAT_EQ(row.currentProgress(), c.progress);
        // Follows progress alone, so for the count 0 case it is false while done() is true.
        EXPECT_EQ(row.currentProgressDone(), c.progress >= 1.0f);
        EXPECT_EQ(row.done(), c.done);
        EXPECT_EQ(row.targetCount(), c.data.count);
        EXPECT_EQ(row.target().get(), c.data.item.get());
        EXPECT_EQ(row.lockerInfo().get(), c.data.lockerInfo.get());
    }
    // A reward still waiting keeps a completed item locked.
    QuestItem::pending = {"QuestDone"};
    // A new row is built after the set changes, and its count drops from the 1 seen above to 0.
    EXPECT_EQ(Row(Condition("Rewarded", "QuestDone", 1)).currentCount(), 0);
}

TEST_F(LockConditionsTest, RowTextsAndIconsFollowTheLockersViewFormat) {
    Install();
    auto& titled = Row(Condition("Counter", "Wins", 10));
    EXPECT_EQ(titled.title(), "Reach 10 wins");
    // Stops the test here if there is no icon, as the next line dereferences it.
    ASSERT_TRUE(titled.icon());
    EXPECT_EQ(titled.icon()->textureName, "Counter") << "the locker item's icon";
    // This kind sets iconFromItem with the key "Badge", which leads to Wins@Badge and so to the
    // texture "Wins".
    auto& fromItem = Row(Condition("CounterIcon", "Wins", 10));
    EXPECT_EQ(fromItem.title(), "") << "no title without hasTitle";
    ASSERT_TRUE(fromItem.icon());
    EXPECT_EQ(fromItem.icon()->textureName, "Wins") << "the target's sub-asset under iconKey";
    // No view format on the kind, and a condition that names no locker.
    Brolt::ItemLockData noLocker = Condition("Counter", "Wins", 3);
    // Drops just the locker; the item and the count of 3 stay.
    noLocker.lockerInfo = {};
    for (const Brolt::ItemLockData& data : {Condition("Completed", "QuestDone", 1), noLocker}) {
        auto& row = Row(data);
        EXPECT_EQ(row.title(), "");
        EXPECT_FALSE(row.icon());
        // The zeros have different causes: no quest is marked completed in this test, and without
        // a locker nothing reads the counter, though Wins is at 7.
        EXPECT_EQ(row.currentCount(), 0);
    }
}

TEST_F(LockConditionsTest, LockableUseOpensTheLocksWhenLockedAndReleasesInOrderOtherwise) {
    Install();
    Engine::SceneNode& journalNode = Engine::SceneNode::Create("Journal");
    const Ref<Journal> journal(&journalNode.AddComponent<Journal>());
    auto& view = Engine::SceneNode::Create("Lockable").AddComponent<Brolt::GUIItemViewLockable>();
    // Listed as Second, then First, the reverse of their registration, so the recorded order can
    // come only from this list.
    view._releaseMessages = {Corvel::Delegates::MessageDelegate::Create(journal, "Second"),
                             Corvel::Delegates::MessageDelegate::Create(journal, "First")};
    view.Show();
    view.SetItem(Engine::Any(DBList::GetItem("Gate")));
    EXPECT_TRUE(view.hasLockItems());
    EXPECT_EQ(view.lockItems().size(), 2u);
    EXPECT_TRUE(view.locked()) << "the quest is not completed";
    view.G_Use();
    EXPECT_TRUE(Journal::calls.empty()) << "locked: the lock popup road, no release";
    // No GUIGame is created in this test, so its warning is the visible trace of the popup
    // request.
    EXPECT_EQ(Count(Engine::LogType::Warning, "No GUIGame"), 1) << "the lock popup was asked for";

    // The item is not set again: locked() gives the new answer on the same view once the quest is
    // completed.
    QuestItem::done = {"QuestDone"};
    EXPECT_FALSE(view.locked());
    view.G_Use();
    EXPECT_EQ(Journal::calls, (std::vector<std::string>{"second", "first"}));

    // The same conditions from the scene, for flow guards.
    auto& check = Engine::SceneNode::Create("Check").AddComponent<Brolt::CheckLockItems>();
    // The counter is at 7, one short of 8.
    check._lockItems = {Condition("Counter", "Wins", 8)};
    EXPECT_TRUE(check.locked());
    EXPECT_FALSE(check.unlocked());
    // Reaching the count exactly is enough: 7 of 7 holds, and with the completed quest both
    // conditions are met.
    check._lockItems = {Condition("Counter", "Wins", 7), Condition("Completed", "QuestDone", 1)};
    EXPECT_FALSE(check.locked());
    EXPECT_TRUE(check.unlocked());
}

}  // namespace LockConditionsTests
