#pragma once

#include <memory>

#include "core/json/json_serializer.h"
#include "engine/lang/errors.h"
#include "engine/lang/shared_object.h"
#include "engine/reflect/type.h"

namespace Corvel::Factory::Json {

// A record of any kind, as the polymorphic serializers pass it around.
using ObjectPtr = std::shared_ptr<Engine::SharedObject>;
using IObjectJsonSerializer = Corvel::Json::IJsonSerializer<ObjectPtr>;

// Serializes the records of one kind R: the erased form passes each record as an R
// (none stays none; a record of another kind is an invalid cast). Wrapping nothing, it
// writes and reads no fields.
template <typename R>
class ProxyJsonSerializer final : public IObjectJsonSerializer {
public:
    using Original = Corvel::Json::IJsonSerializer<std::shared_ptr<R>>;

    explicit ProxyJsonSerializer(std::shared_ptr<Original> original = nullptr) : original(std::move(original)) {}

    std::shared_ptr<Original> original;

    void Serialize(const ObjectPtr& item, Corvel::Json::JsonRef data) override {
        if (original == nullptr) return;
        original->Serialize(Cast(item), data);
    }
    void Deserialize(ObjectPtr& item, Corvel::Json::JsonView data) override {
        if (original == nullptr) return;
        std::shared_ptr<R> typed = Cast(item);
        original->Deserialize(typed, data);
    }

private:
    static std::shared_ptr<R> Cast(const ObjectPtr& item) {
        if (item == nullptr) return nullptr;
        std::shared_ptr<R> typed = std::dynamic_pointer_cast<R>(item);
        if (typed == nullptr) throw Engine::InvalidCastException("Specified cast is not valid.");
        return typed;
    }
};

// What a serializer type named by data implements, so that the factory can wrap an instance
// made by the registry without knowing its record kind at compile time.
class IRecordJsonSerializer {
public:
    virtual ~IRecordJsonSerializer() = default;
    // Whether it can serialize records of `type` (the kind itself or one derived from it).
    virtual bool Accepts(const Engine::Reflect::Type* type) const = 0;
    // The erased proxy over `self`, which is this object.
    virtual std::shared_ptr<IObjectJsonSerializer> MakeProxy(const ObjectPtr& self) const = 0;
};

// Base of the registered serializer classes of records of kind R.
template <typename R>
class JsonRecordSerializer : public Engine::SharedObject,
                             public Corvel::Json::IJsonSerializer<std::shared_ptr<R>>,
                             public IRecordJsonSerializer {
public:
    bool Accepts(const Engine::Reflect::Type* type) const override {
        const Engine::Reflect::Type* own = Engine::Reflect::Type::Of<R>();
        return own != nullptr && type != nullptr && own->IsAssignableFrom(type);
    }
    std::shared_ptr<IObjectJsonSerializer> MakeProxy(const ObjectPtr& self) const override {
        return std::make_shared<ProxyJsonSerializer<R>>(
            std::dynamic_pointer_cast<Corvel::Json::IJsonSerializer<std::shared_ptr<R>>>(self));
    }
};

}  // namespace Corvel::Factory::Json
