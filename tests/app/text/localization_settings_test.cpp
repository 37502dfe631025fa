/*
 * Checks which language LocalizationSettings picks from the saved preference and the device, and
 * how the data source of a language screen changes that choice. The tests set the preference store
 * and the device's system language directly, then read the result as a language name. A choice
 * made through the data source goes both to the preferences and to DBText, which the second test
 * follows with a receiver.
 */
#include "app/extended/text/localization_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "app/db/db_text.h"
#include "app/text/text_fixture.h"
#include "engine/core/player_context.h"
#include "engine/device/device_services.h"
#include "engine/device/preference_store.h"

namespace LocalizationSettingsTests {

using Corvel::DB::DBList;
using Corvel::DB::DBText;
using Corvel::DB::LanguageInfo;
using Corvel::Extended::Text::DataSourceLocalizationSettings;
using Corvel::Extended::Text::LocalizationSettings;
using Engine::SystemLanguage;

class LocalizationSettingsTest : public TextTests::TextDataTest {
protected:
    void SetUp() override {
        TextDataTest::SetUp();
        WriteLanguages(R"({"Greeting": "Hello"})", R"({"Greeting": "Привет"})");
    }
    Engine::PreferenceStore& preferences() { return player.context().device().preferences(); }
    // Turns an empty Ref into "none", so a missing language shows up as a failed comparison and
    // not as a null access.
    std::string Name(const Engine::Ref<LanguageInfo>& language) { return language ? language->name() : "none"; }
};

TEST_F(LocalizationSettingsTest, SavedChoiceFallsBackToTheDeviceThenEnglish) {
    struct Case {
        const char* saved;  // none: no key
        SystemLanguage system;
        const char* chosen;
    };
    // A saved name counts only if it belongs to an enabled language. "German" is disabled, so the
    // Russian device decides; "Nowhere" on a French device matches nothing twice and ends at
    // English. A valid saved "English" wins over a Russian device.
    const Case cases[] = {
        {"Russian", SystemLanguage::English, "Russian"}, {nullptr, SystemLanguage::Russian, "Russian"},
        {"German", SystemLanguage::Russian, "Russian"},  {"Nowhere", SystemLanguage::French, "English"},
        {"", SystemLanguage::German, "English"},         {"English", SystemLanguage::Russian, "English"},
    };
    for (const Case& c : cases) {
        // Clears what the previous case saved; without it the case with no key would read an old
        // choice.
        preferences().DeleteAll();
        if (c.saved != nullptr) preferences().SetString(LocalizationSettings::SettingKey, c.saved);
        player.context().device().info().systemLanguage = c.system;
        EXPECT_EQ(Name(LocalizationSettings::currentLanguageInfo()), c.chosen) << (c.saved ? c.saved : "none");
    }
    preferences().DeleteAll();
    preferences().SetString(LocalizationSettings::SettingKey, "Russian");
    // currentLanguageInfo only tells the choice; this call makes it the current language of
    // DBText.
    LocalizationSettings::LoadSettings();
    EXPECT_EQ(Name(DBText::currentLanguage()), "Russian");
}

TEST_F(LocalizationSettingsTest, LanguageScreenSourceSavesAndFlushesOnlyAChange) {
    // Makes English the choice in force before anything is saved, which the first assignment below
    // relies on.
    player.context().device().info().systemLanguage = SystemLanguage::English;
    Engine::SceneNode& node = PendingNode();
    auto& settings = node.AddComponent<DataSourceLocalizationSettings>();
    auto& receiver = node.AddComponent<TextTests::TextReceiver>();
    receiver.source = &settings;
    receiver.read = [this, &settings] { return Name(settings.currentLanguage()); };
    node.SetActive(true);
    ASSERT_EQ(settings.availableLanguages().size(), 2u);  // the disabled German is not offered
    EXPECT_TRUE(settings.hasLanguageToChoose());

    // English is already current, so nothing is written and no key appears.
    settings.set_currentLanguage(DBList::GetItem<LanguageInfo>("English"));
    EXPECT_FALSE(preferences().HasKey(LocalizationSettings::SettingKey));
    EXPECT_FALSE(preferences().hasUnsavedChanges());

    settings.set_currentLanguage(DBList::GetItem<LanguageInfo>("Russian"));
    EXPECT_EQ(preferences().GetString(LocalizationSettings::SettingKey), "Russian");
    // The key is present and nothing is pending, so the setter has flushed the store itself.
    EXPECT_FALSE(preferences().hasUnsavedChanges());
    EXPECT_EQ(Name(DBText::currentLanguage()), "Russian");
    ASSERT_FALSE(receiver.seen.empty());
    EXPECT_EQ(receiver.seen.back(), "Russian");

    // With Russian off only English is left, and one language is no choice. The list is rebuilt by
    // UpdateLanguageList, so the call has to follow the change of the flag.
    DBList::GetItem<LanguageInfo>("Russian")->enabled = false;
    settings.UpdateLanguageList();
    EXPECT_FALSE(settings.hasLanguageToChoose());
    DBList::GetItem<LanguageInfo>("Russian")->enabled = true;
}

}  // namespace LocalizationSettingsTests
