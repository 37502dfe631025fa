#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lang/any.h"
#include "engine/lang/enumerable.h"
#include "engine/lang/errors.h"
#include "engine/reflect/attribute.h"
#include "engine/reflect/event_info.h"
#include "engine/reflect/field_info.h"
#include "engine/reflect/instance.h"
#include "engine/reflect/method_info.h"
#include "engine/reflect/module.h"
#include "engine/reflect/property_info.h"
#include "engine/reflect/type.h"
#include "utility/reflection/delegate_binding.h"
#include "utility/reflection/event_method_info.h"

namespace Corvel::Reflection {

// The game's gateway to run-time type information, served by the engine's registry:
// only registered types and members are ever reached, so a name read from data or the
// network can name nothing else.
//
// Conventions: a type is a registry descriptor (`const Type*`, null for none); an
// object is an Engine::Any (a shared object, an engine-object handle or a boxed value)
// or a registry Instance. Look-ups on a missing type find nothing, sequences of a
// missing type are empty and type tests answer false. The returned sequences are lazy
// and start over on each enumeration. Main thread only: the caches below take no locks.
//
// "The hierarchy below the root object type" is the type, its base class, that class's
// base and so on, stopping before the root of all classes.
class ReflectionUtils {
public:
    using Type = Engine::Reflect::Type;
    using Module = Engine::Reflect::Module;
    using FieldInfo = Engine::Reflect::FieldInfo;
    using PropertyInfo = Engine::Reflect::PropertyInfo;
    using MethodInfo = Engine::Reflect::MethodInfo;
    using EventInfo = Engine::Reflect::EventInfo;
    using Instance = Engine::Reflect::Instance;
    using AttributeTarget = Engine::Reflect::AttributeTarget;

    ReflectionUtils() = delete;

    // ---- Modules and type lists ----

    // The known modules: exactly the module that declares this class ("Corvel.Utils"),
    // added on first use. Empty until the game's types are registered.
    static const std::vector<const Module*>& GetAssemblies();
    // Every type of every known module, module by module, each in registration order.
    // Made on first use (room for 65536 entries reserved) and made again only if a
    // library registered types since, which happens in tests, never in a running game.
    static const std::vector<const Type*>& GetAppTypes();
    // The distinct namespaces of the module's types in order of first appearance (none
    // for a type without one); worked out once per module.
    static const std::vector<std::optional<std::string>>& GetNamespaces(const Module* module);
    // The types of the known modules whose simple name is `name` (exact, case-sensitive), in module order.
    static Engine::Enumerable<const Type*> FindTypes(std::string_view name);
    // The application types that derive from `type`, directly or further down (classes only).
    static Engine::Enumerable<const Type*> GetChildrenTypes(const Type* type);
    // The non-abstract application classes whose direct base class is made from the
    // generic definition `genericType`; empty when `genericType` is not generic.
    static Engine::Enumerable<const Type*> GetChildrenOfGenericType(const Type* genericType);

    // ---- Stored type names ----

    // "{full name},{module}" with no white space; none for none.
    static std::optional<std::string> SerializeTypeName(const Type* type);
    // In this order: none for an empty name; the registry's stored name in the module it
    // names; a full name in a known module; the first application type with that simple
    // name. None when nothing matches.
    static const Type* LoadType(std::string_view name);
    // ArgumentException "Can't load type for {name}" when nothing matches and `throwException`.
    static const Type* LoadType(std::string_view name, bool throwException);
    // The root object type when nothing matches.
    static const Type* LoadTypeOrDefault(std::string_view name);
    static const Type* DeserializeType(std::string_view typeName);

    // ---- Hierarchy and type tests ----

    // The type, its base classes, up to and including the root object type.
    static Engine::Enumerable<const Type*> GetTypesHierarchy(const Type* type);
    // The type first, always; then each base class, stopping before `root` (or after the topmost).
    static Engine::Enumerable<const Type*> GetTypesHierarchy(const Type* type, const Type* root);
    // For each level of the whole hierarchy, its interfaces, each only at its first appearance.
    static Engine::Enumerable<const Type*> GetAllInterfaces(const Type* type);
    static bool IsStatic(const Type* type);
    // None for a class; a new default value for a value type.
    static Engine::Any GetDefaultValue(const Type* type);
    // A value of `type` can be stored in a variable of type `to`.
    static bool CanConvert(const Type* type, const Type* to);
    static bool CanConvertToAny(const Type* type, std::span<const Type* const> otherTypes);
    // An array or a generic list.
    static bool IsEngineArray(const Type* type);
    static const Type* GetEngineArrayElementType(const Type* type);

