#pragma once

#include <cstdint>

#include "engine/lang/any.h"
#include "engine/reflect/instance.h"

namespace Engine::Reflect {

struct ListOps;

// Item access to an array or list reached through the registry (a list field's
// ValueInstance, a list made by CreateInstance). Items go in and out as Anys holding
// exactly the element type; a read-only instance can be read, not changed.
class ListView {
public:
    // ArgumentException when `list` is not an array or list.
    explicit ListView(const Instance& list);

    const Type* ElementType() const;
    int32_t Count() const;
    Any Get(int32_t index) const;
    void Set(int32_t index, const Any& item) const;
    // NotSupportedException for a fixed-size array.
    void Add(const Any& item) const;
    void Clear() const;
    // Item `index` in place, typed by the element type (value items only).
    Instance ItemInstance(int32_t index) const;

private:
    void* Writable() const;

    Instance list_;
    const ListOps* ops_;
};

// A value of a registered value type owned on the heap, for building or editing a
// value through the registry: make it (default or a copy of a boxed value), write its
// fields through Get(), then box it again with ToAny().
class OwnedValue {
public:
    // A default value; NotSupportedException when `type` is not a value type the registry can make.
    explicit OwnedValue(const Type* type);
    // A copy of the value `value` holds; InvalidCastException when it holds no value type.
    static OwnedValue CopyOf(const Any& value);

    OwnedValue(OwnedValue&& other) noexcept;
    OwnedValue& operator=(OwnedValue&& other) noexcept;
    OwnedValue(const OwnedValue&) = delete;
    OwnedValue& operator=(const OwnedValue&) = delete;
    ~OwnedValue();

    Instance Get() const { return Instance(value_, type_); }
    const Type* GetType() const { return type_; }
    Any ToAny() const;

private:
    OwnedValue(const Type* type, void* value) : type_(type), value_(value) {}

    const Type* type_ = nullptr;
    void* value_ = nullptr;
};

}  // namespace Engine::Reflect
