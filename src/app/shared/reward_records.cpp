/*
 * Registers the price and reward records with the reflection module, tying each concrete kind to
 * its marker interface so that polymorphic data can be matched to a class.
 */
#include "app/shared/reward_records.h"

#include "engine/reflect/module.h"

namespace Corvel::Shared {

void DescribeRecordTypes(Engine::Reflect::Module& module) {
    // A currency is itself a data item, so the price and reward records below refer to one instead
    // of copying its data.
    module.Interface<ICurrencyInfo>("Corvel.Shared.ICurrencyInfo").Interface<DB::IDBItem>();
    module.Interface<IPrice>("Corvel.Shared.IPrice");
    module.Class<CurrencyPrice>("Corvel.Shared.CurrencyPrice")
        .Interface<IPrice>()
        .Field("currencyInfo", &CurrencyPrice::currencyInfo)
        .Field("amount", &CurrencyPrice::amount);
    // No fields: the kind alone says everything about this price.
    module.Class<FreePrice>("Corvel.Shared.FreePrice").Interface<IPrice>();
    module.Class<AdsPrice>("Corvel.Shared.AdsPrice").Interface<IPrice>().Field("placementId", &AdsPrice::placementId);
    module.Interface<IRewardItem>("Corvel.Shared.IRewardItem");
    module.Class<CurrencyRewardItem>("Corvel.Shared.CurrencyRewardItem")
        .Interface<IRewardItem>()
        .Field("currencyInfo", &CurrencyRewardItem::currencyInfo)
        .Field("count", &CurrencyRewardItem::count);
}

}  // namespace Corvel::Shared
