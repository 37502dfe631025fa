#pragma once

#include <memory>
#include <string_view>

#include "app/factory/json/proxy_json_serializer.h"
#include "app/shared/reward_records.h"
#include "core/json/json_object.h"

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
