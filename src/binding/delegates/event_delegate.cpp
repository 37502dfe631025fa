/*
 * Builds references to an event from a target or from a type, and describes the stored fields to
 * the registry. Creating a reference only records what to look up; the base class searches for the
 * event by name when the reference is bound.
 */
#include "binding/delegates/event_delegate.h"

#include "binding/delegates/member_target.h"
#include "engine/reflect/module.h"

namespace Corvel::Delegates {

namespace Reflect = Engine::Reflect;

EventDelegate EventDelegate::Create(const Engine::Any& target, std::string eventName) {
    EventDelegate reference;
    reference._runtimeTarget = target;
    // Stays empty when the target is not an engine object. GetTarget still works then, because it
    // prefers _runtimeTarget.
    reference._target = MemberTarget::EngineObjectOf(target);
    reference._eventName = std::move(eventName);
    return reference;
}

EventDelegate EventDelegate::CreateForObject(const Engine::Ref<Engine::Object>& target, std::string eventName) {
    return Create(MemberTarget::Box(target), std::move(eventName));
}

EventDelegate EventDelegate::Create(const Reflect::Type* type, std::string eventName) {
    EventDelegate reference;
    reference._runtimeType = type;
    // With this set, GetTarget returns nothing and the look-up uses _runtimeType, so a missing
    // target is not an error.
    reference._staticMember = true;
    reference._eventName = std::move(eventName);
    return reference;
}

void EventDelegate::DescribeType(Reflect::Module& module) {
    module.Class<EventDelegate>("Corvel.Delegates.EventDelegate")
        .Base<EventDelegateBase>()
        .Field("_staticMember", &EventDelegate::_staticMember, Reflect::Private | Reflect::Stored)
        .Field("_typeFullName", &EventDelegate::_typeFullName, Reflect::Private | Reflect::Stored)
        .Field("_target", &EventDelegate::_target, Reflect::Private | Reflect::Stored)
        .Field("_eventName", &EventDelegate::_eventName, Reflect::Private | Reflect::Stored);
}

}  // namespace Corvel::Delegates
