#pragma once

#include <cstdint>
#include <memory>

#include "binding/delegates/property_delegate_converter.h"
#include "engine/lang/type_id.h"

namespace Engine::Reflect {
class PropertyInfo;
}

namespace Corvel::Delegates {

// The shared accessor entry for one property and one requested type T: what binding a
// property delegate needs that does not depend on the target, worked out once per
// (property, T) and kept for the whole run. Reached as PropertyDelegateBase::DelegateCache.
class DelegateCache {
public:
    // How an accessor reaches the property's value.
    enum class AccessorType : uint8_t {
        None,   // no public accessor: that half cannot be made
        Typed,  // the property's own typed accessor: its type is T
        Boxed,  // through the property's value as an Any, cast or converted to T
    };

    DelegateCache(const Engine::Reflect::PropertyInfo* property, const Engine::TypeIdentity* requested)
        : propertyInfo(property), convertType(requested) {}

    const Engine::Reflect::PropertyInfo* propertyInfo;
    const Engine::TypeIdentity* convertType;
    AccessorType getterType = AccessorType::None;
    // The property itself when its getter is public, else null.
    const Engine::Reflect::PropertyInfo* getterMethod = nullptr;
    // Set when reading converts the property's value; null when it is read as it is.
    std::shared_ptr<const PropertyDelegateConverter> getterConverter;
    AccessorType setterType = AccessorType::None;
    const Engine::Reflect::PropertyInfo* setterMethod = nullptr;
    std::shared_ptr<const PropertyDelegateConverter> setterConverter;
};

}  // namespace Corvel::Delegates
