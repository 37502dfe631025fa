#include "utility/values/enum_utils.h"

#include <algorithm>
#include <limits>

#include "engine/lang/errors.h"
#include "engine/lang/number_text.h"
#include "engine/lang/text.h"

namespace Corvel::Utils {

namespace {

bool SameName(std::string_view a, std::string_view b, bool ignoreCase) {
    return ignoreCase ? Engine::Text::EqualsIgnoreCase(a, b) : a == b;
}

bool LooksNumeric(std::string_view text) {
    const char first = text.front();
    return (first >= '0' && first <= '9') || first == '-' || first == '+';
}

[[noreturn]] void NotFound(std::string_view name) {
    throw Engine::ArgumentException("Requested value '" + std::string(name) + "' was not found.");
}

}  // namespace

int32_t EnumUtils::EnumFromName(std::span<const EnumMember> members, std::optional<std::string_view> name,
                                bool ignoreCase) {
    if (!name.has_value()) {
        throw Engine::ArgumentNullException("Value cannot be null. (Parameter 'value')");
    }
    const std::string text = Engine::Text::Trim(*name);
    if (text.empty()) {
        throw Engine::ArgumentException("Must specify valid information for parsing in the string.");
    }
    if (LooksNumeric(text)) {
        int64_t number = 0;
        if (Engine::Number::TryParse(text, number) && number >= std::numeric_limits<int32_t>::min() &&
            number <= static_cast<int64_t>(std::numeric_limits<uint32_t>::max())) {
            // An unsigned 32-bit number keeps its bits.
            return static_cast<int32_t>(static_cast<uint32_t>(number));
        }
    }
    uint32_t combined = 0;
    for (const std::string& part : Engine::Text::Split(text, u',')) {
        const std::string member = Engine::Text::Trim(part);
        const auto found = std::find_if(members.begin(), members.end(),
                                        [&](const EnumMember& m) { return SameName(m.name, member, ignoreCase); });
        if (member.empty() || found == members.end()) {
            NotFound(*name);
        }
        combined |= static_cast<uint32_t>(found->value);
    }
    return static_cast<int32_t>(combined);
}

bool EnumUtils::TryParseEnum(std::span<const EnumMember> members, std::optional<std::string_view> name, bool ignoreCase,
                             int32_t& result) {
    result = 0;
    if (!name.has_value() || name->empty()) {
        return false;
    }
    for (const EnumMember& member : members) {
        // The text of the value: a later member sharing it is not found under its own name.
        const auto text =
            std::find_if(members.begin(), members.end(), [&](const EnumMember& m) { return m.value == member.value; });
        if (SameName(text->name, *name, ignoreCase)) {
            result = member.value;
            return true;
        }
    }
    return false;
}

std::vector<EnumMember> EnumUtils::InEnumOrder(std::vector<EnumMember> members) {
    std::stable_sort(members.begin(), members.end(), [](const EnumMember& a, const EnumMember& b) {
        return static_cast<uint32_t>(a.value) < static_cast<uint32_t>(b.value);
    });
    return members;
}

}  // namespace Corvel::Utils
