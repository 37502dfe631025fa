#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/factory/json/json_serializer_source.h"
#include "app/factory/json/proxy_json_serializer.h"
#include "core/json/json_values_utils.h"
#include "engine/core/log.h"
#include "engine/lang/enumerable.h"
#include "engine/lang/format.h"
#include "engine/lang/generator.h"
#include "engine/lang/text.h"
#include "engine/lang/type_id.h"

namespace Corvel::Factory::Json {

// Hands serializers of other record kinds to serializers that need them. Nothing in the
// game implements one; the serializers pass it on.
class ISerializerProvider {
public:
    virtual ~ISerializerProvider() = default;
    virtual ObjectPtr GetSerializer(const Engine::Reflect::Type* recordType) = 0;
    template <typename T>
    std::shared_ptr<T> GetSerializer() {
        return std::dynamic_pointer_cast<T>(GetSerializer(Engine::Reflect::Type::Of<T>()));
    }
};

class ISerializerProviderReceiver {
public:
    virtual ~ISerializerProviderReceiver() = default;
    virtual void HandleProvider(ISerializerProvider* provider) = 0;
};

// Writes records of the kinds behind the interface T as JSON objects carrying their fields
// and "type", their kind's type key, and reads such objects back into new records of that
// kind. Kinds come from the registry's type items (first the factory type items, then the
// type lists) and only kinds assignable to T are ever made; the entry of each key and
// record type is found once and kept until ClearCache.
//
// Reading never raises: a blank "type" reads as none silently, a key no kind of T has reads
// as none with "No serializer for key \"{0}\"" logged, and a serializer that throws on bad
// field values is logged and the record reads as none.
template <typename T>
class BaseSerializer : public ISerializerProviderReceiver {
public:
    using Record = std::shared_ptr<T>;

    struct InternalSerializer : ISerializerProviderReceiver {
        std::string key;
        const Engine::Reflect::Type* instanceType = nullptr;
        std::shared_ptr<IObjectJsonSerializer> serializer;
        // Makes a new record of the kind; none when the kind cannot be made.
        std::function<ObjectPtr()> create;

        void HandleProvider(ISerializerProvider* provider) override {
            if (auto* receiver = dynamic_cast<ISerializerProviderReceiver*>(serializer.get())) {
                receiver->HandleProvider(provider);
            }
        }
    };
    using Entry = std::shared_ptr<InternalSerializer>;

    BaseSerializer() : state_(std::make_shared<State>()) {
        state_->_sources.push_back(std::make_shared<FactoryInfoJsonSerializerSource>());
        state_->_sources.push_back(std::make_shared<ListInfoJsonSerializerSource>());
    }

    // Writes "type" and then the record's fields; a none record removes "type". False
    // (with the error logged) when no kind fits the record.
    bool Serialize(const Record& item, Corvel::Json::JsonRef json) { return SerializeWith(*state_, item, json); }

    // The list under `key`, one object per record, none records as empty objects; no key for an
    // empty sequence.
    template <typename L>
    void SerializeList(const L& items, std::string_view key, Corvel::Json::JsonRef json) {
        Corvel::Json::JsonBaseUtils::CheckJsonObject(json);
        json->Remove(key);
        auto list = std::make_shared<Corvel::Json::JsonList>();
        for (const auto& item : items) {
            const Corvel::Json::JsonObjectPtr child = Corvel::Json::JsonValuesUtils::CreateEmpty(json);
            SerializeWith(*state_, Record(item), child);
            list->push_back(Engine::Any(child));
        }
        if (!list->empty()) json->SetValue(key, Engine::Any(std::move(list)));
    }

    Record Deserialize(Corvel::Json::JsonView json) { return DeserializeWith(*state_, json); }

    // Fills an existing record of the named kind; false for a blank or unknown "type" or a
    // record of another kind.
    bool Deserialize(const Record& item, Corvel::Json::JsonView json) {
        const Entry entry = FindForJson(*state_, json);
        if (entry == nullptr || item == nullptr) return false;
        ObjectPtr object = std::dynamic_pointer_cast<Engine::SharedObject>(item);
        if (object == nullptr || !IsOfKind(*entry, *object)) return false;
        return Fill(*entry, object, json);
    }

