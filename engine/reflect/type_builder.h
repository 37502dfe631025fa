#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/lang/any.h"
#include "engine/lang/errors.h"
#include "engine/lang/event.h"
#include "engine/reflect/attribute.h"
#include "engine/reflect/detail/function_traits.h"
#include "engine/reflect/detail/member_impl.h"
#include "engine/reflect/member_flags.h"
#include "engine/reflect/registry_writer.h"
#include "engine/reflect/type.h"

namespace Engine::Reflect {

namespace Detail {

template <typename T>
struct EventTraits {
    static constexpr bool kIs = false;
};
template <typename... A>
struct EventTraits<Engine::Event<A...>> {
    static constexpr bool kIs = true;
    template <typename T, typename Access>
    using Impl = EventImpl<T, Access, A...>;
    static std::vector<const Type*> ParameterTypes() { return {RegistryWriter::Describe<A>()...}; }
};
// Registered as the event it is: its owner hears of changes made through the registry too.
template <typename... A>
struct EventTraits<Engine::WatchedEvent<A...>> : EventTraits<Engine::Event<A...>> {};

template <typename F, size_t... I>
std::vector<ParameterInfo> ParameterInfos(std::index_sequence<I...>) {
    return {ParameterInfo{RegistryWriter::Describe<ArgumentOf<F, I>>(), TypeOf<std::decay_t<ArgumentOf<F, I>>>(),
                          kWrittenBack<ArgumentOf<F, I>>}...};
}

template <typename T, typename F, typename Arguments>
struct MethodImplOf;
template <typename T, typename F, typename... A>
struct MethodImplOf<T, F, std::tuple<A...>> {
    using type = MethodImpl<T, F, typename FunctionTraits<F>::Result, A...>;
};

}  // namespace Detail

// The registration block of one type, reached through Module::Class<T>() and its
// siblings. Each call adds to the type; member calls take the member's name as data
// and bindings spell it, a member pointer (so the compiler checks the member exists
// and has the registered type) and MemberFlags. Marker() and AfterSet() apply to the
// member added last, Marker() to the type itself before any member:
//
//     module.Class<RigidBody>("Engine.RigidBody")
//         .Base<Component>()
//         .Field("mass", &RigidBody::mass, Reflect::Bindable)
//         .AfterSet(&RigidBody::OnMassChanged)
//         .Field("_drag", &RigidBody::_drag, Reflect::Private | Reflect::Stored)
//         .Property("velocity", &RigidBody::velocity, &RigidBody::set_velocity)
//         .Method("AddForce", &RigidBody::AddForce)
//         .Method<void(float, float)>("AddForce", &RigidBody::AddForce)  // picks an overload
//         .Event("collided", &RigidBody::collided);
//
// Private members are reachable from a block written as a static member function of
// the class (`static void DescribeType(Reflect::Module& module);`).
template <typename T>
class TypeBuilder {
public:
    explicit TypeBuilder(Type& type) : type_(type) {}

    // The base class (default: the root object type, or the value-type root for structs).
    template <typename B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>() needs a base class of T");
        RegistryWriter::SetBase(type_, RegistryWriter::Describe<B>(), &Upcast<B>);
        return *this;
    }

    // An interface this class implements, or (on an interface) one it extends.
    template <typename I>
    TypeBuilder& Interface() {
        static_assert(std::is_base_of_v<I, T> && !std::is_same_v<I, T>, "Interface<I>() needs a base of T");
        RegistryWriter::AddInterface(type_, RegistryWriter::Describe<I>(), &Upcast<I>);
        return *this;
    }

    TypeBuilder& Marker(std::shared_ptr<const Attribute> attribute) {
        if (last_ != nullptr) {
            RegistryWriter::AddAttribute(*last_, std::move(attribute));
        } else {
            RegistryWriter::AddAttribute(type_, std::move(attribute));
        }
        return *this;
    }
    template <typename A, typename... Args>
    TypeBuilder& Marker(Args&&... args) {
        return Marker(std::make_shared<const A>(std::forward<Args>(args)...));
    }
    // The validation marker naming the type whose kinds a field may hold.
    template <typename V>
    TypeBuilder& PolymorphValue() {
        return Marker(std::make_shared<const PolymorphValueAttribute>(RegistryWriter::Describe<V>()));
    }

