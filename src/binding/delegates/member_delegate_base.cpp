/*
 * Finds the member a delegate refers to in a fixed order: target, type, name, then the look-up
 * supplied by the concrete kind. FindMember can log the first step that fails and also hands back
 * the target, while GetMemberInfo without arguments is silent and does not check the target.
 * StoredTarget and StoredTargetType hold the precedence rules shared by the concrete kinds.
 */
#include "binding/delegates/member_delegate_base.h"

#include "binding/delegates/member_target.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/reflect/member_info.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/type.h"

namespace Corvel::Delegates {

using Engine::Any;
using Engine::Object;
using Engine::Ref;
namespace Reflect = Engine::Reflect;

const Reflect::Type* MemberDelegateBase::GetTargetType() const { return MemberTarget::RuntimeTypeOf(GetTarget()); }

const Reflect::MemberInfo* MemberDelegateBase::GetMemberInfo() const {
    const Reflect::Type* type = GetTargetType();
    if (type == nullptr) return nullptr;
    const std::string_view name = GetMemberName();
    if (name.empty()) return nullptr;
    return GetMemberInfo(type, name);
}

const Reflect::MemberInfo* MemberDelegateBase::FindMember(Any& target, bool log) const {
    target = GetTarget();
    // This also stops at an engine object that has been destroyed, not just at a missing target.
    // Static members skip the test because having no target is normal for them.
    if (!targetCanBeNull() && MemberTarget::IsNull(target)) {
        if (log) Engine::Log::Error("No target");
        return nullptr;
    }
    const Reflect::Type* type = GetTargetType();
    if (type == nullptr) {
        if (log) Engine::Log::Error("Unknown type", LogContext(target));
        return nullptr;
    }
    const std::string_view name = GetMemberName();
    if (name.empty()) {
        if (log) Engine::Log::Error(Engine::Format("Empty member name in {0}", type->Name()), LogContext(target));
        return nullptr;
    }
    const Reflect::MemberInfo* member = GetMemberInfo(type, name);
    if (member == nullptr && log) {
        Engine::Log::Error(Engine::Format("Can't find member with name {0} in {1}", name, type->Name()),
                           LogContext(target));
    }
    return member;
}

Any MemberDelegateBase::StoredTarget(bool staticMember, const Any& runtimeTarget, const Ref<Object>& target) {
    if (staticMember) return Any();
    // A target set in code wins over the stored one. An unassigned stored reference boxes to an
    // empty value, which FindMember treats as no target.
    if (!runtimeTarget.IsNull()) return runtimeTarget;
    return MemberTarget::Box(target);
}

// An instance member takes its type from the target alone and ignores the other two sources. A
// static member tries runtimeType, then the stored name; with a null runtimeType and an empty name
// the result is null, which FindMember reports as an unknown type.
const Reflect::Type* MemberDelegateBase::StoredTargetType(bool staticMember, const Reflect::Type* runtimeType,
                                                          std::string_view typeFullName, const Any& target) {
    if (staticMember) {
        // The registry's look-up by stored name alone: a bare name finds nothing here.
        if (runtimeType != nullptr) return runtimeType;
        return typeFullName.empty() ? nullptr : Reflect::Registry::FindType(typeFullName);
    }
    return MemberTarget::RuntimeTypeOf(target);
}

Ref<Object> MemberDelegateBase::LogContext(const Any& target) { return MemberTarget::EngineObjectOf(target); }

void MemberDelegateBase::DescribeType(Reflect::Module& module) {
    module.Class<MemberDelegateBase>("Corvel.Delegates.MemberDelegateBase");
}

}  // namespace Corvel::Delegates
