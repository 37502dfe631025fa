/*
 * Finds types, properties, events and methods by name in the reflection registry. Properties and
 * events share a walk up the base chain, while methods are found with a single query. A failed
 * look-up answers null, so callers must test the result.
 */
#include "binding/delegates/delegate_reflection.h"

#include "engine/reflect/event_info.h"
#include "engine/reflect/method_info.h"
#include "engine/reflect/property_info.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/type.h"

namespace Corvel::Delegates {

namespace Reflect = Engine::Reflect;
using Reflect::MemberFilter;

namespace {

// DeclaredOnly keeps each query to one level, so the walk decides the order and a derived class's
// member wins over a base member of the same name.
constexpr MemberFilter kLevelPublic =
    MemberFilter::Instance | MemberFilter::Static | MemberFilter::Public | MemberFilter::DeclaredOnly;

template <typename Find>
auto WalkBelowRoot(const Reflect::Type* type, Find find) -> decltype(find(type)) {
    // A null type ends the loop before its first step, so the property and event look-ups answer
    // null for it.
    for (const Reflect::Type* level = type; level != nullptr && level != Reflect::Type::Object();
         level = level->BaseType()) {
        if (auto* found = find(level)) return found;
    }
    return nullptr;
}

}  // namespace

const Reflect::Type* DelegateReflection::LoadType(std::string_view storedName) {
    if (storedName.empty()) return nullptr;
    return Reflect::Registry::FindType(storedName);
}

const Reflect::PropertyInfo* DelegateReflection::FindPropertyInfo(const Reflect::Type* type, std::string_view name) {
    return WalkBelowRoot(type, [name](const Reflect::Type* level) { return level->GetProperty(name, kLevelPublic); });
}

const Reflect::EventInfo* DelegateReflection::FindEventInfo(const Reflect::Type* type, std::string_view name) {
    return WalkBelowRoot(type, [name](const Reflect::Type* level) { return level->GetEvent(name, kLevelPublic); });
}

const Reflect::MethodInfo* DelegateReflection::FindMethodInfo(const Reflect::Type* type, std::string_view name,
                                                              int32_t parameterCount) {
    // Needed here because the type is dereferenced directly, without the walk's own null test.
    if (type == nullptr) return nullptr;
    return type->GetMethod(name, parameterCount, MemberFilter::Instance | MemberFilter::Static | MemberFilter::Public);
}

}  // namespace Corvel::Delegates
