#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/json/json_base_utils.h"
#include "core/json/json_list.h"
#include "core/json/json_object.h"
#include "engine/lang/any.h"
#include "engine/lang/date_time.h"
#include "engine/lang/enumerable.h"
#include "engine/lang/errors.h"
#include "engine/lang/generator.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace Corvel::Json {

// The child and list operations on JSON objects and the conversion rules by which the
// whole system reads typed values out of them and writes them in.
//
// Every read accepts the kinds the text reader makes (int64, double, text, bool, Hash,
// JsonList) and the values code stores directly (int32, float, fixed arrays, ...). Kinds
// are bridged through the value's text form: a text is itself, a flag True or False,
// an integer its digits, a float or double its "G" number text, an object its compact
// JSON text, anything else its own text form. So the double 3.0 reads as the int64 3,
// 3.5 does not, and a flag never reads as a number. Numbers are read in the invariant
// culture.
//
// Each kind has a from-JSON converter (ConvertTo...), a get with a default, a try-get
// with a default (TryGet overloaded on the value's type; none for colours) and, where it needs one, a
// to-JSON converter (ConvertFrom...) and a Set. Texts, flags and numbers are stored as
// they are with JsonBaseUtils::Set (or Set(object, key, Any) here).
class JsonValuesUtils {
public:
    JsonValuesUtils() = delete;

    // --- Children and lists ---

    // A new empty object of the concrete type of `jsonObject`.
    static JsonObjectPtr CreateEmpty(JsonView jsonObject);

    // The object under `key` as a T (a shared_ptr to a JsonObject kind); the default when
    // the key holds no object. InvalidCastException when the object is not a T.
    template <typename T>
    static T GetChild(JsonView jsonObject, std::string_view key, T defaultValue = T{});
    template <typename T>
    static bool TryGetChild(JsonView jsonObject, std::string_view key, T& value,
                            const std::type_identity_t<T>& defaultValue = T{}) {
        return JsonBaseUtils::TryGetAndCast(jsonObject, key, value, defaultValue);
    }

    // The object under `key`; anything else there (or nothing) is replaced by a new
    // object of the parent's kind, which is returned.
    static JsonObjectPtr GetChildOrCreate(JsonRef jsonObject, std::string_view key);
    // The value under `key` when it is a T; otherwise a new T is stored there and returned.
    template <typename T>
    static std::shared_ptr<T> GetChildOrCreate(JsonRef jsonObject, std::string_view key);

    // A new object of the parent's kind appended to the list under `key` (a new list
    // replaces any other value there). InvalidCastException when that object is not a T.
    template <typename T = JsonObject>
    static std::shared_ptr<T> AddChildToList(JsonRef jsonObject, std::string_view key);

    // A lazy sequence over the list under `key`: each enumeration looks the key up at
    // its first step (no list there: empty), then gives each item converted by `format`,
    // or T's default where `format` refuses it; no item is skipped. The sequence keeps a
    // shared object alive; an object not held by a shared_ptr must outlive it.
    template <typename T, typename F>
    requires Detail::FromJsonConverter<F, T>
    static Engine::Enumerable<T> GetEnumerable(JsonView jsonObject, std::string_view key, F format);
    template <typename T>
    static Engine::Enumerable<T> GetEnumerable(JsonView jsonObject, std::string_view key) {
        return GetEnumerable<T>(jsonObject, key, &JsonBaseUtils::TryCastFrom<T>);
    }
    // The child objects of the list under `key`, none in the place of each item that is no T.
    template <typename T>
    static Engine::Enumerable<T> GetChildren(JsonView jsonObject, std::string_view key) {
        return GetEnumerable<T>(jsonObject, key);
    }

    // --- Conversions ---

    // The text form of a stored value (see above); false for none.
    static bool TryGetTextForm(const Engine::Any& jsonValue, std::string& text);

