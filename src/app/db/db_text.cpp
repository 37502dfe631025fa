/*
 * Keeps one table of localised texts, filled lazily from JSON text assets that belong to language
 * items. Reads and writes through DBText first pass CheckLoad, which fills the table when the
 * loaded flag is down, with the current language laid over the default one. Changing the language
 * drops the table, refills it at once and then notifies listeners.
 */
#include "app/db/db_text.h"

#include <memory>
#include <utility>

#include "app/db/db_resources.h"
#include "app/db/db_text_utils.h"
#include "core/json/hash.h"
#include "core/json/json_values_utils.h"
#include "engine/core/log.h"
#include "engine/reflect/module.h"
#include "engine/resources/text_asset.h"

namespace Corvel::DB {

namespace Reflect = Engine::Reflect;

// On a miss the caller's value is left untouched, so a default placed there beforehand survives.
bool DBTextImplementation::GetText(std::string_view key, std::string& value) const {
    const std::string* found = FindText(key);
    if (found == nullptr) return false;
    value = *found;
    return true;
}

void DBTextImplementation::SetText(std::string_view key, std::string value) {
    // The look-up works on the view itself; a string for the key is built only when a new entry is
    // inserted.
    if (auto found = _locales.find(key); found != _locales.end()) {
        found->second = std::move(value);
    } else {
        _locales.emplace(std::string(key), std::move(value));
    }
}

void DBTextImplementation::LoadLanguage(const LanguageInfo* language) {
    if (language == nullptr) return;
    const Engine::Ref<Engine::TextAsset> asset = DBUtils::Load<Engine::TextAsset>(language, "Text");
    if (!asset) return;
    // A root that is no object reads as none: no entries.
    const Json::HashPtr table = Json::Hash::FromString(asset->text());
    if (table == nullptr) return;
    for (const auto& [key, value] : *table) {
        // Declared inside the loop so that no text carries over from the previous key. The
        // conversion's result is not checked: every key gets an entry.
        std::string text;
        Json::JsonValuesUtils::TryGetTextForm(value, text);
        SetText(key, std::move(text));
    }
}

// With fallback texts a=1, b=2 and language texts b=3, the table ends as a=1, b=3. The order
// matters, because later loads overwrite earlier ones.
void DBTextImplementation::ReloadWithFallback(const LanguageInfo* language, const LanguageInfo* fallback) {
    Clear();
    if (fallback != nullptr) LoadLanguage(fallback);
    if (language != nullptr && language != fallback) LoadLanguage(language);
}

void DBText::SetCurrentLanguage(const Engine::Ref<LanguageInfo>& language) {
    // Compares identity, so setting the same language again neither reloads nor raises events.
    // Setting none is a change too and leaves the fallback texts alone.
    if (language.get() == _currentLanguage.get()) return;
    _currentLanguage = language;
    ReloadText();
}

void DBText::CheckLoad() {
    if (_loaded) return;
    const Engine::Ref<LanguageInfo> fallback = GetLanguage(defaultLanguage);
    _implementation.ReloadWithFallback(_currentLanguage.get(), fallback.get());
    _loaded = true;
    textLoaded.Invoke();
}

bool DBText::GetText(std::string_view key, std::string& value) {
    CheckLoad();
    return _implementation.GetText(key, value);
}

void DBText::SetText(std::string_view key, std::string value) {
    // Loading must come first: a later first load would empty the table and lose the text set
    // here.
    CheckLoad();
    _implementation.SetText(key, std::move(value));
}

void DBText::ReloadText() {
    // Lowers the loaded flag; without that CheckLoad would return at once and keep the old texts.
    Clear();
    CheckLoad();
    textChanged.Invoke();
}

void DBText::Clear() {
    _implementation.Clear();
    _loaded = false;
}

Engine::Ref<LanguageInfo> DBText::GetLanguage(std::string_view name) {
    Engine::Ref<LanguageInfo> language = DBList::GetItem<LanguageInfo>(name);
    // A disabled language counts as absent, also when it is the default: the table is then filled
    // without a fallback.
    if (language && language->enabled) return language;
    return {};
}

Engine::Ref<LanguageInfo> DBText::GetLanguage(Engine::SystemLanguage language) {
    return GetLanguage(Engine::SystemLanguageName(language));
}

void DBText::LoadLanguage(Engine::SystemLanguage language) {
    const Engine::Ref<LanguageInfo> item = GetLanguage(language);
    if (!item) {
        Engine::Log::Info(std::string("No LanguageInfo with name: ") +
                          std::string(Engine::SystemLanguageName(language)));
        return;
    }
    LoadLanguage(item.get());
}

void DBText::LoadLanguage(const LanguageInfo* language) { _implementation.LoadLanguage(language); }

void DBText::Reset() {
    // Assigned directly, since SetCurrentLanguage would reload the table and raise events.
    _currentLanguage = {};
    defaultLanguage = Engine::SystemLanguage::English;
    Clear();
    DBTextUtils::ResetReports();
}

void LanguageInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<LanguageInfo>(module, "Corvel.DB.LanguageInfo")
        .Base<DBItem>()
        .Field("enabled", &LanguageInfo::enabled)
        .Field("isRtl", &LanguageInfo::isRtl);
}

// The language is exposed through its setter, so a change made by reflection reloads the texts.
// The default language is a plain field and takes effect only at the next load.
void DBText::DescribeType(Reflect::Module& module) {
    module.StaticClass<DBText>("Corvel.DB.DBText")
        .Field("defaultLanguage", &DBText::defaultLanguage)
        .Property("currentLanguage", &DBText::currentLanguage, &DBText::set_currentLanguage)
        .Event("textLoaded", &DBText::textLoaded)
        .Event("textChanged", &DBText::textChanged)
        .Method("ReloadText", &DBText::ReloadText)
        .Method("Clear", &DBText::Clear);
}

}  // namespace Corvel::DB
