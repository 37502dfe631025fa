/*
 * Remembers the chosen language by name in the preferences, resolves that name to an enabled
 * LanguageInfo and makes it current in DBText. Reads go through the saved name each time, so no
 * copy of the choice is held here that could go stale. DataSourceLocalizationSettings puts a list
 * of enabled languages on top for screens and follows textChanged while enabled.
 */
#include "app/extended/text/localization_settings.h"

#include "app/db/db_text.h"
#include "engine/core/component_factory.h"
#include "engine/device/device.h"
#include "engine/reflect/module.h"

namespace Corvel::Extended::Text {

namespace Reflect = Engine::Reflect;
using DB::LanguageInfo;

// Empty means no choice was saved, which GetCurrentLanguage turns into the default language.
std::string LocalizationSettings::GetSavedLanguageName() { return Engine::Preferences::GetString(SettingKey, ""); }

void LocalizationSettings::SetSavedLanguageName(const LanguageInfo* language) {
    // A null language is saved as the empty name, so the next read falls back to the default.
    const std::string name = language == nullptr ? std::string() : language->name();
    if (name != GetSavedLanguageName()) Engine::Preferences::SetString(SettingKey, name);
}

Engine::Ref<LanguageInfo> LocalizationSettings::GetCurrentLanguage(const std::string& name) {
    if (!name.empty()) {
        Engine::Ref<LanguageInfo> language = DB::DBList::GetItem<LanguageInfo>(name);
        // A saved name whose item is gone or disabled falls through to the default; the preference
        // itself is left as it was.
        if (language && language->enabled) return language;
    }
    return GetDefaultLanguageInfo();
}

Engine::Ref<LanguageInfo> LocalizationSettings::GetDefaultLanguageInfo() {
    if (Engine::Ref<LanguageInfo> system = DB::DBText::GetLanguage(Engine::Device::systemLanguage())) return system;
    return DB::DBText::GetLanguage(DB::DBText::defaultLanguage);
}

Engine::Ref<LanguageInfo> LocalizationSettings::currentLanguageInfo() {
    return GetCurrentLanguage(GetSavedLanguageName());
}

void LocalizationSettings::set_currentLanguageInfo(const Engine::Ref<LanguageInfo>& value) {
    // Saved first, because currentLanguageInfo reads the preference: code that runs during the
    // switch then already sees the new choice.
    SetSavedLanguageName(value.get());
    if (DB::DBText::currentLanguage().get() != value.get()) DB::DBText::SetCurrentLanguage(value);
}

// Applies the resolved language without the comparison that the setter makes.
void LocalizationSettings::LoadSettings() { DB::DBText::SetCurrentLanguage(currentLanguageInfo()); }

void DataSourceLocalizationSettings::set_currentLanguage(const Engine::Ref<LanguageInfo>& value) {
    // Compared with the resolved language, not the saved name: with nothing saved and English as
    // the default, picking English returns here and the preference stays empty.
    if (value.get() == currentLanguage().get()) return;
    LocalizationSettings::set_currentLanguageInfo(value);
    Engine::Preferences::Save();
}

void DataSourceLocalizationSettings::UpdateLanguageList() {
    // Cleared first, so repeated calls do not add a language twice.
    _availableLanguages.clear();
    for (const Engine::Ref<LanguageInfo>& language : DB::DBList::GetItems<LanguageInfo>()) {
        if (language->enabled) _availableLanguages.push_back(language);
    }
}

void DataSourceLocalizationSettings::OnEnable() {
    // The list is filled before subscribing, so it is up to date when the first change arrives.
    UpdateLanguageList();
    DB::DBText::textChanged.Add(this, &DataSourceLocalizationSettings::OnDataChanged);
}

void DataSourceLocalizationSettings::OnDisable() {
    DB::DBText::textChanged.Remove(this, &DataSourceLocalizationSettings::OnDataChanged);
}

void LocalizationSettings::DescribeType(Reflect::Module& module) {
    module.StaticClass<LocalizationSettings>("Corvel.Extended.Text.LocalizationSettings")
        .Property("currentLanguageInfo", &LocalizationSettings::currentLanguageInfo,
                  &LocalizationSettings::set_currentLanguageInfo)
        .Method("LoadSettings", &LocalizationSettings::LoadSettings);
}

void DataSourceLocalizationSettings::DescribeType(Reflect::Module& module) {
    using T = DataSourceLocalizationSettings;
    // Only currentLanguage has a setter; the list and the flag are read-only to bindings.
    Engine::ComponentClass<T>(module, "Corvel.Extended.Text.DataSourceLocalizationSettings")
        .Base<Corvel::Binding::DataSource>()
        .Property("availableLanguages", &T::availableLanguages)
        .Property("hasLanguageToChoose", &T::hasLanguageToChoose)
        .Property("currentLanguage", &T::currentLanguage, &T::set_currentLanguage)
        .Method("UpdateLanguageList", &T::UpdateLanguageList);
}

}  // namespace Corvel::Extended::Text