    // Runs after every write of the last field or property through the registry:
    // `&T::OnChanged` (a member function without arguments), a function taking a T&, or,
    // for a static member, a function without arguments. The value is already stored.
    template <typename Hook>
    TypeBuilder& AfterSet(Hook hook) {
        if (last_ == nullptr || last_->Kind() == MemberKind::Method || last_->Kind() == MemberKind::Event) {
            throw InvalidOperationException("AfterSet follows a field or property");
        }
        if constexpr (std::is_member_function_pointer_v<Hook>) {
            RequireInstanceMember();
            RegistryWriter::SetAfterSet(*last_, [hook](void* target) { std::invoke(hook, static_cast<T*>(target)); });
        } else if constexpr (std::is_invocable_v<Hook, T&>) {
            RequireInstanceMember();
            RegistryWriter::SetAfterSet(*last_, [hook](void* target) { hook(*static_cast<T*>(target)); });
        } else {
            static_assert(std::is_invocable_v<Hook>, "an after-set hook is a member function or takes T&");
            RegistryWriter::SetAfterSet(*last_, [hook](void*) { hook(); });
        }
        return *this;
    }

    // A parameterless factory for CreateInstance: a function returning the new instance
    // (anything an Any holds). Needed for classes the registry cannot make on its own.
    template <typename F>
    TypeBuilder& Factory(F make) {
        RegistryWriter::SetFactory(type_, [make]() { return Any(make()); });
        return *this;
    }
    // The type is never made by the registry even though it could be.
    TypeBuilder& NoFactory() {
        RegistryWriter::DisableFactory(type_);
        return *this;
    }

    template <typename C, typename M>
    requires(!std::is_function_v<M>) TypeBuilder& Field(std::string name, M C::*field,
                                                        MemberFlags flags = MemberFlags::None) {
        static_assert(std::is_base_of_v<C, T>, "the field belongs to another class");
        using Impl = Detail::FieldImpl<T, M, M C::*>;
        Add(std::make_unique<Impl>(std::move(name), flags, RegistryWriter::Describe<M>(), StorageOf<M>(), field));
        RegistryWriter::IndexPointer(field, last_);
        return *this;
    }
    template <typename M>
    requires(!std::is_function_v<M>) TypeBuilder& Field(std::string name, M* field,
                                                        MemberFlags flags = MemberFlags::None) {
        using Impl = Detail::FieldImpl<T, M, M*>;
        Add(std::make_unique<Impl>(std::move(name), flags | MemberFlags::Static, RegistryWriter::Describe<M>(),
                                   StorageOf<M>(), field));
        RegistryWriter::IndexPointer(field, last_);
        return *this;
    }

    // `getter` or `setter` may be nullptr for a write-only or read-only property.
    template <typename G, typename S>
    requires(!std::is_same_v<S, MemberFlags>) TypeBuilder& Property(std::string name, G getter, S setter,
                                                                    MemberFlags flags = MemberFlags::None) {
        using P = typename PropertyValue<G, S>::type;
        constexpr bool kMemberGetter = std::is_member_function_pointer_v<G>;
        constexpr bool kMemberSetter = std::is_member_function_pointer_v<S>;
        constexpr bool kFreeGetter = !std::is_null_pointer_v<G> && !kMemberGetter;
        constexpr bool kFreeSetter = !std::is_null_pointer_v<S> && !kMemberSetter;
        static_assert(!std::is_null_pointer_v<G> || !std::is_null_pointer_v<S>, "a property needs an accessor");
        static_assert(!(kMemberGetter && kFreeSetter) && !(kFreeGetter && kMemberSetter),
                      "a property's getter and setter are both members or both static");
        if constexpr (!kMemberGetter && !kMemberSetter) flags = flags | MemberFlags::Static;
        using Impl = Detail::PropertyImpl<T, P, G, S>;
        Add(std::make_unique<Impl>(std::move(name), flags, RegistryWriter::Describe<P>(), getter, setter));
        if constexpr (!std::is_null_pointer_v<G>) RegistryWriter::IndexPointer(getter, last_);
        return *this;
    }
    template <typename G>
    TypeBuilder& Property(std::string name, G getter, MemberFlags flags = MemberFlags::None) {
        return Property(std::move(name), getter, nullptr, flags);
    }

    // A static method (a function pointer), or with an explicit signature an overload:
    // `.Method<int32_t(std::string_view)>("Parse", &Parser::Parse)`.
    template <typename F>
    requires(!std::is_member_function_pointer_v<std::decay_t<F>>)
        TypeBuilder& Method(std::string name, F method, MemberFlags flags = MemberFlags::None) {
        return AddMethod(std::move(name), static_cast<std::decay_t<F>>(method), flags | MemberFlags::Static);
    }
    // A member function, or with an explicit signature an overload:
    // `.Method<void(int32_t)>("Add", &Counter::Add)`, `.Method<int32_t() const>("Count", &List::Count)`.
    template <typename Sig, typename C>
    requires std::is_function_v<Sig> TypeBuilder& Method(std::string name, Sig C::*method,
                                                         MemberFlags flags = MemberFlags::None) {
        static_assert(std::is_base_of_v<C, T>, "the method belongs to another class");
        return AddMethod(std::move(name), method, flags);
    }

