/*
 * Runs lock conditions and completion announcements against a small item database that the fixture
 * writes for each test. CountLocker supplies progress by item name and TaskInfo reports
 * completion, both from static members, so a test steers them without holding the instances that
 * the prefabs and the database make. SetUp empties that shared state, writes the items and lists
 * them in the loader. Install then builds the module tree, and without it even a lock with no
 * conditions stays locked.
 */
#include "server/profile_lockers.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "core/json/hash.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/registry.h"
#include "support/item_data_test.h"

namespace ProfileLockersTests {

using namespace Corvel::Brolt;
using Corvel::DB::DBList;

// A kind of progress whose values the test sets per item name; it counts its questions.
class CountLocker : public ProfileLocker {
public:
    // The name is recorded first and then looked up, so `asked` also shows questions about items
    // with no value set. Those answer 0, and a null item is asked about as "null".
    int32_t GetCurrentProgress(const Corvel::DB::DBItem* item) override {
        asked.push_back(item ? item->name() : "null");
        auto it = progress.find(asked.back());
        return it == progress.end() ? 0 : it->second;
    }
    // Shared by the lockers of both prefabs: one value for TaskA drives "Count" and "Inverse"
    // alike.
    static inline std::map<std::string, int32_t> progress;
    // Kept in the order of the questions, which shows where a chain of conditions stopped.
    static inline std::vector<std::string> asked;
};

// A completable item whose completion the test sets.
class TaskInfo : public Corvel::DB::DBItem, public ICompletable {
public:
    // Keeps a plain pointer to its task, so an entry must not outlive the item. Completion is read
    // from `done` at each call, so entries made earlier see later changes.
    class Entry : public ICompletableEntry {
    public:
        explicit Entry(const TaskInfo* task) : task_(task) {}
        const ICompletable* info() const override { return task_; }
        bool completed() const override { return done.count(task_->name()) > 0; }

    private:
        const TaskInfo* task_;
    };
    // The qualified call reaches the database item's name; a plain name() here would call this
    // override again without end.
    const std::string& name() const override { return Corvel::DB::DBItem::name(); }
    std::shared_ptr<ICompletableEntry> GetEntry() const override { return std::make_shared<Entry>(this); }
    static inline std::set<std::string> done;
};

// The names given here are the ones the written JSON uses in its "type" fields, as type name,
// comma, module name.
void RegisterLockerTestTypes() {
    Engine::Reflect::Registry::RegisterLibrary("locker tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("LockerTests");
        Engine::ComponentClass<CountLocker>(module, "LockerTests.CountLocker").Base<ProfileLocker>();
        Engine::AssetClass<TaskInfo>(module, "LockerTests.TaskInfo").Base<Corvel::DB::DBItem>();
    });
}

class ProfileLockersTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        TestSupport::ItemDataTest::SetUp();
        RegisterLockerTestTypes();
        AppModules::Reset();
        // The static members outlive a test; progress left over from an earlier one could satisfy
        // a condition here.
        CountLocker::progress.clear();
        CountLocker::asked.clear();
        TaskInfo::done.clear();
        // Two locker kinds: "Count" with a locker, "Inverse" with inverse set; "Orphan" has no template.
        WriteItem("Items/Count", "Corvel.Brolt.ProfileLockerInfo,Corvel.Brolt", "Count");
        WriteItem("Items/Inverse", "Corvel.Brolt.ProfileLockerInfo,Corvel.Brolt", "Inverse", R"({"inverse": true})");
        WriteItem("Items/Orphan", "Corvel.Brolt.ProfileLockerInfo,Corvel.Brolt", "Orphan");
        for (const char* kind : {"Count", "Inverse"}) {
            Write(std::string("Items/") + kind + "@Prefab.json",
                  R"([{"type": "Engine.SceneNode,Engine", "name": "L",
                       "components": [{"type": "LockerTests.CountLocker,LockerTests"}]}])");
        }
        // TaskA needs 3 and TaskB needs 1, in this order; the test of the first failing condition
        // depends on it.
        WriteItem("Items/Gate", "Corvel.Brolt.GameLockerInfo,Corvel.Brolt", "Gate",
                  R"({"lockItems": [{"item": "Items/TaskA", "lockerInfo": "Items/Count", "count": 3},
                                    {"item": "Items/TaskB", "lockerInfo": "Items/Count", "count": 1}]})");
        WriteItem("Items/TaskA", "LockerTests.TaskInfo,LockerTests", "TaskA");
        WriteItem("Items/TaskB", "LockerTests.TaskInfo,LockerTests", "TaskB");
        WriteLoader(R"([{"name": "Count", "path": "Items/Count", "guid": "g1"},
                        {"name": "Inverse", "path": "Items/Inverse", "guid": "g2"},
                        {"name": "Orphan", "path": "Items/Orphan", "guid": "g3"},
                        {"name": "Gate", "path": "Items/Gate", "guid": "g4"},
                        {"name": "TaskA", "path": "Items/TaskA", "guid": "g5"},
                        {"name": "TaskB", "path": "Items/TaskB", "guid": "g6"}])");
    }
    void TearDown() override {
        AppModules::Reset();
        TestSupport::ItemDataTest::TearDown();
    }
    // The root has its AppModules component and the node its parent before ProfileLockers is
    // added, so the module is created already in its place in the tree.
    ProfileLockers& Install() {
        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        root.AddComponent<AppModules>();
        Engine::SceneNode& node = Engine::SceneNode::Create("Lockers");
        node.transform().SetParent(&root.transform());
        return node.AddComponent<ProfileLockers>();
    }
    // Goes through Decode, as item data does. Condition("Count", "TaskA", 3) decodes {"lock":
    // "Count", "item": "TaskA", "count": 3}. The names are pasted in unescaped, so they must not
    // contain quotes or backslashes.
    static ItemLockData Condition(const char* locker, const char* item, int32_t count) {
        ItemLockData data;
        data.Decode(Corvel::Json::Hash::FromString(std::string(R"({"lock": ")") + locker + R"(", "item": ")" + item +
                                                   R"(", "count": )" + std::to_string(count) + "}"));
        return data;
    }
};