    // ---- Fields ----

    // The public instance fields of `type` (its own, then the inherited ones); then, for
    // each level below the root object type, the non-public instance fields that level
    // sees (its own private ones and the non-private ones it inherits), so a protected
    // field appears once for each level that sees it.
    static Engine::Enumerable<const FieldInfo*> GetInstanceFields(const Type* type);
    // The first level below the root object type with an instance field of that name, public or not.
    static const FieldInfo* GetInstanceField(const Type* type, std::string_view fieldName);
    // The same walk for a public field, instance or static.
    static const FieldInfo* FindFieldInfo(const Type* type, std::string_view fieldName);
    // GetInstanceField on the run-time type of `obj`.
    static const FieldInfo* GetFieldInfo(const Engine::Any& obj, std::string_view fieldName);
    static const FieldInfo* GetFieldInfo(const Instance& obj, std::string_view fieldName);
    // None when there is no such field.
    static Engine::Any GetFieldValue(const Engine::Any& obj, std::string_view name);
    static Engine::Any GetFieldValue(const Instance& obj, std::string_view name);
    // False when there is no such field. A value held in an Any cannot be changed in
    // place (InvalidOperationException): edit a shared object, or an Instance.
    static bool SetFieldValue(const Engine::Any& obj, std::string_view name, const Engine::Any& value);
    static bool SetFieldValue(const Instance& obj, std::string_view name, const Engine::Any& value);
    // The engine's storing test: a private field only with the store-this-field mark,
    // any other field unless it has the do-not-store mark.
    static bool IsEngineSerialized(const FieldInfo* fieldInfo);
    // The serialisable-field rule: an instance field that is public and not marked
    // do-not-store, or an instance field of any visibility marked store-this-field.
    static bool IsSerializable(const FieldInfo* fieldInfo);
    // The fields of GetInstanceFields that satisfy the serialisable-field rule, in that order.
    static Engine::Enumerable<const FieldInfo*> GetSerializableFields(const Type* type);

    // ---- Deep copy and deep comparison along the serialisable fields ----

    // A copy in which texts, numbers, enumeration values and engine objects are shared,
    // arrays and lists are copied item by item, and every other value or object is a new
    // one of its run-time type with its serialisable fields copied the same way (the
    // others keep what the constructor gave them). An object met twice is copied once,
    // so shared references and cycles come out as they went in. DepthLimitException
    // beyond a nesting depth of 1000; NotSupportedException for an object the registry
    // cannot make. A value type without registered fields (a date, a GUID) is copied as
    // the value it is.
    static Engine::Any CloneField(const Engine::Any& value, int32_t deep);
    // CloneField(source, 0) taken as a T.
    template <typename T>
    static T CloneSerializable(const T& source) {
        return CloneField(Engine::Any(source), 0).template As<T>();
    }
    // Equal by identity or by the values' own equality; otherwise texts, numbers,
    // enumeration values and engine objects differ, lists compare item by item and
    // other values field by field along the serialisable fields. Objects of two classes
    // derived from one base differ; values of two unrelated types raise ArgumentException
    // "Different types: {0}/{1}". DepthLimitException beyond a nesting depth of 1000.
    static bool FieldEquals(const Engine::Any& first, const Engine::Any& second, int32_t deep);
    template <typename T>
    static bool IsSerializableEquals(const T& first, const T& second) {
        return FieldEquals(Engine::Any(first), Engine::Any(second), 0);
    }

    // ---- Annotations (a type or member; ArgumentNullException for none) ----

