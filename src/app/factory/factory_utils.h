#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/db/db_item.h"
#include "app/factory/factory_item_type_info.h"
#include "core/json/json_object.h"
#include "engine/reflect/type.h"

namespace Corvel::Factory {

// Creates records of the kind a type key names. Only registered kinds named by a type
// item and assignable to the asked base can be made, so data never makes an arbitrary class.
class FactoryUtils {
public:
    FactoryUtils() = delete;

    // The first type item (registry order) whose key equals `key` ignoring letter case and
    // whose type can be assigned to `baseType`; none when no item fits.
    static Engine::Ref<IFactoryItemTypeInfo> FindByBaseType(const Engine::Reflect::Type* baseType,
                                                            std::string_view key);
    template <typename T>
    static Engine::Ref<IFactoryItemTypeInfo> FindByBaseType(std::string_view key) {
        return FindByBaseType(Engine::Reflect::Type::Of<T>(), key);
    }
    // The first type item whose type is exactly `type`.
    static Engine::Ref<IFactoryItemTypeInfo> FindTypeInfo(const Engine::Reflect::Type* type);

    // A new T of the kind the key names; none, with the warning "Unknown {T} type key: {key}",
    // when no kind fits.
    template <typename T>
    static std::shared_ptr<T> CreateInstance(std::string_view typeKey) {
        const Engine::Reflect::Type* base = Engine::Reflect::Type::Of<T>();
        return std::dynamic_pointer_cast<T>(CreateObject(base, typeKey, base == nullptr ? "" : base->FullName()));
    }
    // Reads the type key under the JSON key `typeKey`, creates the record and lets it decode
    // the same object.
    template <typename T>
    static std::shared_ptr<T> CreateFromJson(Corvel::Json::JsonView json, std::string_view typeKey);

    static void DescribeType(Engine::Reflect::Module& module);

private:
    static std::shared_ptr<Engine::SharedObject> CreateObject(const Engine::Reflect::Type* baseType,
                                                              std::string_view typeKey, std::string_view baseName);
    static std::string ReadTypeKey(Corvel::Json::JsonView json, std::string_view typeKey);
};

template <typename T>
std::shared_ptr<T> FactoryUtils::CreateFromJson(Corvel::Json::JsonView json, std::string_view typeKey) {
    std::shared_ptr<T> instance = CreateInstance<T>(ReadTypeKey(json, typeKey));
    if (instance != nullptr) instance->Decode(json);
    return instance;
}

}  // namespace Corvel::Factory
