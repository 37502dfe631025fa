/*
 * Checks which reminders end up pending in the device's notification center when the game asks for
 * them. The first fixture writes a small item database, builds a tree of modules around settable
 * fake sources, and the tests then compare delays, texts and log lines. The second fixture reads
 * the default data root instead and checks the reminder items found there. In both, the data has
 * to be in place before the language is looked up, and the modules have to exist before
 * CreateNotifications. AppModules and DBText hold static state, so they are reset on both sides of
 * a test.
 */
#include "services/notifications/game_local_notifications.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "app/db/db_text.h"
#include "app/settings/setting_info.h"
#include "core/security/sync_time.h"
#include "engine/core/behaviour.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/device/device.h"
#include "engine/device/notification_center.h"
#include "engine/resources/resource_store.h"
#include "server/server_profile.h"
#include "services/notifications/local_notifications.h"
#include "services/notifications/reminder_sources.h"
#include "services/notifications/self_notification.h"
#include "support/item_data_test.h"

namespace GameLocalNotificationsTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::Notifications::GameLocalNotifications;
using Corvel::Brolt::Notifications::ICaseSlotsSource;
using Corvel::Brolt::Notifications::IRankedSeasonsSource;
using Corvel::Brolt::Notifications::SelfNotification;
using Corvel::DB::DBText;

// Stand-ins for the case slots and the ranked seasons, as modules.
class FakeCases : public Engine::Behaviour, public ICaseSlotsSource {
public:
    // Returned by copy on each call, so a test may replace the list between two
    // CreateNotifications calls without rebuilding the modules.
    std::vector<Slot> slots;
    std::vector<Slot> caseSlots() const override { return slots; }
};

// Plain fields stand behind the interface, so a row of a table test changes the season by
// assignment on the module that is already registered.
class FakeSeasons : public Engine::Behaviour, public IRankedSeasonsSource {
public:
    // With false, neither season reminder is expected, even though the two times below keep their
    // values.
    bool hasData = true;
    // In seconds. SeasonFinish adds its daysAfter to it: 3600 plus one day of 86400 gives the
    // expected 90000.
    double beforeEnd = 0;
    // In seconds. SeasonReward adds its hours to it: 100 plus one hour of 3600 gives the expected
    // 3700.
    double beforeNextStart = 0;
    bool hasSeasonData() const override { return hasData; }
    double secondsBeforeEnd() const override { return beforeEnd; }
    double secondBeforeNextStart() const override { return beforeNextStart; }
};

// One row describes a reminder kind. The name is the item's name and also the stem from which the
// setting name, the guids and the text keys are built, so changing it moves them together.
struct Kind {
    const char* name;
    // Class name without its namespace; WriteData puts the namespace in front and the assembly
    // name behind.
    const char* type;
    // Spliced unquoted into the prefab, so it has to be a complete JSON object, {} when the kind
    // takes no values.
    const char* fields;
};
// The expected lists in the tests below follow this order of rows, so a new or moved row means
// changing them as well.
constexpr Kind kKinds[] = {
    {"CasesReady", "SelfNotificationCases", "{}"},
    {"SeasonFinish", "SelfNotificationSeasonFinish", R"({"daysAfter": 1})"},
    {"SeasonReward", "SelfNotificationSeasonReward", R"({"hours": 1})"},
    {"UserInactive", "SelfNotificationUserInactive", R"({"days": 3})"},
};

// The four reminder items with their switches and English texts, the modules they read, and
// the reminders' module over the device's recording center.
class GameLocalNotificationsTest : public TestSupport::ItemDataTest {
protected:
    // The base fixture comes first; after it the static state is cleared, so that modules or a
    // language left by an earlier test cannot be picked up here.
    void SetUp() override {
        ItemDataTest::SetUp();
        AppModules::Reset();
        DBText::Reset();
        // One test below moves the server timer to the year 2030. Without this reset that time
        // would carry over into whichever test runs next in the process.
        Corvel::SyncTime::Reset();
    }
    // Undoes SetUp in reverse: the static state is dropped while the base fixture is still
    // standing.
    void TearDown() override {
        DBText::Reset();
        AppModules::Reset();
        ItemDataTest::TearDown();
    }

