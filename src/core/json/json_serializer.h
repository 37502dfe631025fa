#pragma once

#include "core/json/json_object.h"

namespace Corvel::Json {

// An object that knows the fields of records of type T (a value, or a std::shared_ptr
// to a class record) and moves them in and out of JSON objects.
template <typename T>
class IJsonSerializer {
public:
    virtual ~IJsonSerializer() = default;
    // Writes `item` into `data`.
    virtual void Serialize(const T& item, JsonRef data) = 0;
    // Fills the existing `item` from `data`, which is empty when the stored item is no object.
    virtual void Deserialize(T& item, JsonView data) = 0;
};

}  // namespace Corvel::Json
