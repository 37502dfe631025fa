// The settings and menu views over a small data tree: settings in a local store on a
// preference database of the test's folder, two languages with their text tables, ride input
// modes, race scenes, other games, popup entries and the platform's links.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_modules.h"
#include "app/build_info.h"
#include "app/current_platform_helper.h"
#include "app/db/db_item.h"
#include "app/db/db_text.h"
#include "app/db/language_info.h"
#include "app/settings/app_setting.h"
#include "app/settings/setting_info.h"
#include "app/stores/registry.h"
#include "binding/delegates/property_delegate.h"
#include "core/extra/key_point.h"
#include "engine/core/application_state.h"
#include "engine/core/component_factory.h"
#include "engine/core/player_context.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/device/device_services.h"
#include "engine/device/preference_store.h"
#include "engine/lang/any.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "race/ride_input_mode_info.h"
#include "race/track/ride_scene_info.h"
#include "screens/views/economy/gui_item_view_enableable.h"
#include "screens/views/menu/gui_item_view_key_points.h"
#include "screens/views/menu/gui_item_view_setting_info.h"
#include "screens/views/menu/gui_popup_menu_element_info.h"
#include "screens/views/menu/gui_view_frame_menu_elements.h"
#include "screens/views/menu/gui_view_input_settings.h"
#include "screens/views/menu/gui_view_localization_settings.h"
#include "screens/views/menu/gui_view_other_games.h"
#include "screens/views/menu/gui_view_rate_us.h"
#include "screens/views/menu/gui_view_ride_scenes.h"
#include "screens/views/menu/gui_view_static_list.h"
#include "screens/views/social/gui_view_current_platform.h"
#include "server/rate_us.h"
#include "support/item_data_test.h"

namespace MenuViewsTests {

namespace Brolt = Corvel::Brolt;
using Corvel::DB::DBList;
using Engine::Ref;

// Records what its receivers were told and when `changed` came, in order.
class WatchedSettingView : public Brolt::GUIItemViewSettingInfo {
public:
    // Holds "data" for each redraw and "changed" for each call of a listener a test adds. Setting
    // an item may add entries of its own, so tests clear the list before the step they examine.
    std::vector<std::string> events;

protected:
    void OnDataChanged() override {
        // Recorded before the base method runs, so "data" stands ahead of anything the base sets
        // off in its turn.
        events.push_back("data");
        GUIItemViewSettingInfo::OnDataChanged();
    }
};

class WatchedLanguages : public Brolt::GUIViewLocalizationSettings {
public:
    int changes = 0;

protected:
    void OnDataChanged() override {
        // Counts calls rather than visible differences, so a show that leaves the list as it was
        // still adds one.
        ++changes;
        GUIViewLocalizationSettings::OnDataChanged();
    }
};

void RegisterTypes() {
    Engine::Reflect::Registry::RegisterLibrary("menu views tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("MenuViewsTests");
        Engine::ComponentClass<WatchedSettingView>(module, "MenuViewsTests.WatchedSettingView")
            .Base<Brolt::GUIItemViewSettingInfo>();
        Engine::ComponentClass<WatchedLanguages>(module, "MenuViewsTests.WatchedLanguages")
            .Base<Brolt::GUIViewLocalizationSettings>();
    });
}

