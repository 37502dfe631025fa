/*
 * Looks up enumeration members by name and lists their names through the registry's EnumInfo. The
 * header's typed templates fetch that description with InfoOf, then call the untyped functions
 * here, which carry values as int64_t. FromName leaves parsing and its errors to the registry,
 * while TryParse scans the members itself and reports a miss by returning false.
 */
#include "utility/values/enum_utils.h"

#include "engine/lang/errors.h"
#include "engine/lang/text.h"

namespace Corvel::Utils {

const Engine::Reflect::EnumInfo& EnumUtils::InfoOf(const Engine::Reflect::Type* type) {
    const Engine::Reflect::EnumInfo* info = type != nullptr ? type->Enumeration() : nullptr;
    if (info == nullptr) {
        throw Engine::ArgumentException("Type provided must be a registered enumeration. (Parameter 'enumType')");
    }
    return *info;
}

int64_t EnumUtils::FromName(const Engine::Reflect::EnumInfo& info, std::optional<std::string_view> name,
                            bool ignoreCase) {
    if (!name.has_value()) {
        throw Engine::ArgumentNullException("Value cannot be null. (Parameter 'value')");
    }
    return info.Parse(*name, ignoreCase);
}

bool EnumUtils::TryParse(const Engine::Reflect::EnumInfo& info, std::optional<std::string_view> name, bool ignoreCase,
                         int64_t& result) {
    // Set before any return, because TryParseEnum converts this value to T even when the lookup
    // fails.
    result = 0;
    if (!name.has_value() || name->empty()) {
        return false;
    }
    for (const auto& member : info.MembersByValue()) {
        // Compared through the value's text, so a member that shares its value with an
        // earlier one is not found under its own name.
        const std::string text = info.ToText(member.value);
        if (ignoreCase ? Engine::Text::EqualsIgnoreCase(text, *name) : text == *name) {
            result = member.value;
            return true;
        }
    }
    return false;
}

std::vector<std::string> EnumUtils::Names(const Engine::Reflect::EnumInfo& info) {
    std::vector<std::string> names;
    names.reserve(info.MembersByValue().size());
    for (const auto& member : info.MembersByValue()) {
        // Takes the stored name instead of ToText: with A = 1 declared before B = 1 the list holds
        // both, though TryParse finds only A.
        names.push_back(member.name);
    }
    return names;
}

}  // namespace Corvel::Utils
