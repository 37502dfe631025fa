/*
 * Follows notice counts from an item notice, through a game notice that sums it over items of one
 * type, to the views that show them. The fixture writes the notice items and their templates as
 * JSON, and Install creates the module that builds the notices from them. NamedNotice answers from
 * a static table, so a test changes a count without touching the items. Views are checked both by
 * reading their counts and by counting OnDataChanged calls as frames pass, which separates notices
 * that poll from those that wait for a refresh.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "bike/bike_part_data.h"
#include "bike/profile_bike.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/lang/any.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "screens/gui/gui_frame_menu_element_info.h"
#include "screens/notices/game_notices.h"
#include "screens/notices/notice_views.h"
#include "support/item_data_test.h"

namespace NoticesTests {

using Engine::Ref;
namespace Brolt = Corvel::Brolt;
using Corvel::DB::DBList;

// A data item the notices count over.
class TaskItem : public Corvel::DB::DBItem {};
// Not derived from TaskItem, so a notice over TaskItem has to leave it out.
class OtherItem : public Corvel::DB::DBItem {};

// Counts per item name from a table the test sets; polls when `polls` is set.
class NamedNotice : public Brolt::ItemNotice {
public:
    bool updateByTime() const override { return polls; }
    // Gives 0 for a null value, for a value that holds no item reference and for an empty
    // reference. The checks run in that order, so the name is read only from a real item.
    int32_t GetNoticesCount(const Engine::Any& item) override {
        Ref<Corvel::DB::IDBItem> held;
        if (item.IsNull() || !item.TryGet(held) || !held) return 0;
        // Uses find, not the index operator, so asking about an unlisted item does not add it to
        // the table.
        auto it = counts.find(held->name());
        return it == counts.end() ? 0 : it->second;
    }
    // Static, because the notice itself is created from a template and the tests set the table
    // without reaching for that instance. SetUp resets both values, which would otherwise carry
    // over to the next test.
    static inline std::map<std::string, int32_t> counts;
    static inline bool polls = false;
};

// Counts how often the receivers were told of a change.
class WatchedTargetNotice : public Brolt::GUIItemViewTargetNotice {
public:
    int changes = 0;

protected:
    // Counts the call and then passes it on, so the view still behaves as its base does.
    void OnDataChanged() override {
        ++changes;
        GUIItemViewTargetNotice::OnDataChanged();
    }
};

class WatchedNoticeInfo : public Brolt::GUIItemViewGameNoticeInfo {
public:
    int changes = 0;

protected:
    // The same counting for the view that is given a game notice item directly.
    void OnDataChanged() override {
        ++changes;
        GUIItemViewGameNoticeInfo::OnDataChanged();
    }
};

// Makes the test types known under the names used in the JSON type strings. It must run before the
// items are loaded. No type is registered as "NoticeTests.Missing", the name the "Unknown" notice
// asks for.
void RegisterNoticeTestTypes() {
    Engine::Reflect::Registry::RegisterLibrary("notice tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("NoticeTests");
        Engine::AssetClass<TaskItem>(module, "NoticeTests.TaskItem").Base<Corvel::DB::DBItem>();
        Engine::AssetClass<OtherItem>(module, "NoticeTests.OtherItem").Base<Corvel::DB::DBItem>();
        Engine::ComponentClass<NamedNotice>(module, "NoticeTests.NamedNotice").Base<Brolt::ItemNotice>();
        Engine::ComponentClass<WatchedTargetNotice>(module, "NoticeTests.WatchedTargetNotice")
            .Base<Brolt::GUIItemViewTargetNotice>();
        Engine::ComponentClass<WatchedNoticeInfo>(module, "NoticeTests.WatchedNoticeInfo")
            .Base<Brolt::GUIItemViewGameNoticeInfo>();
    });
}

// Notice items with their templates: the item notices "NewPart" and "Named"; the game
// notices "Tasks" (Named over every TaskItem), "Unknown" (a type name that loads nothing),
// "Orphan" (no item notice) and "Empty"; two tasks, one other item, two menu elements.
class NoticesTest : public TestSupport::ItemDataTest {
protected:
    // Writes the items in a fixed order, then the loader list from the gathered names. No module
    // exists yet; a test creates it with Install once it has set what it needs.
    void SetUp() override {
        ItemDataTest::SetUp();
        RegisterNoticeTestTypes();
        Brolt::AppModules::Reset();
        NamedNotice::counts.clear();
        NamedNotice::polls = false;
        Notice("NewPart", "Corvel.Brolt.ItemNoticeInfo,Corvel.Brolt", "Corvel.Brolt.IsNewBikePartNotice,Corvel.Brolt");
        Notice("Named", "Corvel.Brolt.ItemNoticeInfo,Corvel.Brolt", "NoticeTests.NamedNotice,NoticeTests");
        // Refers to the item notice by path, so the item "Named" has to be in the list as well.
        Notice("Tasks", "Corvel.Brolt.GameNoticeInfo,Corvel.Brolt", "Corvel.Brolt.DBItemsNotice,Corvel.Brolt",
               R"({"_itemTypeName": "NoticeTests.TaskItem,NoticeTests", "_itemNoticeInfo": "Items/Named"})");
        // The item notice is valid here and just the type name is not, so the count is 0 while the
        // notice can still answer whether it polls.
        Notice("Unknown", "Corvel.Brolt.GameNoticeInfo,Corvel.Brolt", "Corvel.Brolt.DBItemsNotice,Corvel.Brolt",
               R"({"_itemTypeName": "NoticeTests.Missing,NoticeTests", "_itemNoticeInfo": "Items/Named"})");
        // The reverse case: a good type with no item notice to count with.
        Notice("Orphan", "Corvel.Brolt.GameNoticeInfo,Corvel.Brolt", "Corvel.Brolt.DBItemsNotice,Corvel.Brolt",
               R"({"_itemTypeName": "NoticeTests.TaskItem,NoticeTests"})");
        Notice("Empty", "Corvel.Brolt.GameNoticeInfo,Corvel.Brolt", "Corvel.Brolt.EmptyGameNotice,Corvel.Brolt");
        Item("TaskA", "NoticeTests.TaskItem,NoticeTests");
        Item("TaskB", "NoticeTests.TaskItem,NoticeTests");
        Item("Other", "NoticeTests.OtherItem,NoticeTests");
        Item("MenuPlain", "Corvel.Brolt.GUIFrameMenuElementInfo,Corvel.Brolt");
        Item("MenuTasks", "Corvel.Brolt.GUIFrameMenuElementInfo,Corvel.Brolt", R"({"noticeInfo": "Items/Tasks"})");
        std::string list = "[";
        // The position in names_ gives the guid: NewPart is n0, Named n1. The comma precedes each
        // entry but the first.
        for (size_t i = 0; i < names_.size(); ++i) {
            list += std::string(i == 0 ? "" : ",") + R"({"name": ")" + names_[i] + R"(", "path": "Items/)" + names_[i] +
                    R"(", "guid": "n)" + std::to_string(i) + "\"}";
        }
        WriteLoader(list + "]");
    }
    void TearDown() override {
        Brolt::AppModules::Reset();
        ItemDataTest::TearDown();
    }
    // Appends to names_, so it has to be called before SetUp builds the loader list.
    void Item(const std::string& name, const std::string& type, const std::string& fields = "{}") {
        WriteItem("Items/" + name, type, name, fields);
        names_.push_back(name);
    }
    void Notice(const std::string& name, const std::string& type, const std::string& component,
                const std::string& componentFields = "{}") {
        Item(name, type);
        // The template is one node that carries the notice component. The fields default to "{}",
        // which keeps the JSON valid for components without settings.
        Write("Items/" + name + "@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": ")" + name +
                                                    R"(", "components": [{"type": ")" + component + R"(", "fields": )" +
                                                    componentFields + "}]}]");
    }
    // The module registry with the notices module and, when asked, the bike profile.
    Brolt::GameNotices& Install(bool withBike = false) {
        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        root.AddComponent<Brolt::AppModules>();
        // Without this flag profileBike_ stays null, so a test that marks parts must pass true.
        if (withBike) {
            Engine::SceneNode& bike = Engine::SceneNode::Create("ProfileBike");
            bike.transform().SetParent(&root.transform());
            profileBike_ = &bike.AddComponent<Brolt::ProfileBike>();
        }
        Engine::SceneNode& node = Engine::SceneNode::Create("GameNotices");
        node.transform().SetParent(&root.transform());
        return node.AddComponent<Brolt::GameNotices>();
    }
    // Wraps the item reference in an Any, the form in which views and item notices receive their
    // item.
    static Engine::Any DBItem(const char* name) { return Engine::Any(DBList::GetItem(name)); }
    Brolt::GameNotice* GameNotice(Brolt::GameNotices& notices, const char* name) {
        return notices.GetGameNotice(DBList::GetItem<Brolt::GameNoticeInfo>(name).get());
    }
    // Makes a view on a node of its own and shows it, so a test sets the item on a view that is
    // already shown.
    template <typename V>
    V& View(const char* name) {
        auto& view = Engine::SceneNode::Create(name).AddComponent<V>();
        view.Show();
        return view;
    }

    std::vector<std::string> names_;
    Brolt::ProfileBike* profileBike_ = nullptr;
};

TEST_F(NoticesTest, ItemsNoticeSumsOverItsTypeAndUnusableNoticesReadNone) {
    Brolt::GameNotices& notices = Install();
    EXPECT_EQ(notices._itemNotices.Count(), 2);
    // Four, because the unusable "Unknown" and "Orphan" are kept too and simply count nothing.
    EXPECT_EQ(notices._gameNotices.Count(), 4);
    EXPECT_EQ(Count(Engine::LogType::Warning, "Unknown notice item type NoticeTests.Missing,NoticeTests"), 1);

    // The cast gives access to _items and _notice, and a null result means the template produced
    // another kind of notice.
    auto* tasks = dynamic_cast<Brolt::DBItemsNotice*>(GameNotice(notices, "Tasks"));
    ASSERT_NE(tasks, nullptr);
    ASSERT_EQ(tasks->_items.size(), 2u) << "only the two tasks, in registry order";
    EXPECT_EQ(tasks->_items[0]->name(), "TaskA");
    // Compares pointers: the game notice uses the module's own instance of "Named", not a second
    // copy.
    EXPECT_EQ(tasks->_notice.get(), notices.GetItemNotice(DBList::GetItem<Brolt::ItemNoticeInfo>("Named").get()));
    struct Case {
        int32_t taskA, taskB;
        int32_t count;
        bool has;
    };
    for (const Case& c : {Case{1, 1, 2, true}, Case{0, 3, 3, true}, Case{0, 0, 0, false}}) {
        // The 5 on "Other" would show if it were summed: the first case would give 7 in place of
        // 2.
        NamedNotice::counts = {{"TaskA", c.taskA}, {"TaskB", c.taskB}, {"Other", 5}};
        EXPECT_EQ(tasks->GetNoticesCount(), c.count) << c.taskA << "," << c.taskB;
        EXPECT_EQ(tasks->HasNotices(), c.has) << c.taskA << "," << c.taskB;
    }

    // Both tasks have counts and polling is on, so the zeros below come from how these three
    // notices are set up, not from an empty table.
    NamedNotice::counts = {{"TaskA", 1}, {"TaskB", 1}, {"Other", 5}};
    NamedNotice::polls = true;
    for (const char* name : {"Unknown", "Orphan", "Empty"}) {
        Brolt::GameNotice* notice = GameNotice(notices, name);
        ASSERT_NE(notice, nullptr) << name;
        EXPECT_EQ(notice->GetNoticesCount(), 0) << name;
        EXPECT_FALSE(notice->HasNotices()) << name;
    }
    EXPECT_TRUE(GameNotice(notices, "Unknown")->updateByTime()) << "its item notice polls";
    EXPECT_FALSE(GameNotice(notices, "Orphan")->updateByTime()) << "no item notice, no poll";
    // Still one warning: it came while the module was being set up, and reading the counts added
    // none.
    EXPECT_EQ(Count(Engine::LogType::Warning, "Unknown notice item type NoticeTests.Missing,NoticeTests"), 1);
}

TEST_F(NoticesTest, MenuItemsReadTheirNoticeThroughTheModule) {
    NamedNotice::counts = {{"TaskA", 1}, {"TaskB", 1}};
    // Without the module first: only an item that names a notice asks for it.
    {
        Brolt::AppModules::Reset();
        // A module registry with no notices module under it.
        Engine::SceneNode::Create("AppModules").AddComponent<Brolt::AppModules>();
        auto& view = View<Brolt::GUIItemViewGameNoticeable>("NoModule");
        view.SetItem(DBItem("MenuPlain"));
        EXPECT_FALSE(view.hasNotices());
        EXPECT_EQ(view.noticesCount(), 0);
        EXPECT_EQ(Count(Engine::LogType::Warning, "No notices manager"), 0);
        view.SetItem(DBItem("MenuTasks"));
        EXPECT_TRUE(view.hasNoticeInfo());
        EXPECT_FALSE(view.hasNotices());
        EXPECT_EQ(view.noticesCount(), 0);
        // At least one, as both hasNotices and noticesCount ask for the module and the exact
        // number is left open.
        EXPECT_GE(Count(Engine::LogType::Warning, "No notices manager"), 1);
        // Removes this registry before Install creates its own, so the two never stand side by
        // side.
        Engine::Object::DestroyImmediate(Ref<Engine::Object>(&Brolt::AppModules::instance()->sceneNode()));
        Brolt::AppModules::Reset();
    }
    Install();
    auto& view = View<Brolt::GUIItemViewGameNoticeable>("Menu");
    struct Case {
        const char* item;
        bool hasInfo, has;
        int32_t count;
    };
    // One view takes the items in turn, so going from "MenuTasks" with 1 + 1 = 2 to "TaskA" also
    // shows that the earlier count does not linger. TaskA is no menu element and so has no notice
    // to name.
    for (const Case& c :
         {Case{"MenuPlain", false, false, 0}, Case{"MenuTasks", true, true, 2}, Case{"TaskA", false, false, 0}}) {
        view.SetItem(DBItem(c.item));
        EXPECT_EQ(view.hasNoticeInfo(), c.hasInfo) << c.item;
        EXPECT_EQ(view.hasNotices(), c.has) << c.item;
        EXPECT_EQ(view.noticesCount(), c.count) << c.item;
    }
    // The view keeps the item even when it has no notice.
    EXPECT_EQ(view.noticieable().As<Ref<Corvel::DB::IDBItem>>()->name(), "TaskA");
}

TEST_F(NoticesTest, NewPartNoticeCountsAnUnviewedPartAndRefusesOtherItems) {
    Install(true);
    auto& view = View<WatchedTargetNotice>("Part");
    // Set before the item, so the view already has its notice when the item arrives.
    view.noticeInfo = DBList::GetItem<Brolt::ItemNoticeInfo>("NewPart");
    auto part = std::make_shared<Brolt::BikePartData>();
    part->SetId("part1");
    profileBike_->MarkAsUnviewed(*part);
    view.SetItem(Engine::Any(part));
    EXPECT_TRUE(view.sourceEnabled());
    EXPECT_EQ(view.noticesCount(), 1);
    EXPECT_TRUE(view.hasNotices());
    // Taken after the item is set, so just the calls made during the frames are compared.
    const int before = view.changes;
    profileBike_->MarkAsViewed(*part);
    // Two seconds of frames, longer than the one second within which a polling view reports a
    // change.
    player.Frames(4, 0.5f);
    EXPECT_EQ(view.changes, before) << "this notice does not poll";
    view.Refresh();
    EXPECT_EQ(view.noticesCount(), 0) << "the refreshed screen reads 0";
    EXPECT_FALSE(view.hasNotices());

    const std::string warning = "Notice NewPart cant be used with type TaskItem";
    // Sets the same item twice and expects one warning, then two: the check runs on each SetItem,
    // even for an unchanged item.
    for (int set = 1; set <= 2; ++set) {
        view.SetItem(DBItem("TaskA"));
        EXPECT_EQ(Count(Engine::LogType::Warning, warning), set) << "once per item set";
        EXPECT_FALSE(view.sourceEnabled());
        EXPECT_EQ(view.noticesCount(), 0);
    }
    // The same part as before, now viewed: the source is enabled by the item's type, whatever its
    // count.
    view.SetItem(Engine::Any(part));
    EXPECT_TRUE(view.sourceEnabled()) << "a usable item enables it again";
}

TEST_F(NoticesTest, PollingViewsTellTheirReceiversWithinASecondUntilTheItemIsCleared) {
    // Polling is switched on before the views receive their items.
    NamedNotice::polls = true;
    NamedNotice::counts = {{"TaskA", 1}, {"TaskB", 0}};
    Install();
    auto& target = View<WatchedTargetNotice>("Target");
    target.noticeInfo = DBList::GetItem<Brolt::ItemNoticeInfo>("Named");
    target.SetItem(DBItem("TaskA"));
    auto& info = View<WatchedNoticeInfo>("Info");
    // This view gets the game notice item itself, and its count is the sum over the tasks: 1 + 0 =
    // 1.
    info.SetItem(DBItem("Tasks"));
    EXPECT_EQ(info.noticeInfo()->name(), "Tasks");
    EXPECT_EQ(info.noticesCount(), 1);

    const int targetBefore = target.changes;
    const int infoBefore = info.changes;
    // 1.5 s, enough for a poll to take place and find the same count.
    player.Frames(3, 0.5f);
    EXPECT_EQ(target.changes, targetBefore) << "an unchanged count tells nobody";
    EXPECT_EQ(info.changes, infoBefore);
    NamedNotice::counts["TaskA"] = 4;
    player.Frames(3, 0.5f);
    // Exactly one more call: the step from 1 to 4 is reported once and not repeated by later
    // frames. The sum over the tasks moves the same way, to 4 + 0.
    EXPECT_EQ(target.changes, targetBefore + 1);
    EXPECT_EQ(info.changes, infoBefore + 1);
    EXPECT_EQ(target.noticesCount(), 4);
    EXPECT_EQ(info.noticesCount(), 4);

    target.ClearItem();
    info.ClearItem();
    // Read after ClearItem, so a call made by the clearing itself is not mistaken for a poll.
    const int targetCleared = target.changes;
    const int infoCleared = info.changes;
    // A real change, from 4 to 0, which a poll still running would report within the three seconds
    // that follow.
    NamedNotice::counts["TaskA"] = 0;
    player.Frames(6, 0.5f);
    EXPECT_EQ(target.changes, targetCleared) << "the poll ended with the item";
    EXPECT_EQ(info.changes, infoCleared);
    EXPECT_EQ(info.noticesCount(), 0);
}

}  // namespace NoticesTests