    // Writes the items, their prefabs and texts, selects the language and then builds the modules,
    // in that order, because the later steps look up what the earlier ones wrote. With false the
    // tree lacks its local notifications module and is otherwise the same.
    void WriteData(bool withLocalModule = true) {
        // The array is left open here and closed in the WriteLoader call. Since the language entry
        // comes first, the entries added in the loop can start with a comma without a special
        // case.
        std::string items = R"([{"name": "English", "path": "Languages/English", "guid": "e1"})";
        std::string texts = "{";
        for (const Kind& kind : kKinds) {
            const std::string name = kind.name;
            const std::string setting = name + "Setting";
            // A default value of 1 means switched on; the table test writes 0 to switch a kind
            // off.
            WriteItem("Settings/" + setting, "Corvel.Brolt.SettingInfo,Corvel.Brolt", setting,
                      R"({"_defaultValue": 1})");
            // The reference to the setting is by item path, not by name, so it has to match the
            // path used for the setting one statement above.
            WriteItem("Reminders/" + name, "Corvel.Brolt.Notifications.SelfNotificationInfo,Corvel.Brolt", name,
                      R"({"settingInfo": "Settings/)" + setting + R"("})");
            // The prefab file is the item's path plus @Prefab.json. Its node carries two
            // components: one points back to the item by name and guid, the other is the reminder
            // itself. For CasesReady the guid is gCasesReady, which has to agree with the loader
            // entry below.
            Write("Reminders/" + name + "@Prefab.json",
                  R"([{"type": "Engine.SceneNode,Engine", "name": "R", "components": [
                       {"type": "Corvel.DB.DBResource,Corvel.Brolt", "fields": {"_itemReference": {"itemName": ")" +
                      name + R"(", "itemGuid": "g)" + name + R"("}}},
                       {"type": "Corvel.Brolt.Notifications.)" +
                      kind.type + R"(,Corvel.Brolt", "fields": )" + kind.fields + "}]}]");
            // Prefixes keep the guids of a pair apart: g for the reminder, s for its setting, both
            // followed by the kind's name.
            items += R"(, {"name": ")" + name + R"(", "path": "Reminders/)" + name + R"(", "guid": "g)" + name + "\"}";
            items +=
                R"(, {"name": ")" + setting + R"(", "path": "Settings/)" + setting + R"(", "guid": "s)" + name + "\"}";
            // A size above 1 means something follows the opening brace, so the first pair gets no
            // comma and the JSON stays valid.
            if (texts.size() > 1) texts += ", ";
            // For CasesReady this yields the key CasesReady@Title with the text "CasesReady
            // title", and CasesReady@SubTitle with "CasesReady body", which the text test
            // compares.
            texts += "\"" + name + "@Title\": \"" + name + " title\", \"" + name + "@SubTitle\": \"" + name + " body\"";
        }
        WriteItem("Languages/English", "Corvel.DB.LanguageInfo,Corvel.Brolt", "English");
        Write("Languages/English@Text.txt", texts + "}");
        // The loader list is written after the loop because it needs the entries of both items of
        // each kind.
        WriteLoader(items + "]");
        // GetLanguage finds the language by name among the items just written, so this cannot move
        // above the loader and text files.
        DBText::SetCurrentLanguage(DBText::GetLanguage("English"));

        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        root.AddComponent<AppModules>();
        // The node is placed under the root before it is handed back, so a component added by the
        // caller starts out already below AppModules.
        auto module = [&root](const char* name) -> Engine::SceneNode& {
            Engine::SceneNode& node = Engine::SceneNode::Create(name);
            node.transform().SetParent(&root.transform());
            return node;
        };
        if (withLocalModule)
            module("LocalNotifications").AddComponent<Corvel::Notifications::LocalNotificationsDesktop>();
        profile = &module("ServerProfile").AddComponent<Corvel::Brolt::ServerProfile>();
        cases = &module("Cases").AddComponent<FakeCases>();
        seasons = &module("Seasons").AddComponent<FakeSeasons>();
        // Added last, when the modules it works with are in the tree. The test without a local
        // notifications module finds the error logged as soon as WriteData returns, so the lookup
        // does not wait for the first CreateNotifications.
        game = &module("GameLocalNotifications").AddComponent<GameLocalNotifications>();
    }

    // The pending delays in scheduling order, and their titles and bodies.
    std::vector<int64_t> Delays() const {
        // Due times are points on the center's own clock, so now is subtracted to get a delay.
        // Rounding to whole seconds keeps floating-point noise out of the exact comparisons.
        std::vector<int64_t> delays;
        auto& center = Engine::Device::notifications();
        for (const auto& entry : center.pending()) delays.push_back(std::llround(entry.dueTime - center.now()));
        return delays;
    }
    // Counts plain log entries; warnings and errors are left out.
    int32_t Logged(const std::string& message) const { return Count(Engine::LogType::Log, message); }

    // These point at components on the nodes and are not owned here. They are null until WriteData
    // has run, so a test calls it first.
    Corvel::Brolt::ServerProfile* profile = nullptr;
    FakeCases* cases = nullptr;
    FakeSeasons* seasons = nullptr;
    GameLocalNotifications* game = nullptr;
};

