#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "binding/delegates/message_delegate_base.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"

namespace Corvel::Delegates {

// A stored reference to a method of a target object or, for a static method, of a type
// named by its stored name, with the number of parameters the configured method takes.
// Components keep arrays of them (what to call when a button is clicked, when a form
// shows, ...), filled from the scene data.
class MessageDelegate : public MessageDelegateBase {
public:
    MessageDelegate() = default;

    static MessageDelegate Create(const Engine::Any& target, std::string method, int32_t argsCount = 0);
    template <typename T>
    static MessageDelegate Create(const Engine::Ref<T>& target, std::string method, int32_t argsCount = 0) {
        return CreateForObject(Engine::Ref<Engine::Object>(target), std::move(method), argsCount);
    }
    // A reference to the static method `method` of `type`.
    static MessageDelegate Create(const Engine::Reflect::Type* type, std::string method, int32_t argsCount = 0);

    bool targetCanBeNull() const override { return _staticMember; }
    Engine::Any GetTarget() const override { return StoredTarget(_staticMember, _runtimeTarget, _target); }
    const Engine::Reflect::Type* GetTargetType() const override {
        return StoredTargetType(_staticMember, _runtimeType, _typeFullName, GetTarget());
    }
    std::string_view GetMemberName() const override { return _methodName; }
    int32_t GetArgsCount() const override { return _argsCount; }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    static MessageDelegate CreateForObject(const Engine::Ref<Engine::Object>& target, std::string method,
                                           int32_t argsCount);

    bool _staticMember = false;
    std::string _typeFullName;
    Engine::Ref<Engine::Object> _target;
    std::string _methodName;
    int32_t _argsCount = 0;
    Engine::Any _runtimeTarget;
    const Engine::Reflect::Type* _runtimeType = nullptr;
};

}  // namespace Corvel::Delegates
