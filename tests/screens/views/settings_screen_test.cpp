// The main menu's entries, the settings screen and the rate prompt of the shipped data, in a
// started game against the embedded local game server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/current_platform_helper.h"
#include "app/db/db_item.h"
#include "app/db/db_text.h"
#include "app/db/language_info.h"
#include "app/settings/setting_info.h"
#include "engine/core/application_state.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/widgets/widget_label.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "race/ride_input_mode_info.h"
#include "screens/gui/gui_frame_menu_element_info.h"
#include "screens/shipped_gui_support.h"
#include "screens/views/menu/gui_view_frame_menu_elements.h"
#include "screens/views/menu/gui_view_other_games.h"
#include "server/rate_us.h"
#include "server/support/game_start_test.h"
#include "tools/game_server/game_server_host.h"
#include "widgets/buttons/widget_click_buttons.h"

namespace SettingsScreenTests {

namespace Brolt = Corvel::Brolt;
namespace Forms = Corvel::Forms;
using Corvel::DB::DBList;

// Drives the shipped menu, settings and rate-prompt forms with scripted presses, then reads the
// outcome back from label texts, active flags, setting items and the list of opened addresses. A
// form is opened by its data name and the player is stepped until the form's record reaches the
// wanted state; only then are nodes looked up by path under the form's root. Presses go straight
// to the button component's click handler, so a test steps the player before reading what the
// press redrew. Persistence is checked by restarting the player, starting the game again and
// fetching the setting items anew.
class SettingsScreenTest : public ServerTests::GameStartTest {
protected:
    // The server reads its data from the "data" folder under CORVEL_SOURCE_DIR: a value of /src
    // gives /src/data. When the variable is unset the path is ./data, so the tests must then run
    // from the source root.
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        // getenv gives null for an unset variable, and a path cannot be built from null, hence the
        // fallback to ".".
        config.dataPath = (std::filesystem::path(source ? source : ".") / "data").string();
    }
    // The static text and other-games state is reset before the base set-up, so a language chosen
    // by an earlier test in the same process does not carry over into this one. Only then does the
    // game start and connect. A failed assertion here keeps the test body from running.
    void SetUp() override {
        Corvel::DB::DBText::Reset();
        Brolt::GUIViewOtherGames::Reset();
        GameStartTest::SetUp();
        StartGame();
        ASSERT_TRUE(Reconnect());
    }
    // The base tears down first, while the static state still exists, and the statics are cleared
    // last, leaving nothing for the next test.
    void TearDown() override {
        GameStartTest::TearDown();
        Brolt::GUIViewOtherGames::Reset();
        Corvel::DB::DBText::Reset();
    }
    static Engine::Ref<Forms::IGUIFormInfo> Form(const char* name) { return DBList::GetItem<Forms::GUIFormInfo>(name); }
    // A form without a record reads as None, so waiting for None means waiting until the form is
    // closed, and comparing with None also proves that a form is not open.
    static Forms::GUILayerFormState State(const char* name) {
        const auto record = Forms::GUIFormManagerUtils::FindRecord(Form(name));
        return record != nullptr ? record->formState() : Forms::GUILayerFormState::None;
    }
    // Steps until the form is in `state`, then three frames more so that work following the state
    // change can finish before nodes are read. The extra frames run in either case, and the result
    // tells only whether the state was reached, not whether it still holds after them.
    bool WaitFor(const char* name, Forms::GUILayerFormState state) {
        const bool reached = StepUntil([name, state] { return State(name) == state; });
        for (int i = 0; i < 3; ++i) player.Step(Engine::TestPlayer::kDefaultDelta);
        return reached;
    }
    // Opening takes frames, so the call returns only after the wait for Ready; paths under the
    // form can be looked up once this gives true.
    bool Open(const char* name) {
        Forms::GUIFormManagerUtils::SimpleOpen(Form(name), true);
        return WaitFor(name, Forms::GUILayerFormState::Ready);
    }
    // Null stands both for a form without an instance and for a path that does not exist under it.
    // The node belongs to the scene, so look it up again after steps that may close the form.
    static Engine::Transform* Find(const char* form, const std::string& path) {
        const auto instance = Forms::GUIFormManagerUtils::FindFormInstance(Form(form));
        return instance ? instance->transform().Find(path) : nullptr;
    }
    // The text of the active label under `path`; "(none)" when it is missing or hidden.
    static std::string Label(const char* form, const std::string& path) {
        const Engine::Transform* node = Find(form, path);
        // The whole parent chain counts, not just the node's own flag: a label under a
        // switched-off parent is hidden too. While music is on, "Toggles/Music/Off" therefore
        // reads "(none)" although its node exists.
        if (node == nullptr || !node->sceneNode().activeInHierarchy()) return "(none)";
        const auto* label = node->sceneNode().GetComponent<Engine::WidgetLabel>();
        return label != nullptr ? label->text() : "(none)";
    }
    // A scripted press of the button under `path` of the open form.
    static bool Press(const char* form, const std::string& path) {
        Engine::Transform* button = Find(form, path);
        // The component sits on the node at `path`, but the click names its child as the node that
        // was hit. For "Toggles/Music/Toggle" that is "Toggles/Music/Toggle/Button", and both must
        // exist or nothing is pressed.
        Engine::Transform* hit = Find(form, path + "/Button");
        auto* click = button != nullptr ? button->sceneNode().GetComponent<Brolt::WidgetChildButton>() : nullptr;
        if (click == nullptr || hit == nullptr) return false;
        click->OnGlobalClick(hit->sceneNode());
        return true;
    }
    // The main menu's rows, in the order the list shows them.
    static std::vector<Brolt::GUIItemViewFrameMenuElement*> MenuRows() {
        const auto menu = Forms::GUIFormManagerUtils::FindFormInstance(Form("MainMenu"));
        if (!menu) return {};
        const Engine::Transform* list = menu->transform().Find("Menu/List");
        if (list == nullptr) return {};
        std::vector<Brolt::GUIItemViewFrameMenuElement*> rows;
        // Child order gives the row order, which the menu test compares index by index. Children
        // without a row component and inactive ones are left out, so the result can be shorter
        // than childCount().
        for (int32_t i = 0; i < list->childCount(); ++i) {
            auto* row = list->GetChild(i).sceneNode().GetComponent<Brolt::GUIItemViewFrameMenuElement>();
            if (row != nullptr && row->sceneNode().activeInHierarchy()) rows.push_back(row);
        }
        return rows;
    }
    // Finds a row by the name of its data entry, such as "MenuShop", not by its caption. Null when
    // the menu is not open or lists no such entry, which PressMenu turns into false.
    static Brolt::GUIItemViewFrameMenuElement* MenuRow(const std::string& entry) {
        for (auto* row : MenuRows()) {
            if (row->elementInfo() && row->elementInfo()->name() == entry) return row;
        }
        return nullptr;
    }
    // A scripted press of the main menu's row for the menu entry `entry`.
    static bool PressMenu(const std::string& entry) {
        auto* row = MenuRow(entry);
        Engine::Transform* button = row != nullptr ? row->transform().Find("Open") : nullptr;
        Engine::Transform* hit = row != nullptr ? row->transform().Find("Open/Button") : nullptr;
        auto* click = button != nullptr ? button->sceneNode().GetComponent<Brolt::WidgetChildButton>() : nullptr;
        if (click == nullptr || hit == nullptr) return false;
        click->OnGlobalClick(hit->sceneNode());
        return true;
    }
    // The addresses in the order they were opened, as a copy taken at the time of the call; call
    // it again after each press to see new ones.
    std::vector<std::string> opened() { return player.context().application().openedUrls(); }

