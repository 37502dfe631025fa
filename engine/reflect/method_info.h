#pragma once

#include <array>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/lang/any.h"
#include "engine/lang/type_id.h"
#include "engine/reflect/instance.h"
#include "engine/reflect/member_info.h"

namespace Engine::Reflect {

struct ParameterInfo {
    const Type* type;
    const TypeIdentity* identity;
    // A non-const reference parameter (an out or ref parameter): its argument slot
    // receives the value the method left in it.
    bool byReference;
};

template <typename R>
class MethodReturning;

// A member function or static function. Overloads of one name are separate entries.
class MethodInfo : public MemberInfo {
public:
    // Type::Void() for a method without a result.
    const Type* ReturnType() const { return returnType_; }
    const TypeIdentity* ReturnIdentity() const { return returnIdentity_; }
    bool HasReturnValue() const { return returnIdentity_ != nullptr; }
    std::span<const ParameterInfo> Parameters() const { return parameters_; }
    int32_t ParameterCount() const { return static_cast<int32_t>(parameters_.size()); }
    // True for a registered instantiation of a generic method.
    bool IsGenericMethod() const { return Has(MemberFlags::GenericMethod); }
    // True for a const member function, which may be called on a read-only instance.
    bool IsConst() const { return isConst_; }

    // Calls the method with one Any per parameter, each holding exactly the parameter's
    // type (a null Any passes the default; InvalidCastException otherwise: converting
    // arguments is the caller's business). By-reference parameters write their final
    // values back into `arguments`. Returns the result boxed, null for no result;
    // ArgumentException when the argument count differs; NotSupportedException when the
    // result cannot be boxed (use InvokeAs).
    Any Invoke(const Instance& object, std::span<Any> arguments) const {
        return DoInvoke(Prepare(object, arguments), arguments);
    }
    template <typename... A>
    Any Call(const Instance& object, A&&... arguments) const {
        std::array<Any, sizeof...(A)> boxed{Any(std::forward<A>(arguments))...};
        return Invoke(object, boxed);
    }
    // The result as exactly R, for results an Any cannot hold (routines); InvalidCastException
    // when the method's result type is not R.
    template <typename R>
    R InvokeAs(const Instance& object, std::span<Any> arguments) const;

protected:
    MethodInfo(std::string name, MemberFlags flags, const Type* returnType, const TypeIdentity* returnIdentity,
               std::vector<ParameterInfo> parameters, bool isConst)
        : MemberInfo(MemberKind::Method, std::move(name), flags),
          returnType_(returnType),
          returnIdentity_(returnIdentity),
          parameters_(std::move(parameters)),
          parameterCount_(parameters_.size()),
          isConst_(isConst) {}

    // `target` already converted to the declaring type; the argument count already checked.
    virtual Any DoInvoke(void* target, std::span<Any> arguments) const = 0;
    // The target for the call. The common case, an instance of exactly the declaring type
    // with the right argument count, is answered here; the rest, and every failure, by the
    // general resolution.
    void* Prepare(const Instance& object, std::span<Any> arguments) const {
        if (arguments.size() == parameterCount_ && object.GetType() == DeclaringType() && !object.IsNull() &&
            !IsStatic() && (isConst_ || !object.IsReadOnly())) {
            return object.Pointer();
        }
        return PrepareSlow(object, arguments);
    }

private:
    void* PrepareSlow(const Instance& object, std::span<Any> arguments) const;

    const Type* returnType_;
    const TypeIdentity* returnIdentity_;
    std::vector<ParameterInfo> parameters_;
    size_t parameterCount_;
    bool isConst_;
};

template <typename R>
class MethodReturning : public MethodInfo {
public:
    virtual R CallTyped(void* target, std::span<Any> arguments) const = 0;

protected:
    using MethodInfo::MethodInfo;
};

template <typename R>
R MethodInfo::InvokeAs(const Instance& object, std::span<Any> arguments) const {
    const TypeIdentity* wanted = nullptr;
    if constexpr (!std::is_void_v<R>) wanted = TypeOf<R>();
    if (wanted != returnIdentity_) throw InvalidCastException();
    void* target = Prepare(object, arguments);
    return static_cast<const MethodReturning<R>&>(*this).CallTyped(target, arguments);
}

}  // namespace Engine::Reflect
