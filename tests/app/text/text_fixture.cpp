#include "app/text/text_fixture.h"

#include "app/db/db_text.h"
#include "app/db/json_db_item_utils.h"
#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/lang/culture.h"
#include "engine/reflect/registry.h"

namespace TextTests {

using Corvel::Shared::CurrencyRewardItem;

void CurrencyRewardSerializer::Serialize(const std::shared_ptr<CurrencyRewardItem>& item, Corvel::Json::JsonRef data) {
    data->SetValue("item", Engine::Any(item->currencyInfo ? item->currencyInfo->name() : std::string()));
    data->SetValue("count", Engine::Any(static_cast<int64_t>(item->count)));
}

void CurrencyRewardSerializer::Deserialize(std::shared_ptr<CurrencyRewardItem>& item, Corvel::Json::JsonView data) {
    item->currencyInfo = Corvel::DB::DBList::GetItem<Corvel::Shared::ICurrencyInfo>(
        Corvel::Json::JsonValuesUtils::GetString(data, "item"));
    item->count = Corvel::Json::JsonValuesUtils::GetInt32(data, "count");
}

void RegisterTextTestTypes() {
    AppTests::RegisterTestTypes();
    Engine::Reflect::Registry::RegisterLibrary("text tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("TextTests");
        Engine::AssetClass<CoinInfo>(module, "TextTests.CoinInfo")
            .Base<Corvel::DB::DBItem>()
            .Interface<Corvel::Shared::ICurrencyInfo>();
        module.Class<CurrencyRewardSerializer>("TextTests.CurrencyRewardSerializer");
        Engine::ComponentClass<ItemSource>(module, "TextTests.ItemSource")
            .Base<Corvel::Binding::DataSource>()
            .Property("item", &ItemSource::item, &ItemSource::set_item)
            .Property("number", &ItemSource::number, &ItemSource::set_number)
            .Property("record", &ItemSource::record, &ItemSource::set_record);
        Engine::ComponentClass<TextReceiver>(module, "TextTests.TextReceiver").Base<Corvel::Binding::DataReceiver>();
    });
}

void TextDataTest::SetUp() {
    RegisterTextTestTypes();
    AppTests::ItemDataTest::SetUp();
    Corvel::DB::DBText::Reset();
}

void TextDataTest::TearDown() {
    Corvel::DB::DBText::Reset();
    AppTests::ItemDataTest::TearDown();
}

void TextDataTest::WriteLanguages(std::string_view english, std::string_view russian, std::string_view extraItems) {
    constexpr const char* kLanguage = "Corvel.DB.LanguageInfo,Corvel.Brolt";
    WriteItem("Languages/English", kLanguage, "English");
    WriteItem("Languages/Russian", kLanguage, "Russian");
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
    node.SetActive(false);
    return node;
}

}  // namespace TextTests
