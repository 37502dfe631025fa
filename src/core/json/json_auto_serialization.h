#pragma once

#include <memory>
#include <type_traits>

#include "core/json/json_object.h"
#include "core/json/json_text.h"
#include "engine/lang/any.h"
#include "engine/reflect/instance.h"
#include "engine/reflect/type.h"

namespace Corvel::Json {

// Records coded by their serialisable fields, found at run time through the reflection
// registry: public fields not marked DoNotStore and fields of any visibility marked
// Stored, in the order the registry lists a type's instance fields (public ones first,
// then each level's non-public ones). Only registered types and fields are reached.
//
// Writing one value: none, texts, flags, characters and numbers stay themselves; an
// enumeration becomes its number as an int32; an engine object becomes none; a
// date-time its round-trip text "O"; any list or array a JsonList of its items, each
// written by these rules; a JSON object a deep copy of itself; a dictionary a new Hash
// of its values, each under its key's text form; an optional its value or none; any
// other value a new Hash of its own serialisable fields.
//
// Reading one value for a type: a text type takes the value's text form; a number,
// flag or character type takes the runtime's standard conversion (texts parsed in the
// invariant culture, FormatException on bad text; doubles rounded to the nearest
// integer, ties to even; OverflowException out of range; InvalidCastException for an
// object or a list), none giving zero; an enumeration that number as its member, named
// or not; an engine-object type none; a date-time its round-trip text; a field of any
// value (Engine::Any) the value itself, deep-copied; an optional none from null, else
// the value read for the held type; a JSON object kind (JsonObject, Hash; registered by
// RegisterJsonTypes) a deep copy into a new object of that kind, none from what is no
// object; an array or list its items read for the element type; a dictionary each
// member, its key read from the member name for the key type (an enumeration by member
// name or number) and its value for the value type; any other type a new instance
// filled from the object (the instance keeps its constructed values when the value is
// no object). Integers keep their exact value over the whole int64 and uint64 ranges
// through the text.
//
// What records are written into is JSON that is written and read back as text, so
// coding takes the text's nesting limit: records nested deeper than kMaxDepth (a record
// that contains itself) raise DepthLimitException instead of running out of stack.
class JsonAutoSerialization {
public:
    JsonAutoSerialization() = delete;

    static constexpr int kMaxDepth = JsonText::kMaxDepth;

    // Writes the serialisable fields of the record `value` into `data`; nothing happens
    // when either is none. `value` is a registered record: a value, a pointer or
    // shared_ptr to one, or an Any holding one.
    template <typename T>
    static void SerializeToJson(const T& value, JsonRef data) {
        SerializeInstanceToJson(InstanceOf(value), data);
    }
    static void SerializeInstanceToJson(const Engine::Reflect::Instance& value, JsonRef data);

    // The value to store for `value`.
    static Engine::Any SerializeToJson(const Engine::Any& value);

    // Sets each serialisable field of `obj` (of its run-time type) whose name is a key
    // of `data`; the other fields keep their values. Nothing happens when either is none.
    template <typename T>
    static void DeserializeObjectFromJson(T& obj, JsonView data) {
        DeserializeInstanceFromJson(InstanceOf(obj), data);
    }
    static void DeserializeInstanceFromJson(const Engine::Reflect::Instance& obj, JsonView data);

    // The value of type `valueType` read from `jsonValue`.
    static Engine::Any DeserializeFromJson(const Engine::Reflect::Type* valueType, const Engine::Any& jsonValue);
    template <typename T>
    static T DeserializeFromJson(const Engine::Any& jsonValue) {
        return DeserializeFromJson(Engine::Reflect::Type::Of<T>(), jsonValue).template As<T>();
    }

private:
    template <typename T>
    static Engine::Reflect::Instance InstanceOf(T& value) {
        using U = std::remove_cv_t<T>;
        if constexpr (std::is_same_v<U, Engine::Any>) {
            return Engine::Reflect::Instance::Of(value);
        } else if constexpr (std::is_same_v<U, Engine::Reflect::Instance>) {
            return value;
        } else if constexpr (std::is_pointer_v<U>) {
            return Engine::Reflect::Instance::Of(value);
        } else if constexpr (Engine::Detail::SharedPtrTraits<U>::kIs) {
            return Engine::Reflect::Instance::Of(value);
        } else {
            return Engine::Reflect::Instance::Of(&value);
        }
    }
};

}  // namespace Corvel::Json
