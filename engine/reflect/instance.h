#pragma once

#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/lang/any.h"
#include "engine/lang/errors.h"
#include "engine/reflect/type.h"

namespace Engine::Reflect {

// The object a member is read, written or called on: a borrowed pointer to a live
// object together with the registered type of what it points at. Every member
// operation of the registry takes one; static members take the empty Instance.
//
// Make one from a typed pointer (`Instance::Of(&record)`, `Instance::Of(component)`),
// from a shared pointer, or from an Any. For a polymorphic class the instance takes
// the object's dynamic type where that type is registered, so a member of a derived
// class is found through a pointer to its base. An Instance never owns: the object
// (or the Any it came from) must outlive it.
//
// Values held in an Any (numbers, strings, structs) sit in a box the Any's copies
// share, so an Instance made from such an Any is read-only: writing through it raises
// InvalidOperationException. To edit a boxed value, copy it into an OwnedValue, edit
// that, and box it again. Class objects in an Any (shared objects, engine-object
// handles) are writable.
class Instance {
public:
    // How the scene runtime turns an engine-object handle held in an Any into the
    // object: it raises NullReferenceException for a destroyed object.
    using HandleAccess = Instance (*)(const Any& handle);

    Instance() = default;
    // `object` must point at an object of exactly `type` (not at a subobject of it).
    Instance(void* object, const Type* type, bool readOnly = false)
        : object_(object), type_(type), readOnly_(readOnly) {}

    // ArgumentException when neither T nor the object's dynamic type is registered.
    template <typename T>
    static Instance Of(T* object);
    template <typename T>
    static Instance Of(const std::shared_ptr<T>& object) {
        return Of(object.get());
    }
    // Null gives the empty instance.
    static Instance Of(const Any& value);

    static void SetHandleAccess(HandleAccess access);

    bool IsNull() const { return object_ == nullptr; }
    void* Pointer() const { return object_; }
    const Type* GetType() const { return type_; }
    bool IsReadOnly() const { return readOnly_; }

    // The pointer converted to `target` (this type, a base class or an interface, walked
    // through the registered bases); null when `target` is none of them.
    void* PointerAs(const Type* target) const;
    // The same instance seen as its object's dynamic type, where that is registered.
    Instance Refined() const;

private:
    [[noreturn]] static void ThrowUnregistered(std::string_view name);
    static void* Convert(void* object, const Type* from, const Type* target);

    void* object_ = nullptr;
    const Type* type_ = nullptr;
    bool readOnly_ = false;
};

template <typename T>
Instance Instance::Of(T* object) {
    using U = std::remove_cv_t<T>;
    if (object == nullptr) return Instance();
    const Type* type = Type::Of<U>();
    void* pointer = const_cast<void*>(static_cast<const void*>(object));
    if constexpr (std::is_polymorphic_v<U>) {
        const std::type_info& info = typeid(*object);
        if (info == typeid(U) && type != nullptr && type->IsRegistered())
            return Instance(pointer, type, std::is_const_v<T>);
        const TypeIdentity* dynamic = TypeIdentity::Find(info);
        if (dynamic != nullptr && dynamic->descriptor != nullptr &&
            static_cast<const Type*>(dynamic->descriptor)->IsRegistered()) {
            return Instance(const_cast<void*>(dynamic_cast<const void*>(object)),
                            static_cast<const Type*>(dynamic->descriptor), std::is_const_v<T>);
        }
    }
    if (type == nullptr || !type->IsRegistered()) ThrowUnregistered(TypeOf<U>()->name);
    return Instance(pointer, type, std::is_const_v<T>);
}

}  // namespace Engine::Reflect
