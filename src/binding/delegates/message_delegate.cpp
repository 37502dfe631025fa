/*
 * Builds references to a method from a target or from a type, together with a parameter count, and
 * describes the stored fields to the registry. Nothing is looked up here, so a name or count that
 * fits no method is kept as given.
 */
#include "binding/delegates/message_delegate.h"

#include "binding/delegates/member_target.h"
#include "engine/reflect/module.h"

namespace Corvel::Delegates {

namespace Reflect = Engine::Reflect;

MessageDelegate MessageDelegate::Create(const Engine::Any& target, std::string method, int32_t argsCount) {
    MessageDelegate reference;
    // GetTarget returns this before it considers _target, which is filled only when the target is
    // an engine object.
    reference._runtimeTarget = target;
    reference._target = MemberTarget::EngineObjectOf(target);
    reference._methodName = std::move(method);
    reference._argsCount = argsCount;
    return reference;
}

MessageDelegate MessageDelegate::CreateForObject(const Engine::Ref<Engine::Object>& target, std::string method,
                                                 int32_t argsCount) {
    // Boxing turns an unassigned handle into an empty value, so the reference then has no target.
    return Create(MemberTarget::Box(target), std::move(method), argsCount);
}

MessageDelegate MessageDelegate::Create(const Reflect::Type* type, std::string method, int32_t argsCount) {
    MessageDelegate reference;
    reference._runtimeType = type;
    // Makes targetCanBeNull true and GetTarget return nothing, so the type alone decides where the
    // method is searched for.
    reference._staticMember = true;
    reference._methodName = std::move(method);
    reference._argsCount = argsCount;
    return reference;
}

void MessageDelegate::DescribeType(Reflect::Module& module) {
    // _runtimeTarget and _runtimeType are not among the registered fields; they hold only what
    // Create was given.
    module.Class<MessageDelegate>("Corvel.Delegates.MessageDelegate")
        .Base<MessageDelegateBase>()
        .Field("_staticMember", &MessageDelegate::_staticMember, Reflect::Private | Reflect::Stored)
        .Field("_typeFullName", &MessageDelegate::_typeFullName, Reflect::Private | Reflect::Stored)
        .Field("_target", &MessageDelegate::_target, Reflect::Private | Reflect::Stored)
        .Field("_methodName", &MessageDelegate::_methodName, Reflect::Private | Reflect::Stored)
        .Field("_argsCount", &MessageDelegate::_argsCount, Reflect::Private | Reflect::Stored);
}

}  // namespace Corvel::Delegates
