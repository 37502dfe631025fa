#include "utility/values/enum_utils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/lang/errors.h"

namespace {

using Corvel::Utils::EnumMember;
using Corvel::Utils::EnumUtils;

enum class Sides : int32_t { None = 0, Left = 1, Right = 2, Top = 4, High = std::numeric_limits<int32_t>::min() };

TEST(EnumUtils, IsFlagAndSetFlag) {
    const auto v = [](int32_t x) { return static_cast<Sides>(x); };
    EXPECT_TRUE(EnumUtils::IsFlag(v(5), v(4)));
    EXPECT_FALSE(EnumUtils::IsFlag(v(5), v(2)));
    EXPECT_TRUE(EnumUtils::IsFlag(v(5), Sides::None));
    EXPECT_TRUE(EnumUtils::IsFlag(v(0), Sides::None));
    EXPECT_FALSE(EnumUtils::IsFlag(Sides::High, Sides::High)) << "the shared sign bit makes the AND negative";
    EXPECT_FALSE(EnumUtils::IsFlag(5, Sides::None));
    EXPECT_TRUE(EnumUtils::IsFlag(5, Sides::Top));
    EXPECT_FALSE(EnumUtils::IsFlag(-1, Sides::High));
    EXPECT_EQ(EnumUtils::SetFlag(5, Sides::Right, true), 7);
    EXPECT_EQ(EnumUtils::SetFlag(7, Sides::Right, false), 5);
    EXPECT_EQ(EnumUtils::SetFlag(0, Sides::High, true), std::numeric_limits<int32_t>::min());
}

// Declared as: None = 0, High = int min, One = 1, Two = 2, Alias = 1, Four = 4, Eight = 8.
std::vector<EnumMember> Members() {
    return EnumUtils::InEnumOrder({{"None", 0},
                                   {"High", std::numeric_limits<int32_t>::min()},
                                   {"One", 1},
                                   {"Two", 2},
                                   {"Alias", 1},
                                   {"Four", 4},
                                   {"Eight", 8}});
}

TEST(EnumUtils, MembersAreOrderedByUnsignedValueKeepingDeclarationOrder) {
    std::vector<std::string> names;
    for (const auto& m : Members()) names.push_back(m.name);
    EXPECT_EQ(names, (std::vector<std::string>{"None", "One", "Alias", "Two", "Four", "Eight", "High"}));
}

TEST(EnumUtils, EnumFromNameAgainstTryParseEnum) {
    constexpr int32_t kThrows = 12345;  // EnumFromName raises ArgumentException
    struct Case {
        std::optional<std::string_view> text;
        bool ignoreCase;
        int32_t fromName;
        bool parsed;
        int32_t tryValue;
    };
    const Case cases[] = {
        {"One", false, 1, true, 1},
        {"one", false, kThrows, false, 0},
        {"one", true, 1, true, 1},
        {"FOUR", true, 4, true, 4},
        {"High", false, std::numeric_limits<int32_t>::min(), true, std::numeric_limits<int32_t>::min()},
        {"Alias", false, 1, false, 0},  // the text of 1 is "One"
        {"One, Two", false, 3, false, 0},
        {"One,Four,Eight", false, 13, false, 0},
        {"one , two", true, 3, false, 0},
        {" Two ", false, 2, false, 0},
        {"1", false, 1, false, 0},
        {"7", false, 7, false, 0},
        {"-1", false, -1, false, 0},
        {"+4", false, 4, false, 0},
        {"4294967295", false, -1, false, 0},
        {"99999999999", false, kThrows, false, 0},
        {"1a", false, kThrows, false, 0},
        {"", false, kThrows, false, 0},
        {"   ", false, kThrows, false, 0},
        {std::nullopt, false, kThrows, false, 0},
        {"One,,Two", false, kThrows, false, 0},
        {"One,", false, kThrows, false, 0},
        {"One,Five", false, kThrows, false, 0},
    };
    const auto members = Members();
    for (const auto& c : cases) {
        const std::string what = c.text ? "'" + std::string(*c.text) + "'" : "none";
        if (c.fromName == kThrows) {
            EXPECT_THROW(EnumUtils::EnumFromName(members, c.text, c.ignoreCase), Engine::ArgumentException) << what;
        } else {
            EXPECT_EQ(EnumUtils::EnumFromName(members, c.text, c.ignoreCase), c.fromName) << what;
        }
        int32_t result = 99;
        EXPECT_EQ(EnumUtils::TryParseEnum(members, c.text, c.ignoreCase, result), c.parsed) << what;
        EXPECT_EQ(result, c.tryValue) << what;
    }
}

TEST(EnumUtils, EnumFromNameIsCaseSensitiveByDefault) {
    const auto members = Members();
    EXPECT_THROW(EnumUtils::EnumFromName(members, "two"), Engine::ArgumentException);
    EXPECT_EQ(EnumUtils::EnumFromName(members, "two", true), 2);
    EXPECT_THROW(EnumUtils::EnumFromName(members, std::nullopt), Engine::ArgumentNullException);
}

}  // namespace
