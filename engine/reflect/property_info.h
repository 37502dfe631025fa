#pragma once

#include <string>

#include "engine/lang/any.h"
#include "engine/lang/type_id.h"
#include "engine/reflect/instance.h"
#include "engine/reflect/member_info.h"

namespace Engine::Reflect {

template <typename P>
class PropertyOf;
class BoxedGetter;

// A property: a getter named like the property and/or a setter `set_` + name,
// `.Property("value", &DataSource::value, &DataSource::set_value)`.
class PropertyInfo : public MemberInfo {
public:
    const Type* PropertyType() const { return propertyType_; }
    const TypeIdentity* ValueIdentity() const { return identity_; }
    bool CanRead() const { return canRead_; }
    bool CanWrite() const { return canWrite_; }
    Visibility GetterVisibility() const { return getterVisibility_; }
    Visibility SetterVisibility() const { return setterVisibility_; }
    bool HasPublicGetter() const { return canRead_ && getterVisibility_ == Visibility::Public; }
    bool HasPublicSetter() const { return canWrite_ && setterVisibility_ == Visibility::Public; }

    // ArgumentException when the property cannot be read.
    Any GetValue(const Instance& object) const;
    // ArgumentException when it cannot be written; InvalidCastException for a value of
    // another type. Runs the after-set hook.
    void SetValue(const Instance& object, const Any& value) const;

    // Typed access; InvalidCastException unless the property's type is exactly P.
    template <typename P>
    const PropertyOf<P>& As() const;

    // A boxed reader bound to `object` (which must outlive it), its conversion to the
    // declaring type done here once. ArgumentException when the property cannot be read.
    BoxedGetter BindBoxedGetter(const Instance& object) const;

protected:
    PropertyInfo(std::string name, MemberFlags flags, const Type* propertyType, const TypeIdentity* identity,
                 bool canRead, bool canWrite)
        : MemberInfo(MemberKind::Property, std::move(name), flags),
          propertyType_(propertyType),
          identity_(identity),
          canRead_(canRead),
          canWrite_(canWrite) {}

    virtual Any Read(void* target) const = 0;
    virtual void Write(void* target, const Any& value) const = 0;
    [[noreturn]] void ThrowNotReadable() const;
    [[noreturn]] void ThrowNotWritable() const;

    template <typename P>
    friend class PropertyOf;
    friend class BoxedGetter;

private:
    friend class RegistryWriter;
    const Type* propertyType_;
    const TypeIdentity* identity_;
    bool canRead_;
    bool canWrite_;
    Visibility getterVisibility_ = Visibility::Public;
    Visibility setterVisibility_ = Visibility::Public;
};

// A property read boxed through an accessor bound once: for a reader that takes values of
// any type, each call is one indirect call of the property's boxing getter.
class BoxedGetter {
public:
    BoxedGetter() = default;
    BoxedGetter(const PropertyInfo* property, void* target) : property_(property), target_(target) {}
    explicit operator bool() const { return property_ != nullptr; }
    Any operator()() const { return property_->Read(target_); }

private:
    const PropertyInfo* property_ = nullptr;
    void* target_ = nullptr;
};

inline BoxedGetter PropertyInfo::BindBoxedGetter(const Instance& object) const {
    if (!canRead_) ThrowNotReadable();
    return BoxedGetter(this, Target(object, false));
}

// A property read through a cached accessor: resolved and bound to its object once,
// then each call is one indirect call of the property's getter.
template <typename P>
class Getter {
public:
    Getter() = default;
    Getter(const PropertyOf<P>* property, void* target) : property_(property), target_(target) {}
    explicit operator bool() const { return property_ != nullptr; }
    P operator()() const { return property_->GetFast(target_); }
    // The value without a copy, where the getter hands it out by reference; null otherwise.
    const P* Borrow() const { return property_->BorrowDirect(target_); }

private:
    const PropertyOf<P>* property_ = nullptr;
    void* target_ = nullptr;
};

template <typename P>
class Setter {
public:
    Setter() = default;
    Setter(const PropertyOf<P>* property, void* target) : property_(property), target_(target) {}
    explicit operator bool() const { return property_ != nullptr; }
    void operator()(P value) const { property_->SetFast(target_, std::move(value)); }

private:
    const PropertyOf<P>* property_ = nullptr;
    void* target_ = nullptr;
};

template <typename P>
class PropertyOf : public PropertyInfo {
public:
    P Get(const Instance& object) const { return GetDirect(Target(object, false)); }
    void Set(const Instance& object, P value) const { SetDirect(Target(object, true), std::move(value)); }

    // Accessors bound to `object` (the object must outlive them). ArgumentException when
    // the property cannot be read / written.
    Getter<P> BindGetter(const Instance& object) const {
        if (!CanRead()) ThrowNotReadable();
        return Getter<P>(this, Target(object, false));
    }
    Setter<P> BindSetter(const Instance& object) const {
        if (!CanWrite()) ThrowNotWritable();
        return Setter<P>(this, Target(object, true));
    }

    // `target` already converted to the declaring type (null for a static property).
    virtual P GetDirect(void* target) const = 0;
    // The address of the value a getter returning a const reference hands out, valid until
    // the object next changes; null for a getter that returns a value (read it with
    // GetDirect). Lets a reader compare a large value without copying it.
    virtual const P* BorrowDirect(void* target) const {
        (void)target;
        return nullptr;
    }
    // Runs the after-set hook.
    virtual void SetDirect(void* target, P value) const = 0;

    // GetDirect and SetDirect through plain function pointers, for the bound accessors that
    // run them at every call: no virtual call, and a setter without an after-set hook runs
    // no hook check (the pointer is chosen again whenever a hook is set).
    P GetFast(void* target) const { return getFast_(*this, target); }
    void SetFast(void* target, P value) const { setFast_(*this, target, std::move(value)); }

protected:
    using PropertyInfo::PropertyInfo;

    using GetCall = P (*)(const PropertyOf& property, void* target);
    using SetCall = void (*)(const PropertyOf& property, void* target, P value);
    // Set by the implementation.
    GetCall getFast_ = nullptr;
    SetCall setFast_ = nullptr;
};

template <typename P>
const PropertyOf<P>& PropertyInfo::As() const {
    if (identity_ != TypeOf<P>()) throw InvalidCastException();
    return static_cast<const PropertyOf<P>&>(*this);
}

}  // namespace Engine::Reflect
