/*
 * Reaches registered lists and values through their type's operations table, so no element type
 * appears in this code. ListView fetches the table once in its constructor, and Set, Add and Clear
 * pass through Writable, which refuses read-only instances. OwnedValue pairs the table's newValue
 * with its deleteValue, so type_ and value_ must change together.
 */
#include "engine/reflect/list_view.h"

#include "engine/lang/errors.h"
#include "engine/reflect/detail/type_ops.h"

namespace Engine::Reflect {

ListView::ListView(const Instance& list) : list_(list), ops_(nullptr) {
    // An instance without a type leaves ops_ null and so fails below with the same exception as a
    // non-list.
    if (list.GetType() != nullptr) ops_ = list.GetType()->List();
    if (list.IsNull() || ops_ == nullptr) throw ArgumentException("The instance is not an array or list.");
}

const Type* ListView::ElementType() const { return list_.GetType()->ElementType(); }

int32_t ListView::Count() const { return ops_->count(list_.Pointer()); }

Any ListView::Get(int32_t index) const { return ops_->get(list_.Pointer(), index); }

void* ListView::Writable() const {
    if (list_.IsReadOnly())
        throw InvalidOperationException("The list is held in an Any and cannot be changed in place.");
    return list_.Pointer();
}

void ListView::Set(int32_t index, const Any& item) const { ops_->set(Writable(), index, item); }

void ListView::Add(const Any& item) const { ops_->add(Writable(), item); }

void ListView::Clear() const { ops_->clear(Writable()); }

Instance ListView::ItemInstance(int32_t index) const {
    if (ops_->address == nullptr) throw NotSupportedException("The items of this list cannot be reached in place.");
    // The item takes over the list's read-only state; otherwise a list held in an Any could be
    // changed through its items.
    return Instance(ops_->address(list_.Pointer(), index), ElementType(), list_.IsReadOnly());
}

OwnedValue::OwnedValue(const Type* type) : type_(type) {
    if (type == nullptr || type->Ops() == nullptr || type->Ops()->newValue == nullptr) {
        throw NotSupportedException("The registry cannot make a value of this type.");
    }
    value_ = type->Ops()->newValue(nullptr);
}

OwnedValue OwnedValue::CopyOf(const Any& value) {
    const Instance held = Instance::Of(value);
    const Type* type = held.GetType();
    // Contents that come back writable are refused too: only a read-only instance counts here as a
    // held value.
    if (held.IsNull() || !held.IsReadOnly() || type->Ops() == nullptr || type->Ops()->newValue == nullptr) {
        throw InvalidCastException("The Any holds no value the registry can copy.");
    }
    return OwnedValue(type, type->Ops()->newValue(held.Pointer()));
}

OwnedValue::OwnedValue(OwnedValue&& other) noexcept : type_(other.type_), value_(other.value_) {
    other.value_ = nullptr;
}

OwnedValue& OwnedValue::operator=(OwnedValue&& other) noexcept {
    if (this != &other) {
        // Must run before type_ changes, since the old value has to be freed by the type that made
        // it.
        if (value_ != nullptr) type_->Ops()->deleteValue(value_);
        type_ = other.type_;
        value_ = other.value_;
        other.value_ = nullptr;
    }
    return *this;
}

OwnedValue::~OwnedValue() {
    if (value_ != nullptr) type_->Ops()->deleteValue(value_);
}

Any OwnedValue::ToAny() const {
    // A moved-from object has a null value_ and boxes to a null Any instead of throwing.
    if (value_ == nullptr || type_->Ops()->box == nullptr) return Any();
    return type_->Ops()->box(value_);
}

}  // namespace Engine::Reflect
