/*
 * Answers queries on a type descriptor: assignability, making instances, and finding members by
 * filter or name. Member queries share one walk that starts at the type itself and climbs its base
 * links, so results run from most derived to least. Collectors add hiding rules on top of that
 * walk, while single-member look-ups stop at the first match or choose from a collected list.
 * Nothing here changes a descriptor, so answers depend on what registration has filled in by then.
 */
#include "engine/reflect/type.h"

#include <algorithm>

#include "engine/lang/errors.h"
#include "engine/lang/hash.h"
#include "engine/reflect/detail/type_ops.h"
#include "engine/reflect/enum_info.h"
#include "engine/reflect/event_info.h"
#include "engine/reflect/field_info.h"
#include "engine/reflect/method_info.h"
#include "engine/reflect/module.h"
#include "engine/reflect/property_info.h"

namespace Engine::Reflect {

namespace {

bool Wants(MemberFilter filter, MemberFilter flag) { return HasAny(filter, flag); }

// Calls `visit` for each member `declared` lists at each level of the base chain, as
// MemberFilter describes, until `visit` answers false.
template <typename Member, typename Declared, typename Visit>
void ForEachMember(const Type* type, MemberFilter filter, Declared declared, Visit visit) {
    for (const Type* level = type; level != nullptr; level = level->BaseType()) {
        const bool inherited = level != type;
        for (const Member* member : declared(*level)) {
            if (!Wants(filter, member->IsStatic() ? MemberFilter::Static : MemberFilter::Instance)) continue;
            // Statics and private members count only on the type asked about, even when the filter
            // wants them.
            if (inherited && (member->IsStatic() || member->IsPrivate())) continue;
            if (!Wants(filter, member->IsPublic() ? MemberFilter::Public : MemberFilter::NonPublic)) continue;
            // Ends the whole walk, not just this level; visitors answer true to skip a member and
            // go on.
            if (!visit(member)) return;
        }
        // Tested after the loop, so the type's own level is still visited.
        if (Wants(filter, MemberFilter::DeclaredOnly)) return;
    }
}

// Compares C++ identities taken from decayed types, so int and const int& match. Lists of
// different length are unequal.
bool SameParameters(const MethodInfo* a, const MethodInfo* b) {
    const auto x = a->Parameters();
    const auto y = b->Parameters();
    return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                      [](const ParameterInfo& p, const ParameterInfo& q) { return p.identity == q.identity; });
}

// Methods of more derived levels hide inherited ones of the same name and parameters.
std::vector<const MethodInfo*> CollectMethods(const Type* type, MemberFilter filter, const std::string_view* name) {
    std::vector<const MethodInfo*> found;
    ForEachMember<MethodInfo>(
        type, filter, [](const Type& level) { return level.DeclaredMethods(); },
        [&](const MethodInfo* method) {
            if (name != nullptr && method->Name() != *name) return true;
            // Only methods that passed the filter can hide: with a public-only filter, a derived
            // non-public Foo() leaves the base's public Foo() listed. The declaring types must
            // differ, so overloads of one level never hide each other.
            for (const MethodInfo* earlier : found) {
                if (earlier->Name() == method->Name() && earlier->DeclaringType() != method->DeclaringType() &&
                    SameParameters(earlier, method)) {
                    return true;
                }
            }
            found.push_back(method);
            return true;
        });
    return found;
}

// Properties and events of more derived levels hide inherited ones of the same name.
template <typename Member, typename Declared>
std::vector<const Member*> CollectByName(const Type* type, MemberFilter filter, Declared declared) {
    std::vector<const Member*> found;
    ForEachMember<Member>(type, filter, declared, [&](const Member* member) {
        // Levels are not compared here, so a second member of the same name on one level is
        // dropped too.
        for (const Member* earlier : found) {
            if (earlier->Name() == member->Name()) return true;
        }
        found.push_back(member);
        return true;
    });
    return found;
}

template <typename Member, typename Declared>
const Member* FindFirst(const Type* type, std::string_view name, MemberFilter filter, Declared declared) {
    const Member* result = nullptr;
    ForEachMember<Member>(type, filter, declared, [&](const Member* member) {
        if (member->Name() != name) return true;
        result = member;
        return false;
    });
    return result;
}

}  // namespace

// Defined here because the header only forward-declares EnumInfo and MemberInfo, and the
// unique_ptr members need complete types to delete them.
Type::~Type() = default;

std::string_view Type::ModuleName() const { return module_ != nullptr ? module_->Name() : std::string_view(); }

bool Type::IsAssignableFrom(const Type* other) const {
    if (other == nullptr) return false;
    if (other == this || this == Object()) return true;
    // Base links do not record interfaces, so the flattened list is searched; it is worked out
    // when a library's registration is sealed.
    if (IsInterface()) {
        const auto all = other->AllInterfaces();
        return std::find(all.begin(), all.end(), this) != all.end();
    }
    return other->IsSubclassOf(this);
}

