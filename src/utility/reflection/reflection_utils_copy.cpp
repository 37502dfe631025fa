#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "engine/lang/errors.h"
#include "engine/lang/shared_object.h"
#include "engine/reflect/detail/type_ops.h"
#include "engine/reflect/list_view.h"
#include "utility/reflection/reflection_utils.h"

// Deep copy and deep comparison along the serialisable fields.
//
// Both walk a value by what the Any holds: texts, numbers, enumeration values and
// engine objects are leaves; arrays and lists are walked item by item; everything else
// is a record walked field by field through the registry, its run-time type taken from
// the object itself. A record held by value (Any's Value kind) is rebuilt in an
// OwnedValue and boxed again; a record held by shared pointer is made new through its
// factory and remembered by the address of its source, so that a second meeting (a
// shared reference, a cycle) gives the same copy.
namespace Corvel::Reflection {

namespace {

using Engine::Any;
using Engine::AnyKind;
using Engine::Reflect::Instance;
using Engine::Reflect::ListView;
using Engine::Reflect::MemberFilter;
using Engine::Reflect::OwnedValue;
using Engine::Reflect::Type;

constexpr int32_t kMaxDepth = 1000;

using CopyMap = std::unordered_map<const void*, Any>;

// Values copied by sharing them.
bool IsLeaf(AnyKind kind) {
    switch (kind) {
        case AnyKind::Bool:
        case AnyKind::Char:
        case AnyKind::Int8:
        case AnyKind::UInt8:
        case AnyKind::Int16:
        case AnyKind::UInt16:
        case AnyKind::Int32:
        case AnyKind::UInt32:
        case AnyKind::Int64:
        case AnyKind::UInt64:
        case AnyKind::Float:
        case AnyKind::Double:
        case AnyKind::String:
        case AnyKind::Enum:
        case AnyKind::Handle:
            return true;
        default:
            return false;
    }
}

bool ByPointer(AnyKind kind) { return kind == AnyKind::Object || kind == AnyKind::Pointer; }

// A value type the registry lists no fields of (dates, GUIDs): nothing to walk, so the
// value stands for itself.
bool IsOpaqueValue(const Type* type) {
    return type->IsValueType() &&
           type->Fields(MemberFilter::Instance | MemberFilter::Public | MemberFilter::NonPublic).empty();
}

// The registered type whose fields describe the value; null when the registry cannot
// look inside it (a value of an unregistered type, or a shared object of an
// unregistered class, which the registry sees only as the root object type).
const Type* KnownType(const Any& value, const Instance& instance) {
    if (instance.IsNull()) return nullptr;
    if (instance.GetType() == Type::Object() && value.Kind() == AnyKind::Object) {
        const auto object = value.As<std::shared_ptr<Engine::SharedObject>>();
        if (typeid(*object) != typeid(Engine::SharedObject)) return nullptr;
    }
    return instance.GetType();
}

std::string FullNameOf(const Any& value, const Type* known) {
    if (known != nullptr) return std::string(known->FullName());
    return value.Type() != nullptr ? std::string(value.Type()->name) : std::string("?");
}

[[noreturn]] void ThrowNotMade(const Any& value) {
    throw Engine::NotSupportedException("No parameterless constructor defined for type '" + FullNameOf(value, nullptr) +
                                        "'.");
}

// An empty copy of a value of `type`, held the way the source is held.
struct Blank {
    Any boxed;
    std::optional<OwnedValue> owned;
    Instance target;

