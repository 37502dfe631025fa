#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/json/json_object.h"
#include "engine/lang/any.h"

namespace Corvel::Json {

// The converter function types through which every typed read and write goes. A
// from-JSON converter turns a stored value into a T and answers whether it could; a
// to-JSON converter turns a T into the value to store. The helpers take any callable
// of these shapes (plain functions cost nothing); these aliases are for storing one.
template <typename T>
using TryConvertFromJsonFormat = std::function<bool(const Engine::Any& jsonValue, T& value)>;
template <typename T>
using TryConvertToJsonFormat = std::function<bool(const T& value, Engine::Any& jsonValue)>;

namespace Detail {
template <typename F, typename T>
concept FromJsonConverter = std::is_invocable_r_v<bool, F&, const Engine::Any&, T&>;
template <typename F, typename T>
concept ToJsonConverter = std::is_invocable_r_v<bool, F&, const T&, Engine::Any&>;
template <typename F, typename T>
concept TryGetter = std::is_invocable_r_v<bool, F&, JsonView, std::string_view, T&, const T&>;
}  // namespace Detail

// The generic reads and writes of JSON objects. A read never fails on a missing key or
// a value of the wrong kind: it gives the caller's default or answers false. A write
// through a converter that cannot convert stores the caller's default instead. Every
// operation refuses a missing object with NullReferenceException "JsonObject can't be
// null". Reading a present key builds no string.
class JsonBaseUtils {
public:
    JsonBaseUtils() = delete;

    // A complete typed try-get: (object, key, value, default) -> found.
    template <typename T>
    using TryGetDelegate =
        std::function<bool(JsonView jsonObject, std::string_view key, T& value, const T& defaultValue)>;

    static void CheckJsonObject(JsonView jsonObject);

    // `value` is T's default first. True when the value is exactly a T: for numbers,
    // flags, texts, enumerations and other values their own type (a stored int64 is no
    // double, nor the other way round); for objects a T or a kind derived from it.
    template <typename T>
    static bool TryCastFrom(const Engine::Any& jsonValue, T& value);

    // The value itself; always true.
    static bool TryCastTo(const Engine::Any& value, Engine::Any& jsonValue) {
        jsonValue = value;
        return true;
    }

    template <typename T, typename F>
    requires Detail::FromJsonConverter<F, T>
    static T GetValue(JsonView jsonObject, F&& format, std::string_view key, T defaultValue) {
        CheckJsonObject(jsonObject);
        if (const Engine::Any* stored = jsonObject->Get(key)) {
            T converted{};
            if (format(*stored, converted)) return converted;
        }
        return defaultValue;
    }

    // Calls the try-get and returns what it left in its value; its answer is not looked at.
    template <typename T, typename F>
    requires Detail::TryGetter<F, T>
    static T GetValue(JsonView jsonObject, F&& tryGet, std::string_view key, T defaultValue) {
        T result{};
        tryGet(jsonObject, key, result, defaultValue);
        return result;
    }

    // `value` starts at T's default; for a present key it is what the converter left.
    template <typename T, typename F>
    requires Detail::FromJsonConverter<F, T>
    static bool TryGet(JsonView jsonObject, F&& format, std::string_view key, T& value) {
        CheckJsonObject(jsonObject);
        value = T{};
        const Engine::Any* stored = jsonObject->Get(key);
        if (!stored) return false;
        return format(*stored, value);
    }

    // As above; on false `value` becomes the default.
    template <typename T, typename F>
    requires Detail::FromJsonConverter<F, T>
    static bool TryGet(JsonView jsonObject, F&& format, std::string_view key, T& value,
                       const std::type_identity_t<T>& defaultValue) {
        if (TryGet(jsonObject, std::forward<F>(format), key, value)) return true;
        value = defaultValue;
        return false;
    }

    template <typename T>
    static bool TryGetAndCast(JsonView jsonObject, std::string_view key, T& value,
                              const std::type_identity_t<T>& defaultValue) {
        return TryGet(jsonObject, &TryCastFrom<T>, key, value, defaultValue);
    }

    // Stores the converted value, or `defaultJsonValue` when the converter refuses; the
    // key is added or overwritten either way.
    template <typename T, typename F>
    requires Detail::ToJsonConverter<F, T>
    static void Set(JsonRef jsonObject, F&& format, std::string_view key, const T& value,
                    Engine::Any defaultJsonValue) {
        CheckJsonObject(jsonObject);
        Engine::Any converted;
        if (format(value, converted)) {
            jsonObject->SetValue(key, std::move(converted));
        } else {
            jsonObject->SetValue(key, std::move(defaultJsonValue));
        }
    }

    // Stores the value as it is; none stores a JSON null.
    static void Set(JsonRef jsonObject, std::string_view key, Engine::Any value) {
        CheckJsonObject(jsonObject);
        jsonObject->SetValue(key, std::move(value));
    }

    // Stores the converted value and answers true; on refusal leaves the object as it was.
    template <typename T, typename F>
    requires Detail::ToJsonConverter<F, T>
    static bool TrySet(JsonRef jsonObject, F&& format, std::string_view key, const T& value) {
        CheckJsonObject(jsonObject);
        Engine::Any converted;
        if (!format(value, converted)) return false;
        jsonObject->SetValue(key, std::move(converted));
        return true;
    }

    // As above; on refusal stores `defaultJsonValue` and answers false.
    template <typename T, typename F>
    requires Detail::ToJsonConverter<F, T>
    static bool TrySet(JsonRef jsonObject, F&& format, std::string_view key, const T& value,
                       Engine::Any defaultJsonValue) {
        if (TrySet(jsonObject, std::forward<F>(format), key, value)) return true;
        jsonObject->SetValue(key, std::move(defaultJsonValue));
        return false;
    }
};

template <typename T>
bool JsonBaseUtils::TryCastFrom(const Engine::Any& jsonValue, T& value) {
    using Category = Engine::Detail::AnyCategory;
    constexpr Category category = Engine::Detail::CategoryOf<T>();
    value = T{};
    if (jsonValue.IsNull()) return false;
    if constexpr (category == Category::Self) {
        value = jsonValue;
        return true;
    } else if constexpr (category == Category::Scalar) {
        using N = Engine::Detail::FixedWidthT<T>;
        const N* held = jsonValue.GetIf<N>();
        if (!held) return false;
        value = static_cast<T>(*held);
        return true;
    } else if constexpr (category == Category::String || category == Category::Enum || category == Category::Value) {
        const T* held = jsonValue.GetIf<T>();
        if (!held) return false;
        value = *held;
        return true;
    } else {
        return jsonValue.TryGet(value);
    }
}

}  // namespace Corvel::Json