    // The rows of the chooser list at `path` of the settings frame, in list order.
    static std::vector<const Engine::Transform*> ChooserRows(const std::string& path) {
        const auto instance = Forms::GUIFormManagerUtils::FindFormInstance(Form("SettingsFrame"));
        // A settings frame that is not open gives an empty list, so callers check the rows before
        // indexing them.
        return instance ? ShippedGUISupport::ListElements(*instance, path) : std::vector<const Engine::Transform*>{};
    }
    // Each row as its title, with "*" after the one marked current.
    static std::vector<std::string> Shown(const std::vector<const Engine::Transform*>& rows) {
        std::vector<std::string> shown;
        for (const Engine::Transform* row : rows) {
            const Engine::Transform* title = row->Find("Title");
            const Engine::Transform* current = row->Find("Current");
            // "?" marks a row without a title node, so a broken row shows up in the comparison
            // instead of shifting the ones after it. A chosen second language reads as {"English",
            // "Русский*"}.
            std::string text = title != nullptr ? title->sceneNode().GetComponent<Engine::WidgetLabel>()->text() : "?";
            if (current != nullptr && current->sceneNode().activeInHierarchy()) text += "*";
            shown.push_back(text);
        }
        return shown;
    }
    // A scripted press of a chooser row's Choose button.
    static bool Choose(const Engine::Transform* row) {
        // Takes the row itself rather than a path, since rows are told apart by their place in the
        // list. A null row gives false.
        const Engine::Transform* button = row != nullptr ? row->Find("Choose") : nullptr;
        const Engine::Transform* hit = row != nullptr ? row->Find("Choose/Button") : nullptr;
        auto* click = button != nullptr ? button->sceneNode().GetComponent<Brolt::WidgetChildButton>() : nullptr;
        if (click == nullptr || hit == nullptr) return false;
        click->OnGlobalClick(hit->sceneNode());
        return true;
    }
    static std::string CurrentLanguage() {
        const auto language = Corvel::DB::DBText::currentLanguage();
        return language ? language->name() : "(none)";
    }
};

