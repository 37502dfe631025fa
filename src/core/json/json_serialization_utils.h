#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "core/json/json_base_utils.h"
#include "core/json/json_object.h"
#include "core/json/json_record_traits.h"
#include "core/json/json_serializer.h"
#include "core/json/json_values_utils.h"

namespace Corvel::Json {

// Lists of records written and read by a separate serializer object (the factory's
// polymorphic serializers, the reward and price serializers).
class JsonSerializationUtils {
public:
    JsonSerializationUtils() = delete;

    // Replaces `key` with a list of one child object per item of `list` (any range), in
    // order, each filled by the serializer; a none item leaves an empty object in its
    // place. An empty `list` leaves `key` absent, not an empty list.
    template <typename T, typename L>
    static void SerializeList(IJsonSerializer<T>& serializer, const L& list, std::string_view key, JsonRef data) {
        JsonBaseUtils::CheckJsonObject(data);
        data->Remove(key);
        for (const T& item : list) {
            const JsonObjectPtr child = JsonValuesUtils::AddChildToList(data, key);
            if (!Detail::RecordTraits<T>::IsNone(item)) serializer.Serialize(item, child);
        }
    }

    // Empties `list`, then appends one new record (constructor without arguments) per
    // item of the list under `key`, each filled by the serializer from that item; an
    // item that is no object is given to the serializer as an empty view.
    template <typename T>
    static void DeserializeList(IJsonSerializer<T>& serializer, std::vector<T>& list, std::string_view key,
                                JsonView data) {
        list.clear();
        for (const JsonObjectPtr& child : JsonValuesUtils::GetEnumerable<JsonObjectPtr>(data, key)) {
            T item = Detail::RecordTraits<T>::Make();
            serializer.Deserialize(item, child);
            list.push_back(std::move(item));
        }
    }
};

}  // namespace Corvel::Json
