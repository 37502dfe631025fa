#pragma once

#include "core/json/json_object.h"

namespace Corvel::Json {

// A record that writes its own fields into a JSON object (beside the members already
// there). Records coded through JsonCodingUtils::ToCoding also need a constructor
// taking the object, `explicit Record(const JsonObject& jsonObject)`.
class IJsonCoding {
public:
    virtual ~IJsonCoding() = default;
    virtual void Encode(JsonRef jsonObject) const = 0;
};

// A record that reads its own fields from a JSON object. Records decoded through
// JsonCodingUtils::ToDecoding need a constructor without arguments.
class IJsonDecoding {
public:
    virtual ~IJsonDecoding() = default;
    virtual void Decode(JsonView jsonObject) = 0;
};

}  // namespace Corvel::Json