// The shipped settings module applies the language: the row's button writes its language into
// the setting, which is on the device at once, and the texts of the open screen switch.
TEST_F(SettingsScreenTest, ChoosingRussianOnTheScreenSwitchesTheTextsAndIsKeptForTheNextRun) {
    ASSERT_TRUE(Open("SettingsFrame"));
    EXPECT_EQ(CurrentLanguage(), "English");
    EXPECT_EQ(Label("SettingsFrame", "Languages/Caption"), "Language");
    auto rows = ChooserRows("Languages/List");
    // Fatal on purpose: rows[1] is used next and needs a list of two.
    ASSERT_EQ(Shown(rows), (std::vector<std::string>{"English*", "Русский"}));

    ASSERT_TRUE(Choose(rows[1]));
    player.Step(Engine::TestPlayer::kDefaultDelta);
    // The setting stores the language item's name, "Russian", while the row shows its title,
    // "Русский".
    EXPECT_EQ(DBList::GetItem<Brolt::SettingInfo>("Language")->text(), "Russian");
    EXPECT_EQ(CurrentLanguage(), "Russian");
    EXPECT_EQ(Label("SettingsFrame", "Title"), "Настройки");
    EXPECT_EQ(Label("SettingsFrame", "Languages/Caption"), "Язык");
    EXPECT_EQ(Label("SettingsFrame", "Toggles/Music/Caption"), "Музыка");
    // The rows are fetched again instead of reusing the earlier pointers, which holds whether or
    // not the list rebuilds its rows on a change.
    rows = ChooserRows("Languages/List");
    EXPECT_EQ(Shown(rows), (std::vector<std::string>{"English", "Русский*"}));

    // A new run on this device starts in Russian: the module applies the stored choice.
    RestartPlayer();
    ASSERT_NE(StartGame(), nullptr);
    // No form is opened in this run, so the language can only come from the stored setting and not
    // from the screen.
    EXPECT_EQ(DBList::GetItem<Brolt::SettingInfo>("Language")->text(), "Russian");
    EXPECT_EQ(CurrentLanguage(), "Russian");
}