    // Lazily, one record (or none) per child object of the list under `key`; each
    // enumeration reads the list again. The sequence shares the serializer's entries, so it
    // stays valid after the serializer is gone; it keeps a shared JSON object alive, while an
    // object not held by a shared_ptr must outlive it.
    Engine::Enumerable<Record> DeserializeList(std::string_view key, Corvel::Json::JsonView json) {
        Corvel::Json::JsonBaseUtils::CheckJsonObject(json);
        std::shared_ptr<const Corvel::Json::JsonObject> owner = json->weak_from_this().lock();
        return Engine::Enumerable<Record>::FromGenerator(&EnumerateList, state_, std::move(owner), json.get(),
                                                         std::string(key));
    }
    void DeserializeList(std::vector<Record>& collection, std::string_view key, Corvel::Json::JsonView json) {
        collection.clear();
        for (const Record& record : DeserializeList(key, json)) collection.push_back(record);
    }

    // Registers by hand; the entry replaces one with exactly the same key (letter case counts
    // here, while look-ups ignore it and take the first match). False for an empty key.
    template <typename TItem>
    requires std::is_base_of_v<T, TItem> && std::is_base_of_v<Engine::SharedObject, TItem>
    bool SetSerializer(std::string_view key,
                       std::shared_ptr<Corvel::Json::IJsonSerializer<std::shared_ptr<TItem>>> serializer) {
        if (key.empty()) return false;
        auto& entries = state_->_serializers;
        for (auto at = entries.begin(); at != entries.end(); ++at) {
            if ((*at)->key == key) {
                entries.erase(at);
                break;
            }
        }
        auto entry = std::make_shared<InternalSerializer>();
        entry->key = std::string(key);
        entry->instanceType = Engine::Reflect::Type::Of<TItem>();
        entry->serializer = std::make_shared<ProxyJsonSerializer<TItem>>(std::move(serializer));
        entry->create = [] { return ObjectPtr(std::make_shared<TItem>()); };
        if (state_->_provider != nullptr) entry->HandleProvider(state_->_provider);
        entries.push_back(std::move(entry));
        return true;
    }

    Entry GetSerializer(std::string_view key, bool create) { return FindByKey(*state_, key, create); }
    Entry GetSerializer(const Engine::Reflect::Type* instanceType, bool create) {
        return FindByType(*state_, instanceType, create);
    }
    void ClearCache() { state_->_serializers.clear(); }

    void HandleProvider(ISerializerProvider* provider) override {
        state_->_provider = provider;
        // A copy: a receiver may register serializers while it is told.
        const std::vector<Entry> entries = state_->_serializers;
        for (const Entry& entry : entries) entry->HandleProvider(provider);
    }

private:
    struct State {
        ISerializerProvider* _provider = nullptr;
        std::vector<std::shared_ptr<IJsonSerializerSource>> _sources;
        std::vector<Entry> _serializers;
    };

    static Entry MakeEntry(State& state, JsonSerializerDescription description) {
        auto entry = std::make_shared<InternalSerializer>();
        entry->key = std::move(description.key);
        entry->instanceType = description.instanceType;
        entry->serializer = std::move(description.serializer);
        const Engine::Reflect::Type* type = entry->instanceType;
        entry->create = [type]() -> ObjectPtr {
            if (type == nullptr || !type->IsClass() || !type->HasFactory()) return nullptr;
            return type->CreateInstance().template As<ObjectPtr>();
        };
        if (state._provider != nullptr) entry->HandleProvider(state._provider);
        state._serializers.push_back(entry);
        return entry;
    }

