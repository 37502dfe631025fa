#pragma once

#include <cstdint>
#include <span>

#include "binding/delegates/member_target.h"
#include "engine/lang/any.h"

namespace Engine::Reflect {
class MethodInfo;
}

namespace Corvel::Delegates {

// The prepared call of a message delegate's method with up to four parameters, reached as
// MessageDelegateBase::DelegateConverter: it takes one untyped argument per parameter,
// converts each to its parameter's type with the standard conversion, and calls the method
// on the target it was made for. Reflection runs once, when it is made.
class DelegateConverter {
public:
    static constexpr int32_t kMaxArguments = 4;

    // `method` takes at most kMaxArguments parameters.
    DelegateConverter(const Engine::Reflect::MethodInfo& method, MemberTarget target);

    int32_t argumentCount() const { return count_; }
    // The method's result boxed; null when it has none. Conversion errors, the registry's
    // errors and the method's own reach the caller; NullReferenceException once an
    // engine-object target has been destroyed.
    Engine::Any Invoke(std::span<const Engine::Any> arguments) const;

private:
    const Engine::Reflect::MethodInfo* method_;
    MemberTarget target_;
    int32_t count_;
};

}  // namespace Corvel::Delegates