// Unlike the language, which is kept as text, this setting refers to a data item, so the checks
// read the chosen RideInputModeInfo and its autoTorque flag.
TEST_F(SettingsScreenTest, ChoosingARideInputWritesTheSettingAndMovesTheCurrentMark) {
    ASSERT_TRUE(Open("SettingsFrame"));
    EXPECT_EQ(Label("SettingsFrame", "RideInputs/Caption"), "Ride controls");
    auto rows = ChooserRows("RideInputs/List");
    ASSERT_EQ(Shown(rows), (std::vector<std::string>{"Buttons*", "Auto throttle"})) << "the build's modes";

    ASSERT_TRUE(Choose(rows[1]));
    player.Step(Engine::TestPlayer::kDefaultDelta);
    const auto setting = DBList::GetItem<Brolt::SettingInfo>("RideInput");
    ASSERT_TRUE(setting);
    ASSERT_TRUE(setting->GetItem<Brolt::RideInputModeInfo>());
    EXPECT_EQ(setting->GetItem<Brolt::RideInputModeInfo>()->name(), "RideInputAutoThrottle");
    EXPECT_TRUE(setting->GetItem<Brolt::RideInputModeInfo>()->autoTorque);
    rows = ChooserRows("RideInputs/List");
    EXPECT_EQ(Shown(rows), (std::vector<std::string>{"Buttons", "Auto throttle*"}));
    // Pressing the row that is already current must leave it current: the choice is not a toggle
    // that a second press clears.
    ASSERT_TRUE(Choose(rows[1]));
    player.Step(Engine::TestPlayer::kDefaultDelta);
    EXPECT_EQ(Shown(ChooserRows("RideInputs/List")), (std::vector<std::string>{"Buttons", "Auto throttle*"}))
        << "the current one again";

    // Saved at once, and a mode the build offers stays on the next run.
    RestartPlayer();
    ASSERT_NE(StartGame(), nullptr);
    const auto kept = DBList::GetItem<Brolt::SettingInfo>("RideInput");
    // Checks the setting and the mode it refers to, since the next line goes through both.
    ASSERT_TRUE(kept && kept->GetItem<Brolt::RideInputModeInfo>());
    EXPECT_EQ(kept->GetItem<Brolt::RideInputModeInfo>()->name(), "RideInputAutoThrottle");
}

TEST_F(SettingsScreenTest, TheMenusSettingsButtonOpensTheScreenAndItsTogglesSaveAtOnce) {
    ASSERT_TRUE(Open("MainMenu"));
    ASSERT_TRUE(PressMenu("MenuSettings"));
    ASSERT_TRUE(WaitFor("SettingsFrame", Forms::GUILayerFormState::Ready));

    EXPECT_EQ(Label("SettingsFrame", "Title"), "Settings");
    EXPECT_EQ(Label("SettingsFrame", "Toggles/Music/Caption"), "Music");
    // On and Off are two separate labels of which one is active at a time, so each state is
    // checked from both sides: the shown one has its text, the other reads "(none)".
    EXPECT_EQ(Label("SettingsFrame", "Toggles/Music/On"), "On");
    EXPECT_EQ(Label("SettingsFrame", "Toggles/Music/Off"), "(none)");
    ASSERT_TRUE(Press("SettingsFrame", "Toggles/Music/Toggle"));
    player.Step(Engine::TestPlayer::kDefaultDelta);
    EXPECT_EQ(Label("SettingsFrame", "Toggles/Music/On"), "(none)");
    EXPECT_EQ(Label("SettingsFrame", "Toggles/Music/Off"), "Off");
    EXPECT_EQ(Label("SettingsFrame", "Toggles/Sound/On"), "On") << "another setting";

    // A new run on this device reads the switched setting.
    RestartPlayer();
    ASSERT_NE(StartGame(), nullptr);
    ASSERT_TRUE(DBList::GetItem<Brolt::SettingInfo>("Music"));
    // Music was switched and Sound was not, so the pair shows that the stored value survived the
    // restart and that the toggle wrote only its own setting.
    EXPECT_FALSE(DBList::GetItem<Brolt::SettingInfo>("Music")->boolean());
    EXPECT_TRUE(DBList::GetItem<Brolt::SettingInfo>("Sound")->boolean());
}