    static Entry FindByKey(State& state, std::string_view key, bool create) {
        for (const Entry& entry : state._serializers) {
            if (Engine::Text::EqualsIgnoreCase(entry->key, key)) return entry;
        }
        if (create) {
            const auto sources = state._sources;
            for (const auto& source : sources) {
                if (auto description = source->GetSerializerDescription(key, Engine::Reflect::Type::Of<T>())) {
                    return MakeEntry(state, std::move(*description));
                }
            }
        }
        Engine::Log::Error(Engine::Format("No serializer for key \"{0}\"", key));
        return nullptr;
    }

    static Entry FindByType(State& state, const Engine::Reflect::Type* instanceType, bool create) {
        for (const Entry& entry : state._serializers) {
            if (entry->instanceType == instanceType && instanceType != nullptr) return entry;
        }
        if (create && instanceType != nullptr) {
            const auto sources = state._sources;
            for (const auto& source : sources) {
                if (auto description = source->GetSerializerDescription(instanceType, Engine::Reflect::Type::Of<T>())) {
                    return MakeEntry(state, std::move(*description));
                }
            }
        }
        Engine::Log::Error(Engine::Format("No serializer for type \"{0}\"",
                                          instanceType == nullptr ? std::string_view() : instanceType->Name()));
        return nullptr;
    }

    static const Engine::Reflect::Type* RuntimeType(const Engine::SharedObject& object) {
        const Engine::TypeIdentity* identity = Engine::TypeIdentity::Find(typeid(object));
        return identity == nullptr ? nullptr : static_cast<const Engine::Reflect::Type*>(identity->descriptor);
    }

    static bool IsOfKind(const InternalSerializer& entry, const Engine::SharedObject& object) {
        return entry.instanceType != nullptr && entry.instanceType == RuntimeType(object);
    }

    static bool SerializeWith(State& state, const Record& item, Corvel::Json::JsonRef json) {
        Corvel::Json::JsonBaseUtils::CheckJsonObject(json);
        if (item == nullptr) {
            json->Remove("type");
            return true;
        }
        ObjectPtr object = std::dynamic_pointer_cast<Engine::SharedObject>(item);
        const Entry entry = FindByType(state, object == nullptr ? nullptr : RuntimeType(*object), true);
        if (entry == nullptr) return false;
        json->SetValue("type", Engine::Any(entry->key));
        entry->serializer->Serialize(object, json);
        return true;
    }

    static Entry FindForJson(State& state, Corvel::Json::JsonView json) {
        const std::string type = json ? Corvel::Json::JsonValuesUtils::GetString(json, "type") : std::string();
        if (Engine::Text::IsWhiteSpace(type)) return nullptr;
        return FindByKey(state, type, true);
    }

    static bool Fill(const InternalSerializer& entry, ObjectPtr& object, Corvel::Json::JsonView json) {
        try {
            entry.serializer->Deserialize(object, json);
            return true;
        } catch (const std::exception& error) {
            Engine::Log::Error(Engine::Format("Can't read {0} record: {1}", entry.key, error.what()));
            return false;
        }
    }

    static Record DeserializeWith(State& state, Corvel::Json::JsonView json) {
        const Entry entry = FindForJson(state, json);
        if (entry == nullptr) return nullptr;
        ObjectPtr object = entry->create ? entry->create() : nullptr;
        Record record = std::dynamic_pointer_cast<T>(object);
        if (record == nullptr) {
            Engine::Log::Error(Engine::Format("Can't create {0} record", entry->key));
            return nullptr;
        }
        return Fill(*entry, object, json) ? record : nullptr;
    }

    static Engine::Generator<Record> EnumerateList(std::shared_ptr<State> state,
                                                   std::shared_ptr<const Corvel::Json::JsonObject> owner,
                                                   const Corvel::Json::JsonObject* json, std::string key) {
        (void)owner;
        for (const Corvel::Json::JsonObjectPtr& child :
             Corvel::Json::JsonValuesUtils::GetChildren<Corvel::Json::JsonObjectPtr>(json, key)) {
            co_yield DeserializeWith(*state, child);
        }
    }

    std::shared_ptr<State> state_;
};

}  // namespace Corvel::Factory::Json
