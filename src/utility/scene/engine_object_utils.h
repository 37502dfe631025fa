#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <optional>
#include <type_traits>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_cloner.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/any.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace Corvel::Utils {

namespace Detail {

template <typename T>
struct IsSharedPointer : std::false_type {};
template <typename T>
struct IsSharedPointer<std::shared_ptr<T>> : std::true_type {};

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
struct IsEngineRef : std::false_type {};
template <typename T>
struct IsEngineRef<Engine::Ref<T>> : std::true_type {};

template <typename T>
concept Cloneable = std::is_base_of_v<Engine::SceneNode, T> || std::is_base_of_v<Engine::Component, T>;

// The engine object behind a boxed handle; an empty handle when the value holds none.
inline Engine::Ref<Engine::Object> BoxedHandle(const Engine::Any& value) {
    Engine::Ref<Engine::Object> handle;
    if (value.Kind() == Engine::AnyKind::Handle) value.TryGet(handle);
    return handle;
}

template <typename T>
concept HasIsNull = requires(const T& value) {
    { value.IsNull() } -> std::convertible_to<bool>;
};

// Kinds whose default value is "none": references of every sort, optionals, boxed values.
template <typename T>
inline constexpr bool kNullable =
    std::is_pointer_v<T> || std::is_same_v<T, std::nullptr_t> || IsSharedPointer<T>::value || IsOptional<T>::value ||
    IsEngineRef<T>::value || HasIsNull<T>;

}  // namespace Detail

// One set of tests for references that may be missing, or set but naming an engine
// object the engine has destroyed (an Engine::Ref stays set after its object is gone, and
// so does a handle boxed in an Engine::Any). Every test takes any kind of value: plain
// values are always set and never destroyed; shared and raw pointers, optionals and
// boxed values are missing when empty. With the clone and destroy operations, thin forms
// of the engine's own, all accepting none.
class EngineObjectUtils {
public:
    EngineObjectUtils() = delete;

    // True when the reference is set, destroyed or not.
    template <typename T>
    static bool IsAssigned(const T& obj) {
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
            return false;
        } else if constexpr (Detail::IsEngineRef<T>::value) {
            return obj.IsAssigned();
        } else if constexpr (std::is_pointer_v<T> || Detail::IsSharedPointer<T>::value) {
            return obj != nullptr;
        } else if constexpr (Detail::IsOptional<T>::value) {
            return obj.has_value();
        } else if constexpr (Detail::HasIsNull<T>) {
            return !obj.IsNull();
        } else {
            return true;
        }
    }

    // True when the reference is set and its engine object has been destroyed.
    template <typename T>
    static bool IsDestroyed(const T& obj) {
        if constexpr (Detail::IsEngineRef<T>::value) {
            return obj.IsDestroyed();
        } else if constexpr (std::is_same_v<T, Engine::Any>) {
            return Detail::BoxedHandle(obj).IsDestroyed();
        } else {
            (void)obj;
            return false;
        }
    }

    // True when the reference is set and its engine object is not destroyed.
    template <typename T>
    static bool IsAlive(const T& obj) {
        return IsAssigned(obj) && !IsDestroyed(obj);
    }

    // True when the reference is set, its engine object is gone, and it still carries the
    // object's (non-zero) instance id.
    template <typename T>
    static bool IsMissing(const T& obj) {
        if constexpr (Detail::IsEngineRef<T>::value) {
            return obj.IsDestroyed() && obj.instanceId() != 0;
        } else if constexpr (std::is_same_v<T, Engine::Any>) {
            return IsMissing(Detail::BoxedHandle(obj));
        } else {
            (void)obj;
            return false;
        }
    }

    // True for none; for an engine object, whether it is destroyed; false for any other.
    template <typename T>
    static bool IsNull(const T& obj) {
        return !IsAssigned(obj) || IsDestroyed(obj);
    }

    // The engine's clone of a node (placed at the root of the active scene, at the
    // original's pose) or of a component (its node cloned, the copy's component returned);
    // none for none or a destroyed original.
    template <Detail::Cloneable T>
    static Engine::Ref<T> Clone(const Engine::Ref<T>& source) {
        if (!source) return Engine::Ref<T>();
        return Engine::Ref<T>(&Engine::Object::Instantiate(*source));
    }
    // A clone placed at the world `position` and `rotation`.
    template <Detail::Cloneable T>
    static Engine::Ref<T> Clone(const Engine::Ref<T>& source, const Engine::Vector3& position,
                                const Engine::Quaternion& rotation) {
        if (!source) return Engine::Ref<T>();
        return Engine::Ref<T>(&Engine::Object::Instantiate(*source, position, rotation));
    }
    // A clone under `parent`, keeping the original's local pose; at the root of the scene
    // when `parent` is none.
    template <Detail::Cloneable T>
    static Engine::Ref<T> CloneTo(const Engine::Ref<T>& source, const Engine::Ref<Engine::Transform>& parent) {
        if (!source) return Engine::Ref<T>();
        return Engine::Ref<T>(&Engine::Object::Instantiate(*source, parent.get(), false));
    }

    // Destroys the object at the end of the frame, or at once when `forceImmediate`; a
    // none or destroyed reference does nothing. Until a deferred destruction is carried
    // out the object stays alive.
    template <typename T>
    requires std::convertible_to<T*, Engine::Object*>
    static void DestroySelf(const Engine::Ref<T>& obj, bool forceImmediate = false) {
        const Engine::Ref<Engine::Object> target(obj);
        if (forceImmediate) {
            Engine::Object::DestroyImmediate(target);
        } else {
            Engine::Object::Destroy(target);
        }
    }
};

}  // namespace Corvel::Utils
