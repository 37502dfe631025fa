#include "binding/delegates/message_delegate_base.h"

#include <array>

#include "binding/delegates/member_target.h"
#include "core/jobs/common_utils.h"
#include "engine/lang/errors.h"
#include "engine/reflect/method_info.h"
#include "engine/reflect/module.h"
#include "engine/reflect/type.h"

namespace Corvel::Delegates {

using Engine::Any;
namespace Reflect = Engine::Reflect;

int32_t MessageDelegateBase::MethodKey::GetHashCode() const {
    using Utils::CommonUtils;
    const int32_t typeHash = type != nullptr ? type->GetHashCode() : 0;
    return CommonUtils::MergeHashcode(CommonUtils::MergeHashcode(typeHash, name), argsCount);
}

bool MessageDelegateBase::Initialize(bool log, int32_t argCount) {
    _messageDelegate = nullptr;
    _methodInfo = nullptr;
    _initialized = false;
    _initArgCount = argCount;
    const Reflect::MethodInfo* method = nullptr;
    Any target;
    if (!TryGetMemberInfo(method, target, log)) return false;
    _methodInfo = method;
    _hasReturnValue = method->HasReturnValue();
    TryCreateMessage(*method, target, _messageDelegate);
    _initialized = true;
    return true;
}

void MessageDelegateBase::Clear() {
    _initArgCount.reset();
    _methodInfo = nullptr;
    _messageDelegate = nullptr;
    _initialized = false;
}

const Reflect::MemberInfo* MessageDelegateBase::GetMemberInfo(const Reflect::Type* type,
                                                              std::string_view memberName) const {
    return GetMethodInfo(type, memberName, GetActualArgCount());
}

const Reflect::MethodInfo* MessageDelegateBase::GetMethodInfo(const Reflect::Type* type, std::string_view methodName,
                                                              int32_t argsCount) const {
    MethodKey key{type, std::string(methodName), argsCount};
    if (const Reflect::MethodInfo* const* cached = _methodsCache.Find(key)) return *cached;
    const Reflect::MethodInfo* found = FindMethodInfo(type, methodName, argsCount);
    _methodsCache.Add(std::move(key), found);
    return found;
}

const Reflect::MethodInfo* MessageDelegateBase::FindMethodInfo(const Reflect::Type* type, std::string_view methodName,
                                                               int32_t argsCount) {
    if (type == nullptr) return nullptr;
    // As the registry lists a type's public methods: its own, instance or static, and the
    // public instance methods it inherits.
    using Reflect::MemberFilter;
    return type->GetMethod(methodName, argsCount, MemberFilter::Instance | MemberFilter::Static | MemberFilter::Public);
}

bool MessageDelegateBase::TryCreateMessage(const Reflect::MethodInfo& methodInfo, const Any& target,
                                           std::shared_ptr<const DelegateConverter>& messageDelegate) {
    messageDelegate = nullptr;
    if (methodInfo.ParameterCount() > DelegateConverter::kMaxArguments) return false;
    MemberTarget bound;
    if (!methodInfo.IsStatic()) {
        if (MemberTarget::IsNull(target)) return false;
        bound = MemberTarget::Bind(target);
        // An object the method cannot be called on: no prepared call.
        if (bound.instance().PointerAs(methodInfo.DeclaringType()) == nullptr) return false;
    }
    messageDelegate = std::make_shared<const DelegateConverter>(methodInfo, std::move(bound));
    return true;
}

Any MessageDelegateBase::Call(std::span<const Any> arguments) const {
    // The method may destroy whatever holds this delegate: the prepared call is held and
    // nothing of the delegate is read after it.
    const std::shared_ptr<const DelegateConverter> call = _messageDelegate;
    if (call == nullptr) throw Engine::NullReferenceException();
    const bool hasReturnValue = _hasReturnValue;
    Any result = call->Invoke(arguments);
    return hasReturnValue ? result : Any();
}

Any MessageDelegateBase::Invoke(const Any& arg1) const {
    const std::array<Any, 1> arguments{arg1};
    return Call(arguments);
}

Any MessageDelegateBase::Invoke(const Any& arg1, const Any& arg2) const {
    const std::array<Any, 2> arguments{arg1, arg2};
    return Call(arguments);
}

Any MessageDelegateBase::Invoke(const Any& arg1, const Any& arg2, const Any& arg3) const {
    const std::array<Any, 3> arguments{arg1, arg2, arg3};
    return Call(arguments);
}

Any MessageDelegateBase::Invoke(const Any& arg1, const Any& arg2, const Any& arg3, const Any& arg4) const {
    const std::array<Any, 4> arguments{arg1, arg2, arg3, arg4};
    return Call(arguments);
}

Any MessageDelegateBase::InvokeWithArgs(std::span<Any> args) const {
    switch (args.size()) {
        case 0:
            return Invoke();
        case 1:
            return Invoke(args[0]);
        case 2:
            return Invoke(args[0], args[1]);
        case 3:
            return Invoke(args[0], args[1], args[2]);
        case 4:
            return Invoke(args[0], args[1], args[2], args[3]);
        default:
            break;
    }
    if (_methodInfo == nullptr) throw Engine::NullReferenceException();
    const MemberTarget target = _methodInfo->IsStatic() ? MemberTarget() : MemberTarget::Bind(GetTarget());
    target.Check();
    return _methodInfo->Invoke(target.instance(), args);
}

void MessageDelegateBase::DescribeType(Reflect::Module& module) {
    module.Class<MessageDelegateBase>("Corvel.Delegates.MessageDelegateBase")
        .Base<MemberDelegateBase>()
        .Property("isInitialized", &MessageDelegateBase::isInitialized)
        .Property("canInvoke", &MessageDelegateBase::canInvoke)
        .Property("hasDelegate", &MessageDelegateBase::hasDelegate)
        .Property("hasReturnValue", &MessageDelegateBase::hasReturnValue);
}

}  // namespace Corvel::Delegates