    // None fails (leaving the empty text); any other value gives its text form.
    static bool ConvertToString(const Engine::Any& jsonValue, std::string& value);
    // A stored flag, else the text form read as true or false in any case, white space around it allowed.
    static bool ConvertToBoolean(const Engine::Any& jsonValue, bool& value);
    // A stored double, else the text form read as a floating-point number ("," group
    // separators, white space, NaN and the infinities allowed).
    static bool ConvertToDouble(const Engine::Any& jsonValue, double& value);
    // A stored int64, else the text form read as an integer (sign and digits, white space around).
    static bool ConvertToInt64(const Engine::Any& jsonValue, int64_t& value);
    // The double rule, narrowed to float.
    static bool ConvertToSingle(const Engine::Any& jsonValue, float& value);
    // The int64 rule; a number outside the int32 range does not convert.
    static bool ConvertToInt32(const Engine::Any& jsonValue, int32_t& value);
    // The int32 rule, then that number as a T, named in T or not.
    template <typename T>
    requires std::is_enum_v<T>
    static bool ConvertToEnum(const Engine::Any& jsonValue, T& value);
    // A stored date-time, else the text form read as a date-time: a text with "Z" or an
    // offset gives that instant in UTC (kind Utc), one without a zone is taken as written
    // (kind Unspecified).
    static bool ConvertToDateTime(const Engine::Any& jsonValue, Engine::DateTime& value);
    // The text form decoded from base64; FormatException when it is not base64.
    static bool ConvertToBytes(const Engine::Any& jsonValue, std::vector<uint8_t>& value);
    // The text form read as the colour text (6 or 8 hexadecimal digits); on failure the
    // zero colour (0, 0, 0, 0).
    static bool ConvertToColor(const Engine::Any& jsonValue, Engine::Color& value);
    // A list of plain values (numbers, texts, flags, nulls) with at least three items:
    // the first three as floats (texts read as numbers, true 1, false 0, null 0).
    // InvalidCastException for an object or a list among the items, FormatException for
    // a text among the first three that is not a number.
    static bool ConvertToVector3(const Engine::Any& jsonValue, Engine::Vector3& value);
    // The Vector3 rule (three items needed), keeping x and y.
    static bool ConvertToVector2(const Engine::Any& jsonValue, Engine::Vector2& value);
    // A list gives an array of its length, each item as a T (null gives T's default);
    // InvalidCastException for an item of another kind. Anything else fails.
    template <typename T>
    static bool ConvertToArray(const Engine::Any& jsonValue, std::vector<T>& value);

    template <typename T>
    requires std::is_enum_v<T>
    static bool ConvertFromEnum(const T& value, Engine::Any& jsonValue) {
        jsonValue = static_cast<int32_t>(value);
        return true;
    }
    // The round-trip text "O": 2024-05-01T10:20:30.1234567Z for UTC, an offset for local,
    // nothing for unspecified.
    static bool ConvertFromDateTime(const Engine::DateTime& value, Engine::Any& jsonValue);
    static bool ConvertFromBytes(const std::vector<uint8_t>& value, Engine::Any& jsonValue);
    // The colour text without alpha, six upper-case digits: the alpha is not stored, so a
    // colour read back is opaque.
    static bool ConvertFromColor(const Engine::Color& value, Engine::Any& jsonValue);
    // A fixed array of the three floats.
    static bool ConvertFromVector3(const Engine::Vector3& value, Engine::Any& jsonValue);
    // A fixed array of x, y and 0.
    static bool ConvertFromVector2(const Engine::Vector2& value, Engine::Any& jsonValue);

