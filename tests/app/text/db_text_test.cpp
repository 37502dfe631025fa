/*
 * Checks how texts are found, loaded and formatted through the static DBText and DBTextUtils. Most
 * tests write small English and Russian tables, choose a language and read keys back; the last one
 * reads the shipped tables instead. The first read of a key loads the tables, and a language
 * change loads them again, with textLoaded raised before textChanged. Since the current language
 * and the event lists are static, tests take their handlers off again and the fixture resets the
 * text state around each test.
 */
#include "app/db/db_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/db/db_resources.h"
#include "app/db/db_text_utils.h"
#include "app/text/text_fixture.h"
#include "core/json/hash.h"
#include "engine/core/log_sink.h"
#include "engine/device/device_info.h"
#include "engine/lang/culture.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/text_asset.h"

namespace DbTextTests {

using Corvel::DB::DBList;
using Corvel::DB::DBText;
using Corvel::DB::DBTextUtils;
using Corvel::DB::LanguageInfo;
using Engine::LogType;
using Engine::Ref;

class DBTextTest : public TextTests::TextDataTest {
protected:
    // Writes the Alpha item file but no loader entry for it. A test that looks the item up by name
    // uses WriteDefaultWithAlpha. "Farewell" and "Count" are left out of the Russian table on
    // purpose of the fallback cases, and "Count" is a JSON number that is read back as the text
    // "3".
    void WriteDefault() {
        WriteLanguages(R"({"Greeting": "Hello", "Farewell": "Goodbye", "Count": 3, "Alpha@Title": "The alpha"})",
                       R"({"Greeting": "Привет", "Alpha@Title": "Альфа"})");
        WriteItem("Items/Alpha", "AppTests.AlphaInfo,AppTests", "Alpha");
    }
    // Same tables as WriteDefault, with Alpha also named in the loader list so that
    // DBList::GetItem finds it.
    void WriteDefaultWithAlpha() {
        WriteLanguages(R"({"Greeting": "Hello", "Farewell": "Goodbye", "Count": 3, "Alpha@Title": "The alpha"})",
                       R"({"Greeting": "Привет", "Alpha@Title": "Альфа"})",
                       R"({"name": "Alpha", "path": "Items/Alpha", "guid": "a1"},)");
        WriteItem("Items/Alpha", "AppTests.AlphaInfo,AppTests", "Alpha");
    }
};

// A key is looked up in the current language, then in English, and is returned itself when neither
// has it. With Russian chosen, "Greeting" gives "Привет", "Farewell" gives the English "Goodbye"
// and "Missing" gives "Missing".
TEST_F(DBTextTest, CurrentLanguageOverTheEnglishFallback) {
    WriteDefault();
    struct Case {
        const char* language;  // none: no current language
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {nullptr, "Greeting", "Hello"},     {nullptr, "Missing", "Missing"}, {"Russian", "Greeting", "Привет"},
        {"Russian", "Farewell", "Goodbye"}, {"Russian", "Count", "3"},       {"Russian", "Missing", "Missing"},
        {"English", "Greeting", "Hello"},   {"German", "Greeting", "Hello"},
    };
    for (const Case& c : cases) {
        // An empty Ref clears the current language. The language is set anew for every case, so no
        // case depends on the one before.
        DBText::SetCurrentLanguage(c.language == nullptr ? Ref<LanguageInfo>() : DBText::GetLanguage(c.language));
        EXPECT_EQ(DBTextUtils::Localize(c.key), c.text) << (c.language ? c.language : "none") << " " << c.key;
    }
    // The disabled German is never found, so choosing it leaves no language.
    EXPECT_FALSE(DBText::GetLanguage("German"));
    // Holds because German is the last case of the table; a case added after it would change what
    // is current here.
    EXPECT_FALSE(DBText::currentLanguage());
}

TEST_F(DBTextTest, LanguageChangeLoadsBeforeItTellsScreens) {
    WriteDefault();
    std::vector<std::string> trace;
    // The handler reads "Greeting" while the event is being raised, so the new table must already
    // be in place by then.
    auto loaded = DBText::textLoaded.Add([&trace] {
        trace.push_back("loaded");
        // Generated texts added here are kept, and adding them loads nothing again.
        DBText::SetText("Generated", "from " + DBTextUtils::Localize("Greeting"));
    });
    auto changed =
        DBText::textChanged.Add([&trace] { trace.push_back("changed:" + DBTextUtils::Localize("Generated")); });

    // This first read starts the load: textLoaded runs, the handler adds "Generated", and only
    // then is the key looked up. No "changed" entry appears, since no language was chosen.
    EXPECT_EQ(DBTextUtils::Localize("Generated"), "from Hello");
    EXPECT_EQ(trace, (std::vector<std::string>{"loaded"}));
    DBText::SetCurrentLanguage(DBText::GetLanguage("Russian"));
    // The text in the last entry shows that the handler of textLoaded had rebuilt "Generated" from
    // the Russian greeting before textChanged was raised.
    EXPECT_EQ(trace, (std::vector<std::string>{"loaded", "loaded", "changed:from Привет"}));
    // The same language again raises nothing.
    DBText::SetCurrentLanguage(DBText::GetLanguage("Russian"));
    EXPECT_EQ(trace.size(), 3u);
    // A clear reloads on the next read without telling screens.
    DBText::Clear();
    EXPECT_EQ(DBTextUtils::Localize("Greeting"), "Привет");
    // The fourth entry is one more "loaded", raised by the read after the clear.
    EXPECT_EQ(trace.size(), 4u);
    // Both handlers hold a reference to the local trace, so they must go before it does. The
    // fixture also expects both event lists to be empty when the next test starts.
    DBText::textLoaded.Remove(loaded);
    DBText::textChanged.Remove(changed);
}

TEST_F(DBTextTest, LoadLanguageAddsWithoutEventsAndNamesAMissingOne) {
    WriteDefault();
    int events = 0;
    auto loaded = DBText::textLoaded.Add([&events] { ++events; });
    EXPECT_EQ(DBTextUtils::Localize("Greeting"), "Hello");
    // Puts the Russian entries over the loaded English ones. Keys that Russian lacks, such as
    // "Farewell", keep their English text.
    DBText::LoadLanguage(Engine::SystemLanguage::Russian);
    EXPECT_EQ(DBTextUtils::Localize("Greeting"), "Привет");
    EXPECT_EQ(DBTextUtils::Localize("Farewell"), "Goodbye");
    // German is disabled and so is not found: the call logs its name and changes no text.
    DBText::LoadLanguage(Engine::SystemLanguage::German);
    EXPECT_EQ(Count(LogType::Log, "No LanguageInfo with name: German"), 1);
    // The one event comes from the first read above; neither LoadLanguage call raises textLoaded.
    EXPECT_EQ(events, 1);
    DBText::textLoaded.Remove(loaded);
}

TEST_F(DBTextTest, TextKeysOfItemsAndEnumerations) {
    WriteDefaultWithAlpha();
    const Ref<Corvel::DB::IDBItem> alpha = DBList::GetItem("Alpha");
    // An empty suffix gives the bare item name; with a suffix the key is name, "@" and suffix, as
    // in "Alpha@Description".
    EXPECT_EQ(DBTextUtils::GetTextKey(alpha.get(), ""), "Alpha");
    EXPECT_EQ(DBTextUtils::GetTitle(alpha.get()), "The alpha");
    EXPECT_TRUE(DBTextUtils::HasTitle(alpha.get()));
    EXPECT_FALSE(DBTextUtils::HasDescription(alpha.get()));
    EXPECT_EQ(DBTextUtils::GetDescription(alpha.get()), "Alpha@Description");
    EXPECT_EQ(DBTextUtils::Localize(Engine::SystemLanguage::Russian, "Title"), "SystemLanguage.Russian@Title");
    // A value without a registered name is written as its number in the key.
    EXPECT_EQ(DBTextUtils::Localize(static_cast<Engine::SystemLanguage>(999), "Title"), "SystemLanguage.999@Title");

    std::string text;
    // On a miss the result is false, yet the text is still set: to the fallback if one is given,
    // otherwise to the key.
    EXPECT_FALSE(DBTextUtils::TryLocalize("Missing", text, "fallback"));
    EXPECT_EQ(text, "fallback");
    EXPECT_FALSE(DBTextUtils::TryLocalize("Missing", text));
    EXPECT_EQ(text, "Missing");
    EXPECT_TRUE(DBTextUtils::TryLocalize("Greeting", text, "fallback"));
    EXPECT_EQ(text, "Hello");
    EXPECT_FALSE(DBTextUtils::IsLocalized(""));
}

TEST_F(DBTextTest, FormattedTextsUseInvariantDigitsAndNeverThrow) {
    WriteLanguages(R"({"Price": "{0:0.00} coins", "Broken": "{0:0.00 coins", "Two": "{0} of {1}"})", "{}");
    Engine::NumberFormatInfo comma;
    comma.decimalSeparator = ",";
    comma.groupSeparator = ".";
    // A culture with a decimal comma is made current, so "3.14 coins" can only come from
    // formatting that ignores it.
    Engine::CultureInfo::SetCurrentCulture(Engine::CultureInfo("xx-COMMA", comma));
    EXPECT_EQ(DBTextUtils::Localize("Price", Engine::Any(3.14159)), "3.14 coins");
    // The current culture is static, so it is put back before the rest of the test.
    Engine::CultureInfo::SetCurrentCulture(Engine::CultureInfo::InvariantCulture());
    const Engine::Any one[] = {Engine::Any(1)};
    const Engine::Any two[] = {Engine::Any(3), Engine::Any(10)};
    EXPECT_EQ(DBTextUtils::Localize("Two", two), "3 of 10");
    // A malformed pattern, or one wanting more arguments, shows the text; logged once.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(DBTextUtils::Localize("Broken", Engine::Any(1)), "{0:0.00 coins");
    // The pattern wants {1} but only one argument is passed, so the raw pattern comes back.
    EXPECT_EQ(DBTextUtils::Localize("Two", one), "{0} of {1}");
    int errors = 0;
    for (const Engine::LogEntry& entry : player.log().entries()) errors += entry.type == LogType::Error ? 1 : 0;
    // Four failing calls leave two entries: one for "Broken", read three times, and one for "Two".
    EXPECT_EQ(errors, 2);
}

// The shipped tables: every language parses as one object, English holds every key
// another language has (it is the fallback), and the keys the time modules need exist.
TEST_F(DBTextTest, ShippedLanguageTablesAgreeWithEnglish) {
    // Switches from the files written by the test to the shipped data, so it has to come before
    // the first lookup.
    player.context().resources().set_dataRoot(Engine::ResourceStore::DefaultDataRoot());
    const Ref<LanguageInfo> english = DBText::GetLanguage("English");
    ASSERT_TRUE(english);
    ASSERT_TRUE(DBText::GetLanguage("Russian"));
    // Filled completely in the first loop and compared in a second one, because a language listed
    // before English would otherwise be checked against an unfinished set.
    std::set<std::string> englishKeys;
    for (const auto& language : DBList::GetItems<LanguageInfo>()) {
        const auto asset = Corvel::DB::DBUtils::Load<Engine::TextAsset>(language.get(), "Text");
        ASSERT_TRUE(asset) << language->name();
        const auto table = Corvel::Json::Hash::FromString(asset->text());
        ASSERT_TRUE(table) << language->name();
        for (const auto& [key, value] : *table) {
            EXPECT_TRUE((value.Is<std::string>())) << language->name() << " " << key;
            if (language.get() == english.get()) englishKeys.insert(key);
        }
    }
    for (const auto& language : DBList::GetItems<LanguageInfo>()) {
        // Asset and table are used without a check here because the assertions of the first loop
        // have already shown that both load for each language.
        const auto table = Corvel::Json::Hash::FromString(
            Corvel::DB::DBUtils::Load<Engine::TextAsset>(language.get(), "Text")->text());
        for (const auto& [key, value] : *table) EXPECT_TRUE(englishKeys.count(key)) << language->name() << " " << key;
    }
    for (const char* key :
         {"CompactTime@Day", "CompactTime@Hour", "CompactTime@Minute", "CompactTime@Second", "MixedTime@Day"}) {
        EXPECT_TRUE(englishKeys.count(key)) << key;
    }
    DBText::SetCurrentLanguage(DBText::GetLanguage("Russian"));
    EXPECT_EQ(DBTextUtils::Localize("CompactTime@Hour", Engine::Any(5)), "5 ч");
}

}  // namespace DbTextTests