// The main menu lists its ten entries from data, each row with its caption, and a row's
// button opens its entry's frame.
TEST_F(SettingsScreenTest, TheMainMenuListsItsEntriesAndEachRowOpensItsFrame) {
    struct Case {
        const char* entry;
        const char* caption;
        const char* frame;
    };
    // In the order the menu lists them. The frame name can't be derived from the entry name:
    // MenuBike opens "Bike" but MenuShop opens "ShopFrame".
    const std::vector<Case> cases = {
        {"MenuBike", "Bike", "Bike"},
        {"MenuRider", "Rider", "Rider"},
        {"MenuQuests", "Quests", "Quests"},
        {"MenuSeason", "Season", "Season"},
        {"MenuRating", "Rating", "Rating"},
        {"MenuShop", "Shop", "ShopFrame"},
        {"MenuProfile", "Profile", "ProfileFrame"},
        {"MenuSocial", "Social", "Social"},
        {"MenuClans", "Clans", "ClansFrame"},
        {"MenuSettings", "Settings", "SettingsFrame"},
    };
    ASSERT_TRUE(Open("MainMenu"));
    const auto rows = MenuRows();
    // Must be fatal, as the loop indexes rows and cases with the same counter.
    ASSERT_EQ(rows.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].entry);
        ASSERT_TRUE(rows[i]->elementInfo());
        EXPECT_EQ(rows[i]->elementInfo()->name(), cases[i].entry);
        const Engine::Transform* caption = rows[i]->transform().Find("Open/Button/Caption");
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->sceneNode().GetComponent<Engine::WidgetLabel>()->text(), cases[i].caption);
        EXPECT_FALSE(rows[i]->transform().Find("Locked")->sceneNode().activeSelf()) << "nothing locks it";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // The previous round left another frame open, so the menu is opened again each time, and
        // PressMenu looks the row up afresh instead of using `rows`.
        ASSERT_TRUE(Open("MainMenu"));
        ASSERT_TRUE(PressMenu(c.entry));
        EXPECT_TRUE(WaitFor(c.frame, Forms::GUILayerFormState::Ready));
    }
}

// A locked entry's row shows its lock, and its button opens the lock popup instead of the frame.
TEST_F(SettingsScreenTest, ALockedMenuRowOpensTheLockPopupInsteadOfItsFrame) {
    const auto entry = DBList::GetItem<Brolt::GUIFrameMenuElementInfo>("MenuShop");
    ASSERT_TRUE(entry);
    Corvel::Brolt::ItemLockData lock;
    lock.item = DBList::GetItem<Corvel::DB::DBItem>("ShopFrame");
    lock.count = 1;
    // Set before the menu opens, so the row is already locked when it is first shown.
    entry->_lockItems = {lock};
    ASSERT_TRUE(Open("MainMenu"));
    auto* row = MenuRow("MenuShop");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->transform().Find("Locked")->sceneNode().activeInHierarchy());
    ASSERT_TRUE(PressMenu("MenuShop"));
    EXPECT_TRUE(WaitFor("Locks", Forms::GUILayerFormState::Ready));
    // The popup alone would not prove the point; this catches a press that opens the popup and the
    // shop frame together.
    EXPECT_EQ(State("ShopFrame"), Forms::GUILayerFormState::None);
    // The entry is a shared data item, so the lock is taken off again for whatever reads it next.
    entry->_lockItems.clear();
}

