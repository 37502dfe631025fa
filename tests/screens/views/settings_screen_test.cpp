// The settings screen and the rate prompt of the shipped data, opened from the main menu of a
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
#include "screens/views/menu/gui_view_other_games.h"
#include "server/rate_us.h"
#include "server/support/game_start_test.h"
#include "tools/game_server/game_server_host.h"
#include "widgets/buttons/widget_click_buttons.h"

namespace SettingsScreenTests {

namespace Brolt = Corvel::Brolt;
namespace Forms = Corvel::Forms;
using Corvel::DB::DBList;

class SettingsScreenTest : public ServerTests::GameStartTest {
protected:
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        config.dataPath = (std::filesystem::path(source ? source : ".") / "data").string();
    }
    void SetUp() override {
        Corvel::DB::DBText::Reset();
        Brolt::GUIViewOtherGames::Reset();
        GameStartTest::SetUp();
        StartGame();
        ASSERT_TRUE(Reconnect());
    }
    void TearDown() override {
        GameStartTest::TearDown();
        Brolt::GUIViewOtherGames::Reset();
        Corvel::DB::DBText::Reset();
    }
    static Engine::Ref<Forms::IGUIFormInfo> Form(const char* name) { return DBList::GetItem<Forms::GUIFormInfo>(name); }
    static Forms::GUILayerFormState State(const char* name) {
        const auto record = Forms::GUIFormManagerUtils::FindRecord(Form(name));
        return record != nullptr ? record->formState() : Forms::GUILayerFormState::None;
    }
    bool WaitFor(const char* name, Forms::GUILayerFormState state) {
        const bool reached = StepUntil([name, state] { return State(name) == state; });
        for (int i = 0; i < 3; ++i) player.Step(Engine::TestPlayer::kDefaultDelta);
        return reached;
    }
    bool Open(const char* name) {
        Forms::GUIFormManagerUtils::SimpleOpen(Form(name), true);
        return WaitFor(name, Forms::GUILayerFormState::Ready);
    }
    static Engine::Transform* Find(const char* form, const std::string& path) {
        const auto instance = Forms::GUIFormManagerUtils::FindFormInstance(Form(form));
        return instance ? instance->transform().Find(path) : nullptr;
    }
    // The text of the active label under `path`; "(none)" when it is missing or hidden.
    static std::string Label(const char* form, const std::string& path) {
        const Engine::Transform* node = Find(form, path);
        if (node == nullptr || !node->sceneNode().activeInHierarchy()) return "(none)";
        const auto* label = node->sceneNode().GetComponent<Engine::WidgetLabel>();
        return label != nullptr ? label->text() : "(none)";
    }
    // A scripted press of the button under `path` of the open form.
    static bool Press(const char* form, const std::string& path) {
        Engine::Transform* button = Find(form, path);
        Engine::Transform* hit = Find(form, path + "/Button");
        auto* click = button != nullptr ? button->sceneNode().GetComponent<Brolt::WidgetChildButton>() : nullptr;
        if (click == nullptr || hit == nullptr) return false;
        click->OnGlobalClick(hit->sceneNode());
        return true;
    }
    std::vector<std::string> opened() { return player.context().application().openedUrls(); }
};

TEST_F(SettingsScreenTest, TheMenusSettingsButtonOpensTheScreenAndItsTogglesSaveAtOnce) {
    ASSERT_TRUE(Open("MainMenu"));
    ASSERT_TRUE(Press("MainMenu", "Settings"));
    ASSERT_TRUE(WaitFor("SettingsFrame", Forms::GUILayerFormState::Ready));

    EXPECT_EQ(Label("SettingsFrame", "Title"), "Settings");
    EXPECT_EQ(Label("SettingsFrame", "Toggles/Music/Caption"), "Music");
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
    EXPECT_FALSE(DBList::GetItem<Brolt::SettingInfo>("Music")->boolean());
    EXPECT_TRUE(DBList::GetItem<Brolt::SettingInfo>("Sound")->boolean());
}

// The menu's buttons to the player's own screens, each with its caption, open their frames.
TEST_F(SettingsScreenTest, TheMenusProfileSocialAndClansButtonsOpenTheirFrames) {
    struct Case {
        const char* button;
        const char* caption;
        const char* frame;
    };
    for (const Case& c : {Case{"Profile", "Profile", "ProfileFrame"}, Case{"Social", "Social", "Social"},
                          Case{"Clans", "Clans", "ClansFrame"}}) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(Open("MainMenu"));
        EXPECT_EQ(Label("MainMenu", std::string(c.button) + "/Button/Caption"), c.caption);
        ASSERT_TRUE(Press("MainMenu", c.button));
        EXPECT_TRUE(WaitFor(c.frame, Forms::GUILayerFormState::Ready));
    }
}

TEST_F(SettingsScreenTest, TheScreenListsTheOtherGamesAndOpensThePlatformsLinks) {
    auto* helper = Brolt::AppModules::GetInstance<Brolt::CurrentPlatformHelper>();
    ASSERT_NE(helper, nullptr);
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

    for (const char* button : {"Contact", "Update", "Rate"}) ASSERT_TRUE(Press("SettingsFrame", button)) << button;
    ASSERT_EQ(opened().size(), 3u);
    EXPECT_EQ(opened()[0], helper->supportLink());
    EXPECT_EQ(opened()[1], "https://example.com/update");
    EXPECT_EQ(opened()[2], "https://example.com/rate");
    rows[0]->OpenLink();
    EXPECT_EQ(opened().back(), "https://example.com/games/placeholder");
}

TEST_F(SettingsScreenTest, TheRatePromptsRateButtonEndsTheAskingAndOpensTheRateAddress) {
    auto* helper = Brolt::AppModules::GetInstance<Brolt::CurrentPlatformHelper>();
    ASSERT_NE(helper, nullptr);
    ASSERT_NE(Brolt::AppModules::instance(), nullptr);
    // The shipped modules have no rate module yet: the test gives the registry one.
    Engine::SceneNode& node = Engine::SceneNode::Create("RateUs");
    node.transform().SetParent(&Brolt::AppModules::instance()->transform());
    Brolt::RateUs* rateUs = &node.AddComponent<Brolt::RateUs>();
    ASSERT_EQ(Brolt::AppModules::GetInstance<Brolt::RateUs>(), rateUs);
    helper->rateUsUrl = "https://example.com/rate";

    // Later only closes: the flow that showed the prompt counts the question.
    ASSERT_TRUE(Open("RateUs"));
    ASSERT_TRUE(Press("RateUs", "Close"));
    EXPECT_TRUE(WaitFor("RateUs", Forms::GUILayerFormState::None));
    EXPECT_EQ(rateUs->questionCount(), 0);
    EXPECT_FALSE(rateUs->completed());

    ASSERT_TRUE(Open("RateUs"));
    ASSERT_TRUE(Press("RateUs", "Rate"));
    EXPECT_TRUE(WaitFor("RateUs", Forms::GUILayerFormState::None));
    EXPECT_TRUE(rateUs->completed());
    EXPECT_FALSE(rateUs->canAskNow());
    EXPECT_EQ(opened(), std::vector<std::string>{"https://example.com/rate"});
}

}  // namespace SettingsScreenTests
