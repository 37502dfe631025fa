#pragma once

#include <cstdint>
#include <string>

#include "app/db/db_item.h"
#include "engine/core/ref.h"
#include "engine/lang/shared_object.h"

namespace Corvel::Shared {

// Marker of a currency data item.
class ICurrencyInfo : public virtual DB::IDBItem {};

// Marker of a polymorphic price record; the kind is named by the record's "type" in JSON.
class IPrice {
public:
    virtual ~IPrice() = default;
};

class CurrencyPrice : public Engine::SharedObject, public IPrice {
public:
    Engine::Ref<ICurrencyInfo> currencyInfo;
    int32_t amount = 0;
};

class FreePrice : public Engine::SharedObject, public IPrice {};

class AdsPrice : public Engine::SharedObject, public IPrice {
public:
    // The advert placement to watch.
    std::string placementId;
};

// Marker of a polymorphic reward record.
class IRewardItem {
public:
    virtual ~IRewardItem() = default;
};

class CurrencyRewardItem : public Engine::SharedObject, public IRewardItem {
public:
    Engine::Ref<ICurrencyInfo> currencyInfo;
    int32_t count = 0;
};

// The registration block of the records.
void DescribeRecordTypes(Engine::Reflect::Module& module);

}  // namespace Corvel::Shared
