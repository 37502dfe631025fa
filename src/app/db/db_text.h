#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/db/language_info.h"
#include "engine/core/ref.h"
#include "engine/device/device_info.h"
#include "engine/lang/event.h"

namespace Corvel::DB {

// The table itself: text key -> text, keys compared exactly.
class DBTextImplementation {
public:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    using Locales = std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>>;

    bool GetText(std::string_view key, std::string& value) const;
    // Null when the key is absent: the look-up without a copy.
    const std::string* FindText(std::string_view key) const {
        const auto found = _locales.find(key);
        return found == _locales.end() ? nullptr : &found->second;
    }
    void SetText(std::string_view key, std::string value);
    // Adds the language's texts over what the table holds (equal keys are overwritten).
    void LoadLanguage(const LanguageInfo* language);
    // Empties the table, loads the fallback, then the language on top unless it is the fallback.
    void ReloadWithFallback(const LanguageInfo* language, const LanguageInfo* fallback);
    void Clear() { _locales.clear(); }
    const Locales& GetLocales() const { return _locales; }

private:
    Locales _locales;
};

// The process-wide table of localised texts: filled on first use for the current
// language over the fallback (default) language, refilled on every language change.
//
// Order on a change: the table is emptied and filled, textLoaded is raised (its handlers
// may add generated texts with SetText; the loaded flag is already set, so that does not
// load again), and only then textChanged, so screens refreshing on textChanged see the
// generated texts too.
class DBText {
public:
    DBText() = delete;

    static constexpr const char* Separator = "@";

    static inline Engine::SystemLanguage defaultLanguage = Engine::SystemLanguage::English;
    static inline Engine::Event<> textLoaded;
    static inline Engine::Event<> textChanged;

    static Engine::Ref<LanguageInfo> currentLanguage() { return _currentLanguage; }
    static void set_currentLanguage(const Engine::Ref<LanguageInfo>& value) { SetCurrentLanguage(value); }
    static void SetCurrentLanguage(const Engine::Ref<LanguageInfo>& language);

    static bool GetText(std::string_view key, std::string& value);
    // The look-up without a copy; null when absent. Valid until the table changes.
    static const std::string* FindText(std::string_view key) {
        if (!_loaded) CheckLoad();
        return _implementation.FindText(key);
    }
    static void SetText(std::string_view key, std::string value);
    // Empties and refills the table, then raises textChanged.
    static void ReloadText();
    // Empties the table; the next access loads it again (raising textLoaded, not textChanged).
    static void Clear();

    // The enabled language item of that name, else none.
    static Engine::Ref<LanguageInfo> GetLanguage(std::string_view name);
    static Engine::Ref<LanguageInfo> GetLanguage(Engine::SystemLanguage language);
    // Adds a language's texts without clearing and without events.
    static void LoadLanguage(Engine::SystemLanguage language);
    static void LoadLanguage(const LanguageInfo* language);

    static const DBTextImplementation& implementation() { return _implementation; }

    // Back to the start-up state (no language, empty, English default, no format error
    // remembered); tests call it.
    // Handlers stay subscribed: their owners remove them.
    static void Reset();

    static void DescribeType(Engine::Reflect::Module& module);

private:
    static void CheckLoad();

    static inline Engine::Ref<LanguageInfo> _currentLanguage;
    static inline DBTextImplementation _implementation;
    static inline bool _loaded = false;
};

}  // namespace Corvel::DB
