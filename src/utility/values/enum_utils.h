#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Corvel::Utils {

// One named member of an enumeration.
struct EnumMember {
    std::string name;
    int32_t value = 0;
};

// Flag bits given as enumeration values, and member names turned into values. Member
// tables list an enumeration's members in its order: ascending by value read as unsigned,
// members of one value in declaration order. The text of a value is the name of the first
// member with that value.
class EnumUtils {
public:
    EnumUtils() = delete;

    // With a and b the values: a AND b above 0 (signed, so a shared bit 31 gives false), or b 0.
    template <typename T>
    requires std::is_enum_v<T>
    static bool IsFlag(T enumValue, T enumFlag) {
        const int32_t flag = Bits(enumFlag);
        return (Bits(enumValue) & flag) > 0 || flag == 0;
    }
    // `intVal` AND the flag above 0; a flag of 0 gives false.
    template <typename T>
    requires std::is_enum_v<T>
    static bool IsFlag(int32_t intVal, T enumFlag) { return (intVal & Bits(enumFlag)) > 0; }
    template <typename T>
    requires std::is_enum_v<T>
    static int32_t SetFlag(int32_t x, T enumFlag, bool use) {
        return use ? (x | Bits(enumFlag)) : (x & ~Bits(enumFlag));
    }

    // The value `name` denotes: one member name, member names separated by commas (their
    // values or-ed together), or a decimal integer that fits in 32 bits (kept even when no
    // member has it); white space around the text and around each name is ignored. Names
    // compare exactly, or under case folding with `ignoreCase`. A missing, empty or blank
    // text, an empty name in a list, or a name no member has raises ArgumentException.
    static int32_t EnumFromName(std::span<const EnumMember> members, std::optional<std::string_view> name,
                                bool ignoreCase = false);
    // True and the first value, in the table's order, whose text equals `name` (exactly, or
    // under case folding); otherwise false and 0. Single names only: no numbers, lists or
    // surrounding white space. Never raises.
    static bool TryParseEnum(std::span<const EnumMember> members, std::optional<std::string_view> name, bool ignoreCase,
                             int32_t& result);

    // The members put in the enumeration's order (a stable sort by unsigned value).
    static std::vector<EnumMember> InEnumOrder(std::vector<EnumMember> members);

private:
    template <typename T>
    static int32_t Bits(T value) {
        static_assert(sizeof(T) <= sizeof(int32_t), "enumerations of 32-bit members");
        return static_cast<int32_t>(static_cast<std::underlying_type_t<T>>(value));
    }
};

}  // namespace Corvel::Utils
