#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/factory/json/proxy_json_serializer.h"

namespace Corvel::Factory::Json {

// A kind as a source found it: its key as the type item writes it, its type and a serializer.
struct JsonSerializerDescription {
    std::string key;
    const Engine::Reflect::Type* instanceType = nullptr;
    std::shared_ptr<IObjectJsonSerializer> serializer;
};

class IJsonSerializerSource {
public:
    virtual ~IJsonSerializerSource() = default;
    virtual std::optional<JsonSerializerDescription> GetSerializerDescription(
        std::string_view typeKey, const Engine::Reflect::Type* baseType) const = 0;
    virtual std::optional<JsonSerializerDescription> GetSerializerDescription(
        const Engine::Reflect::Type* instanceType, const Engine::Reflect::Type* baseType) const = 0;
};

// Over the serialisable factory type items. By key the kind must be assignable to the base;
// by record type the base is not tested.
class FactoryInfoJsonSerializerSource final : public IJsonSerializerSource {
public:
    std::optional<JsonSerializerDescription> GetSerializerDescription(
        std::string_view typeKey, const Engine::Reflect::Type* baseType) const override;
    std::optional<JsonSerializerDescription> GetSerializerDescription(
        const Engine::Reflect::Type* instanceType, const Engine::Reflect::Type* baseType) const override;
};

// Over the type-list items.
class ListInfoJsonSerializerSource final : public IJsonSerializerSource {
public:
    std::optional<JsonSerializerDescription> GetSerializerDescription(
        std::string_view typeKey, const Engine::Reflect::Type* baseType) const override;
    std::optional<JsonSerializerDescription> GetSerializerDescription(
        const Engine::Reflect::Type* instanceType, const Engine::Reflect::Type* baseType) const override;
};

namespace Detail {
// The description of a kind: a new instance of the serializer type wrapped in a proxy, or
// a proxy wrapping nothing when no serializer type is named (or it cannot serve the kind,
// which is logged as an error).
JsonSerializerDescription Describe(std::string key, const Engine::Reflect::Type* itemType,
                                   const Engine::Reflect::Type* serializerType);
}  // namespace Detail

}  // namespace Corvel::Factory::Json
