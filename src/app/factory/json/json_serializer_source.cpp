/*
 * Builds the descriptions from which BaseSerializer makes its entries: key, record type and a
 * ready serializer. One source searches the factory type items and the other the type lists, each
 * by key or by record type, and both pass what they find to Detail::Describe. An empty optional
 * means the source has no such kind, and BaseSerializer then asks its next source. Each successful
 * call makes a new serializer or proxy; reuse comes from the entries BaseSerializer keeps.
 */
#include "app/factory/json/json_serializer_source.h"

#include <utility>

#include "app/factory/factory_item_type_info.h"
#include "app/factory/factory_utils.h"
#include "app/factory/serializable_type_list_info.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"

namespace Corvel::Factory::Json {

namespace Reflect = Engine::Reflect;

namespace Detail {

JsonSerializerDescription Describe(std::string key, const Reflect::Type* itemType,
                                   const Reflect::Type* serializerType) {
    JsonSerializerDescription description{std::move(key), itemType, nullptr};
    if (serializerType != nullptr) {
        ObjectPtr made;
        if (serializerType->IsClass() && serializerType->HasFactory()) {
            made = serializerType->CreateInstance().As<ObjectPtr>();
        }
        // When nothing was created, the cast of a null pointer gives null, so that case reaches
        // the same error as a serializer of the wrong kind.
        const auto* typed = dynamic_cast<const IRecordJsonSerializer*>(made.get());
        if (typed != nullptr && typed->Accepts(itemType)) {
            // The proxy is built from the shared pointer, not from `typed`, so that it can share
            // ownership and keep the instance alive after `made` goes out of scope.
            description.serializer = typed->MakeProxy(made);
        } else {
            Engine::Log::Error(Engine::Format("Serializer {0} can't serialize {1}", serializerType->FullName(),
                                              itemType == nullptr ? std::string_view("none") : itemType->FullName()));
        }
    }
    // BaseSerializer calls the serializer without a null test, so a description must always carry
    // one. With this empty proxy a record is still written with its "type", but without fields.
    if (description.serializer == nullptr)
        description.serializer = std::make_shared<ProxyJsonSerializer<Engine::SharedObject>>();
    return description;
}

}  // namespace Detail

std::optional<JsonSerializerDescription> FactoryInfoJsonSerializerSource::GetSerializerDescription(
    std::string_view typeKey, const Reflect::Type* baseType) const {
    const Engine::Ref<IFactoryItemTypeInfo> item = FactoryUtils::FindByBaseType(baseType, typeKey);
    const Engine::Ref<SerializableFactoryItemTypeInfo> serializable = item.As<SerializableFactoryItemTypeInfo>();
    // The search stops at the first fitting item, even one that isn't serializable; a serializable
    // item with the same key further on isn't tried.
    if (!serializable) return std::nullopt;
    return Detail::Describe(serializable->key(), serializable->GetItemType(), serializable->GetSerializerType());
}

std::optional<JsonSerializerDescription> FactoryInfoJsonSerializerSource::GetSerializerDescription(
    const Reflect::Type* instanceType, const Reflect::Type* baseType) const {
    (void)baseType;
    // SerializeWith passes the run-time type of a record it already holds as T, which is why the
    // base can go unused.
    const Engine::Ref<IFactoryItemTypeInfo> item = FactoryUtils::FindTypeInfo(instanceType);
    const Engine::Ref<SerializableFactoryItemTypeInfo> serializable = item.As<SerializableFactoryItemTypeInfo>();
    if (!serializable) return std::nullopt;
    return Detail::Describe(serializable->key(), serializable->GetItemType(), serializable->GetSerializerType());
}

std::optional<JsonSerializerDescription> ListInfoJsonSerializerSource::GetSerializerDescription(
    std::string_view typeKey, const Reflect::Type* baseType) const {
    const auto* entry = SerializableTypeListUtils::FindByBaseType(baseType, typeKey);
    if (entry == nullptr) return std::nullopt;
    // The description carries the entry's own spelling of the key, not the `typeKey` asked for,
    // and that spelling is what gets written as "type".
    return Detail::Describe(entry->key(), entry->GetItemType(), entry->GetSerializerType());
}

std::optional<JsonSerializerDescription> ListInfoJsonSerializerSource::GetSerializerDescription(
    const Reflect::Type* instanceType, const Reflect::Type* baseType) const {
    (void)baseType;
    const auto* entry = SerializableTypeListUtils::FindByInstanceType(instanceType);
    if (entry == nullptr) return std::nullopt;
    return Detail::Describe(entry->key(), entry->GetItemType(), entry->GetSerializerType());
}

}  // namespace Corvel::Factory::Json