// SetUp writes the item files and gathers their registry entries in loader_, but the database is
// given them only by Load. Each test calls Load itself, after adding any items of its own.
class MenuViewsTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        RegisterTypes();
        ResetStatics();
        // The preference store has to be in place before a test touches a setting, since the
        // settings are kept on it.
        UsePreferences();
        Item("Local", "Stores/Local", "Corvel.DB.DBStore,Corvel.Brolt", R"({"_isDefault": true})");
        // The single default 1 is read in the tests as true, 1.0f and 1, so one stored number
        // serves all three kinds of value.
        Item("Music", "Settings/Music", "Corvel.Brolt.SettingInfo,Corvel.Brolt", R"({"_defaultValue": 1})");
        Item("Sound", "Settings/Sound", "Corvel.Brolt.SettingInfo,Corvel.Brolt", R"({"_defaultValue": 1})");
        // Each language gets its own wording for the same key, so the text that comes back tells
        // which language is active. German starts disabled, to be left out of the list.
        Language("English", true, "Settings");
        Language("Russian", true, "Настройки");
        Language("German", false, "Einstellungen");
        // Guids follow the order of the Item calls: Local is g0, Music g1, Sound g2, the three
        // languages g3 to g5, and this one g6. The template below works out the same guid as
        // count_ - 1, so no other Item call may come between the two.
        Item("Language", "Settings/Language", "Corvel.Brolt.AppSettingInfo,Corvel.Brolt");
        // The template's link names the item by the guid it was just given.
        Write("Settings/Language@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "Language",
            "components": [{"type": "Corvel.DB.DBResource,Corvel.Brolt",
                            "fields": {"_itemReference": {"itemName": "Language", "itemGuid": "g)" +
                                                   std::to_string(count_ - 1) + R"("}}},
                           {"type": "Corvel.Brolt.LanguageSetting,Corvel.Brolt",
                            "fields": {"defaultLanguage": "English"}}]}])");
        Item("Buttons", "Input/Buttons", "Corvel.Brolt.RideInputModeInfo,Corvel.Brolt");
        Item("Auto", "Input/Auto", "Corvel.Brolt.RideInputModeInfo,Corvel.Brolt", R"({"autoTorque": true})");
        // The build names this mode, and this mode lists Buttons and then Auto; the input settings
        // test follows that chain from the running application.
        Item("Touch", "Input/Touch", "Corvel.Brolt.PlatformInputModeInfo,Corvel.Brolt",
             R"({"defaultRideInput": "Input/Buttons", "rideInputModes": ["Input/Buttons", "Input/Auto"]})");
        Item("Build", "Builds/Build", "Corvel.Brolt.BuildInfo,Corvel.Brolt", R"({"inputMode": "Input/Touch"})");
        // The scenes are written with indexes 2, 1 and 0, the reverse of the order expected from
        // the view, and the middle one is disabled. A view that skipped the sort or the filter
        // would be caught.
        Item("Hills", "Scenes/Hills", "Corvel.Brolt.RideSceneInfo,Corvel.Brolt", R"({"index": 2})");
        Item("Closed", "Scenes/Closed", "Corvel.Brolt.RideSceneInfo,Corvel.Brolt", R"({"index": 1, "enabled": false})");
        Item("Dunes", "Scenes/Dunes", "Corvel.Brolt.RideSceneInfo,Corvel.Brolt", R"({"index": 0})");
        // No fields are given, so this entry shows the default of enabled, while the next one sets
        // it to false.
        Item("ShownEntry", "Menu/ShownEntry", "Corvel.Brolt.GUIPopupMenuElementInfo,Corvel.Brolt");
        Item("HiddenEntry", "Menu/HiddenEntry", "Corvel.Brolt.GUIPopupMenuElementInfo,Corvel.Brolt",
             R"({"enabled": false})");
        // Serves the key point tests as an item with no role of its own; its kind does not matter
        // to them.
        Item("Trophy", "Items/Trophy", "Corvel.Brolt.RideInputModeInfo,Corvel.Brolt");
    }
    void TearDown() override {
        ResetStatics();
        ItemDataTest::TearDown();
    }
    // These classes keep static state that would outlive a test. It is cleared on the way in as
    // well as on the way out, so a test does not depend on the one before it having cleaned up.
    static void ResetStatics() {
        Corvel::Private::Registry::ResetState();
        Brolt::AppModules::Reset();
        Brolt::App::Reset();
        Corvel::DB::DBText::Reset();
        Brolt::RideSceneInfoUtils::Reset();
        Brolt::GUIViewOtherGames::Reset();
        Brolt::GUIItemViewKeyPoint::Reset();
    }
    void UsePreferences() {
        // The database file lies in the test's own folder. Calling this again opens a second store
        // on the same path, so only what was really written to the file is found again.
        player.context().device().set_preferences(std::make_unique<Engine::PreferenceStore>(root_ / "prefs.db"));
    }
    // What a new run on this device sees: every loaded store root forgotten, the database reopened.
    void Restart() {
        // The loaded stores are dropped first; if they stayed, a setting would still be read from
        // memory and the checks after a restart would prove nothing about saving.
        Corvel::Private::Registry::ResetState();
        UsePreferences();
    }
    // Writes the item's file and adds its registry entry. The second call of SetUp, for Music,
    // appends {"name": "Music", "path": "Settings/Music", "guid": "g1"} after a comma.
    void Item(const std::string& name, const std::string& path, const std::string& type,
              const std::string& fields = "{}") {
        WriteItem(path, type, name, fields);
        // The comma goes in front of every entry but the first, so that Load only has to add the
        // brackets to get a valid JSON array.
        loader_ += std::string(loader_.empty() ? "" : ",") + R"({"name": ")" + name + R"(", "path": ")" + path +
                   R"(", "guid": "g)" + std::to_string(count_++) + "\"}";
    }
    void Language(const std::string& name, bool enabled, const std::string& settings) {
        Item(name, "Languages/" + name, "Corvel.DB.LanguageInfo,Corvel.Brolt",
             std::string(R"({"enabled": )") + (enabled ? "true" : "false") + "}");
        // The table sits beside the item under the same path with "@Text.txt" added. It holds a
        // single key, the one the language test looks up.
        Write("Languages/" + name + "@Text.txt", R"({"Settings@Title": ")" + settings + "\"}");
    }
    // Writes the list as it stands now. An Item call made after this changes only loader_, not
    // what has been written.
    void Load() { WriteLoader("[" + loader_ + "]"); }
    template <typename V>
    static V& View(const char* name = "View") {
        auto& view = Engine::SceneNode::Create(name).AddComponent<V>();
        view.Show();
        return view;
    }
    template <typename T = Corvel::DB::DBItem>
    static Engine::Any ItemOf(const char* name) {
        return Engine::Any(Ref<Corvel::DB::IDBItem>(DBList::GetItem<T>(name)));
    }
    // Joins the names in list order, so one comparison checks both members and order; an empty
    // list gives an empty string.
    static std::string Names(const std::vector<Ref<Corvel::DB::LanguageInfo>>& items) {
        std::string names;
        for (const auto& item : items) names += (names.empty() ? "" : ",") + item->name();
        return names;
    }
    // A module under the registry's node.
    template <typename M>
    static M& Module(const char* name) {
        // The first module made in a test also creates the registry, and later ones join it. The
        // registry component must exist before the module is added beneath it.
        Engine::SceneNode* root = Brolt::AppModules::instance() != nullptr ? &Brolt::AppModules::instance()->sceneNode()
                                                                           : &Engine::SceneNode::Create("AppModules");
        if (Brolt::AppModules::instance() == nullptr) root->AddComponent<Brolt::AppModules>();
        Engine::SceneNode& node = Engine::SceneNode::Create(name);
        // The node is attached to the registry before the component is added, so the module
        // already has its place in the tree when it starts.
        node.transform().SetParent(&root->transform());
        return node.AddComponent<M>();
    }
    std::vector<std::string> opened() { return player.context().application().openedUrls(); }

    std::string loader_;
    int count_ = 0;
};

