#pragma once

#include <memory>
#include <optional>
#include <type_traits>

#include "core/json/json_object.h"
#include "engine/lang/errors.h"

namespace Corvel::Json::Detail {

// How the coding helpers handle a record type T: a value record is T itself; a class
// record is held as std::shared_ptr<R> (or std::optional<R>), which may be none.
template <typename T>
struct RecordTraits {
    using Record = T;
    static bool IsNone(const T&) { return false; }
    static T Make() { return T{}; }
    static T MakeFrom(const JsonObject& jsonObject) { return T(jsonObject); }
    static const T& Get(const T& value) { return value; }
    static T& Get(T& value) { return value; }
};
template <typename R>
struct RecordTraits<std::shared_ptr<R>> {
    using Record = R;
    static bool IsNone(const std::shared_ptr<R>& value) { return value == nullptr; }
    static std::shared_ptr<R> Make() { return std::make_shared<R>(); }
    static std::shared_ptr<R> MakeFrom(const JsonObject& jsonObject) { return std::make_shared<R>(jsonObject); }
    static const R& Get(const std::shared_ptr<R>& value) { return *value; }
    static R& Get(std::shared_ptr<R>& value) { return *value; }
};
template <typename R>
struct RecordTraits<std::optional<R>> {
    using Record = R;
    static bool IsNone(const std::optional<R>& value) { return !value.has_value(); }
    static std::optional<R> Make() { return R{}; }
    static std::optional<R> MakeFrom(const JsonObject& jsonObject) { return R(jsonObject); }
    static const R& Get(const std::optional<R>& value) { return *value; }
    static R& Get(std::optional<R>& value) { return *value; }
};

// The record itself; NullReferenceException for none.
template <typename T>
const typename RecordTraits<T>::Record& RequireRecord(const T& value) {
    if (RecordTraits<T>::IsNone(value)) throw Engine::NullReferenceException();
    return RecordTraits<T>::Get(value);
}

}  // namespace Corvel::Json::Detail
