#pragma once

#include <string>
#include <vector>

#include "app/db/language_info.h"
#include "binding/data_source.h"

namespace Corvel::Extended::Text {

// The framework's own language choice, kept as the chosen item's name under its own
// preference key (outside every local store). The game's choice is its language setting;
// this one serves only screens bound to DataSourceLocalizationSettings.
class LocalizationSettings {
public:
    LocalizationSettings() = delete;

    static constexpr const char* SettingKey = "LocalizationUtils.CurrentLanguage";

    static std::string GetSavedLanguageName();
    // Writes only when the name differs from the saved one.
    static void SetSavedLanguageName(const DB::LanguageInfo* language);
    // The enabled language of that name, else the default language.
    static Engine::Ref<DB::LanguageInfo> GetCurrentLanguage(const std::string& name);
    // The enabled language of the device's system language, else of the text table's default.
    static Engine::Ref<DB::LanguageInfo> GetDefaultLanguageInfo();
    static Engine::Ref<DB::LanguageInfo> currentLanguageInfo();
    // Saves the choice, then makes it the text table's current language when it is not yet.
    static void set_currentLanguageInfo(const Engine::Ref<DB::LanguageInfo>& value);
    static void LoadSettings();

    static void DescribeType(Engine::Reflect::Module& module);
};

// A language screen's source: the enabled languages and the current choice.
class DataSourceLocalizationSettings : public Corvel::Binding::DataSource {
public:
    const std::vector<Engine::Ref<DB::LanguageInfo>>& availableLanguages() const { return _availableLanguages; }
    bool hasLanguageToChoose() const { return _availableLanguages.size() > 1; }
    Engine::Ref<DB::LanguageInfo> currentLanguage() const { return LocalizationSettings::currentLanguageInfo(); }
    // A different language is saved and the preference store flushed; the same one changes nothing.
    void set_currentLanguage(const Engine::Ref<DB::LanguageInfo>& value);
    // The enabled language items, in registry order.
    void UpdateLanguageList();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Engine::Ref<DB::LanguageInfo>> _availableLanguages;
};

}  // namespace Corvel::Extended::Text