TEST_F(MenuViewsTest, ToggleWritesTheNegationAndSavesTheStoreAtOnce) {
    Load();
    auto& view = View<WatchedSettingView>();
    view.set_item(ItemOf("Music"));
    ASSERT_TRUE(view.info());
    EXPECT_TRUE(view.boolValue()) << "the default";
    EXPECT_EQ(view.singleValue(), 1.0f);
    EXPECT_EQ(view.int32Value(), 1);
    view.changed.Add([&view] { view.events.push_back("changed"); });
    // Drops what set_item recorded, so that the comparison below sees the toggle's own events and
    // nothing else.
    view.events.clear();

    view.G_ChangeBool();
    EXPECT_FALSE(view.boolValue());
    // The order matters to listeners: by the time they hear of the change, the view already shows
    // the new value.
    EXPECT_EQ(view.events, (std::vector<std::string>{"data", "changed"})) << "redrawn, then told";

    // No save point came between: the device already holds the change.
    Restart();
    EXPECT_FALSE(DBList::GetItem<Brolt::SettingInfo>("Music")->boolean());
    // The untouched setting still reads its default, so the toggle wrote Music alone.
    EXPECT_TRUE(DBList::GetItem<Brolt::SettingInfo>("Sound")->boolean());
}

TEST_F(MenuViewsTest, OnlyItsOwnSettingRedrawsTheViewAndOnlyWhileEnabled) {
    Load();
    auto& view = View<WatchedSettingView>();
    view.set_item(ItemOf("Music"));
    view.events.clear();
    // The settings are changed through the items themselves rather than through the view, so each
    // event seen here must come from the view listening to its setting.
    const Ref<Brolt::SettingInfo> music = DBList::GetItem<Brolt::SettingInfo>("Music");
    const Ref<Brolt::SettingInfo> sound = DBList::GetItem<Brolt::SettingInfo>("Sound");

    sound->set_boolean(false);
    EXPECT_TRUE(view.events.empty()) << "another setting";
    music->set_boolean(false);
    EXPECT_EQ(view.events, std::vector<std::string>{"data"}) << "a change from elsewhere";

    view.set_enabled(false);
    view.events.clear();
    music->set_boolean(true);
    EXPECT_TRUE(view.events.empty()) << "disabled";
    view.set_enabled(true);
    music->set_boolean(false);
    // One entry is expected for the re-enabling and the change together, since the list was last
    // cleared while the view was disabled. A redraw on enabling would make it two.
    EXPECT_EQ(view.events, std::vector<std::string>{"data"});
}

