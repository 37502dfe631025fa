/*
 * Converts untyped arguments to a method's parameter types and calls it on a stored target. The
 * constructor limits the parameter count, which lets Invoke use a fixed array.
 */
#include "binding/delegates/delegate_converter.h"

#include <array>

#include "binding/delegates/value_conversion.h"
#include "engine/lang/errors.h"
#include "engine/reflect/method_info.h"

namespace Corvel::Delegates {

using Engine::Any;

DelegateConverter::DelegateConverter(const Engine::Reflect::MethodInfo& method, MemberTarget target)
    : method_(&method), target_(std::move(target)), count_(method.ParameterCount()) {
    if (count_ > kMaxArguments) throw Engine::ArgumentOutOfRangeException("method");
}

Any DelegateConverter::Invoke(std::span<const Any> arguments) const {
    // Missing arguments are not filled from defaults; the count must match exactly.
    if (static_cast<int32_t>(arguments.size()) != count_) throw Engine::InvalidCastException();
    std::array<Any, kMaxArguments> converted;
    const auto parameters = method_->Parameters();
    for (int32_t i = 0; i < count_; ++i) {
        converted[i] = ValueConversion::ConvertTo(arguments[i], parameters[i].identity, parameters[i].type);
    }
    // Checked right before the instance is used, so a failing conversion is reported ahead of a
    // destroyed target.
    target_.Check();
    return method_->Invoke(target_.instance(), std::span<Any>(converted.data(), static_cast<size_t>(count_)));
}

}  // namespace Corvel::Delegates
