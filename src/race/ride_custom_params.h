#pragma once

#include <string_view>

#include "core/json/json_coding.h"
#include "core/json/json_object.h"

namespace Corvel::Brolt {

// Server parameters as received: the decoded object itself, read section by section.
class CustomParamsObject : public Json::IJsonDecoding {
public:
    // Keeps the object: shared when it is held by a shared pointer, else copied (so a
    // record never borrows a JSON object that dies before it).
    void Decode(Json::JsonView json) override;
    // The child object under `name`; none without data, for a missing key, or for a
    // value that is not an object.
    Json::JsonObjectPtr GetParams(std::string_view name) const;

    Json::JsonObjectPtr data;
};

// The custom parameters of a race.
class RideCustomParams : public CustomParamsObject {};

// The custom parameters of one racer.
class RidePlayerCustomParams : public CustomParamsObject {};

}  // namespace Corvel::Brolt
