#pragma once

#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/json/json_base_utils.h"
#include "core/json/json_coding.h"
#include "core/json/json_object.h"
#include "core/json/json_record_traits.h"
#include "core/json/json_values_utils.h"
#include "engine/lang/any.h"
#include "engine/lang/enumerable.h"

namespace Corvel::Json {

// Records that code themselves (IJsonCoding, IJsonDecoding) stored under keys and in
// lists, and read back. T is the record as callers hold it: a value record or a
// std::shared_ptr to a class record. Children are made of the parent's concrete kind
// (a Hash in a Hash), except by ConvertFromCoding, which makes a plain JsonObject.
class JsonCodingUtils {
public:
    JsonCodingUtils() = delete;

    // A new plain JsonObject into which `value` encodes itself; always true.
    // NullReferenceException for a none record.
    template <typename T>
    static bool ConvertFromCoding(const T& value, Engine::Any& jsonValue) {
        const auto& record = Detail::RequireRecord(value);
        auto object = std::make_shared<JsonObject>();
        record.Encode(*object);
        jsonValue = std::move(object);
        return true;
    }

    // The converter that encodes a record into a new object of `jsonObject`'s kind.
    template <typename T>
    static TryConvertToJsonFormat<T> GetConvertFromCoding(JsonView jsonObject) {
        JsonBaseUtils::CheckJsonObject(jsonObject);
        std::shared_ptr<const JsonObject> kind = jsonObject->CreateEmpty();
        return [kind](const T& value, Engine::Any& jsonValue) {
            const auto& record = Detail::RequireRecord(value);
            JsonObjectPtr object = kind->CreateEmpty();
            record.Encode(*object);
            jsonValue = std::move(object);
            return true;
        };
    }

    // Stores under `key` a new object of the parent's kind with `value` encoded into it.
    template <typename T>
    static void Set(JsonRef jsonObject, std::string_view key, const T& value) {
        JsonBaseUtils::CheckJsonObject(jsonObject);
        JsonBaseUtils::Set(jsonObject, GetConvertFromCoding<T>(jsonObject), key, value, Engine::Any());
    }
    // `value` encodes itself straight into `jsonObject`, beside the members there.
    template <typename T>
    static void Set(JsonRef jsonObject, const T& value) {
        JsonBaseUtils::CheckJsonObject(jsonObject);
        Detail::RequireRecord(value).Encode(jsonObject);
    }
    // Stores under `key` a new list with one object of the parent's kind per record of
    // the sequence (any range); NullReferenceException for a none record.
    template <typename T, typename R>
    static void SetCodings(JsonRef jsonObject, std::string_view key, const R& value) {
        JsonBaseUtils::CheckJsonObject(jsonObject);
        JsonValuesUtils::Set(jsonObject, GetConvertFromCoding<T>(jsonObject), key, value);
    }

    // An object gives a new record made by its constructor taking the object.
    template <typename T>
    static bool ConvertToCoding(const Engine::Any& jsonValue, T& value) {
        const JsonObject* object = AsJsonObject(jsonValue);
        if (!object) {
            value = T{};
            return false;
        }
        value = Detail::RecordTraits<T>::MakeFrom(*object);
        return true;
    }
    template <typename T>
    static T ToCoding(JsonView jsonObject) {
        JsonBaseUtils::CheckJsonObject(jsonObject);
        return Detail::RecordTraits<T>::MakeFrom(*jsonObject);
    }
    template <typename T>
    static T GetCoding(JsonView jsonObject, std::string_view key, T defaultValue = T{}) {
        return JsonBaseUtils::GetValue(jsonObject, &ConvertToCoding<T>, key, std::move(defaultValue));
    }
    template <typename T>
    static bool TryGetCoding(JsonView jsonObject, std::string_view key, T& value,
                             const std::type_identity_t<T>& defaultValue = T{}) {
        return JsonBaseUtils::TryGet(jsonObject, &ConvertToCoding<T>, key, value, defaultValue);
    }

    // An object gives a new record (constructor without arguments) that decodes itself from it.
    template <typename T>
    static bool ConvertToDecoding(const Engine::Any& jsonValue, T& value) {
        const JsonObject* object = AsJsonObject(jsonValue);
        if (!object) {
            value = T{};
            return false;
        }
        value = ToDecoding<T>(object);
        return true;
    }
    template <typename T>
    static T ToDecoding(JsonView jsonObject) {
        JsonBaseUtils::CheckJsonObject(jsonObject);
        T value = Detail::RecordTraits<T>::Make();
        Detail::RecordTraits<T>::Get(value).Decode(jsonObject);
        return value;
    }
    template <typename T>
    static T GetDecoding(JsonView jsonObject, std::string_view key, T defaultValue = T{}) {
        return JsonBaseUtils::GetValue(jsonObject, &ConvertToDecoding<T>, key, std::move(defaultValue));
    }
    template <typename T>
    static bool TryGetDecoding(JsonView jsonObject, std::string_view key, T& value,
                               const std::type_identity_t<T>& defaultValue = T{}) {
        return JsonBaseUtils::TryGet(jsonObject, &ConvertToDecoding<T>, key, value, defaultValue);
    }
    // One decoded record per object of the list under `key`, none in the place of each
    // item that is no object; empty when the key holds no list. Lazy, as GetEnumerable.
    template <typename T>
    static Engine::Enumerable<T> GetDecodings(JsonView jsonObject, std::string_view key) {
        return JsonValuesUtils::GetEnumerable<T>(jsonObject, key, &ConvertToDecoding<T>);
    }
};

}  // namespace Corvel::Json
