#pragma once

#include <memory>
#include <string>

#include "core/json/hash.h"
#include "core/json/json_object.h"
#include "core/json/json_record_traits.h"

namespace Corvel::Json {

// Shortcuts between records, objects and their texts.
class JsonUtils {
public:
    JsonUtils() = delete;

    // A new Hash into which the record encodes itself; NullReferenceException for none.
    template <typename T>
    static std::shared_ptr<Hash> ToJsonObject(const T& coding) {
        const auto& record = Detail::RequireRecord(coding);
        auto hash = std::make_shared<Hash>();
        record.Encode(*hash);
        return hash;
    }

    // The compact JSON text of the object, pretty-printed when `formatted`.
    static std::string ToString(JsonView jsonObject, bool formatted = false);
};

}  // namespace Corvel::Json
