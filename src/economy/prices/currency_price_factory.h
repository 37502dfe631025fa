#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "app/factory/json/proxy_json_serializer.h"
#include "app/shared/reward_records.h"
#include "binding/item_model.h"
#include "core/json/json_object.h"
#include "economy/counters/game_counter_info.h"
#include "engine/core/ref.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A currency price as JSON: "item" (the currency item's name) and "count" (default 0).
class CurrencyPriceSerializer : public Factory::Json::JsonRecordSerializer<Shared::CurrencyPrice> {
public:
    void Serialize(const std::shared_ptr<Shared::CurrencyPrice>& item, Json::JsonRef data) override;
    void Deserialize(std::shared_ptr<Shared::CurrencyPrice>& item, Json::JsonView data) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A free price carries nothing besides its kind.
class FreePriceSerializer : public Factory::Json::JsonRecordSerializer<Shared::FreePrice> {
public:
    void Serialize(const std::shared_ptr<Shared::FreePrice>&, Json::JsonRef) override {}
    void Deserialize(std::shared_ptr<Shared::FreePrice>&, Json::JsonView) override {}

    static void DescribeType(Engine::Reflect::Module& module);
};

// Holds one currency price for the screens; its item is the CurrencyPrice record.
class CurrencyPriceModel : public Binding::ItemModel {
public:
    // None without an item; InvalidCastException for an item of another kind.
    std::shared_ptr<Shared::CurrencyPrice> price() const;
    // The price's currency as a currency item; none when it is not one.
    Engine::Ref<GameCurrencyInfo> currencyInfo() const;
    int32_t amount() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

class CurrencyPriceFactory {
public:
    CurrencyPriceFactory() = delete;

    // The price record under `key`, read by the process's one price serializer; none when
    // `data` holds no object there or its kind is unknown (the serializer reports that).
    static std::shared_ptr<Shared::IPrice> DeserializePrice(Json::JsonView data, std::string_view key);
    // Forgets the serializer, so that the next read finds the kinds again (tests).
    static void ResetSerializer();
};

}  // namespace Corvel::Brolt
