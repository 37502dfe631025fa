/*
 * Checks which language the game starts in and when that choice is kept. Each test writes language
 * items with a small text table, sets the device's language and starts the setting component
 * through AppSettings. The component takes a stored choice first, then the system language if its
 * item is enabled, then its own default. The result is read from DBText, whose state is static and
 * therefore has to be reset between starts.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/db/db_text.h"
#include "app/game_data_test_support.h"
#include "app/settings/app_setting.h"
#include "app/settings/setting_info.h"
#include "app/stores/registry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/device/device_services.h"

namespace AppTests {
namespace LanguageSettingTests {

using Corvel::Brolt::AppSettingInfo;
using Corvel::Brolt::AppSettings;
using Corvel::Brolt::LanguageSetting;
using Corvel::DB::DBList;
using Corvel::DB::DBText;
using Engine::SystemLanguage;

class LanguageSettingTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        // DBText keeps its language in static state, so it is cleared before and after each test
        // to stop one test's choice from reaching the next.
        DBText::Reset();
        WriteLanguage("English", true, "Hello");
        WriteLanguage("Russian", true, "Privet");
        // German has an item and a text but is disabled, which separates "disabled" from "missing"
        // in the fallback test.
        WriteLanguage("German", false, "Hallo");
        WriteItem("Settings/Language", "Corvel.Brolt.AppSettingInfo,Corvel.Brolt", "Language");
        Write("Settings/Language@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "Language",
            "components": [{"type": "Corvel.DB.DBResource,Corvel.Brolt",
                            "fields": {"_itemReference": {"itemName": "Language", "itemGuid": "l0"}}},
                           {"type": "Corvel.Brolt.LanguageSetting,Corvel.Brolt",
                            "fields": {"defaultLanguage": "English"}}]}])");
        WriteStoreItems(R"(, {"name": "English", "path": "Languages/English", "guid": "l1"},
            {"name": "Russian", "path": "Languages/Russian", "guid": "l2"},
            {"name": "German", "path": "Languages/German", "guid": "l3"},
            {"name": "Language", "path": "Settings/Language", "guid": "l0"})");
    }
    void TearDown() override {
        DBText::Reset();
        GameDataTest::TearDown();
    }

    // Writes the item and, beside it, its text table: for English the table file holds {"Hello":
    // "Hello"}, for Russian {"Hello": "Privet"}.
    void WriteLanguage(const std::string& name, bool enabled, const std::string& hello) {
        WriteItem("Languages/" + name, "Corvel.DB.LanguageInfo,Corvel.Brolt", name,
                  std::string(R"({"enabled": )") + (enabled ? "true" : "false") + "}");
        Write("Languages/" + name + "@Text.txt", R"({"Hello": ")" + hello + "\"}");
    }

    // One start of the game on a device in `language`.
    LanguageSetting& Start(SystemLanguage language) {
        // Has to be set before the frame below, in which the component picks its language.
        player.context().device().info().systemLanguage = language;
        AppSettings& settings = Engine::SceneNode::Create("AppSettings").AddComponent<AppSettings>();
        auto setting = settings.GetSetting(DBList::GetItem<AppSettingInfo>("Language").get()).As<LanguageSetting>();
        EXPECT_TRUE(setting);
        player.Step();
        return *setting;
    }
    // Returns "none" for an empty reference, so a test can compare names without checking for null
    // first.
    std::string Current() {
        Engine::Ref<Corvel::DB::LanguageInfo> language = DBText::currentLanguage();
        return language ? language->name() : "none";
    }
};

TEST_F(LanguageSettingTest, FirstStartPicksTheSystemLanguageAndKeepsIt) {
    Start(SystemLanguage::Russian);
    EXPECT_EQ(Current(), "Russian");
    // The pick is written to the setting's text, and this is what the second start reads back.
    EXPECT_EQ(DBList::GetItem<AppSettingInfo>("Language")->text(), "Russian");
    std::string hello;
    EXPECT_TRUE(DBText::GetText("Hello", hello));
    EXPECT_EQ(hello, "Privet");
    // Saves the stored text before the restart; the second start depends on it.
    Corvel::Private::Registry::SaveAll();

    // The device's language changes; the game's stays.
    Restart();
    // Drops the language still held from the first start, so the check below can pass only if the
    // new start chooses Russian again.
    DBText::Reset();
    Start(SystemLanguage::English);
    EXPECT_EQ(Current(), "Russian");
}

TEST_F(LanguageSettingTest, ADisabledOrMissingSystemLanguageFallsBackToTheDefault) {
    // German is present but disabled and Japanese has no item at all; both lead to English.
    for (const SystemLanguage system : {SystemLanguage::German, SystemLanguage::Japanese}) {
        SCOPED_TRACE(static_cast<int>(system));
        // A language stored in the first pass would take precedence in the second, so the stored
        // state is reset each time.
        Corvel::Private::Registry::ResetState();
        DBText::Reset();
        Start(system);
        EXPECT_EQ(Current(), "English");
    }
}

TEST_F(LanguageSettingTest, NoLanguageAtAllIsLoggedAndLeavesTheTableWithout) {
    for (const char* name : {"English", "Russian", "German"}) {
        DBList::GetItem<Corvel::DB::LanguageInfo>(name)->enabled = false;
    }
    LanguageSetting& setting = Start(SystemLanguage::Russian);
    EXPECT_EQ(Current(), "English");  // the default's item is taken enabled or not

    // French has no item, unlike English, which is still found while disabled.
    setting.defaultLanguage = SystemLanguage::French;
    // With the stored text gone, UpdateSetting has to choose anew: Russian is disabled and the
    // French default is missing, so nothing remains and the current language becomes empty.
    Corvel::Private::Registry::Clear(DBList::GetItem<AppSettingInfo>("Language").get());
    setting.UpdateSetting();
    EXPECT_EQ(Count(Engine::LogType::Error, "Current language is null"), 1);
    EXPECT_EQ(Current(), "none");
}

}  // namespace LanguageSettingTests
}  // namespace AppTests