using Slot = ICaseSlotsSource::Slot;

// The rows run against one set of modules, so the loop sets each switch and flag again and empties
// both the center and the log before it asks for reminders.
TEST_F(GameLocalNotificationsTest, EachEnabledKindSchedulesItsDelayFromTheGamesState) {
    struct Case {
        const char* situation;
        bool profileLoaded;
        bool seasonData;
        // Name of the kind to switch off; a value that matches no kind leaves the four switched
        // on.
        std::string off;
        std::vector<int64_t> scheduled;
    };
    // In the full row 600 and 3600 come from the two unlocking slots, 90000 is 3600 + 86400, 3700
    // is 100 + 3600, and 259200 is three days of 86400. The trailing underscore keeps the table
    // from hiding the fixture's cases member, which is used below.
    const std::vector<Case> cases_ = {
        {"profile not loaded", false, true, "", {}},
        {"everything", true, true, "", {600, 3600, 90000, 3700, 259200}},
        {"no season data", true, false, "", {600, 3600, 259200}},
        {"cases switched off", true, true, "CasesReady", {90000, 3700, 259200}},
        {"season reward switched off", true, true, "SeasonReward", {600, 3600, 90000, 259200}},
    };
    WriteData();
    // Two unlocking, one locked, one already unlocked but unclaimed, one empty.
    cases->slots = {Slot{true, true, 600}, Slot{true, false, 7200}, Slot{true, true, 3600}, Slot{true, true, 0},
                    Slot{false, true, 50}};
    // The same number as the third slot's time, but the 3600 in the expected lists belongs to the
    // slot; this one shows up as 90000.
    seasons->beforeEnd = 3600;
    seasons->beforeNextStart = 100;
    for (const Case& c : cases_) {
        SCOPED_TRACE(c.situation);
        for (const Kind& kind : kKinds) {
            const std::string setting = std::string(kind.name) + "Setting";
            // Both values are written in every pass, so a kind switched off by one row is on again
            // in the next.
            Corvel::DB::DBList::GetItem<Corvel::Brolt::SettingInfo>(setting)->_defaultValue =
                c.off == kind.name ? 0 : 1;
        }
        profile->hasData = c.profileLoaded;
        seasons->hasData = c.seasonData;
        // Emptied here so that Delays sees this row's reminders alone.
        Engine::Device::notifications().ClearAll();
        // Cleared after the setup of the row, so the counts below cover the one
        // CreateNotifications call.
        player.log().Clear();
        game->CreateNotifications();
        EXPECT_EQ(Delays(), c.scheduled);
        EXPECT_EQ(Logged("Create local notifications"), c.profileLoaded ? 1 : 0);
        // An unloaded profile is a quiet exit: no warning or error either.
        if (!c.profileLoaded) {
            EXPECT_TRUE(player.log().entries().empty());
        }
    }
}

// With a single slot there is one entry per kind, so the four pairs of texts line up with the rows
// of the kinds table.
TEST_F(GameLocalNotificationsTest, RemindersCarryTheirItemsTextsAndClearingEmptiesTheSchedule) {
    WriteData();
    profile->hasData = true;
    cases->slots = {Slot{true, true, 600}};
    seasons->beforeEnd = 3600;
    seasons->beforeNextStart = 100;
    game->CreateNotifications();
    // Held by reference on purpose: the same variable is read again after clearing and has to show
    // the emptied list.
    const auto& pending = Engine::Device::notifications().pending();
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& entry : pending) texts.emplace_back(entry.title, entry.body);
    EXPECT_EQ(texts, (std::vector<std::pair<std::string, std::string>>{{"CasesReady title", "CasesReady body"},
                                                                       {"SeasonFinish title", "SeasonFinish body"},
                                                                       {"SeasonReward title", "SeasonReward body"},
                                                                       {"UserInactive title", "UserInactive body"}}));
    game->ClearNotifactions();
    EXPECT_EQ(Logged("Clear local notifications"), 1);
    EXPECT_TRUE(pending.empty());
}

