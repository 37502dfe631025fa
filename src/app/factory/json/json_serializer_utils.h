#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "core/json/json_base_utils.h"
#include "core/json/json_list.h"
#include "core/json/json_serializer.h"
#include "core/json/json_values_utils.h"

namespace Corvel::Factory::Json {

// Lists of records of one known kind R (no "type" key), a none record kept as JSON null.
class JsonSerializerUtils {
public:
    JsonSerializerUtils() = delete;

    // Replaces `key` with one object per record, each filled by the serializer, and null for
    // each none record; an empty list leaves the key absent.
    template <typename R>
    static void SerializeList(Corvel::Json::JsonRef json, std::string_view key,
                              const std::vector<std::shared_ptr<R>>& list,
                              Corvel::Json::IJsonSerializer<std::shared_ptr<R>>& serializer) {
        Corvel::Json::JsonBaseUtils::CheckJsonObject(json);
        json->Remove(key);
        if (list.empty()) return;
        auto items = std::make_shared<Corvel::Json::JsonList>();
        items->reserve(list.size());
        for (const std::shared_ptr<R>& item : list) {
            if (item == nullptr) {
                items->push_back(Engine::Any());
                continue;
            }
            const Corvel::Json::JsonObjectPtr child = Corvel::Json::JsonValuesUtils::CreateEmpty(json);
            serializer.Serialize(item, child);
            items->push_back(Engine::Any(child));
        }
        json->SetValue(key, Engine::Any(std::move(items)));
    }

    // Empties `list`, then adds none for each JSON null and otherwise a new R filled by the
    // serializer (from an empty view where the entry is no object).
    template <typename R>
    static void DeserializeList(Corvel::Json::JsonView json, std::string_view key,
                                std::vector<std::shared_ptr<R>>& list,
                                Corvel::Json::IJsonSerializer<std::shared_ptr<R>>& serializer) {
        list.clear();
        for (const Engine::Any& entry : Corvel::Json::JsonValuesUtils::GetEnumerable<Engine::Any>(json, key)) {
            if (entry.IsNull()) {
                list.push_back(nullptr);
                continue;
            }
            auto item = std::make_shared<R>();
            serializer.Deserialize(item, Corvel::Json::AsJsonObject(entry));
            list.push_back(std::move(item));
        }
    }
};

}  // namespace Corvel::Factory::Json
