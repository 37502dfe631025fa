#pragma once

#include <string>
#include <string_view>

#include "binding/delegates/value_converter.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "engine/lang/errors.h"

namespace Engine::Reflect {
class MemberInfo;
class Module;
class Type;
}  // namespace Engine::Reflect

namespace Corvel::Delegates {

// A reference, stored as data in a scene component, to one member of an object or of a
// type: a property, a method or an event. Nothing is resolved when the component loads;
// the member is found by name in the reflection registry on first use, and values pass
// through ValueConverter on their way in and out.
//
// The concrete kinds keep the stored form themselves: whether the member is static, the
// stored name of the type that declares a static member, the engine object the member
// belongs to, and the member's name; plus a target object or type set at run time by their
// Create operations, which takes precedence over what was stored.
class MemberDelegateBase {
public:
    template <typename T>
    using ValueConverter = Corvel::Delegates::ValueConverter<T>;

    virtual ~MemberDelegateBase() = default;

    // True for a static member, which needs no target.
    virtual bool targetCanBeNull() const { return false; }
    // The object the member is bound on; none for a static member.
    virtual Engine::Any GetTarget() const = 0;
    // The type the member is looked up in; by default the registered type of GetTarget().
    virtual const Engine::Reflect::Type* GetTargetType() const;
    virtual std::string_view GetMemberName() const = 0;
    // The member of this delegate's kind named `memberName` on `type`, or none.
    virtual const Engine::Reflect::MemberInfo* GetMemberInfo(const Engine::Reflect::Type* type,
                                                             std::string_view memberName) const = 0;

    // None without a type or a name; logs nothing.
    const Engine::Reflect::MemberInfo* GetMemberInfo() const;

    // Finds the member and the target the binding must use. M is the description kind
    // expected (PropertyInfo, MethodInfo or EventInfo); a member of another kind raises
    // InvalidCastException. On failure returns false with `memberInfo` null, after logging
    // the reason as an error when `log` is set: "No target", "Unknown type", "Empty member
    // name in {0}" or "Can't find member with name {0} in {1}".
    template <typename M>
    bool TryGetMemberInfo(const M*& memberInfo, Engine::Any& target, bool log) const {
        memberInfo = nullptr;
        const Engine::Reflect::MemberInfo* found = FindMember(target, log);
        if (found == nullptr) return false;
        memberInfo = dynamic_cast<const M*>(found);
        if (memberInfo == nullptr) throw Engine::InvalidCastException();
        return true;
    }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    MemberDelegateBase() = default;
    MemberDelegateBase(const MemberDelegateBase&) = default;
    MemberDelegateBase& operator=(const MemberDelegateBase&) = default;

    // The target and type rules every concrete kind follows for its stored form.
    static Engine::Any StoredTarget(bool staticMember, const Engine::Any& runtimeTarget,
                                    const Engine::Ref<Engine::Object>& target);
    static const Engine::Reflect::Type* StoredTargetType(bool staticMember, const Engine::Reflect::Type* runtimeType,
                                                         std::string_view typeFullName, const Engine::Any& target);

    // The engine object to name in a log entry about `target`; empty for other targets.
    static Engine::Ref<Engine::Object> LogContext(const Engine::Any& target);

private:
    // Steps 1 to 6 of the look-up; null when it fails.
    const Engine::Reflect::MemberInfo* FindMember(Engine::Any& target, bool log) const;
};

}  // namespace Corvel::Delegates
