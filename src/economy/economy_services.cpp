#include "economy/economy_services.h"

#include "economy/reward_data.h"
#include "economy/rewards.h"

#include "app/db/json_db_item_utils.h"
#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/resources/data_asset.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

void PaymentData::Decode(Json::JsonView jsonObject) {
    gameResource = DB::JsonDBItemUtils::GetDBItem<GameCurrencyInfo>(jsonObject, "gameResource");
    if (!gameResource) gameResource = DB::JsonDBItemUtils::GetDBItem<GameCurrencyInfo>(jsonObject, "item");
    count = Json::JsonValuesUtils::GetInt32(jsonObject, "count", 0);
}

bool BuyableUtils::IsFreePayment(const IBuyable& item) {
    const std::vector<PaymentData>& prices = item.prices();
    if (prices.empty()) return true;
    for (const PaymentData& price : prices) {
        if (price.count <= 0) return true;
    }
    return false;
}

void GameCounterInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<GameCounterInfo>(module, "Corvel.Brolt.GameCounterInfo").Base<DB::DBItem>();
}

void ScoreCounterInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<ScoreCounterInfo>(module, "Corvel.Brolt.ScoreCounterInfo").Base<GameCounterInfo>();
}

void GameCurrencyInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<GameCurrencyInfo>(module, "Corvel.Brolt.GameCurrencyInfo").Base<ScoreCounterInfo>();
}

void PaymentData::DescribeType(Reflect::Module& module) {
    module.Struct<PaymentData>("Corvel.Brolt.PaymentData")
        .Field("count", &PaymentData::count)
        .Field("gameResource", &PaymentData::gameResource);
}

void CurrencyRewardData::DescribeType(Reflect::Module& module) {
    module.Struct<CurrencyRewardData>("Corvel.Brolt.CurrencyRewardData")
        .Field("count", &CurrencyRewardData::count)
        .Field("gameResource", &CurrencyRewardData::gameResource);
}

void SyncComponent::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<SyncComponent>(module, "Corvel.Brolt.SyncComponent").Base<Engine::Behaviour>();
}

void RegisterEconomyServiceTypes() {
    Reflect::RegisterEngineTypes();
    Reflect::Registry::RegisterLibrary("Corvel.EconomyServices", [] {
        Reflect::Module& brolt = Reflect::Registry::DefineModule("Corvel.Brolt");
        GameCounterInfo::DescribeType(brolt);
        ScoreCounterInfo::DescribeType(brolt);
        GameCurrencyInfo::DescribeType(brolt);
        PaymentData::DescribeType(brolt);
        CurrencyRewardData::DescribeType(brolt);
        SyncComponent::DescribeType(brolt);
        brolt.Interface<IUnique>("Corvel.Brolt.IUnique").Property("name", &IUnique::name);
        brolt.Interface<IBuyable>("Corvel.Brolt.IBuyable").Interface<IUnique>();
        RegisterRewardTypes(brolt);
        Rewards::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
