#pragma once

#include <utility>

#include "binding/delegates/value_conversion.h"
#include "binding/delegates/value_converter.h"
#include "engine/lang/any.h"
#include "engine/lang/delegate.h"
#include "engine/lang/type_id.h"

namespace Engine::Reflect {
class Type;
}

namespace Corvel::Delegates {

// Wraps the boxed accessors of a property of type P into accessors of a requested type T,
// converting every value on its way: a read converts P's value to T, a write converts the
// T value to P. Reached as PropertyDelegateBase::PropertyDelegateConverter. One converter
// serves every property type, since P is known here only at run time; the conversion to P
// is ValueConversion::ConvertTo, the run-time form of ValueConverter<P>.
class PropertyDelegateConverter {
public:
    PropertyDelegateConverter(const Engine::TypeIdentity* propertyIdentity, const Engine::Reflect::Type* propertyType)
        : propertyIdentity_(propertyIdentity), propertyType_(propertyType) {}

    // `source` reads the property's value boxed.
    template <typename T>
    Engine::Func<T> CreateGetter(Engine::Func<Engine::Any> source) const {
        return Engine::Func<T>([source = std::move(source)] { return ValueConverter<T>::Convert(source()); });
    }
    // `source` writes a boxed value of exactly the property's type. The converter must
    // outlive the setter (converters live with their cache entry, for the whole run).
    template <typename T>
    Engine::Action<T> CreateSetter(Engine::Action<const Engine::Any&> source) const {
        return Engine::Action<T>(
            [this, source = std::move(source)](T value) { source(ToPropertyValue(Engine::Any(std::move(value)))); });
    }

    // A value converted to the property's type, boxed.
    Engine::Any ToPropertyValue(const Engine::Any& value) const {
        return ValueConversion::ConvertTo(value, propertyIdentity_, propertyType_);
    }

private:
    const Engine::TypeIdentity* propertyIdentity_;
    const Engine::Reflect::Type* propertyType_;
};

}  // namespace Corvel::Delegates
