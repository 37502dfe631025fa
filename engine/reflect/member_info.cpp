/*
 * Does the untyped half of member access. Reads, writes, calls and event changes first turn an
 * Instance into a raw pointer to the declaring type through MemberInfo::Target, then hand that
 * pointer to a virtual that knows the real types. Target also enforces the read-only rule, so a
 * caller must pass the right write argument. The Detail functions only build and throw exceptions.
 */
#include "engine/reflect/member_info.h"

#include "engine/lang/errors.h"
#include "engine/lang/hash.h"
#include "engine/reflect/detail/member_impl.h"
#include "engine/reflect/detail/type_ops.h"
#include "engine/reflect/event_info.h"
#include "engine/reflect/field_info.h"
#include "engine/reflect/instance.h"
#include "engine/reflect/method_info.h"
#include "engine/reflect/property_info.h"
#include "engine/reflect/type.h"

namespace Engine::Reflect {

// The declaring type, index and visibility keep their defaults here; RegistryWriter, a friend, has
// the access to fill them in.
MemberInfo::MemberInfo(MemberKind kind, std::string name, MemberFlags flags)
    : kind_(kind), name_(std::move(name)), flags_(flags) {}

int32_t MemberInfo::GetHashCode() const {
    // Unsigned arithmetic makes overflow wrap instead of being undefined. With a type hash of 1, a
    // name hash of 2 and index 3, the result is (1 * 31 + 2) * 31 + 3 = 1026. The index separates
    // overloads that share a name.
    uint32_t hash = static_cast<uint32_t>(declaring_ != nullptr ? declaring_->GetHashCode() : 0);
    hash = hash * 31u + static_cast<uint32_t>(Hashing::String(name_));
    hash = hash * 31u + static_cast<uint32_t>(index_);
    return static_cast<int32_t>(hash);
}

void* MemberInfo::Target(const Instance& object, bool write) const {
    // Comes before any look at the object, so static members accept a null or read-only instance.
    if (IsStatic()) return nullptr;
    if (object.IsNull()) {
        throw NullReferenceException("Non-static member '" + name_ + "' requires a target.");
    }
    void* target = object.PointerAs(declaring_);
    if (target == nullptr) {
        throw ArgumentException("Member '" + name_ + "' defined on type '" + std::string(declaring_->FullName()) +
                                "' is not a member of the target object, which is of type '" +
                                std::string(object.GetType()->FullName()) + "'.");
    }
    if (write && object.IsReadOnly()) {
        throw InvalidOperationException("Cannot change '" + name_ + "' of a value of type '" +
                                        std::string(object.GetType()->FullName()) +
                                        "' in place; copy it into an OwnedValue first.");
    }
    return target;
}

bool FieldInfo::IsSerializable() const {
    // Stored wins over DoNotStore here, while an unmarked protected or internal field is left out.
    return Has(MemberFlags::Stored) || (IsPublic() && !Has(MemberFlags::DoNotStore));
}

bool FieldInfo::IsEngineSerialized() const {
    // Differs from IsSerializable for non-private fields: an unmarked protected field passes, and
    // a public one marked both Stored and DoNotStore does not.
    return IsPrivate() ? Has(MemberFlags::Stored) : !Has(MemberFlags::DoNotStore);
}

Any FieldInfo::GetValue(const Instance& object) const { return Read(Target(object, false)); }

void FieldInfo::SetValue(const Instance& object, const Any& value) const {
    void* target = Target(object, true);
    Write(target, value);
    // Runs last so the hook sees the new value; if Write throws, the hook is skipped. For a static
    // field it receives null.
    AfterSet(target);
}

Instance FieldInfo::ValueInstance(const Instance& object) const {
    switch (storage_) {
        case Storage::Value: {
            void* target = Target(object, false);
            // A static field does not live inside the object, so a read-only object does not make
            // it read-only.
            return Instance(Address(target), fieldType_, object.IsReadOnly() && !IsStatic());
        }
        case Storage::Reference:
            // The field's own handle keeps the object alive.
            return Instance::Of(Read(Target(object, false)));
        case Storage::Boxed:
            return Instance::Of(*static_cast<const Any*>(Address(Target(object, false))));
    }
    return Instance();
}

void PropertyInfo::ThrowNotReadable() const {
    throw ArgumentException("Property get method not found: '" + std::string(Name()) + "'.");
}

void PropertyInfo::ThrowNotWritable() const {
    throw ArgumentException("Property set method not found: '" + std::string(Name()) + "'.");
}

Any PropertyInfo::GetValue(const Instance& object) const {
    // Tested before Target, so a missing getter is reported even when the object is null.
    if (!canRead_) ThrowNotReadable();
    return Read(Target(object, false));
}

void PropertyInfo::SetValue(const Instance& object, const Any& value) const {
    if (!canWrite_) ThrowNotWritable();
    Write(Target(object, true), value);
}

// Reached when Prepare's quick test fails, which includes valid calls on static methods or derived
// objects as well as errors.
void* MethodInfo::PrepareSlow(const Instance& object, std::span<Any> arguments) const {
    if (arguments.size() != parameters_.size()) {
        throw ArgumentException("Parameter count mismatch calling '" + std::string(Name()) + "'.");
    }
    // A non-const method counts as a write and is refused on a read-only instance.
    return Target(object, !isConst_);
}

void EventInfo::AddHandler(const Instance& object, const Any& handler) const { DoAdd(Target(object, true), handler); }

void EventInfo::RemoveHandler(const Instance& object, const Any& handler) const {
    DoRemove(Target(object, true), handler);
}

int32_t EventInfo::HandlerCount(const Instance& object) const { return DoCount(Target(object, false)); }

Any EventInfo::MakeHandler(std::function<void(std::span<const Any>)> receiver) const {
    // An empty receiver is refused now; otherwise it would throw only when the handler is called.
    if (!receiver) throw ArgumentNullException("receiver");
    return DoMake(std::move(receiver));
}

namespace Detail {

void ThrowNotBoxable(std::string_view member) {
    throw NotSupportedException("The value of '" + std::string(member) + "' cannot be held in an Any.");
}

void ThrowReadOnlyField(std::string_view member) {
    throw InvalidOperationException("The field '" + std::string(member) + "' is constant.");
}

void ThrowIndex(int32_t index, int32_t count) {
    throw ArgumentOutOfRangeException("Index " + std::to_string(index) +
                                      " was out of range. Must be non-negative and less than the size of the "
                                      "collection (" +
                                      std::to_string(count) + ").");
}

void ThrowFixedSize() { throw NotSupportedException("Collection was of a fixed size."); }

}  // namespace Detail

}  // namespace Engine::Reflect
