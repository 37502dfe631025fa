#pragma once

#include <string>
#include <string_view>

#include "app/db/db_item.h"
#include "core/json/json_base_utils.h"
#include "core/json/json_object.h"
#include "core/json/json_values_utils.h"
#include "engine/lang/any.h"

namespace Corvel::DB {

// A data item inside a JSON object is its name (JSON null for none), read back by a
// registry look-up of that name and kind.
class JsonDBItemUtils {
public:
    JsonDBItemUtils() = delete;

    static bool ConvertFromDBItem(const IDBItem* item, Engine::Any& jsonValue) {
        jsonValue = item == nullptr ? Engine::Any() : Engine::Any(item->name());
        return true;
    }
    template <typename T>
    static bool ConvertToDBItem(const Engine::Any& jsonValue, Engine::Ref<T>& value) {
        std::string name;
        if (!Json::JsonValuesUtils::ConvertToString(jsonValue, name)) return false;
        value = DBList::GetItem<T>(name);
        return static_cast<bool>(value);
    }

    static void Set(Json::JsonRef json, std::string_view key, const IDBItem* item) {
        Engine::Any value;
        ConvertFromDBItem(item, value);
        Json::JsonBaseUtils::Set(json, key, std::move(value));
    }
    template <typename T>
    static Engine::Ref<T> GetDBItem(Json::JsonView json, std::string_view key, Engine::Ref<T> defaultValue = {}) {
        Engine::Ref<T> value;
        return TryGetDBItem<T>(json, key, value, defaultValue) ? value : defaultValue;
    }
    static Engine::Ref<IDBItem> GetDBItem(Json::JsonView json, std::string_view key,
                                          Engine::Ref<IDBItem> defaultValue = {}) {
        return GetDBItem<IDBItem>(json, key, std::move(defaultValue));
    }
    template <typename T>
    static bool TryGetDBItem(Json::JsonView json, std::string_view key, Engine::Ref<T>& value,
                             const Engine::Ref<T>& defaultValue = {}) {
        return Json::JsonBaseUtils::TryGet(json, &ConvertToDBItem<T>, key, value, defaultValue);
    }

    // The name under key + "Name" and the guid under key + "Guid" (JSON null for none).
    static void SerializeDBItemIntegrity(const IDBItem* item, std::string_view key, Json::JsonRef json);
    // By the name, else by the guid, else by the single name under the key itself.
    static Engine::Ref<IDBItem> DeserializeDBItemIntegrity(std::string_view key, Json::JsonView json);
};

}  // namespace Corvel::DB
