/*
 * Describes the economy's data types to the engine's reflection registry and decodes a currency
 * reward from JSON. Each DescribeType gives one type its registered name, its base and the fields
 * reflection can reach, and RegisterEconomyServiceTypes runs them in one library block against the
 * shared module "Corvel.Brolt". The counter items form a chain in which a currency is a score
 * counter and a score counter is a counter, so a currency fits wherever a score counter is asked
 * for. Price and reward types defined elsewhere join the same block.
 */
#include "economy/economy_services.h"

#include "economy/prices/currency_price_factory.h"
#include "economy/rewards/reward_data.h"
#include "economy/rewards/rewards.h"

#include "app/db/json_db_item_utils.h"
#include "core/extra/small_behaviours.h"
#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/resources/data_asset.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

void GameCounterType::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<GameCounterType>(module, "Corvel.Brolt.GameCounterType").Base<DB::DBItem>();
}

// The quoted string is the name the field is registered under, separate from the C++ member name.
// Renaming one does not rename the other, and data that uses the registered name depends on the
// string. The same holds for the Field calls below.
void GameCounterInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<GameCounterInfo>(module, "Corvel.Brolt.GameCounterInfo")
        .Base<DB::DBItem>()
        .Field("conuterType", &GameCounterInfo::conuterType);
}

void ScoreCounterInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<ScoreCounterInfo>(module, "Corvel.Brolt.ScoreCounterInfo").Base<GameCounterInfo>();
}

// The two Interface calls add to the base chain: they declare a currency as a reward and as the
// shared ICurrencyInfo, the type CurrencyPriceSerializer looks it up by.
void GameCurrencyInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<GameCurrencyInfo>(module, "Corvel.Brolt.GameCurrencyInfo")
        .Base<ScoreCounterInfo>()
        .Interface<IRewardableItem>()
        .Interface<Shared::ICurrencyInfo>()
        .Field("absoluteRatio", &GameCurrencyInfo::absoluteRatio)
        .Field("convertResource", &GameCurrencyInfo::convertResource)
        .Field("itemColorInfo", &GameCurrencyInfo::itemColorInfo_)
        .Field("type", &GameCurrencyInfo::type_);
}

void RefreshableGameCounterInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<RefreshableGameCounterInfo>(module, "Corvel.Brolt.RefreshableGameCounterInfo")
        .Base<GameCounterInfo>()
        .Field("customMax", &RefreshableGameCounterInfo::customMax)
        .Field("max", &RefreshableGameCounterInfo::max)
        .Field("usageCooldown", &RefreshableGameCounterInfo::usageCooldown)
        .Field("refreshCooldown", &RefreshableGameCounterInfo::refreshCooldown);
}

void GameCounterConstantInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<GameCounterConstantInfo>(module, "Corvel.Brolt.GameCounterConstantInfo")
        .Base<GameCounterInfo>()
        .Field("count", &GameCounterConstantInfo::count);
}

void PointType::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<PointType>(module, "Corvel.Brolt.PointType").Base<DB::DBItem>();
}

void CurrencyRewardData::DescribeType(Reflect::Module& module) {
    module.Struct<CurrencyRewardData>("Corvel.Brolt.CurrencyRewardData")
        .Field("count", &CurrencyRewardData::count)
        .Field("gameResource", &CurrencyRewardData::gameResource);
}

// The lookup asks for a ScoreCounterInfo, not a GameCurrencyInfo, so a reward can name a plain
// score counter as well as a currency. Both members are overwritten, so nothing of an earlier
// decode remains.
void CurrencyRewardData::Decode(Json::JsonView json) {
    gameResource = DB::JsonDBItemUtils::GetDBItem<ScoreCounterInfo>(json, "gameResource");
    count = Json::JsonValuesUtils::GetInt32(json, "count", 0);
}

void SyncComponent::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<SyncComponent>(module, "Corvel.Brolt.SyncComponent").Base<Engine::Behaviour>();
}

void RegisterEconomyServiceTypes() {
    // The engine's own types come first, because the block below names engine bases such as
    // Engine::Behaviour.
    Reflect::RegisterEngineTypes();
    Reflect::Registry::RegisterLibrary("Corvel.EconomyServices", [] {
        Reflect::Module& brolt = Reflect::Registry::DefineModule("Corvel.Brolt");
        // Bases are described ahead of the types that name them: GameCounterInfo before
        // ScoreCounterInfo, and that before GameCurrencyInfo. Keep this order when adding a type.
        GameCounterType::DescribeType(brolt);
        GameCounterInfo::DescribeType(brolt);
        ScoreCounterInfo::DescribeType(brolt);
        GameCurrencyInfo::DescribeType(brolt);
        RefreshableGameCounterInfo::DescribeType(brolt);
        GameCounterConstantInfo::DescribeType(brolt);
        PointType::DescribeType(brolt);
        PaymentData::DescribeType(brolt);
        GamePriceInfo::DescribeType(brolt);
        CurrencyPriceSerializer::DescribeType(brolt);
        FreePriceSerializer::DescribeType(brolt);
        CurrencyPriceModel::DescribeType(brolt);
        CurrencyRewardData::DescribeType(brolt);
        // GameCounter names SyncComponent as its base from another library, which is why
        // RegisterGameCounterTypes calls this function first.
        SyncComponent::DescribeType(brolt);
        // IUnique precedes IBuyable and ICompletable, which both list it as their parent
        // interface.
        brolt.Interface<IUnique>("Corvel.Brolt.IUnique").Property("name", &IUnique::name);
        brolt.Interface<IBuyable>("Corvel.Brolt.IBuyable").Interface<IUnique>();
        brolt.Interface<IPriceable>("Corvel.Brolt.IPriceable");
        brolt.Interface<ICompletable>("Corvel.Brolt.ICompletable").Interface<IUnique>();
        RegisterRewardTypes(brolt);
        Rewards::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