TEST_F(MenuViewsTest, ChoosingALanguageStoresItsNameAndSwitchesTheTexts) {
    Load();
    // The Language template carries a LanguageSetting that defaults to English. With AppSettings
    // present and one frame stepped, the texts come from the English table before anything has
    // been chosen.
    Engine::SceneNode::Create("AppSettings").AddComponent<Brolt::AppSettings>();
    player.Step();
    std::string title;
    ASSERT_TRUE(Corvel::DB::DBText::GetText("Settings@Title", title));
    EXPECT_EQ(title, "Settings");

    auto& row = View<Brolt::GUIItemViewSettingInfo>();
    row.set_item(ItemOf("Language"));
    // The setting keeps the item's name as its text, and itemValue finds the item again from that
    // name; both directions are checked, then the effect on the texts.
    row.set_itemValue(DBList::GetItem<Corvel::DB::DBItem>("Russian"));
    EXPECT_EQ(row.textValue(), "Russian");
    ASSERT_TRUE(row.itemValue());
    EXPECT_EQ(row.itemValue()->name(), "Russian");
    ASSERT_TRUE(Corvel::DB::DBText::GetText("Settings@Title", title));
    EXPECT_EQ(title, "Настройки");

    Restart();
    EXPECT_EQ(DBList::GetItem<Brolt::SettingInfo>("Language")->text(), "Russian") << "saved at once";
}

TEST_F(MenuViewsTest, LanguagesAreTheEnabledOnesInRegistryOrderKeptForTheViewsLife) {
    Load();
    auto& view = View<WatchedLanguages>();
    EXPECT_EQ(Names(view.languages()), "English,Russian");
    EXPECT_EQ(view.changes, 1);

    // The flags are swapped after the list was collected. The old view must keep English and
    // Russian through a hide and show, while a new view collects afresh and gets English and
    // German.
    DBList::GetItem<Corvel::DB::LanguageInfo>("Russian")->enabled = false;
    DBList::GetItem<Corvel::DB::LanguageInfo>("German")->enabled = true;
    view.Hide();
    // Taken after Hide, so a change marked by hiding would not be mistaken for the one that Show
    // must make.
    const int beforeShow = view.changes;
    view.Show();
    EXPECT_EQ(view.changes, beforeShow + 1) << "every show marks the view changed";
    EXPECT_EQ(Names(view.languages()), "English,Russian") << "collected once";
    EXPECT_EQ(Names(View<Brolt::GUIViewLocalizationSettings>("Fresh").languages()), "English,German");
}

