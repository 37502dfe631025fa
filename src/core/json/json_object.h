#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "engine/lang/any.h"
#include "engine/lang/dictionary.h"
#include "engine/lang/shared_object.h"

namespace Corvel::Json {

// A JSON object: a string-keyed dictionary of JSON values, in insertion order with the
// slots of removed keys reused (see Engine::Dictionary). Keys compare by their exact code
// units. Values are Anys; nested objects are held as std::shared_ptr to a JsonObject
// and lists as std::shared_ptr<JsonList> (json_list.h), so a shallow copy shares them.
//
// Every operation of the JSON helpers takes any JsonObject; Hash is the kind the system
// makes, and CreateEmpty keeps the concrete kind when helpers make children. A plain
// JsonObject is the "plain dictionary" that record coding builds where it does not want
// a Hash; unlike a Hash its text form is its type name.
//
// A JsonObject and everything reachable from it is used by one thread at a time; it
// may be built on one thread and handed over to another.
class JsonObject : public Engine::SharedObject,
                   public Engine::Dictionary<std::string, Engine::Any>,
                   public std::enable_shared_from_this<JsonObject> {
public:
    JsonObject() = default;
    JsonObject(const JsonObject&) = default;
    JsonObject& operator=(const JsonObject&) = default;
    JsonObject(JsonObject&&) = default;
    JsonObject& operator=(JsonObject&&) = default;
    ~JsonObject() override = default;

    // A new empty object of the same concrete type.
    virtual std::shared_ptr<JsonObject> CreateEmpty() const;

    // The key's value, or null when absent; found by a view of the key without
    // building a string. Valid until the object changes.
    const Engine::Any* Get(std::string_view key) const { return Find(key); }
    Engine::Any* Get(std::string_view key) { return Find(key); }

    // The indexer's set: replaces a present key's value in its place, else adds the key.
    void SetValue(std::string_view key, Engine::Any value);
};

using JsonObjectPtr = std::shared_ptr<JsonObject>;

// How the JSON helpers take the object they work on: from a JsonObject, a pointer to one
// or a shared_ptr to any kind of one, without taking ownership. An empty one stands for
// the missing object, which the helpers refuse with "JsonObject can't be null".
class JsonRef {
public:
    JsonRef(std::nullptr_t) {}  // NOLINT: implicit on purpose, like a pointer
    JsonRef(JsonObject* object) : object_(object) {}
    JsonRef(JsonObject& object) : object_(&object) {}
    template <typename T>
    requires std::is_base_of_v<JsonObject, T> JsonRef(const std::shared_ptr<T>& object) : object_(object.get()) {}

    JsonObject* get() const { return object_; }
    JsonObject* operator->() const { return object_; }
    JsonObject& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    JsonObject* object_ = nullptr;
};

// The read-only form of JsonRef.
class JsonView {
public:
    JsonView(std::nullptr_t) {}  // NOLINT: implicit on purpose, like a pointer
    JsonView(const JsonObject* object) : object_(object) {}
    JsonView(const JsonObject& object) : object_(&object) {}
    JsonView(JsonRef object) : object_(object.get()) {}
    template <typename T>
    requires std::is_base_of_v<JsonObject, T> JsonView(const std::shared_ptr<T>& object) : object_(object.get()) {}

    const JsonObject* get() const { return object_; }
    const JsonObject* operator->() const { return object_; }
    const JsonObject& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    const JsonObject* object_ = nullptr;
};

// The object a value holds, or null; the value keeps it alive while unchanged.
const JsonObject* AsJsonObject(const Engine::Any& value);
JsonObjectPtr ToJsonObjectPtr(const Engine::Any& value);

}  // namespace Corvel::Json