bool Type::IsSubclassOf(const Type* other) const {
    if (other == nullptr) return false;
    // Starts at the base, so a type is not a subclass of itself.
    for (const Type* level = base_.type; level != nullptr; level = level->base_.type) {
        if (level == other) return true;
    }
    return false;
}

bool Type::HasFactory() const {
    // A type that is merely mentioned answers false, even if its operations could create one.
    if (!registered_ || noFactory_ || IsAbstract() || IsGenericTypeDefinition()) return false;
    return factory_ != nullptr || (ops_ != nullptr && ops_->create != nullptr);
}

Any Type::CreateInstance() const {
    if (!HasFactory()) {
        throw NotSupportedException("No parameterless constructor defined for type '" + fullName_ + "'.");
    }
    // A registered factory takes precedence over the built-in create. HasFactory has already
    // ensured that one of the two exists.
    return factory_ ? factory_() : ops_->create();
}

Any Type::DefaultValue() const {
    // Does not ask HasFactory, so a value type that is unregistered or has its factory disabled
    // still yields a default.
    if (!IsValueType() || ops_ == nullptr || ops_->create == nullptr) return Any();
    return ops_->create();
}

std::vector<const FieldInfo*> Type::Fields(MemberFilter filter) const {
    std::vector<const FieldInfo*> found;
    ForEachMember<FieldInfo>(
        this, filter, [](const Type& level) { return level.DeclaredFields(); },
        [&](const FieldInfo* field) {
            // No name check: if base and derived both declare "mass", both are listed, the derived
            // one first.
            found.push_back(field);
            return true;
        });
    return found;
}

std::vector<const PropertyInfo*> Type::Properties(MemberFilter filter) const {
    return CollectByName<PropertyInfo>(this, filter, [](const Type& level) { return level.DeclaredProperties(); });
}

std::vector<const EventInfo*> Type::Events(MemberFilter filter) const {
    return CollectByName<EventInfo>(this, filter, [](const Type& level) { return level.DeclaredEvents(); });
}

std::vector<const MethodInfo*> Type::Methods(MemberFilter filter) const {
    return CollectMethods(this, filter, nullptr);
}

std::vector<const MethodInfo*> Type::Methods(std::string_view name, MemberFilter filter) const {
    return CollectMethods(this, filter, &name);
}

const FieldInfo* Type::GetField(std::string_view name, MemberFilter filter) const {
    return FindFirst<FieldInfo>(this, name, filter, [](const Type& level) { return level.DeclaredFields(); });
}

const PropertyInfo* Type::GetProperty(std::string_view name, MemberFilter filter) const {
    return FindFirst<PropertyInfo>(this, name, filter, [](const Type& level) { return level.DeclaredProperties(); });
}

const EventInfo* Type::GetEvent(std::string_view name, MemberFilter filter) const {
    return FindFirst<EventInfo>(this, name, filter, [](const Type& level) { return level.DeclaredEvents(); });
}

const MethodInfo* Type::GetMethod(std::string_view name, MemberFilter filter) const {
    // Hidden methods are gone before counting, so redeclaring Add(int) in a derived class is not
    // ambiguous, but a derived Add(int) beside an inherited Add(float) throws.
    const auto found = CollectMethods(this, filter, &name);
    if (found.size() > 1) {
        throw AmbiguousMatchException("Ambiguous match found for '" + fullName_ + " " + std::string(name) + "'.");
    }
    return found.empty() ? nullptr : found.front();
}

const MethodInfo* Type::GetMethod(std::string_view name, int32_t parameterCount, MemberFilter filter) const {
    for (const MethodInfo* method : CollectMethods(this, filter, &name)) {
        if (method->ParameterCount() == parameterCount) return method;
    }
    return nullptr;
}

const MethodInfo* Type::GetMethod(std::string_view name, std::span<const Type* const> parameterTypes,
                                  MemberFilter filter) const {
    for (const MethodInfo* method : CollectMethods(this, filter, &name)) {
        const auto parameters = method->Parameters();
        // Matches descriptors by address, not C++ identities as hiding does. Handles share their
        // target's descriptor, so a std::shared_ptr<Foo> parameter matches Foo; if several
        // overloads fit, the first listed wins. An empty span finds the overload without
        // parameters.
        if (std::equal(parameters.begin(), parameters.end(), parameterTypes.begin(), parameterTypes.end(),
                       [](const ParameterInfo& p, const Type* t) { return p.type == t; })) {
            return method;
        }
    }
    return nullptr;
}

// Falls back to the full name while no stored name is set, so the hash can change once one is
// given.
int32_t Type::GetHashCode() const { return Hashing::String(storedName_.empty() ? fullName_ : storedName_); }

}  // namespace Engine::Reflect