TEST_F(MenuViewsTest, InputSettingsAreTheRunningBuildsModes) {
    Load();
    // The view is made before the application exists and is not shown again afterwards, so the
    // modes it later reports must be read from the application at the time of asking.
    auto& view = View<Brolt::GUIViewInputSettings>();
    EXPECT_FALSE(view.inputMode()) << "no application";
    EXPECT_TRUE(view.rideInputs().empty());

    auto& app = Engine::SceneNode::Create("App").AddComponent<Brolt::App>();
    app.set_buildInfo(DBList::GetItem<Brolt::BuildInfo>("Build"));
    ASSERT_TRUE(view.inputMode());
    EXPECT_EQ(view.inputMode()->name(), "Touch");
    ASSERT_EQ(view.rideInputs().size(), 2u);
    EXPECT_EQ(view.rideInputs()[1]->name(), "Auto");

    auto& row = View<Brolt::GUIItemViewInputModeInfo>("Row");
    for (const char* name : {"Buttons", "Auto"}) {
        row.set_item(ItemOf(name));
        ASSERT_TRUE(row.info()) << name;
        EXPECT_EQ(row.autoTorque(), std::string(name) == "Auto") << name;
    }
    // Music is a setting, not an input mode. The row must then report no info rather than keep
    // Auto from the loop above.
    row.set_item(ItemOf("Music"));
    EXPECT_FALSE(row.info()) << "an item of another kind";
}

TEST_F(MenuViewsTest, RaceScenesAreTheEnabledOnesByIndexNumberedFromOne) {
    Load();
    // The view lives on its scene node, not in this expression, so the list can still be read on
    // the lines that follow.
    const auto& scenes = View<Brolt::GUIViewRideScenes>().rideScenes();
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]->name(), "Dunes");
    EXPECT_EQ(scenes[1]->name(), "Hills");

    auto& row = View<Brolt::GUIItemViewRideSceneInfo>("Row");
    struct Case {
        const char* scene;
        int32_t number;
        bool enabled;
    };
    // The row shows the index plus one, whatever the place in the list: Hills has index 2 and
    // shows 3, though it comes second among the enabled scenes. The disabled Closed still has its
    // number, 2, when shown directly.
    for (const Case& c : {Case{"Dunes", 1, true}, Case{"Hills", 3, true}, Case{"Closed", 2, false}}) {
        row.set_item(ItemOf(c.scene));
        EXPECT_EQ(row.index(), c.number) << c.scene;
        EXPECT_EQ(row.sceneEnabled(), c.enabled) << c.scene;
    }
}

