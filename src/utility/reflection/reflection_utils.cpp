/*
 * Answers questions about registered types: finding them by name, walking their bases, and
 * reading, writing or calling their members on an object. Type searches cover the module that
 * holds ReflectionUtils itself, through lists cached in one shared state. Sequence results come
 * from coroutines wrapped in an Enumerable, while single-member look-ups walk the bases and stop
 * at the first hit. Object calls first turn an Any into an Instance, and a null Instance makes
 * them return an empty result or false instead of throwing. The caches have no lock.
 */
#include "utility/reflection/reflection_utils.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/lang/generator.h"
#include "engine/reflect/registry.h"

namespace Corvel::Reflection {

namespace {

using Engine::Any;
using Engine::Enumerable;
using Engine::Generator;
using Engine::Reflect::EventInfo;
using Engine::Reflect::FieldInfo;
using Engine::Reflect::Instance;
using Engine::Reflect::MemberFilter;
using Engine::Reflect::MethodInfo;
using Engine::Reflect::Module;
using Engine::Reflect::PropertyInfo;
using Engine::Reflect::Registry;
using Engine::Reflect::Type;

// Capacity only, not a limit: the list may grow past it at the cost of a reallocation.
constexpr size_t kReservedTypes = 65536;

// The two filters differ both ways: this one takes static members but no non-public ones, the next
// takes non-public members but no static ones. The Find... look-ups use the first, the
// GetInstance... look-ups the second.
constexpr MemberFilter kPublicMembers = MemberFilter::Public | MemberFilter::Instance | MemberFilter::Static;
constexpr MemberFilter kAnyInstance = MemberFilter::Public | MemberFilter::NonPublic | MemberFilter::Instance;

// The static containers, made on first use and kept for the whole run.
struct State {
    std::vector<const Module*> assemblies;
    std::vector<const Type*> types;
    // How many types the registry held when `types` was filled.
    size_t registeredWhenFilled = 0;
    // An empty optional in a list stands for types that have no namespace, which keeps them apart
    // from a namespace with an empty name.
    std::map<const Module*, std::vector<std::optional<std::string>>> namespaces;