    Any Result() const { return owned ? owned->ToAny() : boxed; }
};

Blank MakeBlank(const Type* type, AnyKind kind) {
    Blank blank;
    if (kind == AnyKind::Value) {
        blank.owned.emplace(type);
        blank.target = blank.owned->Get();
        return blank;
    }
    const bool sharedValue =
        kind == AnyKind::Pointer && (type->IsValueType() || type->IsArray() || type->IsGenericList());
    if (sharedValue) {
        if (type->Ops() == nullptr || type->Ops()->createShared == nullptr) {
            throw Engine::NotSupportedException("The registry cannot make a shared " + std::string(type->FullName()) +
                                                ".");
        }
        blank.boxed = type->Ops()->createShared();
    } else {
        blank.boxed = type->CreateInstance();
    }
    blank.target = Instance::Of(blank.boxed);
    return blank;
}

Any Clone(const Any& value, int32_t deep, CopyMap& copies);

Any CloneList(const Any& value, const Instance& source, const Type* type, int32_t deep, CopyMap& copies) {
    Blank copy = MakeBlank(type, value.Kind());
    if (ByPointer(value.Kind())) copies.emplace(source.Pointer(), copy.boxed);
    const ListView from(source);
    const ListView to(copy.target);
    const int32_t count = from.Count();
    for (int32_t i = 0; i < count; ++i) {
        Any item = Clone(from.Get(i), deep + 1, copies);
        if (type->IsArray()) {
            to.Set(i, item);
        } else {
            to.Add(item);
        }
    }
    return copy.Result();
}

Any CloneRecord(const Any& value, const Instance& source, const Type* type, int32_t deep, CopyMap& copies) {
    Blank copy = MakeBlank(type, value.Kind());
    if (ByPointer(value.Kind())) copies.emplace(source.Pointer(), copy.boxed);
    for (const auto* field : ReflectionUtils::GetSerializableFields(type)) {
        field->SetValue(copy.target, Clone(field->GetValue(source), deep + 1, copies));
    }
    return copy.Result();
}

Any Clone(const Any& value, int32_t deep, CopyMap& copies) {
    if (deep > kMaxDepth) throw Engine::DepthLimitException();
    if (value.IsNull() || IsLeaf(value.Kind())) return value;
    const Instance source = ReflectionUtils::GetInstance(value);
    const Type* type = KnownType(value, source);
    if (type == nullptr) {
        // A value of a type the registry does not know is already a copy of its own.
        if (value.Kind() == AnyKind::Value) return value;
        ThrowNotMade(value);
    }
    if (ByPointer(value.Kind())) {
        const auto found = copies.find(source.Pointer());
        if (found != copies.end()) return found->second;
    }
    if (type->IsArray() || type->IsGenericList()) return CloneList(value, source, type, deep, copies);
    if (value.Kind() == AnyKind::Value && IsOpaqueValue(type)) return value;
    return CloneRecord(value, source, type, deep, copies);
}

// Classes derived from one base below the root object type.
bool ShareABase(const Type* a, const Type* b) {
    if (a->IsValueType() || b->IsValueType()) return false;
    for (const Type* level = a; level != nullptr && level != Type::Object(); level = level->BaseType()) {
        if (level == b || b->IsSubclassOf(level)) return true;
    }
    return false;
}

bool Equal(const Any& first, const Any& second, int32_t deep) {
    if (deep > kMaxDepth) throw Engine::DepthLimitException();
    if (first.IsNull() && second.IsNull()) return true;
    if (first.IsNull() || second.IsNull()) return false;
    if (first.Equals(second)) return true;
    if (IsLeaf(first.Kind())) return false;
    const Instance a = ReflectionUtils::GetInstance(first);
    const Instance b = ReflectionUtils::GetInstance(second);
    const Type* typeA = KnownType(first, a);
    const Type* typeB = KnownType(second, b);
    const bool sameType = typeA != nullptr && typeB != nullptr ? typeA == typeB : first.Type() == second.Type();
    if (!sameType) {
        if (typeA != nullptr && typeB != nullptr && ShareABase(typeA, typeB)) return false;
        throw Engine::ArgumentException("Different types: " + FullNameOf(first, typeA) + "/" +
                                        FullNameOf(second, typeB));
    }
    // Nothing the registry can look into: the values' own equality has spoken.
    if (typeA == nullptr) return false;
    if (typeA->IsArray() || typeA->IsGenericList()) {
        const ListView x(a);
        const ListView y(b);
        const int32_t count = x.Count();
        if (count != y.Count()) return false;
        for (int32_t i = 0; i < count; ++i) {
            if (!Equal(x.Get(i), y.Get(i), deep + 1)) return false;
        }
        return true;
    }
    if (IsOpaqueValue(typeA)) return false;
    for (const auto* field : ReflectionUtils::GetSerializableFields(typeA)) {
        if (!Equal(field->GetValue(a), field->GetValue(b), deep + 1)) return false;
    }
    return true;
}

}  // namespace

Any ReflectionUtils::CloneField(const Any& value, int32_t deep) {
    CopyMap copies;
    return Clone(value, deep, copies);
}

bool ReflectionUtils::FieldEquals(const Any& first, const Any& second, int32_t deep) {
    return Equal(first, second, deep);
}

}  // namespace Corvel::Reflection
