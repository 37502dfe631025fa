#include "core/json/json_auto_serialization.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "core/json/hash.h"
#include "core/json/json_convert_utils.h"
#include "core/json/json_dictionary_view.h"
#include "core/json/json_list.h"
#include "core/json/json_values_utils.h"
#include "engine/core/object.h"
#include "engine/lang/date_time.h"
#include "engine/lang/errors.h"
#include "engine/lang/number_text.h"
#include "engine/lang/text.h"
#include "engine/reflect/detail/type_ops.h"
#include "engine/reflect/enum_info.h"
#include "engine/reflect/field_info.h"
#include "engine/reflect/list_view.h"
#include "utility/reflection/reflection_utils.h"

namespace Corvel::Json {

namespace {

using Engine::Any;
using Engine::AnyKind;
using Engine::Reflect::FieldInfo;
using Engine::Reflect::Instance;
using Engine::Reflect::Type;

const Type* RegisteredTypeOf(const Any& value) {
    const Engine::TypeIdentity* identity = value.Type();
    if (identity == nullptr || identity->descriptor == nullptr) return nullptr;
    const Type* type = static_cast<const Type*>(identity->descriptor);
    return type->IsRegistered() || type->List() != nullptr ? type : nullptr;
}

bool IsOptional(const Type* type) {
    const Type* definition = type->GenericTypeDefinition();
    return definition != nullptr && type->IsValueType() && definition->FullName() == "System.Nullable`1";
}

bool IsJsonObjectType(const Type* type) {
    const Type* root = Type::Of<JsonObject>();
    return root != nullptr && root->IsRegistered() && root->IsAssignableFrom(type);
}

bool IsEngineObjectType(const Type* type) {
    const Type* root = Type::Of<Engine::Object>();
    return root != nullptr && root->IsAssignableFrom(type);
}

// The number an enumeration value stands for.
int64_t EnumNumber(const Any& value) {
    if (const Type* type = RegisteredTypeOf(value); type != nullptr && type->Enumeration() != nullptr) {
        return type->Enumeration()->Unbox(value);
    }
    return Engine::Number::Parse<int64_t>(value.ToString("D"));
}

// --- Writing ---

void WriteFields(const Instance& value, JsonObject& data, int depth);

Any ConvertForJson(const Any& value, int depth) {
    if (depth > JsonAutoSerialization::kMaxDepth) throw Engine::DepthLimitException();
    switch (value.Kind()) {
        case AnyKind::Null:
        case AnyKind::String:
        case AnyKind::Bool:
        case AnyKind::Char:
        case AnyKind::Int8:
        case AnyKind::UInt8:
        case AnyKind::Int16:
        case AnyKind::UInt16:
        case AnyKind::Int32:
        case AnyKind::UInt32:
        case AnyKind::Int64:
        case AnyKind::UInt64:
        case AnyKind::Float:
        case AnyKind::Double:
            return value;
        case AnyKind::Enum:
            return Any(static_cast<int32_t>(EnumNumber(value)));
        case AnyKind::Handle:
            return {};
        default:
            break;
    }
    if (const Engine::DateTime* date = value.GetIf<Engine::DateTime>()) return Any(date->ToString("O"));
    if (AsJsonObject(value) != nullptr) return JsonConvertUtils::CopyValue<Hash>(value);

    // A list or dictionary of a record written at `depth` is an object one level below it.
    const bool tooDeep = depth + 2 > JsonAutoSerialization::kMaxDepth;
    auto list = std::make_shared<JsonList>();
    JsonListView plain;
    if (JsonListView::TryFrom(value, plain)) {
        if (tooDeep) throw Engine::DepthLimitException();
        list->reserve(static_cast<size_t>(plain.Count()));
        for (int32_t i = 0; i < plain.Count(); ++i) list->push_back(ConvertForJson(plain.Get(i), depth + 1));
        return Any(std::move(list));
    }
    JsonDictionaryView dictionary;
    if (JsonDictionaryView::TryFrom(value, dictionary)) {
        if (tooDeep) throw Engine::DepthLimitException();
        auto entries = std::make_shared<Hash>();
        entries->EnsureCapacity(dictionary.Count());
        auto entry = [&](const Any& key, const Any& item) {
            entries->SetValue(JsonDictionaryView::KeyText(key), ConvertForJson(item, depth + 1));
        };
        dictionary.ForEach(entry);
        return Any(std::move(entries));
    }
    const Type* type = RegisteredTypeOf(value);
    auto hash = std::make_shared<Hash>();
    if (type == nullptr) return Any(std::move(hash));  // no fields known
    const Instance instance = Instance::Of(value);
    if (instance.GetType() != nullptr && instance.GetType()->List() != nullptr) {
        const Engine::Reflect::ListView items(instance);
        list->reserve(static_cast<size_t>(items.Count()));
        for (int32_t i = 0; i < items.Count(); ++i) list->push_back(ConvertForJson(items.Get(i), depth + 1));
        return Any(std::move(list));
    }
    WriteFields(instance, *hash, depth + 1);
    return Any(std::move(hash));
}

// `depth` counts the objects above this one: the record written is at that level plus one.
void WriteFields(const Instance& value, JsonObject& data, int depth) {
    if (depth >= JsonAutoSerialization::kMaxDepth) throw Engine::DepthLimitException();
    for (const FieldInfo* field : Reflection::ReflectionUtils::GetSerializableFields(value.GetType())) {
        data.SetValue(field->Name(), ConvertForJson(field->GetValue(value), depth));
    }
}

// --- Reading: the standard conversion between value kinds ---

[[noreturn]] void ThrowOverflow(const Type* target) {
    throw Engine::OverflowException("Value was either too large or too small for " + std::string(target->Name()) + ".");
}

// A value read as a number: integers exactly, floating values as doubles.
struct Number {
    enum Kind { Signed, Unsigned, Floating } kind;
    int64_t s = 0;
    uint64_t u = 0;
    double d = 0;
};

bool TryNumberOf(const Any& value, Number& number) {
    switch (value.Kind()) {
        case AnyKind::Bool:
            number = {Number::Signed, *value.GetIf<bool>() ? 1 : 0};
            return true;
        case AnyKind::Int8:
            number = {Number::Signed, *value.GetIf<int8_t>()};
            return true;
        case AnyKind::UInt8:
            number = {Number::Signed, *value.GetIf<uint8_t>()};
            return true;
        case AnyKind::Int16:
            number = {Number::Signed, *value.GetIf<int16_t>()};
            return true;
        case AnyKind::UInt16:
            number = {Number::Signed, *value.GetIf<uint16_t>()};
            return true;
        case AnyKind::Int32:
            number = {Number::Signed, *value.GetIf<int32_t>()};
            return true;
        case AnyKind::UInt32:
            number = {Number::Signed, *value.GetIf<uint32_t>()};
            return true;
        case AnyKind::Int64:
            number = {Number::Signed, *value.GetIf<int64_t>()};
            return true;
        case AnyKind::UInt64:
            number = {Number::Unsigned, 0, *value.GetIf<uint64_t>()};
            return true;
        case AnyKind::Float:
            number = {Number::Floating, 0, 0, *value.GetIf<float>()};
            return true;
        case AnyKind::Double:
            number = {Number::Floating, 0, 0, *value.GetIf<double>()};
            return true;
        case AnyKind::Enum:
            number = {Number::Signed, EnumNumber(value)};
            return true;
        default:
            return false;
    }
}

template <typename N>
N ToInteger(const Any& value, const Type* target) {
    using Limits = std::numeric_limits<N>;
    if (const auto text = value.TextView()) return Engine::Number::Parse<N>(*text);
    if (const char16_t* c = value.GetIf<char16_t>()) {
        if (static_cast<uint64_t>(*c) > static_cast<uint64_t>(Limits::max())) ThrowOverflow(target);
        return static_cast<N>(*c);
    }
    Number number{};
    if (!TryNumberOf(value, number)) throw Engine::InvalidCastException();
    switch (number.kind) {
        case Number::Signed:
            if constexpr (std::is_signed_v<N>) {
                if (number.s < static_cast<int64_t>(Limits::min()) || number.s > static_cast<int64_t>(Limits::max()))
                    ThrowOverflow(target);
            } else {
                if (number.s < 0 || static_cast<uint64_t>(number.s) > static_cast<uint64_t>(Limits::max()))
                    ThrowOverflow(target);
            }
            return static_cast<N>(number.s);
        case Number::Unsigned:
            if (number.u > static_cast<uint64_t>(Limits::max())) ThrowOverflow(target);
            return static_cast<N>(number.u);
        case Number::Floating: {
            // Nearest integer, ties to the even one.
            const double rounded = std::nearbyint(number.d);
            const double low = static_cast<double>(Limits::min());
            const double high = std::ldexp(1.0, Limits::digits);  // one past the largest value
            if (!(rounded >= low && rounded < high)) ThrowOverflow(target);
            return static_cast<N>(rounded);
        }
    }
    throw Engine::InvalidCastException();
}

template <typename F>
F ToFloating(const Any& value) {
    if (const auto text = value.TextView()) return Engine::Number::Parse<F>(*text);
    Number number{};
    if (!TryNumberOf(value, number)) throw Engine::InvalidCastException();
    double d = number.kind == Number::Signed     ? static_cast<double>(number.s)
               : number.kind == Number::Unsigned ? static_cast<double>(number.u)
                                                 : number.d;
    if constexpr (std::is_same_v<F, float>) {
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
            return d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
        }
    }
    return static_cast<F>(d);
}

bool ToBool(const Any& value) {
    if (const auto text = value.TextView()) {
        const std::string trimmed = Engine::Text::Trim(*text);
        if (Engine::Text::EqualsIgnoreCase(trimmed, "true")) return true;
        if (Engine::Text::EqualsIgnoreCase(trimmed, "false")) return false;
        throw Engine::FormatException("String '" + std::string(*text) + "' was not recognized as a valid Boolean.");
    }
    Number number{};
    if (!TryNumberOf(value, number)) throw Engine::InvalidCastException();
    switch (number.kind) {
        case Number::Signed:
            return number.s != 0;
        case Number::Unsigned:
            return number.u != 0;
        case Number::Floating:
            return number.d != 0;  // NaN too
    }
    return false;
}

char16_t ToChar(const Any& value, const Type* target) {
    if (const char16_t* c = value.GetIf<char16_t>()) return *c;
    if (const auto text = value.TextView()) {
        if (Engine::Text::Length16(*text) != 1)
            throw Engine::FormatException("String must be exactly one character long.");
        return Engine::Text::CharAt16(*text, 0);
    }
    const AnyKind kind = value.Kind();
    if (kind == AnyKind::Bool || kind == AnyKind::Float || kind == AnyKind::Double)
        throw Engine::InvalidCastException();
    return ToInteger<uint16_t>(value, target);
}

Any ChangeType(const Any& value, const Type* target) {
    if (AsJsonObject(value) != nullptr || JsonListView::IsList(value)) throw Engine::InvalidCastException();
    const Engine::TypeIdentity* id = target->Identity();
    if (id == Engine::TypeOf<bool>()) return Any(ToBool(value));
    if (id == Engine::TypeOf<char16_t>()) return Any(ToChar(value, target));
    if (id == Engine::TypeOf<int8_t>()) return Any(ToInteger<int8_t>(value, target));
    if (id == Engine::TypeOf<uint8_t>()) return Any(ToInteger<uint8_t>(value, target));
    if (id == Engine::TypeOf<int16_t>()) return Any(ToInteger<int16_t>(value, target));
    if (id == Engine::TypeOf<uint16_t>()) return Any(ToInteger<uint16_t>(value, target));
    if (id == Engine::TypeOf<int32_t>()) return Any(ToInteger<int32_t>(value, target));
    if (id == Engine::TypeOf<uint32_t>()) return Any(ToInteger<uint32_t>(value, target));
    if (id == Engine::TypeOf<int64_t>()) return Any(ToInteger<int64_t>(value, target));
    if (id == Engine::TypeOf<uint64_t>()) return Any(ToInteger<uint64_t>(value, target));
    if (id == Engine::TypeOf<float>()) return Any(ToFloating<float>(value));
    if (id == Engine::TypeOf<double>()) return Any(ToFloating<double>(value));
    throw Engine::InvalidCastException();
}

Any ReadValue(const Type* valueType, const Any& jsonValue, int depth);

// Items of a JSON list read for the element type into a list (or array) instance.
void ReadItems(const Engine::Reflect::ListView& items, const Type* element, const Any& jsonValue, bool growable,
               int depth) {
    JsonListView list;
    if (!JsonListView::TryFrom(jsonValue, list)) return;
    const int32_t count = growable ? list.Count() : std::min(list.Count(), items.Count());
    for (int32_t i = 0; i < count; ++i) {
        Any item = ReadValue(element, list.Get(i), depth + 1);
        if (growable) {
            items.Add(item);
        } else {
            items.Set(i, item);
        }
    }
}

// The members of a JSON object read into a dictionary instance: each key read for the
// key type from its text (an enumeration by its member name or number), each value for
// the value type.
void ReadEntries(const Instance& dictionary, const Type* type, const Any& jsonValue, int depth) {
    const JsonObject* object = AsJsonObject(jsonValue);
    if (object == nullptr) return;
    const Engine::Reflect::DictionaryOps* entries = type->DictionaryEntries();
    const Type* keyType = type->KeyType();
    for (const auto& [name, value] : *object) {
        Any key;
        if (const Engine::Reflect::EnumInfo* enumeration = keyType->Enumeration()) {
            const std::optional<int64_t> number = enumeration->TryParse(name);
            if (!number)
                throw Engine::FormatException("'" + name + "' is no member of " + std::string(keyType->Name()));
            key = enumeration->Box(*number);
        } else {
            key = ReadValue(keyType, Any(name), depth + 1);
        }
        entries->set(dictionary.Pointer(), key, ReadValue(type->ElementType(), value, depth + 1));
    }
}

Any ReadValue(const Type* valueType, const Any& jsonValue, int depth) {
    if (depth > JsonAutoSerialization::kMaxDepth) throw Engine::DepthLimitException();
    if (valueType == nullptr) return {};
    if (valueType->Identity() == Engine::TypeOf<std::string>()) {
        std::string text;
        if (!JsonValuesUtils::TryGetTextForm(jsonValue, text)) return {};
        return Any(std::move(text));
    }
    if (valueType->IsPrimitive()) {
        if (jsonValue.IsNull()) return valueType->DefaultValue();
        return ChangeType(jsonValue, valueType);
    }
    if (const Engine::Reflect::EnumInfo* enumeration = valueType->Enumeration()) {
        if (jsonValue.IsNull()) return enumeration->Box(0);
        return enumeration->Box(ChangeType(jsonValue, Type::Of<int32_t>()).As<int32_t>());
    }
    if (IsEngineObjectType(valueType)) return {};
    if (valueType == Type::Object()) return JsonConvertUtils::CopyValue<Hash>(jsonValue);
    if (IsOptional(valueType)) {
        // None stays none; a value is read for the held type.
        if (jsonValue.IsNull()) return {};
        return ReadValue(valueType->ElementType(), jsonValue, depth);
    }
    if (IsJsonObjectType(valueType)) {
        // A JSON object field takes a deep copy into a new object of its own kind; what
        // is no object (the null written for none) reads as none.
        const JsonObject* source = AsJsonObject(jsonValue);
        if (source == nullptr) return {};
        Any made = valueType->CreateInstance();
        JsonConvertUtils::CopyFrom<Hash>(JsonRef(const_cast<JsonObject*>(AsJsonObject(made))), *source);
        return made;
    }
    if (valueType->Identity() == Engine::TypeOf<Engine::DateTime>()) {
        Engine::DateTime date;
        JsonValuesUtils::ConvertToDateTime(jsonValue, date);
        return Any(date);
    }
    if (valueType->DictionaryEntries() != nullptr) {
        Engine::Reflect::OwnedValue made(valueType);
        ReadEntries(made.Get(), valueType, jsonValue, depth);
        return made.ToAny();
    }
    if (valueType->List() != nullptr) {
        Engine::Reflect::OwnedValue made(valueType);
        const Engine::Reflect::ListView items(made.Get());
        ReadItems(items, valueType->ElementType(), jsonValue, valueType->IsGenericList(), depth);
        return made.ToAny();
    }
    if (valueType->IsValueType()) {
        Engine::Reflect::OwnedValue made(valueType);
        JsonAutoSerialization::DeserializeInstanceFromJson(made.Get(), AsJsonObject(jsonValue));
        return made.ToAny();
    }
    Any made = valueType->CreateInstance();
    JsonAutoSerialization::DeserializeInstanceFromJson(Instance::Of(made), AsJsonObject(jsonValue));
    return made;
}

thread_local int readDepth = 0;

}  // namespace

void JsonAutoSerialization::SerializeInstanceToJson(const Instance& value, JsonRef data) {
    if (value.IsNull() || !data) return;
    WriteFields(value, *data, 0);
}

Any JsonAutoSerialization::SerializeToJson(const Any& value) { return ConvertForJson(value, 0); }

void JsonAutoSerialization::DeserializeInstanceFromJson(const Instance& obj, JsonView data) {
    if (obj.IsNull() || !data) return;
    // Records nest through ReadValue and back here; the depth rides along per thread.
    struct Nest {
        Nest() {
            if (++readDepth > kMaxDepth) {
                --readDepth;
                throw Engine::DepthLimitException();
            }
        }
        ~Nest() { --readDepth; }
    } nest;
    for (const FieldInfo* field : Reflection::ReflectionUtils::GetSerializableFields(obj.GetType())) {
        if (const Any* stored = data->Get(field->Name())) {
            field->SetValue(obj, ReadValue(field->FieldType(), *stored, readDepth));
        }
    }
}

Any JsonAutoSerialization::DeserializeFromJson(const Type* valueType, const Any& jsonValue) {
    return ReadValue(valueType, jsonValue, 0);
}

}  // namespace Corvel::Json