    State() { types.reserve(kReservedTypes); }
};

State& GetState() {
    static State state;
    return state;
}

// Calls `visit(level)` for the type and each base class below the root object type,
// until it answers true; returns what the answering level gave.
template <typename R, typename Visit>
R FirstBelowRoot(const Type* type, Visit visit) {
    const Type* root = Type::Object();
    for (const Type* level = type; level != nullptr; level = level->BaseType()) {
        // The root ends the walk only when reached as a base. A walk that starts at the root still
        // visits it, so a look-up on Object itself can find its members.
        if (level == root && level != type) break;
        if (R found = visit(level)) return found;
    }
    return R{};
}

// Yields the type first, even when it is the root, then its bases up to but not including the
// root. For C deriving from B deriving from A, root A gives C, B. A null root, or one outside the
// chain, lets the walk run to the last base.
Generator<const Type*> HierarchyOf(const Type* type, const Type* root) {
    if (type == nullptr) co_return;
    co_yield type;
    if (type == root) co_return;
    for (const Type* level = type->BaseType(); level != nullptr && level != root; level = level->BaseType()) {
        co_yield level;
    }
}

std::vector<const Type*> BelowRoot(const Type* type) {
    std::vector<const Type*> levels;
    FirstBelowRoot<bool>(type, [&](const Type* level) {
        levels.push_back(level);
        // Answering false at each level keeps the walk from stopping early, so the list holds the
        // whole chain, most derived first.
        return false;
    });
    return levels;
}

bool InKnownModule(const Type* type, const Module* module) { return type->GetModule() == module; }

// Takes the name by value because the body runs lazily: a view could outlive the caller's text
// between two steps of the enumeration.
Generator<const Type*> TypesNamed(std::string name) {
    const auto& modules = ReflectionUtils::GetAssemblies();
    for (size_t m = 0; m < modules.size(); ++m) {
        for (const Type* type : Registry::FindTypesByName(name)) {
            if (InKnownModule(type, modules[m])) co_yield type;
        }
    }
}

// Searches in the same order as TypesNamed, module order before registry order, but without a
// coroutine, since one answer is enough. A view is fine here as nothing is suspended.
const Type* FirstTypeNamed(std::string_view name) {
    for (const Module* module : ReflectionUtils::GetAssemblies()) {
        for (const Type* type : Registry::FindTypesByName(name)) {
            if (InKnownModule(type, module)) return type;
        }
    }
    return nullptr;
}

Generator<const Type*> ChildrenOf(const Type* type) {
    if (type == nullptr) co_return;
    const auto& types = ReflectionUtils::GetAppTypes();
    // Goes by index and rereads the size on each step: the consumer may call GetAppTypes while
    // this is suspended, and a refill clears the vector, which would invalidate iterators.
    for (size_t i = 0; i < types.size(); ++i) {
        if (types[i]->IsSubclassOf(type)) co_yield types[i];
    }
}

Generator<const Type*> ChildrenOfGeneric(const Type* definition) {
    const auto& types = ReflectionUtils::GetAppTypes();
    for (size_t i = 0; i < types.size(); ++i) {
        const Type* type = types[i];
        if (!type->IsClass() || type->IsAbstract()) continue;
        const Type* base = type->BaseType();
        // Looks at the direct base only. If IntList derives from List<int>, it matches the
        // definition List<>, but a class deriving from IntList does not.
        if (base != nullptr && base->IsGenericType() && base->GenericTypeDefinition() == definition) co_yield type;
    }
}

Generator<const Type*> InterfacesOf(const Type* type) {
    // An interface can turn up at several levels of the hierarchy; this list lets it through once,
    // at the most derived level that reports it.
    std::vector<const Type*> seen;
    for (const Type* level : Enumerable<const Type*>::FromGenerator(&HierarchyOf, type, nullptr)) {
        for (const Type* interface : level->AllInterfaces()) {
            if (std::find(seen.begin(), seen.end(), interface) != seen.end()) continue;
            seen.push_back(interface);
            co_yield interface;
        }
    }
}

Generator<const FieldInfo*> InstanceFieldsOf(const Type* type) {
    if (type == nullptr) co_return;
    // Public fields come first, from a single query on the type. Non-public ones are asked for
    // level by level, so those of the base classes follow those of the type itself.
    for (const FieldInfo* field : type->Fields(MemberFilter::Instance | MemberFilter::Public)) co_yield field;
    for (const Type* level : BelowRoot(type)) {
        for (const FieldInfo* field : level->Fields(MemberFilter::Instance | MemberFilter::NonPublic)) co_yield field;
    }
}

Generator<const FieldInfo*> SerializableFieldsOf(const Type* type) {
    for (const FieldInfo* field : ReflectionUtils::GetInstanceFields(type)) {
        if (ReflectionUtils::IsSerializable(field)) co_yield field;
    }
}

// An override declared at several levels is yielded once for each, most derived first.
// InvokeMethod relies on that order to reach the override before the base version.
Generator<const MethodInfo*> InstanceMethodsOf(const Type* type, std::string name) {
    for (const Type* level : BelowRoot(type)) {
        for (const MethodInfo* method : level->DeclaredMethods()) {
            if (!method->IsStatic() && method->Name() == name) co_yield method;
        }
    }
}

// Unlike InstanceMethodsOf, this includes static methods and puts the public ones, from one query
// on the type, ahead of the non-public ones gathered level by level.
Generator<const MethodInfo*> MethodsNamed(const Type* type, std::string name) {
    if (type == nullptr) co_return;
    for (const MethodInfo* method : type->Methods(name, kPublicMembers)) co_yield method;
    for (const Type* level : BelowRoot(type)) {
        const auto nonPublic = MemberFilter::NonPublic | MemberFilter::Instance | MemberFilter::Static;
        for (const MethodInfo* method : level->Methods(name, nonPublic)) co_yield method;
    }
}

const Type* RegisteredType(const Engine::TypeIdentity* identity) {
    if (identity == nullptr || identity->descriptor == nullptr) return nullptr;
    const Type* type = static_cast<const Type*>(identity->descriptor);
    // A descriptor alone is not enough, since the registry can hold one for a type it has only
    // heard of.
    return type->IsRegistered() ? type : nullptr;
}

}  // namespace

// ---- Modules and type lists ----

const std::vector<const Module*>& ReflectionUtils::GetAssemblies() {
    State& state = GetState();
    // If ReflectionUtils is not registered yet, the list stays empty and the next call tries
    // again. Once filled, it is not worked out anew.
    if (state.assemblies.empty()) {
        const Type* self = Type::Of<ReflectionUtils>();
        if (self != nullptr && self->IsRegistered() && self->GetModule() != nullptr) {
            state.assemblies.push_back(self->GetModule());
        }
    }
    return state.assemblies;
}

const std::vector<const Type*>& ReflectionUtils::GetAppTypes() {
    State& state = GetState();
    const size_t registered = Registry::Types().size();
    // Compares the count for the whole registry, so a type added to any module triggers a refill:
    // a list filled at 120 types is rebuilt when the registry holds 125. The caller's reference
    // stays valid, but its contents change, so iterators should not be kept across calls.
    if (state.types.empty() || state.registeredWhenFilled != registered) {
        state.types.clear();
        for (const Module* module : GetAssemblies()) {
            for (const Type* type : module->Types()) state.types.push_back(type);
        }
        state.registeredWhenFilled = registered;
    }
    return state.types;
}

const std::vector<std::optional<std::string>>& ReflectionUtils::GetNamespaces(const Module* module) {
    // Static, because the function returns a reference and the null case needs something that
    // outlives the call.
    static const std::vector<std::optional<std::string>> none;
    if (module == nullptr) return none;
    auto& cache = GetState().namespaces;
    const auto found = cache.find(module);
    if (found != cache.end()) return found->second;
    // Namespaces are listed in the order their first type appears in the module. The result is a
    // snapshot: once cached, it is not compared with the registry count as the type list is.
    std::vector<std::optional<std::string>> namespaces;
    for (const Type* type : module->Types()) {
        std::optional<std::string> name;
        if (type->HasNamespace()) name = std::string(type->Namespace());
        if (std::find(namespaces.begin(), namespaces.end(), name) == namespaces.end()) namespaces.push_back(name);
    }
    return cache.emplace(module, std::move(namespaces)).first->second;
}

Enumerable<const Type*> ReflectionUtils::FindTypes(std::string_view name) {
    return Enumerable<const Type*>::FromGenerator(&TypesNamed, std::string(name));
}

Enumerable<const Type*> ReflectionUtils::GetChildrenTypes(const Type* type) {
    return Enumerable<const Type*>::FromGenerator(&ChildrenOf, type);
}

// Null and non-generic types are turned away here, so the generator can compare definitions
// without checking its argument.
Enumerable<const Type*> ReflectionUtils::GetChildrenOfGenericType(const Type* genericType) {
    if (genericType == nullptr || !(genericType->IsGenericType() || genericType->IsGenericTypeDefinition())) {
        return Enumerable<const Type*>::Empty();
    }
    return Enumerable<const Type*>::FromGenerator(&ChildrenOfGeneric, genericType);
}

// ---- Stored type names ----

std::optional<std::string> ReflectionUtils::SerializeTypeName(const Type* type) {
    if (type == nullptr) return std::nullopt;
    // A type with full name "A.B" in module "M" is stored as "A.B,M", with no space after the
    // comma.
    std::string stored(type->FullName());
    stored += ',';
    stored += type->ModuleName();
    return stored;
}

// Goes from the strictest reading to the loosest: the registry gets the text as it stands, then
// each known module looks it up, and last it is tried as a bare type name. The first hit wins, so
// a bare name shared by several types gives the first in module order.
const Type* ReflectionUtils::LoadType(std::string_view name) {
    if (name.empty()) return nullptr;
    if (const Type* stored = Registry::FindType(name)) return stored;
    for (const Module* module : GetAssemblies()) {
        if (const Type* full = module->FindType(name)) return full;
    }
    return FirstTypeNamed(name);
}

const Type* ReflectionUtils::LoadType(std::string_view name, bool throwException) {
    const Type* type = LoadType(name);
    // An empty name counts as a failed load too, so it throws here when throwException is set.
    if (type == nullptr && throwException) throw Engine::ArgumentException("Can't load type for " + std::string(name));
    return type;
}

const Type* ReflectionUtils::LoadTypeOrDefault(std::string_view name) {
    const Type* type = LoadType(name);
    // The fallback hides the failure: a caller cannot tell an unknown name from one that really
    // names the root object type.
    return type != nullptr ? type : Type::Object();
}

const Type* ReflectionUtils::DeserializeType(std::string_view typeName) { return LoadType(typeName); }

// ---- Hierarchy and type tests ----

Enumerable<const Type*> ReflectionUtils::GetTypesHierarchy(const Type* type) {
    return Enumerable<const Type*>::FromGenerator(&HierarchyOf, type, nullptr);
}

Enumerable<const Type*> ReflectionUtils::GetTypesHierarchy(const Type* type, const Type* root) {
    return Enumerable<const Type*>::FromGenerator(&HierarchyOf, type, root);
}

Enumerable<const Type*> ReflectionUtils::GetAllInterfaces(const Type* type) {
    return Enumerable<const Type*>::FromGenerator(&InterfacesOf, type);
}

bool ReflectionUtils::IsStatic(const Type* type) { return type != nullptr && type->IsStatic(); }

Any ReflectionUtils::GetDefaultValue(const Type* type) { return type != nullptr ? type->DefaultValue() : Any(); }

// The question is turned round for IsAssignableFrom: converting Derived to Base asks Base whether
// it accepts Derived. Null on either side is false.
bool ReflectionUtils::CanConvert(const Type* type, const Type* to) {
    return type != nullptr && to != nullptr && to->IsAssignableFrom(type);
}

// An empty list gives false, as any_of finds nothing to accept.
bool ReflectionUtils::CanConvertToAny(const Type* type, std::span<const Type* const> otherTypes) {
    return std::any_of(otherTypes.begin(), otherTypes.end(), [type](const Type* to) { return CanConvert(type, to); });
}

bool ReflectionUtils::IsEngineArray(const Type* type) {
    return type != nullptr && (type->IsArray() || type->IsGenericList());
}

// Gives null for a type that is neither an array nor a generic list, without asking it for an
// element type.
const Type* ReflectionUtils::GetEngineArrayElementType(const Type* type) {
    return IsEngineArray(type) ? type->ElementType() : nullptr;
}

// ---- Fields ----

Enumerable<const FieldInfo*> ReflectionUtils::GetInstanceFields(const Type* type) {
    return Enumerable<const FieldInfo*>::FromGenerator(&InstanceFieldsOf, type);
}

// A field in a derived class hides one of the same name in a base, because the walk stops at the
// first level that answers.
const FieldInfo* ReflectionUtils::GetInstanceField(const Type* type, std::string_view fieldName) {
    return FirstBelowRoot<const FieldInfo*>(
        type, [&](const Type* level) { return level->GetField(fieldName, kAnyInstance); });
}

const FieldInfo* ReflectionUtils::FindFieldInfo(const Type* type, std::string_view fieldName) {
    return FirstBelowRoot<const FieldInfo*>(
        type, [&](const Type* level) { return level->GetField(fieldName, kPublicMembers); });
}

const FieldInfo* ReflectionUtils::GetFieldInfo(const Any& obj, std::string_view fieldName) {
    return GetFieldInfo(GetInstance(obj), fieldName);
}

const FieldInfo* ReflectionUtils::GetFieldInfo(const Instance& obj, std::string_view fieldName) {
    return obj.IsNull() ? nullptr : GetInstanceField(obj.GetType(), fieldName);
}

Any ReflectionUtils::GetFieldValue(const Any& obj, std::string_view name) {
    return GetFieldValue(GetInstance(obj), name);
}

Any ReflectionUtils::GetFieldValue(const Instance& obj, std::string_view name) {
    const FieldInfo* field = GetFieldInfo(obj, name);
    // A missing field, a null object and a field holding null can all come back as an empty Any.
    // Use GetFieldInfo first where the difference matters.
    return field != nullptr ? field->GetValue(obj) : Any();
}

bool ReflectionUtils::SetFieldValue(const Any& obj, std::string_view name, const Any& value) {
    return SetFieldValue(GetInstance(obj), name, value);
}

bool ReflectionUtils::SetFieldValue(const Instance& obj, std::string_view name, const Any& value) {
    const FieldInfo* field = GetFieldInfo(obj, name);
    // False means that no such field was found, which includes a null object. An exception thrown
    // by SetValue is passed on to the caller.
    if (field == nullptr) return false;
    field->SetValue(obj, value);
    return true;
}

bool ReflectionUtils::IsEngineSerialized(const FieldInfo* fieldInfo) {
    return fieldInfo != nullptr && fieldInfo->IsEngineSerialized();
}

bool ReflectionUtils::IsSerializable(const FieldInfo* fieldInfo) {
    // Static fields are ruled out here, whereas IsEngineSerialized leaves that question to the
    // field's own answer.
    return fieldInfo != nullptr && !fieldInfo->IsStatic() && fieldInfo->IsSerializable();
}

Enumerable<const FieldInfo*> ReflectionUtils::GetSerializableFields(const Type* type) {
    return Enumerable<const FieldInfo*>::FromGenerator(&SerializableFieldsOf, type);
}

// ---- Events, properties, methods ----

EventMethodInfo ReflectionUtils::GetEventMethodInfo(const EventInfo* eventInfo) {
    // Throws where other look-ups return null, because the result is a value with no empty form.
    if (eventInfo == nullptr) throw Engine::ArgumentNullException("eventInfo");
    // The result keeps a span over the event's parameter list and copies nothing, so it must not
    // outlive that list.
    return EventMethodInfo(eventInfo->ParameterTypes(), eventInfo->HandlerIdentity());
}

const EventInfo* ReflectionUtils::FindEventInfo(const Type* type, std::string_view name) {
    return FirstBelowRoot<const EventInfo*>(type,
                                            [&](const Type* level) { return level->GetEvent(name, kPublicMembers); });
}

const PropertyInfo* ReflectionUtils::FindPropertyInfo(const Type* type, std::string_view name) {
    return FirstBelowRoot<const PropertyInfo*>(
        type, [&](const Type* level) { return level->GetProperty(name, kPublicMembers); });
}

const MethodInfo* ReflectionUtils::FindMethodInfo(const Type* type, std::string_view name) {
    return FirstBelowRoot<const MethodInfo*>(type,
                                             [&](const Type* level) { return level->GetMethod(name, kPublicMembers); });
}

const PropertyInfo* ReflectionUtils::GetInstanceProperty(const Type* type, std::string_view name) {
    return FirstBelowRoot<const PropertyInfo*>(
        type, [&](const Type* level) { return level->GetProperty(name, kAnyInstance); });
}

const PropertyInfo* ReflectionUtils::GetPropertyInfo(const Any& obj, std::string_view fieldName) {
    return GetPropertyInfo(GetInstance(obj), fieldName);
}

const PropertyInfo* ReflectionUtils::GetPropertyInfo(const Instance& obj, std::string_view fieldName) {
    return obj.IsNull() ? nullptr : GetInstanceProperty(obj.GetType(), fieldName);
}

Any ReflectionUtils::GetPropertyValue(const Any& obj, std::string_view name) {
    return GetPropertyValue(GetInstance(obj), name);
}

Any ReflectionUtils::GetPropertyValue(const Instance& obj, std::string_view name) {
    const PropertyInfo* property = GetPropertyInfo(obj, name);
    // A property that cannot be read gives the same empty Any as a missing one, and its getter is
    // not called.
    return property != nullptr && property->CanRead() ? property->GetValue(obj) : Any();
}

bool ReflectionUtils::SetPropertyValue(const Any& obj, std::string_view name, const Any& value) {
    return SetPropertyValue(GetInstance(obj), name, value);
}

bool ReflectionUtils::SetPropertyValue(const Instance& obj, std::string_view name, const Any& value) {
    const PropertyInfo* property = GetPropertyInfo(obj, name);
    // Checked before the call, so a read-only property is reported as false, just like a missing
    // one.
    if (property == nullptr || !property->CanWrite()) return false;
    property->SetValue(obj, value);
    return true;
}

Enumerable<const MethodInfo*> ReflectionUtils::GetInstanceMethods(const Type* type, std::string_view name) {
    // The name is copied into the generator because the caller's view may be gone by the time the
    // result is enumerated.
    return Enumerable<const MethodInfo*>::FromGenerator(&InstanceMethodsOf, type, std::string(name));
}

Enumerable<const MethodInfo*> ReflectionUtils::FindMethods(const Type* type, std::string_view name) {
    return Enumerable<const MethodInfo*>::FromGenerator(&MethodsNamed, type, std::string(name));
}

Any ReflectionUtils::InvokeMethod(const Any& obj, std::string_view name, std::span<Any> args) {
    return InvokeMethod(GetInstance(obj), name, args);
}

// Picks the method by name alone: the first non-generic instance method wins, starting at the
// object's own class, and args plays no part in choosing between overloads. With no match the
// result is an empty Any, the same as from a method that returns null. The args slots are mutable,
// so by-reference parameters can leave their values there.
Any ReflectionUtils::InvokeMethod(const Instance& obj, std::string_view name, std::span<Any> args) {
    if (obj.IsNull()) return Any();
    for (const MethodInfo* method : GetInstanceMethods(obj.GetType(), name)) {
        if (!method->IsGenericMethod()) return method->Invoke(obj, args);
    }
    return Any();
}

Instance ReflectionUtils::GetInstance(const Any& obj) {
    switch (obj.Kind()) {
        case Engine::AnyKind::Null:
            return Instance();
        case Engine::AnyKind::Object:
        case Engine::AnyKind::Handle:
            return Instance::Of(obj);
        default:
            // Any other kind holds a plain value, which becomes an Instance only if its type is
            // registered. Otherwise the null Instance makes the member calls above report nothing
            // found.
            return RegisteredType(obj.Type()) != nullptr ? Instance::Of(obj) : Instance();
    }
}

// GetAssemblies depends on this registration: it takes its module from the registered
// ReflectionUtils type, and without it the type list and the searches by module stay empty.
void ReflectionUtils::DescribeType(Module& module) {
    module.StaticClass<ReflectionUtils>("Corvel.Reflection.ReflectionUtils");
}

}  // namespace Corvel::Reflection
