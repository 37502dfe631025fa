#pragma once

#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#include "binding/delegates/delegate_cache.h"
#include "binding/delegates/member_delegate_base.h"
#include "binding/delegates/member_target.h"
#include "binding/delegates/property_delegate_converter.h"
#include "engine/lang/any.h"
#include "engine/lang/delegate.h"
#include "engine/lang/errors.h"
#include "engine/lang/type_id.h"
#include "engine/reflect/property_info.h"
#include "engine/reflect/type.h"

namespace Corvel::Delegates {

// The binding core of a property delegate. Initialize<T> binds the named property for the
// value type T: a typed getter and setter for the target current at that moment, each
// calling the property's accessor directly when its type is T and converting every value
// otherwise. The part of a binding that does not depend on the target lives in a
// process-wide cache of DelegateCache entries, one per (property, T), shared by every
// delegate and never removed.
//
// A copy keeps the configuration and starts unbound (its target may be remapped, as when
// a component is cloned); a move keeps the binding.
class PropertyDelegateBase : public MemberDelegateBase {
public:
    using DelegateCache = Corvel::Delegates::DelegateCache;
    using PropertyDelegateConverter = Corvel::Delegates::PropertyDelegateConverter;

    bool isInitialized() const { return _initialized; }
    bool canRead() const { return _getter.callable != nullptr; }
    bool canWrite() const { return _setter.callable != nullptr; }
    // When set, PropertyDelegateUtils::CheckInitialization refuses to bind.
    bool error() const { return _error; }

    void Clear() {
        _getter = {};
        _setter = {};
        _initialized = false;
        _error = false;
    }

    // Binds for the requested type T. False (and the reason logged when `log`) when the
    // property cannot be found; true when it was found, also when it has no public accessor.
    template <typename T>
    bool Initialize(bool log = true);

    // NullReferenceException without an accessor; InvalidCastException when the binding was
    // made for another type than T. Conversion errors reach the caller.
    template <typename T>
    T GetValue() const {
        return Typed<Engine::Func<T>, T>(_getter)();
    }
    template <typename T>
    void SetValue(T value) const {
        Typed<Engine::Action<T>, T>(_setter)(std::move(value));
    }
    template <typename T>
    bool TryGetValue(T& value, T defaultValue) const {
        value = std::move(defaultValue);
        if (!canRead()) return false;
        value = GetValue<T>();
        return true;
    }
    template <typename T>
    bool TrySetValue(T value) const {
        if (!canWrite()) return false;
        SetValue<T>(std::move(value));
        return true;
    }

    // The first public property named `name` walking from `type` through its base types,
    // stopping before the root object type.
    static const Engine::Reflect::PropertyInfo* GetPropertyInfo(const Engine::Reflect::Type* type,
                                                                std::string_view name);

    const Engine::Reflect::MemberInfo* GetMemberInfo(const Engine::Reflect::Type* type,
                                                     std::string_view memberName) const override;
    using MemberDelegateBase::GetMemberInfo;

    // The shared entry for the property and T, made on first use. Entries are told apart
    // by the property and T themselves, never by a hash of them.
    template <typename T>
    static const DelegateCache& GetOrCreateDelegaetCache(const Engine::Reflect::PropertyInfo& propertyInfo);
    // Fill the reading and writing halves of a new entry; false when that half stays empty.
    template <typename T>
    static bool InitializeGetter(DelegateCache& entry);
    template <typename T>
    static bool InitializeSetter(DelegateCache& entry);
    static std::shared_ptr<const PropertyDelegateConverter> CreateConverter(const DelegateCache& entry);
    // The final accessors of one binding, for `target`; false (and an empty accessor) when
    // the entry has no such half. Errors of the registry while binding propagate.
    template <typename T>
    static bool TryCreateGetter(const DelegateCache& entry, const MemberTarget& target, Engine::Func<T>& getter);
    template <typename T>
    static bool TryCreateSetter(const DelegateCache& entry, const MemberTarget& target, Engine::Action<T>& setter);
    // How many entries the shared cache holds.
    static int32_t delegatesCacheCount();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    PropertyDelegateBase() = default;
    PropertyDelegateBase(const PropertyDelegateBase& other) : MemberDelegateBase(other) {}
    PropertyDelegateBase& operator=(const PropertyDelegateBase& other) {
        if (this != &other) {
            MemberDelegateBase::operator=(other);
            Clear();
        }
        return *this;
    }
    PropertyDelegateBase(PropertyDelegateBase&&) = default;
    PropertyDelegateBase& operator=(PropertyDelegateBase&&) = default;

private:
    // One bound accessor: a Func<T> or Action<T> of the binding's T, behind its type's identity.
    struct Accessor {
        const Engine::TypeIdentity* type = nullptr;
        std::shared_ptr<const void> callable;
    };

    template <typename F, typename T>
    static const F& Typed(const Accessor& accessor) {
        if (accessor.callable == nullptr) throw Engine::NullReferenceException();
        if (accessor.type != Engine::TypeOf<T>()) throw Engine::InvalidCastException();
        return *static_cast<const F*>(accessor.callable.get());
    }
    template <typename F, typename T>
    static Accessor MakeAccessor(F callable) {
        if (!callable) return {};
        return {Engine::TypeOf<T>(), std::make_shared<const F>(std::move(callable))};
    }

    // Finds or adds the entry of (property, T); `created` tells whether it is new.
    static DelegateCache& CacheEntry(const Engine::Reflect::PropertyInfo& property, const Engine::TypeIdentity* type,
                                     bool& created);
    // Whether a value of the property's type can be read as T without conversion: the same
    // type, or a reference type read as a class or interface it derives from (or as an Any).
    static bool ReadsWithoutConversion(const Engine::Reflect::PropertyInfo& property, const Engine::TypeIdentity* t,
                                       const Engine::Reflect::Type* tType, bool tIsReference);