    // `&T::changed` (an Engine::Event member), `&T::counterChanged` (a static inline
    // Event), or an accessor returning Engine::Event<...>& (an interface's event).
    template <typename Access>
    TypeBuilder& Event(std::string name, Access event, MemberFlags flags = MemberFlags::None) {
        using E = typename EventOfAccess<Access>::type;
        static_assert(Detail::EventTraits<E>::kIs, "Event() registers an Engine::Event");
        using Impl = typename Detail::EventTraits<E>::template Impl<T, Access>;
        if constexpr (!std::is_member_pointer_v<Access>) flags = flags | MemberFlags::Static;
        Add(std::make_unique<Impl>(std::move(name), flags, Detail::EventTraits<E>::ParameterTypes(), event));
        return *this;
    }

    const Type& Get() const { return type_; }

private:
    template <typename B>
    static void* Upcast(void* object) {
        return static_cast<B*>(static_cast<T*>(object));
    }

    template <typename M>
    static constexpr FieldInfo::Storage StorageOf() {
        using U = std::remove_cv_t<M>;
        if constexpr (std::is_same_v<U, Any>) {
            return FieldInfo::Storage::Boxed;
        } else if constexpr (ReferenceTraits<U>::kEnabled) {
            return FieldInfo::Storage::Reference;
        } else {
            return FieldInfo::Storage::Value;
        }
    }

    template <typename G, typename S>
    struct PropertyValue {
        using type = std::decay_t<typename Detail::FunctionTraits<G>::Result>;
    };
    template <typename S>
    struct PropertyValue<std::nullptr_t, S> {
        using type = std::decay_t<Detail::ArgumentOf<S, 0>>;
    };

    template <typename Access>
    struct EventOfAccess {
        using type = std::remove_cvref_t<std::remove_pointer_t<Access>>;
    };
    template <typename F>
    struct ResultOf {
        using type = typename Detail::FunctionTraits<F>::Result;
    };
    template <typename E, typename C>
    struct EventOfAccess<E C::*> {
        using type = std::remove_cvref_t<
            typename std::conditional_t<std::is_function_v<E>, ResultOf<E C::*>, std::type_identity<E>>::type>;
    };

    template <typename F>
    TypeBuilder& AddMethod(std::string name, F method, MemberFlags flags) {
        using Traits = Detail::FunctionTraits<F>;
        using Impl = typename Detail::MethodImplOf<T, F, typename Traits::Arguments>::type;
        auto parameters = Detail::ParameterInfos<F>(std::make_index_sequence<Detail::kArity<F>>{});
        Add(std::make_unique<Impl>(std::move(name), flags, RegistryWriter::Describe<typename Traits::Result>(),
                                   std::move(parameters), method));
        RegistryWriter::IndexPointer(method, last_);
        return *this;
    }

    void Add(std::unique_ptr<MemberInfo> member) { last_ = &RegistryWriter::AddMember(type_, std::move(member)); }

    void RequireInstanceMember() const {
        if (last_->IsStatic()) throw InvalidOperationException("the after-set hook of a static member takes no object");
    }

    Type& type_;
    MemberInfo* last_ = nullptr;
};

// The registration of an enumeration: its members in declaration order.
//
//     module.Enum<WrapMode>("Engine.WrapMode").Value("Once", WrapMode::Once).Value("Loop", WrapMode::Loop);
template <typename E>
class EnumBuilder {
public:
    explicit EnumBuilder(Type& type) : type_(type) {}

    EnumBuilder& Value(std::string name, E value) {
        using Underlying = std::underlying_type_t<E>;
        RegistryWriter::AddEnumValue(type_, std::move(name), static_cast<int64_t>(static_cast<Underlying>(value)));
        return *this;
    }
    // The values combine as bit flags (text and parsing of combinations).
    EnumBuilder& Flags() {
        RegistryWriter::SetFlagsEnum(type_);
        return *this;
    }
    // Data may hold only one member's name or value: numbers that name no member and or-ed
    // lists of names are refused (for codes that other code switches on, such as keys).
    EnumBuilder& DefinedValuesOnly() {
        RegistryWriter::SetDefinedValuesOnly(type_);
        return *this;
    }
    EnumBuilder& Marker(std::shared_ptr<const Attribute> attribute) {
        RegistryWriter::AddAttribute(type_, std::move(attribute));
        return *this;
    }

    const Type& Get() const { return type_; }

private:
    Type& type_;
};

}  // namespace Engine::Reflect