TEST_F(SettingsScreenTest, TheScreenListsTheOtherGamesAndOpensThePlatformsLinks) {
    auto* helper = Brolt::AppModules::GetInstance<Brolt::CurrentPlatformHelper>();
    ASSERT_NE(helper, nullptr);
    // The two addresses differ, so the list of opened ones tells which button led where.
    helper->appUpdateUrl = "https://example.com/update";
    helper->rateUsUrl = "https://example.com/rate";
    ASSERT_TRUE(Open("SettingsFrame"));
    EXPECT_EQ(Label("SettingsFrame", "OtherGames/Caption"), "Our other games");

    const auto instance = Forms::GUIFormManagerUtils::FindFormInstance(Form("SettingsFrame"));
    ASSERT_TRUE(instance);
    const auto rows = instance->sceneNode().GetComponentsInChildren<Brolt::GUIItemViewOtherGameInfo>(false);
    ASSERT_EQ(rows.size(), 1u);
    const Engine::Transform* title = rows[0]->transform().Find("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->sceneNode().GetComponent<Engine::WidgetLabel>()->text(), "Placeholder Game");

    // The press order fixes the indices below: Contact is 0, Update 1 and Rate 2.
    for (const char* button : {"Contact", "Update", "Rate"}) ASSERT_TRUE(Press("SettingsFrame", button)) << button;
    ASSERT_EQ(opened().size(), 3u);
    EXPECT_EQ(opened()[0], helper->supportLink());
    EXPECT_EQ(opened()[1], "https://example.com/update");
    EXPECT_EQ(opened()[2], "https://example.com/rate");
    // Calls the row's handler directly instead of pressing a button; its address is the fourth
    // one, hence back().
    rows[0]->OpenLink();
    EXPECT_EQ(opened().back(), "https://example.com/games/placeholder");
}

TEST_F(SettingsScreenTest, TheRatePromptsRateButtonEndsTheAskingAndOpensTheRateAddress) {
    auto* helper = Brolt::AppModules::GetInstance<Brolt::CurrentPlatformHelper>();
    ASSERT_NE(helper, nullptr);
    ASSERT_NE(Brolt::AppModules::instance(), nullptr);
    // The shipped modules have no rate module yet: the test gives the registry one.
    Engine::SceneNode& node = Engine::SceneNode::Create("RateUs");
    // The module has to sit under the registry's node for GetInstance to find it; the assertion
    // below confirms that the registry returns this very component.
    node.transform().SetParent(&Brolt::AppModules::instance()->transform());
    Brolt::RateUs* rateUs = &node.AddComponent<Brolt::RateUs>();
    ASSERT_EQ(Brolt::AppModules::GetInstance<Brolt::RateUs>(), rateUs);
    helper->rateUsUrl = "https://example.com/rate";

    // Later only closes: the flow that showed the prompt counts the question.
    ASSERT_TRUE(Open("RateUs"));
    ASSERT_TRUE(Press("RateUs", "Close"));
    EXPECT_TRUE(WaitFor("RateUs", Forms::GUILayerFormState::None));
    // Closing the prompt changes neither the count nor the completed flag, so the question may
    // still come up again.
    EXPECT_EQ(rateUs->questionCount(), 0);
    EXPECT_FALSE(rateUs->completed());

    ASSERT_TRUE(Open("RateUs"));
    ASSERT_TRUE(Press("RateUs", "Rate"));
    EXPECT_TRUE(WaitFor("RateUs", Forms::GUILayerFormState::None));
    EXPECT_TRUE(rateUs->completed());
    // Once completed, the module no longer offers the question.
    EXPECT_FALSE(rateUs->canAskNow());
    // Compares the whole list, so it also proves that closing the prompt earlier opened no
    // address.
    EXPECT_EQ(opened(), std::vector<std::string>{"https://example.com/rate"});
}

}  // namespace SettingsScreenTests
