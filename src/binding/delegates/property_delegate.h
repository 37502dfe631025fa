#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "binding/delegates/property_delegate_base.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"

namespace Corvel::Delegates {

// A stored reference to a named public property of a target object or, for a static
// property, of a type named by its stored name. Components hold one as a field, created
// empty and filled from the scene data through the registry's stored fields.
class PropertyDelegate : public PropertyDelegateBase {
public:
    PropertyDelegate() = default;

    // A reference to the property `property` of `target`.
    static PropertyDelegate Create(const Engine::Any& target, std::string property);
    template <typename T>
    static PropertyDelegate Create(const Engine::Ref<T>& target, std::string property) {
        return CreateForObject(Engine::Ref<Engine::Object>(target), std::move(property));
    }
    // A reference to the static property `property` of `type`.
    static PropertyDelegate Create(const Engine::Reflect::Type* type, std::string property);

    bool targetCanBeNull() const override { return _staticMember; }
    Engine::Any GetTarget() const override { return StoredTarget(_staticMember, _runtimeTarget, _target); }
    const Engine::Reflect::Type* GetTargetType() const override {
        return StoredTargetType(_staticMember, _runtimeType, _typeFullName, GetTarget());
    }
    std::string_view GetMemberName() const override { return _propertyName; }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    static PropertyDelegate CreateForObject(const Engine::Ref<Engine::Object>& target, std::string property);

    bool _staticMember = false;
    std::string _typeFullName;
    Engine::Ref<Engine::Object> _target;
    std::string _propertyName;
    Engine::Any _runtimeTarget;
    const Engine::Reflect::Type* _runtimeType = nullptr;
};

}  // namespace Corvel::Delegates
