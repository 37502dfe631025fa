#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/json/json_list.h"
#include "core/json/json_object.h"
#include "engine/lang/any.h"
#include "engine/lang/dictionary.h"

namespace Corvel::Json {

// The JSON object of the whole system: every server command, reply and push, every local
// store and every record that travels is one. Its text form is its compact JSON text.
class Hash : public JsonObject {
public:
    // User-provided, so that making one (the reader makes one per object) does not
    // zero the whole object before constructing its members.
    Hash() noexcept {}  // NOLINT(modernize-use-equals-default)

    // The empty text gives a new empty Hash; otherwise the text is read (JsonText) and
    // its root is returned when it is an object, none for any other root.
    static std::shared_ptr<Hash> FromString(std::string_view str);

    // A shallow copy of a string-keyed dictionary: nested objects and lists are shared.
    template <typename TValue, typename H, typename E>
    static std::shared_ptr<Hash> FromOther(const Engine::Dictionary<std::string, TValue, H, E>& other) {
        auto hash = std::make_shared<Hash>();
        hash->EnsureCapacity(other.Count());
        for (const auto& [key, value] : other) hash->Set(key, Engine::Any(value));
        return hash;
    }
    static std::shared_ptr<Hash> FromOther(const JsonObject& other);

    std::shared_ptr<JsonObject> CreateEmpty() const override;
    // The compact JSON text.
    std::string ToString() const override;
};

using HashPtr = std::shared_ptr<Hash>;

}  // namespace Corvel::Json
