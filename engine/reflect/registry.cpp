/*
 * Builds and answers a process-wide index of reflected types, their members and their modules. All
 * of it hangs off one RegistryState, whose constructor creates the built-in root types.
 * RegisterLibrary opens registration and runs a library's body, which makes descriptors, names and
 * indexes them, and attaches bases, members and enumeration values. Seal then settles collection
 * names, checks base and interface links and works out inherited interfaces. A descriptor can
 * exist, and serve as someone's base, before it is registered; Seal is where that has to be
 * resolved. The type and member lookups read the resulting maps without locking.
 */
#include "engine/reflect/registry.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/lang/errors.h"
#include "engine/lang/shared_object.h"
#include "engine/reflect/enum_info.h"
#include "engine/reflect/event_info.h"
#include "engine/reflect/field_info.h"
#include "engine/reflect/method_info.h"
#include "engine/reflect/property_info.h"

namespace Engine::Reflect {

namespace {

constexpr std::string_view kEngineModule = "Engine";
constexpr std::string_view kListDefinition = "System.Collections.Generic.List`1";
constexpr std::string_view kNullableDefinition = "System.Nullable`1";
constexpr std::string_view kDictionaryDefinition = "System.Collections.Generic.Dictionary`2";

// The cast for base links that need no pointer adjustment. A link always pairs a type with a
// function, so the built-in roots and the default bases use this one.
void* SamePointer(void* object) { return object; }

std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The arity a generic definition's name ends with ("Pool`1" gives 1); 0 for none.
int32_t ArityOf(std::string_view fullName) {
    // The last tick counts, and everything after it must be a digit, so "Outer`1+Inner" gives 0:
    // the nested type adds no arity of its own.
    const size_t tick = fullName.rfind('`');
    if (tick == std::string_view::npos || tick + 1 >= fullName.size()) return 0;
    int32_t arity = 0;
    for (size_t i = tick + 1; i < fullName.size(); ++i) {
        const char c = fullName[i];
        // Checking the bound before multiplying keeps the sum far from overflow: 1000 may still
        // grow to 10009, but one more digit then returns 0.
        if (c < '0' || c > '9' || arity > 1000) return 0;
        arity = arity * 10 + (c - '0');
    }
    return arity;
}

// Stored names use a comma before the module and brackets around type arguments, so neither may
// occur in a plain name. Register checks the name before it appends the bracketed arguments
// itself.
void CheckName(std::string_view fullName) {
    if (fullName.empty()) throw ArgumentException("A type needs a full name");
    for (char c : fullName) {
        if (c == ',' || c == ' ' || c == '\t' || c == '[' || c == ']' || c == '\n') {
            throw ArgumentException("Invalid type name: " + std::string(fullName));
        }
    }
}

// Orders visibilities from narrow to wide so that AddMember can compare two accessors. The final
// return covers a value outside the enumerators.
int VisibilityRank(Visibility visibility) {
    switch (visibility) {
        case Visibility::Public:
            return 3;
        case Visibility::Internal:
            return 2;
        case Visibility::Protected:
            return 1;
        case Visibility::Private:
            return 0;
    }
    return 0;
}

// Turns up to one mark into a visibility. With no mark the fallback stands: Public for a member,
// the member's own visibility for an accessor. Two or more marks throw, so the order of the tests
// never decides the result.
Visibility VisibilityFrom(MemberFlags flags, MemberFlags protectedFlag, MemberFlags privateFlag,
                          MemberFlags internalFlag, Visibility fallback, std::string_view member) {
    int count = 0;
    Visibility visibility = fallback;
    if (HasAny(flags, protectedFlag)) {
        visibility = Visibility::Protected;
        ++count;
    }
    if (HasAny(flags, privateFlag)) {
        visibility = Visibility::Private;
        ++count;
    }
    if (HasAny(flags, internalFlag)) {
        visibility = Visibility::Internal;
        ++count;
    }
    if (count > 1) throw ArgumentException("Conflicting visibility marks on " + std::string(member));
    return visibility;
}

}  // namespace

// Everything the registry knows. Made on first use; changed only while a library
// registers (under `mutex`), read without locks afterwards.
struct RegistryState {
    // Recursive because a library's body may register another library on the same thread, which
    // locks again.
    std::recursive_mutex mutex;
    // A count and not a flag, so that the end of a nested registration leaves the outer one open.
    int openDepth = 0;
    std::set<std::string, std::less<>> libraries;

