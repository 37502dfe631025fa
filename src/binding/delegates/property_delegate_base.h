#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "binding/delegates/delegate_cache.h"
#include "binding/delegates/direct_access.h"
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

namespace PropertyDelegateDetail {
template <typename P, typename T>
T ReadThrough(const std::byte* bound);
template <typename T>
T ReadBoxed(const std::byte* bound);
template <typename T>
void WriteThrough(const std::byte* bound, T value);
}  // namespace PropertyDelegateDetail

// The binding core of a property delegate. Initialize<T> binds the named property for the
// value type T: a typed getter and setter for the target current at that moment, each
// calling the property's accessor directly when its type is T and converting every value
// otherwise. Everything a read or write needs is chosen when binding: a property of the
// requested type, or a read of a number or text property as another type, goes through
// the property's own typed accessor (a read then converts the plain value, with a
// conversion chosen for the pair of types); other conversions and reference types go
// through the property's boxed value. The part of a binding that does not depend on the
// target lives in a process-wide cache of DelegateCache entries, one per (property, T),
// shared by every delegate and never removed.
//
// A copy keeps the configuration and starts unbound (its target may be remapped, as when
// a component is cloned); a move keeps the binding.
class PropertyDelegateBase : public MemberDelegateBase {
public:
    using DelegateCache = Corvel::Delegates::DelegateCache;
    using PropertyDelegateConverter = Corvel::Delegates::PropertyDelegateConverter;

    bool isInitialized() const { return _initialized; }
    bool canRead() const { return _getter.type != nullptr; }
    bool canWrite() const { return _setter.type != nullptr; }
    // When set, PropertyDelegateUtils::CheckInitialization refuses to bind.
    bool error() const { return _error; }