    Accessor _getter;
    Accessor _setter;
    bool _initialized = false;
    bool _error = false;
};

namespace PropertyDelegateDetail {

// Class objects (shared or engine-object handles) and the untyped value: the requested types
// a reference-typed property can be read as without a conversion.
template <typename T>
inline constexpr bool kIsReference = std::is_same_v<T, Engine::Any> || std::is_same_v<T, std::string> ||
                                     Engine::Detail::kIsSharedPtr<T> || Engine::AnyHandleTraits<T>::kEnabled;

template <typename T>
T FromBoxed(const Engine::Any& value) {
    if constexpr (std::is_same_v<T, Engine::Any>) {
        return value;
    } else {
        return value.As<T>();
    }
}

}  // namespace PropertyDelegateDetail

template <typename T>
bool PropertyDelegateBase::Initialize(bool log) {
    static_assert(std::is_constructible_v<Engine::Any, T>, "a requested type is one an Any can hold");
    Clear();
    const Engine::Reflect::PropertyInfo* property = nullptr;
    Engine::Any target;
    if (!TryGetMemberInfo(property, target, log)) return false;
    const DelegateCache& entry = GetOrCreateDelegaetCache<T>(*property);
    const MemberTarget bound = property->IsStatic() ? MemberTarget() : MemberTarget::Bind(target);
    Engine::Func<T> getter;
    Engine::Action<T> setter;
    TryCreateGetter<T>(entry, bound, getter);
    TryCreateSetter<T>(entry, bound, setter);
    _getter = MakeAccessor<Engine::Func<T>, T>(std::move(getter));
    _setter = MakeAccessor<Engine::Action<T>, T>(std::move(setter));
    _initialized = true;
    return true;
}

template <typename T>
const DelegateCache& PropertyDelegateBase::GetOrCreateDelegaetCache(const Engine::Reflect::PropertyInfo& propertyInfo) {
    bool created = false;
    DelegateCache& entry = CacheEntry(propertyInfo, Engine::TypeOf<T>(), created);
    if (created) {
        InitializeGetter<T>(entry);
        InitializeSetter<T>(entry);
    }
    return entry;
}

template <typename T>
bool PropertyDelegateBase::InitializeGetter(DelegateCache& entry) {
    const Engine::Reflect::PropertyInfo& property = *entry.propertyInfo;
    if (!property.CanRead() || !property.HasPublicGetter()) return false;
    entry.getterMethod = &property;
    if (property.ValueIdentity() == Engine::TypeOf<T>()) {
        entry.getterType = DelegateCache::AccessorType::Typed;
        return true;
    }
    entry.getterType = DelegateCache::AccessorType::Boxed;
    if (!ReadsWithoutConversion(property, Engine::TypeOf<T>(), Engine::Reflect::Type::Of<T>(),
                                PropertyDelegateDetail::kIsReference<T>)) {
        entry.getterConverter = CreateConverter(entry);
    }
    return true;
}

template <typename T>
bool PropertyDelegateBase::InitializeSetter(DelegateCache& entry) {
    const Engine::Reflect::PropertyInfo& property = *entry.propertyInfo;
    if (!property.CanWrite() || !property.HasPublicSetter()) return false;
    entry.setterMethod = &property;
    if (property.ValueIdentity() == Engine::TypeOf<T>()) {
        entry.setterType = DelegateCache::AccessorType::Typed;
    } else {
        entry.setterType = DelegateCache::AccessorType::Boxed;
        entry.setterConverter = CreateConverter(entry);
    }
    return true;
}

template <typename T>
bool PropertyDelegateBase::TryCreateGetter(const DelegateCache& entry, const MemberTarget& target,
                                           Engine::Func<T>& getter) {
    getter = nullptr;
    if (entry.getterMethod == nullptr || entry.getterType == DelegateCache::AccessorType::None) return false;
    const Engine::Reflect::PropertyInfo* property = entry.getterMethod;
    if (entry.getterType == DelegateCache::AccessorType::Typed) {
        Engine::Reflect::Getter<T> read = property->As<T>().BindGetter(target.instance());
        getter = Engine::Func<T>([read, target] {
            target.Check();
            return read();
        });
    } else {
        Engine::Func<Engine::Any> source([property, target] {
            target.Check();
            return property->GetValue(target.instance());
        });
        if (entry.getterConverter != nullptr) {
            getter = entry.getterConverter->CreateGetter<T>(std::move(source));
        } else {
            getter = Engine::Func<T>(
                [source = std::move(source)] { return PropertyDelegateDetail::FromBoxed<T>(source()); });
        }
    }
    return static_cast<bool>(getter);
}

template <typename T>
bool PropertyDelegateBase::TryCreateSetter(const DelegateCache& entry, const MemberTarget& target,
                                           Engine::Action<T>& setter) {
    setter = nullptr;
    if (entry.setterMethod == nullptr || entry.setterType == DelegateCache::AccessorType::None) return false;
    const Engine::Reflect::PropertyInfo* property = entry.setterMethod;
    if (entry.setterType == DelegateCache::AccessorType::Typed) {
        Engine::Reflect::Setter<T> write = property->As<T>().BindSetter(target.instance());
        setter = Engine::Action<T>([write, target](T value) {
            target.Check();
            write(std::move(value));
        });
    } else {
        Engine::Action<const Engine::Any&> source([property, target](const Engine::Any& value) {
            target.Check();
            property->SetValue(target.instance(), value);
        });
        setter = entry.setterConverter->CreateSetter<T>(std::move(source));
    }
    return static_cast<bool>(setter);
}

}  // namespace Corvel::Delegates