    // Owns the descriptors. The other containers and the types themselves hold raw pointers, which
    // stay valid as this vector grows because each Type has its own heap allocation.
    std::vector<std::unique_ptr<Type>> owned;
    // Lists, arrays, optionals and dictionaries, in order of creation. An element type exists
    // before the collection that holds it, so renaming in this order handles an inner collection
    // before the outer one.
    std::vector<Type*> collections;
    std::vector<std::unique_ptr<Module>> modules;
    std::vector<const Module*> moduleList;
    std::vector<const Type*> registered;
    // Several types can share a simple name, so each entry is a list. The transparent comparison
    // lets a string_view be looked up without building a string.
    std::map<std::string, std::vector<const Type*>, std::less<>> byName;
    std::map<std::string, const Type*, std::less<>> byFullName;
    // Keyed by the bytes that IndexPointer builds from a member pointer and its type.
    std::unordered_map<std::string, const MemberInfo*> byPointer;

    Type* object = nullptr;
    Type* valueType = nullptr;
    Type* enumRoot = nullptr;
    Type* voidType = nullptr;
    Type* listDefinition = nullptr;
    Type* nullableDefinition = nullptr;
    Type* dictionaryDefinition = nullptr;

    // The state is passed down as an argument because this runs while the static in GetState is
    // still being initialised; calling GetState from here would re-enter that initialisation,
    // which is undefined behaviour.
    RegistryState() { RegistryWriter::Initialize(*this); }
};

namespace {

// A local static is constructed on first call, and the language makes that safe when several
// threads arrive at once.
RegistryState& GetState() {
    static RegistryState state;
    return state;
}

}  // namespace

// Creates the Engine module and the root types without the open check, since no library is
// registering yet. The order matters: each base is made before the types that link to it.
void RegistryWriter::Initialize(RegistryState& state) {
    Module& engine = NewModule(state, kEngineModule);
    auto make = [&](std::string_view fullName, TypeKind kind, const TypeIdentity* identity, const TypeOps* ops) {
        Type* type = NewTypeUnlocked(state, identity, ops, kind);
        Name(*type, engine, fullName);
        Index(state, *type, engine);
        return type;
    };
    state.object = make("System.Object", TypeKind::Class, TypeOf<Any>(), &Detail::kTypeOps<Any>);
    state.object->factory_ = [] { return Any(std::make_shared<SharedObject>()); };
    // SharedObject gets no descriptor of its own; its identity points at the one Any uses, so both
    // resolve to System.Object.
    TypeOf<SharedObject>()->descriptor = state.object;
    // A null identity and null ops mean that no C++ type stands behind this descriptor.
    state.valueType = make("System.ValueType", TypeKind::Class | TypeKind::Abstract, nullptr, nullptr);
    state.valueType->base_ = {state.object, &SamePointer};
    state.enumRoot = make("System.Enum", TypeKind::Class | TypeKind::Abstract, nullptr, nullptr);
    state.enumRoot->base_ = {state.valueType, &SamePointer};
    state.voidType = make("System.Void", TypeKind::ValueType | TypeKind::Sealed, nullptr, nullptr);
    state.voidType->base_ = {state.valueType, &SamePointer};
    // NewCollection links each list to this definition, and NameCollection takes the first part of
    // the list's name from it. The optional and dictionary definitions below serve the same way.
    state.listDefinition = make(kListDefinition, TypeKind::Class | TypeKind::GenericDefinition, nullptr, nullptr);
    state.listDefinition->base_ = {state.object, &SamePointer};
    state.nullableDefinition = make(
        kNullableDefinition, TypeKind::ValueType | TypeKind::Sealed | TypeKind::GenericDefinition, nullptr, nullptr);
    state.nullableDefinition->base_ = {state.valueType, &SamePointer};
    state.dictionaryDefinition =
        make(kDictionaryDefinition, TypeKind::Class | TypeKind::GenericDefinition, nullptr, nullptr);
    state.dictionaryDefinition->base_ = {state.object, &SamePointer};
}

// Keeps two parallel lists: one owns the modules, the other holds plain pointers that Modules can
// hand out as a span. The returned reference survives growth of either vector because the module
// is on the heap.
Module& RegistryWriter::NewModule(RegistryState& state, std::string_view name) {
    state.modules.push_back(std::unique_ptr<Module>(new Module(std::string(name))));
    state.moduleList.push_back(state.modules.back().get());
    return *state.modules.back();
}

// Lists, arrays, optionals and dictionaries are named after their element (and key)
// types, which may be registered after the collection was first mentioned; the registry
// renames them when each library's registration ends.
void RegistryWriter::NameCollection(RegistryState& state, Type& type) {
    // An argument has its final name once it is registered and has a stored name. Until then only
    // the name from its C++ identity is available.
    auto named = [](const Type* argument) { return argument->IsRegistered() && !argument->storedName_.empty(); };
    const Type* element = type.element_;
    bool argumentsNamed = named(element);
    // The first module is Engine, made in Initialize. Generic collections stay there whatever
    // their arguments; an array moves to its element's module when that is known.
    Module* module = state.modules.front().get();
    if (type.IsArray()) {
        // An element "Game.Item" in module "Core" gives the full name "Game.Item[]" and, below,
        // the stored name "Game.Item[],Core".
        type.name_ = element->name_ + "[]";
        type.namespace_ = element->namespace_;
        type.fullName_ = element->fullName_ + "[]";
        if (element->module_ != nullptr) module = const_cast<Module*>(element->module_);
    } else {
        const Type* definition = type.genericDefinition_;
        type.name_ = definition->name_;
        type.namespace_ = definition->namespace_;
        // Each argument gets its own brackets inside the outer pair: a list of "Game.Item" from
        // "Core" becomes "System.Collections.Generic.List`1[[Game.Item,Core]]", stored with
        // ",Engine" after it.
        type.fullName_ = definition->fullName_ + "[";
        for (size_t i = 0; i < type.genericArguments_.size(); ++i) {
            const Type* argument = type.genericArguments_[i];
            argumentsNamed = argumentsNamed && named(argument);
            if (i > 0) type.fullName_ += ",";
            // An argument that is not yet named contributes its provisional full name without a
            // module. The result serves for display until Seal builds the name again.
            type.fullName_ += "[" + (named(argument) ? argument->storedName_ : argument->fullName_) + "]";
        }
        type.fullName_ += "]";
    }
    type.module_ = module;
    type.storedName_ = type.fullName_ + "," + module->name_;
    // A provisional name stays out of the index, so lookups do not find it. Seal calls this
    // repeatedly, and emplace leaves an entry that is already there untouched.
    if (argumentsNamed) module->index_.emplace(type.fullName_, &type);
}

// Makes a descriptor that is not registered yet and hands ownership to the state. It takes the
// state as a parameter so that Initialize can use it too.
Type* RegistryWriter::NewTypeUnlocked(RegistryState& state, const TypeIdentity* identity, const TypeOps* ops,
                                      TypeKind kind) {
    auto type = std::unique_ptr<Type>(new Type());
    type->identity_ = identity;
    type->ops_ = ops;
    type->kind_ = kind;
    // The name from the C++ identity stands in until Register assigns the real one, so error
    // messages can already name the type. Setting the descriptor ties the identity to this object.
    if (identity != nullptr) {
        type->name_ = type->fullName_ = std::string(identity->name);
        identity->descriptor = type.get();
    }
    Type* raw = type.get();
    state.owned.push_back(std::move(type));
    return raw;
}

// Splits a full name into its parts and marks the type registered. "System.Object" in Engine gives
// namespace "System", name "Object" and stored name "System.Object,Engine".
void RegistryWriter::Name(Type& type, const Module& module, std::string_view fullName) {
    // Type arguments contain dots of their own, so the split looks only at the part before the
    // first bracket: "Game.Pool`1[[Game.Item,Core]]" is split as "Game.Pool`1", giving the name
    // "Pool`1". The full name keeps the arguments.
    std::string_view definition = fullName.substr(0, fullName.find('['));
    std::string_view simple = definition;
    // The last plus separates a nested type from its immediate encloser: "Game.A+B+C" is declared
    // by "Game.A+B". The encloser is looked up in the same module and must already be there, and
    // its namespace is taken over.
    const size_t plus = definition.rfind('+');
    if (plus != std::string_view::npos) {
        const std::string_view outer = definition.substr(0, plus);
        const Type* declaring = module.FindType(outer);
        if (declaring == nullptr) {
            throw InvalidOperationException("The enclosing type " + std::string(outer) + " of " +
                                            std::string(fullName) + " must be registered first");
        }
        type.declaring_ = declaring;
        type.namespace_ = declaring->namespace_;
        type.kind_ = type.kind_ | TypeKind::Nested;
        simple = definition.substr(plus + 1);
    } else {
        const size_t dot = definition.rfind('.');
        type.namespace_ = dot == std::string_view::npos ? std::string() : std::string(definition.substr(0, dot));
        if (dot != std::string_view::npos) simple = definition.substr(dot + 1);
    }
    // Catches names that end in a separator, such as "Game." or "Outer+".
    if (simple.empty()) throw ArgumentException("Invalid type name: " + std::string(fullName));
    type.name_ = std::string(simple);
    type.fullName_ = std::string(fullName);
    type.module_ = &module;
    type.storedName_ = type.fullName_ + "," + std::string(module.Name());
    type.registered_ = true;
}

// Makes a named type findable, so Name has to run first. Inserting into the module's index doubles
// as the duplicate check and comes first, so a clash throws before the other lists change.
void RegistryWriter::Index(RegistryState& state, Type& type, Module& module) {
    if (!module.index_.emplace(type.fullName_, &type).second) {
        throw InvalidOperationException("Two types are registered as " + type.storedName_);
    }
    module.types_.push_back(&type);
    state.registered.push_back(&type);
    state.byName[type.name_].push_back(&type);
    // The same full name may occur in two modules; emplace keeps the first, which is what
    // FindTypeByFullName promises.
    state.byFullName.emplace(type.fullName_, &type);
}

void RegistryWriter::RequireOpen() {
    if (GetState().openDepth == 0) {
        throw InvalidOperationException("Types are registered only inside Registry::RegisterLibrary");
    }
}

// The entry for use during registration: the open check, then the same work that Initialize does
// without it.
Type* RegistryWriter::NewType(const TypeIdentity* identity, const TypeOps* ops, TypeKind kind) {
    RequireOpen();
    return NewTypeUnlocked(GetState(), identity, ops, kind);
}

// Describes a list, array or optional around an element type that may itself still be
// unregistered.
Type* RegistryWriter::NewCollection(const TypeIdentity* identity, const TypeOps* ops, const ListOps* list,
                                    Type* element, Collection collection) {
    RegistryState& state = GetState();
    TypeKind kind = TypeKind::None;
    switch (collection) {
        case Collection::List:
            kind = TypeKind::Class | TypeKind::GenericList | TypeKind::GenericType;
            break;
        case Collection::Array:
            kind = TypeKind::Class | TypeKind::Array | TypeKind::Sealed;
            break;
        case Collection::Nullable:
            kind = TypeKind::ValueType | TypeKind::Sealed | TypeKind::GenericType;
            break;
        case Collection::Dictionary:
            throw InvalidOperationException("Dictionaries are described by NewDictionary");
    }
    Type* type = NewType(identity, ops, kind);
    type->element_ = element;
    type->list_ = list;
    // Collections never pass through Register, so they are marked here. They also skip Index, and
    // are therefore absent from Types and the name maps; they are reached through their module's
    // index.
    type->registered_ = true;
    type->base_ = {collection == Collection::Nullable ? state.valueType : state.object, &SamePointer};
    // An array has no generic definition or arguments; NameCollection names it from its element
    // alone.
    if (collection != Collection::Array) {
        type->genericDefinition_ = collection == Collection::List ? state.listDefinition : state.nullableDefinition;
        type->genericArguments_.push_back(element);
    }
    NameCollection(state, *type);
    // Listed so that Seal can rename it once its element has its final name.
    state.collections.push_back(type);
    return type;
}

// The dictionary counterpart of NewCollection. The element is the value type, with the key kept
// beside it, and the argument order, key then value, is also the order in the name.
Type* RegistryWriter::NewDictionary(const TypeIdentity* identity, const TypeOps* ops, const DictionaryOps* entries,
                                    Type* key, Type* value) {
    RegistryState& state = GetState();
    Type* type = NewType(identity, ops, TypeKind::Class | TypeKind::GenericType);
    type->element_ = value;
    type->key_ = key;
    type->dictionary_ = entries;
    type->registered_ = true;
    type->base_ = {state.object, &SamePointer};
    type->genericDefinition_ = state.dictionaryDefinition;
    type->genericArguments_ = {key, value};
    NameCollection(state, *type);
    state.collections.push_back(type);
    return type;
}

// Can be called repeatedly for one name: an existing definition is returned as it is and the kind
// passed in is ignored. That lets each constructed form in Register ask for its definition.
Type& RegistryWriter::RegisterGenericDefinition(Module& module, std::string_view fullName, TypeKind kind) {
    RequireOpen();
    CheckName(fullName);
    if (ArityOf(fullName) == 0) {
        throw ArgumentException("A generic definition's name ends with its arity: " + std::string(fullName));
    }
    if (const Type* existing = module.FindType(fullName)) {
        if (!existing->IsGenericTypeDefinition()) {
            throw InvalidOperationException(std::string(fullName) + " is registered and is no generic definition");
        }
        return *const_cast<Type*>(existing);
    }
    // The kind may come from a constructed type, so only the flags that describe its general shape
    // are carried over to the definition.
    kind =
        (kind & (TypeKind::Class | TypeKind::Interface | TypeKind::ValueType | TypeKind::Abstract | TypeKind::Sealed)) |
        TypeKind::GenericDefinition;
    Type* type = NewType(nullptr, nullptr, kind);
    Name(*type, module, fullName);
    Index(GetState(), *type, module);
    return *type;
}

// Gives a descriptor from NewType its real name, kind and default base. For a generic type it also
// registers the definition when needed and links the two in both directions.
Type& RegistryWriter::Register(Module& module, const TypeName& name, Type* type, TypeKind kind) {
    RequireOpen();
    RegistryState& state = GetState();
    if (type->registered_) {
        throw InvalidOperationException("The type " + type->fullName_ + " is registered twice");
    }
    CheckName(name.fullName);
    std::string fullName = name.fullName;
    if (!name.arguments.empty()) {
        // "Pool`1" needs exactly one argument; a name without a tick has arity 0 and fails here as
        // soon as arguments are given.
        if (ArityOf(name.fullName) != static_cast<int32_t>(name.arguments.size())) {
            throw ArgumentException("The arity of " + name.fullName + " does not match its type arguments");
        }
        Type& definition = RegisterGenericDefinition(module, name.fullName, kind);
        fullName += "[[";
        for (size_t i = 0; i < name.arguments.size(); ++i) {
            const Type* argument = name.arguments[i];
            // The argument's stored name becomes part of this type's name, which Seal does not
            // rebuild as it does for collections, so it has to be final now.
            if (!argument->IsRegistered() || argument->storedName_.empty()) {
                throw InvalidOperationException("The type argument " + argument->fullName_ + " of " + name.fullName +
                                                " must be registered first");
            }
            // Two arguments A and B from module M give "[[A,M],[B,M]]", the same form
            // NameCollection produces.
            if (i > 0) fullName += "],[";
            fullName += argument->storedName_;
        }
        fullName += "]]";
        type->genericDefinition_ = &definition;
        type->genericArguments_ = name.arguments;
        definition.constructed_.push_back(type);
        kind = kind | TypeKind::GenericType;
    } else if (ArityOf(name.fullName) != 0) {
        throw ArgumentException("A generic type names its type arguments: " + name.fullName);
    }
    type->kind_ = kind;
    Name(*type, module, fullName);
    Index(state, *type, module);
    // The enumeration test comes first so that a type that also counts as a value type still gets
    // System.Enum. These are defaults; SetBase can replace the one for a class.
    if (type->IsEnum()) {
        type->base_ = {state.enumRoot, &SamePointer};
    } else if (type->IsValueType()) {
        type->base_ = {state.valueType, &SamePointer};
    } else if (type->IsClass()) {
        type->base_ = {state.object, &SamePointer};
    }
    return *type;
}

// The cast turns a pointer to the type into a pointer to its base, since a C++ base may sit at a
// different address. The base may be unregistered at this point; Seal checks it.
void RegistryWriter::SetBase(Type& type, Type* base, void* (*cast)(void*)) {
    RequireOpen();
    if (!type.IsClass()) throw InvalidOperationException("Only classes have a base class: " + type.fullName_);
    type.base_ = {base, cast};
}

void RegistryWriter::AddInterface(Type& type, Type* interface, void* (*cast)(void*)) {
    RequireOpen();
    // A repeated interface is ignored, so the first cast stays. The links with their casts and the
    // plain type list grow together and keep the same order.
    if (std::find(type.interfaceTypes_.begin(), type.interfaceTypes_.end(), interface) != type.interfaceTypes_.end()) {
        return;
    }
    type.interfaceLinks_.push_back({interface, cast});
    type.interfaceTypes_.push_back(interface);
}

void RegistryWriter::AddAttribute(AttributeTarget& target, std::shared_ptr<const Attribute> attribute) {
    RequireOpen();
    if (attribute == nullptr) throw ArgumentNullException("attribute");
    target.attributes_.push_back(std::move(attribute));
}

// This and DisableFactory keep the function and the flag in step, so whichever is called last
// decides.
void RegistryWriter::SetFactory(Type& type, std::function<Any()> factory) {
    RequireOpen();
    type.factory_ = std::move(factory);
    type.noFactory_ = false;
}

void RegistryWriter::DisableFactory(Type& type) {
    RequireOpen();
    type.factory_ = nullptr;
    type.noFactory_ = true;
}

// Takes ownership of a member, settles its visibility and files it under its kind. The checks run
// before the type is changed, so a throw leaves it as it was.
MemberInfo& RegistryWriter::AddMember(Type& type, std::unique_ptr<MemberInfo> member) {
    RequireOpen();
    if (member->name_.empty()) throw ArgumentException("A member of " + type.fullName_ + " needs a name");
    const MemberFlags flags = member->flags_;
    member->visibility_ = VisibilityFrom(flags, MemberFlags::Protected, MemberFlags::Private, MemberFlags::Internal,
                                         Visibility::Public, member->name_);
    if (member->kind_ == MemberKind::Property) {
        auto& property = static_cast<PropertyInfo&>(*member);
        // An unmarked accessor inherits the property's own mark. With Protected and
        // InternalSetter, the getter is Protected (rank 1) and the setter Internal (rank 2), so a
        // property that has both ends up Internal.
        property.getterVisibility_ = VisibilityFrom(flags, MemberFlags::ProtectedGetter, MemberFlags::PrivateGetter,
                                                    MemberFlags::InternalGetter, member->visibility_, member->name_);
        property.setterVisibility_ = VisibilityFrom(flags, MemberFlags::ProtectedSetter, MemberFlags::PrivateSetter,
                                                    MemberFlags::InternalSetter, member->visibility_, member->name_);
        // A property is as visible as its most visible accessor.
        Visibility widest = Visibility::Private;
        // An accessor that does not exist has no say, and a property with neither stays Private.
        if (property.CanRead() && VisibilityRank(property.getterVisibility_) >= VisibilityRank(widest)) {
            widest = property.getterVisibility_;
        }
        if (property.CanWrite() && VisibilityRank(property.setterVisibility_) >= VisibilityRank(widest)) {
            widest = property.setterVisibility_;
        }
        member->visibility_ = widest;
    }
    for (const auto& existing : type.members_) {
        if (existing->name_ != member->name_) continue;
        // Methods may share a name as overloads; any other pair of equal names is an error.
        if (existing->kind_ != MemberKind::Method || member->kind_ != MemberKind::Method) {
            throw ArgumentException("Two members of " + type.fullName_ + " are named " + member->name_);
        }
        const auto a = static_cast<const MethodInfo&>(*existing).Parameters();
        const auto b = static_cast<const MethodInfo&>(*member).Parameters();
        // Compares parameter types in order. Lists of different length are unequal, and the return
        // type plays no part, so two methods that differ only in it clash.
        if (std::equal(a.begin(), a.end(), b.begin(), b.end(),
                       [](const ParameterInfo& x, const ParameterInfo& y) { return x.identity == y.identity; })) {
            throw ArgumentException("Two methods of " + type.fullName_ + " named " + member->name_ +
                                    " take the same parameters");
        }
    }
    member->declaring_ = &type;
    // The position in the type's member list, taken before the member is appended, so the first
    // member gets 0.
    member->index_ = static_cast<int32_t>(type.members_.size());
    MemberInfo* raw = member.get();
    // The casts rely on the kind matching the object's real class. These lists hold plain
    // pointers, which stay valid when ownership moves into the member list below.
    switch (raw->kind_) {
        case MemberKind::Field:
            type.fields_.push_back(static_cast<const FieldInfo*>(raw));
            break;
        case MemberKind::Property:
            type.properties_.push_back(static_cast<const PropertyInfo*>(raw));
            break;
        case MemberKind::Method:
            type.methods_.push_back(static_cast<const MethodInfo*>(raw));
            break;
        case MemberKind::Event:
            type.events_.push_back(static_cast<const EventInfo*>(raw));
            break;
    }
    type.members_.push_back(std::move(member));
    return *raw;
}

void RegistryWriter::SetAfterSet(MemberInfo& member, std::function<void(void*)> hook) {
    RequireOpen();
    member.afterSet_ = std::move(hook);
    // Called after the hook is stored, so that it sees the new one.
    member.AfterSetChanged();
}

// Has to come before AddEnumValue, SetFlagsEnum and SetDefinedValuesOnly, which use the type's
// enumeration data without testing for it. A second call would start again with no members.
EnumInfo& RegistryWriter::MakeEnum(Type& type, Type* underlying, uint32_t size, bool isSigned, Any (*box)(int64_t),
                                   bool (*unbox)(const Any&, int64_t&)) {
    RequireOpen();
    auto info = std::make_unique<EnumInfo>();
    info->underlying_ = underlying;
    info->size_ = size;
    info->signed_ = isSigned;
    info->box_ = box;
    info->unbox_ = unbox;
    type.enum_ = std::move(info);
    return *type.enum_;
}

void RegistryWriter::AddEnumValue(Type& type, std::string name, int64_t value) {
    RequireOpen();
    EnumInfo& info = *type.enum_;
    if (name.empty()) throw ArgumentException("An enumeration member needs a name");
    // Names must be unique, but several names may share one value.
    for (const auto& member : info.members_) {
        if (member.name == name) throw ArgumentException("Two members of " + type.fullName_ + " are named " + name);
    }
    // Normalised once, so that the declaration-order list and the sorted one hold the same form.
    value = info.Normalize(value);
    info.members_.push_back({name, value});
    // Keeps the second list sorted by the unsigned reading of the value, so a stored -1 comes
    // after every positive number. Among equal values the new one goes last, leaving the first
    // declared in front.
    const auto place = std::upper_bound(info.byValue_.begin(), info.byValue_.end(), value,
                                        [](int64_t v, const EnumInfo::Member& member) {
                                            return static_cast<uint64_t>(v) < static_cast<uint64_t>(member.value);
                                        });
    info.byValue_.insert(place, {std::move(name), value});
}

void RegistryWriter::SetFlagsEnum(Type& type) {
    RequireOpen();
    // The mark is kept in the type's kind and in its enumeration data; both are set together.
    type.kind_ = type.kind_ | TypeKind::Flags;
    type.enum_->flags_ = true;
}

void RegistryWriter::SetDefinedValuesOnly(Type& type) {
    RequireOpen();
    type.enum_->definedOnly_ = true;
}

void RegistryWriter::IndexPointer(const std::type_info& pointerType, const void* bytes, size_t size,
                                  const MemberInfo* member) {
    RequireOpen();
    // The key is the pointer type's name, a zero byte and the pointer's raw bytes. The type name
    // keeps pointers of different types apart when their bytes agree. FindMember builds the same
    // key, so the two must change together.
    std::string key(pointerType.name());
    key.push_back('\0');
    key.append(static_cast<const char*>(bytes), size);
    // The first member registered for a pointer is kept.
    GetState().byPointer.emplace(std::move(key), member);
}

// Runs after each library, nested ones included, and covers the whole registry. Whatever an outer
// library has registered by then must already have its bases and interfaces registered.
void RegistryWriter::Seal() {
    RegistryState& state = GetState();
    // Arguments registered since the last run now have stored names, so provisional collection
    // names become final and get indexed.
    for (Type* collection : state.collections) NameCollection(state, *collection);
    for (const Type* type : state.registered) {
        const Type* base = type->base_.type;
        if (base != nullptr && (!base->IsRegistered() || base->IsInterface())) {
            throw InvalidOperationException("The base class " + base->fullName_ + " of " + type->fullName_ +
                                            " is not a registered class");
        }
        for (const Type* interface : type->interfaceTypes_) {
            if (!interface->IsRegistered() || !interface->IsInterface()) {
                throw InvalidOperationException("The interface " + interface->fullName_ + " of " + type->fullName_ +
                                                " is not a registered interface");
            }
        }
    }
    std::unordered_set<const Type*> done;
    // Fills in a type's full interface set after those of its interfaces and base, on which it
    // depends. Marking the type before descending means one reached by several paths is computed
    // once.
    std::function<void(Type*)> collect = [&](Type* type) {
        if (!done.insert(type).second) return;
        std::vector<const Type*> all;
        auto add = [&all](const Type* interface) {
            if (std::find(all.begin(), all.end(), interface) == all.end()) all.push_back(interface);
        };
        // The order is fixed: each direct interface, followed by what it inherits, then what the
        // base class brings. Duplicates keep their first place.
        for (const Type* interface : type->interfaceTypes_) {
            collect(const_cast<Type*>(interface));
            add(interface);
            for (const Type* inherited : interface->allInterfaces_) add(inherited);
        }
        if (type->base_.type != nullptr) {
            collect(const_cast<Type*>(type->base_.type));
            for (const Type* inherited : type->base_.type->allInterfaces_) add(inherited);
        }
        type->allInterfaces_ = std::move(all);
    };
    // Goes through the owned types, not just the registered ones, so that collections are covered
    // as well.
    for (const auto& owned : state.owned) collect(owned.get());
}

// ---- Registry ----

void Registry::RegisterLibrary(std::string_view library, void (*body)()) {
    RegistryState& state = GetState();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    // Tested under the lock, so a second thread waits for a running registration and then returns
    // without repeating it.
    if (state.libraries.find(library) != state.libraries.end()) return;
    ++state.openDepth;
    try {
        body();
    } catch (...) {
        // The depth must come down on failure too, or registration would stay open. The library's
        // name is not recorded in that case.
        --state.openDepth;
        throw;
    }
    --state.openDepth;
    RegistryWriter::Seal();
    // Recorded only once Seal has accepted the result.
    state.libraries.emplace(library);
}

// Gives false for a library whose body is still running, because its name is added at the end.
// Another thread waits for that registration before it gets an answer.
bool Registry::IsLibraryRegistered(std::string_view library) {
    RegistryState& state = GetState();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.libraries.find(library) != state.libraries.end();
}

Module& Registry::DefineModule(std::string_view name) {
    RegistryWriter::RequireOpen();
    RegistryState& state = GetState();
    // FindType splits a stored name at its last outer comma, so a module name containing one could
    // not be found again.
    if (name.empty() || name.find(',') != std::string_view::npos) {
        throw ArgumentException("Invalid module name: " + std::string(name));
    }
    for (auto& module : state.modules) {
        if (module->Name() == name) return *module;
    }
    return RegistryWriter::NewModule(state, name);
}

// The span looks into the registry's own vector, so it holds until another module is defined.
std::span<const Module* const> Registry::Modules() { return GetState().moduleList; }

const Module* Registry::FindModule(std::string_view name) {
    for (const Module* module : GetState().moduleList) {
        if (module->Name() == name) return module;
    }
    return nullptr;
}

// Holds what passed through Index: the built-in roots, generic definitions and registered types,
// but not lists, arrays, optionals or dictionaries.
std::span<const Type* const> Registry::Types() { return GetState().registered; }

const Type* Registry::FindType(std::string_view storedName) {
    // The module follows the last comma outside the brackets of generic arguments.
    int depth = 0;
    // In "System.Collections.Generic.List`1[[Game.Item,Core]], Engine" the inner comma is at depth
    // 2 and is skipped; the outer one splits off " Engine", which is trimmed before the lookup.
    size_t comma = std::string_view::npos;
    for (size_t i = 0; i < storedName.size(); ++i) {
        const char c = storedName[i];
        if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if (c == ',' && depth == 0) {
            comma = i;
        }
    }
    // A name without a module is not guessed at; FindTypeByFullName serves that case. Only the
    // ends of the two parts are trimmed, so spaces inside the brackets must match exactly.
    if (comma == std::string_view::npos) return nullptr;
    const Module* module = FindModule(TrimSpaces(storedName.substr(comma + 1)));
    return module != nullptr ? module->FindType(TrimSpaces(storedName.substr(0, comma))) : nullptr;
}

const Type* Registry::FindTypeByFullName(std::string_view fullName) {
    const auto& index = GetState().byFullName;
    const auto found = index.find(fullName);
    return found != index.end() ? found->second : nullptr;
}

// A generic type's simple name includes its arity, so "Pool`1" gives the definition together with
// its constructed forms. An unknown name gives an empty span.
std::span<const Type* const> Registry::FindTypesByName(std::string_view name) {
    const auto& index = GetState().byName;
    const auto found = index.find(name);
    if (found == index.end()) return {};
    return found->second;
}

// Rebuilds the key exactly as IndexPointer does: type name, zero byte, raw bytes.
const MemberInfo* Registry::FindMember(const std::type_info& pointerType, const void* bytes, size_t size) {
    std::string key(pointerType.name());
    key.push_back('\0');
    key.append(static_cast<const char*>(bytes), size);
    const auto& index = GetState().byPointer;
    const auto found = index.find(key);
    return found != index.end() ? found->second : nullptr;
}

// ---- Module ----

const Type* Module::FindType(std::string_view fullName) const {
    // An exact match on the full name. Collections are found here too, once their arguments have
    // names.
    const auto found = index_.find(fullName);
    return found != index_.end() ? found->second : nullptr;
}

// Works only while a library registers, which the callee checks.
const Type& Module::GenericDefinition(std::string_view fullName, TypeKind kind) {
    return RegistryWriter::RegisterGenericDefinition(*this, fullName, kind);
}

// ---- Type's built-ins ----

const Type* Type::Object() { return GetState().object; }
// Set while the state is constructed, as is the object type above, so both are available before
// any library has registered.
const Type* Type::Void() { return GetState().voidType; }

}  // namespace Engine::Reflect
