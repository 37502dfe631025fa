#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_test_support.h"
#include "app/db/binding/data_translator_db_item_value.h"
#include "app/db/db_item.h"
#include "app/extended/text/custom_localization_module.h"
#include "app/factory/json/proxy_json_serializer.h"
#include "app/shared/reward_records.h"
#include "binding/data_receiver.h"
#include "binding/data_source.h"
#include "engine/core/scene_node.h"
#include "engine/device/device_info.h"

namespace TextTests {

// Titles every Alpha item with the module item's title as the format ("Alpha@Generated").
class AlphaTitleModule : public Corvel::Extended::Text::DBItemKeyLocalizationModule<AppTests::AlphaInfo> {
public:
    AlphaTitleModule() { textKey = "Generated"; }
    std::string GetItemText(const AppTests::AlphaInfo& item, const std::string& format) override;
};

// A currency item for reward records.
class CoinInfo : public Corvel::DB::DBItem, public Corvel::Shared::ICurrencyInfo {};

// A reward kind without fields, listed in a type list.
class BonusRewardItem : public Engine::SharedObject, public Corvel::Shared::IRewardItem {};

// The reward serializer the economy would provide: "item" (currency name) and "count".
class CurrencyRewardSerializer
    : public Corvel::Factory::Json::JsonRecordSerializer<Corvel::Shared::CurrencyRewardItem> {
public:
    void Serialize(const std::shared_ptr<Corvel::Shared::CurrencyRewardItem>& item,
                   Corvel::Json::JsonRef data) override;
    void Deserialize(std::shared_ptr<Corvel::Shared::CurrencyRewardItem>& item, Corvel::Json::JsonView data) override;
};

// A source holding one item and one number.
class ItemSource : public Corvel::Binding::DataSource {
public:
    Engine::Ref<Corvel::DB::IDBItem> item() const { return item_; }
    void set_item(Engine::Ref<Corvel::DB::IDBItem> value) {
        item_ = std::move(value);
        MarkAsChanged();
    }
    double number() const { return number_; }
    void set_number(double value) {
        number_ = value;
        MarkAsChanged();
    }
    Engine::SystemLanguage language() const { return language_; }
    void set_language(Engine::SystemLanguage value) {
        language_ = value;
        MarkAsChanged();
    }
    // A record of any kind, for the factory translator.
    Engine::Any record() const { return record_; }
    void set_record(Engine::Any value) {
        record_ = std::move(value);
        MarkAsChanged();
    }

private:
    Engine::Ref<Corvel::DB::IDBItem> item_;
    double number_ = 0;
    Engine::Any record_;
    Engine::SystemLanguage language_ = Engine::SystemLanguage::English;
};

// Counts the item changes it is told about.
class CountingItemTranslator : public Corvel::DB::Binding::DataTranslatorDBItemValue {
public:
    int32_t itemChanges = 0;

protected:
    void OnItemChanged() override { ++itemChanges; }
};

// Reads what `read` returns from its source on every update, keeping every value seen.
class TextReceiver : public Corvel::Binding::DataReceiver {
public:
    Engine::Object* source = nullptr;
    std::function<std::string()> read;
    std::vector<std::string> seen;

protected:
    void GetDataSources(IDataSourceApplier& applier) override { applier.ApplyDataSource(source); }
    void OnUpdateReceiver() override { seen.push_back(read ? read() : std::string()); }
};

void RegisterTextTestTypes();

// A data tree with English (the default), Russian and a disabled German; English and
// Russian tables as given.
class TextDataTest : public AppTests::ItemDataTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the languages with the tables and the loader over them plus `extraItems`
    // (descriptions, each followed by a comma).
    void WriteLanguages(std::string_view english, std::string_view russian, std::string_view extraItems = "");
    // An inactive node for components set up before they start.
    static Engine::SceneNode& PendingNode(const std::string& name = "Pending");
};

}  // namespace TextTests