    static std::string GetString(JsonView jsonObject, std::string_view key, std::string defaultValue = {}) {
        return JsonBaseUtils::GetValue(jsonObject, &ConvertToString, key, std::move(defaultValue));
    }
    static bool GetBool(JsonView jsonObject, std::string_view key, bool defaultValue = false) {
        return JsonBaseUtils::GetValue(jsonObject, &ConvertToBoolean, key, defaultValue);
    }
    static double GetDouble(JsonView jsonObject, std::string_view key, double defaultValue = 0) {
        return JsonBaseUtils::GetValue(jsonObject, &ConvertToDouble, key, defaultValue);
    }
    static int64_t GetInt64(JsonView jsonObject, std::string_view key, int64_t defaultValue = 0) {
        return JsonBaseUtils::GetValue(jsonObject, &ConvertToInt64, key, defaultValue);
    }
    static float GetSingle(JsonView jsonObject, std::string_view key, float defaultValue = 0) {
        return JsonBaseUtils::GetValue(jsonObject, &ConvertToSingle, key, defaultValue);
    }
    static int32_t GetInt32(JsonView jsonObject, std::string_view key, int32_t defaultValue = 0) {
        return JsonBaseUtils::GetValue(jsonObject, &ConvertToInt32, key, defaultValue);
    }
    template <typename T>
    requires std::is_enum_v<T>
    static T GetEnum(JsonView jsonObject, std::string_view key, T defaultValue = T{}) {
        return JsonBaseUtils::GetValue(jsonObject, &ConvertToEnum<T>, key, defaultValue);
    }
    static Engine::DateTime GetDateTime(JsonView jsonObject, std::string_view key,
                                        Engine::DateTime defaultValue = Engine::DateTime()) {
        return JsonBaseUtils::GetValue(jsonObject, &ConvertToDateTime, key, defaultValue);
    }
    static std::vector<uint8_t> GetBytes(JsonView jsonObject, std::string_view key,
                                         std::vector<uint8_t> defaultValue = {}) {
        return JsonBaseUtils::GetValue(jsonObject, &ConvertToBytes, key, std::move(defaultValue));
    }
    static Engine::Color GetColor(JsonView jsonObject, std::string_view key,
                                  Engine::Color defaultValue = Engine::Color()) {
        return JsonBaseUtils::GetValue(jsonObject, &ConvertToColor, key, defaultValue);
    }
    static Engine::Vector3 GetVector3(JsonView jsonObject, std::string_view key,
                                      Engine::Vector3 defaultValue = Engine::Vector3()) {
        return JsonBaseUtils::GetValue(jsonObject, &ConvertToVector3, key, defaultValue);
    }
    static Engine::Vector2 GetVector2(JsonView jsonObject, std::string_view key,
                                      Engine::Vector2 defaultValue = Engine::Vector2()) {
        return JsonBaseUtils::GetValue(jsonObject, &ConvertToVector2, key, defaultValue);
    }
    template <typename T>
    static std::vector<T> GetArray(JsonView jsonObject, std::string_view key, std::vector<T> defaultValue = {}) {
        return JsonBaseUtils::GetValue(jsonObject, &ConvertToArray<T>, key, std::move(defaultValue));
    }

