#pragma once

#include <memory>
#include <string>

#include "core/json/hash.h"
#include "core/json/json_object.h"
#include "core/json/json_record_traits.h"
#include "utility/debugging/print_utils.h"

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

    // A log text of the object's compact JSON, made when a log first writes it, so it
    // shows the object as it is then; when `formatted`, a second query that pretty-prints
    // the first one's text. The query shares the object to keep it alive until then.
    // NullReferenceException for none, here rather than inside a later log write.
    static std::shared_ptr<Debugging::PrintUtils::PrintQuery> ToPrintQuery(std::shared_ptr<const JsonObject> jsonObject,
                                                                           bool formatted = false);
};

}  // namespace Corvel::Json
