#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/lang/errors.h"

namespace Engine::Reflect {

class Type;

// A marker on a type or member: the registry keeps the object and hands it back to
// whoever asks for markers of its class (or of a base of its class).
class Attribute {
public:
    virtual ~Attribute() = default;
    // Whether a marker on a class also marks the classes derived from it.
    virtual bool Inherited() const { return true; }
};

// Markers that tell the authoring tools how to check a field; nothing at run time acts on them.
class FieldValidationAttribute : public Attribute {};
class NotNullFieldAttribute : public FieldValidationAttribute {};
class NotEmptyFiledAttribute : public FieldValidationAttribute {};
class PolymorphValueAttribute : public FieldValidationAttribute {
public:
    explicit PolymorphValueAttribute(const Type* type) : type_(type) {}
    // The type whose kinds the field may hold.
    const Type* type() const { return type_; }

private:
    const Type* type_;
};

// What carries markers: types and members. A type's markers inherit along its base chain.
class AttributeTarget {
public:
    AttributeTarget() = default;
    AttributeTarget(const AttributeTarget&) = delete;
    AttributeTarget& operator=(const AttributeTarget&) = delete;
    virtual ~AttributeTarget() = default;

    // The markers given to this target itself, in registration order.
    std::span<const std::shared_ptr<const Attribute>> OwnAttributes() const { return attributes_; }

    // Every marker of class A (or derived from it): this target's own first, then, when
    // `inherit`, those of each level this one inherits from whose class says Inherited().
    template <typename A>
    std::vector<const A*> GetAttributes(bool inherit = true) const {
        std::vector<const A*> found;
        for (const AttributeTarget* level = this; level != nullptr; level = inherit ? level->InheritsFrom() : nullptr) {
            for (const auto& attribute : level->attributes_) {
                if (level != this && !attribute->Inherited()) continue;
                if (auto* typed = dynamic_cast<const A*>(attribute.get())) found.push_back(typed);
            }
        }
        return found;
    }

    // The one marker of class A; null when there is none, AmbiguousMatchException when several.
    template <typename A>
    const A* GetAttribute(bool inherit = true) const {
        auto found = GetAttributes<A>(inherit);
        if (found.size() > 1) throw AmbiguousMatchException("Multiple custom attributes of the same type found.");
        return found.empty() ? nullptr : found.front();
    }

    template <typename A>
    bool IsDefined(bool inherit = true) const {
        return !GetAttributes<A>(inherit).empty();
    }

protected:
    // The next level whose markers this one inherits; none by default.
    virtual const AttributeTarget* InheritsFrom() const { return nullptr; }

private:
    friend class RegistryWriter;
    std::vector<std::shared_ptr<const Attribute>> attributes_;
};

}  // namespace Engine::Reflect