    static bool TryGet(JsonView jsonObject, std::string_view key, std::string& value, const std::string& defaultValue) {
        return JsonBaseUtils::TryGet(jsonObject, &ConvertToString, key, value, defaultValue);
    }
    static bool TryGet(JsonView jsonObject, std::string_view key, bool& value, bool defaultValue) {
        return JsonBaseUtils::TryGet(jsonObject, &ConvertToBoolean, key, value, defaultValue);
    }
    static bool TryGet(JsonView jsonObject, std::string_view key, double& value, double defaultValue) {
        return JsonBaseUtils::TryGet(jsonObject, &ConvertToDouble, key, value, defaultValue);
    }
    static bool TryGet(JsonView jsonObject, std::string_view key, int64_t& value, int64_t defaultValue) {
        return JsonBaseUtils::TryGet(jsonObject, &ConvertToInt64, key, value, defaultValue);
    }
    static bool TryGet(JsonView jsonObject, std::string_view key, float& value, float defaultValue) {
        return JsonBaseUtils::TryGet(jsonObject, &ConvertToSingle, key, value, defaultValue);
    }
    static bool TryGet(JsonView jsonObject, std::string_view key, int32_t& value, int32_t defaultValue) {
        return JsonBaseUtils::TryGet(jsonObject, &ConvertToInt32, key, value, defaultValue);
    }
    template <typename T>
    requires std::is_enum_v<T>
    static bool TryGetEnum(JsonView jsonObject, std::string_view key, T& value, T defaultValue) {
        return JsonBaseUtils::TryGet(jsonObject, &ConvertToEnum<T>, key, value, defaultValue);
    }
    static bool TryGet(JsonView jsonObject, std::string_view key, Engine::DateTime& value,
                       const Engine::DateTime& defaultValue) {
        return JsonBaseUtils::TryGet(jsonObject, &ConvertToDateTime, key, value, defaultValue);
    }
    static bool TryGet(JsonView jsonObject, std::string_view key, std::vector<uint8_t>& value,
                       const std::vector<uint8_t>& defaultValue) {
        return JsonBaseUtils::TryGet(jsonObject, &ConvertToBytes, key, value, defaultValue);
    }
    static bool TryGet(JsonView jsonObject, std::string_view key, Engine::Vector3& value,
                       const Engine::Vector3& defaultValue) {
        return JsonBaseUtils::TryGet(jsonObject, &ConvertToVector3, key, value, defaultValue);
    }
    static bool TryGet(JsonView jsonObject, std::string_view key, Engine::Vector2& value,
                       const Engine::Vector2& defaultValue) {
        return JsonBaseUtils::TryGet(jsonObject, &ConvertToVector2, key, value, defaultValue);
    }
    template <typename T>
    requires(!std::is_same_v<T, uint8_t>) static bool TryGet(JsonView jsonObject, std::string_view key,
                                                             std::vector<T>& value,
                                                             const std::vector<T>& defaultValue) {
        return JsonBaseUtils::TryGet(jsonObject, &ConvertToArray<T>, key, value, defaultValue);
    }

    // Values without a converter of their own (texts, flags, numbers, objects, lists)
    // are stored as they are.
    static void Set(JsonRef jsonObject, std::string_view key, Engine::Any value) {
        JsonBaseUtils::Set(jsonObject, key, std::move(value));
    }
    template <typename T>
    requires std::is_enum_v<T>
    static void Set(JsonRef jsonObject, std::string_view key, T value) {
        JsonBaseUtils::Set(jsonObject, &ConvertFromEnum<T>, key, value, Engine::Any());
    }
    static void Set(JsonRef jsonObject, std::string_view key, const Engine::DateTime& value) {
        JsonBaseUtils::Set(jsonObject, &ConvertFromDateTime, key, value, Engine::Any());
    }
    static void Set(JsonRef jsonObject, std::string_view key, const std::vector<uint8_t>& value) {
        JsonBaseUtils::Set(jsonObject, &ConvertFromBytes, key, value, Engine::Any());
    }
    static void Set(JsonRef jsonObject, std::string_view key, const Engine::Color& value) {
        JsonBaseUtils::Set(jsonObject, &ConvertFromColor, key, value, Engine::Any());
    }
    static void Set(JsonRef jsonObject, std::string_view key, const Engine::Vector3& value) {
        JsonBaseUtils::Set(jsonObject, &ConvertFromVector3, key, value, Engine::Any());
    }
    static void Set(JsonRef jsonObject, std::string_view key, const Engine::Vector2& value) {
        JsonBaseUtils::Set(jsonObject, &ConvertFromVector2, key, value, Engine::Any());
    }
    // A new list of each item of `value` (a vector, an Enumerable, any range) converted
    // by `format`, leaving out the items it refuses.
    template <typename F, typename R>
    static void Set(JsonRef jsonObject, F&& format, std::string_view key, const R& value);

private:
    template <typename T, typename F>
    static Engine::Generator<T> EnumerateList(std::shared_ptr<const JsonObject> owner, const JsonObject* object,
                                              std::string key, F format);
};

// --- Templates ---

template <typename T>
T JsonValuesUtils::GetChild(JsonView jsonObject, std::string_view key, T defaultValue) {
    JsonBaseUtils::CheckJsonObject(jsonObject);
    const Engine::Any* stored = jsonObject->Get(key);
    if (!stored || !AsJsonObject(*stored)) return defaultValue;
    return stored->As<T>();
}