    template <typename T>
    static bool IsAttributeDefined(const AttributeTarget* memberInfo) {
        return Checked(memberInfo).template IsDefined<T>(true);
    }
    // AmbiguousMatchException when there are several.
    template <typename T>
    static const T* GetAttribute(const AttributeTarget* memberInfo) {
        return Checked(memberInfo).template GetAttribute<T>(true);
    }
    template <typename T, typename V>
    static V GetAttributeValue(const AttributeTarget* memberInfo, const std::function<V(const T&)>& getValue,
                               V defaultValue) {
        const T* attribute = GetAttribute<T>(memberInfo);
        return attribute != nullptr ? getValue(*attribute) : std::move(defaultValue);
    }
    template <typename T>
    static std::vector<const T*> GetAttributes(const AttributeTarget* memberInfo, bool inherit) {
        return Checked(memberInfo).template GetAttributes<T>(inherit);
    }

    // ---- Events, properties, methods ----

    // The "Invoke" operation of the event's handler type (ArgumentNullException for none).
    static EventMethodInfo GetEventMethodInfo(const EventInfo* eventInfo);
    // The first level below the root object type with a public event / property / method
    // (instance or static) of that name. FindMethodInfo raises AmbiguousMatchException
    // when that level has several public methods of the name.
    static const EventInfo* FindEventInfo(const Type* type, std::string_view name);
    static const PropertyInfo* FindPropertyInfo(const Type* type, std::string_view name);
    static const MethodInfo* FindMethodInfo(const Type* type, std::string_view name);
    // The same walk for an instance property, public or not.
    static const PropertyInfo* GetInstanceProperty(const Type* type, std::string_view name);
    static const PropertyInfo* GetPropertyInfo(const Engine::Any& obj, std::string_view fieldName);
    static const PropertyInfo* GetPropertyInfo(const Instance& obj, std::string_view fieldName);
    // None when the property does not exist or cannot be read.
    static Engine::Any GetPropertyValue(const Engine::Any& obj, std::string_view name);
    static Engine::Any GetPropertyValue(const Instance& obj, std::string_view name);
    // False when the property does not exist or cannot be written.
    static bool SetPropertyValue(const Engine::Any& obj, std::string_view name, const Engine::Any& value);
    static bool SetPropertyValue(const Instance& obj, std::string_view name, const Engine::Any& value);
    // For each level below the root object type, the instance methods of that name,
    // public or not, that the level itself declares.
    static Engine::Enumerable<const MethodInfo*> GetInstanceMethods(const Type* type, std::string_view name);
    // The public methods of that name (instance or static) that `type` lists (its own
    // and the inherited public instance ones); then, for each level below the root
    // object type, that level's non-public methods of the name.
    static Engine::Enumerable<const MethodInfo*> FindMethods(const Type* type, std::string_view name);
    // Calls the first method of GetInstanceMethods(run-time type of obj, name) that is no
    // generic instantiation, with `args` (out and ref parameters write back into them);
    // its result, none for a method without one. None, and no call, without such a method.
    static Engine::Any InvokeMethod(const Engine::Any& obj, std::string_view name, std::span<Engine::Any> args);
    static Engine::Any InvokeMethod(const Instance& obj, std::string_view name, std::span<Engine::Any> args);
    // A callable of type T (Engine::Action<...> or Engine::Func<...>) bound to `method`
    // and `target` (ignored for a static method). The method fits when its parameters
    // are exactly T's argument types and its result is T's result (a callable returning
    // Engine::Any also takes a class result). A method that does not fit, or an instance
    // method without a target of its class, gives the empty callable, or with
    // `throwOnBindFailure` ArgumentException.
    template <typename T>
    static T CreateDelegate(const MethodInfo* method, const Engine::Any& target, bool throwOnBindFailure) {
        return Detail::DelegateBinder<T>::Bind(method, target, throwOnBindFailure);
    }

    // The object an Any holds as a registry instance; the empty instance for none and for
    // a value whose type is not registered.
    static Instance GetInstance(const Engine::Any& obj);

    // Registers this class (members are reached in C++, not by name).
    static void DescribeType(Module& module);

private:
    static const AttributeTarget& Checked(const AttributeTarget* memberInfo) {
        if (memberInfo == nullptr) throw Engine::ArgumentNullException("memberInfo");
        return *memberInfo;
    }
};

}  // namespace Corvel::Reflection
