/*
 * Holds the shared set-up of the text tests: it registers the test types, writes language tables
 * and loader lists, and resets the static text state around each test. SetUp registers the types
 * and prepares the item data before a test writes its files, since those files name types as
 * strings. A test then calls WriteLanguages with its tables and builds its components on a node
 * from PendingNode. The reward serializer and the title module are small implementations for the
 * code under test to call.
 */
#include "app/text/text_fixture.h"

#include "app/db/db_text.h"
#include "app/db/db_text_utils.h"
#include "app/db/json_db_item_utils.h"
#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/lang/culture.h"
#include "engine/reflect/registry.h"

namespace TextTests {

using Corvel::Shared::CurrencyRewardItem;

// Stores the currency by name, not its contents; a reward without a currency is written with an
// empty name. The item pointer itself must not be null.
void CurrencyRewardSerializer::Serialize(const std::shared_ptr<CurrencyRewardItem>& item, Corvel::Json::JsonRef data) {
    data->SetValue("item", Engine::Any(item->currencyInfo ? item->currencyInfo->name() : std::string()));
    data->SetValue("count", Engine::Any(static_cast<int64_t>(item->count)));
}

// Fills an object the caller has already created, so the pointer must not be null. The currency is
// looked up by the name that Serialize wrote, which needs that item to be in the loader list.
void CurrencyRewardSerializer::Deserialize(std::shared_ptr<CurrencyRewardItem>& item, Corvel::Json::JsonView data) {
    item->currencyInfo = Corvel::DB::DBList::GetItem<Corvel::Shared::ICurrencyInfo>(
        Corvel::Json::JsonValuesUtils::GetString(data, "item"));
    item->count = Corvel::Json::JsonValuesUtils::GetInt32(data, "count");
}

// Puts the item name into the format of the module: "high {0}" for Alpha gives "high Alpha".
std::string AlphaTitleModule::GetItemText(const AppTests::AlphaInfo& item, const std::string& format) {
    return Corvel::DB::DBTextUtils::FormatText(format, std::vector<Engine::FormatArg>{Engine::FormatArg(item.name())});
}

// Test data and bindings refer to these types and properties by string, so the names here must
// match them exactly. SetUp calls this before every test, after which the base fixture goes on
// with its own set-up.
void RegisterTextTestTypes() {
    AppTests::RegisterTestTypes();
    Engine::Reflect::Registry::RegisterLibrary("text tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("TextTests");
        Engine::AssetClass<CoinInfo>(module, "TextTests.CoinInfo")
            .Base<Corvel::DB::DBItem>()
            .Interface<Corvel::Shared::ICurrencyInfo>();
        module.Class<BonusRewardItem>("TextTests.BonusRewardItem").Interface<Corvel::Shared::IRewardItem>();
        module.Class<CurrencyRewardSerializer>("TextTests.CurrencyRewardSerializer");
        // Only properties listed here can be bound by name; a getter and setter in the class alone
        // are not enough.
        Engine::ComponentClass<ItemSource>(module, "TextTests.ItemSource")
            .Base<Corvel::Binding::DataSource>()
            .Property("item", &ItemSource::item, &ItemSource::set_item)
            .Property("number", &ItemSource::number, &ItemSource::set_number)
            .Property("record", &ItemSource::record, &ItemSource::set_record)
            .Property("language", &ItemSource::language, &ItemSource::set_language);
        Engine::ComponentClass<AlphaTitleModule>(module, "TextTests.AlphaTitleModule")
            .Base<Corvel::Extended::Text::CustomLocalizationModule>();
        Engine::ComponentClass<CountingItemTranslator>(module, "TextTests.CountingItemTranslator")
            .Base<Corvel::DB::Binding::DataTranslatorDBItemValue>();
        Engine::ComponentClass<TextReceiver>(module, "TextTests.TextReceiver").Base<Corvel::Binding::DataReceiver>();
    });
}

void TextDataTest::SetUp() {
    // A component of an earlier test still subscribed would be called after its death.
    EXPECT_TRUE(Corvel::DB::DBText::textChanged.empty());
    // Checked before anything is reset, so a handler left behind is reported at the start of the
    // next test.
    EXPECT_TRUE(Corvel::DB::DBText::textLoaded.empty());
    RegisterTextTestTypes();
    AppTests::ItemDataTest::SetUp();
    Corvel::DB::DBText::Reset();
}

void TextDataTest::TearDown() {
    // Text state goes first and the item data second, the reverse of SetUp.
    Corvel::DB::DBText::Reset();
    AppTests::ItemDataTest::TearDown();
}

// The extra items are joined to the front of the language entries, so the string must be empty or
// end with a comma: {"name": "Alpha", ...}, is followed directly by the English entry.
void TextDataTest::WriteLanguages(std::string_view english, std::string_view russian, std::string_view extraItems) {
    constexpr const char* kLanguage = "Corvel.DB.LanguageInfo,Corvel.Brolt";
    WriteItem("Languages/English", kLanguage, "English");
    WriteItem("Languages/Russian", kLanguage, "Russian");
    // German is listed and has a table but is disabled, so tests can tell a language that is
    // switched off from one that doesn't exist.
    WriteItem("Languages/German", kLanguage, "German", R"({"enabled": false})");
    Write("Languages/English@Text.txt", english);
    Write("Languages/Russian@Text.txt", russian);
    Write("Languages/German@Text.txt", R"({"Greeting": "Hallo"})");
    WriteLoader(std::string("[") + std::string(extraItems) +
                R"({"name": "English", "path": "Languages/English", "guid": "e1"},
                   {"name": "Russian", "path": "Languages/Russian", "guid": "r1"},
                   {"name": "German", "path": "Languages/German", "guid": "g1"}])");
}

Engine::SceneNode& TextDataTest::PendingNode(const std::string& name) {
    Engine::SceneNode& node = Engine::SceneNode::Create(name);
    // The node is switched off while it has no components, so those added later wait until the
    // test has set their fields and calls SetActive(true).
    node.SetActive(false);
    return node;
}

}  // namespace TextTests