template <typename T>
std::shared_ptr<T> JsonValuesUtils::GetChildOrCreate(JsonRef jsonObject, std::string_view key) {
    JsonBaseUtils::CheckJsonObject(jsonObject);
    if (const Engine::Any* stored = jsonObject->Get(key)) {
        std::shared_ptr<T> present;
        if (stored->TryGet(present) && present) return present;
    }
    auto made = std::make_shared<T>();
    jsonObject->SetValue(key, made);
    return made;
}

template <typename T>
std::shared_ptr<T> JsonValuesUtils::AddChildToList(JsonRef jsonObject, std::string_view key) {
    JsonBaseUtils::CheckJsonObject(jsonObject);
    const JsonObjectPtr made = CreateEmpty(jsonObject);
    std::shared_ptr<T> child = std::dynamic_pointer_cast<T>(made);
    if (!child) throw Engine::InvalidCastException();
    JsonList* list = nullptr;
    if (const Engine::Any* stored = jsonObject->Get(key)) {
        list = stored->GetIfShared<JsonList>();
        // A fixed array under the key is a list that cannot grow.
        if (!list && JsonListView::IsList(*stored))
            throw Engine::NotSupportedException("Collection was of a fixed size.");
    }
    if (!list) {
        auto created = std::make_shared<JsonList>();
        list = created.get();
        jsonObject->SetValue(key, std::move(created));
    }
    list->push_back(Engine::Any(made));
    return child;
}

template <typename T, typename F>
Engine::Generator<T> JsonValuesUtils::EnumerateList(std::shared_ptr<const JsonObject> owner, const JsonObject* object,
                                                    std::string key, F format) {
    (void)owner;  // held for the life of the enumeration
    const Engine::Any* stored = object->Get(key);
    if (!stored) co_return;
    JsonListView list;
    if (!JsonListView::TryFrom(*stored, list)) co_return;
    // The view holds the list, so it outlives changes to the object while we walk it.
    for (int32_t i = 0; i < list.Count(); ++i) {
        T item{};
        if (!format(list.Get(i), item)) item = T{};
        co_yield std::move(item);
    }
}

template <typename T, typename F>
requires Detail::FromJsonConverter<F, T> Engine::Enumerable<T> JsonValuesUtils::GetEnumerable(JsonView jsonObject,
                                                                                              std::string_view key,
                                                                                              F format) {
    JsonBaseUtils::CheckJsonObject(jsonObject);
    std::shared_ptr<const JsonObject> owner = jsonObject->weak_from_this().lock();
    return Engine::Enumerable<T>::FromGenerator(&EnumerateList<T, F>, std::move(owner), jsonObject.get(),
                                                std::string(key), std::move(format));
}

template <typename T>
requires std::is_enum_v<T>
bool JsonValuesUtils::ConvertToEnum(const Engine::Any& jsonValue, T& value) {
    int32_t number = 0;
    const bool converted = ConvertToInt32(jsonValue, number);
    using U = std::underlying_type_t<T>;
    value = static_cast<T>(static_cast<U>(number));
    return converted;
}

template <typename T>
bool JsonValuesUtils::ConvertToArray(const Engine::Any& jsonValue, std::vector<T>& value) {
    value.clear();
    JsonListView list;
    if (!JsonListView::TryFrom(jsonValue, list)) return false;
    const int32_t count = list.Count();
    value.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const Engine::Any item = list.Get(i);
        if (item.IsNull()) {
            value.emplace_back();
        } else {
            value.push_back(item.As<T>());
        }
    }
    return true;
}

template <typename F, typename R>
void JsonValuesUtils::Set(JsonRef jsonObject, F&& format, std::string_view key, const R& value) {
    JsonBaseUtils::CheckJsonObject(jsonObject);
    auto list = std::make_shared<JsonList>();
    for (const auto& item : value) {
        Engine::Any converted;
        if (format(item, converted)) list->push_back(std::move(converted));
    }
    JsonBaseUtils::Set(jsonObject, key, Engine::Any(std::move(list)));
}

}  // namespace Corvel::Json