TEST_F(ProfileLockersTest, ConditionsHoldAtTheCountOrBelowItWhenInverse) {
    // Without the module everything is locked.
    LockData none;
    EXPECT_FALSE(LocakableUtils::IsUnlocked(&none));
    ProfileLockers& lockers = Install();
    EXPECT_TRUE(LocakableUtils::IsUnlocked(&none));  // no conditions
    struct Case {
        const char* locker;
        int32_t count;
        int32_t progress;
        bool holds;
    };
    const Case cases[] = {
        {"Count", 3, 2, false},   {"Count", 3, 3, true},    {"Count", 3, 4, true},   {"Inverse", 3, 2, true},
        {"Inverse", 3, 3, false}, {"Inverse", 3, 4, false}, {"Inverse", 1, 0, true}, {"Inverse", 1, 1, false},
    };
    // With a count of 3, "Count" holds from 3 upward and "Inverse" only below 3, so exactly one of
    // the two holds at any progress.
    for (const Case& c : cases) {
        CountLocker::progress["TaskA"] = c.progress;
        EXPECT_EQ(lockers.IsLockItemCompleted(Condition(c.locker, "TaskA", c.count)), c.holds)
            << c.locker << " " << c.count << " at " << c.progress;
    }

    // The item's conditions in order; the first failing one answers.
    auto gate = DBList::GetItem<GameLockerInfo>("Gate");
    ASSERT_TRUE(gate);
    ASSERT_EQ(gate->lockItems().size(), 2u);
    // The table above has filled the list, and the comparison below is with the whole list.
    CountLocker::asked.clear();
    // TaskA has 1 of 3 and fails. TaskB, with 5 of 1, would pass but must not be asked.
    CountLocker::progress = {{"TaskA", 1}, {"TaskB", 5}};
    EXPECT_FALSE(LocakableUtils::IsUnlocked(gate.get()));
    EXPECT_EQ(CountLocker::asked, (std::vector<std::string>{"TaskA"}));
    CountLocker::progress = {{"TaskA", 3}, {"TaskB", 5}};
    EXPECT_TRUE(LocakableUtils::IsUnlocked(gate.get()));
    // Gate is the only GameLockerInfo in the loader list.
    EXPECT_EQ(lockers.items().size(), 1u);

    // A kind without a locker, and a lock naming no item: locked, one error each.
    for (int i = 0; i < 2; ++i) {
        // A count of 0 would hold at TaskA's progress of 3, so the refusal comes from the missing
        // locker and not from the number.
        EXPECT_FALSE(lockers.IsLockItemCompleted(Condition("Orphan", "TaskA", 0)));
        EXPECT_FALSE(lockers.IsLockItemCompleted(Condition("Nope", "TaskA", 0)));
    }
    EXPECT_EQ(Count(Engine::LogType::Error, "No profile locker for Orphan"), 1);
    EXPECT_EQ(Count(Engine::LogType::Error, "A lock names no locker item"), 1);

    LockData decoded;
    decoded.Decode(Corvel::Json::Hash::FromString(R"({"other": 1})"));
    EXPECT_TRUE(decoded.lockItems().empty());
    // A missing count decodes to 0. The bare 3 is no object but still takes a place in the list,
    // as a condition without a locker.
    decoded.Decode(Corvel::Json::Hash::FromString(R"({"lockItems": [{"lock": "Count", "item": "TaskB"}, 3]})"));
    ASSERT_EQ(decoded.lockItems().size(), 2u);
    EXPECT_EQ(decoded.lockItems()[0].count, 0);
    EXPECT_FALSE(decoded.lockItems()[1].lockerInfo);
}

TEST_F(ProfileLockersTest, CompletionIsAnnouncedOnceAtTheFirstReloadAfterIt) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Completed");
    ProfileCompletedItems& watch = node.AddComponent<ProfileCompletedItems>();
    // TaskA and TaskB, the two completable items of the loader list.
    EXPECT_EQ(watch.items().size(), 2u);
    std::vector<std::string> announced;
    // The event is static and the handler refers to a local list, so it has to be removed before
    // the test returns.
    auto handler = ProfileCompletedItems::itemCompleted.Add(
        [&announced](const ICompletable* item) { announced.push_back(item->name()); });
    const ServerProfileData profile;

    TaskInfo::done = {"TaskA"};
    watch.Reload(true, profile);  // a login: TaskA was completed before it
    EXPECT_TRUE(announced.empty());
    watch.Reload(false, profile);
    EXPECT_TRUE(announced.empty());
    TaskInfo::done.insert("TaskB");
    // The first of these reloads finds TaskB newly done and announces it; the second must stay
    // silent.
    watch.Reload(false, profile);
    watch.Reload(false, profile);
    EXPECT_EQ(announced, (std::vector<std::string>{"TaskB"}));
    ProfileCompletedItems::itemCompleted.Remove(handler);
}

}  // namespace ProfileLockersTests