// Calls one reminder directly, past CreateNotifications, so the profile flag can stay unset and
// just the conversion of the delay is tested.
TEST_F(GameLocalNotificationsTest, DelaysAreTruncatedAndThoseNotRepresentableScheduleNothing) {
    WriteData();
    SelfNotification* kind = game->selfNotifications().front().get();
    ASSERT_NE(kind, nullptr);
    struct Case {
        double seconds;
        std::vector<int64_t> scheduled;
    };
    // 600.9 becomes 600, where rounding would give 601. 0.9 truncates to 0 and is refused like the
    // negative value. NaN, infinity and 3e9 do not fit a 32-bit count of seconds, whose maximum is
    // 2147483647, so they schedule nothing.
    for (const Case& c :
         {Case{600.9, {600}}, Case{0.9, {}}, Case{-5, {}}, Case{std::nan(""), {}}, Case{INFINITY, {}}, Case{3e9, {}}}) {
        Engine::Device::notifications().ClearAll();
        kind->Create(c.seconds);
        // The value is streamed into the message because the loop has no trace that would tell
        // which case failed.
        EXPECT_EQ(Delays(), c.scheduled) << c.seconds;
    }
    // At a date-time of the synchronised clock: one behind it schedules nothing.
    Engine::Device::notifications().ClearAll();
    // A fixed time makes the start known; now is read back afterwards because the timer may
    // already have moved on.
    Corvel::SyncTime::serverTimer().Sync(Engine::DateTime(2030, 6, 1, 12, 0, 0));
    const Engine::DateTime now = Corvel::SyncTime::serverTimer().now();
    kind->CreateAt(now.AddSeconds(-10));
    EXPECT_TRUE(Delays().empty());
    // The remaining 100.5 seconds shrink by whatever passes between reading now and this call. Up
    // to half a second still truncates to 100, a little more gives 99, hence the range instead of
    // an exact value.
    kind->CreateAt(now.AddSeconds(100.5));
    ASSERT_EQ(Delays().size(), 1u);
    EXPECT_GE(Delays()[0], 99);
    EXPECT_LE(Delays()[0], 100);
}

// The profile is loaded and the switches are on, so the absent module is the one reason for
// nothing being scheduled.
TEST_F(GameLocalNotificationsTest, WithoutTheLocalNotificationsModuleOneErrorAndNothingScheduled) {
    WriteData(false);
    profile->hasData = true;
    // Read before the two calls: the error stems from building the modules, not from asking for
    // reminders.
    EXPECT_EQ(player.log().Count(Engine::LogType::Error), 1u);
    game->CreateNotifications();
    game->ClearNotifactions();
    EXPECT_TRUE(Engine::Device::notifications().pending().empty());
    EXPECT_EQ(Logged("Create local notifications"), 0);
}

// The shipped reminder items: their switches are on by default and their texts are English.
class ShippedRemindersTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        AppModules::Reset();
        DBText::Reset();
        // Has to come before the first item or text lookup, so that language and reminders are
        // read from the default data root.
        player.context().resources().set_dataRoot(Engine::ResourceStore::DefaultDataRoot());
    }
    void TearDown() override {
        DBText::Reset();
        AppModules::Reset();
        ItemDataTest::TearDown();
    }
};

// The tree is built by hand without the two sources, which also shows that reminders tolerate
// their absence.
TEST_F(ShippedRemindersTest, TheInactivityReminderIsScheduledInThreeDaysWithItsTexts) {
    DBText::SetCurrentLanguage(DBText::GetLanguage("English"));
    Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
    root.AddComponent<AppModules>();
    Engine::SceneNode& local = Engine::SceneNode::Create("LocalNotifications");
    local.transform().SetParent(&root.transform());
    local.AddComponent<Corvel::Notifications::LocalNotificationsDesktop>();
    Engine::SceneNode& server = Engine::SceneNode::Create("ServerProfile");
    server.transform().SetParent(&root.transform());
    // Without a loaded profile CreateNotifications would schedule nothing at all.
    server.AddComponent<Corvel::Brolt::ServerProfile>().hasData = true;
    Engine::SceneNode& node = Engine::SceneNode::Create("GameLocalNotifications");
    node.transform().SetParent(&root.transform());
    auto& game = node.AddComponent<GameLocalNotifications>();
    // The four kinds are loaded even though three of them have nothing to schedule here.
    EXPECT_EQ(game.selfNotifications().size(), 4u);
    game.CreateNotifications();
    // No case slots and no seasons here: only the inactivity reminder.
    const auto& pending = Engine::Device::notifications().pending();
    ASSERT_EQ(pending.size(), 1u);
    // Can be compared without rounding to whole seconds, as the player is not stepped between
    // scheduling and reading.
    EXPECT_DOUBLE_EQ(pending[0].dueTime - Engine::Device::notifications().now(), 3 * 86400.0);
    EXPECT_FALSE(pending[0].title.empty());
    // A title equal to its key would mean that no text was found. The comparison holds for any
    // wording, so the texts can be edited freely.
    EXPECT_NE(pending[0].title, "UserInactive@Title");
    EXPECT_NE(pending[0].body, "UserInactive@SubTitle");
}

}  // namespace GameLocalNotificationsTests