TEST_F(MenuViewsTest, OtherGamesAreSortedByIndexAndOpenTheirLinks) {
    // Added before Load so that the registry includes them, and in the order 3, 1, 2 so that
    // registry order cannot be taken for index order.
    Item("Third", "Games/Third", "Corvel.Brolt.OtherGameInfo,Corvel.Brolt",
         R"({"index": 3, "link": "https://example.com/third"})");
    Item("First", "Games/First", "Corvel.Brolt.OtherGameInfo,Corvel.Brolt",
         R"({"index": 1, "link": "https://example.com/first"})");
    Item("Local", "Games/Local", "Corvel.Brolt.OtherGameInfo,Corvel.Brolt", R"({"index": 2, "link": "file:///etc"})");
    Load();
    auto& view = View<Brolt::GUIViewOtherGames>();
    EXPECT_TRUE(view.hasGames());
    std::vector<std::string> names;
    for (const auto& game : view.games()) names.push_back(game->name());
    EXPECT_EQ(names, (std::vector<std::string>{"First", "Local", "Third"}));

    auto& row = View<Brolt::GUIItemViewOtherGameInfo>("Row");
    row.set_item(ItemOf("Third"));
    row.OpenLink();
    row.set_item(ItemOf("Local"));
    row.OpenLink();
    EXPECT_EQ(opened(), std::vector<std::string>{"https://example.com/third"}) << "a file address is refused";
}

TEST_F(MenuViewsTest, WithoutOtherGamesTheListIsEmpty) {
    Load();
    // SetUp writes no game items, so the plain data tree is already the empty case.
    auto& view = View<Brolt::GUIViewOtherGames>();
    EXPECT_TRUE(view.games().empty());
    EXPECT_FALSE(view.hasGames());
}

TEST_F(MenuViewsTest, RatePromptButtonsCountTheQuestionAndEndTheAsking) {
    Load();
    auto& view = View<Brolt::GUIViewRateUs>();
    view.MarkAsAked();  // no module: nothing happens
    Brolt::RateUs& module = Module<Brolt::RateUs>("RateUs");
    // The view was shown before the module existed and finds it now, so a failed earlier lookup
    // must not be remembered.
    ASSERT_EQ(view.rateUs().get(), &module);

    view.MarkAsAked();
    // The count is 1 and not 2: the call made while there was no module was dropped, not saved up
    // for later.
    EXPECT_EQ(module.questionCount(), 1);
    EXPECT_FALSE(module.completed());
    view.MarkAsCompleted();
    EXPECT_TRUE(module.completed());
    EXPECT_FALSE(module.canAskNow());
}

TEST_F(MenuViewsTest, PlatformButtonsOpenTheHelpersLinksOnceShown) {
    Load();
    Brolt::CurrentPlatformHelper& helper = Module<Brolt::CurrentPlatformHelper>("PlatformHelper");
    helper.appUpdateUrl = "https://example.com/update";
    helper.rateUsUrl = "https://example.com/rate";
    // Built by hand because the View helper would call Show, and the first check needs a view that
    // has not been shown yet.
    auto& view = Engine::SceneNode::Create("Platform").AddComponent<Brolt::Views::GUIViewCurrentPlatform>();
    view.ContactWithUs();
    EXPECT_TRUE(opened().empty()) << "not shown yet";

    view.Show();
    view.ContactWithUs();
    view.GoToAppUpdate();
    view.RateUs();
    ASSERT_EQ(opened().size(), 3u);
    EXPECT_EQ(opened()[0], helper.supportLink());
    // The search from position 0 finds a match only at the very start, so this is a prefix test;
    // the address behind it is left open.
    EXPECT_EQ(opened()[0].rfind("mailto:", 0), 0u) << opened()[0];
    EXPECT_EQ(opened()[1], "https://example.com/update");
    EXPECT_EQ(opened()[2], "https://example.com/rate");
}

TEST_F(MenuViewsTest, PopupEntriesAreEnabledAsTheirDataSays) {
    Load();
    auto& view = View<Brolt::GUIItemViewEnableable>();
    view.set_item(ItemOf("ShownEntry"));
    // ShownEntry comes first, so the view has to turn from enabled to disabled as its item
    // changes.
    EXPECT_TRUE(view.itemEnabled());
    view.set_item(ItemOf("HiddenEntry"));
    EXPECT_FALSE(view.itemEnabled());
}

TEST_F(MenuViewsTest, ItemPointFindsTheItemsKeyPointAndKeepsIt) {
    Load();
    auto& view = View<Brolt::GUIItemViewDBItemPoint>();
    view.key = "@Icon";
    // The item is set while no point exists. It is not set again until the end, so the point found
    // further down must come from a lookup made when the view is asked.
    view.set_item(ItemOf("Trophy"));
    EXPECT_FALSE(view.hasPoint());
    EXPECT_FALSE(view.pointTransform());

    // A point of the item under another key is not it.
    Engine::SceneNode& otherNode = Engine::SceneNode::Create("Other");
    // The node is inactive while the item and key are filled in, so the point comes into use with
    // both already set. Adding it to an active node would enable it with neither.
    otherNode.SetActive(false);
    auto& other = otherNode.AddComponent<Corvel::KeyPointDBItem>();
    other._item = DBList::GetItem<Corvel::DB::DBItem>("Trophy");
    other._key = "@Badge";
    otherNode.SetActive(true);
    EXPECT_FALSE(view.hasPoint());

    Engine::SceneNode& node = Engine::SceneNode::Create("Point");
    node.SetActive(false);
    auto& point = node.AddComponent<Corvel::KeyPointDBItem>();
    point._item = DBList::GetItem<Corvel::DB::DBItem>("Trophy");
    point._key = "@Icon";
    // Both fields match by now, so the only thing keeping the point from being found is that its
    // node is inactive.
    EXPECT_FALSE(view.hasPoint()) << "not yet enabled";
    node.SetActive(true);
    ASSERT_TRUE(view.hasPoint()) << "looked up on demand";
    EXPECT_EQ(view.point().get(), &point);
    EXPECT_EQ(view.pointTransform().get(), &node.transform());

    node.SetActive(false);
    // Once found, the point is not checked again, so it is still returned after its node has been
    // switched off. Callers can therefore hold a point that is no longer active.
    EXPECT_EQ(view.point().get(), &point) << "kept once found";
    // Setting even the same item drops the point that was kept. The new lookup finds nothing,
    // because the matching node is inactive and the other one has the wrong key.
    view.set_item(ItemOf("Trophy"));
    EXPECT_FALSE(view.hasPoint()) << "a new item looks again";
}

TEST_F(MenuViewsTest, KeyPointTargetsTakeTheFirstEnabledSourceOfTheirKeyAndVeryItem) {
    Load();
    const Engine::Any trophy = ItemOf("Trophy");
    const Engine::Any music = ItemOf("Music");
    // Makes a shown view that offers its own transform under a key for one item. It returns a
    // reference so that the test can compare addresses and switch the source off later.
    auto source = [&](const char* name, const char* key, const Engine::Any& item) -> Brolt::GUIItemViewKeyPoint& {
        auto& view = View<Brolt::GUIItemViewKeyPoint>(name);
        view.source = true;
        view.key = key;
        view.set_item(item);
        return view;
    };
    auto& target = View<Brolt::GUIItemViewKeyPoint>("Target");
    target.key = "card";
    target.set_item(trophy);
    EXPECT_FALSE(target.hasPoint());

    // Sources enabled after the target's item was set: found only when the item is set again.
    source("OtherKey", "icon", trophy);
    auto& otherItem = source("OtherItem", "card", music);
    auto& first = source("First", "card", trophy);
    auto& second = source("Second", "card", trophy);
    // Unlike the item point view in the test above, this one does not look again when asked;
    // sources that appear later stay unseen until the target's item is set.
    EXPECT_FALSE(target.hasPoint());
    EXPECT_FALSE(target.keyPointTransform());
    target.set_item(trophy);
    ASSERT_TRUE(target.hasPoint());
    // OtherKey came earlier but has the key "icon", and OtherItem has the right key but shows
    // Music. First and Second both match, so the order of enabling decides.
    EXPECT_EQ(target.keyPoint.get(), &first) << "the one enabled first";
    EXPECT_EQ(target.keyPointTransform().get(), &first.sceneNode().transform());
    EXPECT_FALSE(first.hasPoint()) << "a source never has a point";

    // Disabled, the first leaves the list; re-enabled, it comes after the second.
    first.set_enabled(false);
    // Enabling adds the view at the end of the list, not at its former place, so the order is now
    // Second and then First.
    first.set_enabled(true);
    target.set_item(trophy);
    EXPECT_EQ(target.keyPoint.get(), &second);
    target.set_item(music);
    EXPECT_EQ(target.keyPoint.get(), &otherItem) << "the source of that very item";
    // Both "icon" and "card" sources exist, but none shows Sound; the point found for Music must
    // be dropped, not kept as a fallback.
    target.set_item(ItemOf("Sound"));
    EXPECT_FALSE(target.hasPoint()) << "no source of that key shows it";
}

TEST_F(MenuViewsTest, StaticListReadsThroughItsPropertyAtEachRead) {
    Item("EntryA", "Menu/EntryA", "Corvel.Brolt.GUIFrameMenuElementInfo,Corvel.Brolt");
    Item("EntryB", "Menu/EntryB", "Corvel.Brolt.GUIFrameMenuElementInfo,Corvel.Brolt");
    Load();
    auto& elements = View<Brolt::GUIViewFrameMenuElements>("Elements");
    elements._elements = {DBList::GetItem<Brolt::GUIFrameMenuElementInfo>("EntryB")};
    Engine::SceneNode& node = Engine::SceneNode::Create("List");
    // Kept inactive until listProperty is set, so the list does not come alive without a property
    // to read.
    node.SetActive(false);
    auto& list = node.AddComponent<Brolt::GUIViewStaticList>();
    // The property is bound by its name, "elements", so renaming it on the view would break this
    // link without an error from the C++ compiler.
    list.listProperty =
        Corvel::Delegates::PropertyDelegate::Create(Ref<Brolt::GUIViewFrameMenuElements>(&elements), "elements");
    node.SetActive(true);

    using Elements = std::vector<Ref<Brolt::GUIFrameMenuElementInfo>>;
    ASSERT_EQ(list.items().As<Elements>().size(), 1u);
    // The source list changes behind the static list's back, with no call to refresh it. The next
    // read must give EntryA and then EntryB, which a copy taken at the first read could not do.
    elements._elements.insert(elements._elements.begin(), DBList::GetItem<Brolt::GUIFrameMenuElementInfo>("EntryA"));
    const Elements items = list.items().As<Elements>();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->name(), "EntryA");
    EXPECT_EQ(items[1]->name(), "EntryB");
}

}  // namespace MenuViewsTests
