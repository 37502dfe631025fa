#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "engine/core/object.h"
#include "engine/lang/any.h"
#include "engine/lang/errors.h"

namespace Engine::Reflect {
template <typename H>
struct ReferenceTraits;
}  // namespace Engine::Reflect

namespace Engine {

// A handle to an engine object, or to an interface an engine object implements. It
// stays set after its object is destroyed but then reads as none: get() returns null,
// the bool test is false and -> raises NullReferenceException, never undefined
// behaviour. Handles to one object share its control block, so they are cheap to copy.
//
// Equality follows the engine's rule for objects: two handles are equal when they name
// the same object, or when both read as none (empty or destroyed).
template <typename T>
class Ref {
public:
    using element_type = T;

    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): none converts freely

    // From a live object (or null). T may be an interface: the object is found by a
    // cross-cast, so T must then be polymorphic.
    Ref(T* obj) {  // NOLINT(google-explicit-constructor)
        if (obj == nullptr) {
            return;
        }
        const Object* root;
        if constexpr (std::is_base_of_v<Object, T>) {
            root = obj;
        } else {
            root = dynamic_cast<const Object*>(obj);
            if (root == nullptr) {
                throw InvalidCastException("The value is not an engine object");
            }
        }
        control_ = root->control_;
        ptr_ = obj;
    }

    // Upcasts and interface conversions. A destroyed source keeps its control block (so
    // the result still counts as set) but no pointer: converting a pointer to a freed
    // object would read its vtable.
    template <typename U>
    requires(!std::same_as<U, T> && std::convertible_to<U*, T*>) Ref(const Ref<U>& other)
        : control_(other.control_) {  // NOLINT(google-explicit-constructor)
        if (U* p = other.get()) {
            ptr_ = p;
        }
    }

    T* get() const { return control_ != nullptr && control_->object != nullptr ? ptr_ : nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    explicit operator bool() const { return get() != nullptr; }

    // Set, destroyed or not.
    bool IsAssigned() const { return control_ != nullptr; }
    // Set, and its object has been destroyed.
    bool IsDestroyed() const { return control_ != nullptr && control_->object == nullptr; }
    bool IsAlive() const { return get() != nullptr; }
    // The object's instance id, kept after destruction; 0 when empty.
    int32_t instanceId() const { return control_ != nullptr ? control_->instanceId : 0; }
    // The engine object behind the handle, or null.
    Object* object() const { return control_ != nullptr ? control_->object : nullptr; }

    // Checked downcast or cross-cast; none when the object is of another type. A
    // destroyed handle converts to a destroyed handle of the target type.
    template <typename U>
    Ref<U> As() const {
        Ref<U> result;
        if (control_ == nullptr) {
            return result;
        }
        if (control_->object == nullptr) {
            result.control_ = control_;
            return result;
        }
        if (U* p = dynamic_cast<U*>(ptr_)) {
            result.control_ = control_;
            result.ptr_ = p;
        }
        return result;
    }

    void reset() {
        control_.reset();
        ptr_ = nullptr;
    }

    template <typename U>
    bool Equals(const Ref<U>& other) const {
        if (control_ == other.control_) {
            return true;
        }
        return !IsAlive() && !other.IsAlive();
    }
    int32_t GetHashCode() const { return instanceId(); }

    template <typename U>
    friend bool operator==(const Ref& a, const Ref<U>& b) {
        return a.Equals(b);
    }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a.IsAlive(); }

private:
    template <typename U>
    friend class Ref;
    template <typename H>
    friend struct AnyHandleTraits;

    T& Checked() const {
        T* p = get();
        if (p == nullptr) {
            throw NullReferenceException(control_ == nullptr ? "The reference is not set"
                                                             : "The object has been destroyed");
        }
        return *p;
    }

    std::shared_ptr<detail::ObjectControl> control_;
    T* ptr_ = nullptr;
};

namespace detail {

// What an Any holds for any Ref: the shared control block alone (the typed pointer is
// found again by a checked cast when the Any is read back).
struct ObjectHandle {
    std::shared_ptr<ObjectControl> control;
};

}  // namespace detail

// Handles box into an Any as engine-object handles. A handle to a destroyed object still
// counts as set, reads back as a destroyed handle of any handle type, and names the class
// it had when it was first boxed alive.
template <>
struct AnyHandleTraits<detail::ObjectHandle> {
    static constexpr bool kEnabled = true;
    using Root = detail::ObjectHandle;
    static bool IsEmpty(const Root& h) { return h.control == nullptr; }
    static Root ToRoot(const Root& h) { return h; }
    static bool TryFromRoot(const Root& root, Root& out) {
        out = root;
        return true;
    }
    static bool Equals(const Root& a, const Root& b) {
        return a.control == b.control || (a.control->object == nullptr && b.control->object == nullptr);
    }
    static int32_t GetHashCode(const Root& r) { return r.control->instanceId; }
    static std::string ToString(const Root& r) {
        return r.control->object != nullptr ? r.control->object->ToString() : "null";
    }
    static const TypeIdentity* TypeOf(const Root& r) {
        const TypeIdentity* type = r.control->type != nullptr ? TypeIdentity::Find(*r.control->type) : nullptr;
        return type != nullptr ? type : Engine::TypeOf<Object>();
    }
};

template <typename T>
struct AnyHandleTraits<Ref<T>> {
    static constexpr bool kEnabled = true;
    using Root = detail::ObjectHandle;
    static bool IsEmpty(const Ref<T>& h) { return h.control_ == nullptr; }
    static Root ToRoot(const Ref<T>& h) {
        (void)Engine::TypeOf<T>();  // so the static type can be named as a dynamic one
        if (Object* object = h.object(); object != nullptr && h.control_->type == nullptr) {
            h.control_->type = &typeid(*object);
        }
        return Root{h.control_};
    }
    static bool TryFromRoot(const Root& root, Ref<T>& out) {
        Object* object = root.control->object;
        if (object == nullptr) {
            out.control_ = root.control;
            out.ptr_ = nullptr;
            return true;
        }
        T* typed = dynamic_cast<T*>(object);
        if (typed == nullptr) {
            return false;
        }
        out.control_ = root.control;
        out.ptr_ = typed;
        return true;
    }
};

}  // namespace Engine

// For the registry a handle field refers to an object of its target type.
template <typename T>
struct Engine::Reflect::ReferenceTraits<Engine::Ref<T>> {
    static constexpr bool kEnabled = true;
    using Target = T;
};

namespace Engine {

// A handle to an object from inside one of its member functions.
template <typename T>
Ref<T> RefTo(T& obj) {
    return Ref<T>(&obj);
}

}  // namespace Engine