    void Clear() {
        _getter = {};
        _setter = {};
        _liveness = nullptr;
        _target.reset();
        _callables = {};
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
        const Accessor& getter = Checked<T>(_getter);
        if (getter.call != nullptr) {
            CheckTarget();
            // A property of type T: its typed accessor is called here, a call fewer per read.
            if (getter.call == reinterpret_cast<Thunk>(&PropertyDelegateDetail::ReadThrough<T, T>)) {
                return (*std::launder(reinterpret_cast<const Engine::Reflect::Getter<T>*>(getter.bound)))();
            }
            return reinterpret_cast<T (*)(const std::byte*)>(getter.call)(getter.bound);
        }
        return (*static_cast<const Engine::Func<T>*>(getter.callable))();
    }
    // The value without a copy, for a binding made for T whose property has T's type and
    // hands its value out by reference; null otherwise (unbound, bound for another type, a
    // getter that returns a value), when GetValue reads it. Valid until the target next
    // changes. NullReferenceException for a destroyed target.
    template <typename T>
    const T* TryBorrowValue() const {
        if (_getter.type != RequestTag<T>() ||
            _getter.call != reinterpret_cast<Thunk>(&PropertyDelegateDetail::ReadThrough<T, T>)) {
            return nullptr;
        }
        CheckTarget();
        return std::launder(reinterpret_cast<const Engine::Reflect::Getter<T>*>(_getter.bound))->Borrow();
    }
    template <typename T>
    void SetValue(T value) const {
        const Accessor& setter = Checked<T>(_setter);
        if (setter.call != nullptr) {
            CheckTarget();
            // The direct form of a write is only ever WriteThrough<T>: its Setter<T> is called here.
            (*std::launder(reinterpret_cast<const Engine::Reflect::Setter<T>*>(setter.bound)))(std::move(value));
            return;
        }
        (*static_cast<const Engine::Action<T>*>(setter.callable))(std::move(value));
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

    // The direct forms of the binding made for T, for a caller that keeps copies: false
    // when the binding has none (unbound, made for another type, or in the general form).
    // `sameType` tells a read of the property's own type (ReadDirect) from a converted one
    // (ReadDirectConverted). The copies stay valid while bindingHold() is kept.
    template <typename T>
    bool TryGetDirectRead(DirectAccess& read, bool& sameType) const {
        if (_getter.type != RequestTag<T>() || _getter.call == nullptr) return false;
        read = Export(_getter);
        sameType = _getter.call == reinterpret_cast<Thunk>(&PropertyDelegateDetail::ReadThrough<T, T>);
        return true;
    }
    template <typename T>
    bool TryGetDirectWrite(DirectAccess& write) const {
        if (_setter.type != RequestTag<T>() || _setter.call == nullptr) return false;
        write = Export(_setter);
        return true;
    }
    std::shared_ptr<const void> bindingHold() const { return _target; }

    // Run the copies TryGetDirectRead and TryGetDirectWrite gave, with the checks and
    // errors of GetValue and SetValue. The accessor is read before the call it makes, so a
    // call that rebinds the source of `access` does not pull it from under itself.
    // Without `Check`, the caller has made sure the target lives.
    template <typename T, bool Check = true>
    static T ReadDirect(const DirectAccess& access) {
        if constexpr (Check) CheckLiveness(access.liveness);
        return (*std::launder(reinterpret_cast<const Engine::Reflect::Getter<T>*>(access.bound)))();
    }
    template <typename T, bool Check = true>
    static T ReadDirectConverted(const DirectAccess& access) {
        if constexpr (Check) CheckLiveness(access.liveness);
        return reinterpret_cast<T (*)(const std::byte*)>(access.call)(access.bound);
    }
    template <typename T>
    static void WriteDirect(const DirectAccess& access, T value) {
        CheckLiveness(access.liveness);
        (*std::launder(reinterpret_cast<const Engine::Reflect::Setter<T>*>(access.bound)))(std::move(value));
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
    using Thunk = void (*)();

    // One bound accessor for the binding's T, in one of two forms. The direct form: `call`
    // (a T (*)(const std::byte*) or void (*)(const std::byte*, T)) runs the property's
    // typed accessor kept in `bound`, a Reflect::Getter or Setter, after the target's
    // liveness check. The general form (no `call`): `callable`, a Func<T> or Action<T>
    // held in _callables. Small, so that a read or write touches few cache lines.
    struct Accessor {
        // The identity of the binding's T; null without an accessor.
        const void* type = nullptr;
        Thunk call = nullptr;
        union {
            const void* callable = nullptr;
            alignas(void*) std::byte bound[2 * sizeof(void*)];
        };
    };
    // What the general forms' accessors point to.
    struct Callables {
        std::shared_ptr<const void> getter;
        std::shared_ptr<const void> setter;
    };

    // One address per requested type, so checking the type of a read costs one comparison.
    template <typename T>
    static const void* RequestTag() {
        static constexpr char tag = 0;
        return &tag;
    }
    [[noreturn]] static void ThrowUnusable(bool unbound);
    [[noreturn]] static void ThrowDestroyed();
    // As MemberTarget::Check, from the control block kept beside the accessors.
    void CheckTarget() const { CheckLiveness(_liveness); }
    static void CheckLiveness(const Engine::detail::ObjectControl* liveness) {
        if (liveness != nullptr && liveness->object == nullptr) [[unlikely]]
            ThrowDestroyed();
    }
    template <typename T>
    static const Accessor& Checked(const Accessor& accessor) {
        if (accessor.type != RequestTag<T>()) [[unlikely]]
            ThrowUnusable(accessor.type == nullptr);
        return accessor;
    }
    template <typename F, typename T>
    static Accessor MakeAccessor(F callable, std::shared_ptr<const void>& hold) {
        if (!callable) return {};
        auto held = std::make_shared<const F>(std::move(callable));
        Accessor accessor;
        accessor.type = RequestTag<T>();
        accessor.callable = held.get();
        hold = std::move(held);
        return accessor;
    }
    DirectAccess Export(const Accessor& accessor) const {
        DirectAccess access;
        access.call = accessor.call;
        std::memcpy(access.bound, accessor.bound, sizeof(access.bound));
        access.liveness = _liveness;
        return access;
    }
    template <typename Bound>
    static void Place(Accessor& accessor, const Bound& bound, Thunk call, const void* type) {
        static_assert(std::is_trivially_copyable_v<Bound> && sizeof(Bound) <= sizeof(Accessor::bound) &&
                      alignof(Bound) <= alignof(void*));
        ::new (static_cast<void*>(accessor.bound)) Bound(bound);
        accessor.call = call;
        accessor.type = type;
    }
    template <typename T>
    static Accessor MakeGetter(const DelegateCache& entry, const MemberTarget& target,
                               std::shared_ptr<const void>& hold);
    template <typename T>
    static Accessor MakeSetter(const DelegateCache& entry, const MemberTarget& target,
                               std::shared_ptr<const void>& hold);
    // The direct form of a converted read, for a property of one of the types P.
    template <typename T, typename... P>
    static bool TryPlaceConvertedGetter(Accessor& accessor, const Engine::Reflect::PropertyInfo& property,
                                        const MemberTarget& target);

    // Finds or adds the entry of (property, T); `created` tells whether it is new.
    static DelegateCache& CacheEntry(const Engine::Reflect::PropertyInfo& property, const Engine::TypeIdentity* type,
                                     bool& created);
    // Whether a value of the property's type can be read as T without conversion: the same
    // type, or a reference type read as a class or interface it derives from (or as an Any).
    static bool ReadsWithoutConversion(const Engine::Reflect::PropertyInfo& property, const Engine::TypeIdentity* t,
                                       const Engine::Reflect::Type* tType, bool tIsReference);

    // What every read and write touches comes first, together: a read the getter and the
    // flags and block after it, a write those and the setter after them.
    Accessor _getter;
    bool _initialized = false;
    bool _error = false;
    // The control block of an engine-object target (null for other targets), checked
    // before each direct call; _target keeps it.
    const Engine::detail::ObjectControl* _liveness = nullptr;
    Accessor _setter;
    // The target the direct forms point into; held here so it never moves.
    std::shared_ptr<const MemberTarget> _target;
    Callables _callables;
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

// Numbers whose conversion to float, double and bool is the language's own conversion,
// exactly what the standard conversion gives for them.
template <typename P>
inline constexpr bool kIsPlainNumber =
    std::is_arithmetic_v<P> && !std::is_same_v<P, char> && !std::is_same_v<P, wchar_t> && !std::is_same_v<P, char8_t> &&
    !std::is_same_v<P, char16_t> && !std::is_same_v<P, char32_t>;

// A value read as P, as the binding's T: what ValueConverter<T> makes of it boxed.
template <typename P, typename T>
T ConvertRead(P value) {
    if constexpr (kIsPlainNumber<P> &&
                  (std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, bool>)) {
        return static_cast<T>(value);
    } else {
        return ValueConverter<T>::Convert(Engine::Any(std::move(value)));
    }
}

// The direct forms' calls: `bound` holds the property's Getter<P> or Setter<T>.
template <typename P, typename T>
T ReadThrough(const std::byte* bound) {
    const auto& read = *std::launder(reinterpret_cast<const Engine::Reflect::Getter<P>*>(bound));
    if constexpr (std::is_same_v<P, T>) {
        return read();
    } else {
        return ConvertRead<P, T>(read());
    }
}
template <typename T>
T ReadBoxed(const std::byte* bound) {
    Engine::Any value = (*std::launder(reinterpret_cast<const Engine::Reflect::BoxedGetter*>(bound)))();
    if constexpr (std::is_same_v<T, Engine::Any>) {
        return value;  // moved out: the boxed value is not copied again
    } else {
        return value.As<T>();
    }
}
template <typename T>
void WriteThrough(const std::byte* bound, T value) {
    (*std::launder(reinterpret_cast<const Engine::Reflect::Setter<T>*>(bound)))(std::move(value));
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
    auto bound =
        std::make_shared<const MemberTarget>(property->IsStatic() ? MemberTarget() : MemberTarget::Bind(target));
    _getter = MakeGetter<T>(entry, *bound, _callables.getter);
    _setter = MakeSetter<T>(entry, *bound, _callables.setter);
    _liveness = bound->engineControl();
    _target = std::move(bound);
    _initialized = true;
    return true;
}

template <typename T>
PropertyDelegateBase::Accessor PropertyDelegateBase::MakeGetter(const DelegateCache& entry, const MemberTarget& target,
                                                                std::shared_ptr<const void>& hold) {
    Accessor accessor;
    const Engine::Reflect::PropertyInfo* property = entry.getterMethod;
    if (property != nullptr && entry.getterType == DelegateCache::AccessorType::Typed) {
        Place(accessor, property->As<T>().BindGetter(target.instance()),
              reinterpret_cast<Thunk>(&PropertyDelegateDetail::ReadThrough<T, T>), RequestTag<T>());
        return accessor;
    }
    if (property != nullptr && entry.getterType == DelegateCache::AccessorType::Boxed &&
        entry.getterConverter != nullptr &&
        TryPlaceConvertedGetter<T, bool, int8_t, int16_t, int32_t, int64_t, uint8_t, uint16_t, uint32_t, uint64_t,
                                float, double, std::string>(accessor, *property, target)) {
        return accessor;
    }
    if (property != nullptr && entry.getterType == DelegateCache::AccessorType::Boxed &&
        entry.getterConverter == nullptr) {
        // The value is handed on as boxed: the target's conversion is done once, here.
        Place(accessor, property->BindBoxedGetter(target.instance()),
              reinterpret_cast<Thunk>(&PropertyDelegateDetail::ReadBoxed<T>), RequestTag<T>());
        return accessor;
    }
    Engine::Func<T> getter;
    TryCreateGetter<T>(entry, target, getter);
    return MakeAccessor<Engine::Func<T>, T>(std::move(getter), hold);
}

template <typename T, typename... P>
bool PropertyDelegateBase::TryPlaceConvertedGetter(Accessor& accessor, const Engine::Reflect::PropertyInfo& property,
                                                   const MemberTarget& target) {
    // The property's type is known here only at run time: the first P that is it. Any
    // other type reads through the boxed value, with the same result.
    return ([&] {
        if (property.ValueIdentity() != Engine::TypeOf<P>()) return false;
        Place(accessor, property.As<P>().BindGetter(target.instance()),
              reinterpret_cast<Thunk>(&PropertyDelegateDetail::ReadThrough<P, T>), RequestTag<T>());
        return true;
    }() || ...);
}

template <typename T>
PropertyDelegateBase::Accessor PropertyDelegateBase::MakeSetter(const DelegateCache& entry, const MemberTarget& target,
                                                                std::shared_ptr<const void>& hold) {
    Accessor accessor;
    const Engine::Reflect::PropertyInfo* property = entry.setterMethod;
    if (property != nullptr && entry.setterType == DelegateCache::AccessorType::Typed) {
        Place(accessor, property->As<T>().BindSetter(target.instance()),
              reinterpret_cast<Thunk>(&PropertyDelegateDetail::WriteThrough<T>), RequestTag<T>());
        return accessor;
    }
    Engine::Action<T> setter;
    TryCreateSetter<T>(entry, target, setter);
    return MakeAccessor<Engine::Action<T>, T>(std::move(setter), hold);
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
