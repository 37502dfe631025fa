#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/lang/enumerable.h"
#include "engine/lang/generator.h"
#include "engine/reflect/enum_info.h"
#include "engine/reflect/type.h"

namespace Corvel::Utils {

// Flag bits given as enumeration values, an enumeration's values and names, and member
// names turned into values. Listings follow the enumeration's order as the registry keeps
// it: ascending by value read as unsigned, declaration order among equal values. The
// text of a value is the name of the first member, in that order, with that value.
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

    // Read afresh on each enumeration. An enumeration the registry does not know raises
    // ArgumentException (at the first step for GetValues).
    template <typename T>
    requires std::is_enum_v<T>
    static Engine::Enumerable<T> GetValues() { return Engine::Enumerable<T>::FromGenerator(&Values<T>); }
    template <typename T>
    requires std::is_enum_v<T>
    static std::vector<std::string> GetNames() { return Names(InfoOf(Engine::Reflect::Type::Of<T>())); }

    // The value `name` denotes: one member name, names separated by commas (their values
    // or-ed together), or a decimal integer (kept even when no member has it); white space
    // around each part is ignored. Names compare exactly, or under case folding with
    // `ignoreCase`. A missing, empty or blank text, an empty name in a list or a name no
    // member has raises ArgumentException; a number outside the underlying type,
    // OverflowException.
    template <typename T>
    requires std::is_enum_v<T>
    static T EnumFromName(std::optional<std::string_view> name, bool ignoreCase = false) {
        return FromInt<T>(FromName(InfoOf(Engine::Reflect::Type::Of<T>()), name, ignoreCase));
    }
    // True and the first value, in the enumeration's order, whose text equals `name`
    // (exactly, or under case folding); otherwise false and the value 0. Single names only:
    // no numbers, lists or surrounding white space. Never raises for a registered enumeration.
    template <typename T>
    requires std::is_enum_v<T>
    static bool TryParseEnum(std::optional<std::string_view> name, bool ignoreCase, T& result) {
        int64_t value = 0;
        const bool found = TryParse(InfoOf(Engine::Reflect::Type::Of<T>()), name, ignoreCase, value);
        result = FromInt<T>(value);
        return found;
    }

    // The same over a registry description, for callers that hold one.
    static int64_t FromName(const Engine::Reflect::EnumInfo& info, std::optional<std::string_view> name,
                            bool ignoreCase);
    static bool TryParse(const Engine::Reflect::EnumInfo& info, std::optional<std::string_view> name, bool ignoreCase,
                         int64_t& result);
    static std::vector<std::string> Names(const Engine::Reflect::EnumInfo& info);

private:
    template <typename T>
    static int32_t Bits(T value) {
        static_assert(sizeof(T) <= sizeof(int32_t), "enumerations of 32-bit members");
        return static_cast<int32_t>(static_cast<std::underlying_type_t<T>>(value));
    }
    template <typename T>
    static T FromInt(int64_t value) {
        return static_cast<T>(static_cast<std::underlying_type_t<T>>(value));
    }
    template <typename T>
    static Engine::Generator<T> Values() {
        const Engine::Reflect::EnumInfo& info = InfoOf(Engine::Reflect::Type::Of<T>());
        for (const auto& member : info.MembersByValue()) co_yield FromInt<T>(member.value);
    }

    // The registry's description of an enumeration type; ArgumentException for any other.
    static const Engine::Reflect::EnumInfo& InfoOf(const Engine::Reflect::Type* type);
};

}  // namespace Corvel::Utils
