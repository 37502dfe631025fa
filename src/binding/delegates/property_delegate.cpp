#include "binding/delegates/property_delegate.h"

#include "binding/delegates/member_target.h"
#include "engine/reflect/module.h"

namespace Corvel::Delegates {

namespace Reflect = Engine::Reflect;

PropertyDelegate PropertyDelegate::Create(const Engine::Any& target, std::string property) {
    PropertyDelegate reference;
    reference._runtimeTarget = target;
    reference._target = MemberTarget::EngineObjectOf(target);
    reference._propertyName = std::move(property);
    return reference;
}

PropertyDelegate PropertyDelegate::CreateForObject(const Engine::Ref<Engine::Object>& target, std::string property) {
    return Create(MemberTarget::Box(target), std::move(property));
}

PropertyDelegate PropertyDelegate::Create(const Reflect::Type* type, std::string property) {
    PropertyDelegate reference;
    reference._runtimeType = type;
    reference._staticMember = true;
    reference._propertyName = std::move(property);
    return reference;
}

void PropertyDelegate::DescribeType(Reflect::Module& module) {
    module.Class<PropertyDelegate>("Corvel.Delegates.PropertyDelegate")
        .Base<PropertyDelegateBase>()
        .Field("_staticMember", &PropertyDelegate::_staticMember, Reflect::Private | Reflect::Stored)
        .Field("_typeFullName", &PropertyDelegate::_typeFullName, Reflect::Private | Reflect::Stored)
        .Field("_target", &PropertyDelegate::_target, Reflect::Private | Reflect::Stored)
        .Field("_propertyName", &PropertyDelegate::_propertyName, Reflect::Private | Reflect::Stored);
}

}  // namespace Corvel::Delegates
