#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "binding/delegates/event_delegate_base.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"

namespace Corvel::Delegates {

// A stored reference to an event of a target object or, for a static event, of a type
// named by its stored name; filled from the scene data.
class EventDelegate : public EventDelegateBase {
public:
    EventDelegate() = default;

    static EventDelegate Create(const Engine::Any& target, std::string eventName);
    template <typename T>
    static EventDelegate Create(const Engine::Ref<T>& target, std::string eventName) {
        return CreateForObject(Engine::Ref<Engine::Object>(target), std::move(eventName));
    }
    // A reference to the static event `eventName` of `type`.
    static EventDelegate Create(const Engine::Reflect::Type* type, std::string eventName);

    bool targetCanBeNull() const override { return _staticMember; }
    Engine::Any GetTarget() const override { return StoredTarget(_staticMember, _runtimeTarget, _target); }
    const Engine::Reflect::Type* GetTargetType() const override {
        return StoredTargetType(_staticMember, _runtimeType, _typeFullName, GetTarget());
    }
    std::string_view GetMemberName() const override { return _eventName; }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    static EventDelegate CreateForObject(const Engine::Ref<Engine::Object>& target, std::string eventName);

    bool _staticMember = false;
    std::string _typeFullName;
    Engine::Ref<Engine::Object> _target;
    std::string _eventName;
    Engine::Any _runtimeTarget;
    const Engine::Reflect::Type* _runtimeType = nullptr;
};

}  // namespace Corvel::Delegates
