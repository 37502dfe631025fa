#pragma once

#include <utility>

#include "binding/delegates/property_delegate_base.h"
#include "engine/core/application.h"

namespace Corvel::Delegates {

// Reading and writing through a property delegate that binds itself on first use. Get and
// Set bind with logging and then use the binding whatever its result, so a delegate that
// cannot bind logs again and raises NullReferenceException on every call; the other forms
// bind silently and fall back to the default.
class PropertyDelegateUtils {
public:
    PropertyDelegateUtils() = delete;

    // True when already bound; otherwise binds for T.
    template <typename T>
    static bool CheckInitialization(PropertyDelegateBase& property, bool log) {
        if (property.isInitialized()) return true;
        if (property.error()) return false;
        return property.Initialize<T>(log);
    }

    template <typename T>
    static T Get(PropertyDelegateBase& property) {
        CheckInitialization<T>(property, true);
        return property.GetValue<T>();
    }
    template <typename T>
    static void Set(PropertyDelegateBase& property, T value) {
        CheckInitialization<T>(property, true);
        property.SetValue<T>(std::move(value));
    }
    template <typename T>
    static T GetOrDefault(PropertyDelegateBase& property, T defaultValue) {
        if (CheckInitialization<T>(property, false) && property.canRead()) return property.GetValue<T>();
        return defaultValue;
    }
    // Always true; `value` is the default unless the property could be read.
    template <typename T>
    static bool TryGet(PropertyDelegateBase& property, T& value, T defaultValue) {
        value = std::move(defaultValue);
        if (CheckInitialization<T>(property, false) && property.canRead()) value = property.GetValue<T>();
        return true;
    }
    // Always true; writes only when the property could be written.
    template <typename T>
    static bool TrySet(PropertyDelegateBase& property, T value) {
        if (CheckInitialization<T>(property, false) && property.canWrite()) property.SetValue<T>(std::move(value));
        return true;
    }

    // Binds anew for T, logging only while the application is playing. False for no
    // delegate, a failed binding, or (when `canWrite`) a property that cannot be written.
    template <typename T>
    static bool SafeInitialize(PropertyDelegateBase* propertyDelegate, bool canWrite) {
        if (propertyDelegate == nullptr) return false;
        if (!propertyDelegate->Initialize<T>(Engine::Application::isPlaying())) return false;
        return !canWrite || propertyDelegate->canWrite();
    }
};

}  // namespace Corvel::Delegates
