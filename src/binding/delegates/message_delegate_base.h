#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "binding/delegates/delegate_converter.h"
#include "binding/delegates/member_delegate_base.h"
#include "engine/lang/any.h"
#include "engine/lang/dictionary.h"

namespace Engine::Reflect {
class MethodInfo;
}

namespace Corvel::Delegates {

// The binding core of a message delegate: a method found by name and by its exact number
// of parameters, then called with untyped arguments that are converted to the parameters'
// types. Methods with up to four parameters get a prepared call (DelegateConverter); one
// with more can only be called through InvokeWithArgs with arguments of the exact types.
//
// A copy keeps the configuration and the method cache and starts unbound; a move keeps
// the binding.
class MessageDelegateBase : public MemberDelegateBase {
public:
    using DelegateConverter = Corvel::Delegates::DelegateConverter;

    bool isInitialized() const { return _initialized; }
    bool canInvoke() const { return _methodInfo != nullptr; }
    bool hasDelegate() const { return _messageDelegate != nullptr; }
    bool hasReturnValue() const { return _hasReturnValue; }

    // The stored parameter count.
    virtual int32_t GetArgsCount() const = 0;

    bool Initialize() { return Initialize(true, GetArgsCount()); }
    bool Initialize(bool log) { return Initialize(log, GetArgsCount()); }
    bool Initialize(int32_t argCount) { return Initialize(true, argCount); }
    // Binds the method taking exactly `argCount` parameters. True when it was found, whether
    // or not a prepared call could be made for it.
    bool Initialize(bool log, int32_t argCount);
    // Forgets the binding; the method cache and hasReturnValue stay.
    void Clear();

    // The parameter count asked for by the last Initialize, else the stored one.
    int32_t GetActualArgCount() const { return _initArgCount.value_or(GetArgsCount()); }

    const Engine::Reflect::MemberInfo* GetMemberInfo(const Engine::Reflect::Type* type,
                                                     std::string_view memberName) const override;
    using MemberDelegateBase::GetMemberInfo;
    // Through this reference's cache, which keeps misses too and tells entries apart by
    // (type, name, count) themselves.
    const Engine::Reflect::MethodInfo* GetMethodInfo(const Engine::Reflect::Type* type, std::string_view methodName,
                                                     int32_t argsCount) const;
    // Among the type's public methods, instance or static (its own and the public instance
    // methods it inherits), the first with that name and parameter count.
    static const Engine::Reflect::MethodInfo* FindMethodInfo(const Engine::Reflect::Type* type,
                                                             std::string_view methodName, int32_t argsCount);
    // The prepared call of `methodInfo` on `target`; false when it has more than four
    // parameters or cannot be called on that target.
    static bool TryCreateMessage(const Engine::Reflect::MethodInfo& methodInfo, const Engine::Any& target,
                                 std::shared_ptr<const DelegateConverter>& messageDelegate);

    // Calls the bound method with that many arguments; its result when it has one, else
    // none. NullReferenceException without a prepared call, InvalidCastException when it
    // was made for another number of arguments.
    Engine::Any Invoke() const { return Call({}); }
    Engine::Any Invoke(const Engine::Any& arg1) const;
    Engine::Any Invoke(const Engine::Any& arg1, const Engine::Any& arg2) const;
    Engine::Any Invoke(const Engine::Any& arg1, const Engine::Any& arg2, const Engine::Any& arg3) const;
    Engine::Any Invoke(const Engine::Any& arg1, const Engine::Any& arg2, const Engine::Any& arg3,
                       const Engine::Any& arg4) const;
    // Up to four arguments: the matching Invoke. More: the registry's call of the bound
    // method on GetTarget() with the arguments unchanged (by-reference parameters write back).
    Engine::Any InvokeWithArgs(std::span<Engine::Any> args) const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    MessageDelegateBase() = default;
    MessageDelegateBase(const MessageDelegateBase& other)
        : MemberDelegateBase(other), _methodsCache(other._methodsCache) {}
    MessageDelegateBase& operator=(const MessageDelegateBase& other) {
        if (this != &other) {
            MemberDelegateBase::operator=(other);
            _methodsCache = other._methodsCache;
            Clear();
        }
        return *this;
    }
    MessageDelegateBase(MessageDelegateBase&&) = default;
    MessageDelegateBase& operator=(MessageDelegateBase&&) = default;

private:
    struct MethodKey {
        const Engine::Reflect::Type* type;
        std::string name;
        int32_t argsCount;

        bool Equals(const MethodKey& other) const {
            return type == other.type && argsCount == other.argsCount && name == other.name;
        }
        int32_t GetHashCode() const;
    };

    Engine::Any Call(std::span<const Engine::Any> arguments) const;

    mutable Engine::Dictionary<MethodKey, const Engine::Reflect::MethodInfo*> _methodsCache;
    const Engine::Reflect::MethodInfo* _methodInfo = nullptr;
    std::shared_ptr<const DelegateConverter> _messageDelegate;
    bool _initialized = false;
    bool _hasReturnValue = false;
    std::optional<int32_t> _initArgCount;
};

}  // namespace Corvel::Delegates
