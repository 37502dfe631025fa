#pragma once

#include <string>

#include "engine/lang/any.h"
#include "engine/lang/type_id.h"
#include "engine/reflect/instance.h"
#include "engine/reflect/member_info.h"

namespace Engine::Reflect {

template <typename M>
class FieldOf;

// A data member: `.Field("mass", &RigidBody::mass)` for an instance field, a pointer to
// a static data member for a static one.
class FieldInfo : public MemberInfo {
public:
    // How the member holds its value: in place (numbers, strings, structs, lists), as a
    // handle to an object of the field's type (shared pointers, engine-object handles),
    // or as an untyped Any.
    enum class Storage : uint8_t { Value, Reference, Boxed };

    // The field's type; for a handle the type of the object it refers to.
    const Type* FieldType() const { return fieldType_; }
    // The member's own C++ type (std::shared_ptr<Foo> for a handle field).
    const TypeIdentity* ValueIdentity() const { return identity_; }
    Storage GetStorage() const { return storage_; }

    // Whether stored data (templates, records coded by their fields) keeps the field:
    // public fields not marked DoNotStore, and any field marked Stored.
    bool IsSerializable() const;
    // The engine's own storing test, which differs for non-public fields: a private
    // field only when marked Stored, any other field unless marked DoNotStore.
    bool IsEngineSerialized() const;

    Any GetValue(const Instance& object) const;
    // Writes the value (InvalidCastException for a value of another type; a null Any
    // writes the default), then runs the registration block's after-set hook.
    void SetValue(const Instance& object, const Any& value) const;

    // What the field holds, in place: for a value field an instance of the field's
    // type over the member itself (writable when `object` is), so nested records are
    // read and written without copies; for a handle field the object it refers to
    // (empty when none); for an Any field what the Any holds.
    Instance ValueInstance(const Instance& object) const;

    // Typed access; InvalidCastException unless the member's type is exactly M.
    template <typename M>
    const FieldOf<M>& As() const;

protected:
    FieldInfo(std::string name, MemberFlags flags, const Type* fieldType, const TypeIdentity* identity, Storage storage)
        : MemberInfo(MemberKind::Field, std::move(name), flags),
          fieldType_(fieldType),
          identity_(identity),
          storage_(storage) {}

    // `target` is the object already converted to the declaring type (null for a static field).
    virtual Any Read(void* target) const = 0;
    virtual void Write(void* target, const Any& value) const = 0;
    virtual void* Address(void* target) const = 0;

    template <typename M>
    friend class FieldOf;

private:
    const Type* fieldType_;
    const TypeIdentity* identity_;
    Storage storage_;
};

template <typename M>
class FieldOf : public FieldInfo {
public:
    const M& Get(const Instance& object) const { return *static_cast<const M*>(Address(Target(object, false))); }
    // Runs the after-set hook, as SetValue does.
    void Set(const Instance& object, M value) const {
        void* target = Target(object, true);
        *static_cast<M*>(Address(target)) = std::move(value);
        AfterSet(target);
    }
    // The member itself; writes through it run no hook.
    M& Ref(const Instance& object) const { return *static_cast<M*>(Address(Target(object, true))); }

protected:
    using FieldInfo::FieldInfo;
};

template <typename M>
const FieldOf<M>& FieldInfo::As() const {
    if (identity_ != TypeOf<M>()) throw InvalidCastException();
    return static_cast<const FieldOf<M>&>(*this);
}

}  // namespace Engine::Reflect
