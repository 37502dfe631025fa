#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/reflect/attribute.h"
#include "engine/reflect/member_flags.h"

namespace Engine::Reflect {

class Instance;
class Type;

enum class MemberKind : uint8_t { Field, Property, Method, Event };

// What fields, properties, methods and events share: a name, the type that declares
// them, visibility, static or instance, the registration marks and markers.
class MemberInfo : public AttributeTarget {
public:
    MemberKind Kind() const { return kind_; }
    std::string_view Name() const { return name_; }
    const Type* DeclaringType() const { return declaring_; }
    MemberFlags Flags() const { return flags_; }
    bool Has(MemberFlags flag) const { return HasAny(flags_, flag); }
    Visibility GetVisibility() const { return visibility_; }
    bool IsPublic() const { return visibility_ == Visibility::Public; }
    bool IsPrivate() const { return visibility_ == Visibility::Private; }
    bool IsStatic() const { return Has(MemberFlags::Static); }

    // Declaring type's hash mixed with the name and the position among the type's members.
    int32_t GetHashCode() const;

protected:
    MemberInfo(MemberKind kind, std::string name, MemberFlags flags);

    // The object a call works on, converted to the declaring type: null for a static
    // member. NullReferenceException for an instance member without an object,
    // ArgumentException for an object that is not of the declaring type (or derived),
    // InvalidOperationException when `write` and the object is read-only.
    void* Target(const Instance& object, bool write) const;
    // Runs the after-set hook of the registration block, if any, on the written object.
    void AfterSet(void* target) const {
        if (afterSet_) afterSet_(target);
    }
    bool HasAfterSet() const { return static_cast<bool>(afterSet_); }
    // Told when the after-set hook is set or replaced, so a member that chose its write
    // path by the hook can choose again.
    virtual void AfterSetChanged() {}

private:
    friend class RegistryWriter;

    MemberKind kind_;
    std::string name_;
    const Type* declaring_ = nullptr;
    MemberFlags flags_;
    Visibility visibility_ = Visibility::Public;
    int32_t index_ = 0;
    std::function<void(void*)> afterSet_;
};

}  // namespace Engine::Reflect
