/*
 * Turns prices into JSON and back, and exposes one price to the screens. CurrencyPriceFactory
 * finds the price object under a key and passes it to a shared serializer, created on first use,
 * while the serializer classes here handle the content of a currency price and a free price.
 * CurrencyPriceModel reads its values from the held record at each call and stores no copy of
 * them.
 */
#include "economy/prices/currency_price_factory.h"

#include "app/db/json_db_item_utils.h"
#include "app/factory/json/base_serializer.h"
#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

namespace {

// Returns the owning pointer itself by reference, so that DeserializePrice can fill it and
// ResetSerializer can empty it.
std::unique_ptr<Factory::Json::BaseSerializer<Shared::IPrice>>& PriceSerializer() {
    static std::unique_ptr<Factory::Json::BaseSerializer<Shared::IPrice>> serializer;
    return serializer;
}

}  // namespace

// A price of 250 in the currency "coins" is written as item "coins" and count 250. A price without
// a currency gets an empty name, but the record itself must exist.
void CurrencyPriceSerializer::Serialize(const std::shared_ptr<Shared::CurrencyPrice>& item, Json::JsonRef data) {
    data->SetValue("item", Engine::Any(item->currencyInfo ? item->currencyInfo->name() : std::string()));
    data->SetValue("count", Engine::Any(static_cast<int64_t>(item->amount)));
}

// Fills a record the caller has already made; `item` must not be null. Both values are
// overwritten.
void CurrencyPriceSerializer::Deserialize(std::shared_ptr<Shared::CurrencyPrice>& item, Json::JsonView data) {
    item->currencyInfo = DB::JsonDBItemUtils::GetDBItem<Shared::ICurrencyInfo>(data, "item");
    item->amount = Json::JsonValuesUtils::GetInt32(data, "count", 0);
}

std::shared_ptr<Shared::IPrice> CurrencyPriceFactory::DeserializePrice(Json::JsonView data, std::string_view key) {
    const Json::JsonObjectPtr child = Json::JsonValuesUtils::GetChild<Json::JsonObjectPtr>(data, key);
    // Without an object under the key the method ends here, before a serializer is created.
    if (child == nullptr) return nullptr;
    auto& serializer = PriceSerializer();
    if (serializer == nullptr) serializer = std::make_unique<Factory::Json::BaseSerializer<Shared::IPrice>>();
    return serializer->Deserialize(child);
}

void CurrencyPriceFactory::ResetSerializer() { PriceSerializer().reset(); }

std::shared_ptr<Shared::CurrencyPrice> CurrencyPriceModel::price() const {
    return GetItem<std::shared_ptr<Shared::CurrencyPrice>>();
}

Engine::Ref<GameCurrencyInfo> CurrencyPriceModel::currencyInfo() const {
    // One local copy of the shared pointer keeps the record alive through the checks and the cast.
    const std::shared_ptr<Shared::CurrencyPrice> held = price();
    if (held == nullptr || !held->currencyInfo) return {};
    // The record holds any ICurrencyInfo, so the cast gives null for one that is not a
    // GameCurrencyInfo.
    return Engine::Ref<GameCurrencyInfo>(dynamic_cast<GameCurrencyInfo*>(held->currencyInfo.get()));
}

// An empty model counts as 0, but an item of another kind still throws, from price().
int32_t CurrencyPriceModel::amount() const {
    const std::shared_ptr<Shared::CurrencyPrice> held = price();
    return held ? held->amount : 0;
}

void CurrencyPriceModel::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<CurrencyPriceModel>(module, "Corvel.Brolt.CurrencyPriceModel")
        .Base<Binding::ItemModel>()
        .Property("price", &CurrencyPriceModel::price)
        .Property("currencyInfo", &CurrencyPriceModel::currencyInfo)
        .Property("amount", &CurrencyPriceModel::amount);
}

void CurrencyPriceSerializer::DescribeType(Engine::Reflect::Module& module) {
    module.Class<CurrencyPriceSerializer>("Corvel.Brolt.CurrencyPriceSerializer");
}

void FreePriceSerializer::DescribeType(Engine::Reflect::Module& module) {
    module.Class<FreePriceSerializer>("Corvel.Brolt.FreePriceSerializer");
}

}  // namespace Corvel::Brolt
