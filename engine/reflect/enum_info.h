#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lang/any.h"

namespace Engine::Reflect {

class Type;

// The named values of an enumeration. Values are kept as int64 (sign-extended from a
// signed underlying type, zero-extended from an unsigned one), so one set of routines
// serves every width.
class EnumInfo {
public:
    struct Member {
        std::string name;
        int64_t value;
    };

    const Type* UnderlyingType() const { return underlying_; }
    bool IsFlags() const { return flags_; }
    // Whether data may hold only single defined members (EnumBuilder::DefinedValuesOnly).
    bool DefinedValuesOnly() const { return definedOnly_; }

    // In the order the registration block gave them.
    std::span<const Member> Members() const { return members_; }
    // Ascending by the value's bits read as unsigned, declaration order among equal
    // values: the order the game's listings of an enumeration's values rely on
    // (negative values therefore come last).
    std::span<const Member> MembersByValue() const { return byValue_; }

    const Member* FindByName(std::string_view name, bool ignoreCase = false) const;
    // The first member in value order that has the value.
    const Member* FindByValue(int64_t value) const;
    bool IsDefined(int64_t value) const { return FindByValue(value) != nullptr; }

    // Reads a member name, a comma-separated list of names (their values or-ed), or a
    // number; white space around each part is ignored. ArgumentException for text that
    // names no member, OverflowException for a number outside the underlying range.
    int64_t Parse(std::string_view text, bool ignoreCase = false) const;
    std::optional<int64_t> TryParse(std::string_view text, bool ignoreCase = false) const;

    // The member's name; for a flags enumeration a value made of several members gives
    // their names joined by ", " in ascending value order; anything else gives the number.
    std::string ToText(int64_t value) const;

    // Boxes a value as this enumeration / reads one back from an Any holding this
    // enumeration or its underlying integer type (InvalidCastException otherwise).
    Any Box(int64_t value) const { return box_(value); }
    int64_t Unbox(const Any& value) const;

    // The value as the underlying type stores it, sign- or zero-extended as above.
    int64_t Normalize(int64_t value) const;

private:
    friend class RegistryWriter;
    enum class ParseError { None, Empty, NotFound, Overflow };
    ParseError ParseInto(std::string_view text, bool ignoreCase, int64_t& value, std::string_view& badPart) const;
    void SortByValue();

    const Type* underlying_ = nullptr;
    uint32_t size_ = 4;  // bytes of the underlying type
    bool signed_ = true;
    bool flags_ = false;
    bool definedOnly_ = false;
    std::vector<Member> members_;
    std::vector<Member> byValue_;
    Any (*box_)(int64_t) = nullptr;
    bool (*unbox_)(const Any&, int64_t&) = nullptr;
};

}  // namespace Engine::Reflect
