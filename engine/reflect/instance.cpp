/*
 * Pairs an object's address with its registered type and moves that pair between the types of one
 * object. Building from an Any branches on the kind of value held: handles go to an installed
 * callback, shared objects are resolved by their runtime class, and other values use the pointer
 * operation of their registered type. PointerAs then walks the registered casts to reach a base or
 * interface.
 */
#include "engine/reflect/instance.h"

#include <atomic>
#include <string>

#include "engine/lang/shared_object.h"
#include "engine/reflect/detail/type_ops.h"

namespace Engine::Reflect {

namespace {

// Holds the one process-wide callback for handles; it stays null until SetHandleAccess installs
// one.
std::atomic<Instance::HandleAccess> handleAccess{nullptr};

// A descriptor may exist for a type that was never registered, so both conditions are checked.
const Type* RegisteredDescriptor(const TypeIdentity* identity) {
    if (identity == nullptr || identity->descriptor == nullptr) return nullptr;
    const Type* type = static_cast<const Type*>(identity->descriptor);
    return type->IsRegistered() ? type : nullptr;
}

}  // namespace

// Depth-first through the registered base class and interfaces.
void* Instance::Convert(void* object, const Type* from, const Type* target) {
    // Each link's cast may shift the address, so the pointer is converted step by step, never
    // reinterpreted. The base class is tried before the interfaces, and the first path that
    // reaches the target decides the result.
    if (from == target) return object;
    if (from->base_.type != nullptr && from->base_.cast != nullptr) {
        if (void* found = Convert(from->base_.cast(object), from->base_.type, target)) return found;
    }
    for (const auto& link : from->interfaceLinks_) {
        if (void* found = Convert(link.cast(object), link.type, target)) return found;
    }
    return nullptr;
}

void Instance::SetHandleAccess(HandleAccess access) { handleAccess.store(access); }

void Instance::ThrowUnregistered(std::string_view name) {
    throw ArgumentException("The type " + std::string(name) + " is not registered.");
}

Instance Instance::Of(const Any& value) {
    switch (value.Kind()) {
        case AnyKind::Null:
            return Instance();
        case AnyKind::Handle: {
            // Loaded once, so the null check and the call see the same pointer.
            const HandleAccess access = handleAccess.load();
            if (access == nullptr) throw NotSupportedException("No engine-object handles are known to the registry.");
            return access(value);
        }
        case AnyKind::Object: {
            const auto root = value.As<std::shared_ptr<SharedObject>>();  // the Any keeps the object alive
            SharedObject* object = root.get();
            if (const Type* dynamic = RegisteredDescriptor(TypeIdentity::Find(typeid(*object)))) {
                // The cast to void* yields the start of the most derived object, the address that
                // must accompany its dynamic type.
                return Instance(dynamic_cast<void*>(object), dynamic);
            }
            // An unregistered class: take the nearest type the Any knows that the registry does.
            if (const Type* known = RegisteredDescriptor(value.Type())) {
                bool readOnly = false;
                if (known->Ops() != nullptr && known->Ops()->pointerInAny != nullptr) {
                    // The readOnly result is ignored on purpose here: class objects stay writable.
                    if (void* pointer = known->Ops()->pointerInAny(value, readOnly)) return Instance(pointer, known);
                }
            }
            // Last resort: the object is still usable, but only as the root object type.
            return Instance(object, Type::Object());
        }
        default: {
            const Type* type = RegisteredDescriptor(value.Type());
            if (type == nullptr || type->Ops() == nullptr || type->Ops()->pointerInAny == nullptr) {
                ThrowUnregistered(value.Type() != nullptr ? value.Type()->name : std::string_view("?"));
            }
            bool readOnly = true;
            void* pointer = type->Ops()->pointerInAny(value, readOnly);
            if (pointer == nullptr) ThrowUnregistered(value.Type()->name);
            return Instance(pointer, type, readOnly).Refined();
        }
    }
}

void* Instance::PointerAs(const Type* target) const {
    // Null also covers the empty instance used for static members.
    if (object_ == nullptr || type_ == nullptr || target == nullptr) return nullptr;
    if (target == type_) return object_;
    return Convert(object_, type_, target);
}

Instance Instance::Refined() const {
    if (object_ == nullptr || type_ == nullptr || type_->Ops() == nullptr || type_->Ops()->dynamic == nullptr) {
        return *this;
    }
    const std::type_info* info = nullptr;
    void* mostDerived = type_->Ops()->dynamic(object_, info);
    // Compares the type_info objects by value, because one type may have several of them at
    // different addresses.
    if (type_->Identity() != nullptr && *type_->Identity()->info == *info) return *this;
    if (const Type* dynamic = RegisteredDescriptor(TypeIdentity::Find(*info))) {
        // Address and type change together, while the read-only mark carries over.
        return Instance(mostDerived, dynamic, readOnly_);
    }
    return *this;
}

}  // namespace Engine::Reflect
